#pragma once
// Per-user storage of texts by key; the program's lives in the host, tests use the memory store.
#include <map>
#include <optional>
#include <string>

namespace orv::app {

class KeyValueStore {
 public:
  virtual ~KeyValueStore() = default;
  /// The stored text, or nothing when absent or when reading failed.
  virtual std::optional<std::string> read(const std::string& key) = 0;
  /// False when the value could not be written.
  virtual bool write(const std::string& key, const std::string& value) = 0;
};

class MemoryStore : public KeyValueStore {
 public:
  std::optional<std::string> read(const std::string& key) override {
    if (failReads) return std::nullopt;
    auto it = values.find(key);
    return it == values.end() ? std::nullopt : std::optional<std::string>(it->second);
  }
  bool write(const std::string& key, const std::string& value) override {
    if (failWrites) return false;
    values[key] = value;
    return true;
  }
  std::map<std::string, std::string> values;
  bool failReads = false;
  bool failWrites = false;
};

}  // namespace orv::app
