#pragma once
// Reading and writing JSON text as Values.
#include <optional>
#include <string>
#include <string_view>

#include "base/value.h"

namespace orv::model {

/// The Value of a JSON text, or nothing when the text is not JSON.
std::optional<Value> parseJson(std::string_view text);
/// JSON text of a value: indented by `indent` spaces, or compact when indent is negative.
std::string writeJson(const Value& value, int indent = 2);

}  // namespace orv::model
