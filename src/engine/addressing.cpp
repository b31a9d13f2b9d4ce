/*
 * Derives the layer-3 identity of devices from their document records: usable addresses (static,
 * or DHCP looked up by node key in the assignment list), node keys made by appending suffixes to
 * device ids, router interfaces read from enterprise-router and firewall records, the set of VLANs
 * in use, how each port attaches to layer 2, and the rows of the address table. routerInterfaces
 * is the shared source for knownVlans, portAttachments and addressRows, so its ordering and
 * shutdown rules reach all three. The key builders and keyDeviceId work as a pair: every key
 * starts with the device id and keyDeviceId cuts it back at the first marker.
 */
#include "engine/addressing.h"

#include <algorithm>
#include <map>
#include <set>

#include "base/text.h"
#include "engine/ipv4.h"
#include "model/ports.h"

namespace orv::engine {

using model::Device;
using model::DeviceType;

namespace {

// Absent text and whitespace-only text both give an empty string.
std::string textOf(const std::optional<std::string>& s) {
  return s ? trim(*s) : std::string();
}

// Linear search; when several assignments share a client key, the first one wins.
const DhcpAssignment* assignmentFor(const std::vector<DhcpAssignment>& assignments, std::string_view key) {
  for (const auto& a : assignments)
    if (a.clientKey == key) return &a;
  return nullptr;
}

// Gives the fallback when the list is absent, is not an array, the index is out of range, or the
// entry is not a number.
int intAt(const std::optional<Value>& list, int index, int fallback) {
  if (!list || !list->isArray() || index < 0 || index >= static_cast<int>(list->asArray().size()))
    return fallback;
  const Value& v = list->asArray()[index];
  return v.isNumber() ? static_cast<int>(v.asInt()) : fallback;
}

// Same guards as intAt; a missing or non-string entry gives an empty string.
std::string textAt(const std::optional<Value>& list, int index) {
  if (!list || !list->isArray() || index < 0 || index >= static_cast<int>(list->asArray().size())) return "";
  const Value& v = list->asArray()[index];
  return v.isString() ? v.asString() : "";
}

}  // namespace

// Missing entries and values outside 1..4094 both give VLAN 1; for example 0 or 5000 give 1.
int accessVlan(const Device& d, int port) {
  int v = intAt(d.portVlans, port, 1);
  return v < 1 || v > 4094 ? 1 : v;
}

// Exact comparison, so only the lowercase text "trunk" makes a trunk.
bool isTrunk(const Device& d, int port) {
  return textAt(d.portModes, port) == "trunk";
}

namespace {

// VLANs admitted by an allowed-VLAN text: empty, "all" or "alle" admit every VLAN; otherwise numbers
// and ranges separated by commas.
bool vlanAllowed(const std::string& text, int vlan) {
  // Lowercasing makes "ALL" and "All" admit every VLAN too.
  std::string t = toLower(trim(text));
  if (t.empty() || t == "all" || t == "alle") return true;
  std::size_t i = 0;
  while (i < t.size()) {
    auto comma = t.find(',', i);
    // Each part runs from i to the next comma, or to the end for the last part.
    std::string part = trim(t.substr(i, comma == std::string::npos ? std::string::npos : comma - i));
    auto dash = part.find('-');
    // A part without a dash is a single number (hi equals lo); parts whose bounds do not parse are
    // skipped. With "10,20-30", VLAN 25 fails "10" and matches 20..30; a reversed range such as
    // "30-20" admits nothing.
    auto lo = numberAfterPrefix(trim(part.substr(0, dash)), "");
    auto hi = dash == std::string::npos ? lo : numberAfterPrefix(trim(part.substr(dash + 1)), "");
    if (lo && hi && vlan >= *lo && vlan <= *hi) return true;
    if (comma == std::string::npos) break;
    i = comma + 1;
  }
  return false;
}

}  // namespace

// Only ipMode "dhcp" looks for an assignment, and it looks under the device's own id.
std::optional<IpConfig> effectiveIpConfig(const Device& d, const std::vector<DhcpAssignment>& assignments) {
  const bool dhcp = d.config.ipMode && *d.config.ipMode == "dhcp";
  return effectiveIpConfig(d, dhcp ? assignmentFor(assignments, d.id) : nullptr);
}

// In DHCP mode a missing assignment gives no address, even when static fields are filled in.
// Otherwise both the address and the mask must be valid; gateway and DNS are passed on without
// checks.
std::optional<IpConfig> effectiveIpConfig(const Device& d, const DhcpAssignment* a) {
  if (d.config.ipMode && *d.config.ipMode == "dhcp") {
    if (a) return IpConfig{a->ipAddress, a->subnetMask, a->gateway, a->dns};
    return std::nullopt;
  }
  std::string ip = textOf(d.config.ipAddress), mask = textOf(d.config.subnetMask);
  if (!isValidIpv4(ip) || !isValidMask(mask)) return std::nullopt;
  return IpConfig{ip, mask, textOf(d.config.gateway), textOf(d.config.dns)};
}

// A static WAN with an invalid pair gives no address and does not fall back to an assignment; any
// other mode looks up the assignment stored under the WAN key.
std::optional<IpConfig> routerWanAddress(const Device& d, const std::vector<DhcpAssignment>& assignments) {
  const Value* wan = d.config.routerWan && d.config.routerWan->isObject() ? &*d.config.routerWan : nullptr;
  if (wan && wan->stringOr("mode") == "static") {
    std::string ip = trim(wan->stringOr("ipAddress")), mask = trim(wan->stringOr("subnetMask"));
    if (!isValidIpv4(ip) || !isValidMask(mask)) return std::nullopt;
    return IpConfig{ip, mask, trim(wan->stringOr("gateway")), trim(wan->stringOr("dns"))};
  }
  if (const DhcpAssignment* a = assignmentFor(assignments, wanKey(d.id)))
    return IpConfig{a->ipAddress, a->subnetMask, a->gateway, a->dns};
  return std::nullopt;
}

// Each builder appends a fixed marker to the id, for example "r1" gives "r1::iflan", and
// keyDeviceId strips these markers again.
std::string lanKey(std::string_view id) {
  return std::string(id) + "::iflan";
}
// VLAN 1 uses the plain LAN key, so an access port and a trunk's VLAN 1 reach the same node:
// ("r1",1) gives "r1::iflan" and ("r1",20) gives "r1::iflanv20".
std::string lanVlanKey(std::string_view id, int vlan) {
  return vlan == 1 ? lanKey(id) : std::string(id) + "::iflanv" + std::to_string(vlan);
}
std::string wanKey(std::string_view id) {
  return std::string(id) + "::ifwan";
}
std::string switchVlanKey(std::string_view id, int vlan) {
  return std::string(id) + "::vlan" + std::to_string(vlan);
}
std::string wcdPortKey(std::string_view id, int port) {
  return std::string(id) + "::port" + std::to_string(port);
}
std::string routerPortKey(std::string_view id, int port) {
  return std::string(id) + "::gi" + std::to_string(port);
}
std::string mgmtKey(std::string_view id) {
  return std::string(id) + "::mgmt";
}

// find returns npos for an absent marker, so min keeps the full length. "sw1::vlan10" gives "sw1";
// "r1::gi0.v10" gives "r1"; "::if" covers both the LAN and WAN keys.
std::string keyDeviceId(std::string_view key) {
  std::size_t cut = key.size();
  for (std::string_view marker : {"::vlan", "::if", "::port", "::gi", "::mgmt"})
    cut = std::min(cut, key.find(marker));
  return std::string(key.substr(0, cut));
}

// Up needs the interface not shut down and a valid address and mask.
bool RouterInterface::up() const {
  return !shutdown && isValidIpv4(ipAddress) && isValidMask(subnetMask);
}

bool isManagedSwitch(const Device& d) {
  return d.type == DeviceType::SWITCH && d.managed.value_or(false);
}

// A firewall with no firewallDevice record, or with no mode in it, counts as a gateway.
bool isGatewayFirewall(const Device& d) {
  return d.type == DeviceType::FIREWALL &&
         (!d.firewallDevice || d.firewallDevice->stringOr("mode", "gateway") == "gateway");
}

// Only servers whose serverRoles.oobManagement record has enabled set to true.
const Value* enabledOobManagement(const Device& d) {
  if (d.type != DeviceType::SERVER || !d.config.serverRoles) return nullptr;
  const Value* oob = d.config.serverRoles->get("oobManagement");
  return oob && oob->boolOr("enabled", false) ? oob : nullptr;
}

std::vector<RouterInterface> routerInterfaces(const Device& d, const std::vector<DhcpAssignment>* assignments) {
  std::vector<RouterInterface> out;
  // A DHCP interface holds what it was handed out, or nothing.
  auto fromDhcp = [&](RouterInterface& i) {
    // Clearing first keeps configured static values from showing on a DHCP interface that has no
    // assignment; the gateway is only overwritten when an assignment is found.
    i.ipAddress.clear();
    i.subnetMask.clear();
    if (const DhcpAssignment* a = assignments ? assignmentFor(*assignments, i.key) : nullptr) {
      i.ipAddress = a->ipAddress;
      i.subnetMask = a->subnetMask;
      i.gateway = a->gateway;
    }
  };
  if (d.type == DeviceType::ROUTER_ENTERPRISE) {
    const Value* er = d.enterpriseRouter ? &*d.enterpriseRouter : nullptr;
    const Value* ifs = er ? er->get("interfaces") : nullptr;
    const Value* subs = er ? er->get("subinterfaces") : nullptr;
    const int n = model::portCount(d);
    // Interfaces are looked up in the record by port name, one for each port of the device.
    for (int p = 0; p < n; ++p) {
      RouterInterface phys;
      phys.name = model::portName(d, p);
      phys.port = p;
      phys.key = routerPortKey(d.id, p);
      const Value* rec = ifs ? ifs->get(phys.name) : nullptr;
      if (!rec) continue;  // a missing interface has no attachment
      phys.ipAddress = trim(rec->stringOr("ipAddress"));
      phys.subnetMask = trim(rec->stringOr("subnetMask"));
      phys.shutdown = rec->boolOr("shutdown", false);
      phys.dhcp = rec->stringOr("ipMode") == "dhcp";
      phys.helperAddress = trim(rec->stringOr("helperAddress"));
      if (phys.dhcp) fromDhcp(phys);
      out.push_back(phys);
      if (!subs || !subs->isObject()) continue;
      // The map orders subinterfaces by number, so ".2" comes before ".10"; a later name that
      // parses to the same number replaces the earlier one.
      std::map<long long, const Value*> bySubId;
      const std::string prefix = phys.name + ".";
      for (const auto& [name, s] : subs->asObject())
        if (startsWith(name, prefix))
          if (auto id = numberAfterPrefix(name, prefix)) bySubId[*id] = &s;
      for (const auto& [subId, s] : bySubId) {
        RouterInterface sub;
        sub.name = prefix + std::to_string(subId);
        sub.port = p;
        sub.subinterface = true;
        sub.vlan = s->get("vlanId") && s->get("vlanId")->isNumber()
                       ? static_cast<int>(s->get("vlanId")->asInt())
                       : 0;
        sub.ipAddress = trim(s->stringOr("ipAddress"));
        sub.subnetMask = trim(s->stringOr("subnetMask"));
        // A subinterface is shut when its parent is, when it is shut itself, or when its VLAN is
        // missing or 1, so neither of those VLANs ever carries traffic on a subinterface.
        sub.shutdown = phys.shutdown || s->boolOr("shutdown", false) || sub.vlan <= 1;
        // With a VLAN the key is, for example, "r1::gi0.v10"; without one the subinterface number
        // is used, as in "r1::gi0.s3".
        sub.key = sub.vlan > 0 ? phys.key + ".v" + std::to_string(sub.vlan)
                               : phys.key + ".s" + std::to_string(subId);
        sub.dhcp = s->stringOr("ipMode") == "dhcp";
        sub.helperAddress = trim(s->stringOr("helperAddress"));
        if (sub.dhcp) fromDhcp(sub);
        out.push_back(sub);
      }
    }
  } else if (isGatewayFirewall(d)) {
    const Value* ifs = d.firewallDevice ? d.firewallDevice->get("interfaces") : nullptr;
    // A gateway firewall always yields two interfaces on ports 0 and 1; array entries past the
    // second are ignored, and an interface without a valid pair is shut.
    for (int p = 0; p < 2; ++p) {
      RouterInterface i;
      i.name = "GigabitEthernet0/" + std::to_string(p);
      i.port = p;
      i.key = routerPortKey(d.id, p);
      if (ifs && ifs->isArray() && p < static_cast<int>(ifs->asArray().size())) {
        i.ipAddress = trim(ifs->asArray()[p].stringOr("ipAddress"));
        i.subnetMask = trim(ifs->asArray()[p].stringOr("subnetMask"));
      }
      i.shutdown = !(isValidIpv4(i.ipAddress) && isValidMask(i.subnetMask));
      out.push_back(i);
    }
  }
  return out;
}

std::vector<int> knownVlans(const model::SharedList<Device>& devices) {
  // VLAN 1 is always present, and the result comes out sorted because it is built from a std::set.
  std::set<int> vlans{1};
  auto addList = [&](const std::optional<Value>& list) {
    if (!list || !list->isArray()) return;
    for (const auto& v : list->asArray())
      if (v.isNumber() && v.asInt() >= 1 && v.asInt() <= 4094) vlans.insert(static_cast<int>(v.asInt()));
  };
  for (const auto& d : devices) {
    if (isManagedSwitch(d)) {
      addList(d.portVlans);
      if (d.switchLayer == std::optional<std::string>("L3") && d.svis && d.svis->isArray())
        for (const auto& s : d.svis->asArray())
          if (const Value* v = s.get("vlanId"); v && v->isNumber() && v->asInt() >= 1 && v->asInt() <= 4094)
            vlans.insert(static_cast<int>(v->asInt()));
    } else if (d.type == DeviceType::ROUTER_ENTERPRISE) {
      // No assignments are needed here; only the subinterface VLAN is read.
      for (const auto& i : routerInterfaces(d))
        if (i.subinterface && i.vlan >= 1 && i.vlan <= 4094) vlans.insert(i.vlan);
    } else if (d.type == DeviceType::ROUTER_CONSUMER) {
      addList(d.portVlans);
      if (d.portAllowedVlans && d.portAllowedVlans->isArray())
        for (const auto& t : d.portAllowedVlans->asArray()) {
          if (!t.isString()) continue;
          // Every number named in an allowed-VLAN text is a VLAN of the network.
          std::string digits;
          // The appended comma flushes the last number. Runs longer than four digits are dropped
          // before stoi, and ranges add only their endpoints: "10-20,99999" adds 10 and 20.
          for (char c : t.asString() + ",") {
            if (c >= '0' && c <= '9') {
              digits += c;
            } else {
              if (!digits.empty() && digits.size() <= 4) {
                int v = std::stoi(digits);
                if (v >= 1 && v <= 4094) vlans.insert(v);
              }
              digits.clear();
            }
          }
        }
    }
  }
  return {vlans.begin(), vlans.end()};
}

std::vector<Attachment> portAttachments(const Device* d, std::string_view deviceId, int port,
                                        const std::vector<int>& vlans) {
  // Without a device record, the port attaches untagged to any VLAN under the given id.
  if (!d) return {{0, std::string(deviceId), false}};
  const std::string& id = d->id;
  // The virtual source host of a router's ping on a VLAN subinterface sends tagged frames.
  if (const Value* vlan = d->extra.find("pingVlan"); vlan && vlan->isNumber() && startsWith(id, "pingsrc-"))
    return {{static_cast<int>(vlan->asInt()), id, true}};
  switch (d->type) {
    case DeviceType::ROUTER_CONSUMER: {
      // Port 0 of a consumer router is its WAN port.
      if (port == 0) return {{0, wanKey(id), false}};
      // A trunk gives one tagged attachment for each known VLAN its allowed text admits; VLAN 1
      // lands on the LAN key through lanVlanKey.
      if (isTrunk(*d, port)) {
        std::vector<Attachment> out;
        const std::string allowed = textAt(d->portAllowedVlans, port);
        for (int v : vlans)
          if (vlanAllowed(allowed, v)) out.push_back({v, lanVlanKey(id, v), true});
        return out;
      }
      // An access port matches any VLAN (0) but is keyed by the LAN node of its access VLAN.
      return {{0, lanVlanKey(id, accessVlan(*d, port)), false}};
    }
    case DeviceType::WCD:
      return {{0, wcdPortKey(id, port), false}};
    case DeviceType::FIREWALL: {
      // A bridge-mode firewall attaches as itself. A gateway firewall attaches only on a port
      // whose interface has a valid pair, and otherwise gives nothing.
      if (!isGatewayFirewall(*d)) return {{0, id, false}};
      for (const auto& i : routerInterfaces(*d))
        if (i.port == port && isValidIpv4(i.ipAddress) && isValidMask(i.subnetMask))
          return {{0, i.key, false}};
      return {};
    }
    case DeviceType::ROUTER_ENTERPRISE: {
      std::vector<Attachment> out;
      bool physicalUp = false;
      // This relies on routerInterfaces listing each physical interface before its subinterfaces,
      // so physicalUp is set before they are checked. A port with no interface record gives
      // nothing.
      for (const auto& i : routerInterfaces(*d)) {
        if (i.port != port) continue;
        if (!i.subinterface) {
          if (i.shutdown) return {};
          physicalUp = true;
          out.push_back({0, i.key, false});
        } else if (physicalUp && !i.shutdown && i.vlan != 1 && i.vlan > 0) {
          out.push_back({i.vlan, i.key, true});
        }
      }
      return out;
    }
    case DeviceType::SERVER:
      // Server port 1 exists only as the out-of-band management interface.
      if (port == 1)
        return enabledOobManagement(*d) ? std::vector<Attachment>{{0, mgmtKey(id), false}}
                                        : std::vector<Attachment>{};
      return {{0, id, false}};
    case DeviceType::SWITCH: {
      if (!isManagedSwitch(*d)) return {{0, id, false}};
      // A managed trunk is tagged on every known VLAN. An access port gives its VLAN untagged.
      if (isTrunk(*d, port)) {
        std::vector<Attachment> out;
        for (int v : vlans)
          out.push_back({v, switchVlanKey(id, v), true});
        return out;
      }
      int v = accessVlan(*d, port);
      return {{v, switchVlanKey(id, v), false}};
    }
    default:
      return {{0, id, false}};
  }
}

// VLAN 0 matches anything untagged, and only VLAN 1 when tagged: {0} with tagged 10 fails, {0}
// with tagged 1 matches, {0} with untagged 10 matches. Two concrete VLANs match only when equal,
// whatever the tagging.
bool attachmentsMatch(const Attachment& a, const Attachment& b) {
  if (a.vlan == 0 && b.vlan == 0) return true;
  if (a.vlan == 0) return !b.tagged || b.vlan == 1;
  if (b.vlan == 0) return !a.tagged || a.vlan == 1;
  return a.vlan == b.vlan;
}

// True only where portAttachments would return the single untagged attachment under the device id.
// Ping source hosts are excluded because of their pingVlan case, server port 1 because of
// management, and managed switches because of per-VLAN keys.
bool attachesAsItself(const Device& d, int port) {
  switch (d.type) {
    case DeviceType::PC:
    case DeviceType::LAPTOP:
    case DeviceType::PRINTER:
    case DeviceType::ACCESS_POINT:
    case DeviceType::SNIFFER:
    case DeviceType::TAB_PORT:
    case DeviceType::ORV_PORT:
      return !startsWith(d.id, "pingsrc-");
    case DeviceType::SERVER:
      return port != 1;
    case DeviceType::SWITCH:
      return !isManagedSwitch(d);
    default:
      return false;
  }
}

// Agrees with deviceKeys: only these two types get keys other than the bare id.
bool keyedByOwnId(const Device& d) {
  return d.type != DeviceType::ROUTER_CONSUMER && d.type != DeviceType::WCD;
}

// A consumer router is reached through its LAN key only, and a WCD through every one of its port
// keys.
std::vector<std::string> deviceKeys(const Device& d) {
  if (d.type == DeviceType::ROUTER_CONSUMER) return {lanKey(d.id)};
  if (d.type == DeviceType::WCD) {
    std::vector<std::string> keys;
    for (int p = 0; p < model::portCount(d); ++p)
      keys.push_back(wcdPortKey(d.id, p));
    return keys;
  }
  return {d.id};
}

namespace {
Message plain(const char* key) {
  return {key, {}, {}};
}
std::string orDash(const std::string& s) {
  return s.empty() ? "-" : s;
}
}  // namespace

std::vector<AddressRow> addressRows(const Device& d, const std::vector<DhcpAssignment>& assignments,
                                    const std::optional<IpConfig>* effective) {
  std::vector<AddressRow> rows;
  switch (d.type) {
    case DeviceType::SWITCH: {
      if (!isManagedSwitch(d)) return rows;
      // A managed switch always gets a VLAN 1 management row, showing "-" when it has no
      // management IP, with a fixed mask.
      rows.push_back({d.id,
                      "",
                      switchVlanKey(d.id, 1),
                      orDash(textOf(d.managementIp)),
                      "255.255.255.0",
                      {"eng.beheerIpVlan", {{"DEFAULT_VLAN_ID", "1"}}, {}}});
      if (d.switchLayer == std::optional<std::string>("L3") && d.svis && d.svis->isArray()) {
        for (const auto& s : d.svis->asArray()) {
          const Value* v = s.get("vlanId");
          std::string ip = trim(s.stringOr("ipAddress"));
          // SVIs with a VLAN outside 1..4094 or with no address give no row.
          if (!v || !v->isNumber() || v->asInt() < 1 || v->asInt() > 4094 || ip.empty()) continue;
          std::string vlan = std::to_string(v->asInt());
          rows.push_back({d.id,
                          "Vlan" + vlan,
                          switchVlanKey(d.id, static_cast<int>(v->asInt())),
                          ip,
                          orDash(trim(s.stringOr("subnetMask"))),
                          {"eng.sviVlan", {{"vlanId", vlan}}, {}}});
        }
      }
      return rows;
    }
    case DeviceType::WCD:
      return rows;
    case DeviceType::ROUTER_CONSUMER: {
      // The LAN row is always present and always shown as static.
      rows.push_back({d.id, "LAN", lanKey(d.id), orDash(textOf(d.config.ipAddress)),
                      orDash(textOf(d.config.subnetMask)), plain("eng.statisch")});
      const bool staticWan = d.config.routerWan && d.config.routerWan->isObject() &&
                             d.config.routerWan->stringOr("mode") == "static";
      auto wan = routerWanAddress(d, assignments);
      std::string ip, mask;
      // A static WAN shows its configured text even when it is invalid, unlike routerWanAddress,
      // and keeps the static status.
      if (staticWan) {
        ip = trim(d.config.routerWan->stringOr("ipAddress"));
        mask = trim(d.config.routerWan->stringOr("subnetMask"));
      } else if (wan) {
        ip = wan->ipAddress;
        mask = wan->subnetMask;
      }
      rows.push_back({d.id, "WAN", wanKey(d.id), orDash(ip), orDash(mask),
                      plain(staticWan ? "eng.statisch"
                            : wan     ? "eng.dhcpToegewezen"
                                      : "eng.dhcpGeenAdres")});
      return rows;
    }
    case DeviceType::FIREWALL: {
      const bool gateway = isGatewayFirewall(d);
      const Value* ifs = d.firewallDevice ? d.firewallDevice->get("interfaces") : nullptr;
      if (!ifs || !ifs->isArray()) return rows;
      // At most the first two interface entries are read; entries without an address are skipped.
      for (int p = 0; p < static_cast<int>(std::min<std::size_t>(2, ifs->asArray().size())); ++p) {
        const Value& i = ifs->asArray()[p];
        std::string ip = trim(i.stringOr("ipAddress"));
        if (ip.empty()) continue;
        rows.push_back({d.id, p == 0 ? "eth0" : "eth1", gateway ? routerPortKey(d.id, p) : d.id, ip,
                        orDash(trim(i.stringOr("subnetMask"))),
                        plain(gateway ? "eng.statischGateway" : "eng.statischBridgeBeheer")});
      }
      return rows;
    }
    case DeviceType::ROUTER_ENTERPRISE: {
      // Passing the assignments lets DHCP interfaces show what they were handed out.
      for (const auto& i : routerInterfaces(d, &assignments)) {
        const std::string& ip = i.ipAddress;
        const std::string& mask = i.subnetMask;
        // A DHCP interface keeps its row without an address unless it is also shut; a static one
        // needs an address.
        if (i.dhcp) {
          if (ip.empty() && i.shutdown) continue;
        } else if (ip.empty()) {
          continue;
        }
        AddressRow row{d.id, i.name, i.key, orDash(ip), orDash(mask), {}};
        if (i.dhcp)
          row.status = plain(ip.empty() ? "eng.dhcpGeenAdres" : "eng.dhcpToegewezen");
        else if (i.subinterface)
          row.status = {"eng.statischVlan", {{"vlanId", std::to_string(i.vlan)}}, {}};
        else
          row.status = plain("eng.statisch");
        // Shutdown overrides any other status.
        if (i.shutdown) row.status = plain(i.dhcp ? "eng.dhcpShutdown" : "eng.statischShutdown");
        rows.push_back(std::move(row));
      }
      return rows;
    }
    default: {
      // A precomputed effective address, when given, avoids a second lookup.
      const auto eff = effective ? *effective : effectiveIpConfig(d, assignments);
      const bool dhcp = d.config.ipMode && *d.config.ipMode == "dhcp";
      rows.push_back({d.id, "", d.id, eff ? eff->ipAddress : "-", eff ? eff->subnetMask : "-",
                      plain(!dhcp ? "eng.statisch"
                            : eff ? "eng.dhcpToegewezen"
                                  : "eng.dhcpGeenAdres")});
      // An enabled out-of-band record adds a second row under the management key.
      if (const Value* oob = enabledOobManagement(d))
        rows.push_back({d.id, "mgmt0", mgmtKey(d.id), orDash(trim(oob->stringOr("ipAddress"))),
                        orDash(trim(oob->stringOr("subnetMask"))), plain("eng.oobBeheer")});
      return rows;
    }
  }
}

}  // namespace orv::engine
