// Discovery without sockets: the names announced, and peers found and lost from what is heard.
#include "link/discovery.h"

#include <gtest/gtest.h>

#include "model/json.h"

namespace orv::link {
namespace {

// cleanAnnounced keeps at most 40 characters, counted as characters rather than bytes. The last
// case has 39 'a' plus 'é' (two bytes) plus "zz". It keeps all 39 'a' and the whole 'é', which
// makes 40, and drops "zz". Control characters inside the text are removed, and blanks at either
// end, a no-break space among them, are trimmed.
TEST(Discovery, AnnouncedTextsAndHostLabelsAreCleaned) {
  EXPECT_EQ(cleanAnnounced(std::string(50, 'a')), std::string(40, 'a'));
  EXPECT_EQ(cleanAnnounced("  Lokaal\x01-1\t "), "Lokaal-1");
  EXPECT_EQ(cleanAnnounced("\xC2\x85x\xC2\xA0"), "x") << "C1 controls dropped, a no-break space trimmed";
  EXPECT_EQ(cleanAnnounced(std::string(39, 'a') + "\xC3\xA9" + "zz"), std::string(39, 'a') + "\xC3\xA9");
  // hostLabel takes the first of computer, host and file that is present, so "ignored" never
  // shows. It turns blanks and underscores into dashes and drops other characters, 'é' among them.
  // It trims dashes at the ends and cuts to 40. When nothing is left, or nothing is given, it
  // falls back to "orv-pc".
  struct Case {
    std::optional<std::string> computer, host, file;
    const char* label;
  };
  const Case cases[] = {
      {"Lab PC_7", "ignored", std::nullopt, "Lab-PC-7"},
      {std::nullopt, " lokaal3 ", std::nullopt, "lokaal3"},
      {std::nullopt, std::nullopt, "srv\n", "srv"},
      {"!!!", std::nullopt, std::nullopt, "orv-pc"},
      {std::nullopt, std::nullopt, std::nullopt, "orv-pc"},
      {"-PC\xC3\xA9-", std::nullopt, std::nullopt, "PC"},
      {std::string(50, 'x'), std::nullopt, std::nullopt, "xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx"},
  };
  // The computer name is streamed so that a failing case can be told apart.
  for (const auto& c : cases)
    EXPECT_EQ(hostLabel(c.computer, c.host, c.file), c.label) << c.computer.value_or("-");
}

// Fills the Announcement by aggregate order: label, port, instance name, session code.
Announcement peer(const std::string& label, int port, const std::string& name, const std::string& code) {
  return {label, port, name, code};
}

// The cache is fed what the parser makes of the encoded bytes, so names and records reach it as
// they would off the network. The parse result is dereferenced unchecked.
DnsMessage over(const DnsMessage& m) {
  // Through the wire and back, as the responder hears it.
  const auto bytes = encodeDnsMessage(m);
  return *parseDnsMessage(bytes.data(), bytes.size());
}

// All times given to feed and expire are in milliseconds.
TEST(Discovery, PeersAreFoundFromTheirRecordsAndLostByGoodbyeOrAge) {
  DiscoveryCache cache;
  const Announcement own = peer("PC-1", 42424, "Ann", "L1");
  const Announcement other = peer("PC-2", 42425, "Bram", "L1");
  // Our own announcement, looped back, finds nothing.
  EXPECT_TRUE(cache.feed(over(announcementMessage(own, {{10, 77, 0, 1}}, false)), 0, own.fullName()).empty());
  auto changes = cache.feed(over(announcementMessage(other, {{10, 77, 0, 9}, {10, 77, 0, 10}}, false)), 0, own.fullName());
  ASSERT_EQ(changes.size(), 1u);
  EXPECT_TRUE(changes[0].found);
  EXPECT_EQ(model::writeJson(changes[0].peer, -1),
            R"({"id":"PC-2-42425._orvport._tcp.local.","name":"Bram","sessionCode":"L1","host":"PC-2.local",)"
            R"("ips":["10.77.0.10","10.77.0.9"],"port":42425})");
  // Hearing the same records one second later changes nothing, so no change is reported.
  EXPECT_TRUE(cache.feed(over(announcementMessage(other, {{10, 77, 0, 9}, {10, 77, 0, 10}}, false)), 1000,
                         own.fullName())
                  .empty())
      << "heard again, nothing new";
  // A goodbye loses the peer.
  changes = cache.feed(over(announcementMessage(other, {}, true)), 2000, own.fullName());
  // A goodbye reports a loss, carrying only the id (the full service name with its trailing dot).
  ASSERT_EQ(changes.size(), 1u);
  EXPECT_FALSE(changes[0].found);
  EXPECT_EQ(changes[0].id, "PC-2-42425._orvport._tcp.local.");
  // Records in packets of their own; no name property; then age.
  const Announcement third = peer("PC-3", 42424, "", "");
  // With an empty name and code, and the third answer's strings replaced by a bare "code=", the
  // announcement has no name property.
  DnsMessage all = announcementMessage(third, {{10, 77, 0, 3}}, false);
  all.answers[2].txt = {"code="};
  // Each answer goes in a datagram of its own, flagged as an authoritative response (0x8400). The
  // cache must put the peer together across packets.
  for (const DnsRecord& r : all.answers) {
    DnsMessage one;
    one.flags = 0x8400;
    one.answers = {r};
    cache.feed(over(one), 3000, own.fullName());
  }
  // The address records are sent as answers rather than additionals.
  DnsMessage address;
  address.flags = 0x8400;
  address.answers = all.additionals;
  changes = cache.feed(over(address), 3000, own.fullName());
  ASSERT_EQ(changes.size(), 1u);
  // With no name property, the peer is shown under a default name.
  EXPECT_EQ(changes[0].peer.stringOr("name"), "ORV-poort");
  // The TTLs are in seconds, hence the factor 1000. One millisecond before the host TTL runs out,
  // nothing expires yet. Once the service TTL has passed, the peer is lost.
  EXPECT_TRUE(cache.expire(3000 + kHostTtl * 1000 - 1).empty());
  changes = cache.expire(3000 + kServiceTtl * 1000);
  ASSERT_EQ(changes.size(), 1u);
  EXPECT_FALSE(changes[0].found);
}

// Only an AAAA record (::1, set through its last byte) carries the address, so there is no IPv4
// address and no peer is reported.
TEST(Discovery, APeerWithOnlyIpv6AddressesIsNotFoundAndQueriesAreRecognised) {
  DiscoveryCache cache;
  const Announcement other = peer("PC-6", 42424, "Six", "");
  DnsMessage m = announcementMessage(other, {}, false);
  DnsRecord aaaa;
  aaaa.name = other.hostName();
  aaaa.type = kDnsAaaa;
  aaaa.ttl = 120;
  aaaa.aaaa[15] = 1;
  m.additionals.push_back(aaaa);
  EXPECT_TRUE(cache.feed(over(m), 0, "me._orvport._tcp.local").empty());
  EXPECT_TRUE(asksFor(over(browseQuery()), other));
  DnsMessage forHost;
  // Host names are compared without regard to case, so "pc-6.LOCAL" asks for PC-6's host.
  forHost.questions = {DnsQuestion{"pc-6.LOCAL", kDnsA, false}};
  EXPECT_TRUE(asksFor(over(forHost), other));
  forHost.questions = {DnsQuestion{"pc-7.local", kDnsA, false}};
  EXPECT_FALSE(asksFor(over(forHost), other));
}

}  // namespace
}  // namespace orv::link
