#pragma once
// Ports of a device: how many, their names, their media; and the derived MAC addresses.
#include <cstdint>
#include <string>
#include <string_view>

#include "model/document.h"

namespace orv::model {

inline constexpr int kWifiPort = -1;

/// Number of ports in the fixed order of the device's type.
int portCount(const Device& d);
/// "eth0", "Fa0/1", "Gi0/1", "GigabitEthernet0/0", "WAN", "ISP1", "T1", "In", "wlan0" (-1), "if7" (outside).
std::string portName(const Device& d, int index);
/// The index of a port by its name (case-insensitive) or by its number; -2 when there is none.
int findPort(const Device& d, std::string_view nameOrIndex);
/// An SFP (fibre) port: a switch port past the copper ports, a WCD or enterprise-router fibre connector.
bool isSfpPort(const Device& d, int index);
/// Whether a port index exists on the device (the radio excluded).
inline bool hasPort(const Device& d, int index) {
  return index >= 0 && index < portCount(d);
}

/// 32-bit FNV-1a over the character codes, from the given start value.
std::uint32_t fnv1a(std::string_view text, std::uint32_t start = 2166136261u);
/// "02" and five hash bytes of the identifier, upper-case pairs joined by ":".
std::string deviceMac(std::string_view identifier);
inline constexpr std::string_view kBroadcastMac = "FF:FF:FF:FF:FF:FF";

}  // namespace orv::model
