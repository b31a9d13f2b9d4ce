#pragma once
// The simulator meets the host only through named commands with JSON arguments and named events with
// JSON payloads, so tests can stand in for the host.
#include <functional>
#include <string>

#include "base/value.h"

namespace orv::app {

struct HostResult {
  bool ok = false;
  Value value;          // the answer when ok
  std::string failure;  // the host's failure text, shown unchanged
};

class HostBridge {
 public:
  virtual ~HostBridge() = default;
  virtual HostResult call(const std::string& command, const Value& args) = 0;
  /// A command whose answer may come later (dialling a peer): `done` runs on the window's thread, never
  /// inside a wait. By default the answer of `call`.
  virtual void callAsync(const std::string& command, const Value& args, std::function<void(HostResult)> done) {
    done(call(command, args));
  }
  /// Whether the host carries the classroom link.
  virtual bool linkAvailable() const { return false; }
  /// Events from the host: name and payload.
  std::function<void(const std::string&, const Value&)> onEvent;
};

}  // namespace orv::app
