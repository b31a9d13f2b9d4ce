// The DHCP tab of a server's settings window: the main scope, the scopes per VLAN and the checks of
// what is typed. Values are stored as typed; the address pass ignores what is not valid.
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>
#include <algorithm>
#include <set>

#include "app/application.h"
#include "engine/dhcp.h"
#include "engine/ipv4.h"
#include "model/dhcp_scope.h"
#include "ui/device_window.h"
#include "ui/widget_text.h"

namespace orv::ui {

namespace {

QString qs(const std::string& s) {
  return QString::fromStdString(s);
}

// The excludes line switches between these: a quiet hint while the list is valid, red while a
// piece of it is not.
constexpr const char* kHintStyle = "color: palette(mid); font-size: 11px;";
constexpr const char* kErrorStyle = "color: #dc2626; font-size: 11px;";

// The address fields of a scope, in the order shown.
struct ScopeField {
  // The name is both the widget's object name and the key in the editor's maps.
  const char* name;
  // A pointer to member, so that load, scope and check can handle the six address fields in one
  // loop.
  std::string model::DhcpScope::*member;
  const char* label;
};
// The order here is the order on screen and the order of Tab; a VLAN id comes before these fields
// and the excludes field after them.
const ScopeField kScopeFields[] = {{"startIp", &model::DhcpScope::startIp, "dev.dhcpStartIp"},
                                   {"endIp", &model::DhcpScope::endIp, "dev.dhcpEindIp"},
                                   {"subnetMask", &model::DhcpScope::subnetMask, "dev.dhcpClientMasker"},
                                   {"gateway", &model::DhcpScope::gateway, "dev.gateway"},
                                   {"dns", &model::DhcpScope::dns, "dev.dnsServer"},
                                   {"dns2", &model::DhcpScope::dns2, "dev.dnsServer2"}};

}  // namespace

/// The fields of one scope, each with its check beneath it.
class DhcpScopeEditor : public QGroupBox {
 public:
  // Each field takes two grid rows: the label and the edit, then its check beneath the edit,
  // hidden until it has something to say. In a VLAN scope, vlanId takes rows 0 and 1, startIp rows
  // 2 and 3, and so on to excludes in rows 14 and 15, with the remove button in row 16.
  DhcpScopeEditor(DeviceWindow* window, bool vlanScope, QWidget* parent)
      : QGroupBox(parent), m_window(window) {
    setObjectName(vlanScope ? "dhcpVlanScope" : "dhcpMainScope");
    auto* grid = new QGridLayout(this);
    grid->setHorizontalSpacing(12);
    grid->setColumnStretch(1, 1);
    int row = 0;
    auto addRow = [&](const char* name, const char* labelKey) {
      auto* label = new QLabel(this);
      label->setText(mnemonicSafe(window->text(labelKey)));
      auto* edit = new QLineEdit(this);
      edit->setObjectName(name);
      label->setBuddy(edit);
      grid->addWidget(label, row, 0);
      grid->addWidget(edit, row, 1);
      auto* check = new QLabel(this);
      check->setObjectName(QString(name) + "Check");
      check->setWordWrap(true);
      check->setStyleSheet(kErrorStyle);
      check->hide();
      grid->addWidget(check, row + 1, 1);
      row += 2;
      m_edits[name] = edit;
      m_checks[name] = check;
      m_focusOrder.push_back(edit);
      return edit;
    };
    if (vlanScope) {
      QLineEdit* vlan = addRow("vlanId", "dev.dhcpVlanId");
      vlan->setMaxLength(6);
    }
    for (const auto& f : kScopeFields)
      addRow(f.name, f.label);
    m_edits["subnetMask"]->setPlaceholderText(window->text("dev.dhcpClientMaskerLeeg"));
    QLineEdit* excludes = addRow("excludes", "dev.dhcpUitsluiten");
    excludes->setPlaceholderText("192.168.1.100-192.168.1.110, 192.168.1.120");
    // Unlike the other checks, the excludes line is always visible: it shows either the error or
    // the explanation of the field.
    m_checks["excludes"]->show();
    if (vlanScope) {
      auto* remove = new QPushButton(this);
      remove->setObjectName("removeScope");
      remove->setText(mnemonicSafe(window->text("dev.dhcpVlanScopeVerwijderen")));
      auto* line = new QHBoxLayout;
      line->addStretch(1);
      line->addWidget(remove);
      grid->addLayout(line, row, 0, 1, 2);
      m_focusOrder.push_back(remove);
      // The window retires this editor, so nothing may touch the editor after this call returns.
      connect(remove, &QPushButton::clicked, this, [this] { m_window->removeDhcpVlanScope(this); });
    }
    // textEdited fires only for the user's typing, not for setText. So load and the proposed end
    // address store nothing, and each keystroke writes every scope to the working copy.
    for (const auto& [name, edit] : m_edits) {
      const std::string field = name;
      connect(edit, &QLineEdit::textEdited, this, [this, field](const QString& text) {
        // A valid start address proposes the end of a pool of the configured size.
        if (field == "startIp")
          if (auto end = engine::suggestedEndIp(text.trimmed().toStdString(), m_window->poolSize()))
            m_edits["endIp"]->setText(qs(*end));
        m_window->storeDhcpFields();
      });
    }
  }

  // The whole record is kept, so that scope() hands back the fields this editor does not show
  // unchanged.
  void load(const model::DhcpScope& s) {
    m_scope = s;
    for (const auto& f : kScopeFields)
      m_edits[f.name]->setText(qs(s.*f.member));
    m_edits["excludes"]->setText(qs(s.excludes));
    if (auto it = m_edits.find("vlanId"); it != m_edits.end()) it->second->setText(qs(s.vlanIdText));
  }

  /// The scope as typed, with the fields of its record the window does not show.
  model::DhcpScope scope() const {
    // Address fields and excludes are stored untrimmed, exactly as typed; only the VLAN id is
    // trimmed.
    model::DhcpScope s = m_scope;
    for (const auto& f : kScopeFields)
      s.*f.member = m_edits.at(f.name)->text().toStdString();
    s.excludes = m_edits.at("excludes")->text().toStdString();
    if (auto it = m_edits.find("vlanId"); it != m_edits.end())
      s.vlanIdText = it->second->text().trimmed().toStdString();
    return s;
  }

  /// The fields and buttons in the order Tab goes through them.
  const std::vector<QWidget*>& focusOrder() const { return m_focusOrder; }

  // Returns null for a name the editor lacks, such as "vlanId" on the main scope.
  QLineEdit* edit(const std::string& name) const {
    auto it = m_edits.find(name);
    return it == m_edits.end() ? nullptr : it->second;
  }

  /// Shows the checks of the fields; `duplicateVlan` when another scope has the same VLAN id.
  void check(bool duplicateVlan) {
    for (const auto& f : kScopeFields) {
      const std::string text = m_edits[f.name]->text().trimmed().toStdString();
      show(f.name,
           !text.empty() && !engine::isValidIpv4(text) ? m_window->text("dev.ongeldigIpv4Adres") : QString());
    }
    // The invalid pieces are joined with ", " into the message, as in "x, 1.2.3".
    const auto excludes = engine::parseExcludes(m_edits["excludes"]->text().toStdString());
    QLabel* hint = m_checks["excludes"];
    if (!excludes.invalid.empty()) {
      std::string joined;
      for (const auto& piece : excludes.invalid)
        joined += (joined.empty() ? "" : ", ") + piece;
      hint->setText(qs(m_window->app().text({"dev.ongeldigAdresOfOngeldige", {{"join", joined}}, {}})));
      hint->setStyleSheet(kErrorStyle);
    } else {
      hint->setText(m_window->text("dev.dezeAdressenInDe"));
      hint->setStyleSheet(kHintStyle);
    }
    // Only VLAN scopes have this field. An id that is missing or outside 1 to 4094 asks for one; a
    // valid duplicate is named; the group's title shows the id only when it is in range.
    if (m_edits.count("vlanId")) {
      const auto vlan = scope().vlanId();
      const bool inRange = vlan && *vlan >= 1 && *vlan <= 4094;
      show("vlanId",
           !inRange ? m_window->text("dev.vulEenVlanId")
           : duplicateVlan
               ? qs(m_window->app().text({"dev.erIsAlEen2", {{"vlanId", std::to_string(*vlan)}}, {}}))
               : QString());
      setTitle(inRange ? qs(m_window->app().text(
                             {"dev.dhcpVlanScopeTitel", {{"vlanId", std::to_string(*vlan)}}, {}}))
                       : m_window->text("dev.dhcpVlanId"));
    }
  }

 private:
  // An empty text hides the check, so clearing a check and hiding it are one step.
  void show(const std::string& name, const QString& text) {
    QLabel* l = m_checks[name];
    l->setText(text);
    l->setVisible(!text.isEmpty());
  }

  DeviceWindow* m_window;
  model::DhcpScope m_scope;
  std::map<std::string, QLineEdit*> m_edits;
  std::map<std::string, QLabel*> m_checks;
  std::vector<QWidget*> m_focusOrder;
};

namespace {

// Takes a scope editor out of the window at once; it is deleted once the event that retired it (a click
// on its own button, a key press in one of its fields) is done with it.
void retire(DhcpScopeEditor* e) {
  // Hiding it removes it from view at once, and the empty object name stops lookups by name from
  // finding it before the deferred delete runs.
  e->hide();
  e->setObjectName(QString());
  e->deleteLater();
}

}  // namespace

// The scope editors need catalogue texts, and t is private.
QString DeviceWindow::text(const char* key) const {
  return t(key);
}

int DeviceWindow::poolSize() const {
  // Keeps the pool between 1 and 254 addresses: a setting of 0 gives 1, and 300 gives 254.
  return std::clamp(m_app.settings().dhcpPoolSize, 1, 254);
}

QWidget* DeviceWindow::buildDhcpTab() {
  auto* scroll = new QScrollArea;
  scroll->setWidgetResizable(true);
  scroll->setFrameShape(QFrame::NoFrame);
  auto* w = new QWidget(scroll);
  auto* layout = new QVBoxLayout(w);
  m_dhcpWarning = new QLabel(w);
  m_dhcpWarning->setObjectName("dhcpServerWarning");
  m_dhcpWarning->setWordWrap(true);
  m_dhcpWarning->setStyleSheet("color: #b45309;");
  m_dhcpWarning->setText(t("dev.dezeDhcpServerDeelt"));
  layout->addWidget(m_dhcpWarning);
  // VLAN editors are created with this editor's parent, so every scope hangs under the same
  // content widget of the scroll area.
  m_dhcpMain = new DhcpScopeEditor(this, false, w);
  m_dhcpMain->setTitle(mnemonicSafe(t("dev.dhcpBereik")));
  layout->addWidget(m_dhcpMain);

  auto* vlans = new QGroupBox(w);
  vlans->setObjectName("dhcpVlanScopes");
  vlans->setTitle(mnemonicSafe(t("dev.dhcpVlanScopes")));
  auto* vl = new QVBoxLayout(vlans);
  m_dhcpNoVlans = new QLabel(vlans);
  m_dhcpNoVlans->setObjectName("dhcpNoVlanScopes");
  m_dhcpNoVlans->setWordWrap(true);
  m_dhcpNoVlans->setStyleSheet(kHintStyle);
  m_dhcpNoVlans->setText(t("dev.dhcpGeenVlanScopes"));
  vl->addWidget(m_dhcpNoVlans);
  m_dhcpVlanList = new QVBoxLayout;
  vl->addLayout(m_dhcpVlanList);
  auto* add = new QPushButton(vlans);
  m_dhcpAdd = add;
  add->setObjectName("addVlanScope");
  add->setText(mnemonicSafe(t("dev.dhcpVlanScopeToevoegen")));
  auto* line = new QHBoxLayout;
  line->addWidget(add);
  line->addStretch(1);
  vl->addLayout(line);
  connect(add, &QPushButton::clicked, this, [this] { addDhcpVlanScope(); });
  layout->addWidget(vlans);
  layout->addStretch(1);
  scroll->setWidget(w);
  m_dhcpScroll = scroll;
  return scroll;
}

void DeviceWindow::orderDhcpFocus() {
  // Tab goes through the scopes as they stand on screen, then to the button that adds one.
  QWidget* previous = m_dhcpMain->focusOrder().back();
  for (const DhcpScopeEditor* e : m_dhcpVlans)
    for (QWidget* w : e->focusOrder()) {
      setTabOrder(previous, w);
      previous = w;
    }
  setTabOrder(previous, m_dhcpAdd);
}

void DeviceWindow::loadDhcpFields() {
  // Nothing to fill when the tab was never built for this device.
  if (!m_dhcpMain) return;
  const model::DhcpConfig config = model::dhcpConfig(m_copy);
  m_dhcpMain->load(config.main);
  // Every VLAN editor is rebuilt from the working copy, so editors from before a reload cannot
  // linger.
  for (DhcpScopeEditor* e : m_dhcpVlans)
    retire(e);
  m_dhcpVlans.clear();
  for (const auto& s : config.vlanScopes)
    appendDhcpVlanEditor(s);
  orderDhcpFocus();
  updateDhcpChecks();
}

DhcpScopeEditor* DeviceWindow::appendDhcpVlanEditor(const model::DhcpScope& scope) {
  auto* e = new DhcpScopeEditor(this, true, m_dhcpMain->parentWidget());
  e->load(scope);
  m_dhcpVlanList->addWidget(e);
  e->setVisible(true);
  m_dhcpVlans.push_back(e);
  return e;
}

void DeviceWindow::storeDhcpFields() {
  // While m_loading is set, edits go unstored, so the copy is not rewritten from half-filled
  // fields.
  if (m_loading || !m_dhcpMain) return;
  std::vector<model::DhcpScope> vlans;
  for (const DhcpScopeEditor* e : m_dhcpVlans)
    vlans.push_back(e->scope());
  // VLAN scopes are written in their on-screen order, which decides which duplicate counts as
  // first.
  model::setDhcpScopes(m_copy, m_dhcpMain->scope(), vlans);
  updateDhcpChecks();
}

void DeviceWindow::updateDhcpChecks() {
  if (!m_dhcpMain) return;
  // The server hands out nothing without a valid static address of its own.
  const auto& c = m_copy.config;
  // The address mode must be exactly "static", and both the address and the mask must be valid.
  const bool addressed = c.ipMode == std::optional<std::string>("static") &&
                         engine::isValidIpv4(c.ipAddress.value_or("")) &&
                         engine::isValidMask(c.subnetMask.value_or(""));
  m_dhcpWarning->setVisible(!addressed);
  m_dhcpMain->check(false);
  // The first scope of a VLAN is the one that counts; every later one is told so.
  std::set<int> first;
  for (DhcpScopeEditor* e : m_dhcpVlans) {
    const auto id = e->scope().vlanId();
    // An editor without a parsable id takes no part in the duplicate check.
    e->check(id && !first.insert(*id).second);
  }
  m_dhcpNoVlans->setVisible(m_dhcpVlans.empty());
}

void DeviceWindow::addDhcpVlanScope() {
  // The smallest multiple of ten, from 10, that no scope uses yet.
  std::set<int> used;
  for (const DhcpScopeEditor* e : m_dhcpVlans)
    if (auto id = e->scope().vlanId()) used.insert(*id);
  // For example, when 10, 20 and 40 are in use, the new scope gets 30.
  int id = 10;
  while (used.count(id))
    id += 10;
  model::DhcpScope s;
  s.vlanIdText = std::to_string(id);
  DhcpScopeEditor* e = appendDhcpVlanEditor(s);
  orderDhcpFocus();
  // Storing at once puts the new scope into the working copy before the user types anything.
  storeDhcpFields();
  // Focus goes to the new start field, and the scroll area brings the editor into view.
  if (QLineEdit* start = e->edit("startIp")) {
    start->setFocus();
    m_dhcpScroll->ensureWidgetVisible(e);
  }
}

void DeviceWindow::removeDhcpVlanScope(DhcpScopeEditor* editor) {
  auto it = std::find(m_dhcpVlans.begin(), m_dhcpVlans.end(), editor);
  // An editor that is no longer listed is ignored, for instance on a second click before its
  // deferred delete.
  if (it == m_dhcpVlans.end()) return;
  m_dhcpVlans.erase(it);
  retire(editor);
  orderDhcpFocus();
  storeDhcpFields();
  // Focus is put on the add button because the widget that had it is being retired.
  m_dhcpAdd->setFocus();
}

}  // namespace orv::ui
