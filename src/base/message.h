#pragma once
// A text that leaves the core as a catalogue key with parameters; it becomes words at the edge.
#include <string>
#include <utility>
#include <vector>

namespace orv {

/// A key starting with "=" is literal text: the rest of the key, shown as it is.
struct Message {
  std::string key;
  std::vector<std::pair<std::string, std::string>> params;
  /// Parameters whose value is itself a catalogue key, translated before it is put in.
  std::vector<std::pair<std::string, std::string>> keyParams;

  bool empty() const { return key.empty(); }
  static Message literal(std::string text) { return {"=" + std::move(text), {}, {}}; }
  bool operator==(const Message&) const = default;
};

}  // namespace orv
