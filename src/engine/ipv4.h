#pragma once
// IPv4 helpers: addresses and masks are dotted-quad text; every helper trims its input first.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/message.h"

namespace orv::engine {

bool isValidIpv4(std::string_view text);
/// The 32-bit value, most significant octet first; 0 for an invalid address.
std::uint32_t ipToNumber(std::string_view text);
std::string numberToIp(std::uint32_t value);
/// The number of a valid address, or nothing.
std::optional<std::uint32_t> parseIpv4(std::string_view text);
std::string networkAddress(std::string_view ip, std::string_view mask);
/// a, mask and b all valid and equal under the mask of the first side.
bool sameSubnet(std::string_view a, std::string_view mask, std::string_view b);
bool isValidMask(std::string_view text);
int maskPrefixLength(std::string_view mask);
std::string prefixToMask(double prefix);

struct Cidr {
  std::string address;
  int prefix = 0;
};
std::optional<Cidr> parseCidr(std::string_view text);
/// "A" to "E" by the first octet.
std::string ipClass(std::string_view ip);
/// The first three octets of a valid range followed by the octet (rounded, clamped to 0 to 254).
std::string hostInRange(std::string_view range, double octet);
/// A valid address with its last octet raised by n, clamped to 0 to 254.
std::string offsetHost(std::string_view ip, int n);
/// Empty when the pair can be set on an interface, else the message that says why not.
Message validateHostAddress(std::string_view ip, std::string_view mask);

struct InterfaceAddress {
  std::string name;
  std::string ipAddress;
  std::string subnetMask;
};
/// The first other interface with a valid address whose network overlaps, compared under both masks.
const InterfaceAddress* findOverlappingInterface(const std::vector<InterfaceAddress>& interfaces,
                                                 std::string_view ip, std::string_view mask,
                                                 std::string_view ownName);

}  // namespace orv::engine
