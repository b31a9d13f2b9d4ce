/*
 * Builds the contents of three desktop application windows: a tabbed Network & Settings panel, a
 * Server Manager that hosts forms of the device window as its tabs, and a placeholder for
 * applications whose tools come later. Each constructor creates its widgets with empty texts and
 * ends by calling refresh. refresh fills every text from the application's texts and the current
 * document and network state, so calling it again after any change or a change of language brings
 * the window up to date. The network and firewall pages embed widgets handed in by the device
 * window and save through it. The domain join form checks its fields and answers with a message in
 * the form.
 */
#include "ui/desktop_apps.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include "app/application.h"
#include "engine/dns.h"
#include "engine/network_state.h"
#include "orvos/desktop.h"
#include "ui/device_window.h"
#include "ui/tool_field.h"
#include "ui/widget_text.h"

namespace orv::ui {

namespace {

QString qs(const std::string& s) {
  return QString::fromStdString(s);
}


// The order of these keys must match the values array in ControlPanel::refresh, which pairs them
// by index; the rows are built in this order too.
const char* const kRowKeys[] = {"orv.computernaam",  "orv.ipConfiguratie", "orv.ipAdres2",
                                "orv.subnetmasker",  "orv.standaardgateway", "orv.dnsServer",
                                "orv.domeinWerkgroep", "orv.aangemeldAls",  "orv.myDocumentsLabel"};

}  // namespace

// ---- Network & Settings ----

ControlPanel::ControlPanel(app::Application& app, DeviceWindow& window, QWidget* networkHolder,
                           QWidget* firewallHolder)
    : m_app(app), m_window(window), m_id(window.deviceId()) {
  setObjectName("controlPanel");
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(6, 6, 6, 6);
  m_sections = new QTabWidget(this);
  m_sections->setObjectName("controlSections");
  layout->addWidget(m_sections);

  auto* system = new QWidget;
  system->setObjectName("systemSection");
  auto* grid = new QGridLayout(system);
  grid->setHorizontalSpacing(16);
  grid->setVerticalSpacing(8);
  int row = 0;
  for (const char* key : kRowKeys) {
    auto* label = plainWrappedLabel(system);
    label->setWordWrap(false);
    // The value label's object name is built from the key, e.g. "row_orv.dnsServer".
    auto* value = plainWrappedLabel(system, (std::string("row_") + key).c_str());
    value->setTextInteractionFlags(Qt::TextSelectableByMouse);
    grid->addWidget(label, row, 0, Qt::AlignTop);
    grid->addWidget(value, row, 1, Qt::AlignTop);
    // The key is kept as the pointer into kRowKeys, a static array, so it stays valid for the
    // panel's lifetime.
    m_rows.push_back({key, {label, value}});
    ++row;
  }
  grid->setColumnStretch(1, 1);
  // A stretching row after the last one keeps the rows packed at the top.
  grid->setRowStretch(row, 1);
  // Tabs get their titles in refresh by index 0 to 3, so the order system, network, firewall,
  // domain must be kept when tabs are added.
  m_sections->addTab(system, QString());

  // The network and firewall forms of the device window, each with its apply button.
  for (QWidget* holder : {networkHolder, firewallHolder}) {
    auto* page = new QWidget;
    auto* box = new QVBoxLayout(page);
    box->setContentsMargins(0, 0, 0, 0);
    box->addWidget(holder, 1);
    auto* buttons = new QHBoxLayout;
    buttons->setContentsMargins(8, 0, 8, 8);
    buttons->addStretch(1);
    auto* apply = new QPushButton(page);
    apply->setObjectName(holder == networkHolder ? "applyNetwork" : "applyFirewall");
    connect(apply, &QPushButton::clicked, this, [this] { m_window.save(); });
    buttons->addWidget(apply);
    box->addLayout(buttons);
    // Kept so refresh can set the text of both buttons.
    m_apply.push_back(apply);
    m_sections->addTab(page, QString());
  }

  auto* domain = new QWidget;
  domain->setObjectName("domainSection");
  auto* dbox = new QVBoxLayout(domain);
  m_domainText = plainWrappedLabel(domain, "domainText");
  dbox->addWidget(m_domainText);
  m_leave = new QPushButton(domain);
  m_leave->setObjectName("leaveDomain");
  m_leave->setEnabled(false);  // only a signed-in domain administrator may
  m_showJoin = new QPushButton(domain);
  m_showJoin->setObjectName("showJoinForm");
  auto* buttonRow = new QHBoxLayout;
  buttonRow->addWidget(m_leave);
  buttonRow->addWidget(m_showJoin);
  buttonRow->addStretch(1);
  dbox->addLayout(buttonRow);
  m_joinForm = new QWidget(domain);
  m_joinForm->setObjectName("joinForm");
  auto* form = new QGridLayout(m_joinForm);
  form->setContentsMargins(0, 8, 0, 0);
  // Each label's key is stored in m_labelKeys so that refresh can set and retranslate its text;
  // the buddy links the label's mnemonic to the edit.
  auto addField = [&](int r, const char* labelKey, const char* name) {
    auto* label = new QLabel(m_joinForm);
    auto* edit = new QLineEdit(m_joinForm);
    edit->setObjectName(name);
    label->setBuddy(edit);
    m_labelKeys[label] = labelKey;
    form->addWidget(label, r, 0);
    form->addWidget(edit, r, 1);
    return edit;
  };
  m_joinDomain = addField(0, "orv.domeinnaam", "joinDomain");
  m_joinDomain->setPlaceholderText("school.local");
  m_joinUser = addField(1, "orv.gebruikersnaam", "joinUser");
  m_joinUser->setPlaceholderText("administrator");
  m_joinPassword = addField(2, "orv.wachtwoord", "joinPassword");
  m_joinPassword->setEchoMode(QLineEdit::Password);
  // Enter in the password field submits just as the join button does.
  runOnEnter(m_joinPassword, [this] { submitJoin(); });
  m_joinHint = plainWrappedLabel(m_joinForm, "joinHint");
  m_joinHint->setStyleSheet("color: palette(mid);");
  m_joinDirty = plainWrappedLabel(m_joinForm, "joinDirty");
  m_joinDirty->setStyleSheet("color: #b45309;");
  m_joinMessage = plainWrappedLabel(m_joinForm, "joinMessage");
  m_joinMessage->setStyleSheet("color: #dc2626;");
  form->addWidget(m_joinHint, 3, 0, 1, 2);
  form->addWidget(m_joinDirty, 4, 0, 1, 2);
  form->addWidget(m_joinMessage, 5, 0, 1, 2);
  auto* joinButtons = new QHBoxLayout;
  m_join = new QPushButton(m_joinForm);
  m_join->setObjectName("joinButton");
  m_joinCancel = new QPushButton(m_joinForm);
  m_joinCancel->setObjectName("joinCancel");
  connect(m_join, &QPushButton::clicked, this, [this] { submitJoin(); });
  // Cancel hides the form and clears the message but keeps what was typed in the fields.
  connect(m_joinCancel, &QPushButton::clicked, this, [this] {
    m_joinForm->hide();
    m_joinMessage->clear();
  });
  connect(m_showJoin, &QPushButton::clicked, this, [this] {
    m_joinForm->show();
    m_joinDomain->setFocus();
  });
  joinButtons->addStretch(1);
  joinButtons->addWidget(m_join);
  joinButtons->addWidget(m_joinCancel);
  form->addLayout(joinButtons, 6, 0, 1, 2);
  // The form starts hidden and opens only through the show-join button.
  m_joinForm->hide();
  dbox->addWidget(m_joinForm);
  dbox->addStretch(1);
  m_sections->addTab(domain, QString());
  refresh();
}

// A text with no parameters, looked up in the current language.
QString ControlPanel::t(const char* key) const {
  return qs(m_app.text({key, {}, {}}));
}

void ControlPanel::submitJoin() {
  const std::string name = m_joinDomain->text().trimmed().toStdString();
  Message m;
  // The checks run in order: an empty domain name, then an empty user name, then an invalid domain
  // name; the password is not checked. Passing all three still ends in a message rather than a
  // join.
  if (name.empty())
    m = {"orv.vulEerstEenDomeinnaam", {}, {}};
  else if (m_joinUser->text().trimmed().isEmpty())
    m = {"orv.vulDeGebruikersnaamVan", {}, {}};
  else if (!orvos::isValidDomainName(name))
    m = {"orv.gebruikEenVolledigeDomeinnaam", {}, {}};
  else
    // Joining answers through the domain's controller, which this version does not run.
    m = {"orv.lidMakenNogNiet", {}, {}};
  QString text = qs(m_app.text(m));
  // Only the invalid-name message gets another text and ": " in front of it.
  if (m.key == "orv.gebruikEenVolledigeDomeinnaam") text = t("orv.isGeenGeldigeDomeinnaam") + ": " + text;
  m_joinMessage->setText(text);
}

void ControlPanel::refresh() {
  const model::Device* d = m_app.document().findDevice(m_id);
  // Without the device in the document nothing is updated and the widgets keep their last texts.
  if (!d) return;
  m_sections->setTabText(0, mnemonicSafe(t("orv.systeem")));
  m_sections->setTabText(1, mnemonicSafe(t("dev.netwerkIp")));
  m_sections->setTabText(2, mnemonicSafe(t("dev.firewall")));
  m_sections->setTabText(3, mnemonicSafe(t("ui.domein")));
  for (QPushButton* b : m_apply)
    b->setText(mnemonicSafe(t("orv.wijzigingenToepassen")));

  // The system's rows, from the device as stored and the network as it is.
  const engine::NetworkState& net = m_app.network();
  // The device's network entry is used only when its position is within range and holds a value;
  // otherwise the address row shows the none text and the mask and gateway rows a dash.
  const int at = net.devicePosition(m_id);
  const auto* effective = at >= 0 && at < static_cast<int>(net.effective.size()) && net.effective[at]
                              ? &*net.effective[at]
                              : nullptr;
  const std::string dash = "\u2014";
  auto orDash = [&](const std::string& v) { return v.empty() ? dash : v; };
  // An unset IP mode becomes "", which, like any mode other than "dhcp" or "static", is shown as a
  // dash.
  const std::string mode = d->config.ipMode.value_or("");
  std::string dns;
  // Only the first of the device's DNS servers is shown; with none the row gets a dash.
  if (const model::Device* inNet = net.device(m_id)) {
    const auto servers = engine::dnsServersOf(net, *inNet);
    if (!servers.empty()) dns = servers.front();
  }
  const std::string domain = orvos::domainShown(*d);
  // With nobody signed in the row shows the local-user text; otherwise it shows the account, with
  // a suffix added when the account is not local.
  const auto who = m_app.desktops().signedIn(m_id);
  std::string signedInAs = m_app.text({"orv.lokaleGebruiker", {}, {}});
  if (who) {
    signedInAs = who->account;
    if (!who->local)
      signedInAs += who->admin ? m_app.text({"orv.domeinAdministrator", {}, {}}) : std::string(" (domeingebruiker)");
  }
  // One value per entry of kRowKeys, in the same order.
  const std::string values[] = {
      d->label,
      mode == "dhcp"     ? m_app.text({"orv.automatischDhcp", {}, {}})
      : mode == "static" ? m_app.text({"orv.statisch", {}, {}})
                         : dash,
      effective ? effective->ipAddress : m_app.text({"orv.noneLower", {}, {}}),
      effective ? orDash(effective->subnetMask) : dash,
      effective ? orDash(effective->gateway) : dash,
      orDash(dns),
      domain.empty() ? m_app.text({"orv.workgroupCaps", {}, {}})
                     : m_app.text({"orv.lidVanDomein", {{"domain", domain}}, {}}),
      signedInAs,
      m_app.text({"dev.redirectLocal", {}, {}}),
  };
  const bool joined = orvos::isJoined(*d);
  for (std::size_t i = 0; i < m_rows.size(); ++i) {
    auto& [key, labels] = m_rows[i];
    labels.first->setText(t(key));
    labels.second->setText(qs(values[i]));
    // My documents is told only on a computer in a domain.
    const bool shown = std::string(key) != "orv.myDocumentsLabel" || joined;
    labels.first->setVisible(shown);
    labels.second->setVisible(shown);
  }

  // The domain.
  const bool controller = orvos::isDomainController(*d);
  // A domain controller takes precedence over being joined when choosing the domain text.
  if (controller)
    m_domainText->setText(qs(m_app.text({"orv.dezeServerIsDomain", {{"domain", domain}}, {}})));
  else if (joined)
    m_domainText->setText(qs(m_app.text({"orv.dezeComputerIsLid", {{"domain", domain}}, {}})));
  else
    m_domainText->setText(t("orv.dezeComputerZitIn"));
  // Leave is offered only on a joined computer that is not a controller, and the join button only
  // when the device is neither.
  m_leave->setVisible(joined && !controller);
  m_leave->setText(mnemonicSafe(t("orv.uitDomeinHalen")));
  m_leave->setToolTip(t("orv.alleenEenDomeinAdministrator3"));
  m_showJoin->setVisible(!joined && !controller);
  m_showJoin->setText(mnemonicSafe(t("orv.toevoegenAanAdDs")));
  // Hides a join form left open once the device has joined or become a controller.
  if (joined || controller) m_joinForm->hide();
  for (auto& [label, key] : m_labelKeys)
    label->setText(mnemonicSafe(t(key)));
  m_join->setText(mnemonicSafe(t("orv.lidMaken")));
  m_joinCancel->setText(mnemonicSafe(t("orv.annuleren")));
  m_joinHint->setText(t("orv.voerDeGegevensIn"));
  m_joinDirty->setText(t("orv.letOpErZijn"));
  // The warning shows while the device window holds unsaved changes.
  m_joinDirty->setVisible(m_window.dirty());
}

// ---- Server Manager ----

ServerManager::ServerManager(app::Application& app, DeviceWindow& window,
                             std::vector<std::pair<std::string, QWidget*>> tabs)
    : m_app(app) {
  (void)window;
  setObjectName("serverManager");
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(6, 6, 6, 6);
  m_tabs = new QTabWidget(this);
  m_tabs->setObjectName("serverManagerTabs");
  layout->addWidget(m_tabs);
  // Tabs keep the given order, and m_keys records each tab's key at the same index for refresh.
  for (auto& [key, holder] : tabs) {
    m_keys.push_back(key);
    m_tabs->addTab(holder, QString());
  }
  refresh();
}

void ServerManager::refresh() {
  // Every key passed to the constructor must be one of these four, since at throws
  // std::out_of_range for any other.
  const std::map<std::string, const char*> titles = {{"general", "dev.algemeen"},
                                                     {"role-web", "dev.webserver"},
                                                     {"role-dns", "dev.dnsTab"},
                                                     {"role-dhcp", "dev.dhcpTab"}};
  for (std::size_t i = 0; i < m_keys.size(); ++i)
    m_tabs->setTabText(static_cast<int>(i), mnemonicSafe(qs(m_app.text({titles.at(m_keys[i]), {}, {}}))));
}

// ---- Applications whose tools come later ----

SlotApp::SlotApp(app::Application& app, std::string appKey) : m_app(app), m_key(std::move(appKey)) {
  setObjectName("slotApp");
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(24, 24, 24, 24);
  m_text = plainWrappedLabel(this, "slotText");
  m_text->setAlignment(Qt::AlignCenter);
  layout->addStretch(1);
  layout->addWidget(m_text);
  layout->addStretch(2);
  refresh();
}

void SlotApp::refresh() {
  // For a key without a text the label keeps its earlier text, which is empty after construction.
  if (const char* key = orvos::slotAppText(m_key)) m_text->setText(qs(m_app.text({key, {}, {}})));
}

}  // namespace orv::ui
