// The DNS and web role tabs of a server's settings window: the server's host-name records, and the one
// page its web server serves.
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include "app/application.h"
#include "ui/device_window.h"
#include "ui/widget_text.h"

namespace orv::ui {

namespace {

// Converts with `QString::fromStdString`, which reads the bytes as UTF-8.
QString qs(const std::string& s) {
  return QString::fromStdString(s);
}

// Returns the role object for editing. A missing or non-object value is first replaced by an empty
// object, so any non-object value stored there is lost.
Object& roles(model::Device& d) {
  if (!d.config.serverRoles || !d.config.serverRoles->isObject()) d.config.serverRoles = Object{};
  return d.config.serverRoles->asObject();
}

}  // namespace

// Builds a scroll area holding the records group. Rows are added to `m_dnsList`, above the add
// button, and are parented to the button's parent, so `m_dnsAdd` must exist before `appendDnsRow`
// is called.
QWidget* DeviceWindow::buildDnsTab() {
  auto* scroll = new QScrollArea;
  scroll->setWidgetResizable(true);
  scroll->setFrameShape(QFrame::NoFrame);
  auto* w = new QWidget(scroll);
  auto* layout = new QVBoxLayout(w);
  auto* box = new QGroupBox(w);
  box->setObjectName("dnsRecords");
  box->setTitle(mnemonicSafe(t("dev.dnsRecords")));
  auto* inner = new QVBoxLayout(box);
  auto* hint = new QLabel(box);
  hint->setWordWrap(true);
  hint->setStyleSheet("color: palette(mid); font-size: 11px;");
  hint->setText(t("dev.koppelEenHostnaamAan"));
  inner->addWidget(hint);
  m_dnsList = new QVBoxLayout;
  inner->addLayout(m_dnsList);
  m_dnsAdd = new QPushButton(box);
  m_dnsAdd->setObjectName("addDnsRecord");
  m_dnsAdd->setText(mnemonicSafe(t("dev.mappingToevoegen")));
  auto* line = new QHBoxLayout;
  line->addWidget(m_dnsAdd);
  line->addStretch(1);
  inner->addLayout(line);
  connect(m_dnsAdd, &QPushButton::clicked, this, [this] {
    // A new record starts empty.
    appendDnsRow(Object{{"hostname", ""}, {"ipAddress", ""}});
    // Stored at once so `m_copy` already holds the new empty record; the focus goes to the last
    // row, which is the one just added.
    storeDnsFields();
    m_dnsRows.back().host->setFocus();
  });
  layout->addWidget(box);
  layout->addStretch(1);
  scroll->setWidget(w);
  return scroll;
}

// Keeps the whole record in `row.record` so that `storeDnsFields` can keep keys the row does not
// show. A hostname or ipAddress that is not a string shows as an empty field.
void DeviceWindow::appendDnsRow(const Object& record) {
  DnsRow row;
  row.record = record;
  row.widget = new QWidget(m_dnsAdd->parentWidget());
  row.widget->setObjectName("dnsRecord");
  auto* h = new QHBoxLayout(row.widget);
  h->setContentsMargins(0, 0, 0, 0);
  row.host = new QLineEdit(row.widget);
  row.host->setObjectName("hostname");
  row.host->setPlaceholderText("www.school.local");
  row.ip = new QLineEdit(row.widget);
  row.ip->setObjectName("ipAddress");
  row.ip->setPlaceholderText("0.0.0.0");
  auto* remove = new QPushButton(row.widget);
  remove->setObjectName("removeDnsRecord");
  remove->setText(mnemonicSafe(t("dev.mappingVerwijderen")));
  const Value* host = record.find("hostname");
  const Value* ip = record.find("ipAddress");
  row.host->setText(host && host->isString() ? qs(host->asString()) : QString());
  row.ip->setText(ip && ip->isString() ? qs(ip->asString()) : QString());
  h->addWidget(row.host, 3);
  h->addWidget(row.ip, 2);
  h->addWidget(remove);
  m_dnsList->addWidget(row.widget);
  row.widget->setVisible(true);
  QWidget* widget = row.widget;
  // `textEdited` fires only on user edits, not on `setText`, so filling the fields stores nothing.
  connect(row.host, &QLineEdit::textEdited, this, [this] { storeDnsFields(); });
  connect(row.ip, &QLineEdit::textEdited, this, [this] { storeDnsFields(); });
  // The lambda captures the widget pointer, not an index, because indexes shift as rows are added
  // and removed; the row is found by matching its widget.
  connect(remove, &QPushButton::clicked, this, [this, widget] {
    for (auto it = m_dnsRows.begin(); it != m_dnsRows.end(); ++it)
      if (it->widget == widget) {
        m_dnsRows.erase(it);
        break;
      }
    // Out of the window now, deleted once the click is done with it.
    widget->hide();
    // The cleared object name keeps the row from matching lookups by "dnsRecord" until
    // `deleteLater` takes effect.
    widget->setObjectName(QString());
    widget->deleteLater();
    storeDnsFields();
    m_dnsAdd->setFocus();
  });
  m_dnsRows.push_back(row);
}

// Drops every row the same way a remove does, then rebuilds the rows from `m_copy`'s dnsRecords.
// Entries that are not objects are skipped, and a missing list leaves no rows.
void DeviceWindow::loadDnsFields() {
  if (!m_dnsList) return;
  for (auto& row : m_dnsRows) {
    row.widget->hide();
    row.widget->setObjectName(QString());
    row.widget->deleteLater();
  }
  m_dnsRows.clear();
  const Value* records = m_copy.config.serverRoles ? m_copy.config.serverRoles->get("dnsRecords") : nullptr;
  if (records && records->isArray())
    for (const auto& r : records->asArray())
      if (r.isObject()) appendDnsRow(r.asObject());
}

// Skipped while loading. It rebuilds the whole dnsRecords array in row order, overwriting only
// hostname and ipAddress with the untrimmed field text. With no rows it stores an empty array.
void DeviceWindow::storeDnsFields() {
  if (m_loading || !m_dnsList) return;
  // Stored as typed; the fields of a record the window does not show stay.
  Array records;
  for (const auto& row : m_dnsRows) {
    Object r = row.record;
    r.set("hostname", row.host->text().toStdString());
    r.set("ipAddress", row.ip->text().toStdString());
    records.push_back(Value(std::move(r)));
  }
  roles(m_copy).set("dnsRecords", Value(std::move(records)));
}

// Builds a single plain-text editor; every change writes webHtml into `m_copy` unless `m_loading`
// is set.
QWidget* DeviceWindow::buildWebTab() {
  auto* w = new QWidget;
  auto* layout = new QVBoxLayout(w);
  auto* box = new QGroupBox(w);
  box->setObjectName("webServer");
  box->setTitle(mnemonicSafe(t("dev.webserverHttp")));
  auto* inner = new QVBoxLayout(box);
  auto* label = new QLabel(box);
  label->setWordWrap(true);
  m_webHtml = new QPlainTextEdit(box);
  m_webHtml->setObjectName("webHtml");
  // Tab moves the focus instead of inserting a tab character.
  m_webHtml->setTabChangesFocus(true);
  label->setText(mnemonicSafe(t("dev.htmlInhoudGetoondAan")));
  // The buddy lets the label's mnemonic move the focus into the editor.
  label->setBuddy(m_webHtml);
  inner->addWidget(label);
  inner->addWidget(m_webHtml, 1);
  layout->addWidget(box, 1);
  connect(m_webHtml, &QPlainTextEdit::textChanged, this, [this] {
    if (!m_loading) roles(m_copy).set("webHtml", m_webHtml->toPlainText().toStdString());
  });
  return w;
}

void DeviceWindow::loadWebFields() {
  if (!m_webHtml) return;
  const Value* html = m_copy.config.serverRoles ? m_copy.config.serverRoles->get("webHtml") : nullptr;
  const QString text = html && html->isString() ? qs(html->asString()) : QString();
  // A missing or non-string value shows as empty. The text is replaced only when it differs, so an
  // unchanged page keeps its cursor and emits no `textChanged`.
  if (m_webHtml->toPlainText() != text) m_webHtml->setPlainText(text);
}

}  // namespace orv::ui
