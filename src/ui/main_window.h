#pragma once
// The main window of the program: it shows the application state and forwards the user's actions.
// Its areas live in files of their own: main_window_menus (the menus and shortcuts), main_window_files
// (open, save, export and exit), main_window_tabs (closing tabs and workspaces).
#include <QMainWindow>
#include <QPointer>
#include <functional>
#include <map>
#include <optional>
#include <string>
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
class CanvasView;
class Toolbox;
class TabStrip;
class IpTableWindow;
class DeviceWindow;
class TaskPanel;
class ResultsView;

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
  QMenu* fileMenu() const { return m_fileMenu; }
  QMenu* editMenu() const { return m_editMenu; }
  CanvasView* canvas() const { return m_canvas; }
  Toolbox* toolbox() const { return m_toolbox; }
  TabStrip* tabStrip() const { return m_tabStrip; }
  IpTableWindow* ipTableWindow() const { return m_ipTableWindow; }
  TaskPanel* taskPanel() const { return m_taskPanel; }

  /// Opens the settings window of a device, when its type has one; false when it has none.
  std::function<bool(const std::string& deviceId)> openDeviceWindow;

  // The questions the window asks, replaceable so tests can answer them.
  /// Closing an unsaved tab or workspace: 0 save, 1 close without saving, 2 cancel.
  std::function<int(const QString& text, bool deleteWording)> askUnsaved;
  /// Deleting a network sniffer between two devices: true restore, false delete everything, none cancel.
  std::function<std::optional<bool>()> askSnifferRestore;

  /// Places a toolbox item at the centre of the view (devices) or starts its drawing tool.
  void toolboxClicked(const QString& key);
  void closeTab(const std::string& tabId, bool deleteWording);
  void closeWorkspace(const std::string& workspaceId, bool deleteWording);
  void openIpTable();
  /// FILE menu: open a ".orv" file; save the shown tab or workspace. Saves return false when cancelled or
  /// failed (the unsaved markers stay).
  void openFile();
  /// FILE menu: open a task or exam file into its own tab.
  void openTask();
  /// TEACHER menu: open handed-in result files in the results view.
  void openResults();
  ResultsView* resultsView() const;
  /// Where results are opened from; replaceable so tests can answer the dialog (empty: cancelled).
  std::function<QStringList(const QString& title, const QString& filter)> askOpenPaths;
  /// Saves the running task's result file (its dialog); true when saved.
  bool saveTaskResult();
  bool saveTab(const std::string& tabId);
  bool saveWorkspace(const std::string& workspaceId);
  /// Where a save goes; replaceable so tests can answer the dialog (empty: cancelled).
  std::function<QString(const QString& title, const QString& suggested, const QString& filter)> askSavePath;
  std::function<QString(const QString& title, const QString& filter)> askOpenPath;
  /// The exit question: 0 save and exit, 1 exit without saving, 2 stay.
  std::function<int()> askExit;
  /// The open settings window of a device, if any.
  DeviceWindow* deviceWindow(const std::string& deviceId) const;

  /// Shows every text in the current language.
  void retranslate();
  /// Shows the settings: theme, dark mode and the state of the menu items.
  void applySettings();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void closeEvent(QCloseEvent* e) override;

 private:
  QString txt(const char* key) const;
  /// txt() for a button, menu or menu item, where an "&" would otherwise mark a shortcut.
  QString buttonText(const char* key) const;
  /// After every change of the application: the menu items' states and the IP table, when shown.
  void updateFromApp();
  /// The running task's app options on the menus, the canvas and the IP table.
  void applyTaskOptions();
  /// The canvas with the toolbox and the settings windows of devices.
  void connectCanvas();

  // The menus (main_window_menus.cpp).
  void buildMenus();
  void retranslateMenus();
  void applyMenuSettings(const QString& theme);
  void updateEditActions();
  bool typingInField() const;
  QLabel* addSection(QMenu* menu);
  void setSetting(const char* key, bool value);
  void setSetting(const char* key, const QString& value);

  // The FILE actions and their dialogs (main_window_files.cpp).
  void setUpFileQuestions();
  void exportJson();

  // Tabs and workspaces (main_window_tabs.cpp).
  void connectTabStrip();

  app::Application& m_app;
  app::LanguageService& m_language;
  NoticeArea* m_notices = nullptr;
  int m_settingsListener = 0;

  QWidget* m_band = nullptr;
  QMenu* m_viewMenu = nullptr;
  QMenu* m_optionsMenu = nullptr;
  QMenu* m_languageMenu = nullptr;
  CanvasView* m_canvas = nullptr;
  TaskPanel* m_taskPanel = nullptr;
  QAction* m_openTask = nullptr;
  QMenu* m_teacherMenu = nullptr;
  QAction* m_openResults = nullptr;
  QPointer<ResultsView> m_resultsView;
  Toolbox* m_toolbox = nullptr;
  TabStrip* m_tabStrip = nullptr;
  IpTableWindow* m_ipTableWindow = nullptr;
  QMenu* m_fileMenu = nullptr;
  QMenu* m_editMenu = nullptr;
  QAction* m_new = nullptr;
  QAction* m_newWorkspace = nullptr;
  QAction* m_exportJson = nullptr;
  QAction* m_open = nullptr;
  QAction* m_openWorkspace = nullptr;
  QAction* m_saveTab = nullptr;
  QAction* m_saveWorkspace = nullptr;
  QAction* m_exit = nullptr;
  QAction* m_convert = nullptr;
  QLabel* m_exportSection = nullptr;
  QAction* m_undo = nullptr;
  QAction* m_redo = nullptr;
  QAction* m_cut = nullptr;
  QAction* m_copy = nullptr;
  QAction* m_paste = nullptr;
  QAction* m_delete = nullptr;
  QAction* m_zoomIn = nullptr;
  QAction* m_zoomOut = nullptr;
  QAction* m_zoomReset = nullptr;
  QLabel* m_zoomStatus = nullptr;
  QAction* m_deviceInfo = nullptr;
  bool m_userDeviceInfo = true;  // the user's own choice, kept while a task forces another
  int m_changeListener = 0;
  std::map<std::string, QPointer<DeviceWindow>> m_deviceWindows;
  // The size the user last gave a settings window, by device type, for this run of the program.
  std::map<int, QSize> m_deviceWindowSizes;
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
