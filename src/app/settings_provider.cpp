/*
 * Reads stored settings text into a Settings value laid over the defaults. It keeps the user's own
 * settings, an optional task overlay and the effective mix of both. Every change to either
 * recomputes the effective settings and calls each listener, and changes to the user's own
 * settings are also written to the store.
 */
#include "app/settings_provider.h"

#include "model/json.h"

namespace orv::app {

model::Settings settingsFromStoredText(const std::optional<std::string>& text,
                                       const std::function<void(Array&)>& renameSites) {
  model::Settings defaults;
  if (!text) return defaults;
  auto v = model::parseJson(*text);
  // Missing or unparseable text, or JSON that is not an object, yields the plain defaults.
  if (!v || !v->isObject()) return defaults;
  Object stored = v->asObject();
  if (auto legacy = stored.find("allowEnterpriseRouterWebGui")) {
    Value old = *legacy;
    stored.erase("allowEnterpriseRouterWebGui");
    // The old flag is inverted into the new key, so true becomes read-only false, unless the new
    // key is already stored. A non-bool old value is just dropped.
    if (old.isBool() && !stored.contains("enterpriseWebGuiReadOnly"))
      stored.set("enterpriseWebGuiReadOnly", !old.asBool());
  }
  if (Value* sites = stored.find("internetSites"); sites && sites->isArray() && renameSites)
    renameSites(sites->asArray());
  return model::overlaySettings(defaults, stored);
}

GlobalSettingsProvider::GlobalSettingsProvider(KeyValueStore* store) : m_store(store) {
  refresh();
}

void GlobalSettingsProvider::load() {
  m_own = settingsFromStoredText(m_store ? m_store->read(kSettingsKey) : std::nullopt, renameInternetSites);
  refresh();
}

void GlobalSettingsProvider::setTaskSettings(std::optional<Object> snapshot) {
  m_task = std::move(snapshot);
  refresh();
}

bool GlobalSettingsProvider::updateSettings(const Object& values) {
  model::Settings next = m_own;
  // Any rejected key discards the whole update: nothing is saved and no listener runs.
  for (const auto& [k, v] : values)
    if (!model::setSetting(next, k, v)) return false;
  m_own = std::move(next);
  save();
  refresh();
  return true;
}

void GlobalSettingsProvider::resetDefaults() {
  m_own = model::Settings{};
  save();
  refresh();
}

void GlobalSettingsProvider::save() {
  if (!m_store) return;
  if (!m_store->write(kSettingsKey, model::writeJson(model::settingsToValue(m_own), -1)) && onSaveFailed)
    onSaveFailed();
}

void GlobalSettingsProvider::refresh() {
  // Task values override the user's own.
  m_effective = m_task ? model::overlaySettings(m_own, *m_task) : m_own;
  auto listeners = m_listeners;  // a listener may remove itself
  for (const auto& l : listeners)
    l.second();
}

}  // namespace orv::app
