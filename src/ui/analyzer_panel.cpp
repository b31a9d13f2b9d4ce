/*
 * Shows, as a table, the capture records that one observer device sees, taken from the
 * Application's capture store and refreshed on every change the application reports. The record
 * and clear buttons act through the Application, while the protocol chips and the search box only
 * filter rows in this panel. retranslate sets the texts that depend on language and device type,
 * and refresh sets the live status and count and rebuilds the rows. Both use m_shownSignature:
 * zero forces a rebuild, and any other value lets refresh skip an unchanged table. The change
 * listener registered in the constructor is removed in the destructor.
 */
#include "ui/analyzer_panel.h"

#include <QDateTime>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include "app/application.h"
#include "engine/capture.h"
#include "ui/tool_field.h"
#include "ui/widget_text.h"

namespace orv::ui {

namespace {

// Each protocol in engine::kCaptureProtocols needs an entry, because the constructor reads it with
// at(), which throws std::out_of_range for a missing key; refresh gives protocols that are not
// listed a slate fallback.
const std::map<QString, QString>& protocolColors() {
  static const std::map<QString, QString> colors = {
      {"ICMP", "#1d4ed8"},     {"HTTP", "#15803d"}, {"DHCP", "#b45309"}, {"DNS", "#9333ea"},
      {"PRINT", "#6d28d9"},    {"SMB", "#0f766e"},  {"FTP", "#c2410c"},  {"LDAP", "#3730a3"},
      {"KERBEROS", "#a16207"}, {"RIP", "#be123c"},  {"OSPF", "#0369a1"}, {"EAP", "#4d7c0f"},
      {"RADIUS", "#a21caf"},   {"LACP", "#0e7490"}, {"IKE", "#334155"},  {"ESP", "#581c87"},
      {"RPC", "#b91c1c"}};
  return colors;
}

QString qs(const std::string& s) {
  return QString::fromStdString(s);
}

// An empty field shows "-" so that no cell is blank.
QString orDash(const std::string& s) {
  return s.empty() ? QString("-") : qs(s);
}

}  // namespace

AnalyzerPanel::AnalyzerPanel(app::Application& app, std::string observerId, QWidget* parent)
    : QWidget(parent), m_app(app), m_observer(std::move(observerId)) {
  setObjectName("analyzerPanel");
  auto* layout = new QVBoxLayout(this);
  m_description = new QLabel(this);
  m_description->setObjectName("analyzerDescription");
  m_description->setWordWrap(true);
  layout->addWidget(m_description);

  auto* bar = new QHBoxLayout;
  m_record = new QPushButton(this);
  m_record->setObjectName("analyzerRecord");
  // The recording flag is read from the store at click time and the opposite is requested, so the
  // button follows the store's state and not a flag of its own.
  connect(m_record, &QPushButton::clicked, this,
          [this] { m_app.setCaptureRecording(m_observer, !m_app.captures().view(m_observer).recording); });
  m_clear = new QPushButton(this);
  m_clear->setObjectName("analyzerClear");
  connect(m_clear, &QPushButton::clicked, this, [this] { m_app.clearCaptureView(m_observer); });
  m_status = new QLabel(this);
  m_status->setObjectName("analyzerStatus");
  m_count = new QLabel(this);
  m_count->setObjectName("analyzerCount");
  bar->addWidget(m_record);
  bar->addWidget(m_clear);
  bar->addSpacing(8);
  bar->addWidget(m_status);
  bar->addStretch(1);
  bar->addWidget(m_count);
  layout->addLayout(bar);

  auto* chips = new QHBoxLayout;
  chips->setSpacing(3);
  for (const char* protocol : engine::kCaptureProtocols) {
    const QString p = protocol;
    auto* chip = new QToolButton(this);
    chip->setObjectName("chip_" + p);
    chip->setText(p);
    chip->setCheckable(true);
    chip->setChecked(true);
    const QString color = protocolColors().at(p);
    // A checked chip is filled with its protocol colour and has white text; an unchecked chip
    // keeps only the coloured outline.
    chip->setStyleSheet(
        QString("QToolButton { font-size: 8pt; padding: 1px 4px; border-radius: 4px; border: 1px solid %1;"
                " color: %1; } QToolButton:checked { background: %1; color: white; }")
            .arg(color));
    connect(chip, &QToolButton::toggled, this, [this] {
      // The filters are not part of the signature, so zeroing it forces a rebuild over unchanged
      // records; retranslate then swaps the chip's tooltip between the show and hide wording.
      m_shownSignature = 0;
      retranslate();
      refresh();
    });
    chips->addWidget(chip);
    m_chips[p] = chip;
  }
  chips->addStretch(1);
  layout->addLayout(chips);
  m_search = new QLineEdit(this);
  m_search->setObjectName("analyzerSearch");
  m_search->setClearButtonEnabled(true);
  connect(m_search, &QLineEdit::textChanged, this, [this] {
    m_shownSignature = 0;
    refresh();
  });
  // The search filters as it is typed; Enter has nothing left to do and must not save the window.
  runOnEnter(m_search, [] {});
  layout->addWidget(m_search);

  // The eight columns are number, time, protocol, source MAC, destination MAC, source IP,
  // destination IP and Info; refresh fills them in that order.
  m_table = new QTableWidget(0, 8, this);
  m_table->setObjectName("analyzerTable");
  m_table->verticalHeader()->hide();
  m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
  m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
  m_table->setWordWrap(false);
  m_table->horizontalHeader()->setStretchLastSection(true);
  m_table->verticalHeader()->setDefaultSectionSize(22);
  layout->addWidget(m_table, 1);
  // The label is a child of the viewport, so it lies over the rows area; refresh gives it its
  // text, size and visibility.
  m_empty = new QLabel(m_table->viewport());
  m_empty->setObjectName("analyzerEmpty");
  m_empty->setAlignment(Qt::AlignCenter);
  m_empty->setWordWrap(true);

  // The returned id is kept so the destructor can remove exactly this listener.
  m_listener = m_app.addChangeListener([this] { refresh(); });
  retranslate();
  refresh();
}

AnalyzerPanel::~AnalyzerPanel() {
  m_app.removeChangeListener(m_listener);
}

QToolButton* AnalyzerPanel::chip(const QString& protocol) const {
  auto it = m_chips.find(protocol);
  return it == m_chips.end() ? nullptr : it->second;
}

// For each of the seven fixed columns, the larger of two widths is taken: the sample value plus
// 12, or the header text plus 24. Forty 'x' are added for Info, then the scroll bar, both frame
// edges and the layout margins. The height is left to QWidget.
QSize AnalyzerPanel::sizeHint() const {
  const QFontMetrics cells(m_table->font());
  const QFontMetrics headers(m_table->horizontalHeader()->font());
  const char* const samples[] = {
      "9999",           "00:00:00.000", "HTTPS", "AA:BB:CC:DD:EE:FF", "AA:BB:CC:DD:EE:FF", "192.168.100.100",
      "192.168.100.100"};
  int width = 0;
  // The bound of seven must match the number of sample strings.
  for (int c = 0; c < 7; ++c) {
    const QTableWidgetItem* header = m_table->horizontalHeaderItem(c);
    // Cell and header padding, and room for the header's sort mark.
    width += std::max(cells.horizontalAdvance(samples[c]) + 12,
                      (header ? headers.horizontalAdvance(header->text()) : 0) + 24);
  }
  width += cells.horizontalAdvance(QString(40, 'x'));  // the Info column
  width += m_table->verticalScrollBar()->sizeHint().width() + 2 * m_table->frameWidth();
  const QMargins margins = layout()->contentsMargins();
  width += margins.left() + margins.right();
  return {width, QWidget::sizeHint().height()};
}

void AnalyzerPanel::retranslate() {
  auto t = [this](const Message& m) { return qs(m_app.text(m)); };
  // findDevice may return null; the observer id is then used as the label and the device is
  // treated as neither a sniffer nor a router.
  const model::Device* d = m_app.document().findDevice(m_observer);
  if (d && d->type == model::DeviceType::SNIFFER) {
    m_description->setText(t({"dev.liveVerkeerOverHet", {}, {}}));
  } else {
    const bool router = d && (d->type == model::DeviceType::ROUTER_CONSUMER ||
                              d->type == model::DeviceType::ROUTER_ENTERPRISE);
    // Routers fill "extra" with a nested message key through keyParams; other devices fill it with
    // an empty string, so the parameter is always given.
    Message m{"dev.liveTrafficOf", {{"label", d ? d->label : m_observer}}, {}};
    if (router)
      m.keyParams = {{"extra", "dev.ookVerkeerDatVia"}};
    else
      m.params.emplace_back("extra", "");
    m_description->setText(t(m));
  }
  m_clear->setText(mnemonicSafe(t({"ui.wissen", {}, {}})));
  m_search->setPlaceholderText(t({"ui.zoekOpIpMac", {}, {}}));
  m_table->setHorizontalHeaderLabels({t({"ui.captureNr", {}, {}}), t({"ui.captureTijd", {}, {}}),
                                      t({"ui.captureProtocol", {}, {}}), t({"ui.captureBronMac", {}, {}}),
                                      t({"ui.captureDoelMac", {}, {}}), t({"ui.captureBronIp", {}, {}}),
                                      t({"ui.captureDoelIp", {}, {}}), t({"ui.captureInfo", {}, {}})});
  for (auto& [p, chip] : m_chips)
    chip->setToolTip(
        t({chip->isChecked() ? "ui.captureVerberg" : "ui.captureToon", {{"protocol", p.toStdString()}}, {}}));
  // The next refresh then rebuilds the rows, so the Info cells are translated again into the new
  // language.
  m_shownSignature = 0;
}

void AnalyzerPanel::refresh() {
  auto t = [this](const Message& m) { return qs(m_app.text(m)); };
  const engine::CaptureStore& store = m_app.captures();
  const auto& view = store.view(m_observer);
  m_record->setText(mnemonicSafe(t({view.recording ? "ui.pauzeren" : "ui.opnemen", {}, {}})));
  m_status->setText(view.recording ? "<span style=\"color:#dc2626\">●</span> " + t({"ui.captureLive", {}, {}})
                                   : t({"ui.captureGepauzeerd", {}, {}}));
  // n counts every record in the view before filtering, so the count label shows the total and not
  // the rows that stay visible.
  const auto records = store.observerView(m_observer);
  const std::size_t n = records.size();
  m_count->setText(n == 1 ? t({"ui.n1Pakket", {}, {}}) : t({"ui.nPackets", {{"n", std::to_string(n)}}, {}}));

  // Rebuild the table only when what it shows changed.
  const std::uint64_t signature =
      (records.empty() ? 0 : records.back().record->seq) * 1000003ULL + n * 31ULL + (view.recording ? 1 : 2);
  if (signature == m_shownSignature && m_shownSignature != 0) return;
  m_shownSignature = signature;
  QScrollBar* scroll = m_table->verticalScrollBar();
  // The position is measured before the rows are replaced: only a table scrolled within 24
  // scroll-bar steps of the bottom keeps following new records.
  const bool follow = scroll->maximum() - scroll->value() <= 24;
  // The search is trimmed and case-insensitive; it is a substring test on the protocol, both IPs,
  // both MACs and the translated info, joined with blanks.
  const QString needle = m_search->text().trimmed().toLower();
  std::vector<std::pair<std::size_t, const engine::ObservedRecord*>> rows;
  for (std::size_t i = 0; i < records.size(); ++i) {
    const auto& o = records[i];
    const QString protocol = qs(o.record->protocol);
    // A protocol without a chip is never hidden by the chips; only the search can filter it out.
    if (auto it = m_chips.find(protocol); it != m_chips.end() && !it->second->isChecked()) continue;
    if (!needle.isEmpty()) {
      const QString hay = (protocol + ' ' + qs(o.record->srcIp) + ' ' + qs(o.record->dstIp) + ' ' +
                           qs(o.srcMac) + ' ' + qs(o.dstMac) + ' ' + t(o.record->info))
                              .toLower();
      if (!hay.contains(needle)) continue;
    }
    // The number is the record's place in the unfiltered view, so numbers stay the same under a
    // filter and show gaps where rows were left out.
    rows.emplace_back(i + 1, &o);
  }
  m_table->setRowCount(static_cast<int>(rows.size()));
  for (int r = 0; r < static_cast<int>(rows.size()); ++r) {
    const auto& [number, o] = rows[static_cast<std::size_t>(r)];
    const QString protocol = qs(o->record->protocol);
    const QColor color(protocolColors().count(protocol) ? protocolColors().at(protocol) : QString("#334155"));
    QColor background = color;
    // An alpha of 28 out of 255 gives a faint row tint, while the protocol cell uses the full
    // colour for its text.
    background.setAlpha(28);
    const QString cells[] = {QString::number(number),
                             QDateTime::fromMSecsSinceEpoch(o->record->timeMs).toString("HH:mm:ss.zzz"),
                             protocol,
                             qs(o->srcMac),
                             qs(o->dstMac),
                             orDash(o->record->srcIp),
                             orDash(o->record->dstIp),
                             orDash(m_app.text(o->record->info))};
    for (int c = 0; c < 8; ++c) {
      auto* item = new QTableWidgetItem(cells[c]);
      item->setBackground(background);
      if (c == 2) item->setForeground(color);
      m_table->setItem(r, c, item);
    }
  }
  m_table->resizeColumnsToContents();
  // Columns are resized first, so the scroll to the bottom uses the final layout.
  if (follow) m_table->scrollToBottom();
  // What the empty table says.
  if (rows.empty()) {
    // There are three cases: records exist but all are filtered out, there are no records while
    // recording, or there are no records while paused.
    m_empty->setText(!records.empty() ? t({"ui.captureGeenMatch", {}, {}})
                     : view.recording ? t({"ui.captureWachten", {}, {}})
                                      : t({"ui.capturePauze", {}, {}}));
    // The label is inset 12 pixels on each side of the viewport as it is at this refresh.
    m_empty->setGeometry(m_table->viewport()->rect().adjusted(12, 12, -12, -12));
    m_empty->show();
  } else {
    m_empty->hide();
  }
}

}  // namespace orv::ui
