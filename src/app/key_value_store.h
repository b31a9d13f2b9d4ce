#pragma once
// Per-user storage of texts by key; the program's lives in the host, tests use the memory store.
#include <map>
#include <optional>
#include <string>

namespace orv::app {

class KeyValueStore {
 public:
  enum class ReadStatus { Found, Absent, Failed };

  virtual ~KeyValueStore() = default;
  /// Reads a key into `out`; says whether it was there or whether reading failed.
  virtual ReadStatus readStatus(const std::string& key, std::string& out) = 0;
  /// False when the value could not be written.
  virtual bool write(const std::string& key, const std::string& value) = 0;

  /// The stored text, or nothing when absent or when reading failed.
  std::optional<std::string> read(const std::string& key) {
    std::string v;
    if (readStatus(key, v) == ReadStatus::Found) return v;
    return std::nullopt;
  }
};

class MemoryStore : public KeyValueStore {
 public:
  ReadStatus readStatus(const std::string& key, std::string& out) override {
    if (failReads) return ReadStatus::Failed;
    auto it = values.find(key);
    if (it == values.end()) return ReadStatus::Absent;
    out = it->second;
    return ReadStatus::Found;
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
