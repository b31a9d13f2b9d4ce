/*
 * Shows the running task session beside the canvas: a header with the kind, badges and fold/close
 * buttons, a score box with points, bar, parts line and timer, a scrollable body with the
 * description, restrictions and rule verdicts, and the hand-in controls. A folded strip can stand
 * in for it. The constructor builds both the full and the folded widgets, and refresh picks which
 * one shows. refresh runs on every application change through the change listener, reads the
 * session anew each time, and rebuilds the body only when its content key changes. TaskPanelEdge
 * is the drag handle on the panel's left side and resizes it through setPanelWidth. The optional
 * callbacks askYesNo, askStudent and saveResult are consulted by submit and closeTask, which
 * quietly stop when a needed callback is unset.
 */
#include "ui/task_panel.h"

#include <QDateTime>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLocale>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollArea>
#include <QStyle>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include "app/application.h"
#include "base/text.h"
#include "model/catalog.h"
#include "model/serialize.h"
#include "tasks/grading.h"
#include "ui/device_icons.h"
#include "ui/theme.h"
#include "ui/widget_text.h"

namespace orv::ui {

namespace {

QString qs(const std::string& s) {
  return QString::fromStdString(s);
}

// Returns the member, or a shared empty Object when it is absent. That lets chained lookups such
// as field(meta, "licenseInfo").stringOr(...) run without null checks. The empty value is static
// so the returned reference stays valid after the call.
const Value& field(const Value& v, const char* key) {
  static const Value empty = Object{};
  const Value* f = v.get(key);
  return f ? *f : empty;
}

// A clipboard with a tick: the task's icon on the folded strip.
QPixmap taskIcon(const QColor& color, qreal dpr) {
  // Drawn in 24 logical units on a pixmap scaled by dpr. At dpr 2 the pixmap is 48×48 device
  // pixels but paints as 24×24.
  const int size = 24;
  QPixmap pm(QSize(size, size) * dpr);
  pm.setDevicePixelRatio(dpr);
  pm.fill(Qt::transparent);
  QPainter p(&pm);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(QPen(color, 1.8));
  p.setBrush(Qt::NoBrush);
  // The board spans x 5–19 and y 4–21. The clip (x 9–15, y 2.5–6) sits across its top edge.
  p.drawRoundedRect(QRectF(5, 4, 14, 17), 2.5, 2.5);
  p.drawRoundedRect(QRectF(9, 2.5, 6, 3.5), 1, 1);
  QPainterPath tick;
  tick.moveTo(8.5, 13);
  tick.lineTo(11, 15.5);
  tick.lineTo(15.5, 10);
  p.drawPath(tick);
  return pm;
}

// Plain text keeps task-supplied titles and descriptions from being read as rich text. The object
// name is what the style sheet in applyColors matches.
QLabel* wrapped(const QString& text, QWidget* parent, const char* objectName = nullptr) {
  auto* l = new QLabel(text, parent);
  l->setWordWrap(true);
  l->setTextFormat(Qt::PlainText);
  if (objectName) l->setObjectName(objectName);
  return l;
}

}  // namespace

// One row holds edge, full panel and folded strip in that order. Only refresh decides which of the
// last two is visible.
TaskPanel::TaskPanel(app::Application& app, QWidget* parent) : QWidget(parent), m_app(app) {
  setObjectName("taskPanel");
  setAttribute(Qt::WA_StyledBackground, true);
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(0);
  m_edge = new TaskPanelEdge(this);
  row->addWidget(m_edge);

  // The unfolded panel.
  m_full = new QWidget(this);
  m_full->setObjectName("taskPanelFull");
  auto* column = new QVBoxLayout(m_full);
  column->setContentsMargins(14, 12, 14, 12);
  column->setSpacing(8);
  auto* header = new QHBoxLayout;
  header->setSpacing(6);
  m_kind = new QLabel(m_full);
  m_kind->setObjectName("taskKind");
  m_testBadge = new QLabel(m_full);
  m_testBadge->setObjectName("taskTestBadge");
  m_examBadge = new QLabel(m_full);
  m_examBadge->setObjectName("taskExamBadge");
  m_fold = new QToolButton(m_full);
  m_fold->setObjectName("taskFold");
  m_fold->setText(QStringLiteral("›"));
  m_fold->setAutoRaise(true);
  m_close = new QToolButton(m_full);
  m_close->setObjectName("taskClose");
  m_close->setText(QStringLiteral("✕"));
  m_close->setAutoRaise(true);
  header->addWidget(m_kind);
  header->addWidget(m_testBadge);
  header->addWidget(m_examBadge);
  header->addStretch(1);
  header->addWidget(m_fold);
  header->addWidget(m_close);
  column->addLayout(header);
  // Title and byline wrap, so long task titles grow the header downward instead of widening the
  // panel.
  m_title = wrapped({}, m_full, "taskTitle");
  m_byline = wrapped({}, m_full, "taskByline");
  column->addWidget(m_title);
  column->addWidget(m_byline);

  // Points and timer share a row above the bar. The parts line sits under the bar, inside a framed
  // box styled as taskScore.
  auto* score = new QFrame(m_full);
  score->setObjectName("taskScore");
  auto* scoreColumn = new QVBoxLayout(score);
  scoreColumn->setContentsMargins(12, 10, 12, 10);
  scoreColumn->setSpacing(6);
  auto* scoreRow = new QHBoxLayout;
  m_points = new QLabel(score);
  m_points->setObjectName("taskPoints");
  m_time = new QLabel(score);
  m_time->setObjectName("taskTime");
  scoreRow->addWidget(m_points);
  scoreRow->addStretch(1);
  scoreRow->addWidget(m_time);
  scoreColumn->addLayout(scoreRow);
  m_bar = new QProgressBar(score);
  m_bar->setObjectName("taskBar");
  m_bar->setTextVisible(false);
  m_bar->setFixedHeight(8);
  scoreColumn->addWidget(m_bar);
  m_parts = new QLabel(score);
  m_parts->setObjectName("taskParts");
  scoreColumn->addWidget(m_parts);
  column->addWidget(score);

  // Resizable with no horizontal scroll bar, so the body always takes the viewport width and its
  // wrapped labels break lines instead of scrolling sideways.
  m_scroll = new QScrollArea(m_full);
  m_scroll->setObjectName("taskScroll");
  m_scroll->setWidgetResizable(true);
  m_scroll->setFrameShape(QFrame::NoFrame);
  m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  column->addWidget(m_scroll, 1);

  m_saveResult = new QPushButton(m_full);
  m_saveResult->setObjectName("taskSaveResult");
  m_submit = new QPushButton(m_full);
  m_submit->setObjectName("taskSubmit");
  m_submit->setDefault(true);
  // Shown in place of the submit button once the task is handed in; refresh fills its text.
  m_submitted = wrapped({}, m_full, "taskSubmitted");
  column->addWidget(m_saveResult);
  column->addWidget(m_submit);
  column->addWidget(m_submitted);
  // Stretch 1 gives the full panel all the width the fixed width leaves after the 6-pixel edge.
  row->addWidget(m_full, 1);

  // The folded strip.
  m_folded = new QWidget(this);
  m_folded->setObjectName("taskPanelFolded");
  auto* strip = new QVBoxLayout(m_folded);
  strip->setContentsMargins(4, 10, 4, 10);
  strip->setSpacing(10);
  m_unfold = new QToolButton(m_folded);
  m_unfold->setObjectName("taskUnfold");
  m_unfold->setText(QStringLiteral("‹"));
  m_unfold->setAutoRaise(true);
  m_foldedIcon = new QLabel(m_folded);
  m_foldedIcon->setAlignment(Qt::AlignCenter);
  m_foldedPoints = new QLabel(m_folded);
  m_foldedPoints->setObjectName("taskFoldedPoints");
  m_foldedPoints->setAlignment(Qt::AlignCenter);
  strip->addWidget(m_unfold, 0, Qt::AlignHCenter);
  strip->addWidget(m_foldedIcon, 0, Qt::AlignHCenter);
  strip->addWidget(m_foldedPoints, 0, Qt::AlignHCenter);
  strip->addStretch(1);
  row->addWidget(m_folded);

  // The folded state lives in the task controller, not in this widget. refresh reads it back
  // through taskSession().collapsed().
  connect(m_fold, &QToolButton::clicked, this, [this] {
    m_app.tasks().setCollapsed(true);
    refresh();
  });
  connect(m_unfold, &QToolButton::clicked, this, [this] {
    m_app.tasks().setCollapsed(false);
    refresh();
  });
  connect(m_close, &QToolButton::clicked, this, [this] { closeTask(); });
  connect(m_submit, &QPushButton::clicked, this, [this] { submit(); });
  // Refreshes whether or not a saveResult callback is set, so the button text follows any change
  // in resultSaved.
  connect(m_saveResult, &QPushButton::clicked, this, [this] {
    if (saveResult) saveResult();
    refresh();
  });

  // The stored width, within the limits once the window has its size.
  if (app::KeyValueStore* store = m_app.settingsProvider().store())
    if (auto stored = store->read(kTaskPanelWidthKey)) {
      // A stored value that does not parse as an integer is ignored. One below kTaskPanelMinWidth
      // is raised to it, while the upper bound waits for clampedWidth once the window has a size.
      bool ok = false;
      const int w = QString::fromStdString(*stored).toInt(&ok);
      if (ok) m_width = std::max(kTaskPanelMinWidth, w);
    }
  // Ticks once a second into updateTimer. refresh starts it only while the session has a timer and
  // stops it when the panel hides.
  m_timer = new QTimer(this);
  m_timer->setInterval(1000);
  connect(m_timer, &QTimer::timeout, this, [this] { updateTimer(); });
  // The id is kept so the destructor can remove the listener before the panel goes away.
  m_listener = m_app.addChangeListener([this] { refresh(); });
  // Sets every fixed text, and through refresh the first visible state.
  retranslate();
}

TaskPanel::~TaskPanel() {
  m_app.removeChangeListener(m_listener);
}

QString TaskPanel::txt(const char* key) const {
  return qs(m_app.text({key, {}, {}}));
}

QString TaskPanel::txt(const Message& m) const {
  return qs(m_app.text(m));
}

// The upper bound is 60% of the window width, but never below the minimum. With a 1200-pixel
// window a wanted 900 becomes 720. When the panel is its own window the bound is 10000. If 60% of
// a narrow window falls under the minimum, the result is the minimum.
int TaskPanel::clampedWidth(int wanted) const {
  const QWidget* window = this->window();
  const int max = std::max(kTaskPanelMinWidth, window && window != this ? window->width() * 6 / 10 : 10000);
  return std::clamp(wanted, kTaskPanelMinWidth, max);
}

// Dragging passes store false on every move, so only the final width is written to the settings
// store.
void TaskPanel::setPanelWidth(int width, bool store) {
  m_width = clampedWidth(width);
  if (store)
    if (app::KeyValueStore* s = m_app.settingsProvider().store())
      s->write(kTaskPanelWidthKey, std::to_string(m_width));
  refresh();
}

void TaskPanel::retranslate() {
  m_fold->setToolTip(txt("task.inklappen"));
  m_unfold->setToolTip(txt("task.uitklappen"));
  m_edge->setToolTip(txt("task.paneelBreedte"));
  m_testBadge->setText(txt("task.testBadge"));
  m_testBadge->setToolTip(txt("task.testUitleg"));
  m_examBadge->setText(txt("task.toetsmodus"));
  m_examBadge->setToolTip(txt("task.toetsmodusUitleg"));
  m_submit->setText(mnemonicSafe(txt("task.opdrachtInleveren")));
  // Clearing the key makes the next rebuildBody build the body afresh even if its content key is
  // unchanged.
  m_bodyKey.clear();
  refresh();
}

// The style sheet depends only on theme name and dark mode. The cached key skips resetting it on
// the many refreshes where neither changed. Arguments %1–%7 are panel, border, muted text, text,
// base, accent and the pass green.
void TaskPanel::applyColors() {
  const auto& s = m_app.settings();
  const ThemeColors t = themeColors(effectiveTheme(qs(s.activeTheme)), s.darkMode);
  const QString key = t.name + (t.dark ? "-dark" : "");
  if (key == m_colorsKey) return;
  m_colorsKey = key;
  const QColor green = t.dark ? QColor("#4ade80") : QColor("#15803d");
  setStyleSheet(
      QString("QWidget#taskPanel { background: %1; border-left: 1px solid %2; }"
              " QWidget#taskPanelFull, QWidget#taskPanelFolded, QScrollArea#taskScroll,"
              " QWidget#taskBody { background: %1; }"
              " QLabel#taskKind { font-weight: 700; text-transform: uppercase; color: %3; }"
              " QLabel#taskTestBadge, QLabel#taskExamBadge { border-radius: 8px; padding: 1px 8px;"
              " font-size: 11px; font-weight: 600; color: white; }"
              " QLabel#taskTestBadge { background: #7c3aed; } QLabel#taskExamBadge { background: #dc2626; }"
              " QLabel#taskTitle { font-size: 16px; font-weight: 700; color: %4; }"
              " QLabel#taskByline, QLabel#taskParts, QLabel#taskRuleDetail, QLabel#taskSubmitted { color: %3; }"
              " QFrame#taskScore { background: %5; border: 1px solid %2; border-radius: 8px; }"
              " QLabel#taskPoints { font-size: 20px; font-weight: 700; color: %4; }"
              " QLabel#taskTime { font-size: 15px; font-weight: 600; color: %4; }"
              " QLabel#taskTime[red=\"true\"] { color: #dc2626; }"
              " QProgressBar#taskBar { background: %2; border: none; border-radius: 4px; }"
              " QProgressBar#taskBar::chunk { background: %6; border-radius: 4px; }"
              " QLabel#taskSection { font-weight: 700; color: %4; padding-top: 6px; margin: 0; }"
              " QLabel#taskRuleMark[passed=\"true\"] { color: %7; }"
              " QLabel#taskRuleMark[passed=\"false\"] { color: %3; }"
              " QLabel#taskRulePoints { color: %3; }"
              " QFrame#taskDeviceCard { background: %5; border: 1px solid %2; border-radius: 6px; }"
              " QLabel#taskFoldedPoints { font-weight: 700; color: %4; }")
          .arg(t.panel.name(), t.border.name(), t.mutedText.name(), t.text.name(), t.base.name(),
               t.accent.name(), green.name()));
  // The folded icon is redrawn with the accent colour at the current pixel ratio whenever the
  // theme key changes.
  m_foldedIcon->setPixmap(taskIcon(t.accent, devicePixelRatioF()));
}

void TaskPanel::refresh() {
  const tasks::TaskSession& s = m_app.taskSession();
  // Hidden unless a session runs and its task tab is shown. The timer is stopped too, so no ticks
  // arrive while hidden.
  const bool show = s.running() && m_app.tasks().taskTabShown();
  setVisible(show);
  if (!show) {
    m_timer->stop();
    return;
  }
  applyColors();
  const bool folded = s.collapsed();
  m_full->setVisible(!folded);
  m_folded->setVisible(folded);
  m_edge->setVisible(!folded);
  // The folded strip has a fixed width. The full panel uses the remembered width, clamped again
  // here because the window may have shrunk.
  setFixedWidth(folded ? kTaskPanelFoldedWidth : clampedWidth(m_width));

  const Value& meta = field(s.task(), "metadata");
  m_kind->setText(txt(s.isExam() ? "task.toets" : "task.opdracht"));
  m_testBadge->setVisible(s.isTest());
  m_examBadge->setVisible(s.lockdown());
  // Matches closeTask, which refuses to close a lockdown session unless it is a test.
  m_close->setVisible(!s.lockdown() || s.isTest());
  m_close->setToolTip(txt(s.isTest() ? "task.testStoppen" : "task.sluiten"));
  const std::string title = trim(meta.stringOr("title"));
  m_title->setText(title.empty() ? txt("task.naamlozeOpdracht") : qs(title));
  // Falls back to licenseInfo.schoolName when authorSchool is blank.
  std::string school = trim(meta.stringOr("authorSchool"));
  if (school.empty()) school = trim(field(meta, "licenseInfo").stringOr("schoolName"));
  const std::string author = trim(meta.stringOr("author"));
  const bool builtIn = s.task().get("builtInId") != nullptr;
  // Author "A" with school "S" gives "A · S" for a built-in task. Otherwise it gives "A · " plus
  // the task.opgesteldDoor text with school S. With both blank the byline is hidden.
  QString byline = qs(author);
  if (!school.empty()) {
    if (!byline.isEmpty()) byline += QStringLiteral(" · ");
    byline += builtIn ? qs(school) : txt({"task.opgesteldDoor", {{"school", school}}, {}});
  }
  m_byline->setText(byline);
  m_byline->setVisible(!byline.isEmpty());

  const tasks::Totals t = s.totals();
  m_points->setText(QString("%1 / %2 %3").arg(t.points).arg(t.maxPoints).arg(txt("task.pt")));
  // The maximum is at least 1: a task worth 0 points gets range 0–1 and an empty bar, not a 0–0
  // range that QProgressBar shows as a busy indicator.
  m_bar->setRange(0, std::max(1, t.maxPoints));
  m_bar->setValue(t.points);
  m_parts->setText(txt(tasks::partsLine(t)));
  // Stacked for the narrow strip, e.g. 3 of 10 points shows "3", a dash and "10" on three lines.
  m_foldedPoints->setText(QString("%1\n—\n%2").arg(t.points).arg(t.maxPoints));
  // Updates the timer text at once instead of waiting up to a second for the first tick.
  updateTimer();
  if (s.timer())
    m_timer->start();
  else
    m_timer->stop();

  const bool handedIn = s.submitted();
  m_submit->setVisible(!handedIn);
  // Saving a result only applies after hand-in and only when a student was recorded. Built-in
  // tasks submit without one.
  m_saveResult->setVisible(handedIn && s.student().has_value());
  m_saveResult->setText(mnemonicSafe(txt(s.resultSaved() ? "task.resultaatOpnieuw" : "task.resultaatOpslaanKnop")));
  m_submitted->setVisible(handedIn);
  if (handedIn) {
    // A missing submission time falls back to 0 ms since the epoch.
    const QDateTime at = QDateTime::fromMSecsSinceEpoch(s.submittedAtMs().value_or(0)).toLocalTime();
    const QString time = QLocale().toString(at.time(), QLocale::ShortFormat);
    QString text = txt({"task.ingeleverdOm",
                        {{"formatTime", time.toStdString()},
                         {"score", std::to_string(t.points) + "/" + std::to_string(t.maxPoints)}},
                        {}});
    if (const auto& student = s.student())
      text += "\n" + txt({"task.doorNaam", {{"name", student->name}, {"className", student->className}}, {}});
    m_submitted->setText(text);
  }
  // Runs last, after the header and score reflect the current session.
  rebuildBody();
}

void TaskPanel::updateTimer() {
  const auto timer = m_app.taskSession().timer();
  m_time->setVisible(timer.has_value());
  if (!timer) return;
  m_time->setText(txt(timer->text));
  // Only a change of the red flag re-polishes the label, so the [red="true"] style-sheet selector
  // is applied again without restyling on every tick.
  if (m_time->property("red").toBool() != timer->red) {
    m_time->setProperty("red", timer->red);
    m_time->style()->unpolish(m_time);
    m_time->style()->polish(m_time);
  }
}

// The key covers language, result count, each result's pass flag and detail text, the addDevices
// restriction, and the labels of devices with a student lock. For example two results, one passed,
// become "lang|2|1…|0…|" followed by those parts.
void TaskPanel::rebuildBody() {
  const tasks::TaskSession& s = m_app.taskSession();
  const model::Tab* tab = m_app.findTab(s.taskTabId());
  // What the body shows; it is built again only when that changes.
  QString key = QString::number(static_cast<int>(m_app.language())) + "|" + QString::number(s.results().size());
  for (const auto& r : s.results())
    key += (r.passed ? "1" : "0") + qs(m_app.text(r.detail)) + "|";
  if (tab) {
    key += qs(tab->doc.restrictions ? model::normalizeRestrictions(*tab->doc.restrictions).stringOr("addDevices") : "");
    for (const auto& d : tab->doc.devices)
      if (d.studentLock) key += qs(d.label) + ";";
  }
  // Also requires an existing body, so the first call always builds one.
  if (key == m_bodyKey && m_body) return;
  m_bodyKey = key;

  // Created without a parent. setWidget at the end gives it to the scroll area.
  m_body = new QWidget;
  m_body->setObjectName("taskBody");
  m_bodyLayout = new QVBoxLayout(m_body);
  m_bodyLayout->setContentsMargins(0, 0, 4, 0);
  m_bodyLayout->setSpacing(6);
  auto section = [&](const QString& text) {
    auto* l = wrapped(text, m_body, "taskSection");
    l->setIndent(0);  // a label with style-sheet padding would otherwise indent its text
    m_bodyLayout->addWidget(l);
  };

  // The task's description; a line [[device:TYPE]] of a built-in scenario is a card of that device.
  section(txt("task.opdracht"));
  const Value& meta = field(s.task(), "metadata");
  const bool builtIn = s.task().get("builtInId") != nullptr;
  // Matches a line holding only [[device:TYPE]], with TYPE in capitals and underscores and spaces
  // around it allowed. It becomes a card only in built-in tasks and only when the tag parses.
  // Otherwise the line stays as text.
  static const QRegularExpression card(R"(^\s*\[\[device:([A-Z_]+)\]\]\s*$)");
  QString paragraph;
  // Consecutive text lines collect into one paragraph label, and a card ends it. "Intro", a card
  // line, then "More" give paragraph, card, paragraph.
  auto flush = [&] {
    if (!paragraph.isEmpty()) m_bodyLayout->addWidget(wrapped(paragraph, m_body, "taskDescription"));
    paragraph.clear();
  };
  for (const QString& line : qs(meta.stringOr("description")).split('\n')) {
    const auto match = card.match(line);
    const auto type = match.hasMatch() ? model::parseTypeTag(match.captured(1).toStdString()) : std::nullopt;
    if (builtIn && type) {
      flush();
      auto* frame = new QFrame(m_body);
      frame->setObjectName("taskDeviceCard");
      auto* cardRow = new QHBoxLayout(frame);
      cardRow->setContentsMargins(8, 6, 8, 6);
      const model::TypeInfo& info = model::typeInfo(*type);
      // A 32-pixel logical icon at the screen's ratio, painted into a 28-pixel box inset by 2 in
      // the type's own colour.
      QPixmap pm(QSize(32, 32) * devicePixelRatioF());
      pm.setDevicePixelRatio(devicePixelRatioF());
      pm.fill(Qt::transparent);
      QPainter p(&pm);
      p.setRenderHint(QPainter::Antialiasing);
      paintDeviceIcon(p, *type, {}, QRectF(2, 2, 28, 28), QColor(qs(std::string(info.color))));
      p.end();
      auto* icon = new QLabel(frame);
      icon->setPixmap(pm);
      cardRow->addWidget(icon);
      // The translated label key wins over the raw label when the type has one.
      cardRow->addWidget(new QLabel(info.labelKey.empty() ? qs(std::string(info.label))
                                                          : txt(std::string(info.labelKey).c_str()),
                                    frame),
                         1);
      m_bodyLayout->addWidget(frame);
      continue;
    }
    paragraph += (paragraph.isEmpty() ? "" : "\n") + line;
  }
  flush();

  // Restrictions.
  QStringList lines;
  // addDevices defaults to "all", which adds no line of its own. An empty allowedDeviceTypes list
  // under "types" is reported the same as "none".
  if (tab && tab->doc.restrictions) {
    const Value r = model::normalizeRestrictions(*tab->doc.restrictions);
    const std::string add = r.stringOr("addDevices", "all");
    if (add == "none") {
      lines << txt("task.beperkingGeenApparaten");
    } else if (add == "types") {
      QStringList names;
      // A non-array list counts as empty. Entries that are not strings or do not parse as a type
      // are skipped.
      for (const auto& v : field(r, "allowedDeviceTypes").isArray() ? field(r, "allowedDeviceTypes").asArray() : Array{})
        if (auto type = v.isString() ? model::parseTypeTag(v.asString()) : std::nullopt) {
          const model::TypeInfo& info = model::typeInfo(*type);
          names << (info.labelKey.empty() ? qs(std::string(info.label)) : txt(std::string(info.labelKey).c_str()));
        }
      lines << (names.isEmpty() ? txt("task.beperkingGeenApparaten")
                                : txt({"task.beperkingAlleen", {{"join", names.join(", ").toStdString()}}, {}}));
    }
    // A device limit is only reported when adding devices is allowed at all, and only when it is a
    // number.
    if (add != "none")
      if (const Value* max = r.get("maxDevices"); max && max->isNumber())
        lines << txt({"task.beperkingMaximaal", {{"maxDevices", std::to_string(max->asInt())}}, {}});
    // These default to true, so only an explicit false produces a line.
    if (!r.boolOr("deleteStartDevices", true)) lines << txt("task.beperkingNietVerwijderen");
    if (!r.boolOr("moveStartDevices", true)) lines << txt("task.beperkingVastePositie");
    if (!r.boolOr("addCables", true)) lines << txt("task.beperkingGeenKabels");
    if (!r.boolOr("deleteStartCables", true)) lines << txt("task.beperkingKabelsNietVerwijderen");
  }
  if (const auto options = m_app.tasks().appOptions()) {
    const bool menu = options->boolOr("optionsMenu", true);
    if (!menu) lines << txt("task.optiesMenuNiet");
    // Each option set to "on" or "off" is reported as locked. Absent or "free" adds nothing. The
    // Message's third part passes the label and on/off keys rather than plain text.
    const std::pair<const char*, const char*> forced[] = {{"deviceInfo", "task.optieApparaatInfo"},
                                                          {"advancedServerRoles", "task.optieServerrollen"},
                                                          {"deviceTips", "task.optieTips"}};
    for (const auto& [field, label] : forced) {
      const std::string v = options->stringOr(field, "free");
      if (v == "on" || v == "off")
        lines << txt(Message{"task.optieVergrendeld", {}, {{"label", label}, {"v", v == "on" ? "task.optieAan" : "task.optieUit"}}});
    }
    // The settings line is only added when the options menu itself is allowed.
    if (menu && !options->boolOr("settings", true)) lines << txt("task.instellingenNiet");
    if (!options->boolOr("ipTable", true)) lines << txt("task.ipTabelNiet");
  }
  if (m_app.tasks().settingsSnapshot()) lines << txt("task.instellingenDocent");
  // A lock counts when "all" is true or any of tabs, sections or constraints is a non-empty array.
  // {"tabs": ["x"]} counts, {"tabs": []} does not.
  if (tab) {
    QStringList locked;
    for (const auto& d : tab->doc.devices) {
      if (!d.studentLock || !d.studentLock->isObject()) continue;
      const Value& l = *d.studentLock;
      bool effective = l.boolOr("all", false);
      for (const char* list : {"tabs", "sections", "constraints"})
        if (const Value* v = l.get(list); v && v->isArray() && !v->asArray().empty()) effective = true;
      if (effective) locked << qs(d.label);
    }
    // This line reads the same in every language.
    if (!locked.isEmpty()) lines << QStringLiteral("Vergrendeld (slotje): ") + locked.join(", ");
  }
  // The restrictions heading appears only when at least one line was gathered.
  if (!lines.isEmpty()) {
    section(txt("task.beperkingen"));
    for (const auto& l : lines)
      m_bodyLayout->addWidget(wrapped(QStringLiteral("• ") + l, m_body, "taskRestriction"));
  }

  // The rules with their latest verdicts.
  section(txt("task.nakijken"));
  const Array& rules = s.rules();
  if (rules.empty()) m_bodyLayout->addWidget(wrapped(txt("task.geenRegels"), m_body, "taskNoRules"));
  for (std::size_t i = 0; i < rules.size(); ++i) {
    const Value& rule = rules[i];
    // Results pair with rules by index. A rule without a result shows as not passed, with no
    // detail and 0 points: with three rules and two results the third shows ○ and 0/points.
    const tasks::RuleResult* result = i < s.results().size() ? &s.results()[i] : nullptr;
    const bool passed = result && result->passed;
    auto* line = new QWidget(m_body);
    line->setObjectName("taskRule");
    auto* grid = new QHBoxLayout(line);
    grid->setContentsMargins(0, 2, 0, 2);
    grid->setSpacing(8);
    auto* mark = new QLabel(passed ? QStringLiteral("✓") : QStringLiteral("○"), line);
    mark->setObjectName("taskRuleMark");
    // Read by the [passed=…] selectors in the style sheet to colour the mark.
    mark->setProperty("passed", passed);
    mark->setAlignment(Qt::AlignTop | Qt::AlignHCenter);
    mark->setFixedWidth(16);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(1);
    std::string description = trim(rule.stringOr("description"));
    // A blank description falls back to the text for the rule kind's default key.
    if (description.empty()) description = m_app.text({tasks::defaultDescriptionKey(rule.stringOr("kind")), {}, {}});
    texts->addWidget(wrapped(qs(description), line, "taskRuleText"));
    const QString detail = result ? txt(result->detail) : QString();
    if (!detail.isEmpty()) texts->addWidget(wrapped(detail, line, "taskRuleDetail"));
    const int points = tasks::rulePoints(rule);
    auto* score = new QLabel(QString("%1/%2").arg(passed ? points : 0).arg(points), line);
    score->setObjectName("taskRulePoints");
    score->setAlignment(Qt::AlignTop | Qt::AlignRight);
    grid->addWidget(mark);
    grid->addLayout(texts, 1);
    grid->addWidget(score);
    m_bodyLayout->addWidget(line);
  }
  // The final stretch keeps the rules packed at the top when the body is shorter than the
  // viewport.
  m_bodyLayout->addStretch(1);
  // The scroll area takes over the new body and deletes the one it held before.
  m_scroll->setWidget(m_body);  // the old body goes with it
}

// Built-in tasks confirm with a yes/no question showing the points and submit with no student.
// Others ask for the student, and stop if askStudent is unset, the dialog gives nothing, or the
// submission fails. A successful submission is saved at once and marked saved only when saveResult
// reports success.
void TaskPanel::submit() {
  const tasks::TaskSession& s = m_app.taskSession();
  if (!s.running() || s.submitted()) return;
  if (s.task().get("builtInId")) {
    const tasks::Totals t = s.totals();
    const QString question = txt({"app.weetJeZekerDat",
                                  {{"totalPoints", std::to_string(t.points)}, {"maxPoints", std::to_string(t.maxPoints)}},
                                  {}});
    if (askYesNo && askYesNo(question)) m_app.tasks().submit(std::nullopt);
    return;
  }
  const auto student = askStudent ? askStudent() : std::nullopt;
  if (!student) return;
  if (!m_app.tasks().submit(*student)) return;
  // The result is saved at once.
  if (saveResult && saveResult()) m_app.tasks().markResultSaved();
  refresh();
}

// Test sessions close without asking. Otherwise an unsubmitted task asks one question, and a
// submitted one with a student but no saved result asks another. A question with no askYesNo set,
// or answered no, keeps the task open.
void TaskPanel::closeTask() {
  const tasks::TaskSession& s = m_app.taskSession();
  if (!s.running()) return;
  if (s.lockdown() && !s.isTest()) return;
  if (!s.isTest()) {
    const char* question = nullptr;
    if (s.submitted() && s.student() && !s.resultSaved()) question = "task.nietOpgeslagenSluiten";
    if (!s.submitted()) question = "task.nietIngeleverdSluiten";
    if (question && !(askYesNo && askYesNo(txt(question)))) return;
  }
  m_app.tasks().close();
}

// Focusable so the arrow keys in keyPressEvent can resize the panel.
TaskPanelEdge::TaskPanelEdge(TaskPanel* panel) : QFrame(panel), m_panel(panel) {
  setObjectName("taskPanelEdge");
  setFixedWidth(6);
  setCursor(Qt::SizeHorCursor);
  setFocusPolicy(Qt::StrongFocus);
}

// Global coordinates are used because the edge itself moves as the panel widens.
void TaskPanelEdge::mousePressEvent(QMouseEvent* e) {
  if (e->button() != Qt::LeftButton) return;
  m_pressX = static_cast<int>(e->globalPosition().x());
  m_pressWidth = m_panel->panelWidth();
}

// m_pressX is only set by a left-button press. Width 400, press at x 1000 and move to 950 asks for
// 450, which setPanelWidth then clamps.
void TaskPanelEdge::mouseMoveEvent(QMouseEvent* e) {
  if (!m_pressX) return;
  // The edge is on the left: moving it left widens the panel.
  m_panel->setPanelWidth(m_pressWidth + *m_pressX - static_cast<int>(e->globalPosition().x()), false);
}

// Writes the final dragged width to the store once, at release.
void TaskPanelEdge::mouseReleaseEvent(QMouseEvent*) {
  if (!m_pressX) return;
  m_pressX.reset();
  m_panel->setPanelWidth(m_panel->panelWidth(), true);
}

// Resets to the minimum and stores it. Clearing the press keeps a following move from resizing
// again.
void TaskPanelEdge::mouseDoubleClickEvent(QMouseEvent*) {
  m_pressX.reset();
  m_panel->setPanelWidth(kTaskPanelMinWidth, true);
}

// Left widens and right narrows by 20 pixels, mirroring the drag direction. Each step is clamped
// and stored.
void TaskPanelEdge::keyPressEvent(QKeyEvent* e) {
  if (e->key() == Qt::Key_Left)
    m_panel->setPanelWidth(m_panel->panelWidth() + 20, true);
  else if (e->key() == Qt::Key_Right)
    m_panel->setPanelWidth(m_panel->panelWidth() - 20, true);
  else
    QFrame::keyPressEvent(e);
}

}  // namespace orv::ui
