#include "engine/activity.h"

#include <algorithm>
#include <map>
#include <unordered_map>

#include "base/text.h"
#include "engine/ipv4.h"
#include "engine/links.h"
#include "model/ports.h"

namespace orv::engine {

using model::Device;
using model::DeviceType;

namespace {

// The attachment keys of the ports of a device that hold a cable that carries a signal.
std::vector<std::string> attachedKeys(const Device& d, const NetworkState& state,
                                      const std::vector<std::vector<int>>& portsByDevice) {
  auto idx = state.deviceIndex.find(d.id);
  if (idx == state.deviceIndex.end() || portsByDevice[idx->second].empty()) return {d.id};
  std::vector<std::string> keys;
  for (int p : portsByDevice[idx->second])
    for (auto& a : portAttachments(&d, d.id, p, state.vlans))
      keys.push_back(std::move(a.key));
  if (keys.empty()) keys.push_back(d.id);
  return keys;
}

const std::vector<std::vector<int>>& portsWithCable(const NetworkState& state) {
  return state.signalPorts;
}

// Device indexes per component of the graph, each once.
std::vector<std::vector<int>> devicesByComponent(const NetworkState& state) {
  const SegmentGraph& g = state.graph;
  std::vector<std::vector<int>> out;
  for (int n = 0; n < static_cast<int>(g.size()); ++n) {
    int c = g.component(n);
    if (c >= static_cast<int>(out.size())) out.resize(c + 1);
    int device = g.nodeDevice(n);
    if (device < 0) {
      auto it = state.deviceIndex.find(keyDeviceId(g.key(n)));
      if (it == state.deviceIndex.end()) continue;
      device = static_cast<int>(it->second);
    }
    out[c].push_back(device);
  }
  for (auto& list : out) {
    std::sort(list.begin(), list.end());
    list.erase(std::unique(list.begin(), list.end()), list.end());
  }
  return out;
}

// The device indexes that share a segment with any of the keys.
std::vector<int> domainOf(const std::vector<std::string>& keys, const NetworkState& state,
                          const std::vector<std::vector<int>>& byComponent) {
  const SegmentGraph& g = state.graph;
  std::vector<int> ids;
  std::vector<int> comps;
  for (const auto& k : keys) {
    int n = g.node(k);
    if (n < 0) {
      auto it = state.deviceIndex.find(keyDeviceId(k));
      if (it != state.deviceIndex.end()) ids.push_back(static_cast<int>(it->second));
      continue;
    }
    int c = g.component(n);
    if (std::find(comps.begin(), comps.end(), c) != comps.end()) continue;
    comps.push_back(c);
    ids.insert(ids.end(), byComponent[c].begin(), byComponent[c].end());
  }
  std::sort(ids.begin(), ids.end());
  ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
  return ids;
}

void activatePath(NetworkState& state, const std::vector<int>& cables) {
  for (int ci : cables)
    state.activeCableIds.insert(state.cables[ci].id);
}

}  // namespace

std::vector<std::string> deviceDomain(const Device& d, const NetworkState& state) {
  const auto& ports = portsWithCable(state);
  std::vector<std::string> out;
  for (int i : domainOf(attachedKeys(d, state, ports), state, devicesByComponent(state)))
    out.push_back(state.devices[i].id);
  return out;
}

void computeActivity(NetworkState& state) {
  const SegmentGraph& g = state.graph;
  const auto& ports = portsWithCable(state);
  const auto byComponent = devicesByComponent(state);

  state.effective.clear();
  state.effective.reserve(state.devices.size());
  state.connectedDeviceIds.reserve(state.devices.size());
  state.activeDeviceIds.reserve(state.devices.size());
  state.activeCableIds.reserve(state.cables.size());
  // The group whose paths last walked a cable: within one group the paths share their way towards the
  // first member, so a walk stops at the first cable the group's earlier walks took.
  std::vector<int> walkedBy(state.cables.size(), -1);
  int groupStamp = 0;
  for (const auto& d : state.devices) {
    state.effective.push_back(effectiveIpConfig(d, state.assignments));
    if (state.effective.back()) state.connectedDeviceIds.insert(d.id);
  }
  const auto& addresses = state.effective;

  // Members of one broadcast domain in one subnet make each other active.
  std::vector<char> visited(state.devices.size(), 0);
  for (std::size_t i = 0; i < state.devices.size(); ++i) {
    if (visited[i]) continue;
    std::vector<std::size_t> members;
    for (int m : domainOf(attachedKeys(state.devices[i], state, ports), state, byComponent)) {
      visited[m] = 1;
      members.push_back(static_cast<std::size_t>(m));
    }
    visited[i] = 1;
    std::map<std::pair<std::uint32_t, std::uint32_t>, std::vector<std::size_t>> groups;
    std::vector<std::pair<std::uint32_t, std::uint32_t>> order;
    for (std::size_t m : members) {
      if (!addresses[m]) continue;
      std::uint32_t mask = ipToNumber(addresses[m]->subnetMask);
      auto key = std::pair{ipToNumber(addresses[m]->ipAddress) & mask, mask};
      auto& group = groups[key];
      if (group.empty()) order.push_back(key);
      group.push_back(m);
    }
    for (const auto& key : order) {
      const auto& group = groups[key];
      if (group.size() < 2) continue;
      for (std::size_t m : group)
        state.activeDeviceIds.insert(state.devices[m].id);
      const auto firstKeys = deviceKeys(state.devices[group[0]]);
      // In a tree-shaped segment every member has one path to the first, so one search from the first
      // member serves them all; otherwise each member searches on its own.
      const int target = firstKeys.size() == 1 ? g.node(firstKeys[0]) : -1;
      const bool tree = target >= 0 && g.componentIsTree(target);
      std::vector<int> parentNode, parentCable;
      if (tree) g.pathsTowards(target, parentNode, parentCable);
      ++groupStamp;
      for (std::size_t k = 1; k < group.size(); ++k) {
        const auto keys = deviceKeys(state.devices[group[k]]);
        const int from = keys.size() == 1 ? g.node(keys[0]) : -1;
        if (tree && from >= 0) {
          if (parentNode[from] == -2) continue;  // not connected to the first member
          // Towards the first member; the rest of the way is active once one cable of it is.
          for (int n = from; parentNode[n] >= 0; n = parentNode[n]) {
            const int ci = parentCable[n];
            if (walkedBy[ci] == groupStamp) break;
            walkedBy[ci] = groupStamp;
            state.activeCableIds.insert(state.cables[ci].id);
          }
        } else if (auto path = g.firstPath(keys, firstKeys)) {
          activatePath(state, *path);
        }
      }
    }
  }

  // Addresses handed out by WAN ports and ORV ports count when their client reaches the server.
  for (const auto& a : state.assignments) {
    const Device* server = state.device(a.serverId);
    if (!server || (server->type != DeviceType::WCD && server->type != DeviceType::ORV_PORT)) continue;
    if (!isValidIpv4(a.ipAddress) || !isValidMask(a.subnetMask)) continue;
    if (auto path = g.firstPath({a.clientKey}, deviceKeys(*server))) {
      state.activeWanClientKeys.insert(a.clientKey);
      activatePath(state, *path);
      if (state.device(a.clientKey)) state.activeDeviceIds.insert(a.clientKey);
    }
  }

  // A consumer router with a static WAN address is active towards the first device it reaches there.
  for (const auto& r : state.devices) {
    if (r.type != DeviceType::ROUTER_CONSUMER || !r.config.routerWan || !r.config.routerWan->isObject() ||
        r.config.routerWan->stringOr("mode") != "static")
      continue;
    auto wan = routerWanAddress(r, state.assignments);
    if (!wan) continue;
    const std::string wk = wanKey(r.id);
    for (std::size_t i = 0; i < state.devices.size(); ++i) {
      const Device& other = state.devices[i];
      if (other.id == r.id) continue;
      bool candidate = other.type == DeviceType::WCD ||
                       (addresses[i] && sameSubnet(wan->ipAddress, wan->subnetMask, addresses[i]->ipAddress));
      if (!candidate) continue;
      if (auto path = g.firstPath({wk}, deviceKeys(other))) {
        state.activeWanClientKeys.insert(wk);
        activatePath(state, *path);
        break;
      }
    }
  }
}

void computeDeviceStates(NetworkState& state) {
  const SegmentGraph& g = state.graph;
  const auto& ports = portsWithCable(state);
  // Per connected set: one active device in it, and whether it holds a second one, to tell whether a
  // device's domain holds an active device other than itself.
  struct Active {
    std::string first;
    bool several = false;
  };
  std::unordered_map<int, Active> activeByComponent;
  state.deviceStates.reserve(state.devices.size());
  for (int n = 0; n < static_cast<int>(g.size()); ++n) {
    const int device = g.nodeDevice(n);
    std::string other;  // the device id of a key without its device
    if (device < 0) other = keyDeviceId(g.key(n));
    const std::string& id = device >= 0 ? state.devices[device].id : other;
    if (!state.activeDeviceIds.count(id)) continue;
    auto [it, inserted] = activeByComponent.try_emplace(g.component(n), Active{id, false});
    if (!inserted && it->second.first != id) it->second.several = true;
  }
  for (std::size_t di = 0; di < state.devices.size(); ++di) {
    const Device& d = state.devices[di];
    int value = 0;
    if (!state.cabledPorts[di].empty()) {
      switch (d.type) {
        case DeviceType::WCD:
        case DeviceType::SWITCH:
        case DeviceType::FIREWALL:
        case DeviceType::TAB_PORT:
        case DeviceType::SNIFFER: {
          value = 1;
          for (const auto& key : attachedKeys(d, state, ports)) {
            int n = g.node(key);
            if (n < 0) continue;
            auto it = activeByComponent.find(g.component(n));
            if (it != activeByComponent.end() && (it->second.several || it->second.first != d.id)) value = 2;
          }
          break;
        }
        case DeviceType::ROUTER_ENTERPRISE:
          for (int p = 0; p < model::portCount(d); ++p)
            value = std::max(value, static_cast<int>(portState(state, d, p)));
          break;
        default:
          value = state.activeDeviceIds.count(d.id) ? 2 : 1;
      }
    }
    state.deviceStates.emplace(d.id, value);
  }
}

std::vector<IpConflict> findIpConflicts(const model::SharedList<Device>& devices,
                                        const model::SharedList<model::Cable>& cables,
                                        const std::vector<DhcpAssignment>& assignments,
                                        const std::vector<int>& vlans, SegmentGraph* graphOut,
                                        const SegmentGraph* sameGraph,
                                        const std::vector<std::optional<IpConfig>>* effective) {
  SegmentGraph built;
  if (!sameGraph) {
    DeviceLookup lookup(devices);
    GraphOptions options;
    options.ignorePower = true;
    built = buildSegmentGraph(cables, lookup, vlans, options);
  }
  const SegmentGraph& g = sameGraph ? *sameGraph : built;
  // Rows are grouped by segment and address number; a key without a node is a segment of its own. Only
  // the rows of groups that hold two or more become conflicts, so a row keeps just where it came from.
  struct Row {
    std::size_t device;
    std::size_t extra;  // its place among `extraRows`, or npos for a device's own address
    int node;
    std::pair<long long, std::uint32_t> group;
  };
  constexpr std::size_t kOwn = static_cast<std::size_t>(-1);
  std::vector<Row> rows;
  rows.reserve(devices.size());
  std::vector<AddressRow> extraRows;
  std::vector<std::optional<IpConfig>> ownAddress(devices.size());
  std::map<std::pair<long long, std::uint32_t>, int> counts;
  std::unordered_map<std::string, long long> loneKeys;
  auto add = [&](std::size_t di, std::size_t extra, const std::string& nodeKey, const std::string& ip) {
    auto number = parseIpv4(ip);
    if (!number) return;
    int n = g.node(nodeKey);
    long long segment =
        n >= 0 ? g.component(n)
               : -1 - loneKeys.try_emplace(nodeKey, static_cast<long long>(loneKeys.size())).first->second;
    std::pair<long long, std::uint32_t> group{segment, *number};
    ++counts[group];
    rows.push_back({di, extra, n, group});
  };
  for (std::size_t di = 0; di < devices.size(); ++di) {
    const Device& d = devices[di];
    const std::optional<IpConfig>* eff = effective && di < effective->size() ? &(*effective)[di] : nullptr;
    // Most devices have one address row: their effective address on their own key. Those rows are
    // taken directly; the other types go through their address rows.
    const bool plain = d.type == DeviceType::PC || d.type == DeviceType::LAPTOP ||
                       d.type == DeviceType::PRINTER ||
                       (d.type == DeviceType::SERVER && !enabledOobManagement(d));
    if (plain) {
      ownAddress[di] = eff ? *eff : effectiveIpConfig(d, assignments);
      if (ownAddress[di]) add(di, kOwn, d.id, ownAddress[di]->ipAddress);
    } else {
      for (auto& r : addressRows(d, assignments, eff)) {
        extraRows.push_back(std::move(r));
        add(di, extraRows.size() - 1, extraRows.back().nodeKey, extraRows.back().ipAddress);
      }
    }
  }
  std::vector<IpConflict> out;
  for (const auto& r : rows) {
    if (counts[r.group] < 2) continue;
    const Device& d = devices[r.device];
    const int segment = r.node >= 0 ? g.component(r.node) : -1;
    if (r.extra == kOwn) {
      out.push_back({d.id, d.id, d.id, trim(ownAddress[r.device]->ipAddress), segment});
    } else {
      const AddressRow& a = extraRows[r.extra];
      out.push_back(
          {d.id, a.suffix.empty() ? d.id : d.id + "-" + a.suffix, a.nodeKey, trim(a.ipAddress), segment});
    }
  }
  if (graphOut && !sameGraph) *graphOut = std::move(built);
  return out;
}

}  // namespace orv::engine
