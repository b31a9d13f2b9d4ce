#pragma once
// The settings window of a PC, laptop, network printer or server: a working copy of the device, edited
// in tabs and stored with Save, and tools such as ping that act at once. Each tab lives in a file of its
// own: device_window_network, device_window_server, device_window_dhcp, device_window_firewall,
// device_window_roles, device_window_ping, device_window_browser,
// device_window_printer.
#include <QDialog>
#include <QPointer>
#include <map>
#include <string>

#include "model/dhcp_scope.h"
#include "model/document.h"
#include "model/filter_records.h"

class QButtonGroup;
class QLabel;
class QLineEdit;
class QListWidget;
class QTimer;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QCheckBox;
class QTabWidget;
class QTableWidget;
class QWidget;
class QGridLayout;
class QVBoxLayout;
class QScrollArea;

namespace orv::app {
class Application;
}

namespace orv::ui {

class DhcpScopeEditor;
class PageView;
class ConsoleView;
class DesktopView;

class DeviceWindow : public QDialog {
  Q_OBJECT
 public:
  DeviceWindow(app::Application& app, std::string deviceId, QWidget* parent = nullptr);
  ~DeviceWindow() override;

  const std::string& deviceId() const { return m_id; }
  const std::string& tabId() const { return m_tabId; }
  QTabWidget* tabs() const { return m_tabs; }
  QPushButton* saveButton() const { return m_save; }
  /// The keys of the tabs shown, in order.
  std::vector<std::string> tabKeys() const;
  QWidget* tab(const std::string& key) const;
  /// A form the desktop's applications show too ("network", "firewall", "browser", "general", a role's).
  QWidget* form(const std::string& key) const;
  /// Puts each such form where it is seen: in the desktop's application that shows it, else its tab.
  void placeForms();
  DesktopView* desktop() const { return m_desktopView; }
  const model::Device& workingCopy() const { return m_copy; }
  bool dirty() const;
  /// Stores the working copy; false when it was refused.
  bool save();
  /// Pings (or traces) from the ping tab as its field would.
  void runPing(const QString& text, bool trace);

  app::Application& app() const { return m_app; }
  /// Shows every text in the program's language again (the language changed).
  void retranslate();
  /// A catalogue text in the program's language.
  QString text(const char* key) const;

  // The DHCP tab (device_window_dhcp.cpp); its scope editors call back here.
  int poolSize() const;
  /// Takes the scopes as typed into the working copy and shows the checks.
  void storeDhcpFields();
  void addDhcpVlanScope();
  void removeDhcpVlanScope(DhcpScopeEditor* editor);

 signals:
  /// The window was given a new size while shown.
  void sizeChosen(QSize size);

 protected:
  void resizeEvent(QResizeEvent* e) override;
  void closeEvent(QCloseEvent* e) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  void reject() override;

 private:
  // The frame: the tabs, the working copy and Save (device_window.cpp).
  void loadFields();
  void updateFromApp();
  QString t(const char* key) const;
  /// A labelled text field in a row of a grid.
  QLineEdit* field(QWidget* parent, const char* name, QGridLayout* grid, int row, const char* labelKey);
  /// The name field in a row of a grid, with the hint on its length in the row below.
  void buildNameField(QWidget* parent, QGridLayout* grid, int row);
  void updateNameHint();

  // Network: the name and address section (device_window_network.cpp).
  QWidget* buildNetworkTab();
  QWidget* buildAddressSection(QWidget* parent);
  void loadAddressFields();
  void updateModeFields();
  /// Why the typed address and mask give the device no address, under the fields; they are stored anyway.
  void updateAddressHint();

  // Server general (device_window_server.cpp).
  QWidget* buildServerGeneralTab();
  void loadServerFields();

  // DHCP role (device_window_dhcp.cpp).
  QWidget* buildDhcpTab();
  void loadDhcpFields();
  void updateDhcpChecks();
  void orderDhcpFocus();
  DhcpScopeEditor* appendDhcpVlanEditor(const model::DhcpScope& scope);

  // DNS and web roles (device_window_roles.cpp).
  QWidget* buildDnsTab();
  void appendDnsRow(const Object& record);
  void loadDnsFields();
  void storeDnsFields();
  QWidget* buildWebTab();
  void loadWebFields();

  // Host firewall (device_window_firewall.cpp).
  QWidget* buildFirewallTab();
  void loadFirewallFields();
  void appendFirewallRow(const model::HostFirewallRule& rule);
  void storeFirewallFields();
  void addFirewallRule();
  void removeFirewallRule();
  void updateFirewallHint();

  // Ping (device_window_ping.cpp).
  QWidget* buildPingTab();
  void updatePing();

  // Web browser (device_window_browser.cpp).
  QWidget* buildBrowserTab();
  void updateBrowser();

  // The classroom link of an ORV port (device_window_link.cpp).
  QWidget* buildLinkTab();
  void loadLinkFields();
  void updateLink();
  /// The name the port announces: the name field trimmed, else the saved label.
  std::string announcedName() const;
  void linkFieldsEdited();

  // Printer (device_window_printer.cpp).
  QWidget* buildPrinterGeneralTab();
  QWidget* buildPrinterJobsTab();
  QWidget* buildPrinterSuppliesTab();
  void updatePrinter();

  app::Application& m_app;
  std::string m_id;
  std::string m_tabId;
  model::Device m_copy;
  model::Device m_seen;  // the device as it was when the copy last took it over
  QTabWidget* m_tabs = nullptr;
  QPushButton* m_save = nullptr;
  QPushButton* m_close = nullptr;
  std::map<std::string, QWidget*> m_tabWidgets;
  /// The teacher's locks while the device's task runs: locked tabs are read-only and say so.
  void applyLocks();
  QLabel* m_lockBanner = nullptr;
  bool m_loading = false;
  int m_listener = 0;

  // Address section (the name field may instead sit on a server's general tab).
  QLineEdit* m_name = nullptr;
  QLabel* m_nameHint = nullptr;
  QLabel* m_addressHint = nullptr;
  QRadioButton* m_dhcp = nullptr;
  QRadioButton* m_static = nullptr;
  std::vector<QWidget*> m_staticRows;
  QLabel* m_assignment = nullptr;
  std::map<std::string, QLineEdit*> m_fields;  // ipAddress, subnetMask, gateway, dns, dns2
  // Server general.
  QRadioButton* m_core = nullptr;
  QRadioButton* m_desktop = nullptr;
  QLabel* m_editionHint = nullptr;
  QCheckBox* m_oob = nullptr;
  std::map<std::string, QLineEdit*> m_oobFields;
  // DHCP role.
  QLabel* m_dhcpWarning = nullptr;
  QLabel* m_dhcpNoVlans = nullptr;
  DhcpScopeEditor* m_dhcpMain = nullptr;
  std::vector<DhcpScopeEditor*> m_dhcpVlans;
  QVBoxLayout* m_dhcpVlanList = nullptr;
  QPushButton* m_dhcpAdd = nullptr;
  QScrollArea* m_dhcpScroll = nullptr;
  // DNS and web roles.
  struct DnsRow {
    QWidget* widget = nullptr;
    QLineEdit* host = nullptr;
    QLineEdit* ip = nullptr;
    Object record;
  };
  QVBoxLayout* m_dnsList = nullptr;
  QPushButton* m_dnsAdd = nullptr;
  std::vector<DnsRow> m_dnsRows;
  QPlainTextEdit* m_webHtml = nullptr;
  // Host firewall.
  QCheckBox* m_fwEnabled = nullptr;
  QLabel* m_fwHint = nullptr;
  QTableWidget* m_fwRules = nullptr;
  QPushButton* m_fwRemove = nullptr;
  model::HostFirewall m_fwRecord;  // the record as last stored, with what the window does not show
  // Ping.
  QLabel* m_noAddress = nullptr;
  QWidget* m_pingTools = nullptr;
  QLineEdit* m_pingTarget = nullptr;
  QWidget* m_quick = nullptr;
  QPlainTextEdit* m_log = nullptr;
  QString m_quickSignature;
  // Web browser.
  QLabel* m_browserNoAddress = nullptr;
  QWidget* m_browserTools = nullptr;
  QLineEdit* m_browserAddress = nullptr;
  QPushButton* m_browserSource = nullptr;
  QLabel* m_browserTitle = nullptr;
  QLabel* m_browserCut = nullptr;
  PageView* m_browserPage = nullptr;
  QPlainTextEdit* m_browserHtml = nullptr;
  std::string m_browserShown;  // what the page shows now
  // The desktop and the forms its applications borrow from the tabs.
  static bool isDesktopForm(const std::string& key);
  DesktopView* m_desktopView = nullptr;
  std::map<std::string, QWidget*> m_forms;
  std::map<std::string, QWidget*> m_homes;  // the tab page that holds a form otherwise
  QWidget* m_stash = nullptr;               // forms shown nowhere now
  bool m_nameOnNetworkTab = false;          // the name field sits with the address, not on general
  // Router console.
  ConsoleView* m_console = nullptr;
  // Classroom link.
  QLineEdit* m_linkCode = nullptr;
  QLabel* m_linkDot = nullptr;
  QLabel* m_linkStatus = nullptr;
  QLabel* m_linkMessage = nullptr;
  QLabel* m_linkUnavailable = nullptr;
  QWidget* m_linkConnected = nullptr;
  QLabel* m_linkCounters = nullptr;
  QWidget* m_linkDiscovering = nullptr;
  QLabel* m_linkFoundTitle = nullptr;
  QListWidget* m_linkPeers = nullptr;
  QPushButton* m_linkConnect = nullptr;
  QLineEdit* m_linkManual = nullptr;
  QPushButton* m_linkManualConnect = nullptr;
  QWidget* m_linkIdle = nullptr;
  QLabel* m_linkSearchHint = nullptr;
  QTimer* m_linkAnnounce = nullptr;
  QString m_linkChosen;  // the peer entry the user chose; else the first is selected
  // Printer.
  std::map<std::string, QLabel*> m_printerInfo;
  QTableWidget* m_jobs = nullptr;
  QProgressBar* m_paperMeter = nullptr;
  QProgressBar* m_tonerMeter = nullptr;
};

}  // namespace orv::ui
