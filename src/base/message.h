#pragma once
// A text that leaves the core as a catalogue key with parameters; it becomes words at the edge.
#include <string>
#include <utility>
#include <vector>

namespace orv {

struct Message {
  std::string key;
  std::vector<std::pair<std::string, std::string>> params;
  /// Parameters whose value is itself a catalogue key, translated before it is put in.
  std::vector<std::pair<std::string, std::string>> keyParams;

  bool empty() const { return key.empty(); }
  bool operator==(const Message&) const = default;
};

}  // namespace orv
