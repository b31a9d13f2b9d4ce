#include "engine/dhcp.h"

#include <algorithm>
#include <set>
#include <span>
#include <unordered_map>
#include <unordered_set>

#include "base/text.h"
#include "engine/delivery.h"
#include "engine/filters.h"
#include "engine/ipv4.h"
#include "engine/network_state.h"
#include "model/ports.h"

namespace orv::engine {

using model::Device;
using model::DeviceType;

namespace {

std::string text(const std::optional<std::string>& s) {
  return s ? trim(*s) : std::string();
}

// The VLAN a node key carries: a managed switch's VLAN, a consumer router's LAN in a VLAN, an
// enterprise-router subinterface for a VLAN; 0 for none.
int keyVlan(std::string_view key) {
  auto numberAfter = [&](std::size_t at) {
    int n = 0;
    bool any = false;
    for (; at < key.size() && key[at] >= '0' && key[at] <= '9'; ++at) {
      n = n * 10 + (key[at] - '0');
      any = true;
      if (n > 4094) return 0;
    }
    return any ? n : 0;
  };
  if (auto at = key.find("::vlan"); at != std::string_view::npos) return numberAfter(at + 6);
  if (auto at = key.find("::iflanv"); at != std::string_view::npos) return numberAfter(at + 8);
  if (key.size() >= 7 && key.substr(key.size() - 7) == "::iflan") return 1;
  if (auto at = key.find("::gi"); at != std::string_view::npos)
    if (auto dot = key.find(".v", at); dot != std::string_view::npos) return numberAfter(dot + 2);
  return 0;
}

// Whether an interface record of a routing device has a non-empty `field` equal to `value` (any value
// when `value` is empty): read before its interfaces are worked out.
bool anyInterfaceHas(const Device& d, std::string_view field, std::string_view value = {}) {
  auto has = [&](const Value& rec) {
    if (!rec.isObject()) return false;
    const Value* v = rec.get(field);
    return v && v->isString() && !v->asString().empty() && (value.empty() || v->asString() == value);
  };
  auto any = [&](const Value* list) {
    if (!list) return false;
    if (list->isObject())
      for (const auto& [name, rec] : list->asObject())
        if (has(rec)) return true;
    if (list->isArray())
      for (const auto& rec : list->asArray())
        if (has(rec)) return true;
    return false;
  };
  if (d.enterpriseRouter)
    return any(d.enterpriseRouter->get("interfaces")) || any(d.enterpriseRouter->get("subinterfaces"));
  return d.svis && any(&*d.svis);
}

// Addresses given from one scope in a pass: a flag per address of its range while the range is small,
// a hash set beyond that.
class AddressSet {
 public:
  void cover(std::uint32_t start, std::uint32_t end) {
    if (m_covered) return;
    m_covered = true;
    m_start = start;
    if (end >= start && end - start < (1u << 16)) m_flags.assign(end - start + 1, 0);
  }
  bool contains(std::uint32_t a) const {
    if (!m_flags.empty() && a >= m_start && a - m_start < m_flags.size()) return m_flags[a - m_start];
    return m_set.count(a) > 0;
  }
  void add(std::uint32_t a) {
    if (!m_flags.empty() && a >= m_start && a - m_start < m_flags.size())
      m_flags[a - m_start] = 1;
    else
      m_set.insert(a);
  }

 private:
  bool m_covered = false;
  std::uint32_t m_start = 0;
  std::vector<char> m_flags;
  std::unordered_set<std::uint32_t> m_set;
};

struct StartPoint {
  std::string key;
  const DhcpScope* scope;
  int scopeIndex;  // -1 the main scope, else its place among the VLAN scopes
  bool relayed;    // a router interface that relays requests to the server
};

}  // namespace

bool Excludes::contains(std::uint32_t address) const {
  for (const auto& [lo, hi] : ranges)
    if (address >= lo && address <= hi) return true;
  return false;
}

Excludes parseExcludes(std::string_view input) {
  Excludes out;
  auto separator = [](char c) {
    return c == ',' || c == ';' || c == ' ' || c == '\t' || c == '\n' || c == '\r';
  };
  std::size_t i = 0;
  while (i < input.size()) {
    while (i < input.size() && separator(input[i]))
      ++i;
    std::size_t end = i;
    while (end < input.size() && !separator(input[end]))
      ++end;
    if (end == i) break;
    const std::string_view piece = input.substr(i, end - i);
    i = end;
    const auto dash = piece.find('-');
    std::optional<std::uint32_t> lo, hi;
    if (dash == std::string_view::npos) {
      lo = hi = parseIpv4(piece);
    } else if (piece.find('-', dash + 1) == std::string_view::npos) {
      lo = parseIpv4(piece.substr(0, dash));
      hi = parseIpv4(piece.substr(dash + 1));
    }
    if (lo && hi && *lo <= *hi)
      out.ranges.push_back({*lo, *hi});
    else
      out.invalid.emplace_back(piece);
  }
  return out;
}

std::string dhcpClientKey(const Device& d) {
  switch (d.type) {
    case DeviceType::ROUTER_CONSUMER: {
      const Value* wan =
          d.config.routerWan && d.config.routerWan->isObject() ? &*d.config.routerWan : nullptr;
      const std::string mode = wan ? wan->stringOr("mode") : std::string();
      return mode.empty() || mode == "dhcp" ? wanKey(d.id) : std::string();
    }
    case DeviceType::ROUTER_ENTERPRISE:  // its interfaces ask each for itself
    case DeviceType::WCD:
    case DeviceType::SWITCH:
    case DeviceType::FIREWALL:
    case DeviceType::TAB_PORT:
    case DeviceType::SNIFFER:
    case DeviceType::ORV_PORT:
      return {};
    default:
      return d.config.ipMode && *d.config.ipMode == "dhcp" ? d.id : std::string();
  }
}

std::vector<std::string> dhcpClientKeys(const Device& d) {
  std::vector<std::string> keys;
  if (d.type == DeviceType::ROUTER_ENTERPRISE) {
    for (const auto& i : routerInterfaces(d))
      if (i.dhcp && !i.shutdown) keys.push_back(i.key);
  } else if (std::string key = dhcpClientKey(d); !key.empty()) {
    keys.push_back(std::move(key));
  }
  return keys;
}

std::vector<DhcpAssignment> computeDhcpAssignments(const NetworkState& state, const DhcpLeaseStore& store) {
  const model::SharedList<Device>& devices = state.devices;
  const SegmentGraph& graph = state.graph;
  std::vector<DhcpAssignment> out;
  const int n = static_cast<int>(devices.size());
  // Every client in device order with the segment it lies in. An enterprise router asks once per
  // segment, by its first DHCP interface in that segment.
  struct Client {
    int device;
    int segment;
    std::string key;
    bool assigned = false;
  };
  std::vector<Client> clients;
  for (int i = 0; i < n; ++i) {
    auto add = [&](std::string key) {
      int node = key == devices[i].id ? graph.deviceNode(i) : -1;
      if (node < 0) node = graph.node(key);
      if (node >= 0) clients.push_back({i, graph.component(node), std::move(key)});
    };
    if (devices[i].type == DeviceType::ROUTER_ENTERPRISE) {
      if (!anyInterfaceHas(devices[i], "ipMode", "dhcp")) continue;
      for (std::string& key : dhcpClientKeys(devices[i]))
        add(std::move(key));
    } else if (std::string key = dhcpClientKey(devices[i]); !key.empty()) {
      add(std::move(key));
    }
  }
  // The clients of each segment in device order: a block of `bySegment` per segment.
  std::vector<int> bySegment(clients.size());
  for (std::size_t c = 0; c < clients.size(); ++c)
    bySegment[c] = static_cast<int>(c);
  std::stable_sort(bySegment.begin(), bySegment.end(),
                   [&](int a, int b) { return clients[a].segment < clients[b].segment; });
  // A device asks once in a segment: a later interface of the same router there is dropped.
  bySegment.erase(std::unique(bySegment.begin(), bySegment.end(),
                              [&](int a, int b) {
                                return clients[a].segment == clients[b].segment &&
                                       clients[a].device == clients[b].device;
                              }),
                  bySegment.end());
  auto clientsOf = [&](int segment) -> std::span<const int> {
    auto lo = std::lower_bound(bySegment.begin(), bySegment.end(), segment,
                               [&](int c, int v) { return clients[c].segment < v; });
    auto hi = lo;
    while (hi != bySegment.end() && clients[*hi].segment == segment)
      ++hi;
    return {lo, hi};
  };
  if (clients.empty()) return out;
  out.reserve(clients.size());
  auto segmentOf = [&](const std::string& key) {
    const int node = graph.node(key);
    return node < 0 ? -1 : graph.component(node);
  };
  // The VLAN of a segment: the first key of it, in the graph's order, that carries one.
  std::unordered_map<int, int> segmentVlans;
  auto segmentVlan = [&](int segment) {
    if (segmentVlans.empty())
      for (int node = 0; node < static_cast<int>(graph.size()); ++node)
        if (int v = keyVlan(graph.key(node)); v > 0) segmentVlans.try_emplace(graph.component(node), v);
    auto it = segmentVlans.find(segment);
    return it == segmentVlans.end() ? 0 : it->second;
  };
  auto maskFor = [](const DhcpScope& scope, const Device& server) {
    if (!trim(scope.subnetMask).empty()) return trim(scope.subnetMask);
    if (!text(server.config.subnetMask).empty()) return text(server.config.subnetMask);
    return std::string("255.255.255.0");
  };
  // The interfaces of the devices that relay, read once for every server.
  std::vector<std::pair<int, std::vector<RouterInterface>>> relays;
  bool relaysRead = false;
  auto relayInterfaces = [&]() -> const auto& {
    if (!relaysRead) {
      relaysRead = true;
      for (int r = 0; r < n; ++r) {
        const Device& d = devices[r];
        if (d.type != DeviceType::ROUTER_ENTERPRISE && d.type != DeviceType::SWITCH) continue;
        if (!anyInterfaceHas(d, "helperAddress") || !isRoutingDevice(d) || !model::isOn(d)) continue;
        std::vector<RouterInterface> helpers;
        for (auto& i : forwardingInterfaces(d, {}))
          if (!i.helperAddress.empty() && i.up()) helpers.push_back(std::move(i));
        if (!helpers.empty()) relays.emplace_back(r, std::move(helpers));
      }
    }
    return relays;
  };

  for (int si = 0; si < n; ++si) {
    const Device& server = devices[si];
    if (!server.config.serverRoles || !server.config.serverRoles->boolOr("dhcpEnabled", false)) continue;
    const DhcpConfig config = dhcpConfig(server);
    if (!config.enabled || !model::isOn(server)) continue;
    const bool wanPort = server.type == DeviceType::WCD;
    if (!wanPort && (text(server.config.ipMode) != "static" || !isValidIpv4(text(server.config.ipAddress)) ||
                     !isValidMask(text(server.config.subnetMask))))
      continue;
    if (server.type != DeviceType::ROUTER_CONSUMER && !wanPort &&
        !hostFirewallAdmits(state, server, ProtocolSpec{"UDP", "67"}))
      continue;

    if (wanPort) {
      // One client per port: the first in device order in that port's segment.
      const std::uint32_t first = *parseIpv4("203.0.113.1");
      for (int p = 0; p < model::portCount(server); ++p) {
        const int segment = segmentOf(wcdPortKey(server.id, p));
        if (segment < 0) continue;
        for (int c : clientsOf(segment)) {
          Client& client = clients[c];
          if (client.device == si || client.assigned) continue;
          out.push_back({client.key, server.id, numberToIp(first + static_cast<std::uint32_t>(p)),
                         maskFor(config.main, server), trim(config.main.gateway), "198.51.100.53",
                         "198.51.100.54", {}});
          client.assigned = true;
          break;
        }
      }
      continue;
    }

    // Start points in their order: a consumer router's LAN (VLAN 1) and its other VLANs; any other
    // server its own segment, with the scope of that segment's VLAN when it has one; then the router
    // interfaces that relay to this server.
    std::vector<StartPoint> starts;
    auto vlanScope = [&](int vlan) -> int {
      for (std::size_t k = 0; k < config.vlanScopes.size(); ++k)
        if (config.vlanScopes[k].vlanId() == vlan) return static_cast<int>(k);
      return -1;
    };
    auto scopeAt = [&](int index) { return index < 0 ? &config.main : &config.vlanScopes[index]; };
    if (server.type == DeviceType::ROUTER_CONSUMER) {
      const int one = vlanScope(1);
      starts.push_back({lanKey(server.id), scopeAt(one), one, false});
      for (std::size_t k = 0; k < config.vlanScopes.size(); ++k) {
        const auto& s = config.vlanScopes[k];
        if (const auto vlan = s.vlanId(); vlan && *vlan != 1)
          starts.push_back({lanVlanKey(server.id, *vlan), &s, static_cast<int>(k), false});
      }
    } else {
      const int own = segmentOf(server.id);
      const int index = own < 0 ? -1 : vlanScope(segmentVlan(own));
      starts.push_back({server.id, scopeAt(index), index, false});
    }
    const std::string ownText = text(server.config.ipAddress);
    for (const auto& [r, helpers] : relayInterfaces())
      for (const RouterInterface& i : helpers) {
        if (i.helperAddress != ownText) continue;
        // The scope of the interface's VLAN, else the first whose range starts in its subnet.
        int index = i.vlan > 0 ? vlanScope(i.vlan) : -1;
        if (index < 0) {
          index = -2;
          if (auto st = parseIpv4(config.main.startIp); st && sameSubnet(i.ipAddress, i.subnetMask, numberToIp(*st)))
            index = -1;
          for (std::size_t k = 0; index == -2 && k < config.vlanScopes.size(); ++k)
            if (auto st = parseIpv4(config.vlanScopes[k].startIp);
                st && sameSubnet(i.ipAddress, i.subnetMask, numberToIp(*st)))
              index = static_cast<int>(k);
        }
        if (index == -2) continue;
        if (!forwardedPath(state, devices[r], i.key, ownText, server)) continue;
        starts.push_back({i.key, scopeAt(index), index, true});
      }

    // Addresses this server leased, and those given from each scope in this pass.
    static const std::map<std::string, std::string> kNoLeases;
    const auto leaseIt = store.leases.find(server.id);
    const auto& leases = leaseIt == store.leases.end() ? kNoLeases : leaseIt->second;
    // Address -> the client it is leased to (the first in key order when two hold the same address).
    std::vector<std::pair<std::uint32_t, const std::string*>> leasedTo;
    leasedTo.reserve(leases.size());
    for (const auto& [client, address] : leases)
      if (auto a = parseIpv4(address)) leasedTo.emplace_back(*a, &client);
    std::stable_sort(leasedTo.begin(), leasedTo.end(),
                     [](const auto& x, const auto& y) { return x.first < y.first; });
    auto leaseHolder = [&](std::uint32_t a) -> const std::string* {
      auto it = std::lower_bound(leasedTo.begin(), leasedTo.end(), a,
                                 [](const auto& e, std::uint32_t v) { return e.first < v; });
      return it != leasedTo.end() && it->first == a ? it->second : nullptr;
    };
    std::vector<AddressSet> givenFrom(config.vlanScopes.size() + 1);  // [0] the main scope
    std::vector<std::optional<std::uint32_t>> scanFrom(config.vlanScopes.size() + 1);
    // below it, every address of the scope was found unusable
    std::set<int> served;
    const std::uint32_t ownAddress = *parseIpv4(ownText);

    for (const StartPoint& sp : starts) {
      const auto start = parseIpv4(sp.scope->startIp), end = parseIpv4(sp.scope->endIp);
      if (!start || !end) continue;
      const int segment = segmentOf(sp.key);
      if (segment < 0 || !served.insert(segment).second) continue;
      const auto segmentClients = clientsOf(segment);
      if (segmentClients.empty()) continue;
      const Excludes excludes = parseExcludes(sp.scope->excludes);
      AddressSet& given = givenFrom[sp.scopeIndex + 1];
      given.cover(*start, *end);
      auto usable = [&](std::uint32_t a, const std::string& client) {
        if (a < *start || a > *end || a == ownAddress || excludes.contains(a) || given.contains(a)) return false;
        const std::string* held = leaseHolder(a);
        return !held || *held == client;
      };
      std::uint32_t& cursor = scanFrom[sp.scopeIndex + 1] ? *scanFrom[sp.scopeIndex + 1]
                                                           : scanFrom[sp.scopeIndex + 1].emplace(*start);
      // What every client of this start point gets with its address.
      const std::string mask = maskFor(*sp.scope, server), gateway = trim(sp.scope->gateway),
                        dns = trim(sp.scope->dns), dns2 = trim(sp.scope->dns2);
      for (int c : segmentClients) {
        Client& client = clients[c];
        if (client.device == si || client.assigned) continue;
        const std::string& key = client.key;
        std::optional<std::uint32_t> chosen;
        if (auto l = leases.find(key); l != leases.end())
          if (auto a = parseIpv4(l->second); a && usable(*a, key)) chosen = a;
        if (!chosen)
          if (auto cached = store.cache.find(key); cached != store.cache.end())
            if (auto a = parseIpv4(cached->second); a && usable(*a, key)) chosen = a;
        if (!chosen) {
          // Addresses below the cursor were unusable for every client before and stay so.
          for (std::uint64_t a = cursor; a <= *end; ++a) {
            if (usable(static_cast<std::uint32_t>(a), key)) {
              chosen = static_cast<std::uint32_t>(a);
              break;
            }
            // An address leased to another client is unusable for every client but that one.
            if (!leaseHolder(static_cast<std::uint32_t>(a))) cursor = static_cast<std::uint32_t>(a + 1);
          }
        }
        if (!chosen) continue;
        given.add(*chosen);
        client.assigned = true;
        DhcpAssignment& a = out.emplace_back();
        a.clientKey = key;
        a.serverId = server.id;
        a.ipAddress = numberToIp(*chosen);
        a.subnetMask = mask;
        a.gateway = gateway;
        a.dns = dns;
        a.dns2 = dns2;
        if (sp.relayed) a.relayKey = sp.key;
      }
    }
  }
  return out;
}

DhcpLeaseStore updatedLeaseStore(const DhcpLeaseStore& store, const std::vector<DhcpAssignment>& assignments,
                                 const model::SharedList<Device>& devices) {
  std::set<std::string> ids;
  for (const auto& d : devices)
    ids.insert(d.id);
  auto deviceOf = [](const std::string& key) {
    const auto cut = key.find("::");
    return cut == std::string::npos ? key : key.substr(0, cut);
  };
  DhcpLeaseStore next;
  for (const auto& [server, leases] : store.leases) {
    if (!ids.count(server)) continue;
    auto& kept = next.leases[server];
    for (const auto& [client, address] : leases)
      if (ids.count(deviceOf(client))) kept.emplace(client, address);
  }
  for (const auto& [client, address] : store.cache)
    if (ids.count(deviceOf(client))) next.cache.emplace(client, address);
  for (const auto& a : assignments) {
    next.leases[a.serverId][a.clientKey] = a.ipAddress;
    next.cache[a.clientKey] = a.ipAddress;
  }
  return next;
}

std::vector<std::string> assignmentKeys(const std::vector<DhcpAssignment>& assignments) {
  std::vector<std::string> keys;
  keys.reserve(assignments.size());
  for (const auto& a : assignments)
    keys.push_back(a.clientKey + "|" + a.serverId + "|" + a.ipAddress);
  std::sort(keys.begin(), keys.end());
  return keys;
}

std::optional<std::string> suggestedEndIp(std::string_view startIp, int poolSize) {
  const auto start = parseIpv4(startIp);
  if (!start) return std::nullopt;
  const int last = std::min(254, std::max(0, static_cast<int>(*start & 255) + poolSize - 1));
  return numberToIp((*start & 0xffffff00u) | static_cast<std::uint32_t>(last));
}

}  // namespace orv::engine
