/*
 * Describes the ports of each device type: how many it has, their names, lookup by name or number
 * and which are SFP, and derives a stable MAC from an identifier. portCount is the range every
 * other function checks against: switches add copper (default 8) and SFP (default 0) ports,
 * enterprise routers take their module count, TAB ports their links. portName and isSfpPort follow
 * the same per-type layout, and findPort searches portName's names. fnv1a hashes text as UTF-16
 * units and deviceMac builds the address from two such hashes.
 */
#include "model/ports.h"

#include <cstdio>

#include "base/text.h"

namespace orv::model {

namespace {

// Without a router record or a modules array the count is 3; otherwise the array size is held to
// 1..4, so an empty array gives 1 and six modules give 4.
int enterpriseModuleCount(const Device& d) {
  if (!d.enterpriseRouter) return 3;
  const Value* modules = d.enterpriseRouter->get("modules");
  if (!modules || !modules->isArray()) return 3;
  int n = static_cast<int>(modules->asArray().size());
  return n < 1 ? 1 : (n > 4 ? 4 : n);
}

// A module index past the array, or a module without a connector, counts as a copper RJ45 port.
std::string enterpriseConnector(const Device& d, int index) {
  if (!d.enterpriseRouter) return "CAT_RJ45";
  const Value* modules = d.enterpriseRouter->get("modules");
  if (!modules || !modules->isArray() || index >= static_cast<int>(modules->asArray().size()))
    return "CAT_RJ45";
  return modules->asArray()[index].stringOr("connector", "CAT_RJ45");
}

}  // namespace

int portCount(const Device& d) {
  switch (d.type) {
    case DeviceType::PC:
    case DeviceType::PRINTER:
    case DeviceType::ORV_PORT:
    case DeviceType::ACCESS_POINT:
      return 1;
    case DeviceType::LAPTOP:
      // A laptop has a wired port only when hasCatPort is set.
      return d.hasCatPort.value_or(false) ? 1 : 0;
    case DeviceType::SERVER:
    case DeviceType::FIREWALL:
    case DeviceType::SNIFFER:
      return 2;
    case DeviceType::SWITCH:
      return d.portCount.value_or(8) + d.sfpPortCount.value_or(0);
    case DeviceType::ROUTER_CONSUMER:
      return 5;
    case DeviceType::ROUTER_ENTERPRISE:
      return enterpriseModuleCount(d);
    case DeviceType::WCD:
      return d.portCount.value_or(1);
    case DeviceType::TAB_PORT:
      return d.tabPort ? static_cast<int>(d.tabPort->links.size()) : 0;
  }
  return 0;
}

std::string portName(const Device& d, int index) {
  // The wifi index is named wlan0 on every type, before the range check; other indices out of
  // range are named "if" and the number.
  if (index == kWifiPort) return "wlan0";
  if (index < 0 || index >= portCount(d)) return "if" + std::to_string(index);
  switch (d.type) {
    case DeviceType::PC:
    case DeviceType::PRINTER:
    case DeviceType::ORV_PORT:
    case DeviceType::ACCESS_POINT:
    case DeviceType::LAPTOP:
      return "eth0";
    case DeviceType::SERVER:
      return index == 0 ? "eth0" : "mgmt0";
    case DeviceType::FIREWALL:
      return index == 0 ? "eth0" : "eth1";
    case DeviceType::SNIFFER:
      return index == 0 ? "In" : "Out";
    case DeviceType::SWITCH: {
      int copper = d.portCount.value_or(8);
      // Example: 8 copper and 2 SFP ports: index 0 is Fa0/1, 7 is Fa0/8, 8 is Gi0/1.
      if (index < copper) return "Fa0/" + std::to_string(index + 1);
      return "Gi0/" + std::to_string(index - copper + 1);
    }
    case DeviceType::ROUTER_CONSUMER:
      // Index 0 is WAN; indices 1 to 4 are Fa0/1 to Fa0/4.
      if (index == 0) return "WAN";
      return std::string("Fa0/").append(std::to_string(index));
    case DeviceType::ROUTER_ENTERPRISE:
      return "GigabitEthernet0/" + std::to_string(index);
    case DeviceType::WCD:
      return "ISP" + std::to_string(index + 1);
    case DeviceType::TAB_PORT:
      return "T" + std::to_string(index + 1);
  }
  return "if" + std::to_string(index);
}

// A name is matched first, ignoring case, then a text numberAfterPrefix reads as a number below
// the count; -2 when neither fits. Example: on a switch with 8 copper ports, "gi0/1" gives 8.
int findPort(const Device& d, std::string_view nameOrIndex) {
  int n = portCount(d);
  for (int i = 0; i < n; ++i)
    if (equalsIgnoreCase(portName(d, i), nameOrIndex)) return i;
  if (auto num = numberAfterPrefix(nameOrIndex, ""); num && *num < n) return static_cast<int>(*num);
  return -2;
}

// Switch ports past the copper ones are SFP; WCD ports follow their wcdConnectors entry,
// enterprise router ports their module's connector.
bool isSfpPort(const Device& d, int index) {
  if (index < 0 || index >= portCount(d)) return false;
  switch (d.type) {
    case DeviceType::SWITCH:
      return index >= d.portCount.value_or(8);
    case DeviceType::WCD:
      return d.wcdConnectors && index < static_cast<int>(d.wcdConnectors->size()) &&
             (*d.wcdConnectors)[index] == "FIBER_SFP";
    case DeviceType::ROUTER_ENTERPRISE:
      return enterpriseConnector(d, index) == "FIBER_SFP";
    default:
      return false;
  }
}

// FNV-1a over UTF-8 decoded to code points; code points from 0x10000 are fed as a surrogate pair.
// Example: U+1F600 gives 0xF600, fed as 0xD83D then 0xDE00.
std::uint32_t fnv1a(std::string_view text, std::uint32_t start) {
  // Hashes UTF-16 code units, so identifiers hash the same as character codes do.
  std::uint32_t h = start;
  auto mix = [&h](std::uint32_t unit) {
    h ^= unit;
    h *= 16777619u;
  };
  for (std::size_t i = 0; i < text.size();) {
    auto c = static_cast<unsigned char>(text[i]);
    std::uint32_t cp = c;
    int extra = 0;
    if (c >= 0xF0)
      cp = c & 0x07, extra = 3;
    else if (c >= 0xE0)
      cp = c & 0x0F, extra = 2;
    else if (c >= 0xC0)
      cp = c & 0x1F, extra = 1;
    ++i;
    // A sequence cut short at the end is hashed with the bits read so far.
    for (int k = 0; k < extra && i < text.size(); ++k, ++i)
      cp = (cp << 6) | (static_cast<unsigned char>(text[i]) & 0x3F);
    if (cp >= 0x10000) {
      cp -= 0x10000;
      mix(0xD800 + (cp >> 10));
      mix(0xDC00 + (cp & 0x3FF));
    } else {
      mix(cp);
    }
  }
  return h;
}

// The first byte 02 marks a locally administered unicast address; four bytes come from one hash
// and the last from a second hash with another start, so one identifier always gives one MAC. buf
// holds the 17 characters and the terminator.
std::string deviceMac(std::string_view identifier) {
  std::uint32_t h = fnv1a(identifier);
  std::uint32_t h2 = fnv1a(identifier, 2654435769u);
  char buf[18];
  std::snprintf(buf, sizeof buf, "02:%02X:%02X:%02X:%02X:%02X", (h >> 24) & 0xff, (h >> 16) & 0xff,
                (h >> 8) & 0xff, h & 0xff, h2 & 0xff);
  return buf;
}

}  // namespace orv::model
