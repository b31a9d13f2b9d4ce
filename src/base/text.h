#pragma once
// Small text helpers shared by every module.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace orv {

std::string trim(std::string_view s);
/// ASCII lower case; labels and keys are matched with it.
std::string toLower(std::string_view s);
bool equalsIgnoreCase(std::string_view a, std::string_view b);
bool startsWith(std::string_view s, std::string_view prefix);
/// The number after `prefix` when the rest is only digits and fits; "d41" -> 41.
std::optional<std::int64_t> numberAfterPrefix(std::string_view s, std::string_view prefix);

}  // namespace orv
