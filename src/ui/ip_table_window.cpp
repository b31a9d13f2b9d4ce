/*
 * Builds a dialog that lists the rows returned by engine::ipTableRows for the application's
 * network, one table row per entry, with a Close button and two checkboxes. The constructor lays
 * out the widgets once and connects both checkboxes to refresh. Each refresh rebuilds the dialog
 * from the current settings: the texts in the current language, the column set, the headings,
 * every cell and the conflict line. Rows flagged as conflicting are grouped by translated segment
 * and numeric address, so each row's tooltip can name the other labels that share its address.
 * They are only coloured while network warnings are on.
 */
#include "ui/ip_table_window.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QTableWidget>
#include <QVBoxLayout>
#include <map>

#include "app/application.h"
#include "engine/ip_table.h"
#include "engine/ipv4.h"
#include "i18n/catalog.h"
#include "ui/widget_text.h"

namespace orv::ui {

namespace {

QString qs(const std::string& s) {
  return QString::fromStdString(s);
}

// One possible table column; group decides which checkbox, if any, must be ticked for the column
// to appear.
struct Column {
  const char* key;    // key in the ipTableColumns setting
  const char* title;  // catalogue key of the heading
  int group;          // 0 always, 1 Advanced, 2 Domain
};
// The order of this array is the order of columns in the table; refresh only filters it and never
// reorders it.
constexpr Column kColumns[] = {
    {"name", "ui.naam", 0},         {"type", "ui.type", 0},       {"ip", "ui.ipAdres", 0},
    {"mask", "ui.subnetmasker", 0}, {"segment", "ui.segment", 0}, {"domain", "ui.domein", 2},
    {"vlan", "ui.vlan", 1},         {"mac", "ui.mac", 1},         {"connections", "ui.verbonden", 1},
    {"status", "ui.status", 0}};

}  // namespace

IpTableWindow::IpTableWindow(app::Application& app, QWidget* parent) : QDialog(parent), m_app(app) {
  setObjectName("ipTableWindow");
  resize(1100, 520);
  setMinimumSize(720, 360);
  auto* layout = new QVBoxLayout(this);
  auto* boxes = new QHBoxLayout;
  m_advanced = new QCheckBox(this);
  m_domain = new QCheckBox(this);
  boxes->addWidget(m_advanced);
  boxes->addWidget(m_domain);
  boxes->addStretch(1);
  layout->addLayout(boxes);
  m_conflicts = new QLabel(this);
  m_conflicts->setWordWrap(true);
  m_conflicts->setStyleSheet("color: #dc2626; font-weight: bold;");
  layout->addWidget(m_conflicts);
  m_empty = new QLabel(this);
  m_empty->setAlignment(Qt::AlignCenter);
  layout->addWidget(m_empty);
  m_table = new QTableWidget(this);
  m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
  m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
  m_table->verticalHeader()->hide();
  m_table->horizontalHeader()->setStretchLastSection(true);
  m_table->setWordWrap(false);
  layout->addWidget(m_table, 1);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
  m_close = buttons->button(QDialogButtonBox::Close);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  layout->addWidget(buttons);
  // Toggling either box must rebuild the column set, because the group filter in refresh reads
  // isChecked.
  connect(m_advanced, &QCheckBox::toggled, this, &IpTableWindow::refresh);
  connect(m_domain, &QCheckBox::toggled, this, &IpTableWindow::refresh);
  // Fills the table at once, so the dialog has content before any outside refresh.
  refresh();
}

// Each call recreates all texts, columns and cells from scratch, so it also serves to carry a
// language change into the dialog.
void IpTableWindow::refresh() {
  const auto lang = m_app.language();
  auto text = [&](const Message& m) { return qs(i18n::translate(lang, m)); };
  auto key = [&](const char* k) { return qs(i18n::translate(lang, k)); };
  const auto& s = m_app.settings();
  setWindowTitle(key("ui.ipTabel"));
  m_close->setText(mnemonicSafe(key("ui.sluiten")));
  m_advanced->setText(mnemonicSafe(key("ui.geavanceerd")));
  m_domain->setText(mnemonicSafe(key("ui.domein")));
  // A hidden box keeps its checked state, but the group filter below also requires the toggle
  // setting, so its columns stay out while it is hidden.
  m_advanced->setVisible(s.ipTableAdvancedToggle);
  m_domain->setVisible(s.ipTableDomainToggle);

  auto rows = engine::ipTableRows(m_app.network());
  m_empty->setText(key("ui.plaatsEerstApparatenOp"));
  // With no rows only the placeholder shows; the hidden table is still rebuilt with zero rows.
  m_empty->setVisible(rows.empty());
  m_table->setVisible(!rows.empty());

  std::vector<const Column*> shown;
  for (const auto& c : kColumns) {
    // The name column ignores ipTableColumns. Any other column is dropped only when its entry
    // exists, is a bool and is false, so a missing or non-bool entry keeps the column shown.
    if (std::string_view(c.key) != "name") {
      const Value* v = s.ipTableColumns.find(c.key);
      if (v && v->isBool() && !v->asBool()) continue;
    }
    if (c.group == 1 && !(s.ipTableAdvancedToggle && m_advanced->isChecked())) continue;
    if (c.group == 2 && !(s.ipTableDomainToggle && m_domain->isChecked())) continue;
    shown.push_back(&c);
  }
  m_table->clear();
  m_table->setColumnCount(static_cast<int>(shown.size()));
  QStringList headings;
  for (const Column* c : shown)
    headings << key(c->title);
  m_table->setHorizontalHeaderLabels(headings);
  m_table->setRowCount(static_cast<int>(rows.size()));

  // Conflicting rows by segment and address, for the tooltip that names the others.
  std::map<std::pair<std::string, std::uint32_t>, std::vector<std::string>> groups;
  int conflictCount = 0;
  for (const auto& r : rows)
    if (r.conflict) {
      ++conflictCount;
      // The key holds the segment as translated text, matching the lookup below, which translates
      // again with the same language.
      groups[{i18n::translate(lang, r.segment), engine::ipToNumber(r.ipAddress)}].push_back(r.label);
    }
  const bool warnings = s.showNetworkWarnings;
  m_conflicts->setVisible(warnings && conflictCount > 0);
  m_conflicts->setText(
      text({"ui.interfacesGebruikenEenIp", {{"conflictCount", std::to_string(conflictCount)}}, {}}));

  for (int i = 0; i < static_cast<int>(rows.size()); ++i) {
    const auto& r = rows[i];
    QString tooltip;
    if (r.conflict && warnings) {
      const std::string segment = i18n::translate(lang, r.segment);
      QStringList others;
      // Each conflicting row was added to its group above, so this lookup finds at least the row's
      // own label, which is skipped. For example, conflicting rows A, B and C on one segment and
      // address give C the list "A, B".
      for (const auto& label : groups[{segment, engine::ipToNumber(r.ipAddress)}])
        if (label != r.label) others << qs(label);
      // This hint is Dutch in every language.
      tooltip = QString("Zelfde IP-adres als %1 in segment %2").arg(others.join(", "), qs(segment));
    }
    for (int c = 0; c < static_cast<int>(shown.size()); ++c) {
      std::string_view k = shown[c]->key;
      // The cell text is picked by column key; fields passed through text() are translated, while
      // plain strings are shown as they are.
      QString value;
      if (k == "name")
        value = qs(r.label);
      else if (k == "type")
        value = qs(r.type);
      else if (k == "ip")
        value = qs(r.ipAddress);
      else if (k == "mask")
        value = qs(r.subnetMask);
      else if (k == "segment")
        value = text(r.segment);
      else if (k == "domain")
        value = text(r.domain);
      else if (k == "vlan")
        value = text(r.vlan);
      else if (k == "mac")
        value = qs(r.mac);
      else if (k == "connections") {
        QStringList lines;
        for (const auto& m : r.connected)
          lines << text(m);
        // Each connection gets its own line, and an empty list shows "-".
        value = lines.isEmpty() ? "-" : lines.join("\n");
      } else if (k == "status")
        value = text(r.status);
      auto* item = new QTableWidgetItem(value);
      // Conflict colours go on every cell of the row; the name cell also gets a warning icon, and
      // the address cell gets bold red text.
      if (r.conflict && warnings) {
        item->setBackground(QColor("#fee2e2"));
        item->setForeground(QColor("#7f1d1d"));
        item->setToolTip(tooltip);
        if (k == "name") item->setIcon(style()->standardIcon(QStyle::SP_MessageBoxWarning));
        if (k == "ip") {
          QFont f = item->font();
          f.setBold(true);
          item->setFont(f);
          item->setForeground(QColor("#dc2626"));
        }
      }
      m_table->setItem(i, c, item);
    }
  }
  // Sizing runs after every cell is set, so that widths and the heights of multi-line connection
  // cells fit their content.
  m_table->resizeColumnsToContents();
  m_table->resizeRowsToContents();
}

}  // namespace orv::ui
