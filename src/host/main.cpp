// orv-tool: the desktop program. The host owns the window and the native services; the simulator's
// state lives in the application layer.
#include <QApplication>
#include <QLocale>
#include <random>

#include "app/application.h"
#include "app/settings_provider.h"
#include "ui/main_window.h"

int main(int argc, char** argv) {
  QApplication qapp(argc, argv);
  QApplication::setApplicationName("ORV-tool");
  QApplication::setOrganizationName("ORV-tool");
  orv::app::GlobalSettingsProvider settings;
  settings.load();
  // The first of the system's preferred languages that the program speaks, else English.
  orv::i18n::Lang lang = orv::i18n::Lang::En;
  for (const QString& tag : QLocale::system().uiLanguages()) {
    if (auto l = orv::i18n::parseLang(tag.section('-', 0, 0).section('_', 0, 0).toLower().toStdString())) {
      lang = *l;
      break;
    }
  }
  orv::app::Application app(settings, lang, std::random_device{}());
  orv::ui::MainWindow window(app);
  window.show();
  return QApplication::exec();
}
