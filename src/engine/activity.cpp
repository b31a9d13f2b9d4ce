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

// The node of a device's own id; found by position, or by the key for a device the graph did not note.
int ownNode(const SegmentGraph& g, int pos, const std::string& id) {
  const int n = g.deviceNode(pos);
  return n >= 0 ? n : g.node(id);
}

// Calls `fn(node, key)` for each attachment of the ports of a device that hold a cable that carries a
// signal, or for the device's own id when there is none; `node` is -1 when the key has no node.
template <typename Fn>
void forEachAttachedNode(int pos, const NetworkState& state, Fn&& fn) {
  const SegmentGraph& g = state.graph;
  const Device& d = state.devices[pos];
  bool any = false;
  for (int p : state.signalPorts.portsOf(pos)) {
    if (attachesAsItself(d, p)) {
      fn(ownNode(g, pos, d.id), std::string_view(d.id));
      any = true;
      continue;
    }
    for (const auto& a : portAttachments(&d, d.id, p, state.vlans)) {
      fn(a.key == d.id ? ownNode(g, pos, d.id) : g.node(a.key), std::string_view(a.key));
      any = true;
    }
  }
  if (!any) fn(ownNode(g, pos, d.id), std::string_view(d.id));
}

// Device positions per component of the graph, each once.
std::vector<std::vector<int>> devicesByComponent(const NetworkState& state) {
  const SegmentGraph& g = state.graph;
  std::vector<std::vector<int>> out;
  for (int n = 0; n < static_cast<int>(g.size()); ++n) {
    int c = g.component(n);
    if (c >= static_cast<int>(out.size())) out.resize(c + 1);
    int device = g.nodeDevice(n);
    if (device < 0) device = state.devicePosition(keyDeviceId(g.key(n)));
    if (device < 0) continue;
    out[c].push_back(device);
  }
  for (auto& list : out) {
    std::sort(list.begin(), list.end());
    list.erase(std::unique(list.begin(), list.end()), list.end());
  }
  return out;
}

// The device positions that share a segment with any attachment of the device at `pos`.
std::vector<int> domainOf(int pos, const NetworkState& state,
                          const std::vector<std::vector<int>>& byComponent) {
  const SegmentGraph& g = state.graph;
  std::vector<int> ids;
  std::vector<int> comps;
  forEachAttachedNode(pos, state, [&](int n, std::string_view key) {
    if (n < 0) {
      if (int p = state.devicePosition(keyDeviceId(key)); p >= 0) ids.push_back(p);
      return;
    }
    int c = g.component(n);
    if (std::find(comps.begin(), comps.end(), c) != comps.end()) return;
    comps.push_back(c);
    ids.insert(ids.end(), byComponent[c].begin(), byComponent[c].end());
  });
  std::sort(ids.begin(), ids.end());
  ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
  return ids;
}

void activatePath(NetworkState& state, const std::vector<int>& cables) {
  for (int ci : cables)
    state.activeCables[ci] = 1;
}

// The one node a path search starts from or goes to for a device; -1 when it has several keys or its
// key has no node.
int soleNode(const NetworkState& state, int pos) {
  const Device& d = state.devices[pos];
  if (keyedByOwnId(d)) return ownNode(state.graph, pos, d.id);
  const auto keys = deviceKeys(d);
  return keys.size() == 1 ? state.graph.node(keys[0]) : -1;
}

}  // namespace

std::vector<std::string> deviceDomain(const Device& d, const NetworkState& state) {
  std::vector<std::string> out;
  const int pos = state.devicePosition(d.id);
  if (pos < 0 || static_cast<std::size_t>(pos) >= state.devices.size()) return out;
  for (int i : domainOf(pos, state, devicesByComponent(state)))
    out.push_back(state.devices[i].id);
  return out;
}

void computeActivity(NetworkState& state) {
  const SegmentGraph& g = state.graph;
  const auto byComponent = devicesByComponent(state);
  const std::size_t n = state.devices.size();

  state.effective.clear();
  state.effective.reserve(n);
  state.connectedDevices.assign(n, 0);
  state.activeDevices.assign(n, 0);
  state.activeCables.assign(state.cables.size(), 0);
  // The group whose paths last walked a cable: within one group the paths share their way towards the
  // first member, so a walk stops at the first cable the group's earlier walks took.
  std::vector<int> walkedBy(state.cables.size(), -1);
  int groupStamp = 0;
  // The paths of a tree search, kept between groups; only the nodes a search reached are set back.
  std::vector<int> parentNode, parentCable, reached;
  // Each address's subnet (network number, mask), worked out once.
  std::vector<std::pair<std::uint32_t, std::uint32_t>> subnets(n);
  // Assignments by client key, the first for a key as a search from the front finds it.
  std::unordered_map<std::string_view, const DhcpAssignment*> assignmentOf;
  assignmentOf.reserve(state.assignments.size());
  for (const auto& a : state.assignments)
    assignmentOf.try_emplace(a.clientKey, &a);
  for (std::size_t i = 0; i < n; ++i) {
    const Device& d = state.devices[i];
    const auto found = assignmentOf.find(d.id);
    state.effective.push_back(effectiveIpConfig(d, found == assignmentOf.end() ? nullptr : found->second));
    if (const auto& e = state.effective.back()) {
      state.connectedDevices[i] = 1;
      const std::uint32_t mask = ipToNumber(e->subnetMask);
      subnets[i] = {ipToNumber(e->ipAddress) & mask, mask};
    }
  }
  const auto& addresses = state.effective;

  // Members of one broadcast domain in one subnet make each other active.
  std::vector<char> visited(n, 0);
  for (std::size_t i = 0; i < n; ++i) {
    if (visited[i]) continue;
    std::vector<std::size_t> members;
    for (int m : domainOf(static_cast<int>(i), state, byComponent)) {
      visited[m] = 1;
      members.push_back(static_cast<std::size_t>(m));
    }
    visited[i] = 1;
    std::map<std::pair<std::uint32_t, std::uint32_t>, std::vector<std::size_t>> groups;
    std::vector<std::pair<std::uint32_t, std::uint32_t>> order;
    for (std::size_t m : members) {
      if (!addresses[m]) continue;
      auto& group = groups[subnets[m]];
      if (group.empty()) order.push_back(subnets[m]);
      group.push_back(m);
    }
    for (const auto& key : order) {
      const auto& group = groups[key];
      if (group.size() < 2) continue;
      for (std::size_t m : group)
        state.activeDevices[m] = 1;
      // In a tree-shaped segment every member has one path to the first, so one search from the first
      // member serves them all; otherwise each member searches on its own.
      const int target = soleNode(state, static_cast<int>(group[0]));
      const bool tree = target >= 0 && g.componentIsTree(target);
      if (tree) g.pathsTowards(target, parentNode, parentCable, reached);
      ++groupStamp;
      for (std::size_t k = 1; k < group.size(); ++k) {
        const int from = tree ? soleNode(state, static_cast<int>(group[k])) : -1;
        if (tree && from >= 0) {
          if (parentNode[from] == -2) continue;  // not connected to the first member
          // Towards the first member; the rest of the way is active once one cable of it is.
          for (int node = from; parentNode[node] >= 0; node = parentNode[node]) {
            const int ci = parentCable[node];
            if (walkedBy[ci] == groupStamp) break;
            walkedBy[ci] = groupStamp;
            state.activeCables[ci] = 1;
          }
        } else if (auto path = g.firstPath(deviceKeys(state.devices[group[k]]),
                                           deviceKeys(state.devices[group[0]]))) {
          activatePath(state, *path);
        }
      }
      if (tree)
        for (int node : reached)
          parentNode[node] = -2;
    }
  }

  // Addresses handed out by WAN ports and ORV ports count when their client reaches the server.
  const Device* server = nullptr;  // assignments come grouped by server
  for (const auto& a : state.assignments) {
    if (!server || server->id != a.serverId) server = state.device(a.serverId);
    if (!server || (server->type != DeviceType::WCD && server->type != DeviceType::ORV_PORT)) continue;
    if (!isValidIpv4(a.ipAddress) || !isValidMask(a.subnetMask)) continue;
    if (auto path = g.firstPath({a.clientKey}, deviceKeys(*server))) {
      state.activeWanClientKeys.insert(a.clientKey);
      activatePath(state, *path);
      if (int p = state.devicePosition(a.clientKey); p >= 0) state.activeDevices[p] = 1;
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
    for (std::size_t i = 0; i < n; ++i) {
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
  // Per connected set: one active device in it, and whether it holds a second one, to tell whether a
  // device's domain holds an active device other than itself.
  struct Active {
    int first = -1;
    bool several = false;
  };
  std::vector<Active> activeByComponent;
  for (int node = 0; node < static_cast<int>(g.size()); ++node) {
    int device = g.nodeDevice(node);
    if (device < 0) device = state.devicePosition(keyDeviceId(g.key(node)));
    if (device < 0 || !state.activeDevices[device]) continue;
    const int c = g.component(node);
    if (c >= static_cast<int>(activeByComponent.size())) activeByComponent.resize(c + 1);
    Active& a = activeByComponent[c];
    if (a.first < 0)
      a.first = device;
    else if (a.first != device)
      a.several = true;
  }
  state.deviceStates.assign(state.devices.size(), 0);
  for (std::size_t di = 0; di < state.devices.size(); ++di) {
    const Device& d = state.devices[di];
    int value = 0;
    if (!state.cabledPorts.portsOf(di).empty()) {
      switch (d.type) {
        case DeviceType::WCD:
        case DeviceType::SWITCH:
        case DeviceType::FIREWALL:
        case DeviceType::TAB_PORT:
        case DeviceType::SNIFFER: {
          value = 1;
          forEachAttachedNode(static_cast<int>(di), state, [&](int node, std::string_view) {
            if (node < 0) return;
            const int c = g.component(node);
            if (c >= static_cast<int>(activeByComponent.size())) return;
            const Active& a = activeByComponent[c];
            if (a.first >= 0 && (a.several || a.first != static_cast<int>(di))) value = 2;
          });
          break;
        }
        case DeviceType::ROUTER_ENTERPRISE:
          for (int p = 0; p < model::portCount(d); ++p)
            value = std::max(value, static_cast<int>(portState(state, d, p)));
          break;
        default:
          value = state.activeDevices[di] ? 2 : 1;
      }
    }
    state.deviceStates[di] = static_cast<signed char>(value);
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
    std::uint64_t group;
  };
  constexpr std::size_t kOwn = static_cast<std::size_t>(-1);
  std::vector<Row> rows;
  rows.reserve(devices.size());
  std::vector<AddressRow> extraRows;
  // A device's own address: the one worked out already, or one worked out here.
  std::vector<const IpConfig*> ownAddress(devices.size(), nullptr);
  std::vector<std::optional<IpConfig>> computed(effective ? 0 : devices.size());
  std::unordered_map<std::uint64_t, int> counts;
  counts.reserve(devices.size());
  std::unordered_map<std::string, std::uint32_t> loneKeys;
  auto add = [&](std::size_t di, std::size_t extra, int n, const std::string& nodeKey,
                 const std::string& ip) {
    auto number = parseIpv4(ip);
    if (!number) return;
    // Components count up from 0; keys without a node count down from the top.
    const std::uint32_t segment =
        n >= 0 ? static_cast<std::uint32_t>(g.component(n))
               : 0xffffffffu -
                     loneKeys.try_emplace(nodeKey, static_cast<std::uint32_t>(loneKeys.size())).first->second;
    const std::uint64_t group = (static_cast<std::uint64_t>(segment) << 32) | *number;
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
      if (eff) {
        if (*eff) ownAddress[di] = &**eff;
      } else if ((computed[di] = effectiveIpConfig(d, assignments))) {
        ownAddress[di] = &*computed[di];
      }
      if (ownAddress[di]) {
        int n = g.deviceNode(static_cast<int>(di));
        if (n < 0) n = g.node(d.id);  // a device without a cable, or one whose id another one holds
        add(di, kOwn, n, d.id, ownAddress[di]->ipAddress);
      }
    } else {
      for (auto& r : addressRows(d, assignments, eff)) {
        extraRows.push_back(std::move(r));
        const AddressRow& a = extraRows.back();
        add(di, extraRows.size() - 1, g.node(a.nodeKey), a.nodeKey, a.ipAddress);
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
