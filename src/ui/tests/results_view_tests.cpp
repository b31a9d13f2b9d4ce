// The teacher's view of handed-in results, read from sealed result files.
#include "ui/results_view.h"

#include <gtest/gtest.h>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <cstdlib>
#include <ctime>

#include "app/application.h"
#include "app/envelope.h"
#include "app/language.h"
#include "model/serialize.h"
#include "model/task_file.h"
#include "ui/main_window.h"
#include "ui/theme.h"

// Readable texts in the test's messages.
static inline void PrintTo(const QString& s, std::ostream* os) {
  *os << '"' << s.toStdString() << '"';
}

namespace orv::ui {
namespace {

// Only the parts of a result that the tests vary. record() fills in everything else with fixed
// values, so two Hands that differ only in title or createdAt count as two separate tasks in the
// view.
struct Hand {
  const char* name;
  const char* className;
  const char* title = "Twee pc's";
  const char* createdAt = "2026-03-01T10:00:00.000Z";
  // Setting overTime also makes record() use the later submission time, 08:40:20 UTC instead of
  // 08:34:40, so the shown minute count changes along with the warning.
  bool overTime = false;
};

// Builds a shown main window over an in-memory store and collects the application's notices. It
// also keeps a temporary folder for result files. The settings and language services share the
// store, so a test that switches dark mode or language reaches any view that is open.
struct Results : ::testing::Test {
  app::MemoryStore store;
  app::GlobalSettingsProvider settings{&store};
  app::LanguageService language{&store};
  // The application and window are held through unique_ptr so that TearDown can destroy the window
  // before the application it was built on.
  std::unique_ptr<app::Application> app;
  std::unique_ptr<MainWindow> window;
  // The onNotice hook set in SetUp appends each notice the application raises here, in order.
  std::vector<app::Notice> notices;
  QTemporaryDir dir;
  // The TZ value from before SetUp, put back in TearDown. A null array means TZ was not set, so it
  // is then removed rather than set to empty.
  QByteArray oldTz;
  // The network that every record() carries, built once per test in SetUp.
  Value network;

  void SetUp() override {
    // Times in the files are UTC; the view shows them in local time, here one hour ahead.
    oldTz = qgetenv("TZ");
    // "CET-1" is a POSIX TZ string for one hour east of UTC with no daylight-saving rule, so
    // 08:05Z shows as 09:05 on any date. tzset makes the C library read the new value.
    qputenv("TZ", "CET-1");
    tzset();
    app = std::make_unique<app::Application>(settings, i18n::Lang::En, 1);
    app->onNotice = [this](const app::Notice& n) { notices.push_back(n); };
    window = std::make_unique<MainWindow>(*app, language);
    window->show();
    // The network the students handed in: two PCs, made in another copy of the program.
    app::Application student{settings, i18n::Lang::En, 2};
    student.placeDevice("pc", 100, 100);
    student.placeDevice("pc", 300, 100);
    Array devices;
    for (const auto& d : student.document().devices)
      devices.push_back(model::deviceToValue(d));
    // Cables and annotations are empty lists rather than absent. "View network" later loads this
    // network into a new tab, where exactly two devices are expected.
    network = Object{{"devices", devices}, {"cables", Array{}}, {"annotations", Array{}}};
  }
  // The window goes first because it was built on *app. TZ is restored and tzset called again so
  // that later tests in the same process see the original zone.
  void TearDown() override {
    window.reset();
    app.reset();
    if (oldTz.isNull())
      qunsetenv("TZ");
    else
      qputenv("TZ", oldTz);
    tzset();
  }

  // The result starts at 08:05 UTC with a 30-minute limit. The score is 3 of 4: a passed 3-point
  // ping rule with an empty detail, and a failed 1-point DHCP rule with a detail. Submitting at
  // 08:34:40 takes 29 min 40 s, which the view shows as 30 min; submitting at 08:40:20 takes 35
  // min 20 s, shown as 35 min.
  Value record(const Hand& h) {
    return Object{{"format", "orv-result"},
                  {"version", 1},
                  {"student", Object{{"name", h.name}, {"className", h.className}}},
                  {"task", Object{{"title", h.title},
                                  {"type", "task"},
                                  {"author", "Docent"},
                                  {"schoolName", ""},
                                  {"createdAt", h.createdAt},
                                  {"timeLimitMinutes", 30}}},
                  {"startedAt", "2026-03-09T08:05:00.000Z"},
                  {"submittedAt", h.overTime ? "2026-03-09T08:40:20.000Z" : "2026-03-09T08:34:40.000Z"},
                  {"overTime", h.overTime},
                  {"points", 3},
                  {"maxPoints", 4},
                  {"rules", Array{Object{{"description", "PC-1 pings PC-2"},
                                         {"kind", "ping"},
                                         {"points", 3},
                                         {"passed", true},
                                         {"detail", ""}},
                                  Object{{"description", "PC-1 gets its address from DHCP"},
                                         {"kind", "dhcp"},
                                         {"points", 1},
                                         {"passed", false},
                                         {"detail", "PC-1 has a static address"}}}},
                  {"network", network},
                  {"appVersion", "v1.0.0"}};
  }
  // Writes the bytes exactly as given and returns the full path. A failed open is recorded by
  // EXPECT without stopping the test, so a later read then fails on the missing file.
  QString write(const QString& fileName, const std::string& text) {
    const QString path = dir.filePath(fileName);
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(text.data(), static_cast<qint64>(text.size()));
    return path;
  }
  // Serialises the record with writeContainer, then seals it with the envelope key, so the view
  // has to unseal it before it can read the record.
  QString writeResult(const QString& fileName, const Value& result) {
    return write(fileName, app::seal(model::writeContainer(result), app::envelopeKey()));
  }
  // The three of a class list whose plain sort would put 10B first.
  QStringList threeFiles() {
    // The files are listed out of order (Sam, Ali, Bo), so any order the table shows comes from
    // the view itself. Only Bo's result is over time.
    return {writeResult("Sam.orvresult", record({"Sam", "10B"})),
            writeResult("Ali.orvresult", record({"Ali", "4A"})),
            writeResult("Bo.orvresult", record({.name = "Bo", .className = "4B", .overTime = true}))};
  }
  // A missing label gives the text "(no name)" instead of a null dereference, so the comparison
  // fails with a readable message.
  static QString label(ResultsView* v, const char* name) {
    auto* l = v->findChild<QLabel*>(name);
    return l ? l->text() : QString("(no %1)").arg(name);
  }
  // Cell texts from the top row down, in the order the view has sorted them. Every cell in the
  // column is expected to hold an item.
  static QStringList column(ResultsView* v, int col) {
    QStringList out;
    for (int r = 0; r < v->table()->rowCount(); ++r)
      out << v->table()->item(r, col)->text();
    return out;
  }
  // Header texts from left to right. Every column is expected to have a header item.
  static QStringList headings(ResultsView* v) {
    QStringList out;
    for (int c = 0; c < v->table()->columnCount(); ++c)
      out << v->table()->horizontalHeaderItem(c)->text();
    return out;
  }
};

TEST_F(Results, ListsByClassAndShowsTheSelectedResult) {
  // openFiles returns the view, or null when nothing could be read. A QPointer is used because it
  // becomes null once the view is deleted, which the end of this test checks.
  QPointer<ResultsView> view = ResultsView::openFiles(*app, threeFiles(), window.get());
  ASSERT_TRUE(view);
  EXPECT_EQ(view->windowTitle(), "Results (3)");
  EXPECT_FALSE(view->errorLabel()->isVisible());
  // One task: no task column. By class with numbers by value.
  EXPECT_EQ(headings(view), (QStringList{"Name", "Class", "Score"}));
  // The numeric part of the class is compared by value, so 4 sorts before 10, giving 4A, 4B, 10B.
  // The other columns follow the row order.
  EXPECT_EQ(column(view, 1), (QStringList{"4A", "4B", "10B"}));
  EXPECT_EQ(column(view, 0), (QStringList{"Ali", "Bo", "Sam"}));
  EXPECT_EQ(column(view, 2), (QStringList{"3 / 4", "3 / 4", "3 / 4"}));
  // Only the one handed in too late carries the warning sign.
  for (int r = 0; r < 3; ++r)
    EXPECT_EQ(view->table()->item(r, 0)->icon().isNull(), r != 1) << r;

  // The first row is selected and its details shown, times in local time.
  EXPECT_EQ(view->table()->currentRow(), 0);
  EXPECT_EQ(label(view, "resultStudent"), "Ali (4A)");
  EXPECT_EQ(label(view, "resultTask"), "Twee pc's");
  // The percentage is points over maxPoints: 3 / 4 gives 75%.
  EXPECT_EQ(label(view, "resultScore"), "Score 3 of 4 (75%)");
  EXPECT_EQ(label(view, "resultStarted"), "Started 09/03/2026 09:05");
  // 08:34 UTC shows as 09:34 in the one-hour-ahead zone, and 29 min 40 s rounds to 30 min.
  EXPECT_EQ(label(view, "resultSubmitted"), "Submitted 09/03/2026 09:34 · 30 min");
  EXPECT_FALSE(view->findChild<QLabel*>("resultOverTime")->isVisible());
  EXPECT_EQ(label(view, "resultVersion"), "Saved with ORV-tool v1.0.0");
  // Every rule with its mark, words and points.
  EXPECT_EQ(view->detail()->findChildren<QLabel*>("rulePassed").size(), 1);
  EXPECT_EQ(view->detail()->findChildren<QLabel*>("ruleFailed").size(), 1);
  QStringList words, points;
  // The expected list below has no empty text, so the passed rule, whose detail is empty, produces
  // no detail label.
  for (auto* l : view->detail()->findChildren<QLabel*>(QRegularExpression("^rule(Description|Detail)$")))
    words << l->text();
  for (auto* l : view->detail()->findChildren<QLabel*>("rulePoints"))
    points << l->text();
  EXPECT_EQ(words,
            (QStringList{"PC-1 pings PC-2", "PC-1 gets its address from DHCP", "PC-1 has a static address"}));
  // Each rule shows points earned over the rule's points: the passed rule earns all 3, the failed
  // rule earns 0 of 1.
  EXPECT_EQ(points, (QStringList{"3 / 3", "0 / 1"}));

  // The arrow keys move through the list; the details follow.
  QTest::keyClick(view->table(), Qt::Key_Down);
  EXPECT_EQ(label(view, "resultStudent"), "Bo (4B)");
  // 35 min 20 s is shown as 35 min, with the time moved one hour ahead.
  EXPECT_EQ(label(view, "resultSubmitted"), "Submitted 09/03/2026 09:40 · 35 min");
  EXPECT_TRUE(view->findChild<QLabel*>("resultOverTime")->isVisible());
  EXPECT_TRUE(label(view, "resultOverTime").endsWith("Submitted after the time limit of 30 minutes"));
  // findChildren also returns hidden widgets, so a count of two means the previous result's rule
  // labels were deleted, not just hidden.
  EXPECT_EQ(view->detail()->findChildren<QLabel*>("rulePoints").size(), 2);  // the old rows are gone

  // Enter does not close the view.
  QTest::keyClick(view->table(), Qt::Key_Return);
  EXPECT_TRUE(view->isVisible());

  // "View network" opens the selected student's network beside the tabs there are.
  view->viewNetworkButton()->click();
  // The first tab is the one the application opened with. The new tab takes the label text "Bo
  // (4B)" as its name, holds both PCs and starts unmarked as unsaved.
  ASSERT_EQ(app->activeWorkspace().tabs.size(), 2u);
  EXPECT_EQ(app->activeTab().name, "Bo (4B)");
  EXPECT_EQ(app->document().devices.size(), 2u);
  EXPECT_FALSE(app->tabUnsaved(app->activeTab()));

  // Escape closes the view, which goes away with it.
  QTest::keyClick(view->table(), Qt::Key_Escape);
  // Closing schedules deletion through the event loop. Delivering the posted DeferredDelete events
  // now performs the deletion, so the QPointer turns null.
  QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_FALSE(view);
}

// Each case builds the view straight from two records with no files and an empty error list. Only
// the second record changes from case to case.
TEST_F(Results, ATaskColumnOnlyWhenTheResultsBelongToSeveralTasks) {
  const struct {
    Hand second;
    QStringList tasks;  // the task column, empty when there is none
  } cases[] = {
      {{"Bo", "4B"}, {}},
      {{.name = "Bo", .className = "4B", .title = "Drie pc's"}, {"Twee pc's", "Drie pc's"}},
      // The same title made at another moment is another task, told apart by that moment.
      {{.name = "Bo", .className = "4B", .createdAt = "2026-03-02T10:00:00.000Z"},
       {"Twee pc's (01/03/2026 11:00)", "Twee pc's (02/03/2026 11:00)"}},
      {{.name = "Bo", .className = "4B", .title = ""}, {"Twee pc's", "Untitled task"}},
  };
  for (const auto& c : cases) {
    // The view is a local object here, so it is destroyed at the end of each loop pass before the
    // next case is built.
    ResultsView view(*app, {record({"Ali", "4A"}), record(c.second)}, {}, window.get());
    if (c.tasks.isEmpty()) {
      EXPECT_EQ(headings(&view), (QStringList{"Name", "Class", "Score"}));
    } else {
      EXPECT_EQ(headings(&view), (QStringList{"Name", "Class", "Task", "Score"}));
      EXPECT_EQ(column(&view, 2), c.tasks);
    }
  }
}

TEST_F(Results, FilesThatCannotBeReadAreListedAtTheTop) {
  std::string tampered = app::seal(model::writeContainer(record({"Kim", "4A"})), app::envelopeKey());
  // Flips one character of the sealed text. Choosing between two different letters guarantees the
  // byte actually changes, so the seal check must fail.
  tampered[30] = tampered[30] == 'A' ? 'B' : 'A';
  Value incomplete = record({"Noor", "4A"});
  // The seal is intact but the rules list is missing, which the view reports as incomplete rather
  // than damaged.
  incomplete.asObject().erase("rules");
  // Plain, unsealed JSON counts as damaged. Gone.orvresult is never written, so reading it fails.
  const QStringList bad{write("Kim.orvresult", tampered), writeResult("Noor.orvresult", incomplete),
                        write("Plain.orvresult", "{\"format\":\"orv-result\"}"),
                        dir.filePath("Gone.orvresult")};
  const QStringList expected{"Kim.orvresult: The file is damaged or was changed outside the app.",
                             "Noor.orvresult: The result is incomplete.",
                             "Plain.orvresult: The file is damaged or was changed outside the app.",
                             "Gone.orvresult: could not be read."};

  // With one good file the view opens and names the others above the list.
  QPointer<ResultsView> view = ResultsView::openFiles(
      *app, QStringList(bad) << writeResult("Sam.orvresult", record({"Sam", "4A"})), window.get());
  // One readable file among four unreadable ones is enough for the view to open.
  ASSERT_TRUE(view);
  EXPECT_EQ(view->windowTitle(), "Results (1)");
  EXPECT_TRUE(view->errorLabel()->isVisible());
  // The error lines appear in the same order as the files were given, one per line.
  EXPECT_EQ(view->errorLabel()->text(), expected.join('\n'));
  EXPECT_EQ(view->table()->rowCount(), 1);
  view->close();

  // With none the view does not open: one warning lists them all.
  notices.clear();
  // When nothing is readable, openFiles returns null and raises a single Warning notice. Its
  // message starts with a heading followed by the same lines the error label would show.
  EXPECT_FALSE(ResultsView::openFiles(*app, bad, window.get()));
  ASSERT_EQ(notices.size(), 1u);
  EXPECT_EQ(notices[0].kind, app::Notice::Kind::Warning);
  EXPECT_EQ(app->text(notices[0].message), "Could not open a result.\n" + expected.join('\n').toStdString());
  // No files chosen: nothing at all.
  EXPECT_FALSE(ResultsView::openFiles(*app, {}, window.get()));
  // An empty file list gives null and raises no notice, so the count stays at one.
  EXPECT_EQ(notices.size(), 1u);
}

TEST_F(Results, FollowsTheLanguageAndShowsADashForAnUnreadableTime) {
  Value odd = record({"Ali", "4A"});
  // An unreadable start time shows as "-", and the minute count after the submission time also
  // becomes "-" because it cannot be computed.
  odd.asObject()["startedAt"] = "gisteren";
  odd.asObject()["maxPoints"] = 0;
  // With maxPoints at 0, no percentage is computed.
  odd.asObject()["points"] = 0;
  // The third constructor argument lists errors as a file name paired with a message key. The view
  // translates that key again whenever the language changes.
  ResultsView view(*app, {odd, record({"Bo", "4B"})},
                   {{"Kim.orvresult", {"app.konNietWordenGelezen", {}, {}}}}, window.get());
  view.show();
  EXPECT_EQ(label(&view, "resultStarted"), "Started -");
  EXPECT_EQ(label(&view, "resultSubmitted"), "Submitted 09/03/2026 09:34 · -");
  EXPECT_EQ(label(&view, "resultScore"), "Score 0 of 0");  // no percentage of nothing
  const struct {
    const char* lang;
    const char* title;
    QStringList headings;
    const char* error;
    const char* started;
    const char* submitted;
  } cases[] = {
      {"nl",
       "Resultaten (2)",
       {"Naam", "Klas", "Score"},
       "Kim.orvresult: kon niet worden gelezen.",
       "Gestart -",
       "Ingeleverd 09-03-2026 09:34 · -"},
      {"de",
       "Ergebnisse (2)",
       {"Name", "Klasse", "Punkte"},
       "Kim.orvresult: konnte nicht gelesen werden.",
       "Begonnen: -",
       "Abgegeben: 09.03.26 09:34 · -"},
  };
  for (const auto& c : cases) {
    language.setLanguage(c.lang);
    // setLanguage alone does not update this view, so retranslate is called explicitly. The date
    // format follows the language: day-month-year with dashes in Dutch, a two-digit year with dots
    // in German.
    view.retranslate();
    EXPECT_EQ(view.windowTitle(), c.title);
    EXPECT_EQ(headings(&view), c.headings);
    EXPECT_EQ(view.errorLabel()->text(), c.error);
    EXPECT_EQ(label(&view, "resultStarted"), c.started);
    EXPECT_EQ(label(&view, "resultSubmitted"), c.submitted);
    // The button text is compared with the translation table's own entry for the current language,
    // not with a fixed string.
    EXPECT_EQ(view.viewNetworkButton()->text().toStdString(),
              i18n::translate(app->language(), "task.netwerkBekijken"));
  }
  // A view that missed the switch catches up when it becomes active again.
  language.setLanguage("en");
  // An ActivationChange event is enough for the view to notice that the language changed while it
  // was not updated.
  QEvent activation(QEvent::ActivationChange);
  QApplication::sendEvent(&view, &activation);
  EXPECT_EQ(view.windowTitle(), "Results (2)");
}

TEST_F(Results, MarksAndWarningsReadWellInLightAndDarkMode) {
  ResultsView view(*app, {record({.name = "Bo", .className = "4B", .overTime = true})},
                   {{"Kim.orvresult", {"app.konNietWordenGelezen", {}, {}}}}, window.get());
  view.show();
  // Takes the first "color: #rrggbb" in a label's style sheet, lowercase hex only, as the label's
  // text colour.
  const QRegularExpression colour("color: (#[0-9a-f]{6})");
  // Switched while the view is open, and back.
  for (const bool dark : {false, true, false}) {
    settings.updateSettings(Object{{"darkMode", dark}});
    // Lets the settings change reach the open view before its palette is read.
    QApplication::processEvents();
    const QColor background = view.palette().color(QPalette::Window);
    // A lightness below 128 on the 0–255 scale counts as a dark background.
    ASSERT_EQ(background.lightness() < 128, dark);
    for (const char* name :
         {"rulePassed", "ruleFailed", "ruleDetail", "resultOverTime", "resultErrors", "resultVersion"}) {
      const auto* l = view.findChild<QLabel*>(name);
      ASSERT_TRUE(l) << name;
      const auto match = colour.match(l->styleSheet());
      ASSERT_TRUE(match.hasMatch()) << name;
      // Each listed label's text colour must reach a contrast ratio of at least 4.5 to 1 against
      // the window background.
      EXPECT_GE(contrastRatio(QColor(match.captured(1)), background), 4.5)
          << name << (dark ? " dark" : " light");
    }
  }
}

// Pictures for a person to look at: written only when ORV_SCREENSHOTS names a folder.
TEST_F(Results, Screenshots) {
  // When ORV_SCREENSHOTS is unset or empty, the test is skipped and writes nothing.
  const QString out = qEnvironmentVariable("ORV_SCREENSHOTS");
  if (out.isEmpty()) GTEST_SKIP() << "set ORV_SCREENSHOTS to a folder to write screenshots";
  QStringList files = threeFiles();
  files << writeResult(
      "Jan.orvresult",
      record({.name = "Jan-Willem van der Berg-Oosterhout", .className = "4B", .title = "Drie pc's"}));
  // Unsealed text, so the view shows an error line above the table.
  files << write("Kapot.orvresult", "kapot");
  for (const bool dark : {false, true}) {
    settings.updateSettings(Object{{"darkMode", dark}});
    for (const char* lang : {"en", "nl", "de"}) {
      language.setLanguage(lang);
      ResultsView* view = ResultsView::openFiles(*app, files, window.get());
      ASSERT_TRUE(view);
      // Selects the second row so the details differ from the default first row.
      view->table()->setCurrentCell(1, 0);
      QApplication::processEvents();
      view->grab().save(out + QString("/results-%1-%2.png").arg(lang, dark ? "dark" : "light"));
      view->close();
      // Each view is deleted before the next openFiles, so only one results view exists at a time.
      QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
  }
  settings.updateSettings(Object{{"darkMode", false}});
  language.setLanguage("en");
}

}  // namespace
}  // namespace orv::ui
