#pragma once
// The web browsers of the devices: a navigation shows "loading", decides 550 ms later and plays its
// traffic (the path, the name look-up and the HTTP request); a newer navigation makes an older one void.
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "app/part_context.h"
#include "app/traffic.h"
#include "app/workspaces.h"
#include "engine/browser.h"

namespace orv::app {

inline constexpr int kBrowserStartMs = 550;

/// What one device's browser shows.
struct BrowserView {
  std::string address;             // the address loading or shown
  engine::BrowserOutcome outcome;  // "idle", "loading" or the result
  int navigation = 0;              // counts the navigations of this browser
};

class Browsing {
 public:
  Browsing(PartContext& ctx, Traffic& traffic, const Workspaces& workspaces);

  /// Starts a navigation of a device's browser in the shown tab; an empty address starts nothing.
  bool navigate(const std::string& deviceId, const std::string& typed);
  /// The device's browser (idle when it never navigated).
  const BrowserView& view(const std::string& deviceId) const;
  /// The browser's window closed: it starts idle next time.
  void close(const std::string& deviceId);
  /// Another tab is shown: every browser starts over.
  void reset();

  // Timers on the simulated clock.
  std::optional<std::int64_t> nextEventMs() const;
  /// Handles the next event; true when a browser shows something new or a record was written.
  bool runNextEvent();

 private:
  struct Event {
    std::int64_t atMs = 0;
    std::string deviceId;
    int navigation = 0;
    enum class Kind { Decide, Http } kind = Kind::Decide;
    std::vector<engine::CaptureRecord> records;  // Http: each with its hops
    std::vector<std::vector<engine::Hop>> hops;
  };
  void decide(const Event& e);
  void writeRecords(std::vector<engine::CaptureRecord> records,
                    const std::vector<std::vector<engine::Hop>>& hops);

  PartContext& m_ctx;
  Traffic& m_traffic;
  const Workspaces& m_workspaces;
  std::map<std::string, BrowserView> m_views;
  std::map<std::string, std::string> m_typed;  // the text of the pending navigation, per device
  std::vector<Event> m_events;                 // in time order
};

}  // namespace orv::app
