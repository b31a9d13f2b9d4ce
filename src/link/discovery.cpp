/*
 * Builds and reads the DNS service discovery records by which copies of the program find each
 * other on the network. cleanAnnounced and hostLabel shape the texts that go into an announcement;
 * announcementMessage turns an Announcement into PTR, SRV, TXT and A records, and browseQuery and
 * asksFor cover the question side. DiscoveryCache keeps each received record with the time its TTL
 * runs out; feed and expire change that list, then resolveAll rebuilds every peer from it and
 * compares it with m_reported, the peers last reported, so only new, changed or vanished peers
 * come back as Changes.
 */
#include "link/discovery.h"

#include <algorithm>
#include <set>

#include "base/text.h"

namespace orv::link {

namespace {

// The Unicode white space code points, used only to trim both ends.
bool unicodeSpace(std::uint32_t cp) {
  return (cp >= 0x09 && cp <= 0x0D) || cp == 0x20 || cp == 0x85 || cp == 0xA0 || cp == 0x1680 ||
         (cp >= 0x2000 && cp <= 0x200A) || cp == 0x2028 || cp == 0x2029 || cp == 0x202F || cp == 0x205F ||
         cp == 0x3000;
}

// Removes every trailing dot: "pc.local.." gives "pc.local".
std::string withoutDots(std::string s) {
  while (!s.empty() && s.back() == '.') s.pop_back();
  return s;
}

std::string ipText(const std::array<std::uint8_t, 4>& a) {
  return std::to_string(a[0]) + "." + std::to_string(a[1]) + "." + std::to_string(a[2]) + "." + std::to_string(a[3]);
}

// Decides whether a new record replaces a held one: same type and name, and for PTR, A and AAAA
// also the same data. So a host can hold several addresses and the service several instances,
// while a new SRV or TXT replaces the old one for its name.
bool sameRecord(const DnsRecord& a, const DnsRecord& b) {
  if (a.type != b.type || !sameDnsName(a.name, b.name)) return false;
  if (a.type == kDnsPtr) return sameDnsName(a.target, b.target);
  if (a.type == kDnsA) return a.a == b.a;
  if (a.type == kDnsAaaa) return a.aaaa == b.aaaa;
  return true;  // SRV and TXT: one per name
}

}  // namespace

std::string cleanAnnounced(std::string_view text) {
  std::vector<Utf8Char> kept;
  for (const auto& c : utf8Chars(text)) {
    // C0 and C1 control characters are dropped wherever they are, tab and newline included, before
    // anything is counted.
    if (c.cp < 0x20 || (c.cp >= 0x7F && c.cp <= 0x9F)) continue;
    // The cap counts characters kept before trimming, so leading spaces use part of it: two spaces
    // and 45 letters give 38 letters.
    if (kept.size() == 40) break;
    kept.push_back(c);
  }
  std::size_t a = 0, b = kept.size();
  while (a < b && unicodeSpace(kept[a].cp)) ++a;
  while (b > a && unicodeSpace(kept[b - 1].cp)) --b;
  std::string out;
  for (std::size_t i = a; i < b; ++i)
    out.append(text.substr(kept[i].start, kept[i].length));
  return out;
}

std::string hostLabel(const std::optional<std::string>& computerName, const std::optional<std::string>& hostName,
                      const std::optional<std::string>& etcHostname) {
  // The first of the three that is present is used, even when it is an empty string: an empty
  // computerName gives "orv-pc" without looking at hostName.
  const std::string raw = computerName ? *computerName : hostName ? *hostName : etcHostname.value_or("");
  const std::vector<Utf8Char> cps = utf8Chars(raw);
  std::size_t a = 0, b = cps.size();
  while (a < b && unicodeSpace(cps[a].cp)) ++a;
  while (b > a && unicodeSpace(cps[b - 1].cp)) --b;
  std::string label;
  // label.size() counts bytes, which equals characters here because only ASCII is appended.
  for (std::size_t i = a; i < b && label.size() < 40; ++i) {
    const std::uint32_t c = cps[i].cp;
    const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
    // Each code point other than an ASCII letter or digit becomes a single "-", whatever its byte
    // length: " Büro PC " trims to "Büro PC" and gives "B-ro-PC". Runs of "-" inside are kept.
    label += plain ? static_cast<char>(c) : '-';
  }
  const std::size_t first = label.find_first_not_of('-');
  // A label of nothing but "-", or nothing at all, falls back to "orv-pc".
  if (first == std::string::npos) return "orv-pc";
  return label.substr(first, label.find_last_not_of('-') - first + 1);
}

DnsMessage announcementMessage(const Announcement& a, const std::vector<std::array<std::uint8_t, 4>>& addresses,
                               bool goodbye) {
  DnsMessage m;
  // DNS header flags for a response with the authoritative-answer bit, since announcements are
  // answers no one asked for.
  m.flags = 0x8400;
  DnsRecord ptr;
  ptr.name = kServiceType;
  ptr.type = kDnsPtr;
  // A goodbye sends the same records with TTL 0, which DiscoveryCache::feed treats as removal of
  // the matching record.
  ptr.ttl = goodbye ? 0 : kServiceTtl;
  ptr.target = a.fullName();
  DnsRecord srv;
  srv.name = a.fullName();
  srv.type = kDnsSrv;
  // cacheFlush is set on the SRV, TXT and A records, which belong to this copy alone; the shared
  // service PTR goes without it.
  srv.cacheFlush = true;
  srv.ttl = goodbye ? 0 : kHostTtl;
  // The port is cut to 16 bits.
  srv.port = static_cast<std::uint16_t>(a.port);
  srv.target = a.hostName();
  DnsRecord txt;
  txt.name = a.fullName();
  txt.type = kDnsTxt;
  txt.cacheFlush = true;
  txt.ttl = goodbye ? 0 : kServiceTtl;
  txt.txt = {"name=" + a.name, "code=" + a.code};
  m.answers = {ptr, srv, txt};
  // One A record per address of the interface, in the additional section; DiscoveryCache only
  // resolves a peer that has at least one.
  for (const auto& address : addresses) {
    DnsRecord rec;
    rec.name = a.hostName();
    rec.type = kDnsA;
    rec.cacheFlush = true;
    rec.ttl = goodbye ? 0 : kHostTtl;
    rec.a = address;
    m.additionals.push_back(rec);
  }
  return m;
}

DnsMessage browseQuery() {
  DnsMessage m;
  // One PTR question for the service type, with the unicast-response bit clear.
  m.questions = {DnsQuestion{kServiceType, kDnsPtr, false}};
  return m;
}

bool asksFor(const DnsMessage& query, const Announcement& a) {
  // Responses, other copies' announcements among them, are never taken as questions.
  if (query.isResponse()) return false;
  for (const auto& q : query.questions) {
    const bool any = q.type == kDnsAny;
    if (sameDnsName(q.name, kServiceType) && (any || q.type == kDnsPtr)) return true;
    if (sameDnsName(q.name, a.fullName()) && (any || q.type == kDnsSrv || q.type == kDnsTxt)) return true;
    // Only A (or ANY) matches the host name; an AAAA question gives false.
    if (sameDnsName(q.name, a.hostName()) && (any || q.type == kDnsA)) return true;
  }
  return false;
}

std::vector<DiscoveryCache::Change> DiscoveryCache::feed(const DnsMessage& message, std::int64_t nowMs,
                                                         const std::string& ownFullName) {
  // Queries are not cached and give no change.
  if (!message.isResponse()) return {};
  for (const auto* section : {&message.answers, &message.additionals})
    for (const auto& rec : *section) {
      // Other record types, AAAA among them, are not held.
      if (rec.type != kDnsPtr && rec.type != kDnsSrv && rec.type != kDnsTxt && rec.type != kDnsA) continue;
      // Our own announcement, looped back, is not a peer.
      if (sameDnsName(rec.name, ownFullName) || (rec.type == kDnsPtr && sameDnsName(rec.target, ownFullName)))
        continue;
      // A held record with the same identity is removed first, so a repeated announcement renews
      // its expiry instead of adding a copy, and a goodbye removes it through the next line.
      std::erase_if(m_records, [&](const Held& h) { return sameRecord(h.record, rec); });
      if (rec.ttl == 0) continue;  // a goodbye
      // Expiry in milliseconds: TTL 120 heard at 5000 ms runs out at 125000 ms.
      m_records.push_back({rec, nowMs + static_cast<std::int64_t>(rec.ttl) * 1000});
    }
  // Every response rebuilds all peers; resolveAll returns only what differs from m_reported.
  return resolveAll();
}

std::vector<DiscoveryCache::Change> DiscoveryCache::expire(std::int64_t nowMs) {
  const std::size_t before = m_records.size();
  std::erase_if(m_records, [&](const Held& h) { return h.until <= nowMs; });
  // When nothing expired there is no change, so the rebuild is skipped.
  if (m_records.size() == before) return {};
  return resolveAll();
}

std::vector<DiscoveryCache::Change> DiscoveryCache::resolveAll() {
  std::vector<Change> changes;
  std::set<std::string> announced;
  // Returns the first held record of that type and name.
  auto find = [&](std::uint16_t type, const std::string& name) -> const DnsRecord* {
    for (const auto& h : m_records)
      if (h.record.type == type && sameDnsName(h.record.name, name)) return &h.record;
    return nullptr;
  };
  for (const auto& h : m_records) {
    if (h.record.type != kDnsPtr || !sameDnsName(h.record.name, kServiceType)) continue;
    const std::string instance = h.record.target;
    // The id is the instance name with a dot added; both announced and m_reported are keyed by it.
    const std::string id = instance + ".";
    // Marked announced before the SRV and address checks: a peer reported earlier whose SRV or A
    // records have run out is not reported lost while its PTR is still held.
    announced.insert(id);
    const DnsRecord* srv = find(kDnsSrv, instance);
    if (!srv) continue;
    std::vector<std::string> ips;
    for (const auto& a : m_records)
      if (a.record.type == kDnsA && sameDnsName(a.record.name, srv->target)) ips.push_back(ipText(a.record.a));
    if (ips.empty()) continue;  // only IPv4 peers can be dialled
    // Sorted and de-duplicated so the peer value does not depend on the order records arrived,
    // which would otherwise count as a change.
    std::sort(ips.begin(), ips.end());
    ips.erase(std::unique(ips.begin(), ips.end()), ips.end());
    const DnsRecord* txt = find(kDnsTxt, instance);
    const auto name = txt ? txtValue(*txt, "name") : std::nullopt;
    const auto code = txt ? txtValue(*txt, "code") : std::nullopt;
    Array ipValues;
    for (const auto& ip : ips)
      ipValues.push_back(Value(ip));
    // Without TXT fields the name is "ORV-poort" and the session code empty; announced strings are
    // cleaned again here.
    Value peer(Object{{"id", id},
                      {"name", name ? cleanAnnounced(*name) : std::string("ORV-poort")},
                      {"sessionCode", code ? cleanAnnounced(*code) : std::string()},
                      {"host", withoutDots(srv->target)},
                      {"ips", std::move(ipValues)},
                      {"port", static_cast<int>(srv->port)}});
    auto it = m_reported.find(id);
    // A peer equal to the one last reported gives no change.
    if (it != m_reported.end() && it->second == peer) continue;
    m_reported[id] = peer;
    changes.push_back({true, id, peer});
  }
  // Each reported id whose PTR has gone, by goodbye or expiry, is reported lost and dropped; as
  // m_reported is a std::map, these come in id order after the found ones.
  for (auto it = m_reported.begin(); it != m_reported.end();) {
    if (announced.count(it->first)) {
      ++it;
      continue;
    }
    changes.push_back({false, it->first, Value()});
    it = m_reported.erase(it);
  }
  return changes;
}

}  // namespace orv::link
