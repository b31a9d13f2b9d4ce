// The network tab of a device's settings window: the name, DHCP or a static address with its fields, and
// the address the device holds from DHCP. A printer shows the same section on its general tab.
#include "ui/device_window.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QVBoxLayout>

#include "app/application.h"
#include "engine/addressing.h"
#include "engine/dhcp.h"
#include "engine/ipv4.h"

namespace orv::ui {

namespace {

QString qs(const std::string& s) {
  return QString::fromStdString(s);
}

// The four named fields come from their optional members and any other key, such as dns2, from
// extra. An absent or non-string value gives an empty string.
std::string configField(const model::Device& d, const std::string& key) {
  const model::DeviceConfig& c = d.config;
  if (key == "ipAddress") return c.ipAddress.value_or("");
  if (key == "subnetMask") return c.subnetMask.value_or("");
  if (key == "gateway") return c.gateway.value_or("");
  if (key == "dns") return c.dns.value_or("");
  const Value* v = c.extra.find(key);
  return v && v->isString() ? v->asString() : std::string();
}

// Writes a field using the same key split as configField. An empty value is stored as an empty
// string, not removed.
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

// Keys and label keys are parallel arrays; index 1 is the mask, which gets the mask placeholder
// below.
const char* const kAddressKeys[] = {"ipAddress", "subnetMask", "gateway", "dns", "dns2"};
const char* const kAddressLabels[] = {"dev.ipAdres", "dev.subnetmasker", "dev.gateway", "dev.dnsServer",
                                      "dev.dnsServer2"};

}  // namespace

// Lays out the name, the mode choice, five address fields, the hint and the DHCP assignment in one
// grid. Each field goes into m_fields by key, and each field with its label goes into
// m_staticRows, which updateModeFields shows only in static mode.
QWidget* DeviceWindow::buildAddressSection(QWidget* parent) {
  auto* box = new QWidget(parent);
  auto* grid = new QGridLayout(box);
  grid->setContentsMargins(0, 0, 0, 0);
  grid->setHorizontalSpacing(12);
  buildNameField(box, grid, 0);
  auto* modeLabel = new QLabel(box);
  modeLabel->setProperty("textKey", "dev.ipConfiguratie");
  grid->addWidget(modeLabel, 2, 0);
  auto* modes = new QHBoxLayout;
  m_dhcp = new QRadioButton(box);
  m_dhcp->setObjectName("dhcpMode");
  m_dhcp->setProperty("lockPart", "ip");
  m_static = new QRadioButton(box);
  m_static->setObjectName("staticMode");
  m_static->setProperty("lockPart", "ip");
  // The group makes the two buttons exclusive, so only m_static's toggle needs a handler.
  auto* group = new QButtonGroup(box);
  group->addButton(m_dhcp);
  group->addButton(m_static);
  modes->addWidget(m_dhcp);
  modes->addWidget(m_static);
  modes->addStretch(1);
  grid->addLayout(modes, 2, 1);
  // An ORV port has a fixed address only.
  if (m_copy.type == model::DeviceType::ORV_PORT)
    for (QWidget* w : std::initializer_list<QWidget*>{modeLabel, m_dhcp, m_static})
      w->hide();
  // While loading, neither ipMode nor the field visibility is changed.
  connect(m_static, &QRadioButton::toggled, this, [this](bool on) {
    if (m_loading) return;
    m_copy.config.ipMode = on ? "static" : "dhcp";
    updateModeFields();
  });
  // The static fields share the grid so that all fields line up.
  // The address hint sits right under the mask.
  const int rows[] = {3, 4, 6, 7, 8};
  for (int i = 0; i < 5; ++i) {
    const std::string key = kAddressKeys[i];
    QLineEdit* e = field(box, kAddressKeys[i], grid, rows[i], kAddressLabels[i]);
    e->setPlaceholderText(i == 1 ? "255.255.255.0" : "0.0.0.0");
    e->setMaxLength(40);
    // Stores the trimmed text under its key unless loading, and refreshes the hint on every edit.
    connect(e, &QLineEdit::textEdited, this, [this, key](const QString& text) {
      if (!m_loading) setConfigField(m_copy, key, text.trimmed().toStdString());
      updateAddressHint();
    });
    m_fields[key] = e;
    e->setProperty("lockPart", "ip");
    m_staticRows.push_back(e);
    // The label in column 0 of the same row is shown and hidden together with its field.
    m_staticRows.push_back(grid->itemAtPosition(rows[i], 0)->widget());
  }
  m_addressHint = new QLabel(box);
  m_addressHint->setObjectName("addressHint");
  m_addressHint->setWordWrap(true);
  m_addressHint->setStyleSheet("color: #b45309; font-size: 11px;");
  grid->addWidget(m_addressHint, 5, 1);
  m_assignment = new QLabel(box);
  m_assignment->setObjectName("dhcpAssignment");
  m_assignment->setWordWrap(true);
  m_assignment->setTextInteractionFlags(Qt::TextSelectableByMouse);
  // Row 9 spans both columns, below every address field.
  grid->addWidget(m_assignment, 9, 0, 1, 2);
  grid->setColumnStretch(1, 1);
  return box;
}

// Explains why the typed static address is not usable yet, using engine::validateHostAddress on
// the ip and mask fields. The DHCP checks run before the early return, so they update even if the
// section was never built.
void DeviceWindow::updateAddressHint() {
  updateDhcpChecks();  // the DHCP tab says whether the server's own address lets it serve
  if (!m_addressHint) return;
  const std::string ip = m_fields["ipAddress"]->text().trimmed().toStdString();
  const std::string mask = m_fields["subnetMask"]->text().trimmed().toStdString();
  const bool isStatic = m_copy.config.ipMode.value_or("dhcp") == "static";
  // Empty fields are simply not filled in yet; only what was typed gets a hint.
  Message why = isStatic && !(ip.empty() && mask.empty()) ? engine::validateHostAddress(ip, mask) : Message{};
  // An empty field is named as such rather than left as a gap in the sentence.
  for (auto& [name, value] : why.params)
    if (value.empty()) value = m_app.text({"eng.emptyParen", {}, {}});
  m_addressHint->setVisible(!why.empty());
  if (!why.empty())
    m_addressHint->setText(qs(m_app.text({"dev.nogGeenAdres", {{"reason", m_app.text(why)}}, {}})));
}

QWidget* DeviceWindow::buildNetworkTab() {
  auto* w = new QWidget;
  auto* layout = new QVBoxLayout(w);
  layout->addWidget(buildAddressSection(w));
  layout->addStretch(1);
  return w;
}

// Sets the mode buttons from ipMode, which counts as DHCP when absent, and fills each field from
// the copy. setText does not emit textEdited, so the field handlers do not run.
void DeviceWindow::loadAddressFields() {
  if (!m_static) return;
  const bool isStatic = m_copy.config.ipMode.value_or("dhcp") == "static";
  m_static->setChecked(isStatic);
  m_dhcp->setChecked(!isStatic);
  for (const auto& [key, e] : m_fields)
    e->setText(qs(configField(m_copy, key)));
}

// Shows either the static rows or the DHCP assignment. In DHCP mode it derives the saved device's
// client key and takes the first assignment with that key. With no assignment, or no saved device,
// it reports that nothing was received.
void DeviceWindow::updateModeFields() {
  if (!m_static) return;
  const bool isStatic = m_copy.config.ipMode.value_or("dhcp") == "static";
  for (QWidget* w : m_staticRows)
    w->setVisible(isStatic);
  m_assignment->setVisible(!isStatic);
  updateAddressHint();
  if (isStatic) return;
  // The address the device holds from DHCP, from the network as saved.
  const engine::DhcpAssignment* got = nullptr;
  const model::Device* saved = m_app.network().device(m_id);
  const std::string key = saved ? engine::dhcpClientKey(*saved) : std::string();
  for (const auto& a : m_app.network().assignments)
    if (!key.empty() && a.clientKey == key) {
      got = &a;
      break;
    }
  if (!got) {
    m_assignment->setText(t("dev.geenDhcpOntvangen"));
    return;
  }
  // Shows the server's label if the server still exists in the network, otherwise its id.
  const model::Device* server = m_app.network().device(got->serverId);
  QStringList lines;
  lines << t("dev.dhcpAutomatischToegewezen");
  lines << qs(m_app.text(
      {"dev.dhcpAdres", {{"ip", got->ipAddress}, {"mask", got->subnetMask}, {"gateway", got->gateway}}, {}}));
  lines << qs(m_app.text({"dev.dhcpBron", {{"server", server ? server->label : got->serverId}}, {}}));
  // An empty first DNS shows as "-", and an empty second DNS leaves its line out.
  lines << qs(m_app.text({"dev.dhcpDns1", {{"dns", got->dns.empty() ? "-" : got->dns}}, {}}));
  if (!got->dns2.empty()) lines << qs(m_app.text({"dev.dhcpDns2", {{"dns", got->dns2}}, {}}));
  m_assignment->setText(lines.join('\n'));
}

}  // namespace orv::ui
