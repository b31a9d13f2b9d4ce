#pragma once
// The main window of the program: it shows the application state and forwards the user's actions.
#include <QMainWindow>
#include <map>
#include <vector>

class QAction;
class QActionGroup;
class QComboBox;
class QLabel;
class QMenu;

namespace orv::app {
class Application;
class LanguageService;
}  // namespace orv::app

namespace orv::ui {

class NoticeArea;

inline constexpr const char* kWindowTitle = "ORV-tool v1.0.0";

class MainWindow : public QMainWindow {
  Q_OBJECT
 public:
  MainWindow(app::Application& app, app::LanguageService& language, QWidget* parent = nullptr);
  ~MainWindow() override;

  NoticeArea* noticeArea() const { return m_notices; }
  QMenu* viewMenu() const { return m_viewMenu; }
  QMenu* optionsMenu() const { return m_optionsMenu; }
  QMenu* languageMenu() const { return m_languageMenu; }

  /// Shows every text in the current language.
  void retranslate();
  /// Shows the settings: theme, dark mode and the state of the menu items.
  void applySettings();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void buildMenus();
  QString txt(const char* key) const;
  QLabel* addSection(QMenu* menu);
  void setSetting(const char* key, bool value);
  void setSetting(const char* key, const QString& value);

  app::Application& m_app;
  app::LanguageService& m_language;
  NoticeArea* m_notices = nullptr;
  int m_settingsListener = 0;

  QWidget* m_band = nullptr;
  QMenu* m_viewMenu = nullptr;
  QMenu* m_optionsMenu = nullptr;
  QMenu* m_languageMenu = nullptr;
  QAction* m_grid = nullptr;
  QAction* m_snapping = nullptr;
  QLabel* m_canvasBgLabel = nullptr;
  QComboBox* m_canvasBg = nullptr;
  QLabel* m_toolboxSection = nullptr;
  QAction* m_compact = nullptr;
  QAction* m_expanded = nullptr;
  QAction* m_darkMode = nullptr;
  QLabel* m_themeSection = nullptr;
  std::map<QString, QAction*> m_themes;  // by theme value
  std::vector<QAction*> m_languages;     // nl, en, de
  QString m_appliedTheme;
  int m_appliedDark = -1;
};

}  // namespace orv::ui
