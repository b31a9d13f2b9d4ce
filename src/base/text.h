#pragma once
// Small text helpers shared by every module.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace orv {

std::string trim(std::string_view s);
/// ASCII lower case; labels and keys are matched with it.
std::string toLower(std::string_view s);
bool equalsIgnoreCase(std::string_view a, std::string_view b);
bool startsWith(std::string_view s, std::string_view prefix);
/// The number after `prefix` when the rest is only digits and fits; "d41" -> 41.
std::optional<std::int64_t> numberAfterPrefix(std::string_view s, std::string_view prefix);

/// One character of UTF-8 text: its code point and where its bytes lie. A byte that starts no complete
/// sequence counts as a character of its own with the byte's value.
struct Utf8Char {
  std::uint32_t cp = 0;
  std::size_t start = 0, length = 0;
};
std::vector<Utf8Char> utf8Chars(std::string_view s);

}  // namespace orv
