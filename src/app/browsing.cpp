/*
 * Runs each device's browser as events on the simulated clock. navigate raises the browser's
 * navigation number, drops that device's queued events and queues a Decide event. runNextEvent
 * takes the earliest event and ignores it when the view is gone or its number is outdated. A
 * Decide asks engine::navigateBrowser for the outcome, counts ACL hits, animates the path, logs a
 * successful visit, writes DNS records at once and may queue an Http event. That Http event's
 * records are written when it comes due.
 */
#include "app/browsing.h"

#include <algorithm>

#include "base/text.h"
#include "engine/filters.h"

namespace orv::app {

namespace {

// The return path of a path: the hops in reverse order, each with its ends swapped, so A→B, B→C
// becomes C→B, B→A.
std::vector<engine::Hop> reversed(std::vector<engine::Hop> hops) {
  std::reverse(hops.begin(), hops.end());
  for (auto& h : hops)
    std::swap(h.fromDeviceId, h.toDeviceId);
  return hops;
}

// Only protocol, addresses and info are set here; writeRecords stamps the time when the record is
// written.
engine::CaptureRecord record(const char* protocol, std::string src, std::string dst, Message info) {
  engine::CaptureRecord r;
  r.protocol = protocol;
  r.srcIp = std::move(src);
  r.dstIp = std::move(dst);
  r.info = std::move(info);
  return r;
}

}  // namespace

Browsing::Browsing(PartContext& ctx, Traffic& traffic, const Workspaces& workspaces)
    : m_ctx(ctx), m_traffic(traffic), m_workspaces(workspaces) {}

bool Browsing::navigate(const std::string& deviceId, const std::string& typed) {
  // Blank text or an unknown device starts nothing; the view shows the trimmed address, while
  // m_typed keeps the raw text for the engine.
  if (trim(typed).empty() || !m_ctx.network().device(deviceId)) return false;
  BrowserView& v = m_views[deviceId];
  // Any event still carrying the old number is skipped by runNextEvent.
  ++v.navigation;
  v.address = trim(typed);
  v.outcome = engine::BrowserOutcome{};
  v.outcome.status = "loading";
  m_typed[deviceId] = typed;
  // The older navigation's timers write nothing.
  std::erase_if(m_events, [&](const Event& e) { return e.deviceId == deviceId; });
  Event e;
  e.atMs = m_ctx.nowMs() + kBrowserStartMs;
  e.deviceId = deviceId;
  e.navigation = v.navigation;
  m_events.push_back(std::move(e));
  // Stable, so events at the same moment run in the order they were queued.
  std::stable_sort(m_events.begin(), m_events.end(),
                   [](const Event& a, const Event& b) { return a.atMs < b.atMs; });
  m_ctx.notifyChanged();
  return true;
}

const BrowserView& Browsing::view(const std::string& deviceId) const {
  // A shared default view answers for devices without one, so the returned reference stays valid.
  static const BrowserView idle;
  auto it = m_views.find(deviceId);
  return it == m_views.end() ? idle : it->second;
}

void Browsing::close(const std::string& deviceId) {
  m_views.erase(deviceId);
  m_typed.erase(deviceId);
  std::erase_if(m_events, [&](const Event& e) { return e.deviceId == deviceId; });
}

void Browsing::reset() {
  m_views.clear();
  m_typed.clear();
  m_events.clear();
}

std::optional<std::int64_t> Browsing::nextEventMs() const {
  if (m_events.empty()) return std::nullopt;
  return m_events.front().atMs;
}

bool Browsing::runNextEvent() {
  if (m_events.empty()) return false;
  // The event leaves the queue before it is checked, so a stale one is discarded and returns false
  // with nothing changed.
  Event e = std::move(m_events.front());
  m_events.erase(m_events.begin());
  auto it = m_views.find(e.deviceId);
  if (it == m_views.end() || it->second.navigation != e.navigation) return false;
  if (e.kind == Event::Kind::Decide) {
    decide(e);
    return true;
  }
  writeRecords(std::move(e.records), e.hops);
  return true;
}

// records and hops run in parallel: hop list i belongs to record i. An empty list records it on
// its own device, a non-empty one along that path. Every record gets the wall-clock time of this
// call.
void Browsing::writeRecords(std::vector<engine::CaptureRecord> records,
                            const std::vector<std::vector<engine::Hop>>& hops) {
  const engine::NetworkState& net = m_ctx.network();
  for (std::size_t i = 0; i < records.size(); ++i) {
    records[i].timeMs = m_ctx.epochNowMs();
    if (hops[i].empty())
      m_traffic.captures().recordOn(std::move(records[i]));
    else
      m_traffic.captures().recordAlong(std::move(records[i]), hops[i],
                                       [&net](const std::string& id) { return net.device(id); });
  }
}

void Browsing::decide(const Event& e) {
  const engine::NetworkState& net = m_ctx.network();
  const model::Device* device = net.device(e.deviceId);
  BrowserView& view = m_views[e.deviceId];
  // A device gone from the network gets a default outcome and no traffic.
  if (!device) {
    view.outcome = engine::BrowserOutcome{};
    return;
  }
  const Array& sites = m_ctx.settings().internetSites;
  engine::BrowserNavigation nav =
      engine::navigateBrowser(net, sites, e.deviceId, m_typed[e.deviceId], m_traffic.orvPort);
  view.outcome = nav.outcome;
  // Any status other than "fail" counts as an opened page.
  const bool success = nav.outcome.status != "fail";
  // Each request meets the access lists once.
  m_traffic.countAclHits(nav.delivery.aclHits, 1);
  if (!nav.hops.empty()) m_traffic.animateFlash(nav.hops);
  if (success) {
    ActionEntry visit;
    visit.kind = "browse";
    visit.tabId = m_workspaces.activeTab().id;
    visit.sourceLabel = device->label;
    visit.targetLabel = view.address;
    visit.targetAddress = !nav.resolvedAddress.empty() ? nav.resolvedAddress : nav.outcome.address;
    visit.success = true;
    m_traffic.recordAction(std::move(visit));
  }
  // The name look-up, when a name was resolved for a page that opened.
  if (success && !nav.resolvedName.empty())
    if (auto x = engine::dnsExchange(net, sites, e.deviceId, nav.resolvedName);
        x && !x->clientAddress.empty()) {
      // A query from client to server along the exchange's hops, and its response back along the
      // reversed hops; without an answer the response reports no such name.
      const std::string& name = nav.resolvedName;
      std::vector<engine::CaptureRecord> records;
      records.push_back(
          record("DNS", x->clientAddress, x->serverAddress, Message::literal("Standard query A " + name)));
      records.push_back(
          record("DNS", x->serverAddress, x->clientAddress,
                 Message::literal(x->answer ? "Standard query response A " + name + " \u2192 " + *x->answer
                                            : "Standard query response: No such name (" + name + ")")));
      writeRecords(std::move(records), {x->hops, reversed(x->hops)});
    }
  // The HTTP request, 650 ms after the start, along its path.
  if (nav.requestSent && !nav.sourceAddress.empty() && nav.delivery.hops && !nav.delivery.hops->empty()) {
    // The event waits kPingLineMs on the simulated clock and keeps this navigation's number, so a
    // newer navigation cancels it as well.
    Event http;
    http.atMs = m_ctx.nowMs() + engine::kPingLineMs;
    http.deviceId = e.deviceId;
    http.navigation = e.navigation;
    http.kind = Event::Kind::Http;
    http.records.push_back(record("HTTP", nav.sourceAddress, nav.targetAddress,
                                  Message::literal("GET / HTTP/1.1 (Host: " + nav.targetLabel + ")")));
    // The request travels nav.hops; a success adds the reply along the delivery's hops reversed.
    http.hops.push_back(nav.hops);
    if (success) {
      http.records.push_back(record("HTTP", nav.targetAddress, nav.sourceAddress,
                                    Message::literal("HTTP/1.1 200 OK (text/html)")));
      http.hops.push_back(reversed(*nav.delivery.hops));
    } else if (!nav.delivery.blockedDeviceId.empty() && nav.delivery.block) {
      // A blocked request gets one extra record for the drop, with an empty hop list so it is
      // recorded on the blocking device alone. The reason is the access list's text, the firewall
      // text with the blocker's label, or empty when that device is not found.
      const auto& block = nav.delivery.block;
      const model::Device* blocker = net.device(nav.delivery.blockedDeviceId);
      engine::CaptureRecord dropped =
          record("HTTP", nav.sourceAddress, nav.targetAddress, {"app.droppedBy", {}, {}});
      const std::string why = block->kind == "acl" ? m_ctx.text(engine::aclBlockText(block))
                              : blocker ? m_ctx.text({"app.firewall2", {{"label", blocker->label}}, {}})
                                        : std::string();
      dropped.info.params = {{"why", why}};
      dropped.info.keyParams = {{"what", block->reply ? "app.hetAntwoord" : "app.hetVerzoek"}};
      dropped.deviceIds = {nav.delivery.blockedDeviceId};
      dropped.l3 = {!blocker || engine::isLayer3ForCapture(*blocker)};
      http.records.push_back(std::move(dropped));
      http.hops.push_back({});
    }
    m_events.push_back(std::move(http));
    std::stable_sort(m_events.begin(), m_events.end(),
                     [](const Event& a, const Event& b) { return a.atMs < b.atMs; });
  }
}

}  // namespace orv::app
