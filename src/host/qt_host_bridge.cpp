#include "host/qt_host_bridge.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>

#include "app/language.h"

namespace orv::host {

app::HostResult QtHostBridge::call(const std::string& command, const Value&) {
  if (command == "installer_language")
    return {true, installerLanguage(QCoreApplication::applicationDirPath()), {}};
  return {false, Value(), "Onbekend commando: " + command};
}

Value installerLanguage(const QString& programFolder) {
  QFile file(programFolder + "/install-language.txt");
  if (!file.open(QIODevice::ReadOnly)) return app::installerLanguageAnswer(std::nullopt, 0);
  const QByteArray bytes = file.readAll();
  if (file.error() != QFileDevice::NoError) return app::installerLanguageAnswer(std::nullopt, 0);
  QDateTime modified = QFileInfo(file).lastModified();
  std::int64_t stamp = modified.isValid() ? modified.toSecsSinceEpoch() : 0;
  return app::installerLanguageAnswer(bytes.toStdString(), stamp);
}

QSettingsStore::QSettingsStore()
    : m_settings(QSettings::NativeFormat, QSettings::UserScope, "ORV-tool", "ORV-tool") {}

app::KeyValueStore::ReadStatus QSettingsStore::readStatus(const std::string& key, std::string& out) {
  if (m_settings.status() == QSettings::AccessError) return ReadStatus::Failed;
  const QString k = QString::fromStdString(key);
  if (!m_settings.contains(k)) return ReadStatus::Absent;
  out = m_settings.value(k).toString().toStdString();
  return ReadStatus::Found;
}

bool QSettingsStore::write(const std::string& key, const std::string& value) {
  m_settings.setValue(QString::fromStdString(key), QString::fromStdString(value));
  m_settings.sync();
  return m_settings.status() == QSettings::NoError;
}

}  // namespace orv::host
