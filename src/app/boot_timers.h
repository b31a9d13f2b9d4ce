#pragma once
// Boot timers: when each booting device (by tab and device) has finished booting.
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace orv::app {

class BootTimers {
 public:
  struct Due {
    std::string tabId, deviceId;
    std::int64_t atMs = 0;
  };
  /// The devices of a tab finish booting at `endMs`.
  void start(const std::string& tabId, const std::vector<std::string>& deviceIds, std::int64_t endMs);
  void forgetDevices(const std::string& tabId, const std::vector<std::string>& deviceIds);
  void forgetTab(std::string_view tabId);
  /// The timer that runs out first, if any.
  std::optional<Due> next() const;
  /// Removes the timer that runs out first.
  void pop();

 private:
  std::map<std::pair<std::string, std::string>, std::int64_t> m_ends;
};

}  // namespace orv::app
