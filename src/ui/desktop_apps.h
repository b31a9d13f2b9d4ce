#pragma once
// The desktop's applications that are windows of their own: Network & Settings, Server Manager and the
// applications whose tools come later. The command prompt (prompt_view.h), the web browser (the device
// window's browser form) and the explorer (explorer_view.h) live elsewhere.
#include <QWidget>
#include <map>
#include <string>
#include <utility>
#include <vector>

class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;

namespace orv::app {
class Application;
}

namespace orv::ui {

class DeviceWindow;

/// The content of an application's window; told when anything changed.
class AppContent : public QWidget {
  Q_OBJECT
 public:
  using QWidget::QWidget;
  virtual void refresh() {}
};

/// Network & Settings: the system's rows, the network and firewall forms of the device window with an
/// apply button each, and the domain.
class ControlPanel : public AppContent {
  Q_OBJECT
 public:
  ControlPanel(app::Application& app, DeviceWindow& window, QWidget* networkHolder, QWidget* firewallHolder);
  void refresh() override;

 private:
  QString t(const char* key) const;
  void submitJoin();

  app::Application& m_app;
  DeviceWindow& m_window;
  std::string m_id;
  QTabWidget* m_sections = nullptr;
  std::vector<std::pair<const char*, std::pair<QLabel*, QLabel*>>> m_rows;
  std::vector<QPushButton*> m_apply;
  QLabel* m_domainText = nullptr;
  QPushButton* m_leave = nullptr;
  QPushButton* m_showJoin = nullptr;
  QWidget* m_joinForm = nullptr;
  QLineEdit* m_joinDomain = nullptr;
  QLineEdit* m_joinUser = nullptr;
  QLineEdit* m_joinPassword = nullptr;
  QPushButton* m_join = nullptr;
  QPushButton* m_joinCancel = nullptr;
  QLabel* m_joinHint = nullptr;
  QLabel* m_joinDirty = nullptr;
  QLabel* m_joinMessage = nullptr;
  std::map<QLabel*, const char*> m_labelKeys;
};

/// Server Manager: the server's general section and a tab per installed role, the device window's forms.
class ServerManager : public AppContent {
  Q_OBJECT
 public:
  ServerManager(app::Application& app, DeviceWindow& window, std::vector<std::pair<std::string, QWidget*>> tabs);
  void refresh() override;

 private:
  app::Application& m_app;
  QTabWidget* m_tabs = nullptr;
  std::vector<std::string> m_keys;
};

/// An application whose tool comes with a later version: it says what it needs.
class SlotApp : public AppContent {
  Q_OBJECT
 public:
  SlotApp(app::Application& app, std::string appKey);
  void refresh() override;

 private:
  app::Application& m_app;
  std::string m_key;
  QLabel* m_text = nullptr;
};

}  // namespace orv::ui
