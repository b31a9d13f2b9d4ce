/*
 * Turns a ping or traceroute typed on a device into the console lines and the hops to show. `ping`
 * and `traceroute` both go through `pingOrTrace`, which refuses devices without a ping tool and,
 * for an enterprise router, runs the request from a copy of the network with a virtual PC cabled
 * to one of its interfaces, then hides that host and cable again. `pingLocal` resolves the typed
 * target (label, address or DNS name), sends an ICMP request with `deliverTo`, turns a delivered
 * request into a failure when an IP conflict touches it, and renders the result with `pingLines`.
 * `traceLocal` runs that same ping and replaces its lines by the hops of `tracerouteHops`. The
 * conflicts requests are judged on are cached in the state's mutable `requestConflicts` the first
 * time `hasConflict` runs.
 */
#include "engine/ping.h"

#include "engine/filters.h"

#include <algorithm>

#include "base/text.h"
#include "engine/activity.h"
#include "engine/dns.h"
#include "engine/filters.h"
#include "engine/ipv4.h"

namespace orv::engine {

namespace {

// A message that carries only its key, with no parameters.
Message plain(const char* key) {
  return {key, {}, {}};
}

// Failures that hit every echo print the same line once per echo, which is four times in this
// file.
std::vector<Message> times(int n, const Message& m) {
  return std::vector<Message>(n, m);
}

}  // namespace

// A delivered request prints four reply lines, each asking `replyMs` for its time, or 1 when no
// callback is given. A failure prints one line when the request never leaves, or four identical
// time-out lines when each echo is lost. A reason that is not listed falls back to the generic
// last line.
std::vector<Message> pingLines(const DeliveryOutcome& o, const std::string& targetLabel,
                               const std::string& targetAddress, const std::function<int()>& replyMs) {
  if (o.ok) {
    std::vector<Message> lines;
    for (int i = 0; i < 4; ++i)
      lines.push_back({"app.antwoordVanTijdMs",
                       {{"targetIp", targetAddress}, {"v", std::to_string(replyMs ? replyMs() : 1)}},
                       {}});
    return lines;
  }
  const std::string& r = o.reason;
  if (r == "no-physical-path") return {plain("app.kanDeBestemmingshostNiet")};
  if (r == "vlan-blocked") return times(4, plain("app.timeOutBijWachten2"));
  if (r == "network-loop") return times(4, plain("app.timeOutBijWachten3"));
  if (r == "no-ip-source") return {plain("app.ditApparaatHeeftZelf")};
  if (r == "no-ip-target") return {{"app.heeftGeenGeldigIp", {{"targetLabel", targetLabel}}, {}}};
  if (r == "different-subnet") return times(4, plain("app.timeOutBijWachten"));
  if (r == "nat-blocked") return times(4, plain("app.timeOutBijWachten4"));
  if (r == "no-gateway-route") return {plain("app.geenRouteNaarBestemming")};
  if (r == "device-off") return {plain("app.bestemmingsOfBronapparaatStaat")};
  if (r == "path-device-off") return times(4, plain("app.timeOutBijWachten5"));
  if (r == "firewall-blocked") return times(4, plain("app.timeOutBijWachten6"));
  if (r == "forward-target-unreachable") return times(4, plain("app.timeOutBijWachten7"));
  if (r == "no-return-route") return times(4, plain("app.timeOutBijWachten8"));
  if (r == "no-nat") return times(4, plain("app.timeOutBijWachten9"));
  if (r == "no-route") return times(4, plain("app.antwoordVanDeGateway"));
  if (r == "ip-conflict") return times(4, plain("app.timeOutBijWachten11"));
  // The target is named by its address, or by its label when it has no address.
  if (r == "unknown-host")
    return times(
        4, {"app.antwoordVanDoelhostNiet", {{"v", targetAddress.empty() ? targetLabel : targetAddress}}, {}});
  if (r == "peer-unreachable") return times(4, plain("app.timeOutBijWachten12"));
  // The label parameter is filled only when the blocking device has a label, and the `by` key then
  // picks the named or the unnamed wording.
  if (r == "firewall-device-blocked") {
    const bool named = o.block && !o.block->label.empty();
    return times(4, {"app.firewallNoRule",
                     {{"label", named ? o.block->label : std::string()}},
                     {{"by", named ? "app.firewall2" : "app.eenFirewallOnderweg"}}});
  }
  if (r == "acl-blocked") {
    // From the address of the interface where the request entered the router, else its name.
    Message m{"app.aclUnreachable", {}, {}};
    if (o.block && !o.block->routerIp.empty())
      m.params.push_back({"from", o.block->routerIp});
    else if (o.block && !o.block->label.empty())
      m.params.push_back({"from", o.block->label});
    else
      m.keyParams.push_back({"from", "app.deRouter"});
    // The same message, with the block's text added by `withAclBlockText`, repeated for each of
    // the four echoes.
    return times(4, withAclBlockText(m, "reason", o.block));
  }
  if (r == "acl-reply-blocked")
    return times(4, withAclBlockText({"app.timeOutBijWachten10", {}, {}}, "aclBlockText", o.block));
  // Firewall devices, access lists and VPN failures bring their own texts with their parts.
  return {plain("app.onbekendeFout")};
}

// True when any request conflict names one of `deviceIds` or uses the same address as `address`.
// Although the state is const, the first call fills its mutable cache. Equal sizes of `allCables`
// and `cables` are taken to mean every cable carries a signal, so `conflicts` (judged over every
// cable) is reused; otherwise conflicts are found again over the signal cables only. Calling it
// with no ids and an empty address just fills the cache.
bool hasConflict(const NetworkState& state, const std::vector<std::string>& deviceIds,
                 const std::string& address) {
  if (!state.requestConflicts)
    state.requestConflicts =
        state.allCables.size() == state.cables.size()
            ? state.conflicts
            : findIpConflicts(state.devices, state.cables, state.assignments, state.vlans);
  const auto& conflicts = *state.requestConflicts;
  auto target = parseIpv4(address);
  for (const auto& c : conflicts) {
    for (const auto& id : deviceIds)
      if (c.deviceId == id) return true;
    // An address that does not parse gives no target, so only the device ids can match.
    if (target && parseIpv4(c.ipAddress) == target) return true;
  }
  return false;
}

namespace {

// One address of a device together with its mask, both as text.
struct AddressEntry {
  std::string ip, mask;
};

// The addresses of a device: its effective address, or else its router interfaces with valid addresses.
std::vector<AddressEntry> addressList(const NetworkState& state, const model::Device& d) {
  // A device with an effective address reports only that one. A device without one yields an empty
  // list unless it is a router with usable interfaces.
  if (auto eff = effectiveIpConfig(d, state.assignments)) return {{eff->ipAddress, eff->subnetMask}};
  std::vector<AddressEntry> out;
  // Consumer routers list their LAN address (trimmed, and only when both address and mask are
  // valid) first, then their WAN address.
  if (d.type == model::DeviceType::ROUTER_CONSUMER) {
    if (d.config.ipAddress && d.config.subnetMask && isValidIpv4(*d.config.ipAddress) &&
        isValidMask(*d.config.subnetMask))
      out.push_back({trim(*d.config.ipAddress), trim(*d.config.subnetMask)});
    if (auto wan = routerWanAddress(d, state.assignments)) out.push_back({wan->ipAddress, wan->subnetMask});
    return out;
  }
  // Other devices list each forwarding interface that is not shut down and has a valid address and
  // mask.
  for (const auto& i : forwardingInterfaces(d, state.assignments))
    if (!i.shutdown && isValidIpv4(i.ipAddress) && isValidMask(i.subnetMask))
      out.push_back({i.ipAddress, i.subnetMask});
  return out;
}

bool inSubnetOf(const std::vector<AddressEntry>& list, const std::string& address,
                std::string* matched = nullptr) {
  for (const auto& e : list)
    if (sameSubnet(e.ip, e.mask, address)) {
      if (matched) *matched = e.ip;
      return true;
    }
  return false;
}

}  // namespace

// Builds the hops a traceroute reports, starting from the source's addresses. The result is empty
// when the source is unknown or has no address.
std::vector<TraceHop> tracerouteHops(const NetworkState& state, const std::string& sourceId,
                                     const std::string& targetDeviceId, const std::string& targetLabel,
                                     const std::string& targetAddress, const DeliveryOutcome& o) {
  std::vector<TraceHop> out;
  const model::Device* s = state.device(sourceId);
  if (!s) return out;
  std::vector<AddressEntry> current = addressList(state, *s);
  if (current.empty()) return out;

  // With no delivery hops, only a failure at the gateway gives a trace: the gateway's address
  // followed by a time-out at that same device.
  if (!o.hops) {
    static const char* kGatewayReasons[] = {"no-route", "no-return-route", "nat-blocked", "no-nat",
                                            "forward-target-unreachable"};
    bool gatewayReason = false;
    for (const char* r : kGatewayReasons)
      gatewayReason = gatewayReason || o.reason == r;
    auto eff = effectiveIpConfig(*s, state.assignments);
    // The source needs an effective address with a valid gateway; otherwise nothing is reported.
    if (!gatewayReason || !eff || !isValidIpv4(eff->gateway)) return out;
    // The device that owns the gateway address, reached over the cables.
    for (const auto& d : state.devices) {
      bool owns = false;
      for (const auto& e : addressList(state, d))
        owns = owns || ipToNumber(e.ip) == ipToNumber(eff->gateway);
      if (!owns) continue;
      DeviceLookup lookup(state.devices);
      GraphOptions physical;
      physical.physical = true;
      // A separate graph is built over the signal cables with the physical option set, and a path
      // is looked for in it from the source to the gateway owner.
      SegmentGraph g = buildSegmentGraph(state.cables, lookup, state.vlans, physical);
      auto p = g.firstPath({s->id}, {d.id});
      if (!p) return out;
      auto path = hopsFrom(state, s->id, *p);
      // Two entries over the same path: the gateway with its address, then a timed-out entry at
      // the same device.
      out.push_back({d.id, d.label, eff->gateway, path, false});
      out.push_back({d.id, d.label, "", path, true});
      return out;
    }
    return out;
  }

  // A firewall device that blocks the request cuts the trace at its position.
  const auto& hops = *o.hops;
  // By default every hop is walked; a blocking firewall found on the path lowers the limit so the
  // walk ends at the firewall's hop.
  std::size_t limit = hops.size();
  const model::Device* firewall = nullptr;
  if (o.reason == "firewall-device-blocked" && !o.blockedDeviceId.empty())
    for (std::size_t i = 0; i < hops.size(); ++i)
      if (hops[i].toDeviceId == o.blockedDeviceId) {
        firewall = state.device(o.blockedDeviceId);
        limit = i + 1;
        break;
      }
  std::vector<Hop> lastPath;
  std::vector<std::string> listed;
  bool stopped = false;
  for (std::size_t i = 0; i < limit && !stopped; ++i) {
    const std::string& id = hops[i].toDeviceId;
    if (id == sourceId || id == targetDeviceId) continue;
    if (std::find(listed.begin(), listed.end(), id) != listed.end()) continue;
    // Once the target lies in the current subnet the walk ends; the target's own line is added
    // after the loop.
    if (inSubnetOf(current, targetAddress)) break;
    const model::Device* d = state.device(id);
    if (!d) continue;
    auto addresses = addressList(state, *d);
    std::string reported;
    for (const auto& a : addresses)
      if (inSubnetOf(current, a.ip)) {
        reported = a.ip;
        break;
      }
    if (reported.empty()) continue;
    listed.push_back(id);
    // The hops up to and including this one, kept as the path to the listed device.
    std::vector<Hop> path(hops.begin(), hops.begin() + static_cast<long>(i) + 1);
    out.push_back({id, d->label, reported, path, false});
    lastPath = path;
    current = addresses;
    // A failed request, other than a blocking firewall rule or a firewall device, ends at the
    // first listed device, followed by a time-out there.
    if (!o.ok && o.reason != "firewall-blocked" && !firewall) {
      out.push_back({id, d->label, "", path, true});
      return out;
    }
  }
  // A blocking firewall device adds a time-out at its own position, with the hops up to it.
  if (firewall) {
    out.push_back(
        {firewall->id, firewall->label, "", std::vector<Hop>(hops.begin(), hops.begin() + limit), true});
    return out;
  }
  if (o.ok) {
    const model::Device* t = state.device(targetDeviceId);
    if (!hops.empty()) {
      const model::Device* end = state.device(hops.back().toDeviceId);
      // A delivered trace whose last hop ends at a WCD gets an extra entry labelled ISP with a
      // fixed address before the target.
      if (end && end->type == model::DeviceType::WCD)
        out.push_back({end->id, "ISP", "203.0.113.254", hops, false});
    }
    // The target entry carries an empty device id when the target is not a device of the network.
    out.push_back({t ? t->id : "", targetLabel, targetAddress, hops, false});
  } else {
    // After a blocking firewall rule the time-out keeps every hop; other failures keep the path to
    // the last listed device.
    out.push_back({"", "", "", o.reason == "firewall-blocked" ? hops : lastPath, true});
  }
  return out;
}

namespace {

// The network with a router's virtual source host: a PC with the interface's address, cabled to its
// port (tagged with its VLAN on a subinterface), its gateway the route's next hop or the interface itself.
NetworkState withHostOn(const NetworkState& st, const model::Device& router, const RouterInterface& iface,
                        const std::string& nextHop, const std::string& hostId) {
  // Conflicts are those of the network itself: the host shares its interface's address by design.
  hasConflict(st, {}, "");
  // The copy is taken after the call above has filled the cached conflicts, so the copy keeps the
  // network's own conflicts rather than working them out again with the host included.
  NetworkState out = st;
  model::Device host;
  host.id = hostId;
  host.type = model::DeviceType::PC;
  host.label = router.label;
  host.config.ipMode = "static";
  host.config.ipAddress = iface.ipAddress;
  host.config.subnetMask = iface.subnetMask;
  // The host's gateway is the route's next hop, or the interface's own address when there is none.
  host.config.gateway = nextHop.empty() ? iface.ipAddress : nextHop;
  // The VLAN mark is set only for subinterfaces on a VLAN above 1.
  if (iface.subinterface && iface.vlan > 1) host.extra.set("pingVlan", iface.vlan);
  out.devices.push_back(host);
  // The host is added at the end, so existing device positions stay valid; the index entry lets
  // lookups by id find it.
  out.deviceIndex[hostId] = out.devices.size() - 1;
  model::Cable cable;
  cable.id = "pingsrc-cable-" + router.id;
  // The host's port 0 is cabled to the interface's port on the router.
  cable.from = {hostId, 0, {}};
  cable.to = {router.id, iface.port, {}};
  out.cables.push_back(cable);
  out.cableIndex[cable.id] = out.cables.size() - 1;
  DeviceLookup lookup(out.devices, out.deviceIndex);
  // The segment graph is rebuilt to include the new cable, and address owners are cleared so they
  // are worked out again with the host present.
  out.graph = buildSegmentGraph(out.cables, lookup, out.vlans);
  out.addressOwners.reset();
  return out;
}

// A router pings from a virtual host on the interface towards the target: the up interface whose subnet
// holds the target, else the one a route leads through; that choice stands when it has no next hop or
// the target is reachable from it, else the first interface from which it is. Nothing when no interface
// is up.
std::optional<NetworkState> withVirtualSource(const NetworkState& st, const model::Device& router,
                                              const std::string& targetAddress, const std::string& hostId,
                                              const model::Settings& settings) {
  // Only interfaces that are up can be the source; without any, the router pings as an ordinary
  // device.
  std::vector<RouterInterface> up;
  for (const auto& i : forwardingInterfaces(router, st.assignments))
    if (i.up()) up.push_back(i);
  if (up.empty()) return std::nullopt;
  const RouterInterface* chosen = nullptr;
  std::string nextHop;
  // First choice: the first up interface whose subnet holds the target.
  for (const auto& i : up)
    if (sameSubnet(i.ipAddress, i.subnetMask, targetAddress)) {
      chosen = &i;
      break;
    }
  if (!chosen && isValidIpv4(targetAddress) && router.enterpriseRouter) {
    // The longest static route towards the target, then a default route.
    const std::uint32_t a = ipToNumber(targetAddress);
    int bestPrefix = -1;
    if (const Value* routes = router.enterpriseRouter->get("staticRoutes"); routes && routes->isArray())
      for (const auto& r : routes->asArray()) {
        std::string prefix = r.stringOr("prefix"), mask = r.stringOr("mask"), hop = r.stringOr("nextHop");
        if (!isValidIpv4(prefix) || !isValidMask(mask) || !isValidIpv4(hop)) continue;
        std::uint32_t m = ipToNumber(mask);
        if ((a & m) != (ipToNumber(prefix) & m) || maskPrefixLength(mask) <= bestPrefix) continue;
        for (const auto& i : up)
          if (sameSubnet(i.ipAddress, i.subnetMask, hop)) {
            chosen = &i;
            nextHop = trim(hop);
            bestPrefix = maskPrefixLength(mask);
            break;
          }
      }
  }
  // Routes learned by RIP and OSPF and automatic routing choose here once they exist.
  auto reaches = [&](const NetworkState& s) {
    ResolvedTarget t = resolveTarget(s, targetAddress, settings.internetSites);
    return t.kind != ResolvedTarget::Kind::Unresolved && deliverTo(s, hostId, t, ProtocolSpec{"ICMP", ""}).ok;
  };
  // A chosen interface with no next hop is accepted without testing whether it reaches the target.
  if (chosen) {
    NetworkState s = withHostOn(st, router, *chosen, nextHop, hostId);
    if (nextHop.empty() || reaches(s)) return s;
  }
  // Fallback: the first up interface, used without a next hop, from which the target is reachable.
  for (const auto& i : up) {
    NetworkState s = withHostOn(st, router, i, "", hostId);
    if (reaches(s)) return s;
  }
  // When no interface reaches the target, the chosen one (with its next hop) or else the first up
  // interface is returned, so any router with an interface up gets a state.
  return withHostOn(st, router, chosen ? *chosen : up.front(), chosen ? nextHop : "", hostId);
}

// Removes the hops over the virtual cable and shows hops that leave any "pingsrc-" host as leaving
// the router. Absent hops are left absent.
void dropVirtualCable(std::optional<std::vector<Hop>>& hops, const std::string& cableId,
                      const std::string& routerId) {
  if (!hops) return;
  std::vector<Hop> kept;
  for (auto h : *hops) {
    if (h.cable == cableId) continue;
    if (startsWith(h.fromDeviceId, "pingsrc-")) h.fromDeviceId = routerId;
    kept.push_back(std::move(h));
  }
  hops = std::move(kept);
}

// Device types that answer a ping request with the no-ping-tool line.
bool hasNoPingTool(const model::Device& d) {
  using T = model::DeviceType;
  return d.type == T::WCD || d.type == T::SWITCH || d.type == T::FIREWALL || d.type == T::TAB_PORT ||
         d.type == T::SNIFFER;
}

}  // namespace

namespace {
// Declared ahead of its definition below so `traceroute` and `ping` can call it.
PingResult pingOrTrace(const NetworkState& state, const model::Settings& settings,
                       const std::string& sourceId, const std::string& targetText,
                       const std::function<int()>& replyMs, bool trace, const OrvPortRequests& orvPort);
}  // namespace

// Trace lines are numbered by hop rather than timed by reply, so a fixed 1 ms callback is enough.
PingResult traceroute(const NetworkState& state, const model::Settings& settings, const std::string& sourceId,
                      const std::string& targetText, const OrvPortRequests& orvPort) {
  return pingOrTrace(
      state, settings, sourceId, targetText, [] { return 1; }, true, orvPort);
}

PingResult ping(const NetworkState& state, const model::Settings& settings, const std::string& sourceId,
                const std::string& targetText, const std::function<int()>& replyMs,
                const OrvPortRequests& orvPort) {
  return pingOrTrace(state, settings, sourceId, targetText, replyMs, false, orvPort);
}

namespace {
PingResult pingLocal(const NetworkState& state, const model::Settings& settings, const std::string& sourceId,
                     const std::string& targetText, const std::function<int()>& replyMs,
                     const OrvPortRequests& orvPort);
PingResult traceLocal(const NetworkState& state, const model::Settings& settings, const std::string& sourceId,
                      const std::string& targetText, const OrvPortRequests& orvPort,
                      const std::string& ownerId = {});

// An unknown source is not refused here; it goes on to `pingLocal`.
PingResult pingOrTrace(const NetworkState& state, const model::Settings& settings,
                       const std::string& sourceId, const std::string& targetText,
                       const std::function<int()>& replyMs, bool trace, const OrvPortRequests& orvPort) {
  const model::Device* source = state.device(sourceId);
  if (source && hasNoPingTool(*source)) {
    PingResult r;
    r.lines.push_back({"dev.ditApparaatHeeftGeen", {}, {}});
    r.outcome.reason = "no-ping-tool";
    return r;
  }
  // Enterprise routers send from one of their interfaces, so the target address is worked out
  // first.
  if (source && source->type == model::DeviceType::ROUTER_ENTERPRISE) {
    // The target's address decides the interface the router sends from.
    std::string address = trim(targetText);
    // A label is matched ignoring case and surrounding spaces and becomes that device's effective
    // address, or empty when it has none.
    if (!isValidIpv4(address))
      for (const auto& d : state.devices)
        if (equalsIgnoreCase(trim(d.label), address)) {
          auto eff = effectiveIpConfig(d, state.assignments);
          address = eff ? eff->ipAddress : "";
          break;
        }
    const std::string hostId = "pingsrc-" + source->id;
    // With no interface up, this falls through to an ordinary request from the router itself.
    if (auto virtualState = withVirtualSource(state, *source, address, hostId, settings)) {
      // The router's id is passed as the owner, so hops at the router are left out of the trace.
      PingResult r = trace ? traceLocal(*virtualState, settings, hostId, targetText, orvPort, source->id)
                           : pingLocal(*virtualState, settings, hostId, targetText, replyMs, orvPort);
      // The virtual host and its cable are not part of the network the student sees.
      const std::string virtualCable = "pingsrc-cable-" + source->id;
      dropVirtualCable(r.outcome.hops, virtualCable, source->id);
      for (auto& hop : r.traceHops) {
        // The path is wrapped in an optional so `dropVirtualCable` can clean it as well.
        std::optional<std::vector<Hop>> path(std::move(hop.path));
        dropVirtualCable(path, virtualCable, source->id);
        hop.path = std::move(*path);
        if (hop.deviceId == hostId) hop.deviceId = source->id;
      }
      return r;
    }
  }
  return trace ? traceLocal(state, settings, sourceId, targetText, orvPort)
               : pingLocal(state, settings, sourceId, targetText, replyMs, orvPort);
}

// Runs the ping first, then rewrites its lines as a traceroute.
PingResult traceLocal(const NetworkState& state, const model::Settings& settings, const std::string& sourceId,
                      const std::string& targetText, const OrvPortRequests& orvPort,
                      const std::string& ownerId) {
  // The request itself is the ping's; its lines are replaced by the hops.
  PingResult result = pingLocal(
      state, settings, sourceId, targetText, [] { return 1; }, orvPort);
  const std::string text = trim(targetText);
  // An unresolved target keeps only its first failure line under a traceroute header: a ping's
  // header and four lines become a header and one line.
  if (!result.resolved) {
    result.lines.front() = {"app.tracerouteNaar", {{"rawTarget", text}}, {}};
    result.lines.resize(2);  // one failure line for a traceroute
    return result;
  }
  std::vector<Message> lines;
  const std::string target = result.targetAddress.empty() || result.targetLabel == result.targetAddress
                                 ? (result.targetLabel.empty() ? result.targetAddress : result.targetLabel)
                                 : result.targetLabel + " [" + result.targetAddress + "]";
  lines.push_back({"app.tracerouteMax30", {{"target", target}}, {}});
  lines.push_back(Message::literal(""));
  auto hops = tracerouteHops(state, sourceId, result.targetDeviceId, result.targetLabel, result.targetAddress,
                             result.outcome);
  // Hops at the source itself are left out, except a last one.
  std::vector<TraceHop> shown;
  // Hops at the source or at the owning router are dropped, but the last hop is always kept.
  for (std::size_t i = 0; i < hops.size(); ++i)
    if ((hops[i].deviceId != sourceId && (ownerId.empty() || hops[i].deviceId != ownerId)) ||
        i + 1 == hops.size())
      shown.push_back(hops[i]);
  // With no hop to show, the first line `pingLines` gives for the outcome is printed instead.
  if (shown.empty()) {
    auto failure = pingLines(result.outcome, result.targetLabel, result.targetAddress, [] { return 1; });
    if (!failure.empty()) lines.push_back(failure.front());
    result.lines = std::move(lines);
    return result;
  }
  bool timedOut = false;
  result.traceHops = shown;
  // Hops are numbered from 1. The first hop's time comes from a key parameter; later hops show n −
  // 1 ms, so the third hop shows "2 ms". The first time-out ends the list.
  for (std::size_t n = 1; n <= shown.size(); ++n) {
    const TraceHop& h = shown[n - 1];
    if (h.timedOut) {
      lines.push_back({"app.traceHopTimeout", {{"n", std::to_string(n)}}, {}});
      timedOut = true;
      break;
    }
    Message line{"app.traceHop",
                 {{"n", std::to_string(n)}, {"address", h.ipAddress}},
                 {{"time", n == 1 ? "app.traceHopTimeFirst" : ""}}};
    if (n > 1) {
      line.keyParams.clear();
      line.params.push_back({"time", std::to_string(n - 1) + " ms"});
    }
    // The label is shown only when it differs from the address.
    if (!h.label.empty() && h.label != h.ipAddress) {
      line.key = "app.traceHopLabel";
      line.params.push_back({"label", h.label});
    }
    lines.push_back(std::move(line));
  }
  lines.push_back(Message::literal(""));
  lines.push_back({timedOut ? "app.traceGestoptErKomt" : "app.traceVoltooid", {}, {}});
  result.lines = std::move(lines);
  return result;
}

PingResult pingLocal(const NetworkState& state, const model::Settings& settings, const std::string& sourceId,
                     const std::string& targetText, const std::function<int()>& replyMs,
                     const OrvPortRequests& orvPort) {
  PingResult result;
  const std::string text = trim(targetText);
  // An address is resolved in the network; otherwise a device label names that device.
  const model::Device* byLabel = nullptr;
  // Text that is not a valid address is first matched against device labels, ignoring case and
  // surrounding spaces.
  if (!isValidIpv4(text)) {
    const std::string wanted = toLower(text);
    for (const auto& d : state.devices)
      if (equalsIgnoreCase(trim(d.label), wanted)) {
        byLabel = &d;
        break;
      }
  }
  ResolvedTarget target;
  // A managed switch is targeted on VLAN 1 at its trimmed management address, which is empty when
  // none is set.
  if (byLabel && isManagedSwitch(*byLabel)) {
    // A managed switch answers on its management address.
    target = {ResolvedTarget::Kind::SwitchManagement,
              byLabel->id,
              switchVlanKey(byLabel->id, 1),
              byLabel->managementIp ? trim(*byLabel->managementIp) : "",
              {}};
  } else if (byLabel) {
    target.kind = ResolvedTarget::Kind::Device;
    target.deviceId = byLabel->id;
    auto eff = effectiveIpConfig(*byLabel, state.assignments);
    target.address = eff ? eff->ipAddress : "";
  } else if (isValidIpv4(text)) {
    target = resolveTarget(state, text, settings.internetSites);
  } else {
    // A name: the source's DNS servers look it up.
    NameResolution name = resolveName(state, settings.internetSites, sourceId, text);
    // With every DNS server unreachable, a look-up through an ORV port may still answer.
    if (name.reason == "dns-unreachable" && orvPort.dnsLookup)
      if (auto remote = orvPort.dnsLookup(text)) name = *remote;
    if (!name.found()) {
      result.lines.push_back({"app.pingenNaarMet32", {{"rawTarget", text}}, {}});
      // Each of the three name failures has its own single line after the header.
      result.lines.push_back(plain(name.reason == "no-dns"            ? "app.kanDeBestemmingshostNiet3"
                                   : name.reason == "dns-unreachable" ? "app.kanDeBestemmingshostNiet4"
                                                                      : "app.kanDeBestemmingshostNiet5"));
      result.outcome.reason = "unknown-name";
      return result;
    }
    target = resolveTarget(state, name.address, settings.internetSites);
  }

  // An unresolved target prints the header followed by four identical lines.
  if (target.kind == ResolvedTarget::Kind::Unresolved) {
    result.lines.push_back({"app.pingenNaarMet32", {{"rawTarget", text}}, {}});
    for (int i = 0; i < 4; ++i)
      result.lines.push_back(plain("app.kanDeBestemmingshostNiet2"));
    result.outcome.reason = "unresolved";
    return result;
  }
  result.resolved = true;
  // The source address stays empty when the source has no effective address.
  if (const model::Device* s = state.device(sourceId))
    if (auto eff = effectiveIpConfig(*s, state.assignments)) result.sourceAddress = eff->ipAddress;
  result.targetDeviceId = target.deviceId;
  result.targetAddress = target.address;
  const model::Device* t = target.deviceId.empty() ? nullptr : state.device(target.deviceId);
  // The label is the device's label, else the site name, else the address.
  result.targetLabel = t ? t->label : target.siteName.empty() ? target.address : target.siteName;
  result.outcome = deliverTo(state, sourceId, target, ProtocolSpec{"ICMP", ""});
  // The conflict check runs only after a successful delivery, and a conflict turns the success
  // into an "ip-conflict" failure.
  if (result.outcome.ok) {
    std::vector<std::string> ids{sourceId};
    if (t) ids.push_back(t->id);
    if (hasConflict(state, ids, target.address)) {
      result.outcome.ok = false;
      result.outcome.reason = "ip-conflict";
    }
  }
  // The header names the target like the traceroute does, except that a target with no address is
  // named by its label.
  const std::string raw = result.targetAddress.empty() ? result.targetLabel
                          : result.targetLabel == result.targetAddress
                              ? result.targetAddress
                              : result.targetLabel + " [" + result.targetAddress + "]";
  result.lines.push_back({"app.pingenNaarMet32", {{"rawTarget", raw}}, {}});
  for (auto& m : pingLines(result.outcome, result.targetLabel, result.targetAddress, replyMs))
    result.lines.push_back(std::move(m));
  return result;
}

}  // namespace

}  // namespace orv::engine
