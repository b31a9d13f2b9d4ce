/*
 * Converts between dotted-quad text and 32-bit numbers and builds subnet checks on top. parseIpv4
 * is the single strict parser, and every other helper reaches it directly or through isValidIpv4
 * and ipToNumber. Depending on the helper, an invalid input therefore becomes nullopt, false, 0 or
 * an empty string. Masks are checked for contiguous ones before their bits are counted, and host
 * validation and the overlap search combine these pieces.
 */
#include "engine/ipv4.h"

#include <algorithm>
#include <cmath>

#include "base/text.h"

namespace orv::engine {

std::optional<std::uint32_t> parseIpv4(std::string_view input) {
  // Trimmed without a copy: this runs for every address of every recomputation.
  auto isBlank = [](char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\v';
  };
  while (!input.empty() && isBlank(input.front()))
    input.remove_prefix(1);
  while (!input.empty() && isBlank(input.back()))
    input.remove_suffix(1);
  std::string_view text = input;
  std::uint32_t value = 0;
  int parts = 0;
  std::size_t i = 0;
  while (true) {
    std::size_t start = i;
    int octet = 0;
    while (i < text.size() && text[i] >= '0' && text[i] <= '9') {
      octet = octet * 10 + (text[i] - '0');
      ++i;
      // A fourth digit fails here before octet can grow further, so "1000.0.0.0" is refused.
      if (i - start > 3) return std::nullopt;
    }
    if (i == start || octet > 255) return std::nullopt;
    // Each octet is shifted in from the right, so after four groups the first one sits in the top
    // byte.
    value = (value << 8) | static_cast<std::uint32_t>(octet);
    ++parts;
    if (i == text.size()) break;
    // A dot after the fourth group, as in "1.2.3.4.", is refused here; "1.2.3." fails one round
    // later on the empty group.
    if (text[i] != '.' || parts == 4) return std::nullopt;
    ++i;
  }
  if (parts != 4) return std::nullopt;
  return value;
}

bool isValidIpv4(std::string_view text) {
  return parseIpv4(text).has_value();
}

std::uint32_t ipToNumber(std::string_view text) {
  return parseIpv4(text).value_or(0);
}

std::string numberToIp(std::uint32_t v) {
  // Written digit by digit: addresses are formatted for every client of every pass.
  char buffer[16];
  char* w = buffer;
  for (int shift = 24; shift >= 0; shift -= 8) {
    const unsigned octet = (v >> shift) & 255;
    // A digit is written only when a higher one exists, so 5 prints as "5"; for 105 the middle 0
    // is still written because octet is at least 10.
    if (octet >= 100) *w++ = static_cast<char>('0' + octet / 100);
    if (octet >= 10) *w++ = static_cast<char>('0' + octet / 10 % 10);
    *w++ = static_cast<char>('0' + octet % 10);
    if (shift) *w++ = '.';
  }
  return std::string(buffer, w);
}

std::string networkAddress(std::string_view ip, std::string_view mask) {
  // With an invalid ip or mask that side counts as 0, so the result becomes 0.0.0.0.
  return numberToIp(ipToNumber(ip) & ipToNumber(mask));
}

bool sameSubnet(std::string_view a, std::string_view mask, std::string_view b) {
  auto na = parseIpv4(a), nm = parseIpv4(mask), nb = parseIpv4(b);
  return na && nm && nb && (*na & *nm) == (*nb & *nm);
}

bool isValidMask(std::string_view text) {
  auto m = parseIpv4(text);
  if (!m) return false;
  std::uint32_t inverted = ~*m;
  return (inverted & (inverted + 1)) == 0;  // ones followed by zeros
}

int maskPrefixLength(std::string_view mask) {
  std::uint32_t m = ipToNumber(mask);
  int n = 0;
  // Each round clears the lowest one bit, so the loop runs once per set bit; for a contiguous mask
  // that count is the prefix length.
  for (; m; m &= m - 1)
    ++n;
  return n;
}

std::string prefixToMask(double prefix) {
  // Rounds, then clamps to 0..32: 23.6 becomes 24, and NaN or infinity becomes 0.
  int p = std::isfinite(prefix) ? static_cast<int>(std::clamp(std::round(prefix), 0.0, 32.0)) : 0;
  // Prefix 0 is handled apart because shifting a 32-bit value by 32 is undefined. Prefix 24 gives
  // 0xFFFFFFFF << 8, which is 255.255.255.0.
  std::uint32_t m = p == 0 ? 0 : 0xFFFFFFFFu << (32 - p);
  return numberToIp(m);
}

std::optional<Cidr> parseCidr(std::string_view input) {
  std::string text = trim(input);
  auto slash = text.find('/');
  if (slash == std::string::npos) return std::nullopt;
  std::string addr = text.substr(0, slash);
  std::string pfx = trim(text.substr(slash + 1));
  // The prefix must have one or two digits, so "/032" and a bare "/" both fail.
  if (!isValidIpv4(addr) || pfx.empty() || pfx.size() > 2) return std::nullopt;
  int p = 0;
  for (char c : pfx) {
    if (c < '0' || c > '9') return std::nullopt;
    p = p * 10 + (c - '0');
  }
  if (p > 32) return std::nullopt;
  return Cidr{trim(addr), p};
}

std::string ipClass(std::string_view ip) {
  // An invalid address reads as 0 and so falls in class A.
  int first = static_cast<int>(ipToNumber(ip) >> 24);
  if (first <= 127) return "A";
  if (first <= 191) return "B";
  if (first <= 223) return "C";
  if (first <= 239) return "D";
  return "E";
}

std::string hostInRange(std::string_view range, double octet) {
  auto c = parseCidr(range);
  if (!c) return "";
  std::uint32_t n = ipToNumber(c->address);
  int o = std::isfinite(octet) ? static_cast<int>(std::clamp(std::round(octet), 0.0, 254.0)) : 0;
  return numberToIp((n & 0xFFFFFF00u) | static_cast<std::uint32_t>(o));
}

std::string offsetHost(std::string_view ip, int n) {
  auto v = parseIpv4(ip);
  if (!v) return "";
  // Widened so that an offset near the int limits still clamps instead of overflowing.
  long long last = std::clamp(static_cast<long long>(*v & 255) + n, 0LL, 254LL);
  return numberToIp((*v & 0xFFFFFF00u) | static_cast<std::uint32_t>(last));
}

// Checks run in order: address, mask shape, prefix 0, prefix above 30, then whether the address is
// the network or broadcast address of its own subnet. The first failing check decides the message.
Message validateHostAddress(std::string_view ipIn, std::string_view maskIn) {
  std::string ip = trim(ipIn), mask = trim(maskIn);
  if (!isValidIpv4(ip)) {
    // An empty address takes its placeholder from a message key instead of the raw text.
    if (ip.empty()) return {"eng.invalidIp", {}, {{"ip", "eng.emptyParen"}}};
    return {"eng.invalidIp", {{"ip", ip}}, {}};
  }
  if (!isValidMask(mask)) return {"eng.invalidMask", {{"mask", mask}}, {}};
  int prefix = maskPrefixLength(mask);
  if (prefix == 0) return {"eng.subnetmasker000", {}, {}};
  if (prefix > 30) return {"eng.subnetmaskerLaatGeenRuimte", {{"prefix", std::to_string(prefix)}}, {}};
  std::uint32_t a = ipToNumber(ip), m = ipToNumber(mask);
  std::uint32_t net = a & m;
  const std::vector<std::pair<std::string, std::string>> where = {{"numberToIp", numberToIp(net)},
                                                                  {"prefix", std::to_string(prefix)}};
  if (a == net) {
    auto p = where;
    p.insert(p.begin(), {"ip", ip});
    return {"eng.isHetNetwerkadresVan", p, {}};
  }
  if (a == (net | ~m)) {
    auto p = where;
    p.insert(p.begin(), {"ip", ip});
    return {"eng.isHetBroadcastadresVan", p, {}};
  }
  return {};
}

const InterfaceAddress* findOverlappingInterface(const std::vector<InterfaceAddress>& interfaces,
                                                 std::string_view ip, std::string_view mask,
                                                 std::string_view ownName) {
  auto a = parseIpv4(ip), m = parseIpv4(mask);
  // An invalid own address or mask overlaps nothing.
  if (!a || !m || !isValidMask(mask)) return nullptr;
  for (const auto& i : interfaces) {
    if (i.name == ownName) continue;
    auto b = parseIpv4(i.ipAddress), bm = parseIpv4(i.subnetMask);
    if (!b || !bm || !isValidMask(i.subnetMask)) continue;
    std::uint32_t both = *m & *bm;
    if ((*a & both) == (*b & both)) return &i;
  }
  return nullptr;
}

}  // namespace orv::engine
