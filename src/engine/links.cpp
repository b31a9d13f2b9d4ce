/*
 * Derives what the canvas shows for ports and cables from a read-only NetworkState. cableChain
 * follows a cable through pass-through sniffers to the devices at both far ends. cableActive,
 * cableLook, cableStatus, tooltips and badges start from that chain or from portState. portState
 * and cableActive call each other for sniffers and tab ports. Both read precomputed parts of the
 * state (active cables, conflicts, WAN clients, tab link states) instead of analysing traffic;
 * powerLockRefusal alone reads the document.
 */
#include "engine/links.h"

#include <algorithm>

#include "engine/addressing.h"
#include "engine/ipv4.h"
#include "model/cabling.h"
#include "model/ports.h"

namespace orv::engine {

using model::Cable;
using model::Device;
using model::DeviceType;
using model::PortRef;

// The return after the switch covers values outside the three enumerators.
std::string_view portStateName(PortState s) {
  switch (s) {
    case PortState::None:
      return "none";
    case PortState::Warning:
      return "warning";
    case PortState::Active:
      return "active";
  }
  return "none";
}

// Any colour other than red, blue and green, including the default orange, is named "orange".
std::string_view CableLook::colorName() const {
  std::string_view c = color;
  if (c == "#dc2626") return "red";
  if (c == "#2563eb") return "blue";
  if (c == "#16a34a") return "green";
  return "orange";
}

const Cable* cableAtPort(const NetworkState& state, const std::string& deviceId, int port) {
  const int pos = state.devicePosition(deviceId);
  if (pos < 0) return nullptr;
  // portsOf and cablesOf are parallel lists per device position, so the index of the matching port
  // also picks the cable's index into allCables; the first match wins.
  const auto ports = state.cabledPorts.portsOf(pos);
  for (std::size_t k = 0; k < ports.size(); ++k)
    if (ports[k] == port) return &state.allCables[state.cabledPorts.cablesOf(pos)[k]];
  return nullptr;
}

CableChain cableChain(const NetworkState& state, const Cable& c) {
  CableChain chain;
  chain.cables.push_back(&c);
  // Walks outward from one end, leaving each sniffer by the port opposite the one entered. It
  // stops at a missing or non-sniffer device, at a sniffer with nothing on its other port, at a
  // cable already in the chain, or after 16 sniffers. The returned end may therefore still be a
  // sniffer port.
  auto follow = [&](PortRef end) {
    for (int step = 0; step < 16; ++step) {
      const Device* d = state.device(end.deviceId);
      if (!d || d->type != DeviceType::SNIFFER) break;
      const Cable* next = cableAtPort(state, end.deviceId, end.portIndex == 0 ? 1 : 0);
      // Checking the whole chain, including cables the other side added, ends loops through a ring
      // of sniffers.
      if (!next || std::find(chain.cables.begin(), chain.cables.end(), next) != chain.cables.end()) break;
      chain.sniffers.push_back(d->id);
      chain.cables.push_back(next);
      // The next cable may be plugged in either direction, so the new end is whichever side is not
      // this sniffer.
      const bool fromHere = next->from.deviceId == end.deviceId;
      end = fromHere ? next->to : next->from;
    }
    return end;
  };
  chain.endA = follow(c.from);
  chain.endB = follow(c.to);
  return chain;
}

namespace {

// A switched-off sniffer cuts the chain; a sniffer id with no device is ignored.
bool snifferOff(const NetworkState& state, const CableChain& chain) {
  for (const auto& id : chain.sniffers)
    if (const Device* s = state.device(id); s && !model::isOn(*s)) return true;
  return false;
}

PortState fromInt(int v) {
  // deviceStates stores 2 for active and 1 for warning; any other value reads as none.
  return v == 2 ? PortState::Active : v == 1 ? PortState::Warning : PortState::None;
}

// An off device or an uncabled port shows nothing. The last non-subinterface on the port counts as
// its physical interface. An up subinterface with a VLAN makes the port active even without a
// physical address; otherwise a valid address and mask are needed.
PortState enterprisePortState(const NetworkState& state, const Device& d, int port) {
  if (!model::isOn(d) || !cableAtPort(state, d.id, port)) return PortState::None;
  auto ifs = routerInterfaces(d, &state.assignments);
  const RouterInterface* phys = nullptr;
  for (const auto& i : ifs)
    if (i.port == port && !i.subinterface) phys = &i;
  if (!phys || phys->shutdown) return PortState::None;
  for (const auto& i : ifs)
    if (i.port == port && i.subinterface && i.vlan > 0 && i.up()) return PortState::Active;
  if (!isValidIpv4(phys->ipAddress) || !isValidMask(phys->subnetMask)) return PortState::Warning;
  return PortState::Active;
}

// On a server, port 1 is active only with a cable, enabled out-of-band management and a valid
// address and mask. Without enabled management it shows nothing, and a bad address gives a
// warning.
PortState serverMgmtState(const NetworkState& state, const Device& d) {
  if (!cableAtPort(state, d.id, 1)) return PortState::None;
  const Value* oob = enabledOobManagement(d);
  if (!oob) return PortState::None;
  if (!isValidIpv4(oob->stringOr("ipAddress")) || !isValidMask(oob->stringOr("subnetMask")))
    return PortState::Warning;
  return PortState::Active;
}

}  // namespace

PortState deviceState(const NetworkState& state, const Device& d) {
  const int pos = state.devicePosition(d.id);
  // A device missing from the state, or positioned past the end of deviceStates, reads as none.
  return pos < 0 || static_cast<std::size_t>(pos) >= state.deviceStates.size()
             ? PortState::None
             : fromInt(state.deviceStates[pos]);
}

bool cableActive(const NetworkState& state, const Cable& c) {
  // Checks run in order: an off sniffer in the chain, a missing far-end device, any chain cable
  // marked active, the enterprise-router and server-management ends, then tab ports.
  CableChain chain = cableChain(state, c);
  if (snifferOff(state, chain)) return false;
  const Device* a = state.device(chain.endA.deviceId);
  const Device* b = state.device(chain.endB.deviceId);
  if (!a || !b) return false;
  for (const Cable* k : chain.cables)
    if (state.cableActiveById(k->id)) return true;
  // Either end alone can make the chain active: an enterprise router whose port is up, or a server
  // whose management port is.
  for (auto [d, end] : {std::pair{a, chain.endA}, std::pair{b, chain.endB}}) {
    if (d->type == DeviceType::ROUTER_ENTERPRISE &&
        enterprisePortState(state, *d, end.portIndex) == PortState::Active)
      return true;
    if (d->type == DeviceType::SERVER && end.portIndex == 1 &&
        serverMgmtState(state, *d) == PortState::Active)
      return true;
  }
  // Links of a working EtherChannel bundle show together; bundling arrives with the layer-2 analysis.
  if (a->type == DeviceType::TAB_PORT || b->type == DeviceType::TAB_PORT)
    return portState(state, *a, chain.endA.portIndex) == PortState::Active &&
           portState(state, *b, chain.endB.portIndex) == PortState::Active;
  // Reached only when no earlier rule applied and neither end is a tab port; a tab-port link needs
  // both far-end ports active.
  return false;
}

PortState portState(const NetworkState& state, const Device& d, int port) {
  // Enterprise routers and server management ports are decided before the cable lookup because
  // their own functions check the cable.
  if (d.type == DeviceType::ROUTER_ENTERPRISE) return enterprisePortState(state, d, port);
  if (d.type == DeviceType::SERVER && port == 1) return serverMgmtState(state, d);
  const Cable* c = cableAtPort(state, d.id, port);
  if (!c) return PortState::None;
  // A cabled sniffer port is at least a warning, and active when its chain carries a signal.
  if (d.type == DeviceType::SNIFFER) return cableActive(state, *c) ? PortState::Active : PortState::Warning;
  // A consumer router's WAN port is active only when its WAN key is among the active WAN clients,
  // regardless of the chain.
  if (d.type == DeviceType::ROUTER_CONSUMER && port == 0)
    return state.activeWanClientKeys.count(wanKey(d.id)) ? PortState::Active : PortState::Warning;
  if (d.type == DeviceType::TAB_PORT) {
    // A tab port is a warning unless its link at this port is recorded as Connected; no entry, or
    // a port beyond the list, counts as not connected.
    auto it = state.tabLinkStates.find(d.id);
    if (it == state.tabLinkStates.end() || port < 0 || port >= static_cast<int>(it->second.size()) ||
        it->second[port] != TabLinkState::Connected)
      return PortState::Warning;
  }
  CableChain chain = cableChain(state, *c);
  // The far end lies on the side opposite this port: when the cable starts here, it is endB.
  const bool fromHere = c->from.deviceId == d.id && c->from.portIndex == port;
  const PortRef& far = fromHere ? chain.endB : chain.endA;
  const Device* e = state.device(far.deviceId);
  // Links touching a tab port take this device's own state from deviceStates instead of the
  // cable's activity.
  if (d.type == DeviceType::TAB_PORT || (e && e->type == DeviceType::TAB_PORT)) return deviceState(state, d);
  return cableActive(state, *c) ? PortState::Active : PortState::Warning;
}

Message cableProblemOf(const NetworkState& state, const Cable& c) {
  auto it = state.cableProblems.find(c.id);
  return it == state.cableProblems.end() ? Message{} : it->second;
}

namespace {

bool cableInConflict(const NetworkState& state, const Cable& c) {
  // Only ends on devices flagged as in conflict are inspected; the cable conflicts when any
  // attachment of that port has a conflicting node key.
  for (const PortRef* end : {&c.from, &c.to}) {
    if (!state.conflictDeviceIds.count(end->deviceId)) continue;
    const Device* d = state.device(end->deviceId);
    for (const auto& a : portAttachments(d, end->deviceId, end->portIndex, state.vlans))
      if (state.conflictNodeKeys.count(a.key)) return true;
  }
  return false;
}

}  // namespace

CableLook cableLook(const NetworkState& state, const Cable& c, bool showNetworkWarnings) {
  // Starts orange at width 4, and the stripe set from the kind stays on every return below.
  // Precedence: conflict (red, width 5, only with warnings on, any cable of the chain), then this
  // cable's own problem (red, width 4), then a server management end (blue), then active (green,
  // width 5).
  CableLook look{"#f59e0b", 4};
  // An unset kind equals neither value, so cables from older files get no stripe.
  if (c.kind == std::optional<std::string>("cat-cross")) look.stripe = CableLook::Stripe::Dashed;
  if (c.kind == std::optional<std::string>("fiber")) look.stripe = CableLook::Stripe::Solid;
  CableChain chain = cableChain(state, c);
  if (showNetworkWarnings)
    for (const Cable* k : chain.cables)
      if (cableInConflict(state, *k)) {
        look.color = "#dc2626";
        look.width = 5;
        return look;
      }
  // Broadcast storms arrive with the layer-2 analysis and are red like conflicts.
  if (!cableProblemOf(state, c).empty()) {
    look.color = "#dc2626";
    look.width = 4;
    return look;
  }
  for (const PortRef* end : {&chain.endA, &chain.endB}) {
    const Device* d = state.device(end->deviceId);
    // An enabled management port turns the cable blue whether or not it is active.
    if (d && d->type == DeviceType::SERVER && end->portIndex == 1 && enabledOobManagement(*d)) {
      look.color = "#2563eb";
      return look;
    }
  }
  if (cableActive(state, c)) {
    look.color = "#16a34a";
    look.width = 5;
  }
  return look;
}

Message cableStatus(const NetworkState& state, const Cable& c) {
  Message problem = cableProblemOf(state, c);
  // A recorded problem replaces the active or idle text.
  if (!problem.empty()) return problem;
  return {cableActive(state, c) ? "app.actiefVerkeer" : "app.geenActieveVerbinding", {}, {}};
}

Message cableKindText(const Cable& c) {
  // No kind means a cable from an older file; an unknown kind falls back to straight.
  if (!c.kind) return {"app.catUitEenOuder", {}, {}};
  if (*c.kind == "cat-cross") return {"app.catGekruist", {}, {}};
  if (*c.kind == "fiber") return {"app.glasvezel", {}, {}};
  return {"app.catRecht", {}, {}};
}

Message portTooltip(const NetworkState& state, const Device& d, int port,
                    const std::vector<model::Tab>* tabs) {
  // The state text goes in as key parameter v. The type cases below change the key but keep v,
  // except tab ports, which replace the whole message.
  PortState s = portState(state, d, port);
  const char* stateKey = s == PortState::Active    ? "app.verbondenMetGeldigIp"
                         : s == PortState::Warning ? "app.kabelActiefNogGeen"
                                                   : "app.geenKabelAangesloten";
  Message m{"app.portTip", {}, {{"v", stateKey}}};
  switch (d.type) {
    case DeviceType::SWITCH:
      if (isManagedSwitch(d)) {
        const bool trunk = isTrunk(d, port);
        if (trunk) {
          m.key = "app.portTipTrunk";
        } else {
          // On a managed switch, a non-trunk port shows its access VLAN.
          const int vlan = accessVlan(d, port);
          m.key = "app.portTipVlan";
          m.params.push_back({"vlan", std::to_string(vlan)});
        }
      }
      break;
    case DeviceType::ROUTER_CONSUMER:
      if (port == 0) {
        m.key = "app.portTipWan";
      } else {
        m.key = "app.portTipLan";
        m.params.push_back({"i", std::to_string(port)});
      }
      break;
    case DeviceType::WCD:
      m.key = "app.portTipWcd";
      // The text numbers ports from 1: port index 2 gives v2 = 3, and offsetHost raises the base's
      // last octet from 1 to 3.
      m.params.push_back({"v2", std::to_string(port + 1)});
      m.params.push_back({"wcdPortIpAddress", offsetHost("203.0.113.1", port)});
      break;
    case DeviceType::TAB_PORT: {
      std::string tabName;
      std::string linked =
          d.tabPort && port < static_cast<int>(d.tabPort->links.size()) ? d.tabPort->links[port] : "";
      if (tabs)
        for (const auto& t : *tabs)
          if (t.id == linked) tabName = t.name;
      auto it = state.tabLinkStates.find(d.id);
      // No recorded state for the device or port counts as Missing.
      TabLinkState ls = it != state.tabLinkStates.end() && port < static_cast<int>(it->second.size())
                            ? it->second[port]
                            : TabLinkState::Missing;
      m = {"app.portTipTab",
           {{"n", std::to_string(port + 1)}, {"tab", tabName.empty() ? linked : tabName}},
           {{"state", ls == TabLinkState::Connected ? "app.tabLinkPatched"
                      : ls == TabLinkState::Waiting ? "app.tabLinkWaiting"
                                                    : "app.tabLinkMissing"}}};
      break;
    }
    case DeviceType::SERVER:
      if (port == 1) m.key = "app.portTipMgmt";
      break;
    default:
      break;
  }
  // The sfp placeholder always gets a value: a key for SFP ports, empty plain text otherwise.
  if (model::isSfpPort(d, port))
    m.keyParams.push_back({"sfp", "app.portTipSfp"});
  else
    m.params.push_back({"sfp", ""});
  return m;
}

std::vector<std::string> portBadges(const NetworkState& state, const Device& d, int port, bool deviceInfo,
                                    bool showCableInterfaceLabels) {
  std::vector<std::string> badges;
  // Computed once, because the VLAN badges and the interface label both depend on it.
  const PortState ps = portState(state, d, port);
  if (d.type == DeviceType::ROUTER_CONSUMER && port == 0) badges.push_back("WAN");
  if (d.type == DeviceType::WCD && model::isSfpPort(d, port)) badges.push_back("SFP");
  if (d.type == DeviceType::TAB_PORT) badges.push_back("T" + std::to_string(port + 1));
  // Spanning-tree ("STP") and EtherChannel ("Po" + group) badges come with the layer-2 analysis.
  if (deviceInfo) {
    if (d.type == DeviceType::SWITCH) {
      const int copper = d.portCount.value_or(8);
      // Ports beyond the copper count (8 when unset) are SFP slots numbered from 1, so with 8
      // copper ports, index 9 shows "S2".
      badges.push_back(port < copper ? std::to_string(port + 1) : "S" + std::to_string(port - copper + 1));
    }
    if (d.type == DeviceType::ROUTER_CONSUMER && port > 0) badges.push_back(std::to_string(port));
    const bool vlanPorts = isManagedSwitch(d) || (d.type == DeviceType::ROUTER_CONSUMER && port > 0);
    // VLAN badges need a port state other than none. A consumer router LAN port on VLAN 1 shows
    // none, while a managed switch always shows its VLAN.
    if (vlanPorts && ps != PortState::None) {
      const bool trunk = isTrunk(d, port);
      const int vlan = accessVlan(d, port);
      if (trunk)
        badges.push_back("TRK");
      else if (isManagedSwitch(d) || vlan != 1)
        badges.push_back("V" + std::to_string(vlan));
    }
    if (d.type == DeviceType::WCD) {
      std::string ip = offsetHost("203.0.113.1", port);
      // Only the last octet is shown, so port index 2 gives ".3".
      badges.push_back("." + ip.substr(ip.rfind('.') + 1));
    }
    if (d.type == DeviceType::SERVER && port == 1) badges.push_back("mgmt0");
  }
  // The interface name comes last, after every other badge.
  if (showCableInterfaceLabels && ps != PortState::None) badges.push_back(model::portName(d, port));
  return badges;
}

Message powerLockRefusal(const model::Document& doc, const std::vector<std::string>& ids) {
  std::size_t locked = 0;
  for (const auto& id : ids) {
    const Device* d = doc.findDevice(id);
    // Missing devices, and locks that are not objects, do not count.
    if (!d || !d->studentLock || !d->studentLock->isObject()) continue;
    bool powerLocked = d->studentLock->boolOr("all", false);
    // A device is power-locked when its lock sets "all" or its "tabs" array holds "power".
    if (const Value* tabs = d->studentLock->get("tabs"); tabs && tabs->isArray())
      for (const auto& t : tabs->asArray())
        powerLocked = powerLocked || t == Value("power");
    if (powerLocked) ++locked;
  }
  // No locked device gives no refusal; one gives the singular message, more give the plural with
  // the count.
  if (locked == 0) return {};
  if (locked == 1) return {"app.deAanUitKnop", {}, {}};
  return {"app.deAanUitKnop2", {{"length", std::to_string(locked)}}, {}};
}

}  // namespace orv::engine
