#include "engine/network_state.h"

#include <algorithm>
#include <deque>
#include <optional>
#include <set>
#include <unordered_map>

#include "engine/activity.h"
#include "engine/links.h"
#include "model/cabling.h"
#include "model/ports.h"

namespace orv::engine {

using model::Cable;
using model::Device;
using model::DeviceType;
using model::Tab;

const model::Device* NetworkState::device(std::string_view id) const {
  auto it = deviceIndex.find(id);
  return it == deviceIndex.end() ? nullptr : &devices[it->second];
}

const model::Cable* NetworkState::cable(std::string_view id) const {
  auto it = cableIndex.find(id);
  return it == cableIndex.end() ? nullptr : &cables[it->second];
}

std::vector<std::string> NetworkState::activeDeviceIds() const {
  std::vector<std::string> out;
  for (std::size_t i = 0; i < activeDevices.size() && i < devices.size(); ++i)
    if (activeDevices[i]) out.push_back(devices[i].id);
  return out;
}

std::vector<std::string> NetworkState::activeCableIds() const {
  std::vector<std::string> out;
  for (std::size_t i = 0; i < activeCables.size() && i < cables.size(); ++i)
    if (activeCables[i]) out.push_back(cables[i].id);
  return out;
}

std::string tabLinkCableId(const std::string& a, const std::string& b) {
  return "tablink~" + (a < b ? a + "|" + b : b + "|" + a);
}

namespace {

const Device* tabPortOf(const Tab& tab) {
  for (const auto& d : tab.doc.devices)
    if (d.type == DeviceType::TAB_PORT) return &d;
  return nullptr;
}

const Tab* findTab(const std::vector<Tab>& tabs, const std::string& id) {
  for (const auto& t : tabs)
    if (t.id == id) return &t;
  return nullptr;
}

int linkIndex(const Device& tabPort, const std::string& tabId) {
  if (!tabPort.tabPort) return -1;
  const auto& links = tabPort.tabPort->links;
  auto it = std::find(links.begin(), links.end(), tabId);
  return it == links.end() ? -1 : static_cast<int>(it - links.begin());
}

TabLinkState linkState(const std::vector<Tab>& tabs, const std::string& fromTab, const std::string& target) {
  const Tab* t = findTab(tabs, target);
  const Device* port = t ? tabPortOf(*t) : nullptr;
  if (!port) return TabLinkState::Missing;
  return linkIndex(*port, fromTab) >= 0 ? TabLinkState::Connected : TabLinkState::Waiting;
}

}  // namespace

bool positionMatters(const model::Device& d) {
  auto radioOn = [](const std::optional<Value>& v) {
    if (!v) return false;
    const Value* enabled = v->get("enabled");
    return !enabled || !enabled->isBool() || enabled->asBool();
  };
  return radioOn(d.config.wifi) || radioOn(d.config.wifiAp);
}

NetworkState recomputeNetwork(const RecomputeInput& input) {
  NetworkState state;
  static const model::Settings kDefaults;
  const model::Settings& settings = input.settings ? *input.settings : kDefaults;
  if (!input.tabs) return state;
  const std::vector<Tab>& tabs = *input.tabs;
  const Tab* active = findTab(tabs, input.activeTabId);
  if (!active) return state;

  // Step 2: the tabs joined through TAB ports, breadth-first from the active tab.
  std::vector<const Tab*> joined{active};
  struct Pair {
    const Tab* a;
    int portA;
    const Tab* b;
    int portB;
  };
  std::vector<Pair> pairs;
  if (!input.activeTabRunsTask) {
    std::set<std::string> seen{active->id};
    std::set<std::string> pairIds;
    std::deque<const Tab*> queue{active};
    while (!queue.empty()) {
      const Tab* tab = queue.front();
      queue.pop_front();
      const Device* port = tabPortOf(*tab);
      if (!port || !port->tabPort) continue;
      const auto& links = port->tabPort->links;
      for (int i = 0; i < static_cast<int>(links.size()); ++i) {
        const Tab* other = findTab(tabs, links[i]);
        if (!other || other == tab) continue;
        const Device* otherPort = tabPortOf(*other);
        if (!otherPort) continue;
        int back = linkIndex(*otherPort, tab->id);
        if (back < 0) continue;
        if (pairIds.insert(tabLinkCableId(tab->id, other->id)).second) pairs.push_back({tab, i, other, back});
        if (seen.insert(other->id).second) {
          joined.push_back(other);
          queue.push_back(other);
        }
      }
    }
  }
  state.linked = joined.size() > 1;

  std::size_t deviceCount = 0, cableCount = 0;
  for (const Tab* t : joined) {
    deviceCount += t->doc.devices.size();
    cableCount += t->doc.cables.size();
  }
  state.devices.reserve(deviceCount);
  state.allCables.reserve(cableCount + pairs.size());
  state.cables.reserve(cableCount + pairs.size());

  // Devices and valid cables of every joined tab: the active tab's records are shared with its document;
  // those of joined tabs are copies whose ids carry their tab's id. A copy the previous state made from
  // the very same record is taken over when it still reads the same.
  auto prefixFor = [&](const Tab* t) { return t == active ? std::string() : t->id + "~"; };
  std::unordered_map<const Device*, std::size_t> oldDevices;
  std::unordered_map<const Cable*, std::size_t> oldCables;
  if (const NetworkState* prev = input.previous) {
    const auto& was = prev->joinedCopies;
    oldDevices.reserve(was.deviceSources.size());
    for (std::size_t k = 0; k < was.deviceSources.size(); ++k)
      oldDevices.emplace(was.deviceSources.identity(k), was.devicePositions[k]);
    oldCables.reserve(was.cableSources.size());
    for (std::size_t k = 0; k < was.cableSources.size(); ++k)
      oldCables.emplace(was.cableSources.identity(k), was.cablePositions[k]);
  }
  auto& copies = state.joinedCopies;
  std::pair<std::size_t, std::size_t> activeCables{0, 0};  // the active tab's place among all cables
  for (const Tab* t : joined) {
    state.joinedTabIds.push_back(t->id);
    const std::string prefix = prefixFor(t);
    const auto& devices = t->doc.devices;
    const auto& cables = t->doc.cables;
    // The previous state's copy of a record, when it was made for this tab under its present name.
    auto reusedDevice = [&](std::size_t i) -> std::optional<std::size_t> {
      auto it = oldDevices.find(devices.identity(i));
      if (it == oldDevices.end()) return std::nullopt;
      const Device& was = input.previous->devices[it->second];
      const Device& d = devices[i];
      if (was.id.size() != prefix.size() + d.id.size() || was.id.compare(0, prefix.size(), prefix) != 0 ||
          was.label.size() != d.label.size() + t->name.size() + 3 ||
          was.label.compare(d.label.size() + 2, t->name.size(), t->name) != 0)
        return std::nullopt;
      return it->second;
    };
    auto reusedCable = [&](std::size_t i) -> std::optional<std::size_t> {
      auto it = oldCables.find(cables.identity(i));
      if (it == oldCables.end()) return std::nullopt;
      const Cable& was = input.previous->allCables[it->second];
      if (was.id.size() != prefix.size() + cables[i].id.size() ||
          was.id.compare(0, prefix.size(), prefix) != 0)
        return std::nullopt;
      return it->second;
    };
    if (prefix.empty()) {
      for (std::size_t i = 0; i < devices.size(); ++i)
        state.devices.pushShared(devices, i);
      for (std::size_t i = 0; i < cables.size(); ++i)
        state.allCables.pushShared(cables, i);
    } else {
      // Copies are made in place: records are large.
      for (std::size_t i = 0; i < devices.size(); ++i) {
        copies.deviceSources.pushShared(devices, i);
        copies.devicePositions.push_back(state.devices.size());
        if (auto old = reusedDevice(i)) {
          state.devices.pushShared(input.previous->devices, *old);
          continue;
        }
        Device& copy = state.devices.emplace_back(devices[i]);
        copy.id = prefix + devices[i].id;
        copy.label = devices[i].label + " (" + t->name + ")";
      }
      for (std::size_t i = 0; i < cables.size(); ++i) {
        copies.cableSources.pushShared(cables, i);
        copies.cablePositions.push_back(state.allCables.size());
        if (auto old = reusedCable(i)) {
          state.allCables.pushShared(input.previous->allCables, *old);
          continue;
        }
        Cable& copy = state.allCables.emplace_back(cables[i]);
        copy.id = prefix + cables[i].id;
        copy.from.deviceId = prefix + cables[i].from.deviceId;
        copy.to.deviceId = prefix + cables[i].to.deviceId;
      }
    }
    if (t == active) activeCables = {state.allCables.size() - cables.size(), state.allCables.size()};
  }
  const std::size_t tabLinksFrom = state.allCables.size();
  for (const auto& p : pairs) {
    Cable& link = state.allCables.emplace_back();
    link.id = tabLinkCableId(p.a->id, p.b->id);
    link.from = {prefixFor(p.a) + tabPortOf(*p.a)->id, p.portA, {}};
    link.to = {prefixFor(p.b) + tabPortOf(*p.b)->id, p.portB, {}};
  }

  // The state of every TAB port link in the network.
  for (const Tab* t : joined) {
    const Device* port = tabPortOf(*t);
    if (!port || !port->tabPort) continue;
    std::vector<TabLinkState> states;
    for (const auto& target : port->tabPort->links)
      states.push_back(linkState(tabs, t->id, target));
    state.tabLinkStates[prefixFor(t) + port->id] = std::move(states);
  }

  state.deviceIndex.reserve(state.devices.size());
  for (std::size_t i = 0; i < state.devices.size(); ++i)
    state.deviceIndex.emplace(state.devices[i].id, i);

  // Where every cable ends, and which cables carry a signal (step 1); the active tab's cables that
  // carry none keep their problem. A cable whose device or port is gone carries nothing either.
  std::vector<std::pair<int, int>> allEnds;
  allEnds.reserve(state.allCables.size());
  state.cableEnds.reserve(state.allCables.size());
  for (std::size_t i = 0; i < state.allCables.size(); ++i) {
    const Cable& c = state.allCables[i];
    const int fromPos = state.devicePosition(c.from.deviceId);
    const int toPos = state.devicePosition(c.to.deviceId);
    allEnds.push_back({fromPos, toPos});
    if (i < tabLinksFrom) {
      const Device* from = fromPos < 0 ? nullptr : &state.devices[fromPos];
      const Device* to = toPos < 0 ? nullptr : &state.devices[toPos];
      Message problem = model::cableProblem(c, from, to, settings.autoMdix);
      if (!problem.empty()) {
        if (i >= activeCables.first && i < activeCables.second)
          state.cableProblems[c.id] = std::move(problem);
        continue;
      }
      if (!from || !to || !model::hasPort(*from, c.from.portIndex) || !model::hasPort(*to, c.to.portIndex))
        continue;
    }
    state.cables.pushShared(state.allCables, i);
    state.cableEnds.push_back({fromPos, toPos});
  }
  // The ports of every device that hold a cable, in the order of the cables.
  auto listPorts = [&](NetworkState::PortLists& lists, const model::SharedList<Cable>& cables,
                       const std::vector<std::pair<int, int>>& ends) {
    lists.start.assign(state.devices.size() + 1, 0);
    for (auto [from, to] : ends) {
      if (from >= 0) ++lists.start[from + 1];
      if (to >= 0) ++lists.start[to + 1];
    }
    for (std::size_t p = 1; p < lists.start.size(); ++p)
      lists.start[p] += lists.start[p - 1];
    lists.ports.resize(lists.start.back());
    lists.cables.resize(lists.start.back());
    std::vector<int> next(lists.start.begin(), lists.start.end() - 1);
    for (std::size_t i = 0; i < ends.size(); ++i) {
      const Cable& c = cables[i];
      for (auto [pos, port] :
           {std::pair{ends[i].first, c.from.portIndex}, std::pair{ends[i].second, c.to.portIndex}}) {
        if (pos < 0) continue;
        lists.ports[next[pos]] = port;
        lists.cables[next[pos]++] = static_cast<int>(i);
      }
    }
  };
  listPorts(state.cabledPorts, state.allCables, allEnds);
  listPorts(state.signalPorts, state.cables, state.cableEnds);
  state.cableIndex.reserve(state.cables.size());
  for (std::size_t i = 0; i < state.cables.size(); ++i)
    state.cableIndex.emplace(state.cables[i].id, i);

  // Step 3 (layer-2 analysis: EtherChannel, storms, spanning tree) and step 4 (uplink names) come with
  // VLANs and Wi-Fi; until then no cable carries a layer-2 mark.
  state.vlans = knownVlans(state.devices);
  // Step 6 marks every router view; the mark is the same for all of them.
  state.dynamicRouting = settings.enterpriseRoutingMode == "auto";
  state.natRequired = settings.enterpriseNatRequired;
  state.aclStateful = settings.aclMode == "stateful";
  state.vpnNatExemptAuto = settings.vpnNatExemption != "realistic";
  DeviceLookup lookup(state.devices, state.deviceIndex);
  // Step 7 is needed by step 5: activity follows the segment graph. DHCP assignments (step 5) and
  // effective router views (step 6) are added here when those parts of the engine exist.
  state.graph = buildSegmentGraph(state.cables, lookup, state.vlans, {}, &state.cableEnds);
  // Step 5: DHCP hands out addresses over the segments just built.
  static const DhcpLeaseStore kNoLeases;
  state.assignments = computeDhcpAssignments(state, input.dhcpLeases ? *input.dhcpLeases : kNoLeases);
  computeActivity(state);

  // Device states for the port colours.
  computeDeviceStates(state);

  // Step 8: IP conflicts over every cable of the network, every device counted as on.
  // When every cable carries a signal and every device is on, the graph of step 7 is the one conflicts
  // are judged on.
  const bool sameGraph =
      state.allCables.size() == state.cables.size() &&
      std::all_of(state.devices.begin(), state.devices.end(), [](const Device& d) { return model::isOn(d); });
  SegmentGraph ownGraph;
  state.conflicts = findIpConflicts(state.devices, state.allCables, state.assignments, state.vlans, &ownGraph,
                                    sameGraph ? &state.graph : nullptr, &state.effective);
  if (!sameGraph) state.setConflictGraph(std::move(ownGraph));
  for (const auto& c : state.conflicts) {
    state.conflictNodeKeys.insert(c.nodeKey);
    state.conflictDeviceIds.insert(c.deviceId);
  }
  if (settings.showNetworkWarnings) {
    std::set<std::string> seen;
    for (const auto& c : state.conflicts) {
      const Device* d = state.device(c.deviceId);
      std::string label = d ? d->label : c.deviceId;
      if (!seen.insert(label + "\n" + c.ipAddress).second) continue;
      state.warnings.push_back(
          {"app.ipConflictGedetecteerdAchter", {{"label", label}, {"ipAddress", c.ipAddress}}, {}});
    }
  }
  return state;
}

}  // namespace orv::engine
