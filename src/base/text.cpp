/*
 * ASCII text helpers: trimming, lower-casing, case-free comparison, prefix tests, a
 * prefix-then-digits parser that refuses overflow, and a UTF-8 splitter that never fails on bad
 * bytes.
 */
#include "base/text.h"

#include <limits>

namespace orv {

std::string trim(std::string_view s) {
  const char* ws = " \t\r\n\f\v";
  auto b = s.find_first_not_of(ws);
  // Empty or all-whitespace input gives an empty string.
  if (b == std::string_view::npos) return {};
  auto e = s.find_last_not_of(ws);
  return std::string(s.substr(b, e - b + 1));
}

std::string toLower(std::string_view s) {
  std::string r(s);
  for (char& c : r)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return r;
}

bool equalsIgnoreCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  return toLower(a) == toLower(b);
}

bool startsWith(std::string_view s, std::string_view prefix) {
  // substr clamps to the size of s, so a prefix longer than s compares unequal instead of
  // throwing.
  return s.substr(0, prefix.size()) == prefix;
}

std::optional<std::int64_t> numberAfterPrefix(std::string_view s, std::string_view prefix) {
  if (!startsWith(s, prefix) || s.size() == prefix.size()) return std::nullopt;
  std::int64_t n = 0;
  constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();
  for (char c : s.substr(prefix.size())) {
    if (c < '0' || c > '9') return std::nullopt;
    int digit = c - '0';
    // n*10+digit stays within kMax exactly when n <= (kMax-digit)/10 with integer division; at n =
    // 922337203685477580, digit 7 passes and digit 8 is refused.
    if (n > (kMax - digit) / 10) return std::nullopt;
    n = n * 10 + digit;
  }
  return n;
}

std::vector<Utf8Char> utf8Chars(std::string_view s) {
  std::vector<Utf8Char> out;
  for (std::size_t i = 0; i < s.size();) {
    const auto c = static_cast<unsigned char>(s[i]);
    // The lead byte sets the continuation count: 0xF0 and up 3, 0xE0 2, 0xC0 1; lower bytes, stray
    // continuation bytes included, stand alone.
    std::size_t extra = c >= 0xF0 ? 3 : c >= 0xE0 ? 2 : c >= 0xC0 ? 1 : 0;
    // The last continuation byte must lie inside s.
    bool valid = i + extra < s.size();
    for (std::size_t k = 1; valid && k <= extra; ++k)
      valid = (static_cast<unsigned char>(s[i + k]) & 0xC0) == 0x80;
    // A truncated or malformed sequence makes the lead byte a one-byte character with its own
    // value.
    if (!valid) extra = 0;
    // For C3 A9: extra is 1, cp starts at 0x03, and (0x03 << 6) | 0x29 gives 0xE9.
    std::uint32_t cp = extra == 3 ? c & 0x07u : extra == 2 ? c & 0x0Fu : extra == 1 ? c & 0x1Fu : c;
    for (std::size_t k = 1; k <= extra; ++k)
      cp = (cp << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3Fu);
    out.push_back({cp, i, 1 + extra});
    i += 1 + extra;
  }
  return out;
}

}  // namespace orv
