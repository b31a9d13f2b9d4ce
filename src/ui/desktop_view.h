#pragma once
// The Desktop tab of a PC, laptop or server window: the computer's screen. Off or starting, the recovery
// screen of a damaged system, the sign-in screen, a server's Core console, or the desktop with its icons,
// one window per application, the start menu and the taskbar. The screens live in desktop_view.cpp, the
// desktop itself in desktop_shell.cpp, the applications in desktop_apps.cpp and explorer_view.cpp.
#include <QPointer>
#include <QWidget>
#include <map>
#include <string>

#include "orvos/desktop.h"

class QFrame;
class QLabel;
class QLineEdit;
class QListWidget;
class QProgressBar;
class QPushButton;
class QStackedWidget;
class QToolButton;
class QHBoxLayout;

namespace orv::app {
class Application;
}

namespace orv::ui {

class DeviceWindow;
class PromptView;

/// One application's window on the desktop: a title bar with minimize and close, and its content.
struct DesktopWindowFrame {
  QFrame* frame = nullptr;
  QLabel* title = nullptr;
  QWidget* content = nullptr;
  /// Holders in the content for the device window's forms, by form key.
  std::map<std::string, QWidget*> holders;
};

class DesktopView : public QWidget {
  Q_OBJECT
 public:
  DesktopView(app::Application& app, DeviceWindow& window);
  ~DesktopView() override;

  /// Shows the screen as it is now (the clock, the device or the desktop changed).
  void refresh();
  void retranslate();
  /// Gives the keyboard to what the screen asks for first (the sign-in field, the console).
  void focusScreen();
  /// Escape on the desktop: closes the start menu or the dialog; false when neither was open.
  bool dismiss();
  /// Where an open application shows one of the device window's forms; none when no window shown has it.
  QWidget* formHolder(const std::string& key) const;

  /// The screen shown now.
  orvos::Screen screen() const { return m_screen; }
  /// The content of an open application's window (for tests and the form holders).
  QWidget* appWindow(const std::string& appKey) const;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QString t(const char* key) const;
  QString t(const Message& m) const;
  const model::Device* device() const;

  // The screens (desktop_view.cpp).
  QWidget* buildOffScreen();
  QWidget* buildBootingScreen();
  QWidget* buildRecoveryScreen();
  QWidget* buildSignInScreen();
  QWidget* buildCoreScreen();
  void updateOff();
  void updateRecovery();
  void updateSignIn();
  void updateCore();
  void submitSignIn();
  bool powerLocked() const;

  // The desktop (desktop_shell.cpp).
  QWidget* buildDesktopScreen();
  void updateDesktop();
  void updateIcons();
  void updateWindows();
  void updateTaskbar();
  void updateStartMenu();
  void updateDialog();
  void updateApplyBar();
  DesktopWindowFrame makeWindow(const std::string& appKey);
  QWidget* makeAppContent(const std::string& appKey, DesktopWindowFrame& frame);
  void openApp(const std::string& appKey);
  void applyColors();

  app::Application& m_app;
  DeviceWindow& m_window;
  std::string m_id;
  orvos::Screen m_screen = orvos::Screen::Off;
  QStackedWidget* m_screens = nullptr;
  std::map<orvos::Screen, QWidget*> m_pages;

  // Off and starting.
  QToolButton* m_power = nullptr;
  QLabel* m_offText = nullptr;
  QLabel* m_bootText = nullptr;
  // Recovery.
  QLabel* m_recTitle = nullptr;
  QLabel* m_recHeadline = nullptr;
  QLabel* m_recText = nullptr;
  QLabel* m_recMissing = nullptr;
  QLabel* m_recHint = nullptr;
  QLabel* m_recBusy = nullptr;
  QProgressBar* m_recProgress = nullptr;
  QPushButton* m_repair = nullptr;
  QToolButton* m_recPower = nullptr;
  // Sign-in.
  QLabel* m_signInHeading = nullptr;
  QLabel* m_signInText = nullptr;
  QLabel* m_signInHint = nullptr;
  QLabel* m_signInError = nullptr;
  QLineEdit* m_user = nullptr;
  QLineEdit* m_password = nullptr;
  QPushButton* m_signInButton = nullptr;
  std::string m_signInFor;  // the device state the form was filled for
  Message m_shownError;
  // Core console.
  QLabel* m_coreStatus = nullptr;
  QPushButton* m_coreSignOut = nullptr;
  QWidget* m_coreArea = nullptr;
  QPointer<PromptView> m_corePrompt;

  // The desktop.
  QFrame* m_applyBar = nullptr;
  QLabel* m_applyText = nullptr;
  QPushButton* m_applyButton = nullptr;
  QStackedWidget* m_area = nullptr;
  QListWidget* m_icons = nullptr;
  std::string m_iconsFor;
  std::map<std::string, DesktopWindowFrame> m_windows;
  std::string m_activeShown;  // the application whose window shows, empty for the icons
  QFrame* m_taskbar = nullptr;
  QToolButton* m_start = nullptr;
  QHBoxLayout* m_taskButtons = nullptr;
  std::map<std::string, QToolButton*> m_taskButtonFor;
  QLabel* m_domain = nullptr;
  QLabel* m_address = nullptr;
  QLabel* m_clock = nullptr;
  QWidget* m_startOverlay = nullptr;
  QFrame* m_startMenu = nullptr;
  std::string m_startMenuFor;
  QWidget* m_dialogOverlay = nullptr;
  QLabel* m_dialogTitle = nullptr;
  QLabel* m_dialogText = nullptr;
  QPushButton* m_dialogClose = nullptr;
};

}  // namespace orv::ui
