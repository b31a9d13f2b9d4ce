/*
 * Answers the simulator's host commands: it creates the link service on first use, reads the
 * installer's language file and stores per-user settings in QSettings. Link events are handed from
 * the service's thread to the application object's thread, and after each `orv-pdu` the service is
 * told it was taken. `connect_to_peer` is the only command answered later, with its answer queued
 * back to that same thread. The commands that only stop something do not create the service.
 */
#include "host/qt_host_bridge.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>

#include "app/language.h"
#include "host/link_service.h"

namespace orv::host {

QtHostBridge::QtHostBridge() = default;

LinkService& QtHostBridge::link() {
  // The link's thread starts with the first link command, not with the program.
  if (m_link) return *m_link;
  m_link = std::make_unique<LinkService>();
  // The link's events reach the simulator on the window's thread, in their order.
  m_link->onEvent = [this](const std::string& name, const Value& payload) {
    // Queuing onto the application object runs the handler on the window's thread in arrival
    // order; `eventDelivered` follows the handler, so the service counts a PDU as taken only after
    // the simulator saw it.
    QMetaObject::invokeMethod(
        QCoreApplication::instance(),
        [this, name, payload] {
          if (onEvent) onEvent(name, payload);
          if (name == "orv-pdu") m_link->eventDelivered();
        },
        Qt::QueuedConnection);
  };
  return *m_link;
}

QtHostBridge::~QtHostBridge() = default;

// Unknown commands return a failure with the command's name rather than throwing.
app::HostResult QtHostBridge::call(const std::string& command, const Value& args) {
  if (command == "installer_language")
    return {true, installerLanguage(QCoreApplication::applicationDirPath()), {}};
  if (command == "start_mDNS_discovery")
    return link().startDiscovery(args.stringOr("peerName"), args.stringOr("sessionCode"));
  // Without a link there is nothing to close, send or accept.
  if (command == "disconnect_peer") {
    if (m_link) m_link->disconnectPeer();
    return {true, Value(), {}};
  }
  if (command == "send_pdu_to_peer") return link().sendPdu(args.stringOr("pduData"));
  if (command == "accept_peer") {
    if (m_link) m_link->acceptPeer();
    return {true, Value(), {}};
  }
  return {false, Value(), "Onbekend commando: " + command};
}

void QtHostBridge::callAsync(const std::string& command, const Value& args,
                             std::function<void(app::HostResult)> done) {
  // Every other command is answered at once through `call`, with `done` run on the caller's thread
  // before returning.
  if (command != "connect_to_peer") return done(call(command, args));
  const Value* port = args.get("port");
  // A missing or non-numeric port becomes -1 and is refused, as is 70000, with the same failure
  // text used for a bad address.
  const int p = port && port->isNumber() ? static_cast<int>(port->asDouble()) : -1;
  if (p < 0 || p > 65535) return done({false, Value(), "Ongeldig IP-adres"});
  // The answer comes from the link's thread; the window never waits for it.
  link().connectToPeer(args.stringOr("ip"), p, [done](app::HostResult r) {
    QMetaObject::invokeMethod(
        QCoreApplication::instance(), [done, r] { done(r); }, Qt::QueuedConnection);
  });
}

Value installerLanguage(const QString& programFolder) {
  QFile file(programFolder + "/install-language.txt");
  // A missing or unreadable file still gives an answer, with no language and stamp 0.
  if (!file.open(QIODevice::ReadOnly)) return app::installerLanguageAnswer(std::nullopt, 0);
  const QByteArray bytes = file.readAll();
  if (file.error() != QFileDevice::NoError) return app::installerLanguageAnswer(std::nullopt, 0);
  QDateTime modified = QFileInfo(file).lastModified();
  // The stamp is the file's modification time in seconds since the epoch, or 0 when that time is
  // unknown.
  std::int64_t stamp = modified.isValid() ? modified.toSecsSinceEpoch() : 0;
  return app::installerLanguageAnswer(bytes.toStdString(), stamp);
}

QSettingsStore::QSettingsStore()
    : m_settings(QSettings::NativeFormat, QSettings::UserScope, "ORV-tool", "ORV-tool") {}

app::KeyValueStore::ReadStatus QSettingsStore::readStatus(const std::string& key, std::string& out) {
  // An access error makes every read `Failed`, so callers can tell it apart from a key that is
  // merely `Absent`.
  if (m_settings.status() == QSettings::AccessError) return ReadStatus::Failed;
  const QString k = QString::fromStdString(key);
  if (!m_settings.contains(k)) return ReadStatus::Absent;
  out = m_settings.value(k).toString().toStdString();
  return ReadStatus::Found;
}

bool QSettingsStore::write(const std::string& key, const std::string& value) {
  m_settings.setValue(QString::fromStdString(key), QString::fromStdString(value));
  // Syncing at once lets the status reflect this write; any error returns false.
  m_settings.sync();
  return m_settings.status() == QSettings::NoError;
}

}  // namespace orv::host
