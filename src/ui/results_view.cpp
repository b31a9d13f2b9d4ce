/*
 * Reads result records from files and shows them in a dialog: a table of students and scores on
 * one side, and the chosen result's details and rule marks on the other. openFiles calls
 * readFiles, warns and stops when no file could be read, and otherwise opens the dialog with the
 * records and the per-file errors. The table's rows follow m_order, which tasks::resultOrder
 * builds from the records, and the table's current row drives showDetail. retranslate rebuilds all
 * text and the table in the application's language. changeEvent calls retranslate when that
 * language differs from the one shown, and recolours on a palette change.
 */
#include "ui/results_view.h"

#include <QDateTime>
#include <QDialogButtonBox>
#include <QEvent>
#include <QFile>
#include <QFileInfo>
#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSplitter>
#include <QStyle>
#include <QTableWidget>
#include <QVBoxLayout>
#include <cmath>
#include <exception>
#include <map>
#include <set>
#include <utility>

#include "app/application.h"
#include "app/envelope.h"
#include "base/text.h"
#include "tasks/results_order.h"
#include "ui/widget_text.h"

namespace orv::ui {

namespace {

QString qs(const std::string& s) {
  return QString::fromStdString(s);
}

// A missing member reads as one shared empty object, so callers can chain stringOr or boolOr
// without checking. Because that object is static, the returned reference stays valid.
const Value& member(const Value& record, const char* key) {
  static const Value kEmpty = Object{};
  const Value* v = record.get(key);
  return v ? *v : kEmpty;
}

// Whole numbers as the file holds them; a missing or odd field counts as 0.
long long wholeNumber(const Value& record, const char* key) {
  // Rounds to the nearest whole number: 7.6 gives 8 and 7.4 gives 7. NaN or an infinite value
  // gives 0.
  const double v = record.numberOr(key, 0);
  return std::isfinite(v) ? std::llround(v) : 0;
}

QDateTime parseTime(const std::string& iso) {
  // An empty or unreadable text gives an invalid QDateTime, which dateTimeText shows as "-".
  return QDateTime::fromString(qs(iso), Qt::ISODateWithMs);
}

// A moment in the teacher's local time, in the short date and time style of the language; "-" when the
// file's time cannot be read.
QString dateTimeText(const QDateTime& t, i18n::Lang lang) {
  if (!t.isValid()) return "-";
  // The stored time is converted to local time before it is formatted with the locale of the given
  // language.
  return QLocale(qs(std::string(i18n::localeName(lang)))).toString(t.toLocalTime(), QLocale::ShortFormat);
}

// Which task a result belongs to: two results of the same title made at different times are different
// tasks.
std::pair<std::string, std::string> taskIdentity(const Value& result) {
  const Value& task = member(result, "task");
  // Only the title is trimmed; createdAt is compared as stored. Two results count as the same task
  // only when both strings match.
  return {trim(task.stringOr("title")), task.stringOr("createdAt")};
}

// Plain text keeps names and descriptions from the file from being read as rich text. The text can
// be selected with the mouse but not edited.
QLabel* wrappingLabel(QWidget* parent, const char* name) {
  auto* label = new QLabel(parent);
  label->setObjectName(name);
  label->setWordWrap(true);
  label->setTextFormat(Qt::PlainText);
  label->setTextInteractionFlags(Qt::TextSelectableByMouse);
  return label;
}

// The columns the table can have; Task is added only when the results hold several tasks.
enum class Column { Name, Class, Task, Score };

}  // namespace

ResultsView::ResultsView(app::Application& app, std::vector<Value> results,
                         std::vector<ResultFileError> errors, QWidget* parent)
    : QDialog(parent),
      m_app(app),
      m_shownLang(app.language()),
      m_results(std::move(results)),
      m_order(tasks::resultOrder(m_results)),
      m_errorList(std::move(errors)) {
  setObjectName("resultsView");
  resize(1040, 640);
  setMinimumSize(760, 440);
  // Counts distinct title and creation-time pairs; more than one turns on the Task column in
  // fillTable.
  std::set<std::pair<std::string, std::string>> tasks;
  for (const auto& r : m_results)
    tasks.insert(taskIdentity(r));
  m_severalTasks = tasks.size() > 1;

  auto* layout = new QVBoxLayout(this);
  m_errors = wrappingLabel(this, "resultErrors");
  layout->addWidget(m_errors);

  // Holds the table and the scrolled detail panel side by side; neither can be collapsed to
  // nothing.
  m_splitter = new QSplitter(Qt::Horizontal, this);
  m_splitter->setChildrenCollapsible(false);
  m_table = new QTableWidget(m_splitter);
  m_table->setObjectName("resultsTable");
  m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
  m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
  m_table->setSelectionMode(QAbstractItemView::SingleSelection);
  m_table->verticalHeader()->hide();
  m_table->horizontalHeader()->setStretchLastSection(true);
  m_table->horizontalHeader()->setSectionsClickable(false);
  m_table->setWordWrap(false);
  m_table->setAlternatingRowColors(true);

  m_detailScroll = new QScrollArea(m_splitter);
  m_detailScroll->setWidgetResizable(true);
  m_detailScroll->setFrameShape(QFrame::NoFrame);
  // The detail widget sits in a resizable scroll area, so a long rule list scrolls instead of
  // growing the dialog.
  m_detail = new QWidget(m_detailScroll);
  m_detail->setObjectName("resultDetail");
  auto* detail = new QVBoxLayout(m_detail);
  detail->setContentsMargins(16, 4, 8, 8);
  m_student = wrappingLabel(m_detail, "resultStudent");
  QFont big = m_student->font();
  big.setPointSizeF(big.pointSizeF() * 1.35);
  big.setBold(true);
  m_student->setFont(big);
  m_task = wrappingLabel(m_detail, "resultTask");
  QFont bold = m_task->font();
  bold.setBold(true);
  m_task->setFont(bold);
  m_score = wrappingLabel(m_detail, "resultScore");
  m_score->setFont(bold);
  m_started = wrappingLabel(m_detail, "resultStarted");
  m_submitted = wrappingLabel(m_detail, "resultSubmitted");
  m_overTime = wrappingLabel(m_detail, "resultOverTime");
  m_overTime->setFont(bold);
  for (QLabel* l : {m_student, m_task, m_score, m_started, m_submitted, m_overTime})
    detail->addWidget(l);
  detail->addSpacing(8);
  // Rules form a three-column grid of mark, words and points, and column 1 takes the spare width.
  m_rules = new QWidget(m_detail);
  m_rules->setObjectName("resultRules");
  m_rulesLayout = new QGridLayout(m_rules);
  m_rulesLayout->setContentsMargins(0, 0, 0, 0);
  m_rulesLayout->setHorizontalSpacing(10);
  m_rulesLayout->setVerticalSpacing(6);
  m_rulesLayout->setColumnStretch(1, 1);
  detail->addWidget(m_rules);
  detail->addSpacing(8);
  auto* actions = new QHBoxLayout;
  m_viewNetwork = new QPushButton(m_detail);
  m_viewNetwork->setObjectName("viewNetwork");
  m_viewNetwork->setAutoDefault(false);
  actions->addWidget(m_viewNetwork);
  actions->addStretch(1);
  detail->addLayout(actions);
  detail->addStretch(1);
  // Comes after the stretch, so the version line sits at the bottom of the detail panel.
  m_version = wrappingLabel(m_detail, "resultVersion");
  detail->addWidget(m_version);
  m_detailScroll->setWidget(m_detail);
  layout->addWidget(m_splitter, 1);

  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
  m_close = buttons->button(QDialogButtonBox::Close);
  // Enter in the table must not close the window.
  m_close->setAutoDefault(false);
  m_close->setDefault(false);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  layout->addWidget(buttons);

  // A change of current cell, by keys or by setCurrentCell, refreshes the details. fillTable
  // blocks this signal while it rebuilds.
  connect(m_table, &QTableWidget::currentCellChanged, this, [this] { showDetail(); });
  connect(m_viewNetwork, &QPushButton::clicked, this, [this] { openNetwork(); });
  // Builds the table, then the details of the row fillTable chose, which is row 0 on a fresh table
  // with results.
  retranslate();
  if (m_table->rowCount() > 0) m_table->setCurrentCell(0, 0);
  // The table gets the minimum width that fillTable worked out, and the details get the rest of
  // the dialog's width.
  m_splitter->setSizes({m_table->minimumWidth(), width() - m_table->minimumWidth()});
  m_table->setFocus();
}

QString ResultsView::text(const Message& m) const {
  return qs(i18n::translate(m_app.language(), m));
}

QString ResultsView::text(const char* key) const {
  return qs(i18n::translate(m_app.language(), key));
}

QColor ResultsView::passColor() const {
  // A Base colour with lightness below 128 is treated as a dark background and gets the first
  // colour; a lighter one gets the second.
  return palette().color(QPalette::Base).lightness() < 128 ? QColor("#4ade80") : QColor("#15803d");
}

QColor ResultsView::failColor() const {
  return palette().color(QPalette::Base).lightness() < 128 ? QColor("#f87171") : QColor("#b91c1c");
}

// Each path is handled on its own: a failure adds an error for that file and the loop moves on, so
// one bad file never stops the others.
ReadResults ResultsView::readFiles(const QStringList& paths) {
  ReadResults out;
  for (const QString& path : paths) {
    // The open dialog only offers result files; the name in the messages is the one the user knows.
    const QString name = QFileInfo(path).completeBaseName() + ".orvresult";
    try {
      QFile file(path);
      if (!file.open(QIODevice::ReadOnly)) {
        out.errors.push_back({name, {"app.konNietWordenGelezen", {}, {}}});
        continue;
      }
      const QByteArray bytes = file.readAll();
      // A file that opened but failed while being read gets the same error as one that could not
      // be opened.
      if (file.error() != QFileDevice::NoError) {
        out.errors.push_back({name, {"app.konNietWordenGelezen", {}, {}}});
        continue;
      }
      // openResultFileText decodes the bytes with the envelope key and returns either a record or
      // the error shown for this file.
      const model::ContainerRead read = app::openResultFileText(
          name.toStdString(), std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())),
          app::envelopeKey());
      if (read.ok)
        out.results.push_back(read.record);
      else
        out.errors.push_back({name, read.error});
    } catch (const std::exception&) {
      // A file too large to hold, for one: it only costs that file.
      out.errors.push_back({name, {"app.konNietWordenGelezen", {}, {}}});
    }
  }
  return out;
}

// Gives one line per file: the file name, a colon, and the reason in the given language.
QStringList ResultsView::errorLines(const std::vector<ResultFileError>& errors, i18n::Lang lang) {
  QStringList lines;
  for (const auto& e : errors)
    lines << e.fileName + ": " + qs(i18n::translate(lang, e.reason));
  return lines;
}

Message ResultsView::noneReadMessage(const std::vector<ResultFileError>& errors, i18n::Lang lang) {
  // All error lines, joined by newlines, fill the message's join argument.
  return {"app.konGeenResultaatOpenen", {{"join", errorLines(errors, lang).join('\n').toStdString()}}, {}};
}

// Returns null and shows nothing for an empty path list, and returns null after a warning when no
// file gave a result. Otherwise the dialog deletes itself when closed, so the returned pointer is
// only good until then.
ResultsView* ResultsView::openFiles(app::Application& app, const QStringList& paths, QWidget* parent) {
  if (paths.isEmpty()) return nullptr;
  ReadResults read = readFiles(paths);
  if (read.results.empty()) {
    app.showWarning(noneReadMessage(read.errors, app.language()));
    return nullptr;
  }
  auto* view = new ResultsView(app, std::move(read.results), std::move(read.errors), parent);
  view->setAttribute(Qt::WA_DeleteOnClose);
  view->show();
  view->raise();
  view->activateWindow();
  return view;
}

void ResultsView::retranslate() {
  // Stored first, so changeEvent stops calling retranslate once the shown language matches the
  // application's.
  m_shownLang = m_app.language();
  // The title counts the results that were read; failed files are not included.
  setWindowTitle(text({"task.resultaten", {{"length", std::to_string(m_results.size())}}, {}}));
  m_errors->setText(errorLines(m_errorList, m_shownLang).join('\n'));
  m_errors->setVisible(!m_errorList.empty());
  // The error colour depends on the palette, which is why changeEvent sets it again on a palette
  // change.
  m_errors->setStyleSheet(QString("color: %1; font-weight: bold;").arg(failColor().name()));
  m_viewNetwork->setText(mnemonicSafe(text("task.netwerkBekijken")));
  m_close->setText(mnemonicSafe(text("ui.sluiten")));
  // fillTable runs with the table's signals blocked, so the details are refreshed here explicitly.
  fillTable();
  showDetail();
}

void ResultsView::changeEvent(QEvent* event) {
  QDialog::changeEvent(event);
  if (!m_close) return;  // still being built
  switch (event->type()) {
    case QEvent::LanguageChange:
    case QEvent::ActivationChange:
      // The language is switched in the main window; a view that missed it catches up when it is used.
      if (m_app.language() != m_shownLang) retranslate();
      break;
    case QEvent::PaletteChange:
      // Dark mode on or off: the marks and warnings take colours that read on the new background.
      m_errors->setStyleSheet(QString("color: %1; font-weight: bold;").arg(failColor().name()));
      showDetail();
      break;
    default:
      break;
  }
}

void ResultsView::fillTable() {
  // Keeps the current row, or 0 when there is none, so the same row is chosen again after the
  // rebuild.
  const int current = std::max(0, m_table->currentRow());
  std::vector<Column> columns{Column::Name, Column::Class};
  if (m_severalTasks) columns.push_back(Column::Task);
  columns.push_back(Column::Score);
  QStringList headings;
  for (Column c : columns)
    headings << text(c == Column::Name    ? "ui.naam"
                     : c == Column::Class ? "task.klas"
                     : c == Column::Task  ? "task.opdracht"
                                          : "task.score");
  // Titles that more than one task carries are told apart by when the task was made.
  std::map<std::string, std::set<std::string>> madeAt;
  // Maps each title to its distinct creation times. Two results with the same title and different
  // createdAt give that title two entries, and the Task column then adds a date to both.
  for (const auto& r : m_results) {
    const auto [title, created] = taskIdentity(r);
    madeAt[title].insert(created);
  }

  // Stays blocked until the method returns, so clear, setRowCount and setCurrentCell send no
  // currentCellChanged. This keeps showDetail from running on a half-built table.
  const QSignalBlocker block(m_table);
  m_table->clear();
  m_table->setColumnCount(static_cast<int>(columns.size()));
  m_table->setHorizontalHeaderLabels(headings);
  m_table->setRowCount(static_cast<int>(m_order.size()));
  const QIcon warning = style()->standardIcon(QStyle::SP_MessageBoxWarning);
  for (int row = 0; row < static_cast<int>(m_order.size()); ++row) {
    const Value& r = resultAt(row);
    const Value& student = member(r, "student");
    const Value& task = member(r, "task");
    for (int col = 0; col < static_cast<int>(columns.size()); ++col) {
      auto* item = new QTableWidgetItem;
      switch (columns[static_cast<std::size_t>(col)]) {
        case Column::Name:
          item->setText(qs(trim(student.stringOr("name"))));
          // A result handed in too late gets a warning icon and a tooltip naming the task's time
          // limit in minutes.
          if (r.boolOr("overTime", false)) {
            item->setIcon(warning);
            item->setToolTip(
                text({"task.ingeleverdNaDeTijdslimiet",
                      {{"timeLimitMinutes", std::to_string(wholeNumber(task, "timeLimitMinutes"))}},
                      {}}));
          }
          break;
        case Column::Class:
          item->setText(qs(trim(student.stringOr("className"))));
          break;
        case Column::Task: {
          const auto [title, created] = taskIdentity(r);
          // An empty title shows the unnamed-task text instead.
          QString shown = title.empty() ? text("task.naamlozeOpdracht") : qs(title);
          if (madeAt[title].size() > 1) {
            shown += " (" + dateTimeText(parseTime(created), m_shownLang) + ")";
          }
          item->setText(shown);
          break;
        }
        case Column::Score:
          // Shown as points over maximum, e.g. "7 / 9", aligned right.
          item->setText(QString("%1 / %2").arg(wholeNumber(r, "points")).arg(wholeNumber(r, "maxPoints")));
          item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
          break;
      }
      m_table->setItem(row, col, item);
    }
  }
  m_table->resizeColumnsToContents();
  // Room for every column without cutting a name off, but the details keep most of the window.
  int needed = 2 * m_table->frameWidth() + m_table->verticalScrollBar()->sizeHint().width() + 8;
  for (int col = 0; col < m_table->columnCount(); ++col)
    needed += m_table->horizontalHeader()->sectionSize(col) + 12;
  for (int col = 0; col < m_table->columnCount(); ++col)
    m_table->setColumnWidth(col, m_table->horizontalHeader()->sectionSize(col) + 12);
  m_table->setMinimumWidth(std::min(needed, 560));
  // The kept row is clamped to the new row count, so a shorter table still gets a valid current
  // row.
  if (m_table->rowCount() > 0) m_table->setCurrentCell(std::min(current, m_table->rowCount() - 1), 0);
}

void ResultsView::showDetail() {
  const int row = m_table->currentRow();
  // Without a current row the whole detail panel is hidden, and the old rules are still removed
  // first.
  m_detail->setVisible(row >= 0);
  // The rules of the result shown before.
  while (QLayoutItem* item = m_rulesLayout->takeAt(0)) {
    delete item->widget();
    delete item;
  }
  if (row < 0) return;
  const Value& r = resultAt(row);
  const Value& student = member(r, "student");
  const Value& task = member(r, "task");
  const std::string name = trim(student.stringOr("name"));
  const std::string className = trim(student.stringOr("className"));
  // With a class the heading reads "name (class)"; without one it shows the name alone.
  m_student->setText(qs(className.empty() ? name : name + " (" + className + ")"));
  const std::string title = trim(task.stringOr("title"));
  m_task->setText(title.empty() ? text("task.naamlozeOpdracht") : qs(title));

  const long long points = wholeNumber(r, "points");
  const long long max = wholeNumber(r, "maxPoints");
  // A percentage is given only when the maximum is positive, which also keeps the division away
  // from zero. For example, 7 of 9 is 77.8 %, rounded to 78.
  if (max > 0)
    m_score->setText(text({"task.scoreVanProcent",
                           {{"points", std::to_string(points)},
                            {"max", std::to_string(max)},
                            {"percent", std::to_string(std::llround(100.0 * static_cast<double>(points) /
                                                                    static_cast<double>(max)))}},
                           {}}));
  else
    m_score->setText(
        text({"task.scoreVan", {{"points", std::to_string(points)}, {"max", std::to_string(max)}}, {}}));

  auto when = [&](const QDateTime& t) { return dateTimeText(t, m_shownLang); };
  const QDateTime started = parseTime(r.stringOr("startedAt"));
  const QDateTime submitted = parseTime(r.stringOr("submittedAt"));
  m_started->setText(text({"task.gestart", {{"dateTime", when(started).toStdString()}}, {}}));
  // Stays "-" when either time cannot be read.
  std::string duration = "-";
  if (started.isValid() && submitted.isValid()) {
    // Rounded to whole minutes and never below 0: 90,000 ms is 1.5 minutes, rounded to 2, and a
    // submission time before the start gives 0.
    const long long minutes =
        std::max(0LL, std::llround(static_cast<double>(started.msecsTo(submitted)) / 60000.0));
    duration =
        i18n::translate(m_shownLang, Message{"task.aantalMinuten", {{"n", std::to_string(minutes)}}, {}});
  }
  m_submitted->setText(
      text({"task.ingeleverd", {{"dateTime", when(submitted).toStdString()}, {"duration", duration}}, {}}));
  const bool overTime = r.boolOr("overTime", false);
  // The text is always set; only its visibility follows the result's overTime flag.
  m_overTime->setVisible(overTime);
  m_overTime->setText(QString::fromUtf8("\u26a0 ") +
                      text({"task.ingeleverdNaDeTijdslimiet",
                            {{"timeLimitMinutes", std::to_string(wholeNumber(task, "timeLimitMinutes"))}},
                            {}}));
  m_overTime->setStyleSheet(QString("color: %1;").arg(failColor().name()));

  // A missing rules member, or one that is not an array, leaves the grid empty and hidden.
  const Value* rules = r.get("rules");
  // The palette's placeholder colour serves as the muted colour for rule details and the version
  // line.
  const QString muted = palette().color(QPalette::PlaceholderText).name();
  int line = 0;
  if (rules && rules->isArray()) {
    for (const auto& rule : rules->asArray()) {
      // A rule without a passed member counts as failed.
      const bool passed = rule.boolOr("passed", false);
      const long long rulePoints = wholeNumber(rule, "points");
      auto* mark = new QLabel(passed ? QString::fromUtf8("\u2714") : QString::fromUtf8("\u2718"), m_rules);
      mark->setObjectName(passed ? "rulePassed" : "ruleFailed");
      mark->setStyleSheet(
          QString("color: %1; font-weight: bold;").arg((passed ? passColor() : failColor()).name()));
      mark->setAlignment(Qt::AlignLeft | Qt::AlignTop);
      auto* words = new QWidget(m_rules);
      auto* wordsLayout = new QVBoxLayout(words);
      wordsLayout->setContentsMargins(0, 0, 0, 0);
      wordsLayout->setSpacing(1);
      QLabel* description = wrappingLabel(words, "ruleDescription");
      description->setText(qs(rule.stringOr("description")));
      wordsLayout->addWidget(description);
      // The muted detail line is added only when the rule has one.
      const std::string detailText = rule.stringOr("detail");
      if (!detailText.empty()) {
        QLabel* detailLabel = wrappingLabel(words, "ruleDetail");
        detailLabel->setText(qs(detailText));
        detailLabel->setStyleSheet(QString("color: %1;").arg(muted));
        wordsLayout->addWidget(detailLabel);
      }
      auto* pointsLabel =
          new QLabel(QString("%1 / %2").arg(passed ? rulePoints : 0).arg(rulePoints), m_rules);
      pointsLabel->setObjectName("rulePoints");
      pointsLabel->setAlignment(Qt::AlignRight | Qt::AlignTop);
      m_rulesLayout->addWidget(mark, line, 0);
      m_rulesLayout->addWidget(words, line, 1);
      m_rulesLayout->addWidget(pointsLabel, line, 2);
      ++line;
    }
  }
  // line counts the rules that were placed; with none, the grid is hidden.
  m_rules->setVisible(line > 0);

  const std::string version = r.stringOr("appVersion");
  // An empty appVersion hides the line.
  m_version->setVisible(!version.empty());
  m_version->setText(text({"task.opgeslagenMet", {{"appVersion", version}}, {}}));
  m_version->setStyleSheet(QString("color: %1;").arg(muted));
}

void ResultsView::openNetwork() {
  const int row = m_table->currentRow();
  // Does nothing without a current row; otherwise the application opens that row's result network.
  if (row >= 0) m_app.openResultNetwork(resultAt(row));
}

}  // namespace orv::ui
