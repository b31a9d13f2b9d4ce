// orv-tool: the desktop program. The host owns the window and the native services; the simulator's
// state lives in the application layer.
#include <QApplication>
#include <QDateTime>
#include <QElapsedTimer>
#include <QLocale>
#include <QTimer>
#include <random>

#include "app/application.h"
#include "app/language.h"
#include "app/settings_provider.h"
#include "host/qt_host_bridge.h"
#include "host/qt_translations.h"
#include "ui/main_window.h"

int main(int argc, char** argv) {
  QApplication qapp(argc, argv);
  QApplication::setApplicationName("ORV-tool");
  QApplication::setOrganizationName("ORV-tool");

  orv::host::QSettingsStore store;
  orv::host::QtHostBridge bridge;
  orv::app::GlobalSettingsProvider settings(&store);
  settings.load();

  // The language is decided before the first text is drawn: stored choice, system, English; then the
  // installer's language once per installation.
  orv::app::LanguageService language(&store);
  std::vector<std::string> systemLanguages;
  for (const QString& tag : QLocale::system().uiLanguages())
    systemLanguages.push_back(tag.toStdString());
  language.decideAtStart(systemLanguages);
  orv::app::HostResult installer = bridge.call("installer_language", orv::Value());
  language.applyInstallerLanguage(installer.ok ? std::optional<orv::Value>(installer.value) : std::nullopt);

  // Qt's own dialogs and buttons speak the same language; without its files they stay English.
  orv::host::QtTranslations qtTexts;
  qtTexts.apply(language.lang());

  orv::app::Application app(settings, language.lang(), std::random_device{}());
  QElapsedTimer clock;
  clock.start();
  app.wallClockMs = [&clock] { return clock.elapsed(); };
  app.epochMs = [] { return QDateTime::currentMSecsSinceEpoch(); };
  app.utcOffset = [] { return QDateTime::currentDateTime().offsetFromUtc() / 60; };
  // The classroom link through the host's link service.
  app.classroomLink().attach(bridge);

  // The simulated clock follows real time while a timer waits (boot timers, ping lines); with nothing
  // pending no timer runs at all.
  QTimer tick;
  tick.setSingleShot(true);
  std::int64_t synced = 0;
  auto schedule = [&] {
    if (auto next = app.nextTimerMs()) {
      tick.start(static_cast<int>(std::max<std::int64_t>(0, *next - app.nowMs())));
    } else {
      tick.stop();
    }
  };
  QObject::connect(&tick, &QTimer::timeout, [&] {
    const std::int64_t now = clock.elapsed();
    app.advanceClock(now - synced);
    synced = now;
    schedule();
  });
  app.onChanged = [&] {
    // Time that passed while nothing waited does not count for the simulation.
    if (!tick.isActive()) synced = clock.elapsed();
    schedule();
  };

  // Records that repeat (routing and link protocols) are written every 10 seconds.
  QTimer periodic;
  periodic.setInterval(10000);
  QObject::connect(&periodic, &QTimer::timeout, [&] { app.writePeriodicRecords(); });
  periodic.start();

  orv::ui::MainWindow window(app, language);
  // The window takes the language change first; Qt's texts follow it.
  language.onChanged = [&qtTexts, windowHandler = language.onChanged](orv::i18n::Lang lang) {
    if (windowHandler) windowHandler(lang);
    qtTexts.apply(lang);
  };
  window.show();
  return QApplication::exec();
}
