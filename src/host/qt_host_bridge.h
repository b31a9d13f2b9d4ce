#pragma once
// The host's commands for the simulator.
#include <QSettings>
#include <memory>

#include "app/host_bridge.h"
#include "app/key_value_store.h"

namespace orv::host {

class LinkService;

class QtHostBridge : public app::HostBridge {
 public:
  QtHostBridge();
  ~QtHostBridge() override;
  app::HostResult call(const std::string& command, const Value& args) override;
  void callAsync(const std::string& command, const Value& args, std::function<void(app::HostResult)> done) override;
  bool linkAvailable() const override { return true; }

 private:
  LinkService& link();
  std::unique_ptr<LinkService> m_link;
};

/// The installer_language command: [language, stamp] from "install-language.txt" beside the program.
Value installerLanguage(const QString& programFolder);

/// Per-user storage on QSettings.
class QSettingsStore : public app::KeyValueStore {
 public:
  QSettingsStore();
  ReadStatus readStatus(const std::string& key, std::string& out) override;
  bool write(const std::string& key, const std::string& value) override;

 private:
  QSettings m_settings;
};

}  // namespace orv::host
