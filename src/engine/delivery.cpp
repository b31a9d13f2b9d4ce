/*
 * Works out whether traffic from one device reaches another, and over which cables. A Resolver
 * made for each request caches graph searches, forwarding interfaces and routing devices. It tries
 * the same device, a direct layer-2 path, NAT through a consumer router and routed paths, and
 * otherwise explains why no path exists. deliverImpl checks addressing for the path kind, runs
 * filterPath, and for internet targets checks the NAT requirement. deliverTo sends a
 * ResolvedTarget to device delivery, node-key delivery, a consumer router's WAN side with port
 * forwards and DMZ, or to each WCD for internet sites.
 */
#include "engine/delivery.h"

#include <algorithm>
#include <unordered_map>

#include "base/text.h"
#include "engine/filters.h"
#include "engine/ipv4.h"
#include "model/ports.h"

namespace orv::engine {

using model::Device;
using model::DeviceType;

namespace {

// A next hop equal to this address lets leave() hand traffic straight to the target keys.
constexpr const char* kProvider = "203.0.113.254";

// Compares parsed numbers. If either side fails to parse, the result is false, so two empty
// strings never match.
bool sameAddress(const std::string& a, const std::string& b) {
  auto na = parseIpv4(a), nb = parseIpv4(b);
  return na && nb && *na == *nb;
}

// The cables from a router onward, the transits (device, entry key, exit key) crossed, and the
// address of the interface that finally reached the target network.
struct Forward {
  std::vector<int> cables;
  std::vector<Transit> transits;
  std::string exitIp;
};

struct Resolution {
  enum class Kind { Blocked, Direct, NatOut, NatIn, Routed, None } kind = Kind::None;
  std::string reason;
  std::vector<int> cables;
  std::string natRouterId;
  std::string entryIp, exitIp;
  std::vector<Transit> transits, returnTransits;
  // returnGood says whether the way back exists or is assumed under dynamic routing.
  // targetGatewayRoutesBack says whether that way back enters at the target's own gateway.
  bool returnGood = false;
  bool targetGatewayRoutesBack = false;
};

// prefix is stored already masked. Among routes with equal masks, the smaller distance wins.
struct Route {
  std::uint32_t prefix = 0, mask = 0;
  std::string nextHop;
  int distance = 1;
};

// Its caches are mutable behind const methods and tied to one NetworkState snapshot, which is why
// every request builds its own Resolver.
class Resolver {
 public:
  explicit Resolver(const NetworkState& s) : st(s) {}

  // The first path from the keys in order to the keys in order. One search per start key serves every
  // target asked of it while this request is resolved.
  std::optional<std::vector<int>> path(const std::vector<std::string>& from,
                                       const std::vector<std::string>& to) const {
    for (const auto& f : from) {
      const int fromNode = st.graph.node(f);
      // A key missing from the graph matches only itself among the targets, giving an empty path.
      if (fromNode < 0) {
        for (const auto& t : to)
          if (t == f) return std::vector<int>{};
        continue;
      }
      // No search where no target lies in the start's connected set.
      const int component = st.graph.component(fromNode);
      if (std::none_of(to.begin(), to.end(), [&](const std::string& t) {
            const int node = st.graph.node(t);
            return node >= 0 && st.graph.component(node) == component;
          }))
        continue;
      auto it = m_trees.find(f);
      if (it == m_trees.end()) it = m_trees.emplace(f, st.graph.searchFrom(f)).first;
      // Targets are tried in the order given, and the first reachable one decides the path.
      for (const auto& t : to)
        if (auto p = st.graph.pathTo(it->second, t)) return p;
    }
    return std::nullopt;
  }

  // Tries to carry traffic for address A from router X, entered at key K, to the target keys.
  std::optional<Forward> forward(const Device& x, const std::string& k, const std::string& a,
                                 const std::vector<std::string>& target,
                                 std::vector<std::string> crossed) const {
    // crossed is taken by value, so each branch of the search has its own list of routers, and a
    // router never re-enters its own chain.
    crossed.push_back(x.id);
    const auto& ifs = interfaces(x);
    // 1. Connected networks.
    for (const auto& i : ifs) {
      if (!i.up() || i.key == k) continue;
      // With a valid address, only interfaces on its subnet count as connected. With no address,
      // or an invalid one, any interface reaching the target does.
      if (!a.empty() && isValidIpv4(a) && !sameSubnet(i.ipAddress, i.subnetMask, a)) continue;
      if (auto p = path({i.key}, target)) return Forward{*p, {{x.id, k, i.key}}, i.ipAddress};
    }
    // Routes and routing need a valid destination address.
    if (!isValidIpv4(a)) return std::nullopt;
    // Interfaces with K's own last, for pairing routes and for automatic routing.
    std::vector<const RouterInterface*> ordered;
    const RouterInterface* entered = nullptr;
    for (const auto& i : ifs) {
      if (!i.up()) continue;
      if (i.key == k)
        entered = &i;
      else
        ordered.push_back(&i);
    }
    if (entered) ordered.push_back(entered);
    // 4. Route lookup.
    std::vector<std::pair<Route, const RouterInterface*>> routes;
    for (const auto& r : routesOf(x)) {
      for (const RouterInterface* i : ordered)
        if (sameSubnet(i->ipAddress, i->subnetMask, r.nextHop)) {
          routes.emplace_back(r, i);
          break;
        }
    }
    const std::uint32_t na = ipToNumber(a);
    const std::pair<Route, const RouterInterface*>* best = nullptr;
    for (const auto& r : routes) {
      if (r.first.mask == 0 || (na & r.first.mask) != r.first.prefix) continue;
      if (!best || r.first.mask > best->first.mask ||
          (r.first.mask == best->first.mask && r.first.distance < best->first.distance))
        best = &r;
    }
    // A matching specific route commits. If leaving by it fails, neither dynamic routing nor
    // default routes are tried.
    if (best) return leave(x, k, *best->second, best->first.nextHop, a, target, crossed);
    // 5. Automatic routing, then default routes.
    if (st.dynamicRouting)
      for (const RouterInterface* i : ordered)
        if (auto f = leave(x, k, *i, "", a, target, crossed)) return f;
    // The default route with the lowest distance wins, so a static default (1) beats a
    // DHCP-learned one (254).
    const std::pair<Route, const RouterInterface*>* def = nullptr;
    for (const auto& r : routes)
      if (r.first.mask == 0 && (!def || r.first.distance < def->first.distance)) def = &r;
    if (def) return leave(x, k, *def->second, def->first.nextHop, a, target, crossed);
    return std::nullopt;
  }

  // Leaves X through O towards next hop N (any router when N is empty).
  std::optional<Forward> leave(const Device& x, const std::string& k, const RouterInterface& o,
                               const std::string& n, const std::string& a,
                               const std::vector<std::string>& target,
                               const std::vector<std::string>& crossed) const {
    // Every other router not yet crossed is tried in device order. Any of its up interfaces that
    // holds the next hop (any interface when none is given) and is reachable from O becomes the
    // entry of a recursive forward.
    for (const Device* rp : routers()) {
      const Device& r = *rp;
      if (&r == &x || r.id == x.id) continue;
      if (std::find(crossed.begin(), crossed.end(), r.id) != crossed.end()) continue;
      for (const auto& j : interfaces(r)) {
        if (!j.up() || (!n.empty() && !sameAddress(j.ipAddress, n))) continue;
        auto p = path({o.key}, {j.key});
        if (!p) continue;
        if (auto f = forward(r, j.key, a, target, crossed)) {
          Forward out;
          out.cables = *p;
          out.cables.insert(out.cables.end(), f->cables.begin(), f->cables.end());
          out.transits.push_back({x.id, k, o.key});
          out.transits.insert(out.transits.end(), f->transits.begin(), f->transits.end());
          out.exitIp = f->exitIp;
          return out;
        }
      }
    }
    // When no router takes the traffic, a next hop equal to the provider address sends it from O
    // straight to the target keys.
    if (sameAddress(n, kProvider))
      if (auto p = path({o.key}, target)) return Forward{*p, {{x.id, k, o.key}}, o.ipAddress};
    return std::nullopt;
  }

  // Enterprise routers give their static routes plus a DHCP default. Gateway firewalls give one
  // default through their gateway. Other devices give none. Entries with an invalid prefix, mask
  // or next hop are skipped.
  std::vector<Route> routesOf(const Device& x) const {
    std::vector<Route> out;
    auto add = [&](const std::string& prefix, const std::string& mask, const std::string& next,
                   int distance) {
      if (!isValidIpv4(prefix) || !isValidMask(mask) || !isValidIpv4(next)) return;
      std::uint32_t m = ipToNumber(mask);
      out.push_back({ipToNumber(prefix) & m, m, trim(next), distance});
    };
    if (x.type == DeviceType::ROUTER_ENTERPRISE && x.enterpriseRouter) {
      if (const Value* routes = x.enterpriseRouter->get("staticRoutes"); routes && routes->isArray())
        for (const auto& r : routes->asArray())
          add(r.stringOr("prefix"), r.stringOr("mask"), r.stringOr("nextHop"), 1);
      // A DHCP interface adds a default route through its gateway, behind every other route.
      for (const auto& i : interfaces(x))
        if (i.dhcp && !i.shutdown) add("0.0.0.0", "0.0.0.0", i.gateway, 254);
      // Routes learned by RIP and OSPF join here.
    } else if (isGatewayFirewall(x) && x.firewallDevice) {
      add("0.0.0.0", "0.0.0.0", x.firewallDevice->stringOr("gateway"), 1);
    }
    return out;
  }

  // Step 4: the routed path from S (address, gateway) to the target keys for destination A. A source
  // without an address still finds the way, so that the outcome can name the missing address.
  std::optional<Resolution> routed(const Device& s, const std::optional<IpConfig>& sAddr,
                                   const std::string& a, const std::vector<std::string>& target) const {
    // Without an address the gateway is empty, so no interface matches it and all candidates go in
    // the second group.
    const std::string gateway = sAddr ? sAddr->gateway : "";
    struct Candidate {
      const Device* router;
      RouterInterface i;
    };
    // Interfaces holding the source's gateway address come first, then all other up interfaces in
    // device order.
    std::vector<Candidate> first, rest;
    for (const Device* rp : routers()) {
      const Device& r = *rp;
      for (const auto& i : interfaces(r)) {
        if (!i.up()) continue;
        (sameAddress(i.ipAddress, gateway) ? first : rest).push_back({&r, i});
      }
    }
    first.insert(first.end(), rest.begin(), rest.end());
    for (const auto& c : first) {
      // The source must reach the candidate interface over layer 2, and then that router must
      // forward onward. The first candidate that manages both wins.
      auto toEntry = path(deviceKeys(s), {c.i.key});
      if (!toEntry) continue;
      if (auto f = forward(*c.router, c.i.key, a, target, {})) {
        Resolution r;
        r.kind = Resolution::Kind::Routed;
        r.cables = *toEntry;
        r.cables.insert(r.cables.end(), f->cables.begin(), f->cables.end());
        r.entryIp = c.i.ipAddress;
        r.exitIp = f->exitIp;
        r.transits = f->transits;
        return r;
      }
    }
    return std::nullopt;
  }

  // Step 6: why there is no path.
  std::string noPathReason(const Device& s, const Device& t) const {
    // Builds a separate physical-only graph to tell a missing cable from a logical block.
    DeviceLookup lookup(st.devices);
    GraphOptions physical;
    physical.physical = true;
    SegmentGraph g = buildSegmentGraph(st.cables, lookup, st.vlans, physical);
    auto p = g.firstPath({s.id}, {t.id});
    if (!p) return "no-physical-path";
    // Any device off on either end of a cable along the physical path blames the path.
    for (int ci : *p) {
      const auto& c = st.cables[ci];
      for (const auto* id : {&c.from.deviceId, &c.to.deviceId})
        if (const Device* d = st.device(*id); d && !model::isOn(*d)) return "path-device-off";
    }
    // Broadcast storms ("network-loop") are told here once the layer-2 analysis marks them.
    auto sAddr = effectiveIpConfig(s, st.assignments);
    // If the source reaches its gateway but no route led on, the reason is "no-route". Every other
    // case falls to "vlan-blocked".
    if (sAddr && isValidIpv4(sAddr->gateway))
      for (const Device* rp : routers()) {
        const Device& r = *rp;
        for (const auto& i : interfaces(r))
          if (i.up() && sameAddress(i.ipAddress, sAddr->gateway) && path(deviceKeys(s), {i.key}))
            return "no-route";
      }
    return "vlan-blocked";
  }

  // The order of checks is power, same device, direct layer-2 path, consumer-router NAT, routed
  // path, then the no-path reason.
  Resolution resolve(const Device& s, const Device& t, const std::string& targetAddress) const {
    Resolution r;
    if (!model::isOn(s) || !model::isOn(t)) {
      r.kind = Resolution::Kind::Blocked;
      r.reason = "device-off";
      return r;
    }
    // Traffic to itself is Direct with no cables.
    if (s.id == t.id) {
      r.kind = Resolution::Kind::Direct;
      return r;
    }
    if (auto p = path(deviceKeys(s), deviceKeys(t))) {
      r.kind = Resolution::Kind::Direct;
      r.cables = *p;
      return r;
    }
    // Only consumer routers that are on are tried, in device order. The first one whose LAN and
    // WAN sides separate source and target decides NatOut or NatIn.
    for (const auto& router : st.devices) {
      if (router.type != DeviceType::ROUTER_CONSUMER || !model::isOn(router)) continue;
      const std::string lan = lanKey(router.id), wan = wanKey(router.id);
      auto sLan = path(deviceKeys(s), {lan}), sWan = path(deviceKeys(s), {wan});
      auto tLan = path(deviceKeys(t), {lan}), tWan = path(deviceKeys(t), {wan});
      if (sLan && tWan) {
        r.kind = Resolution::Kind::NatOut;
        r.natRouterId = router.id;
        r.cables = *sLan;
        auto back = path({wan}, deviceKeys(t));
        if (back) r.cables.insert(r.cables.end(), back->begin(), back->end());
        return r;
      }
      if (sWan && tLan) {
        r.kind = Resolution::Kind::NatIn;
        r.natRouterId = router.id;
        r.cables = *sWan;
        auto in = path({lan}, deviceKeys(t));
        if (in) r.cables.insert(r.cables.end(), in->begin(), in->end());
        return r;
      }
    }
    auto sAddr = effectiveIpConfig(s, st.assignments);
    auto tAddr = effectiveIpConfig(t, st.assignments);
    // An explicit target address, such as an internet site's, takes precedence over the target's
    // own address.
    std::string a = !targetAddress.empty() ? targetAddress : tAddr ? tAddr->ipAddress : "";
    if (auto routedPath = routed(s, sAddr, a, deviceKeys(t))) {
      r = *routedPath;
      // 5. The way back.
      std::optional<Resolution> back;
      // The return path is searched only when both ends have addresses. It runs from the target
      // back to the source's address.
      if (tAddr && sAddr) back = routed(t, tAddr, sAddr->ipAddress, deviceKeys(s));
      // Dynamic routing counts the way back as good even when no static return path was found.
      r.returnGood = st.dynamicRouting || back.has_value();
      r.targetGatewayRoutesBack =
          tAddr && isValidIpv4(tAddr->gateway) && back && sameAddress(back->entryIp, tAddr->gateway);
      if (back) r.returnTransits = back->transits;
      return r;
    }
    r.kind = Resolution::Kind::None;
    r.reason = noPathReason(s, t);
    return r;
  }

  // The forwarding interfaces of a device, read from its record once per request.
  const std::vector<RouterInterface>& interfaces(const Device& d) const {
    auto it = m_interfaces.find(d.id);
    if (it == m_interfaces.end())
      it = m_interfaces.emplace(d.id, forwardingInterfaces(d, st.assignments)).first;
    return it->second;
  }

  // The routing devices that are on, in device order, found once per request.
  const std::vector<const Device*>& routers() const {
    // Built on first use. Routing devices that are off never appear, so they forward nothing.
    if (!m_routers) {
      m_routers.emplace();
      for (const auto& d : st.devices)
        if (isRoutingDevice(d) && model::isOn(d)) m_routers->push_back(&d);
    }
    return *m_routers;
  }

  const NetworkState& st;

 private:
  mutable std::optional<std::vector<const Device*>> m_routers;
  mutable std::unordered_map<std::string, SegmentGraph::SearchTree> m_trees;
  mutable std::unordered_map<std::string, std::vector<RouterInterface>> m_interfaces;
};

// Only the reason is set. There are no hops, so nothing is animated.
DeliveryOutcome failed(std::string reason) {
  DeliveryOutcome o;
  o.reason = std::move(reason);
  return o;
}

}  // namespace

bool isRoutingDevice(const Device& d) {
  // An enterprise router, a gateway firewall, or a managed switch set to layer "L3" routes.
  return d.type == DeviceType::ROUTER_ENTERPRISE || isGatewayFirewall(d) ||
         (isManagedSwitch(d) && d.switchLayer == std::optional<std::string>("L3"));
}

std::vector<RouterInterface> forwardingInterfaces(const Device& d,
                                                  const std::vector<DhcpAssignment>& assignments) {
  // A switch forwards only when it is a managed L3 switch with an SVI array. Each SVI needs a
  // numeric VLAN from 1 to 4094, and SVIs are never shut down.
  if (d.type == DeviceType::SWITCH) {
    std::vector<RouterInterface> out;
    if (!isManagedSwitch(d) || d.switchLayer != std::optional<std::string>("L3") || !d.svis ||
        !d.svis->isArray())
      return out;
    for (const auto& s : d.svis->asArray()) {
      const Value* v = s.get("vlanId");
      if (!v || !v->isNumber() || v->asInt() < 1 || v->asInt() > 4094) continue;
      RouterInterface i;
      i.vlan = static_cast<int>(v->asInt());
      i.name = "Vlan" + std::to_string(i.vlan);
      i.key = switchVlanKey(d.id, i.vlan);
      i.ipAddress = trim(s.stringOr("ipAddress"));
      i.subnetMask = trim(s.stringOr("subnetMask"));
      i.helperAddress = trim(s.stringOr("helperAddress"));
      i.shutdown = false;
      out.push_back(i);
    }
    return out;
  }
  return routerInterfaces(d, &assignments);
}

std::optional<std::vector<int>> forwardedPath(const NetworkState& state, const Device& router,
                                              const std::string& inKey, const std::string& address,
                                              const Device& target) {
  Resolver resolver(state);
  // A fresh Resolver is used, the search starts with an empty crossed list, and only the cables
  // are kept.
  if (auto f = resolver.forward(router, inKey, address, deviceKeys(target), {})) return f->cables;
  return std::nullopt;
}

// The cables must form a chain from the start device. Each hop goes to the cable's other end. For
// cables A–B then C–B from A, the hops are A→B and B→C.
std::vector<Hop> hopsFrom(const NetworkState& state, const std::string& startDeviceId,
                          const std::vector<int>& cables) {
  std::vector<Hop> hops;
  std::string current = startDeviceId;
  for (int ci : cables) {
    const model::Cable& c = state.cables[ci];
    std::string next = c.from.deviceId == current ? c.to.deviceId : c.from.deviceId;
    hops.push_back({c.id, current, next});
    current = next;
  }
  return hops;
}

namespace {

// `internet` skips the checks of the target's own address, which an internet address does not have.
DeliveryOutcome deliverImpl(const NetworkState& state, const std::string& sourceId,
                            const std::string& targetId, const ProtocolSpec& protocol,
                            const std::string& targetAddress, bool internet) {
  const Device* s = state.device(sourceId);
  const Device* t = state.device(targetId);
  // An unknown source or target is reported as having no physical path.
  if (!s || !t) return failed("no-physical-path");
  Resolver resolver(state);
  Resolution r = resolver.resolve(*s, *t, targetAddress);
  using Kind = Resolution::Kind;
  // Power and path failures return without hops.
  if (r.kind == Kind::Blocked || r.kind == Kind::None) return failed(r.reason);

  DeliveryOutcome o;
  o.hops = hopsFrom(state, s->id, r.cables);
  o.transits = r.transits;
  o.returnTransits = r.returnTransits;
  o.sourceSideGatewayIp = r.entryIp;
  o.targetSideGatewayIp = r.exitIp;
  auto sAddr = effectiveIpConfig(*s, state.assignments);
  auto tAddr = effectiveIpConfig(*t, state.assignments);
  std::string tIp = !targetAddress.empty() ? targetAddress : tAddr ? tAddr->ipAddress : "";
  auto fail = [&](const char* reason) {
    o.ok = false;
    o.reason = reason;
    return o;
  };
  switch (r.kind) {
    case Kind::Direct:
      // A direct path still needs a source address and, except for internet targets, a target on
      // the source's subnet.
      if (!sAddr) return fail("no-ip-source");
      if (internet) break;
      if (tIp.empty()) return fail("no-ip-target");
      if (!sameSubnet(sAddr->ipAddress, sAddr->subnetMask, tIp)) return fail("different-subnet");
      break;
    case Kind::Routed:
      if (!sAddr) return fail("no-ip-source");
      // The source's gateway must be the interface the path entered. The route must work through
      // the configured gateway, not just any reachable router.
      if (!sameAddress(sAddr->gateway, r.entryIp)) return fail("no-gateway-route");
      if (internet) break;
      if (tIp.empty()) return fail("no-ip-target");
      // The target's gateway must be the exit interface, unless the return path enters at the
      // target's own gateway. A working return path is required in both cases.
      if ((!tAddr || !sameAddress(tAddr->gateway, r.exitIp)) && !r.targetGatewayRoutesBack)
        return fail("no-gateway-route");
      if (!r.returnGood) return fail("no-return-route");
      break;
    case Kind::NatIn:
      // Unsolicited traffic from a consumer router's WAN side into its LAN is always refused.
      return fail("nat-blocked");
    case Kind::NatOut: {
      if (!sAddr) return fail("no-ip-source");
      const Device* router = state.device(r.natRouterId);
      std::string lanIp = router && router->config.ipAddress ? trim(*router->config.ipAddress) : "";
      // Outgoing NAT needs the source in the router's LAN subnet and the router's LAN address as
      // its gateway.
      if (!sameSubnet(sAddr->ipAddress, sAddr->subnetMask, lanIp) || !sameAddress(sAddr->gateway, lanIp))
        return fail("no-gateway-route");
      if (!internet && tIp.empty()) return fail("no-ip-target");
      break;
    }
    default:
      break;
  }
  // ok is set before filtering, so filterPath always runs on a path that passed the addressing
  // checks.
  o.ok = true;
  FilterVerdict verdict = filterPath(state, o, s->id, tIp, protocol);
  o.aclHits = std::move(verdict.hits);
  // A filter rejection keeps the hops and adds the blocking device and block details, for the
  // animation cut and the message.
  if (!verdict.allowed) {
    o.ok = false;
    o.reason = verdict.reason;
    o.blockedDeviceId = verdict.blockedDeviceId;
    o.block = verdict.block;
    return o;
  }
  if (internet) {
    // Internet traffic can still fail the NAT requirement after all filters allow it.
    if (std::string nat = natRequirement(state, sAddr ? sAddr->ipAddress : "", tIp, o); !nat.empty()) {
      o.ok = false;
      o.reason = nat;
    }
  }
  return o;
}

}  // namespace

DeliveryOutcome deliver(const NetworkState& state, const std::string& sourceId, const std::string& targetId,
                        const ProtocolSpec& protocol, const std::string& targetAddress) {
  // Internal delivery, with every address check of the target enforced.
  return deliverImpl(state, sourceId, targetId, protocol, targetAddress, false);
}

namespace {

// Every address of the network with its owner, the first by the order of the checks: switch management,
// router interfaces, server management, consumer-router WAN, then devices' own addresses.
const std::unordered_map<std::uint32_t, AddressOwner>& addressOwners(const NetworkState& state) {
  // Built once and stored on the state. Later calls reuse the stored table.
  if (state.addressOwners) return *state.addressOwners;
  std::unordered_map<std::uint32_t, AddressOwner> owners;
  auto add = [&](const std::string& address, int kind, const std::string& id, const std::string& key) {
    // emplace keeps an existing entry, so an address claimed by an earlier group keeps its earlier
    // owner.
    if (auto n = parseIpv4(address)) owners.emplace(*n, AddressOwner{kind, id, key});  // the first stays
  };
  using Kind = ResolvedTarget::Kind;
  for (const auto& d : state.devices)
    if (isManagedSwitch(d) && d.managementIp)
      add(*d.managementIp, static_cast<int>(Kind::SwitchManagement), d.id, switchVlanKey(d.id, 1));
  for (const auto& d : state.devices)
    if (isRoutingDevice(d))
      for (const auto& i : forwardingInterfaces(d, state.assignments))
        if (!i.shutdown) add(i.ipAddress, static_cast<int>(Kind::RouterInterface), d.id, i.key);
  for (const auto& d : state.devices)
    if (const Value* oob = enabledOobManagement(d))
      add(oob->stringOr("ipAddress"), static_cast<int>(Kind::ServerManagement), d.id, mgmtKey(d.id));
  for (const auto& d : state.devices)
    if (d.type == DeviceType::ROUTER_CONSUMER)
      if (auto wan = routerWanAddress(d, state.assignments))
        add(wan->ipAddress, static_cast<int>(Kind::ConsumerRouterWan), d.id, wanKey(d.id));
  for (const auto& d : state.devices)
    if (auto eff = effectiveIpConfig(d, state.assignments))
      add(eff->ipAddress, static_cast<int>(Kind::Device), d.id, d.id);
  state.addressOwners = std::move(owners);
  return *state.addressOwners;
}

}  // namespace

// The address is trimmed first. A non-IPv4 address, or one neither owned nor a listed site, comes
// back with only the address filled and the other fields at their defaults.
ResolvedTarget resolveTarget(const NetworkState& state, const std::string& addressIn,
                             const Array& internetSites) {
  ResolvedTarget out;
  const std::string address = trim(addressIn);
  out.address = address;
  auto n = parseIpv4(address);
  if (!n) return out;
  const auto& owners = addressOwners(state);
  if (auto it = owners.find(*n); it != owners.end())
    return {static_cast<ResolvedTarget::Kind>(it->second.kind),
            it->second.deviceId,
            it->second.nodeKey,
            address,
            {}};
  for (const auto& site : internetSites)
    if (sameAddress(site.stringOr("ipAddress"), address))
      return {ResolvedTarget::Kind::InternetSite, {}, {}, address, site.stringOr("name")};
  return out;
}

namespace {

// Delivery to one node key of a device (management addresses, router interfaces, a WAN side). Only
// `routable` keys (an up router interface, a layer-3 switch's management) are reached through routers.
DeliveryOutcome deliverToKey(const NetworkState& state, const Device& s, const Device& owner,
                             const std::string& key, const std::string& address, bool targetUp, bool routable,
                             const ProtocolSpec& protocol) {
  // A device that is off can still be reached on its management key only.
  if (!model::isOn(s) || (!model::isOn(owner) && key != mgmtKey(owner.id))) return failed("device-off");
  Resolver resolver(state);
  auto sAddr = effectiveIpConfig(s, state.assignments);
  DeliveryOutcome o;
  // A layer-2 path applies only addressing checks. filterPath is not run on this branch.
  if (auto p = resolver.path(deviceKeys(s), {key})) {
    o.hops = hopsFrom(state, s.id, *p);
    if (!sAddr)
      o.reason = "no-ip-source";
    else if (!targetUp || !isValidIpv4(address))
      o.reason = "no-ip-target";
    else if (!sameSubnet(sAddr->ipAddress, sAddr->subnetMask, address))
      o.reason = "different-subnet";
    else
      o.ok = true;
    return o;
  }
  // Routing is tried only for routable keys, with the target up and a source address.
  if (routable && targetUp && sAddr)
    if (auto r = resolver.routed(s, sAddr, address, {key})) {
      o.hops = hopsFrom(state, s.id, r->cables);
      o.transits = r->transits;
      o.sourceSideGatewayIp = r->entryIp;
      o.targetSideGatewayIp = r->exitIp;
      // The route must start at the source's configured gateway.
      if (!sameAddress(sAddr->gateway, r->entryIp)) {
        o.reason = "no-gateway-route";
        return o;
      }
      FilterVerdict verdict = filterPath(state, o, s.id, address, protocol);
      o.aclHits = std::move(verdict.hits);
      o.ok = verdict.allowed;
      o.reason = verdict.reason;
      o.blockedDeviceId = verdict.blockedDeviceId;
      o.block = verdict.block;
      return o;
    }
  // With neither a layer-2 nor a routed path, the reason comes from noPathReason against the key's
  // owner.
  return failed(resolver.noPathReason(s, owner));
}

}  // namespace

DeliveryOutcome wanSideAccess(const NetworkState& state, const Device& s, const Device& router,
                              const ProtocolSpec& protocol) {
  if (!model::isOn(s) || !model::isOn(router)) return failed("device-off");
  Resolver resolver(state);
  const auto sAddr = effectiveIpConfig(s, state.assignments);
  DeliveryOutcome o;
  o.handledBy = router.id;
  o.via = "router";
  o.targetPort = protocol.port;
  // From the LAN side the router answers itself.
  if (auto p = resolver.path(deviceKeys(s), {lanKey(router.id)})) {
    o.hops = hopsFrom(state, s.id, *p);
    o.ok = sAddr.has_value();
    if (!o.ok) o.reason = "no-ip-source";
    return o;
  }
  const auto wan = routerWanAddress(router, state.assignments);
  // The WAN key is not routable, so it is reached only over layer 2. A router without a WAN
  // address fails as "no-ip-target".
  DeliveryOutcome toWan = deliverToKey(state, s, router, wanKey(router.id), wan ? wan->ipAddress : "",
                                       wan.has_value(), false, protocol);
  if (!toWan.ok) return toWan;
  o.hops = toWan.hops;
  auto refuse = [&](const char* reason, const std::string& at) {
    o.ok = false;
    o.reason = reason;
    o.blockedDeviceId = at;
    return o;
  };
  // Ping, or a request without a port, is answered by the router itself if its firewall admits
  // ICMP. Forwards are not consulted.
  if (protocol.protocol == "ICMP" || trim(protocol.port).empty()) {
    if (!hostFirewallAdmits(state, router, {"ICMP", ""})) return refuse("firewall-blocked", router.id);
    o.ok = true;
    return o;
  }
  // A port forward, else the DMZ host, else the router's own firewall.
  const auto nat = model::ConsumerRouterNat::of(router);
  std::string targetIp, targetPort;
  const auto requested = portNumber(protocol.port);
  // The first forward whose protocol matches (or is "BOTH") and whose external port equals the
  // requested one wins. A forward from TCP 8080 to internal 80 makes a request to 8080 arrive on
  // "80". A missing or zero internal port keeps the requested port.
  for (const auto& f : nat.portForwards) {
    const std::string fp = trim(f.protocol);
    if (fp != "BOTH" && fp != protocol.protocol) continue;
    if (!requested || portNumber(f.externalPort) != requested || !isValidIpv4(trim(f.internalIp))) continue;
    targetIp = trim(f.internalIp);
    const auto internal = portNumber(f.internalPort);
    targetPort = internal && *internal != 0 ? std::to_string(*internal) : std::to_string(*requested);
    o.via = "forward";
    break;
  }
  // The DMZ host takes the request only when no forward matched, and it keeps the original port.
  if (targetIp.empty() && isValidIpv4(trim(nat.dmzHostIp))) {
    targetIp = trim(nat.dmzHostIp);
    targetPort = trim(protocol.port);
    o.via = "dmz";
  }
  // With neither a forward nor a DMZ host, the router's own firewall decides the request.
  if (targetIp.empty()) {
    if (!hostFirewallAdmits(state, router, protocol)) return refuse("firewall-blocked", router.id);
    o.ok = true;
    return o;
  }
  // The forward or DMZ target, on the LAN behind the router.
  const ResolvedTarget t = resolveTarget(state, targetIp, {});
  // The forward target must be a device's own address, not the router itself, and it must be
  // reachable from the router's LAN key.
  const Device* target = t.kind == ResolvedTarget::Kind::Device ? state.device(t.deviceId) : nullptr;
  if (!target || target->id == router.id) return refuse("forward-target-unreachable", router.id);
  auto inside = resolver.path({lanKey(router.id)}, deviceKeys(*target));
  if (!inside) return refuse("forward-target-unreachable", router.id);
  if (!model::isOn(*target)) return refuse("device-off", target->id);
  const auto tAddr = effectiveIpConfig(*target, state.assignments);
  if (!tAddr) return refuse("no-ip-target", target->id);
  const std::string lan = router.config.ipAddress ? trim(*router.config.ipAddress) : "";
  const std::string lanMask = router.config.subnetMask ? trim(*router.config.subnetMask) : "";
  // The target must sit in the router's LAN subnet and use the router's LAN address as its
  // gateway, or the reply could not return.
  if (!sameSubnet(lan, lanMask, tAddr->ipAddress) || !sameAddress(tAddr->gateway, lan))
    return refuse("no-gateway-route", target->id);
  const auto rest = hopsFrom(state, router.id, *inside);
  // The hops continue from the router to the target.
  o.hops->insert(o.hops->end(), rest.begin(), rest.end());
  o.handledBy = target->id;
  o.targetPort = targetPort;
  // The target's firewall is asked about the translated port, not the port that was requested.
  if (!hostFirewallAdmits(state, *target, {protocol.protocol, targetPort}))
    return refuse("firewall-blocked", target->id);
  o.ok = true;
  return o;
}

DeliveryOutcome deliverTo(const NetworkState& state, const std::string& sourceId,
                          const ResolvedTarget& target, const ProtocolSpec& protocol) {
  const Device* s = state.device(sourceId);
  if (!s) return failed("no-physical-path");
  const Device* owner = target.deviceId.empty() ? nullptr : state.device(target.deviceId);
  using Kind = ResolvedTarget::Kind;
  switch (target.kind) {
    case Kind::Device: {
      // Any node key of the device is a valid end point.
      DeliveryOutcome o = deliver(state, sourceId, target.deviceId, protocol);
      // A consumer router always admits from its LAN side; other targets ask their host firewall.
      if (o.ok && owner && owner->type != DeviceType::ROUTER_CONSUMER &&
          !hostFirewallAdmits(state, *owner, protocol)) {
        o.ok = false;
        o.reason = "firewall-blocked";
        o.blockedDeviceId = owner->id;
      }
      return o;
    }
    case Kind::SwitchManagement: {
      // Switch management is routable only on an L3 switch with a valid address.
      const bool layer3 =
          owner->switchLayer == std::optional<std::string>("L3") && isValidIpv4(target.address);
      return deliverToKey(state, *s, *owner, target.nodeKey, target.address, true, layer3, protocol);
    }
    case Kind::RouterInterface: {
      bool up = false;
      for (const auto& i : forwardingInterfaces(*owner, state.assignments))
        if (i.key == target.nodeKey) up = i.up();
      return deliverToKey(state, *s, *owner, target.nodeKey, target.address, up, true, protocol);
    }
    case Kind::ServerManagement:
      // Server management counts as up but is reached only over layer 2.
      return deliverToKey(state, *s, *owner, target.nodeKey, target.address, true, false, protocol);
    case Kind::ConsumerRouterWan:
      return wanSideAccess(state, *s, *owner, protocol);
    case Kind::InternetSite: {
      std::optional<DeliveryOutcome> firstFailure;
      // Every WCD is tried in device order. The first success wins; otherwise the first failure is
      // returned, or no-physical-path when there is no WCD.
      for (const auto& d : state.devices) {
        if (d.type != DeviceType::WCD) continue;
        DeliveryOutcome o = deliverImpl(state, sourceId, d.id, protocol, target.address, true);
        if (o.ok) return o;
        if (!firstFailure) firstFailure = o;
      }
      return firstFailure ? *firstFailure : failed("no-physical-path");
    }
    case Kind::Unresolved:
      break;
  }
  // An unresolved target, or a kind the switch does not return from, gives "unknown-host".
  return failed("unknown-host");
}

}  // namespace orv::engine
