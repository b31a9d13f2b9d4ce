// The tabs of a network printer's settings window: its status and address, the print jobs it received,
// and its paper and toner with refilling.
#include "ui/device_window.h"

#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>
#include <cmath>

#include "app/application.h"
#include "engine/printer.h"

namespace orv::ui {

namespace {

// Converts with `QString::fromStdString`, which reads the bytes as UTF-8.
QString qs(const std::string& s) {
  return QString::fromStdString(s);
}

}  // namespace

// Builds a status group whose value labels are stored in `m_printerInfo` under the row keys, plus
// an address group built by `buildAddressSection`. `updatePrinter()` fills the values by the same
// keys, so a key renamed here must be renamed there too.
QWidget* DeviceWindow::buildPrinterGeneralTab() {
  auto* w = new QWidget;
  auto* layout = new QVBoxLayout(w);
  auto* status = new QGroupBox(w);
  status->setProperty("textKey", "dev.printerStatus");
  auto* form = new QFormLayout(status);
  // Each pair is a map key (also used in the object name "printer_"+key) and the text key of its
  // caption.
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

// Sets up a six-column, read-only table that selects whole rows. `updatePrinter()` writes the
// headers and the six cells of each row, so the column count here must match that code.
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
  // Clearing goes straight to the application; the table empties on the next `updatePrinter()`.
  connect(clear, &QPushButton::clicked, this, [this] { m_app.clearPrintJobs(m_id); });
  auto* row = new QHBoxLayout;
  row->addStretch(1);
  row->addWidget(clear);
  layout->addLayout(row);
  return w;
}

// Builds two 0–100 progress bars for paper and toner, with buttons that call the application's
// refill and replace actions directly for this device.
QWidget* DeviceWindow::buildPrinterSuppliesTab() {
  auto* w = new QWidget;
  auto* layout = new QVBoxLayout(w);
  auto* grid = new QGridLayout;
  // Places a caption in column 0 and a bar in column 1 of the given grid row, and returns the bar
  // so it can be stored.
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
  // The bar column takes all the extra width.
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

// Runs only for printer windows. It reads the live device from the document rather than `m_copy`,
// and gets every shown value from `engine::printerStatus` with the current settings. Each section
// is filled only if its tab's widgets exist.
void DeviceWindow::updatePrinter() {
  if (m_copy.type != model::DeviceType::PRINTER) return;
  const model::Device* d = m_app.document().findDevice(m_id);
  if (!d) return;
  const engine::PrinterStatus st = engine::printerStatus(*d, m_app.settings());
  // The map is empty until the general tab is built.
  if (!m_printerInfo.empty()) {
    m_printerInfo["status"]->setText(qs(m_app.text(st.status)));
    m_printerInfo["paper"]->setText(qs(m_app.text(st.paper)));
    m_printerInfo["toner"]->setText(qs(m_app.text(st.toner)));
    m_printerInfo["jobs"]->setText(QString::number(st.supplies.jobs));
    m_printerInfo["mode"]->setText(t(st.realistic ? "dev.printerRealistisch" : "dev.printerOnbeperkt"));
  }
  // Picks one of three chunk colours: for 0 or less, for under 20, and for anything higher.
  auto color = [](QProgressBar* bar, double percent) {
    const char* c = percent <= 0 ? "#dc2626" : percent < 20 ? "#f59e0b" : "#16a34a";
    bar->setStyleSheet(QString("QProgressBar::chunk { background: %1; border-radius: 3px; }").arg(c));
  };
  if (m_paperMeter) {
    // Capacity is at least 1, which avoids a division by zero, and the sheet count is clamped to
    // it, which keeps the bar at or below 100. For example, 30 sheets of 250 gives 12, 300 sheets
    // of 250 gives 100, and capacity 0 becomes 1, so any sheets give 100.
    const int capacity = std::max(1, st.paperCapacity);
    const double paper = 100.0 * std::min(st.supplies.paperSheets, capacity) / capacity;
    m_paperMeter->setValue(static_cast<int>(std::lround(paper)));
    // The bar text shows the unclamped sheet count and the adjusted capacity.
    m_paperMeter->setFormat(qs(m_app.text({"dev.vel",
                                           {{"paperSheets", std::to_string(st.supplies.paperSheets)},
                                            {"paperCapacity", std::to_string(capacity)}},
                                           {}})));
    color(m_paperMeter, paper);
    // The bar value is the toner level rounded to the nearest whole number (`lround` rounds halves
    // away from zero). The text shows up to six significant digits: 12.5 gives a bar of 13 and the
    // text "12.5 %".
    m_tonerMeter->setValue(static_cast<int>(std::lround(st.supplies.tonerPercent)));
    m_tonerMeter->setFormat(QString::number(st.supplies.tonerPercent, 'g', 6) + " %");
    color(m_tonerMeter, st.supplies.tonerPercent);
  }
  if (m_jobs) {
    // The headers are set again on every update rather than once.
    m_jobs->setHorizontalHeaderLabels({t("dev.printTijd"), t("dev.printDocument"), t("dev.printPaginas"),
                                       t("dev.printAfzender"), t("dev.printPrinter"), t("dev.printStatus")});
    // Jobs come from the device's "jobs" array; entries that are not objects are skipped. The
    // pointers point into the document's device and are used only during this call.
    std::vector<const Value*> jobs;
    if (d->printer)
      if (const Value* list = d->printer->get("jobs"); list && list->isArray())
        for (const auto& j : list->asArray())
          if (j.isObject()) jobs.push_back(&j);
    // Reversed so the last stored job is in row 0.
    std::reverse(jobs.begin(), jobs.end());  // newest first
    m_jobs->setRowCount(static_cast<int>(jobs.size()));
    for (int r = 0; r < static_cast<int>(jobs.size()); ++r) {
      const Value& j = *jobs[static_cast<std::size_t>(r)];
      const std::string via = j.stringOr("via");
      const std::string sender = j.stringOr("sourceLabel") +
                                 (j.stringOr("sourceIp").empty() ? "" : " (" + j.stringOr("sourceIp") + ")");
      // Any status other than "printed" shows as failed, with the reason appended when there is
      // one.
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
      // A fresh item is set in each cell on every update; the table takes ownership of it.
      for (int c = 0; c < 6; ++c)
        m_jobs->setItem(r, c, new QTableWidgetItem(cells[c]));
    }
  }
}

}  // namespace orv::ui
