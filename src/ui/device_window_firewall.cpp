// The firewall tab of a PC, laptop or server: the host firewall on or off with what that means, and its
// rules, read from top to bottom.
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>
#include <set>

#include "app/application.h"
#include "model/filter_records.h"
#include "ui/device_window.h"
#include "ui/widget_text.h"

namespace orv::ui {

namespace {

QString qs(const std::string& s) {
  return QString::fromStdString(s);
}

const char* const kProtocols[] = {"ICMP", "TCP", "UDP", "ALL"};
enum Column { kName, kProtocol, kPort, kAction };

}  // namespace

// Builds the firewall widgets and keeps pointers to them in the m_fw* members. The load, store and
// hint methods return at once while m_fwEnabled is null, so they do nothing until this has run.
// The table starts empty and loadFirewallFields fills it.
QWidget* DeviceWindow::buildFirewallTab() {
  auto* w = new QWidget;
  auto* layout = new QVBoxLayout(w);
  m_fwEnabled = new QCheckBox(w);
  m_fwEnabled->setObjectName("firewallEnabled");
  m_fwEnabled->setText(mnemonicSafe(t("dev.firewallAan")));
  layout->addWidget(m_fwEnabled);
  m_fwHint = new QLabel(w);
  m_fwHint->setObjectName("firewallHint");
  m_fwHint->setWordWrap(true);
  layout->addWidget(m_fwHint);
  // A toggle is written back to the copy unless m_loading is set, but the hint follows the box in
  // both cases, so loading also refreshes the hint.
  connect(m_fwEnabled, &QCheckBox::toggled, this, [this] {
    if (!m_loading) storeFirewallFields();
    updateFirewallHint();
  });

  // The table has four columns and no rows. Every cell later holds an editor widget instead of an
  // item (see appendFirewallRow).
  m_fwRules = new QTableWidget(0, 4, w);
  m_fwRules->setObjectName("firewallRules");
  m_fwRules->setHorizontalHeaderLabels(
      {t("dev.naam"), t("dev.fwProtocol"), t("dev.fwPoort"), t("dev.fwActie")});
  m_fwRules->verticalHeader()->setVisible(false);
  m_fwRules->setSelectionBehavior(QAbstractItemView::SelectRows);
  m_fwRules->setSelectionMode(QAbstractItemView::SingleSelection);
  m_fwRules->horizontalHeader()->setSectionResizeMode(kName, QHeaderView::Stretch);
  // The other columns are as wide as their fields (or their heading), not as their empty items.
  const QFontMetrics metrics = m_fwRules->fontMetrics();
  // Makes the column resizable by the user and sets its width to the larger of the editor's width
  // and the heading plus 24 pixels. For example, a 40-pixel heading gets at least 64.
  auto fit = [&](int column, int fieldWidth) {
    const QString heading = m_fwRules->horizontalHeaderItem(column)->text();
    m_fwRules->horizontalHeader()->setSectionResizeMode(column, QHeaderView::Interactive);
    m_fwRules->setColumnWidth(column, std::max(fieldWidth, metrics.horizontalAdvance(heading) + 24));
  };
  // These combo boxes live on the stack and are filled like the real ones in each row, only so
  // their size hints can be measured. They are destroyed when the method returns.
  QComboBox protocols, actions;
  for (const char* p : kProtocols)
    protocols.addItem(p);
  actions.addItem(t("dev.fwToestaan"));
  actions.addItem(t("dev.fwBlokkeren"));
  fit(kProtocol, protocols.sizeHint().width());
  // The port column fits the text 1-65535, which is the placeholder an empty port field shows.
  fit(kPort, metrics.horizontalAdvance("1-65535") + 24);
  fit(kAction, actions.sizeHint().width());
  layout->addWidget(m_fwRules, 1);

  auto* buttons = new QHBoxLayout;
  auto* add = new QPushButton(w);
  add->setObjectName("addFirewallRule");
  add->setText(mnemonicSafe(t("dev.fwRegelToevoegen")));
  m_fwRemove = new QPushButton(w);
  m_fwRemove->setObjectName("removeFirewallRule");
  m_fwRemove->setText(mnemonicSafe(t("dev.fwRegelVerwijderen")));
  buttons->addWidget(add);
  buttons->addWidget(m_fwRemove);
  buttons->addStretch(1);
  layout->addLayout(buttons);
  connect(add, &QPushButton::clicked, this, [this] { addFirewallRule(); });
  connect(m_fwRemove, &QPushButton::clicked, this, [this] { removeFirewallRule(); });
  // Remove is enabled when any item is selected or the table has a current row. The rows hold only
  // cell widgets, so the current row is what counts after selectRow.
  connect(m_fwRules, &QTableWidget::itemSelectionChanged, this, [this] {
    m_fwRemove->setEnabled(!m_fwRules->selectedItems().isEmpty() || m_fwRules->currentRow() >= 0);
  });

  auto* order = new QLabel(w);
  order->setObjectName("firewallOrder");
  order->setWordWrap(true);
  order->setStyleSheet("color: palette(mid); font-size: 11px;");
  order->setText(t("dev.regelsWordenVanBoven"));
  layout->addWidget(order);
  return w;
}

// Fills the tab from m_copy: the checkbox, m_fwRecord as the base for later stores, and one row
// per rule in stored order.
void DeviceWindow::loadFirewallFields() {
  if (!m_fwEnabled) return;
  const auto firewall = model::HostFirewall::of(m_copy);
  m_fwEnabled->setChecked(firewall.enabled);
  // m_fwRecord keeps every field of each rule, including id, which the table does not show.
  // storeFirewallFields copies those fields back by row index.
  m_fwRecord = firewall;
  // Setting the row count to zero removes the previous rows together with their cell widgets
  // before the rules are appended again.
  m_fwRules->setRowCount(0);
  for (const auto& r : firewall.rules)
    appendFirewallRow(r);
  // Nothing is selected after a reload, so Remove starts disabled.
  m_fwRemove->setEnabled(false);
  updateFirewallHint();
}

// Appends one row at the bottom with four editors built from rule. Edits reach the model only
// through storeFirewallFields.
void DeviceWindow::appendFirewallRow(const model::HostFirewallRule& rule) {
  const int row = m_fwRules->rowCount();
  m_fwRules->insertRow(row);
  auto* name = new QLineEdit(qs(rule.name));
  name->setObjectName("ruleName");
  name->setFrame(false);
  auto* protocol = new QComboBox;
  protocol->setObjectName("ruleProtocol");
  for (const char* p : kProtocols)
    protocol->addItem(p, p);
  // findData returns -1 for a protocol that is not in kProtocols. Clamping to 0 shows ICMP for
  // such a rule, and the next store writes ICMP.
  protocol->setCurrentIndex(std::max(0, protocol->findData(qs(rule.protocol))));
  auto* port = new QLineEdit(qs(rule.port));
  port->setObjectName("rulePort");
  port->setFrame(false);
  // Five characters are enough for the largest port, 65535.
  port->setMaxLength(5);
  port->setEnabled(rule.protocol != "ICMP");
  port->setPlaceholderText(port->isEnabled() ? "1-65535" : QString());
  auto* action = new QComboBox;
  action->setObjectName("ruleAction");
  action->addItem(t("dev.fwToestaan"), "allow");
  action->addItem(t("dev.fwBlokkeren"), "block");
  // Any action other than block, including an empty one, shows as allow.
  action->setCurrentIndex(rule.action == "block" ? 1 : 0);
  m_fwRules->setCellWidget(row, kName, name);
  m_fwRules->setCellWidget(row, kProtocol, protocol);
  m_fwRules->setCellWidget(row, kPort, port);
  m_fwRules->setCellWidget(row, kAction, action);
  // Each edit rebuilds the whole rule list from the table, so the row order is the stored rule
  // order.
  auto changed = [this] {
    if (!m_loading) storeFirewallFields();
  };
  connect(name, &QLineEdit::textEdited, this, changed);
  connect(port, &QLineEdit::textEdited, this, changed);
  connect(action, &QComboBox::currentIndexChanged, this, changed);
  // The lambda captures the row's own widgets, so it keeps working after rows above are removed
  // and this row moves up.
  connect(protocol, &QComboBox::currentIndexChanged, this, [this, protocol, port, changed] {
    // ICMP has no ports.
    const bool icmp = protocol->currentData().toString() == "ICMP";
    // clear() does not emit textEdited, so the dropped port reaches the model through changed() at
    // the end of this lambda.
    if (icmp) port->clear();
    port->setEnabled(!icmp);
    port->setPlaceholderText(icmp ? QString() : QStringLiteral("1-65535"));
    changed();
  });
  // Working in a row selects it, so that Remove knows which rule is meant.
  for (QWidget* cell : std::initializer_list<QWidget*>{name, protocol, port, action}) {
    // This row number goes stale when a row above is removed. eventFilter only checks that the
    // property exists.
    cell->setProperty("firewallRow", row);
    cell->installEventFilter(this);
  }
}

// When focus enters any editor in a row, selects the row that holds that editor. All events and
// watched objects are then passed on to QDialog's filter.
bool DeviceWindow::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::FocusIn && m_fwRules)
    if (const QVariant row = watched->property("firewallRow"); row.isValid()) {
      // Rows shift when one above is removed: find the cell's own row.
      for (int r = 0; r < m_fwRules->rowCount(); ++r)
        for (int c = 0; c < 4; ++c)
          if (m_fwRules->cellWidget(r, c) == watched) m_fwRules->selectRow(r);
    }
  return QDialog::eventFilter(watched, event);
}

// Rebuilds the firewall from the table. Row r starts from the rule at index r in m_fwRecord, or
// from a default rule past its end, and takes its name, protocol, port and action from the
// widgets. The result then replaces both m_fwRecord and the copy's config.firewall.
void DeviceWindow::storeFirewallFields() {
  if (!m_fwEnabled) return;
  model::HostFirewall f = m_fwRecord;
  f.enabled = m_fwEnabled->isChecked();
  f.rules.clear();
  for (int r = 0; r < m_fwRules->rowCount(); ++r) {
    // This relies on m_fwRecord.rules being in row order, which add and remove keep by changing
    // both together.
    model::HostFirewallRule rule =
        r < static_cast<int>(m_fwRecord.rules.size()) ? m_fwRecord.rules[r] : model::HostFirewallRule{};
    rule.name = static_cast<QLineEdit*>(m_fwRules->cellWidget(r, kName))->text().toStdString();
    rule.protocol =
        static_cast<QComboBox*>(m_fwRules->cellWidget(r, kProtocol))->currentData().toString().toStdString();
    // Only the port is trimmed; the name is stored exactly as typed.
    rule.port = static_cast<QLineEdit*>(m_fwRules->cellWidget(r, kPort))->text().trimmed().toStdString();
    rule.action =
        static_cast<QComboBox*>(m_fwRules->cellWidget(r, kAction))->currentData().toString().toStdString();
    f.rules.push_back(std::move(rule));
  }
  m_fwRecord = f;
  m_copy.config.firewall = f.toValue();
}

void DeviceWindow::addFirewallRule() {
  // A new rule lets ICMP in on every port; its id is one no rule has yet.
  std::set<std::string> ids;
  for (const auto& r : m_fwRecord.rules)
    ids.insert(r.id);
  // Counting starts at the rule count plus one and skips ids already in use. With rule-1 and
  // rule-3 the count is 2, so n tries 3, finds it taken, and gives rule-4.
  int n = static_cast<int>(m_fwRecord.rules.size()) + 1;
  while (ids.count("rule-" + std::to_string(n)))
    ++n;
  model::HostFirewallRule rule;
  rule.id = "rule-" + std::to_string(n);
  // Storing first saves pending edits into m_fwRecord, so the new rule is pushed after them and
  // stays aligned with its row. The second store writes the new row to the copy.
  storeFirewallFields();
  m_fwRecord.rules.push_back(rule);
  appendFirewallRow(rule);
  storeFirewallFields();
  // Selecting the new row enables Remove, and focusing its name lets the user type at once.
  m_fwRules->selectRow(m_fwRules->rowCount() - 1);
  m_fwRules->cellWidget(m_fwRules->rowCount() - 1, kName)->setFocus();
}

// Storing first keeps pending edits. The rule and the row at the same index are then removed
// together, and storing again drops the rule from the copy.
void DeviceWindow::removeFirewallRule() {
  const int row = m_fwRules->currentRow();
  if (row < 0 || row >= m_fwRules->rowCount()) return;
  storeFirewallFields();
  m_fwRecord.rules.erase(m_fwRecord.rules.begin() + row);
  m_fwRules->removeRow(row);
  storeFirewallFields();
  // After removeRow the current row may move to a neighbouring row. Remove stays enabled only if
  // some row is still current.
  m_fwRemove->setEnabled(m_fwRules->rowCount() > 0 && m_fwRules->currentRow() >= 0);
}

void DeviceWindow::updateFirewallHint() {
  if (!m_fwEnabled) return;
  const bool on = m_fwEnabled->isChecked();
  m_fwHint->setText(t(on ? "dev.staatAanAlHet" : "dev.staatUitAlHet"));
  // The on text uses a fixed colour and the off text uses the palette's mid colour.
  m_fwHint->setStyleSheet(on ? "color: #b45309;" : "color: palette(mid);");
}

}  // namespace orv::ui
