#include "ui/device_window.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QCloseEvent>
#include <QFontDatabase>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>

#include "app/application.h"
#include "app/device_tabs.h"
#include "base/text.h"
#include "engine/addressing.h"
#include "engine/printer.h"
#include "model/catalog.h"
#include "ui/analyzer_panel.h"

namespace orv::ui {

namespace {

QString qs(const std::string& s) {
  return QString::fromStdString(s);
}

std::string configField(const model::Device& d, const std::string& key) {
  const model::DeviceConfig& c = d.config;
  if (key == "ipAddress") return c.ipAddress.value_or("");
  if (key == "subnetMask") return c.subnetMask.value_or("");
  if (key == "gateway") return c.gateway.value_or("");
  if (key == "dns") return c.dns.value_or("");
  const Value* v = c.extra.find(key);
  return v && v->isString() ? v->asString() : std::string();
}

void setConfigField(model::Device& d, const std::string& key, const std::string& value) {
  model::DeviceConfig& c = d.config;
  if (key == "ipAddress")
    c.ipAddress = value;
  else if (key == "subnetMask")
    c.subnetMask = value;
  else if (key == "gateway")
    c.gateway = value;
  else if (key == "dns")
    c.dns = value;
  else
    c.extra.set(key, value);
}

// The out-of-band management record of a server's roles.
Object oobRecord(const model::Device& d) {
  if (d.config.serverRoles)
    if (const Value* v = d.config.serverRoles->get("oobManagement"); v && v->isObject()) return v->asObject();
  return Object{{"enabled", false}, {"ipAddress", ""}, {"subnetMask", ""}, {"gateway", ""}};
}

void setRole(model::Device& d, std::string_view key, Value value) {
  if (!d.config.serverRoles || !d.config.serverRoles->isObject()) d.config.serverRoles = Object{};
  d.config.serverRoles->asObject().set(key, std::move(value));
}

const char* const kAddressKeys[] = {"ipAddress", "subnetMask", "gateway", "dns", "dns2"};
const char* const kAddressLabels[] = {"dev.ipAdres", "dev.subnetmasker", "dev.gateway", "dev.dnsServer",
                                      "dev.dnsServer2"};

}  // namespace

DeviceWindow::DeviceWindow(app::Application& app, std::string deviceId, QWidget* parent)
    : QDialog(parent), m_app(app), m_id(std::move(deviceId)) {
  setObjectName("deviceWindow");
  setAttribute(Qt::WA_DeleteOnClose);
  m_tabId = m_app.activeTab().id;
  const model::Device* d = m_app.document().findDevice(m_id);
  if (d) m_copy = m_seen = *d;

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(12, 12, 12, 12);
  m_tabs = new QTabWidget(this);
  m_tabs->setObjectName("deviceTabs");
  layout->addWidget(m_tabs, 1);
  const auto keys = app::deviceWindowTabs(m_copy, m_app.settings());
  for (const auto& key : keys) {
    QWidget* w = nullptr;
    if (key == "network") w = buildNetworkTab();
    if (key == "ping") w = buildPingTab();
    if (key == "general")
      w = m_copy.type == model::DeviceType::PRINTER ? buildPrinterGeneralTab() : buildServerGeneralTab();
    if (key == "prints") w = buildPrinterJobsTab();
    if (key == "supplies") w = buildPrinterSuppliesTab();
    if (key == "analyzer") w = new AnalyzerPanel(m_app, m_id);
    if (!w) continue;
    w->setObjectName("tab_" + qs(key));
    m_tabWidgets[key] = w;
    m_tabs->addTab(w, QString());
  }
  if (QWidget* first = tab(app::firstDeviceWindowTab(m_copy, keys))) m_tabs->setCurrentWidget(first);

  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  m_save = new QPushButton(this);
  m_save->setObjectName("saveButton");
  m_save->setDefault(true);
  m_close = new QPushButton(this);
  m_close->setObjectName("closeButton");
  connect(m_save, &QPushButton::clicked, this, [this] { save(); });
  connect(m_close, &QPushButton::clicked, this, [this] { close(); });
  buttons->addWidget(m_save);
  buttons->addWidget(m_close);
  // A sniffer only listens: its window has nothing to save.
  m_save->setVisible(m_copy.type != model::DeviceType::SNIFFER);
  layout->addLayout(buttons);

  retranslate();
  loadFields();
  updateFromApp();
  m_listener = m_app.addChangeListener([this] { updateFromApp(); });
  resize(560, 520);
}

DeviceWindow::~DeviceWindow() {
  m_app.removeChangeListener(m_listener);
}

QString DeviceWindow::t(const char* key) const {
  return qs(m_app.text({key, {}, {}}));
}

std::vector<std::string> DeviceWindow::tabKeys() const {
  std::vector<std::string> keys;
  for (int i = 0; i < m_tabs->count(); ++i)
    for (const auto& [key, w] : m_tabWidgets)
      if (w == m_tabs->widget(i)) keys.push_back(key);
  return keys;
}

QWidget* DeviceWindow::tab(const std::string& key) const {
  auto it = m_tabWidgets.find(key);
  return it == m_tabWidgets.end() ? nullptr : it->second;
}

QLineEdit* DeviceWindow::field(QWidget* parent, const char* name, QGridLayout* grid, int row,
                               const char* labelKey) {
  auto* label = new QLabel(parent);
  label->setProperty("textKey", labelKey);
  auto* edit = new QLineEdit(parent);
  edit->setObjectName(name);
  label->setBuddy(edit);
  grid->addWidget(label, row, 0);
  grid->addWidget(edit, row, 1);
  return edit;
}

// ---- Network ----

QWidget* DeviceWindow::buildAddressSection(QWidget* parent) {
  auto* box = new QWidget(parent);
  auto* grid = new QGridLayout(box);
  grid->setContentsMargins(0, 0, 0, 0);
  grid->setHorizontalSpacing(12);
  m_name = field(box, "nameField", grid, 0, "dev.naam");
  m_name->setMaxLength(std::max(1, m_app.settings().maxDeviceNameLength));
  connect(m_name, &QLineEdit::textEdited, this, [this](const QString& text) {
    if (!m_loading) m_copy.label = text.toStdString();
  });
  auto* modeLabel = new QLabel(box);
  modeLabel->setProperty("textKey", "dev.ipConfiguratie");
  grid->addWidget(modeLabel, 1, 0);
  auto* modes = new QHBoxLayout;
  m_dhcp = new QRadioButton(box);
  m_dhcp->setObjectName("dhcpMode");
  m_static = new QRadioButton(box);
  m_static->setObjectName("staticMode");
  auto* group = new QButtonGroup(box);
  group->addButton(m_dhcp);
  group->addButton(m_static);
  modes->addWidget(m_dhcp);
  modes->addWidget(m_static);
  modes->addStretch(1);
  grid->addLayout(modes, 1, 1);
  connect(m_static, &QRadioButton::toggled, this, [this](bool on) {
    if (m_loading) return;
    m_copy.config.ipMode = on ? "static" : "dhcp";
    updateModeFields();
  });
  // The static fields share the grid so that all fields line up.
  for (int i = 0; i < 5; ++i) {
    const std::string key = kAddressKeys[i];
    QLineEdit* e = field(box, kAddressKeys[i], grid, 2 + i, kAddressLabels[i]);
    e->setPlaceholderText(i == 1 ? "255.255.255.0" : "0.0.0.0");
    e->setMaxLength(40);
    connect(e, &QLineEdit::textEdited, this, [this, key](const QString& text) {
      if (!m_loading) setConfigField(m_copy, key, text.trimmed().toStdString());
    });
    m_fields[key] = e;
    m_staticRows.push_back(e);
    m_staticRows.push_back(grid->itemAtPosition(2 + i, 0)->widget());
  }
  m_assignment = new QLabel(box);
  m_assignment->setObjectName("dhcpAssignment");
  m_assignment->setWordWrap(true);
  m_assignment->setTextInteractionFlags(Qt::TextSelectableByMouse);
  grid->addWidget(m_assignment, 7, 0, 1, 2);
  grid->setColumnStretch(1, 1);
  return box;
}

QWidget* DeviceWindow::buildNetworkTab() {
  auto* w = new QWidget;
  auto* layout = new QVBoxLayout(w);
  layout->addWidget(buildAddressSection(w));
  layout->addStretch(1);
  return w;
}

void DeviceWindow::updateModeFields() {
  if (!m_static) return;
  const bool isStatic = m_copy.config.ipMode.value_or("dhcp") == "static";
  for (QWidget* w : m_staticRows)
    w->setVisible(isStatic);
  m_assignment->setVisible(!isStatic);
  if (isStatic) return;
  // The address the device holds from DHCP, from the network as saved.
  const engine::DhcpAssignment* got = nullptr;
  const std::string key = engine::lanKey(m_id);
  for (const auto& a : m_app.network().assignments)
    if (a.clientKey == key) got = &a;
  if (!got) {
    m_assignment->setText(t("dev.geenDhcpOntvangen"));
    return;
  }
  const model::Device* server = m_app.network().device(got->serverId);
  QStringList lines;
  lines << t("dev.dhcpAutomatischToegewezen");
  lines << qs(m_app.text(
      {"dev.dhcpAdres", {{"ip", got->ipAddress}, {"mask", got->subnetMask}, {"gateway", got->gateway}}, {}}));
  lines << qs(m_app.text({"dev.dhcpBron", {{"server", server ? server->label : got->serverId}}, {}}));
  lines << qs(m_app.text({"dev.dhcpDns1", {{"dns", got->dns.empty() ? "-" : got->dns}}, {}}));
  if (!got->dns2.empty()) lines << qs(m_app.text({"dev.dhcpDns2", {{"dns", got->dns2}}, {}}));
  m_assignment->setText(lines.join('\n'));
}

// ---- Server general ----

QWidget* DeviceWindow::buildServerGeneralTab() {
  auto* w = new QWidget;
  auto* layout = new QVBoxLayout(w);
  // The name lives here when the network tab is not shown.
  if (!m_name) {
    auto* grid = new QGridLayout;
    m_name = field(w, "nameField", grid, 0, "dev.naam");
    m_name->setPlaceholderText("Server-1");
    m_name->setMaxLength(std::max(1, m_app.settings().maxDeviceNameLength));
    connect(m_name, &QLineEdit::textEdited, this, [this](const QString& text) {
      if (!m_loading) m_copy.label = text.toStdString();
    });
    layout->addLayout(grid);
  }
  auto* edition = new QGroupBox(w);
  edition->setObjectName("editionBox");
  edition->setProperty("textKey", "dev.editie");
  auto* ed = new QVBoxLayout(edition);
  m_core = new QRadioButton(edition);
  m_core->setObjectName("editionCore");
  m_desktop = new QRadioButton(edition);
  m_desktop->setObjectName("editionDesktop");
  m_editionHint = new QLabel(edition);
  m_editionHint->setObjectName("editionHint");
  m_editionHint->setWordWrap(true);
  ed->addWidget(m_core);
  ed->addWidget(m_desktop);
  ed->addWidget(m_editionHint);
  connect(m_desktop, &QRadioButton::toggled, this, [this](bool on) {
    if (!m_loading) setRole(m_copy, "edition", on ? "desktop" : "core");
  });
  layout->addWidget(edition);

  auto* oob = new QGroupBox(w);
  oob->setObjectName("oobBox");
  oob->setProperty("textKey", "dev.outOfBandOob");
  auto* grid = new QGridLayout(oob);
  m_oob = new QCheckBox(oob);
  m_oob->setObjectName("oobEnabled");
  m_oob->setProperty("textKey", "dev.oobIngeschakeld");
  grid->addWidget(m_oob, 0, 0, 1, 2);
  connect(m_oob, &QCheckBox::toggled, this, [this](bool on) {
    if (m_loading) return;
    Object r = oobRecord(m_copy);
    r.set("enabled", on);
    setRole(m_copy, "oobManagement", r);
  });
  const char* oobKeys[] = {"ipAddress", "subnetMask", "gateway"};
  const char* oobLabels[] = {"dev.ipAdres", "dev.subnetmasker", "dev.gateway"};
  for (int i = 0; i < 3; ++i) {
    const std::string key = oobKeys[i];
    QLineEdit* e = field(oob, (std::string("oob_") + key).c_str(), grid, i + 1, oobLabels[i]);
    connect(e, &QLineEdit::textEdited, this, [this, key](const QString& text) {
      if (m_loading) return;
      Object r = oobRecord(m_copy);
      r.set(key, text.trimmed().toStdString());
      setRole(m_copy, "oobManagement", r);
    });
    m_oobFields[key] = e;
  }
  layout->addWidget(oob);
  layout->addStretch(1);
  return w;
}

// ---- Ping ----

QWidget* DeviceWindow::buildPingTab() {
  auto* w = new QWidget;
  auto* layout = new QVBoxLayout(w);
  m_noAddress = new QLabel(w);
  m_noAddress->setObjectName("pingNoAddress");
  m_noAddress->setWordWrap(true);
  layout->addWidget(m_noAddress);
  m_pingTools = new QWidget(w);
  auto* tools = new QVBoxLayout(m_pingTools);
  tools->setContentsMargins(0, 0, 0, 0);
  auto* row = new QHBoxLayout;
  m_pingTarget = new QLineEdit(m_pingTools);
  m_pingTarget->setObjectName("pingTarget");
  auto* ping = new QPushButton(m_pingTools);
  ping->setObjectName("pingButton");
  ping->setProperty("textKey", "dev.ping");
  auto* trace = new QPushButton(m_pingTools);
  trace->setObjectName("tracertButton");
  trace->setProperty("textKey", "dev.tracert");
  row->addWidget(m_pingTarget, 1);
  row->addWidget(ping);
  row->addWidget(trace);
  tools->addLayout(row);
  connect(ping, &QPushButton::clicked, this, [this] { runPing(m_pingTarget->text(), false); });
  connect(trace, &QPushButton::clicked, this, [this] { runPing(m_pingTarget->text(), true); });
  connect(m_pingTarget, &QLineEdit::returnPressed, this, [this] { runPing(m_pingTarget->text(), false); });
  auto* quickTitle = new QLabel(m_pingTools);
  quickTitle->setProperty("textKey", "dev.snelkeuze");
  tools->addWidget(quickTitle);
  m_quick = new QWidget(m_pingTools);
  m_quick->setObjectName("pingQuick");
  new QGridLayout(m_quick);
  m_quick->layout()->setContentsMargins(0, 0, 0, 0);
  tools->addWidget(m_quick);
  m_log = new QPlainTextEdit(m_pingTools);
  m_log->setObjectName("pingLog");
  m_log->setReadOnly(true);
  m_log->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
  m_log->setMinimumHeight(160);
  tools->addWidget(m_log, 1);
  layout->addWidget(m_pingTools, 1);
  return w;
}

void DeviceWindow::runPing(const QString& text, bool trace) {
  std::string target = trim(text.toStdString());
  // A typed command chooses the mode by its first word.
  const auto space = target.find(' ');
  const std::string first = toLower(target.substr(0, space));
  if (first == "ping" || first == "tracert" || first == "traceroute") {
    trace = first != "ping";
    target = space == std::string::npos ? std::string() : trim(target.substr(space + 1));
  }
  if (target.empty()) return;
  m_app.startPingRun(m_id, target, trace);
  updatePing();
}

void DeviceWindow::updatePing() {
  if (!m_pingTools) return;
  const engine::NetworkState& st = m_app.network();
  auto effective = [&](const std::string& id) -> std::optional<engine::IpConfig> {
    auto it = st.deviceIndex.find(id);
    if (it == st.deviceIndex.end() || it->second >= st.effective.size()) return std::nullopt;
    return st.effective[it->second];
  };
  const bool hasAddress = effective(m_id).has_value();
  m_noAddress->setVisible(!hasAddress);
  m_noAddress->setText(t("dev.ditApparaatHeeftGeen"));
  m_pingTools->setVisible(hasAddress);
  if (!hasAddress) return;

  // Quick choices: other devices with an address, managed switches by their management address, and the
  // internet sites when the network reaches the internet.
  std::vector<std::pair<QString, QString>> quick;
  bool internet = false;
  for (const auto& d : st.devices) {
    internet = internet || d.type == model::DeviceType::WCD;
    if (d.id == m_id) continue;
    auto addr = effective(d.id);
    if (!addr) continue;
    QString label = qs(d.label);
    if (engine::isManagedSwitch(d)) label += t("dev.beheer");
    quick.emplace_back(label, qs(addr->ipAddress));
  }
  if (internet)
    for (const auto& site : m_app.settings().internetSites)
      if (site.isObject()) quick.emplace_back(qs(site.stringOr("name")), qs(site.stringOr("name")));
  QString signature;
  for (const auto& [label, target] : quick)
    signature += label + '|' + target + ';';
  if (signature != m_quickSignature) {
    m_quickSignature = signature;
    auto* grid = static_cast<QGridLayout*>(m_quick->layout());
    while (QLayoutItem* item = grid->takeAt(0)) {
      delete item->widget();
      delete item;
    }
    int i = 0;
    for (const auto& [label, target] : quick) {
      auto* b = new QPushButton(label, m_quick);
      b->setObjectName("quick_" + label);
      b->setToolTip(target);
      const QString fill = target;
      connect(b, &QPushButton::clicked, this, [this, fill] {
        m_pingTarget->setText(fill);
        runPing(fill, false);
      });
      grid->addWidget(b, i / 3, i % 3);
      ++i;
    }
    grid->setColumnStretch(3, 1);
  }

  // The lines of this device's ping run so far.
  QStringList lines;
  if (const app::PingRun* run = m_app.pingRun(); run && run->sourceId == m_id)
    for (const auto& line : run->logAt(m_app.nowMs()))
      lines << qs(m_app.text(line));
  const QString text = lines.isEmpty() ? QString("C:\\>_") : lines.join('\n');
  if (m_log->toPlainText() != text) {
    m_log->setPlainText(text);
    m_log->verticalScrollBar()->setValue(m_log->verticalScrollBar()->maximum());
  }
}

// ---- Printer ----

QWidget* DeviceWindow::buildPrinterGeneralTab() {
  auto* w = new QWidget;
  auto* layout = new QVBoxLayout(w);
  auto* status = new QGroupBox(w);
  status->setProperty("textKey", "dev.printerStatus");
  auto* form = new QFormLayout(status);
  const std::pair<const char*, const char*> rows[] = {{"status", "dev.printerStatus"},
                                                      {"paper", "dev.printerPapier"},
                                                      {"toner", "dev.printerToner"},
                                                      {"jobs", "dev.printerOpdrachten"},
                                                      {"mode", "dev.printerModus"}};
  for (const auto& [key, labelKey] : rows) {
    auto* label = new QLabel(status);
    label->setProperty("textKey", labelKey);
    auto* value = new QLabel(status);
    value->setObjectName(QString("printer_") + key);
    form->addRow(label, value);
    m_printerInfo[key] = value;
  }
  layout->addWidget(status);
  auto* address = new QGroupBox(w);
  address->setProperty("textKey", "dev.printerAdres");
  auto* al = new QVBoxLayout(address);
  al->addWidget(buildAddressSection(address));
  layout->addWidget(address);
  layout->addStretch(1);
  return w;
}

QWidget* DeviceWindow::buildPrinterJobsTab() {
  auto* w = new QWidget;
  auto* layout = new QVBoxLayout(w);
  auto* title = new QLabel(w);
  title->setProperty("textKey", "dev.ontvangenPrintopdrachten");
  layout->addWidget(title);
  m_jobs = new QTableWidget(0, 6, w);
  m_jobs->setObjectName("printJobs");
  m_jobs->verticalHeader()->hide();
  m_jobs->setEditTriggers(QAbstractItemView::NoEditTriggers);
  m_jobs->setSelectionBehavior(QAbstractItemView::SelectRows);
  m_jobs->horizontalHeader()->setStretchLastSection(true);
  layout->addWidget(m_jobs, 1);
  auto* clear = new QPushButton(w);
  clear->setObjectName("clearJobs");
  clear->setProperty("textKey", "dev.lijstWissen");
  connect(clear, &QPushButton::clicked, this, [this] { m_app.clearPrintJobs(m_id); });
  auto* row = new QHBoxLayout;
  row->addStretch(1);
  row->addWidget(clear);
  layout->addLayout(row);
  return w;
}

QWidget* DeviceWindow::buildPrinterSuppliesTab() {
  auto* w = new QWidget;
  auto* layout = new QVBoxLayout(w);
  auto* grid = new QGridLayout;
  auto meter = [&](int row, const char* name, const char* labelKey) {
    auto* label = new QLabel(w);
    label->setProperty("textKey", labelKey);
    auto* bar = new QProgressBar(w);
    bar->setObjectName(name);
    bar->setRange(0, 100);
    bar->setTextVisible(true);
    grid->addWidget(label, row, 0);
    grid->addWidget(bar, row, 1);
    return bar;
  };
  m_paperMeter = meter(0, "paperMeter", "dev.printerPapier");
  m_tonerMeter = meter(1, "tonerMeter", "dev.printerToner");
  grid->setColumnStretch(1, 1);
  layout->addLayout(grid);
  auto* buttons = new QHBoxLayout;
  auto* paper = new QPushButton(w);
  paper->setObjectName("refillPaper");
  paper->setProperty("textKey", "dev.papierBijvullen");
  auto* toner = new QPushButton(w);
  toner->setObjectName("replaceToner");
  toner->setProperty("textKey", "dev.tonerVervangen");
  connect(paper, &QPushButton::clicked, this, [this] { m_app.refillPaper(m_id); });
  connect(toner, &QPushButton::clicked, this, [this] { m_app.replaceToner(m_id); });
  buttons->addWidget(paper);
  buttons->addWidget(toner);
  buttons->addStretch(1);
  layout->addLayout(buttons);
  auto* rule = new QLabel(w);
  rule->setObjectName("supplyRule");
  rule->setWordWrap(true);
  rule->setProperty("textKey", "settings.onbeperktPrintersRakenNooit");
  layout->addWidget(rule);
  layout->addStretch(1);
  return w;
}

void DeviceWindow::updatePrinter() {
  if (m_copy.type != model::DeviceType::PRINTER) return;
  const model::Device* d = m_app.document().findDevice(m_id);
  if (!d) return;
  const engine::PrinterStatus st = engine::printerStatus(*d, m_app.settings());
  if (!m_printerInfo.empty()) {
    m_printerInfo["status"]->setText(qs(m_app.text(st.status)));
    m_printerInfo["paper"]->setText(qs(m_app.text(st.paper)));
    m_printerInfo["toner"]->setText(qs(m_app.text(st.toner)));
    m_printerInfo["jobs"]->setText(QString::number(st.supplies.jobs));
    m_printerInfo["mode"]->setText(t(st.realistic ? "dev.printerRealistisch" : "dev.printerOnbeperkt"));
  }
  auto color = [](QProgressBar* bar, double percent) {
    const char* c = percent <= 0 ? "#dc2626" : percent < 20 ? "#f59e0b" : "#16a34a";
    bar->setStyleSheet(QString("QProgressBar::chunk { background: %1; border-radius: 3px; }").arg(c));
  };
  if (m_paperMeter) {
    const int capacity = std::max(1, st.paperCapacity);
    const double paper = 100.0 * std::min(st.supplies.paperSheets, capacity) / capacity;
    m_paperMeter->setValue(static_cast<int>(std::lround(paper)));
    m_paperMeter->setFormat(qs(m_app.text({"dev.vel",
                                           {{"paperSheets", std::to_string(st.supplies.paperSheets)},
                                            {"paperCapacity", std::to_string(capacity)}},
                                           {}})));
    color(m_paperMeter, paper);
    m_tonerMeter->setValue(static_cast<int>(std::lround(st.supplies.tonerPercent)));
    m_tonerMeter->setFormat(QString::number(st.supplies.tonerPercent, 'g', 6) + " %");
    color(m_tonerMeter, st.supplies.tonerPercent);
  }
  if (m_jobs) {
    m_jobs->setHorizontalHeaderLabels({t("dev.printTijd"), t("dev.printDocument"), t("dev.printPaginas"),
                                       t("dev.printAfzender"), t("dev.printPrinter"), t("dev.printStatus")});
    std::vector<const Value*> jobs;
    if (d->printer)
      if (const Value* list = d->printer->get("jobs"); list && list->isArray())
        for (const auto& j : list->asArray())
          if (j.isObject()) jobs.push_back(&j);
    std::reverse(jobs.begin(), jobs.end());  // newest first
    m_jobs->setRowCount(static_cast<int>(jobs.size()));
    for (int r = 0; r < static_cast<int>(jobs.size()); ++r) {
      const Value& j = *jobs[static_cast<std::size_t>(r)];
      const std::string via = j.stringOr("via");
      const std::string sender = j.stringOr("sourceLabel") +
                                 (j.stringOr("sourceIp").empty() ? "" : " (" + j.stringOr("sourceIp") + ")");
      const bool printed = j.stringOr("status") == "printed";
      QString status = t(printed ? "dev.printGeprint" : "dev.printMislukt");
      if (!printed && !j.stringOr("reason").empty()) status += ": " + qs(j.stringOr("reason"));
      const Value* pages = j.get("pages");
      const QString cells[] = {qs(j.stringOr("time")),
                               qs(j.stringOr("document")),
                               pages && pages->isNumber() ? QString::number(pages->asInt()) : QString("-"),
                               qs(sender),
                               via.empty() ? qs(d->label) : qs(via),
                               status};
      for (int c = 0; c < 6; ++c)
        m_jobs->setItem(r, c, new QTableWidgetItem(cells[c]));
    }
  }
}

// ---- The working copy ----

void DeviceWindow::loadFields() {
  m_loading = true;
  if (m_name) m_name->setText(qs(m_copy.label));
  if (m_static) {
    const bool isStatic = m_copy.config.ipMode.value_or("dhcp") == "static";
    m_static->setChecked(isStatic);
    m_dhcp->setChecked(!isStatic);
    for (const auto& [key, e] : m_fields)
      e->setText(qs(configField(m_copy, key)));
  }
  if (m_core) {
    const bool ad = m_copy.config.serverRoles && m_copy.config.serverRoles->get("adEnabled") &&
                    m_copy.config.serverRoles->get("adEnabled")->isBool() &&
                    m_copy.config.serverRoles->get("adEnabled")->asBool();
    const Value* stored = m_copy.config.serverRoles ? m_copy.config.serverRoles->get("edition") : nullptr;
    const std::string fallback = m_app.settings().defaultServerEdition == "desktop" ? "desktop" : "core";
    const std::string edition = ad ? "desktop" : stored && stored->isString() ? stored->asString() : fallback;
    m_desktop->setChecked(edition == "desktop");
    m_core->setChecked(edition != "desktop");
    m_core->setEnabled(!ad);
    m_desktop->setEnabled(!ad);
    if (ad)
      m_editionHint->setText(t("dev.eenDomainControllerAd"));
    else if (!stored)
      m_editionHint->setText(
          qs(m_app.text({"dev.nuDeStandaardUit",
                         {},
                         {{"edition", fallback == "desktop" ? "dev.desktopBureaubladMetServerbeheer"
                                                            : "dev.coreAlleenEenTerminal"}}})));
    else
      m_editionHint->clear();
    m_editionHint->setVisible(!m_editionHint->text().isEmpty());
    const Object oob = oobRecord(m_copy);
    const Value* enabled = oob.find("enabled");
    m_oob->setChecked(enabled && enabled->isBool() && enabled->asBool());
    for (const auto& [key, e] : m_oobFields) {
      const Value* v = oob.find(key);
      e->setText(v && v->isString() ? qs(v->asString()) : QString());
    }
  }
  m_loading = false;
  updateModeFields();
}

bool DeviceWindow::dirty() const {
  const model::Device* d = m_app.document().findDevice(m_id);
  return d && (d->label != m_copy.label || !(d->config == m_copy.config));
}

bool DeviceWindow::save() {
  const model::Device* d = m_app.document().findDevice(m_id);
  if (!d) return false;
  // Only what the window edits goes back: the name and the configuration.
  model::Device edited = *d;
  edited.label = m_copy.label;
  edited.config = m_copy.config;
  if (!m_app.saveDeviceSettings(m_id, edited)) return false;
  if (const model::Device* now = m_app.document().findDevice(m_id)) m_copy = m_seen = *now;
  loadFields();
  m_save->setText(t("dev.opgeslagen"));
  QPointer<DeviceWindow> self(this);
  QTimer::singleShot(1500, this, [self] {
    if (self) self->m_save->setText(self->t("dev.opslaan"));
  });
  return true;
}

void DeviceWindow::updateFromApp() {
  const model::Device* d = m_app.document().findDevice(m_id);
  if (!d || m_app.activeTab().id != m_tabId) {
    // The device is gone (or its tab is no longer shown): the window closes.
    m_app.removeChangeListener(m_listener);
    m_listener = 0;
    QTimer::singleShot(0, this, [this] { close(); });
    return;
  }
  // Changes made elsewhere reach the copy unless the window holds edits of its own.
  if (!(*d == m_seen)) {
    const bool ownEdits = m_seen.label != m_copy.label || !(m_seen.config == m_copy.config);
    if (!ownEdits) {
      m_copy = *d;
      loadFields();
    }
    m_seen = *d;
  }
  setWindowTitle(qs(m_app.text({"dev.instellingenVan", {{"label", d->label}}, {}})));
  updateModeFields();
  updatePing();
  updatePrinter();
}

void DeviceWindow::retranslate() {
  const std::map<std::string, const char*> titles = {
      {"network", "dev.netwerkIp"},
      {"ping", "dev.ping"},
      {"general", "dev.algemeen"},
      {"prints", "dev.prints"},
      {"supplies", "dev.voorraadOnderhoud"},
      {"analyzer", m_copy.type == model::DeviceType::SNIFFER ? "dev.analyzerTab" : "dev.netwerkverkeer"}};
  for (int i = 0; i < m_tabs->count(); ++i)
    for (const auto& [key, w] : m_tabWidgets)
      if (w == m_tabs->widget(i)) m_tabs->setTabText(i, t(titles.at(key)).replace('&', "&&"));
  for (QWidget* w : findChildren<QWidget*>()) {
    const QByteArray key = w->property("textKey").toByteArray();
    if (key.isEmpty()) continue;
    const QString text = t(key.constData());
    if (auto* l = qobject_cast<QLabel*>(w)) l->setText(text);
    if (auto* b = qobject_cast<QAbstractButton*>(w)) b->setText(text);
    if (auto* g = qobject_cast<QGroupBox*>(w)) g->setTitle(text);
  }
  if (m_dhcp) {
    m_dhcp->setText(t("dev.dhcpAutomatisch"));
    m_static->setText(t("dev.statischIp"));
  }
  if (m_core) {
    m_core->setText(t("dev.coreAlleenEenTerminal"));
    m_desktop->setText(t("dev.desktopBureaubladMetServerbeheer"));
  }
  if (m_pingTarget) m_pingTarget->setPlaceholderText(t("dev.ipAdresOfNaam"));
  m_save->setText(t("dev.opslaan"));
  m_close->setText(t("ui.sluiten"));
}

void DeviceWindow::reject() {
  close();
}

void DeviceWindow::closeEvent(QCloseEvent* e) {
  // Unsaved edits are not thrown away without asking.
  if (m_listener && dirty()) {
    QMessageBox box(QMessageBox::Question, windowTitle(), t("dev.nietOpgeslagenWijzigingen"),
                    QMessageBox::NoButton, this);
    QPushButton* save = box.addButton(t("dev.opslaan"), QMessageBox::AcceptRole);
    QPushButton* discard = box.addButton(t("app.sluitenZonderOpslaan"), QMessageBox::DestructiveRole);
    QPushButton* cancel = box.addButton(t("app.annuleren"), QMessageBox::RejectRole);
    box.setDefaultButton(save);
    box.setEscapeButton(cancel);
    box.exec();
    if (box.clickedButton() == cancel || (box.clickedButton() == save && !this->save())) {
      e->ignore();
      return;
    }
    (void)discard;
  }
  e->accept();
}

}  // namespace orv::ui
