/*
 * Decides whether a request whose path is already found may pass the filters on that path, and
 * supplies the filter checks other engine code calls directly. The access lists of each enterprise
 * router are compiled once per network state into address patterns and sorted rules, together with
 * each interface's bound in and out lists. filterPath walks the transits with the request flow,
 * applying NAT on the way, then the firewall devices on the hops, keeps whichever block comes
 * first, and, when lists are stateless, walks the return transits with the reply. natTranslate and
 * natRequirement read the same router records to tell whether a private source gets an outside
 * address.
 */
#include "engine/filters.h"

#include <algorithm>
#include <cctype>
#include <map>
#include <memory>

#include "base/text.h"
#include "engine/ipv4.h"
#include "model/ports.h"

namespace orv::engine {

using model::Device;
using model::DeviceType;

namespace {

// ASCII lower-casing; the byte goes through unsigned char so that std::tolower never receives a
// negative value.
std::string lower(std::string s) {
  for (char& c : s)
    c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}


// A rule without a port condition holds for any flow, while a condition on a flow without that
// port never holds. An unknown operator also never holds, and "range" includes both ends, so
// 80..90 admits 80 and 90.
bool conditionHolds(const std::optional<model::PortCondition>& c, const std::optional<int>& port) {
  if (!c) return true;
  if (!port) return false;
  const std::string& op = c->op;
  if (op == "eq") return *port == c->port;
  if (op == "neq") return *port != c->port;
  if (op == "gt") return *port > c->port;
  if (op == "lt") return *port < c->port;
  if (op == "range") return *port >= c->port && *port <= c->to;
  return false;
}

// Only numbers 1 to 99 name standard lists; "110" or a list name falls through to the extended
// lists.
bool isStandardId(const std::string& id, int* number) {
  const auto n = portNumber(id);
  if (!n || *n < 1 || *n > 99) return false;
  *number = *n;
  return true;
}

// The record of an enterprise-router interface or subinterface by name.
const Value* interfaceRecord(const Device& router, const RouterInterface& i) {
  // Subinterfaces and physical interfaces are kept in separate objects of the router record, keyed
  // by interface name.
  if (!router.enterpriseRouter) return nullptr;
  const Value* list = router.enterpriseRouter->get(i.subinterface ? "subinterfaces" : "interfaces");
  return list && list->isObject() ? list->get(i.name) : nullptr;
}

// Linear search; a transit key that none of the router's forwarding interfaces carries gives
// nullptr, and the list checks then skip that side.
const RouterInterface* interfaceByKey(const std::vector<RouterInterface>& ifs, const std::string& key) {
  for (const auto& i : ifs)
    if (i.key == key) return &i;
  return nullptr;
}

// The list id bound to the interface in "in" or "out", trimmed; empty when nothing is bound, which
// the checks treat as no list.
std::string accessGroup(const Device& router, const RouterInterface& i, const char* direction) {
  const Value* rec = interfaceRecord(router, i);
  const Value* group = rec ? rec->get("accessGroup") : nullptr;
  return group && group->isObject() ? trim(model::textOf(group->get(direction))) : std::string();
}

// The hops travelled when the packet reaches a device: the index of the first hop that ends there, plus one.
int hopsTo(const DeliveryOutcome& o, const std::string& deviceId) {
  // When no hop ends at the device, the full hop count is returned; without hops the answer is 0.
  if (!o.hops) return 0;
  for (std::size_t i = 0; i < o.hops->size(); ++i)
    if ((*o.hops)[i].toDeviceId == deviceId) return static_cast<int>(i) + 1;
  return static_cast<int>(o.hops->size());
}

}  // namespace

// An address with a wildcard, read once.
struct AddressPattern {
  bool any = false, valid = false;
  std::uint32_t value = 0, keep = 0;
  // Builds the pattern once so that matching is a single mask and compare.
  static AddressPattern of(const std::string& address, const std::string& wildcard) {
    AddressPattern p;
    const auto w = parseIpv4(trim(wildcard));
    if (w && *w == 0xffffffffu) {
      p.any = true;
      return p;
    }
    const auto a = parseIpv4(trim(address));
    p.valid = a.has_value();
    p.keep = ~(w ? *w : 0u);
    p.value = a ? (*a & p.keep) : 0;
    return p;
  }
  bool matches(const std::optional<std::uint32_t>& a) const { return any || (valid && a && (*a & keep) == value); }
};

// One extended rule with its action, protocol and icmp type lower-cased, so that later comparisons
// ignore case.
struct CompiledRule {
  int seq = 0;
  bool permit = false;
  std::string protocol;
  AddressPattern source, destination;
  std::optional<model::PortCondition> sourcePort, destinationPort;
  std::string icmpType;
  bool established = false;
};

/// The access lists of a router read once: standard entries in order, extended rules by sequence.
struct CompiledFilters {
  // Entries of every standard number sit in one vector in input order; evaluation filters by
  // number and counts position within that number.
  std::vector<std::pair<int, std::pair<bool, AddressPattern>>> standard;  // number, (permit, network)
  std::map<std::string, std::vector<CompiledRule>> extended;
  std::vector<RouterInterface> interfaces;  // as forwarding sees them in this state
  std::map<std::string, std::pair<std::string, std::string>> groups;  // interface key -> (in, out) list
  // Interfaces and groups stay empty here; compiledFilters fills them from the network state.
  static CompiledFilters of(const model::RouterFilters& f) {
    CompiledFilters c;
    for (const auto& e : f.standard)
      c.standard.push_back({e.number, {lower(e.action) == "permit", AddressPattern::of(e.network, e.wildcard)}});
    for (const auto& acl : f.extended) {
      if (c.extended.count(acl.id)) continue;  // the first list of a name counts
      auto& rules = c.extended[acl.id];
      for (const auto& r : acl.rules)
        rules.push_back({r.seq, lower(r.action) == "permit", lower(r.protocol),
                         AddressPattern::of(r.source, r.sourceWildcard),
                         AddressPattern::of(r.destination, r.destinationWildcard), r.sourcePort, r.destinationPort,
                         lower(r.icmpType), r.established});
      // Stable, so rules with equal sequence numbers keep their written order.
      std::stable_sort(rules.begin(), rules.end(), [](const auto& a, const auto& b) { return a.seq < b.seq; });
    }
    return c;
  }
};

namespace {

// Standard lists check only the source address; extended lists check protocol, both addresses,
// ports, icmp type and the established flag. The first matching entry decides.
AclDecision evaluateCompiled(const CompiledFilters& filters, const std::string& aclId, const Flow& flow) {
  AclDecision d;
  const auto source = parseIpv4(trim(flow.source));
  int number = 0;
  if (isStandardId(aclId, &number)) {
    int index = 0;
    for (const auto& [n, entry] : filters.standard) {
      if (n != number) continue;
      ++index;
      d.exists = true;
      if (entry.second.matches(source)) {
        d.permit = entry.first;
        // Standard entries carry no sequence of their own, so the position within that number
        // stands in: the third entry of list 5 reports seq 30.
        d.seq = index * 10;
        return d;
      }
    }
    // A list that exists but did not match denies with no seq, the implicit deny; a number with no
    // entries stays as "does not exist" and so permits.
    if (d.exists) d.permit = false;
    return d;
  }
  auto it = filters.extended.find(aclId);
  // An unknown or empty extended list yields exists false and permit true, so callers ignore it.
  if (it == filters.extended.end() || it->second.empty()) return d;
  d.exists = true;
  const auto destination = parseIpv4(trim(flow.destination));
  const std::string protocol = lower(flow.protocol);
  for (const auto& r : it->second) {
    // A rule for "ip" matches every protocol; otherwise the names must agree after lower-casing.
    if (r.protocol != "ip" && r.protocol != protocol) continue;
    if (!r.source.matches(source) || !r.destination.matches(destination)) continue;
    // Port conditions are read only for tcp and udp rules; an ip rule with ports ignores them.
    if ((r.protocol == "tcp" || r.protocol == "udp") &&
        (!conditionHolds(r.sourcePort, flow.sourcePort) || !conditionHolds(r.destinationPort, flow.destinationPort)))
      continue;
    if (r.protocol == "icmp" && !r.icmpType.empty() && r.icmpType != flow.icmpKind) continue;
    // An established rule matches only TCP replies, so it never lets a new request through.
    if (r.established && !(protocol == "tcp" && flow.reply)) continue;
    d.permit = r.permit;
    d.seq = r.seq;
    return d;
  }
  d.permit = false;
  return d;
}

// One router of the way as the lists see it.
struct RouterStep {
  // `filters` is shared with the state's cache, so every walk over the same router sees the same
  // compiled lists.
  const Device* router = nullptr;
  std::shared_ptr<const CompiledFilters> filters;
};

}  // namespace

// Caches the compiled lists per router id in the state on first use; later calls return the same
// object.
std::shared_ptr<const CompiledFilters> compiledFilters(const NetworkState& state, const Device& router) {
  auto it = state.compiledFilters.find(router.id);
  if (it == state.compiledFilters.end()) {
    auto compiled = std::make_shared<CompiledFilters>(CompiledFilters::of(model::RouterFilters::of(router)));
    // Interfaces are taken as forwarding sees them under the state's address assignments, so the
    // transit keys of an outcome are looked up against the same set.
    compiled->interfaces = forwardingInterfaces(router, state.assignments);
    for (const auto& i : compiled->interfaces)
      compiled->groups[i.key] = {accessGroup(router, i, "in"), accessGroup(router, i, "out")};
    it = state.compiledFilters.emplace(router.id, std::move(compiled)).first;
  }
  return it->second;
}

// At most five digits keeps std::stoi within int range; values above 65535 such as 99999 still
// pass.
std::optional<int> portNumber(const std::string& text) {
  const std::string t = trim(text);
  if (t.empty() || t.size() > 5 || !std::all_of(t.begin(), t.end(), [](char c) { return c >= '0' && c <= '9'; }))
    return std::nullopt;
  return std::stoi(t);
}

// The protocol name is compared in upper case exactly as written; a protocol other than ICMP, TCP
// or UDP gets no ports and no ICMP kind.
Flow Flow::request(const ProtocolSpec& protocol, const std::string& source, const std::string& destination) {
  Flow f;
  f.protocol = protocol.protocol;
  f.source = source;
  f.destination = destination;
  if (f.protocol == "ICMP") {
    f.icmpKind = "echo";
  } else if (f.protocol == "TCP" || f.protocol == "UDP") {
    // A fixed ephemeral source port. A service port that is not all digits leaves the destination
    // port empty, and tcp/udp rules with a destination-port condition then never match it.
    f.sourcePort = 49152;
    f.destinationPort = portNumber(protocol.port);
  }
  return f;
}

// Used for the return walk: a reply to TCP 49152 to 80 becomes 80 to 49152 with `reply` set, which
// is what established rules look for.
Flow Flow::replyTo() const {
  Flow r = *this;
  std::swap(r.source, r.destination);
  std::swap(r.sourcePort, r.destinationPort);
  if (protocol == "ICMP") r.icmpKind = "echo-reply";
  r.reply = true;
  return r;
}

// Same arithmetic as AddressPattern, but computed on every call and false when either address or
// pattern does not parse.
bool wildcardMatch(const std::string& address, const std::string& pattern, const std::string& wildcard) {
  const auto w = parseIpv4(trim(wildcard));
  if (w && *w == 0xffffffffu) return true;
  const auto a = parseIpv4(trim(address)), p = parseIpv4(trim(pattern));
  if (!a || !p) return false;
  const std::uint32_t keep = ~(w ? *w : 0u);
  return (*a & keep) == (*p & keep);
}

// Compiles the records again on every call; filterPath uses the cached form instead.
AclDecision evaluateAcl(const model::RouterFilters& filters, const std::string& aclId, const Flow& flow) {
  return evaluateCompiled(CompiledFilters::of(filters), aclId, flow);
}

// The field is lower-cased and trimmed, then tried as a match-all word, an exact address, and
// finally address/prefix; anything else fails.
bool firewallAddressMatch(const std::string& fieldIn, const std::string& addressIn) {
  const std::string field = lower(trim(fieldIn));
  if (field.empty() || field == "any" || field == "*" || field == "0.0.0.0/0") return true;
  const auto a = parseIpv4(trim(addressIn));
  if (!a) return false;
  if (auto exact = parseIpv4(field)) return *exact == *a;
  const auto slash = field.find('/');
  if (slash == std::string::npos) return false;
  const auto net = parseIpv4(field.substr(0, slash));
  const auto prefix = portNumber(field.substr(slash + 1));
  if (!net || !prefix || *prefix > 32) return false;
  const std::uint32_t mask = *prefix == 0 ? 0u : 0xffffffffu << (32 - *prefix);
  return (*net & mask) == (*a & mask);
}

// A disabled firewall admits everything; otherwise the first rule matching protocol, both
// addresses and port decides, and the default policy applies when none matches.
bool firewallDeviceAdmits(const Device& firewall, const std::string& source, const std::string& destination,
                          const ProtocolSpec& protocol) {
  const auto config = model::FirewallDeviceConfig::of(firewall);
  if (!config.enabled) return true;
  for (const auto& r : config.rules) {
    const std::string rp = trim(r.protocol);
    if (rp != "ALL" && rp != protocol.protocol) continue;
    if (!firewallAddressMatch(r.source, source) || !firewallAddressMatch(r.destination, destination)) continue;
    const std::string port = trim(r.port);
    // An empty rule port matches any port, and for ICMP the rule port is ignored.
    if (!port.empty() && port != trim(protocol.port) && protocol.protocol != "ICMP") continue;
    return trim(r.action) == "allow";
  }
  // Only a default of exactly "allow" after trimming admits; any other text denies.
  return trim(config.defaultPolicy) == "allow";
}

// The first rule whose protocol fits and whose port is empty, equal, or moot (ICMP, or a request
// without port) decides. A rule whose protocol fits but whose port differs is passed over.
bool hostFirewallAdmits(const NetworkState&, const Device& target, const ProtocolSpec& protocol) {
  const auto firewall = model::HostFirewall::of(target);
  if (!firewall.enabled) return true;
  for (const auto& r : firewall.rules) {
    const std::string rp = trim(r.protocol);
    if (rp != "ALL" && rp != protocol.protocol) continue;
    const std::string port = trim(r.port);
    if (port.empty() || port == trim(protocol.port) || protocol.protocol == "ICMP" || trim(protocol.port).empty())
      return trim(r.action) == "allow";
  }
  // Unlike the firewall device, no default policy is read: an enabled host firewall without a
  // fitting rule denies.
  return false;
}

// Translation needs an outside physical interface on the exit port, an inside interface on the
// entry port, and a NAT rule for that outside interface whose list permits the packet.
std::optional<std::string> natTranslate(const Device& router, int inPort, int outPort, const std::string& source,
                                        const std::string& sourceGateway, const std::string& destination) {
  if (router.type != DeviceType::ROUTER_ENTERPRISE) return std::nullopt;
  const auto ifs = routerInterfaces(router);
  auto natOf = [&](const RouterInterface& i) {
    const Value* rec = interfaceRecord(router, i);
    return rec ? rec->stringOr("nat") : std::string();
  };
  // The outside interface: the physical interface the packet leaves by.
  const RouterInterface* outside = nullptr;
  // Later interfaces overwrite earlier ones, so with several physical interfaces on one port the
  // last one counts.
  for (const auto& i : ifs)
    if (i.port == outPort && !i.subinterface) outside = &i;
  if (!outside || natOf(*outside) != "outside" || !isValidIpv4(outside->ipAddress)) return std::nullopt;
  // The inside candidates: the interfaces of the port it came in by, those at the source's gateway first.
  std::vector<const RouterInterface*> candidates, atGateway;
  for (const auto& i : ifs)
    if (i.port == inPort && isValidIpv4(i.ipAddress)) {
      candidates.push_back(&i);
      if (!sourceGateway.empty() && parseIpv4(i.ipAddress) == parseIpv4(trim(sourceGateway))) atGateway.push_back(&i);
    }
  // When the source's gateway is one of the entry port's interface addresses, only those
  // interfaces decide whether the packet comes from the inside; otherwise every interface with an
  // address on that port does.
  if (!atGateway.empty()) candidates = atGateway;
  if (std::none_of(candidates.begin(), candidates.end(), [&](const auto* i) { return natOf(*i) == "inside"; }))
    return std::nullopt;
  const auto filters = model::RouterFilters::of(router);
  for (const auto& rule : filters.natRules) {
    if (trim(rule.outsideInterface) != outside->name) continue;
    const std::string acl = trim(rule.acl);
    bool permitted = false;
    // A numeric list below 100 is read as standard and checks only the source; the first entry of
    // that number whose network covers it decides.
    if (const auto n = portNumber(acl); n && *n < 100) {
      for (const auto& e : filters.standard)
        if (e.number == *n && wildcardMatch(source, e.network, e.wildcard)) {
          permitted = lower(e.action) == "permit";
          break;
        }
    } else if (const model::ExtendedAcl* list = filters.extendedList(acl)) {
      std::vector<const model::ExtendedAclRule*> rules;
      for (const auto& r : list->rules)
        rules.push_back(&r);
      std::stable_sort(rules.begin(), rules.end(), [](const auto* a, const auto* b) { return a->seq < b->seq; });
      for (const auto* r : rules)
        if (wildcardMatch(source, r->source, r->sourceWildcard) &&
            wildcardMatch(destination, r->destination, r->destinationWildcard)) {
          permitted = lower(r->action) == "permit";
          break;
        }
    }
    // The first NAT rule for this outside interface whose list permits wins; a deny or no match
    // moves on to the next rule.
    if (permitted) return outside->ipAddress;
  }
  return std::nullopt;
}

// Returns an allowed verdict unless a block is found; `hits` collects every list that decided on
// the way, including permits.
FilterVerdict filterPath(const NetworkState& state, const DeliveryOutcome& outcome, const std::string& sourceId,
                         const std::string& destination, const ProtocolSpec& protocol) {
  FilterVerdict v;
  const Device* source = state.device(sourceId);
  std::string sourceAddress, sourceGateway;
  if (source)
    if (auto eff = effectiveIpConfig(*source, state.assignments)) {
      sourceAddress = eff->ipAddress;
      sourceGateway = eff->gateway;
    }
  const Flow original = Flow::request(protocol, sourceAddress, destination);
  Flow flow = original;
  std::map<std::string, RouterStep> steps;
  // Routers other than enterprise routers have no access lists and give nullptr, so their transits
  // are skipped. Each router is compiled or fetched once per call.
  auto stepOf = [&](const std::string& routerId) -> RouterStep* {
    auto it = steps.find(routerId);
    if (it == steps.end()) {
      const Device* r = state.device(routerId);
      if (!r || r->type != DeviceType::ROUTER_ENTERPRISE) return nullptr;
      it = steps.emplace(routerId, RouterStep{r, compiledFilters(state, *r)}).first;
    }
    return &it->second;
  };
  // Checks the list bound in `direction` on an interface; a block when it denies.
  auto check = [&](RouterStep& step, const RouterInterface* i, const char* direction, const Flow& f,
                   const std::string& entryIp) -> std::optional<FilterBlock> {
    if (!i) return std::nullopt;
    // Every interface from the compiled list has an entry in `groups`, built together in
    // compiledFilters.
    const auto& groups = step.filters->groups.at(i->key);
    const std::string& id = std::string_view(direction) == "in" ? groups.first : groups.second;
    if (id.empty()) return std::nullopt;
    const AclDecision d = evaluateCompiled(*step.filters, id, f);
    if (!d.exists) return std::nullopt;
    v.hits.push_back({step.router->id, id, d.seq});
    if (d.permit) return std::nullopt;
    FilterBlock b;
    b.kind = "acl";
    b.deviceId = step.router->id;
    b.label = step.router->label;
    b.interfaceName = i->name;
    b.direction = direction;
    b.aclId = id;
    b.seq = d.seq;
    b.routerIp = entryIp;
    b.reply = f.reply;
    return b;
  };

  // 1. The request over the routers of the way; NAT turns the source into the outside address.
  std::optional<FilterBlock> aclBlock;
  std::map<std::string, std::pair<std::string, std::string>> translated;  // router -> (local, global)
  // The request flow is carried from router to router, so a router after a NAT router sees the
  // translated source.
  for (std::size_t t = 0; t < outcome.transits.size() && !aclBlock; ++t) {
    const Transit& tr = outcome.transits[t];
    RouterStep* step = stepOf(tr.routerId);
    if (!step) continue;
    const RouterInterface* in = interfaceByKey(step->filters->interfaces, tr.inKey);
    const RouterInterface* out = interfaceByKey(step->filters->interfaces, tr.outKey);
    const std::string entryIp = in ? in->ipAddress : std::string();
    aclBlock = check(*step, in, "in", flow, entryIp);
    if (aclBlock) {
      // The block position is counted in hops to the router that dropped the request, for
      // comparison with a firewall block.
      aclBlock->hopIndex = hopsTo(outcome, tr.routerId);
      break;
    }
    // The IKE and ESP flows of an IPsec tunnel are checked here once tunnels exist.
    if (in && out)
      if (auto global = natTranslate(*step->router, in->port, out->port, flow.source, t == 0 ? sourceGateway : "",
                                     flow.destination)) {
        // The local and global pair is kept so the return walk can turn the reply's destination
        // back at the same router.
        translated[tr.routerId] = {flow.source, *global};
        flow.source = *global;
      }
    // The outbound check runs after translation, so an out list on the outside interface sees the
    // global source. The reported router address stays the entry interface.
    aclBlock = check(*step, out, "out", flow, entryIp);
    if (aclBlock) aclBlock->hopIndex = hopsTo(outcome, tr.routerId);
  }
  // 2. Firewall devices the way passes through, with the addresses as sent.
  std::optional<FilterBlock> firewallBlock;
  if (outcome.hops)
    for (std::size_t i = 0; i + 1 < outcome.hops->size() && !firewallBlock; ++i) {
      const Device* d = state.device((*outcome.hops)[i].toDeviceId);
      if (!d || d->type != DeviceType::FIREWALL) continue;
      if (firewallDeviceAdmits(*d, original.source, original.destination, protocol)) continue;
      FilterBlock b;
      b.kind = "firewall";
      b.deviceId = d->id;
      b.label = d->label;
      // Counts one past the hop that reaches the firewall: a firewall reached by the second hop (i
      // = 1) gives 3.
      b.hopIndex = static_cast<int>(i) + 2;
      firewallBlock = b;
    }
  // 3. The earlier of the two stops the request.
  if (aclBlock || firewallBlock) {
    // On equal positions the access-list block is reported.
    const bool acl = aclBlock && (!firewallBlock || aclBlock->hopIndex <= firewallBlock->hopIndex);
    v.allowed = false;
    v.block = acl ? aclBlock : firewallBlock;
    v.reason = acl ? "acl-blocked" : "firewall-device-blocked";
    v.blockedDeviceId = v.block->deviceId;
    return v;
  }
  // 4. The reply through stateless lists on the way back.
  if (!state.aclStateful && !outcome.returnTransits.empty()) {
    Flow reply = flow.replyTo();
    for (const Transit& tr : outcome.returnTransits) {
      RouterStep* step = stepOf(tr.routerId);
      if (!step) continue;
      const RouterInterface* in = interfaceByKey(step->filters->interfaces, tr.inKey);
      const RouterInterface* out = interfaceByKey(step->filters->interfaces, tr.outKey);
      const std::string entryIp = in ? in->ipAddress : std::string();
      auto block = check(*step, in, "in", reply, entryIp);
      if (!block) {
        // The untranslation happens between the in and out checks, so the inbound list on the
        // outside interface sees the global address and the outbound list the local one.
        if (auto it = translated.find(tr.routerId); it != translated.end() && reply.destination == it->second.second)
          reply.destination = it->second.first;
        block = check(*step, out, "out", reply, entryIp);
      }
      if (block) {
        // A reply block is placed at the far end of the way, the full hop count.
        block->hopIndex = outcome.hops ? static_cast<int>(outcome.hops->size()) : 0;
        v.allowed = false;
        v.block = block;
        v.reason = "acl-reply-blocked";
        v.blockedDeviceId = block->deviceId;
        return v;
      }
    }
  }
  return v;
}

bool isPrivateAddress(const std::string& address) {
  const auto a = parseIpv4(trim(address));
  if (!a) return false;
  return (*a >> 24) == 10 || (*a >> 20) == ((172u << 4) | 1u) || (*a >> 16) == ((192u << 8) | 168u);
}

std::string natRequirement(const NetworkState& state, const std::string& sourceAddress,
                           const std::string& destination, const DeliveryOutcome& outcome) {
  // An empty result means no problem: NAT not required, a public source, or a way with no routing
  // device.
  if (!state.natRequired || !isPrivateAddress(sourceAddress) || outcome.transits.empty()) return {};
  // The last routing device of the way decides: an enterprise router must translate.
  const Transit& last = outcome.transits.back();
  const Device* router = state.device(last.routerId);
  if (!router || router->type != DeviceType::ROUTER_ENTERPRISE) return {};
  const auto ifs = forwardingInterfaces(*router, state.assignments);
  const RouterInterface* in = interfaceByKey(ifs, last.inKey);
  const RouterInterface* out = interfaceByKey(ifs, last.outKey);
  // When the router's interfaces for the last transit cannot be found, the request counts as
  // untranslated.
  if (!in || !out) return "no-nat";
  std::string gateway;
  // The source's gateway narrows the inside interfaces only when this router is the first and only
  // one on the way, matching how filterPath passes it for t == 0.
  if (outcome.transits.size() == 1 && outcome.hops && !outcome.hops->empty())
    if (const Device* s = state.device(outcome.hops->front().fromDeviceId))
      if (auto eff = effectiveIpConfig(*s, state.assignments)) gateway = eff->gateway;
  return natTranslate(*router, in->port, out->port, sourceAddress, gateway, destination) ? std::string() : "no-nat";
}

// Without an access-list block the generic key is used; otherwise the rule words depend on whether
// a decisive rule is known or the implicit deny stopped the packet.
Message aclBlockText(const std::optional<FilterBlock>& block) {
  if (!block || block->kind != "acl") return {"eng.eenAccessList", {}, {}};
  return {"eng.accessListOp",
          {{"aclId", block->aclId},
           {"label", block->label},
           {"interfaceName", block->interfaceName},
           {"direction", block->direction},
           {"seq", block->seq ? std::to_string(*block->seq) : std::string()}},
          {{"rule", block->seq ? "eng.ruleN" : "eng.deOnzichtbareDenyAny"}}};
}

// The message gains the block's parameters and key parameters, then the placeholder pointing at
// the block's own key.
Message withAclBlockText(Message message, const char* placeholder, const std::optional<FilterBlock>& block) {
  const Message words = aclBlockText(block);
  for (const auto& p : words.params)
    message.params.push_back(p);
  // The parts of the words come first, so that the words can hold them.
  for (const auto& p : words.keyParams)
    message.keyParams.push_back(p);
  message.keyParams.emplace_back(placeholder, words.key);
  return message;
}

}  // namespace orv::engine
