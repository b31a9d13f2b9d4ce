/*
 * Builds the rows of the IP table shown for the whole network, plus a segment's label and VLAN
 * text for a single node key. Each device gives one row per address row, or a single placeholder
 * row when it has none. Each row carries its segment, found as the connected set of the state's
 * conflict graph that holds the row's node key, the VLANs named in that set, the domain, a MAC,
 * the conflict status and the cables at the ports that belong to the row. The rows end sorted by
 * label without regard to case.
 */
#include "engine/ip_table.h"

#include <algorithm>
#include <set>

#include "base/text.h"
#include "engine/links.h"
#include "model/ports.h"

namespace orv::engine {

using model::Device;
using model::DeviceType;

namespace {

Message plain(const char* key) {
  return {key, {}, {}};
}

// The port index of a router-interface key: the number right after "::gi".
int routerKeyPort(const std::string& key) {
  // Reads the digits after "::gi": "r1::gi2" gives 2; with no digits after the marker the result
  // is -1.
  auto at = key.find("::gi");
  std::size_t i = at + 4;
  int n = 0;
  bool any = false;
  while (i < key.size() && key[i] >= '0' && key[i] <= '9')
    n = n * 10 + (key[i++] - '0'), any = true;
  return any ? n : -1;
}

bool contains(const std::string& key, const char* marker) {
  return key.find(marker) != std::string::npos;
}

// Asks the graph for one segment, for single look-ups; ipTableRows uses SegmentIndex so it groups
// the graph only once.
std::vector<std::string> segmentKeys(const NetworkState& state, const std::string& key) {
  return state.conflictGraph().segmentOf(key);
}

// The keys of every connected set of the conflict graph, gathered once for a whole table.
struct SegmentIndex {
  // Refers to the graph it was built from, so it must not outlive it.
  const SegmentGraph& graph;
  std::unordered_map<int, std::vector<std::string>> byComponent;
  explicit SegmentIndex(const SegmentGraph& g) : graph(g) {
    for (int n = 0; n < static_cast<int>(g.size()); ++n)
      byComponent[g.component(n)].push_back(g.key(n));
  }
  // A key that is not a graph node forms a segment of its own, so the label falls to the
  // single-key cases.
  std::vector<std::string> keysOf(const std::string& key) const {
    int n = graph.node(key);
    return n < 0 ? std::vector<std::string>{key} : byComponent.at(graph.component(n));
  }
};

Message labelOfKeys(const NetworkState& state, const std::vector<std::string>& keys);
Message vlanTextOfKeys(const std::vector<std::string>& keys);

}  // namespace

Message segmentLabel(const NetworkState& state, const std::string& nodeKey) {
  return labelOfKeys(state, segmentKeys(state, nodeKey));
}

Message segmentVlanText(const NetworkState& state, const std::string& nodeKey) {
  return vlanTextOfKeys(segmentKeys(state, nodeKey));
}

namespace {

// Tries rules in a fixed order of precedence and names the segment after the first that some key
// meets; a later rule is read only when no key meets the earlier ones.
Message labelOfKeys(const NetworkState& state, const std::vector<std::string>& keys) {
  auto labelOf = [&](const std::string& key) {
    const Device* d = state.device(keyDeviceId(key));
    return d ? d->label : keyDeviceId(key);
  };
  // The first rule that applies; among its keys the device label first in alphabetical order.
  auto pick = [&](auto pred) -> const std::string* {
    const std::string* best = nullptr;
    for (const auto& k : keys)
      if (pred(k) && (!best || labelOf(k) < labelOf(*best))) best = &k;
    return best;
  };
  auto typeOf = [&](const std::string& k) -> std::optional<DeviceType> {
    const Device* d = state.device(keyDeviceId(k));
    return d ? std::optional(d->type) : std::nullopt;
  };
  if (auto k = pick([&](const std::string& k) { return contains(k, "::iflan"); }))
    return Message::literal(labelOf(*k) + " LAN");
  if (auto k = pick([&](const std::string& k) { return contains(k, "::gi"); })) {
    const Device* d = state.device(keyDeviceId(*k));
    int port = routerKeyPort(*k);
    // A port index outside the device's ports is shown as "port N" rather than looked up.
    std::string name = d && port >= 0 && port < model::portCount(*d) ? model::portName(*d, port)
                                                                     : "port " + std::to_string(port);
    return Message::literal(labelOf(*k) + " " + name);
  }
  if (auto k =
          pick([&](const std::string& k) { return contains(k, "::port") && typeOf(k) == DeviceType::WCD; })) {
    const Device* d = state.device(keyDeviceId(*k));
    std::string suffix;
    if (d && model::portCount(*d) > 1) {
      auto at = k->find("::port");
      // Port keys count from 0 but are shown from 1, so "::port0" becomes " port 1"; a single-port
      // device gets no suffix.
      suffix = " port " + std::to_string(std::stoi(k->substr(at + 6)) + 1);
    }
    return {"eng.wan", {{"label", labelOf(*k)}, {"portSuffix", suffix}}, {}};
  }
  if (pick([&](const std::string& k) { return contains(k, "::ifwan"); })) return Message::literal("WAN");
  if (auto k = pick([&](const std::string& k) {
        return typeOf(k) == DeviceType::SWITCH && (contains(k, "::vlan") || k == keyDeviceId(k));
      }))
    return Message::literal(labelOf(*k));
  // A lone key means nothing else shares the segment, which is reported as not connected, with a
  // separate message for a management port.
  if (keys.size() == 1) {
    if (contains(keys[0], "::mgmt")) return {"eng.mgmt0NietVerbonden", {{"label", labelOf(keys[0])}}, {}};
    return plain("eng.nietVerbonden");
  }
  // Several keys that meet none of the rules are read as a direct cable between devices.
  return plain("eng.directeKabel");
}

Message vlanTextOfKeys(const std::vector<std::string>& keys) {
  std::set<int> vlans;
  for (const auto& k : keys) {
    // VLAN numbers come from switch VLAN keys and from LAN VLAN interface keys; the set removes
    // duplicates and orders them, so keys for 20, 10 and 20 give "VLAN 10, 20".
    for (const char* marker : {"::vlan", "::iflanv"}) {
      auto at = k.find(marker);
      if (at == std::string::npos) continue;
      if (auto v = numberAfterPrefix(k.substr(at + std::string(marker).size()), ""))
        vlans.insert(static_cast<int>(*v));
    }
  }
  if (vlans.empty()) return plain("eng.default");
  std::string text = "VLAN ";
  bool first = true;
  for (int v : vlans) {
    if (!first) text += ", ";
    text += std::to_string(v);
    first = false;
  }
  return Message::literal(text);
}

// A server with Active Directory enabled is shown as a domain controller, named when its
// configured domain name is not blank.
Message domainText(const Device& d) {
  const Value* roles = d.config.serverRoles ? &*d.config.serverRoles : nullptr;
  if (d.type == DeviceType::SERVER && roles && roles->boolOr("adEnabled", false)) {
    const Value* ad = roles->get("adConfig");
    std::string name = ad ? trim(ad->stringOr("domainName")) : "";
    if (name.empty()) return plain("ui.domainControllerNoName");
    return {"ui.domainController", {{"name", name}}, {}};
  }
  if (d.domainJoined && d.domainJoined->isBool() && d.domainJoined->asBool() && d.domainName &&
      d.domainName->isString()) {
    // Joined devices show their domain lower-cased without trailing dots: "Corp.Example." becomes
    // "corp.example"; a name that is empty after this falls through.
    std::string name = toLower(trim(d.domainName->asString()));
    while (!name.empty() && name.back() == '.')
      name.pop_back();
    if (!name.empty()) return Message::literal(name);
  }
  // Hosts without a domain belong to the workgroup; other device types show "-".
  if (d.type == DeviceType::PC || d.type == DeviceType::LAPTOP || d.type == DeviceType::SERVER)
    return plain("ui.werkgroep");
  return Message::literal("-");
}

// Whether a port belongs to a row of the device.
bool portBelongs(const Device& d, int port, const std::string& suffix, const std::vector<AddressRow>& rows) {
  // On a consumer router port 0 belongs to the WAN row and every other port to the remaining row.
  if (d.type == DeviceType::ROUTER_CONSUMER) return (port == 0) == (suffix == "WAN");
  const std::string name = model::portName(d, port);
  // A row with a suffix takes the port of that name and the port whose subinterface it names, such
  // as "Gi0/0.10" for Gi0/0.
  if (!suffix.empty()) return name == suffix || startsWith(suffix, name + ".");
  // A row without a suffix takes every port that no other row of the device names.
  for (const auto& r : rows)
    if (!r.suffix.empty() && r.suffix == name) return false;
  return true;
}

}  // namespace

std::vector<IpTableRow> ipTableRows(const NetworkState& state) {
  const SegmentIndex segments(state.conflictGraph());
  std::vector<IpTableRow> out;
  std::set<std::string> conflictRows;
  // Conflicts are keyed by device id, or device id, "-" and suffix, the same key built for each
  // row below.
  for (const auto& c : state.conflicts)
    conflictRows.insert(c.rowKey);
  std::set<std::string> clientKeys;
  // Node keys that received an assignment get their own MAC rather than the device's.
  for (const auto& a : state.assignments)
    clientKeys.insert(a.clientKey);
  // One line per cable at a port that belongs to the row; a row without suffix has every port no
  // other row of the device names (for a device without address rows: all of them).
  auto connectedLines = [&](const Device& d, const std::string& suffix, const std::vector<AddressRow>& rows) {
    std::vector<Message> lines;
    for (int p = 0; p < model::portCount(d); ++p) {
      if (!portBelongs(d, p, suffix, rows)) continue;
      const model::Cable* c = cableAtPort(state, d.id, p);
      if (!c) continue;
      // The cable may list this port at either end; the far end is the other one.
      const bool fromHere = c->from.deviceId == d.id && c->from.portIndex == p;
      const model::PortRef& far = fromHere ? c->to : c->from;
      const Device* fd = state.device(far.deviceId);
      lines.push_back(Message::literal(model::portName(d, p) + " \u2192 " + (fd ? fd->label : far.deviceId) +
                                       " (" + (fd ? model::portName(*fd, far.portIndex) : "?") + ")"));
    }
    return lines;
  };

  for (const auto& d : state.devices) {
    const auto rows = addressRows(d, state.assignments);
    const std::string type(model::typeTag(d.type));
    // Devices without address rows still get one row, with a segment only for an unmanaged switch,
    // whose device id is its own node key.
    if (rows.empty()) {
      IpTableRow r;
      r.deviceId = d.id;
      r.label = d.label;
      r.type = type;
      r.ipAddress = r.subnetMask = "-";
      const bool unmanagedSwitch = d.type == DeviceType::SWITCH;
      r.nodeKey = unmanagedSwitch ? d.id : "";
      r.segment = unmanagedSwitch ? labelOfKeys(state, segments.keysOf(d.id)) : Message::literal("-");
      r.vlan = unmanagedSwitch ? vlanTextOfKeys(segments.keysOf(d.id)) : Message::literal("-");
      r.domain = domainText(d);
      // Only these types show a MAC on the placeholder row; other devices without addresses show
      // "-".
      r.mac = d.type == DeviceType::WCD || d.type == DeviceType::ROUTER_ENTERPRISE ||
                      d.type == DeviceType::FIREWALL
                  ? model::deviceMac(d.id)
                  : "-";
      r.status = plain(unmanagedSwitch                           ? "ui.passiefLayer2"
                       : d.type == DeviceType::ROUTER_ENTERPRISE ? "ui.geenInterfaceIngesteld"
                       : d.type == DeviceType::FIREWALL          ? "ui.geenInterfaceIpIngesteld"
                                                                 : "ui.passiefGeenIpNodig");
      r.connected = connectedLines(d, "", rows);
      out.push_back(std::move(r));
      continue;
    }
    for (const auto& row : rows) {
      IpTableRow r;
      r.deviceId = d.id;
      r.label = row.suffix.empty() ? d.label : d.label + " (" + row.suffix + ")";
      r.type = type;
      r.ipAddress = row.ipAddress;
      r.subnetMask = row.subnetMask;
      r.nodeKey = row.nodeKey;
      const auto keys = segments.keysOf(row.nodeKey);
      r.segment = labelOfKeys(state, keys);
      r.vlan = vlanTextOfKeys(keys);
      r.domain = domainText(d);
      const bool keyMac =
          (d.type == DeviceType::ROUTER_CONSUMER && row.suffix == "WAN") || clientKeys.count(row.nodeKey);
      r.mac = model::deviceMac(keyMac ? row.nodeKey : d.id);
      r.conflict = conflictRows.count(row.suffix.empty() ? d.id : d.id + "-" + row.suffix) > 0;
      // A duplicate address overrides whatever status the address row carried.
      r.status = r.conflict ? plain("ui.conflictDubbelIp") : row.status;
      r.connected = connectedLines(d, row.suffix, rows);
      out.push_back(std::move(r));
    }
  }
  // Stable, so rows whose labels differ only in case keep the order in which they were built.
  std::stable_sort(out.begin(), out.end(), [](const IpTableRow& a, const IpTableRow& b) {
    return toLower(a.label) < toLower(b.label);
  });
  return out;
}

}  // namespace orv::engine
