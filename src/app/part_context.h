#pragma once
// What the application hands its parts: the shared services (settings, language, ids, clocks, the
// derived network), the one way to change the shown tab's document, and the events that cross parts.
// Parts never reach into each other; what one part's change means for another goes through here.
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "app/edit_guard.h"
#include "base/message.h"
#include "engine/network_state.h"
#include "i18n/catalog.h"
#include "model/document.h"
#include "model/operations.h"
#include "model/settings.h"

namespace orv::app {

class GlobalSettingsProvider;

class PartContext {
 public:
  virtual ~PartContext() = default;

  virtual const model::Settings& settings() const = 0;
  virtual GlobalSettingsProvider& settingsProvider() = 0;
  virtual i18n::Lang language() const = 0;
  std::string text(const Message& m) const { return i18n::translate(language(), m); }
  virtual model::IdCounters& ids() = 0;
  virtual std::mt19937_64& random() = 0;
  /// The running task's rules for editing, if any.
  virtual const EditGuard* editGuard() const = 0;
  /// While a task runs on the tab its teacher locks hold.
  virtual bool locksEnforced() const = 0;

  /// The simulated clock.
  virtual std::int64_t nowMs() const = 0;
  /// The clock animations and notices live by (real time in the program).
  virtual std::int64_t wallNowMs() const = 0;
  /// Milliseconds since the epoch for the times of capture records.
  virtual std::int64_t epochNowMs() const = 0;
  /// Minutes local time is ahead of UTC (times shown on the simulated desktops).
  virtual int utcOffsetMinutes() const = 0;

  /// The network derived from the shown workspace.
  virtual const engine::NetworkState& network() const = 0;
  /// Replaces the shown tab's document as one change: the network follows and the history records it.
  /// False when nothing changed.
  virtual bool commit(model::Document next) = 0;
  /// Derives the network anew (the shown workspace's tabs or the settings changed).
  virtual void recompute() = 0;
  virtual void notifyChanged() = 0;
  /// Posts a warning notice; an empty message posts nothing.
  virtual void warn(const Message& m) = 0;
  virtual void notice(const Message& m) = 0;
  /// Changes until the matching end are recorded as one (a drag, typing into a text box).
  virtual void beginInteraction() = 0;
  virtual void endInteraction() = 0;

  // Events that other parts follow.
  /// Another tab is shown (or the shown one anew): selections, runs and the undo baseline start over.
  virtual void tabShown() = 0;
  /// Tabs are gone: their histories and timers go with them.
  virtual void tabsDropped(const std::vector<std::string>& tabIds) = 0;
  /// Devices of the shown tab started booting.
  virtual void devicesBooting(const std::vector<std::string>& deviceIds) = 0;
  /// Devices of the shown tab are gone.
  virtual void devicesDeleted(const std::vector<std::string>& deviceIds) = 0;
};

}  // namespace orv::app
