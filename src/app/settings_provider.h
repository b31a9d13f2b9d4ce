#pragma once
// The settings service: the user's own record, a running task's overrides, and the effective record
// every reader takes.
#include <functional>
#include <optional>
#include <vector>

#include "app/key_value_store.h"
#include "base/value.h"
#include "model/settings.h"

namespace orv::app {

inline constexpr const char* kSettingsKey = "orvstudio_settings";

class GlobalSettingsProvider {
 public:
  /// Without a store the settings live for the run only.
  explicit GlobalSettingsProvider(KeyValueStore* store = nullptr);

  /// Reads the own record from storage: defaults, overlaid by the stored keys, legacy keys migrated.
  void load();

  const model::Settings& settings() const { return m_effective; }
  const model::Settings& ownSettings() const { return m_own; }
  bool taskSettingsActive() const { return m_task.has_value(); }
  /// Where the user's own keys are kept (none: for this run only).
  KeyValueStore* store() const { return m_store; }
  /// The settings a new device is built from (see model::placementSettings).
  model::Settings placementSettings() const {
    return model::placementSettings(m_effective, m_task ? &*m_task : nullptr);
  }
  void setTaskSettings(std::optional<Object> snapshot);
  /// Merges the given keys into the own record and saves it. Keys that are no settings or values of
  /// another kind are refused: false, nothing changed.
  bool updateSettings(const Object& values);
  void resetDefaults();

  /// Calls `listener` after every change of the effective settings.
  /// The returned number removes it again.
  int addListener(std::function<void()> listener) {
    m_listeners.emplace_back(++m_listenerCounter, std::move(listener));
    return m_listenerCounter;
  }
  void removeListener(int id) {
    std::erase_if(m_listeners, [id](const auto& l) { return l.first == id; });
  }
  /// Called when the own record could not be written to storage.
  std::function<void()> onSaveFailed;
  /// Renames older names of the simulated internet's websites while loading.
  std::function<void(Array&)> renameInternetSites = model::renameOldInternetSites;

 private:
  void save();
  void refresh();

  KeyValueStore* m_store;
  model::Settings m_own;
  model::Settings m_effective;
  std::optional<Object> m_task;
  std::vector<std::pair<int, std::function<void()>>> m_listeners;
  int m_listenerCounter = 0;
};

/// Reads a settings record from its stored JSON text (legacy keys migrated); defaults for anything else.
model::Settings settingsFromStoredText(const std::optional<std::string>& text,
                                       const std::function<void(Array&)>& renameSites = {});

}  // namespace orv::app
