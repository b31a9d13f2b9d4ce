/*
 * Drives the task side panel inside a shown main window. Tasks are built as sealed JSON text, and
 * the save dialog is replaced by a hook that writes into the temporary folder. One test opens a
 * task, solves it, hands it in and then opens the saved result from the teacher's side. The other
 * tests cover the exam guard, panel folding and width limits, and a per-device lock from the
 * teacher that disables parts of a settings window while the task's tab is active.
 */
#include "ui/task_panel.h"

#include <gtest/gtest.h>
#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QToolButton>

#include "app/application.h"
#include "app/envelope.h"
#include "app/language.h"
#include "model/json.h"
#include "ui/device_window.h"
#include "ui/main_window.h"
#include "ui/results_view.h"

namespace orv::ui {
namespace {

// A task with two PCs to join through a switch; `extra` goes into the task record.
std::string taskFile(const std::string& type, bool lockdown, int minutes) {
  // The JSON is assembled as text with the type, lockdown flag and minute limit spliced in, then
  // sealed. The task starts with two PCs with static addresses in one subnet and no cables. Only
  // switches may be added. Its two rules, "at least one switch" for 10 points and a PC-1 to PC-2
  // ping for 20 points, make a maximum of 30.
  return app::seal(
      R"({"format":"orv-task","version":1,"metadata":{"title":"Twee pc's verbinden","description":"Verbind PC-1 en PC-2.\nPing daarna.","author":"Docent","licenseInfo":{"schoolName":"Het College","createdWithVersion":"v1.0.0"},"type":")" +
          type + R"(","timeLimitMinutes":)" + std::to_string(minutes) +
          R"(,"createdAt":"2026-12-01T10:00:00.000Z"},"environmentRules":{"lockdown":)" + (lockdown ? "true" : "false") +
          R"(,"allowedDeviceTypes":[],"network":{"addDevices":"types","allowedDeviceTypes":["SWITCH"],"maxDevices":null,"deleteStartDevices":false,"moveStartDevices":true,"addCables":true,"deleteStartCables":true},"appOptions":{"deviceInfo":"off","advancedServerRoles":"free","deviceTips":"free","ipTable":false,"settings":true,"optionsMenu":true}},"initialNetwork":{"devices":[{"id":"d1","type":"PC","label":"PC-1","x":100,"y":200,"config":{"ipMode":"static","ipAddress":"192.168.1.10","subnetMask":"255.255.255.0"}},{"id":"d2","type":"PC","label":"PC-2","x":400,"y":200,"config":{"ipMode":"static","ipAddress":"192.168.1.11","subnetMask":"255.255.255.0"}}],"cables":[],"annotations":[]},"validationRules":[{"id":"r1","kind":"device-count","description":"Plaats een switch","points":10,"deviceType":"SWITCH","min":1},{"id":"r2","kind":"ping","description":"Ping van PC-1 naar PC-2","points":20,"fromLabel":"PC-1","toLabel":"PC-2"}]})",
      app::envelopeKey());
}

// Fixture with a main window of a fixed size so width limits have known numbers, and the task
// panel the window owns.
struct TaskWindow : ::testing::Test {
  app::MemoryStore store;
  app::GlobalSettingsProvider settings{&store};
  app::LanguageService language{&store};
  std::unique_ptr<app::Application> app;
  std::unique_ptr<MainWindow> window;
  TaskPanel* panel = nullptr;
  // The path the save hook last returned, so tests can check the file and remove it.
  QString saved;

  void SetUp() override {
    app = std::make_unique<app::Application>(settings, i18n::Lang::En, 1);
    window = std::make_unique<MainWindow>(*app, language);
    window->resize(1366, 800);
    window->show();
    panel = window->taskPanel();
    // Stands in for the save dialog: the suggested file name is placed in the system temporary
    // folder, and the path is both returned and kept in saved.
    window->askSavePath = [this](const QString&, const QString& suggested, const QString&) {
      saved = QDir::temp().filePath(suggested);
      return saved;
    };
  }
  // The result is dereferenced without a check, so a label name the panel lacks crashes the test.
  QString label(const char* name) { return panel->findChild<QLabel*>(name)->text(); }
  // Only labels visible within the panel are included, so text in folded or hidden parts does not
  // match.
  QString bodyText() {
    QStringList all;
    for (QLabel* l : panel->findChildren<QLabel*>())
      if (l->isVisibleTo(panel)) all << l->text();
    return all.join("\n");
  }
  // Places a switch, connects each PC to its own switch port, then advances the simulated clock by
  // 5000 so the ping run finishes. Both rules then pass, giving 30 of 30.
  void solve() {
    const std::string sw = *app->placeDevice("switch", 250, 100);
    app->connectPorts({"d1", 0, {}}, {sw, 0, {}});
    app->connectPorts({"d2", 0, {}}, {sw, 1, {}});
    app->startPingRun("d1", "PC-2", false);
    app->advanceClock(5000);
    QApplication::processEvents();
  }
};

TEST_F(TaskWindow, ATaskOpensItsPanelScoresTheWorkAndIsHandedIn) {
  EXPECT_FALSE(panel->isVisible());
  ASSERT_TRUE(app->openTaskFile("les.orvtask", taskFile("task", false, 30)));
  QApplication::processEvents();
  ASSERT_TRUE(panel->isVisible());
  EXPECT_EQ(label("taskTitle"), "Twee pc's verbinden");
  EXPECT_EQ(label("taskByline"), "Docent · Created by: Het College");
  // 0 of 10 + 20 points, since neither rule passes on the starting network.
  EXPECT_EQ(label("taskPoints"), "0 / 30 pt");
  EXPECT_EQ(label("taskTime"), "30:00");
  EXPECT_TRUE(bodyText().contains("Only add: Switch")) << bodyText().toStdString();
  EXPECT_TRUE(bodyText().contains("Do not delete devices from the starting network"));
  EXPECT_TRUE(bodyText().contains("Device info: locked off"));
  EXPECT_TRUE(bodyText().contains("IP table not available"));
  EXPECT_TRUE(bodyText().contains("Ping does not succeed yet"));
  // deviceInfo set to "off" in the task's appOptions disables the main window's action for as long
  // as the task runs.
  EXPECT_FALSE(window->findChild<QAction*>("deviceInfoAction")->isEnabled()) << "forced by the task";
  // placeDevice returns an empty optional for a type the task does not allow.
  EXPECT_FALSE(app->placeDevice("router", 300, 300)) << "only switches may be added";

  solve();
  EXPECT_EQ(label("taskPoints"), "30 / 30 pt");
  EXPECT_EQ(label("taskParts"), "2 of 2 parts correct");

  // A hand-in needs a name and a class; then the result is saved at once.
  panel->askStudent = [] { return std::optional<tasks::Student>(tasks::Student{"Sam de Vries", "4A"}); };
  // submit asks for the student through askStudent, then saves the result immediately through the
  // replaced save dialog.
  panel->submit();
  QApplication::processEvents();
  EXPECT_TRUE(app->taskSession().submitted());
  EXPECT_TRUE(app->taskSession().resultSaved());
  // The suggested file name is made of the class, the name and the task title, separated by " - ".
  EXPECT_TRUE(saved.endsWith("4A - Sam de Vries - Twee pc's verbinden.orvresult")) << saved.toStdString();
  EXPECT_TRUE(QFile::exists(saved));
  EXPECT_TRUE(label("taskSubmitted").contains("by Sam de Vries (4A)"));
  EXPECT_FALSE(panel->findChild<QPushButton*>("taskSubmit")->isVisible());
  EXPECT_EQ(panel->findChild<QPushButton*>("taskSaveResult")->text(), "Save result again");

  // The teacher opens the result from the TEACHER menu and looks at the network.
  window->askOpenPaths = [this](const QString&, const QString&) { return QStringList{saved}; };
  // The open dialog is replaced to return the file just saved, so the teacher's menu action reads
  // the real hand-in.
  window->findChild<QAction*>("openResultsAction")->trigger();
  QApplication::processEvents();
  ASSERT_TRUE(window->resultsView());
  EXPECT_EQ(window->resultsView()->windowTitle(), "Results (1)");
  const std::size_t tabs = app->activeWorkspace().tabs.size();
  window->resultsView()->findChild<QPushButton*>("viewNetwork")->click();
  EXPECT_EQ(app->activeWorkspace().tabs.size(), tabs + 1);
  EXPECT_EQ(app->activeTab().name, "Sam de Vries (4A)");
  // Three devices: the two starting PCs and the switch placed by solve().
  EXPECT_EQ(app->document().devices.size(), 3u);
  window->resultsView()->close();
  QFile::remove(saved);
  // Returns to the task's tab so the panel and its session are active again before closing.
  app->switchTab(app->taskSession().taskTabId());
  QApplication::processEvents();

  // Closing ends the session; the tab keeps its network.
  panel->closeTask();
  QApplication::processEvents();
  EXPECT_FALSE(app->taskSession().running());
  EXPECT_FALSE(panel->isVisible());
  EXPECT_EQ(app->document().devices.size(), 3u);
  // The device info action becomes available again once the session has ended.
  EXPECT_TRUE(window->findChild<QAction*>("deviceInfoAction")->isEnabled());
}

TEST_F(TaskWindow, TheExamGuardAndTheFoldedStrip) {
  // An exam with lockdown and a one-minute limit. Until the hand-in, the panel cannot be closed
  // and no new tab can be opened.
  ASSERT_TRUE(app->openTaskFile("toets.orvexam", taskFile("exam", true, 1)));
  QApplication::processEvents();
  EXPECT_TRUE(panel->findChild<QLabel*>("taskExamBadge")->isVisible());
  EXPECT_FALSE(panel->findChild<QToolButton*>("taskClose")->isVisible()) << "no closing an exam before the hand-in";
  EXPECT_FALSE(app->newTab());
  panel->findChild<QToolButton*>("taskFold")->click();
  EXPECT_EQ(panel->width(), kTaskPanelFoldedWidth);
  panel->findChild<QToolButton*>("taskUnfold")->click();
  EXPECT_EQ(panel->width(), kTaskPanelMinWidth);
  // The requested 5000 is clamped to 60% of the window width, with integer division: at 1366 wide
  // that is 819. With true, the width is also stored as decimal text under kTaskPanelWidthKey.
  panel->setPanelWidth(5000, true);
  EXPECT_EQ(panel->width(), window->width() * 6 / 10) << "at most 60 % of the window";
  EXPECT_EQ(store.values[kTaskPanelWidthKey], std::to_string(window->width() * 6 / 10));
  // The time limit only informs.
  app->advanceClock(61'000);
  QApplication::processEvents();
  panel->refresh();
  EXPECT_EQ(label("taskTime"), "Time is up");
  panel->askStudent = [] { return std::optional<tasks::Student>(tasks::Student{"Sam", "4A"}); };
  panel->submit();
  EXPECT_TRUE(app->newTab()) << "exam mode ends with the hand-in";
  QFile::remove(saved);
}

TEST_F(TaskWindow, ATeachersLockMakesPartsOfASettingsWindowReadOnly) {
  // Unseals the task so its JSON can be edited as text. A studentLock is inserted right after
  // PC-1's label, and the task is resealed.
  std::string text = app::unseal(taskFile("task", false, 30), app::envelopeKey()).json;
  const std::string pc1 = R"("label":"PC-1",)";
  text.replace(text.find(pc1), pc1.size(),
               pc1 + R"("studentLock":{"all":false,"tabs":["firewall"],"sections":["network:ip"],"constraints":[]},)");
  ASSERT_TRUE(app->openTaskFile("les.orvtask", app::seal(text, app::envelopeKey())));
  ASSERT_TRUE(window->openDeviceWindow("d1"));
  DeviceWindow* w = window->deviceWindow("d1");
  ASSERT_TRUE(w);
  QApplication::processEvents();
  EXPECT_TRUE(w->findChild<QLineEdit*>("nameField")->isEnabled());
  EXPECT_FALSE(w->findChild<QRadioButton*>("staticMode")->isEnabled());
  EXPECT_FALSE(w->form("firewall")->isEnabled()) << "the firewall as Network & Settings shows it";
  // The banner says so once a locked form shows on the desktop.
  EXPECT_FALSE(w->findChild<QLabel*>("lockBanner")->isVisible());
  // Opening the device's control form on the desktop shows the locked part, and that makes the
  // banner appear.
  app->desktops().open("d1", "control");
  QApplication::processEvents();
  EXPECT_TRUE(w->findChild<QLabel*>("lockBanner")->isVisible());
  EXPECT_TRUE(bodyText().contains("Vergrendeld (slotje): PC-1"));
  // Outside the task's tab the lock does not hold.
  w->close();
  QApplication::processEvents();
  // Once the task is closed, a newly opened settings window for the same device is no longer
  // locked.
  app->tasks().close();
  ASSERT_TRUE(window->openDeviceWindow("d1"));
  QApplication::processEvents();
  ASSERT_TRUE(window->deviceWindow("d1"));
  EXPECT_TRUE(window->deviceWindow("d1")->findChild<QRadioButton*>("staticMode")->isEnabled());
}

TEST_F(TaskWindow, Screenshots) {
  const QString dir = qEnvironmentVariable("ORV_SCREENSHOTS");
  if (dir.isEmpty()) GTEST_SKIP() << "set ORV_SCREENSHOTS to a folder to write screenshots";
  // A one-minute task with a switch already placed, so the panel shows a partly solved state.
  ASSERT_TRUE(app->openTaskFile("les.orvtask", taskFile("task", false, 1)));
  app->placeDevice("switch", 250, 100);
  QApplication::processEvents();
  window->grab().save(dir + "/task-panel.png");
  ASSERT_TRUE(settings.updateSettings(Object{{"darkMode", true}}));
  QApplication::processEvents();
  window->grab().save(dir + "/task-panel-dark.png");
  language.setLanguage("de");
  QApplication::processEvents();
  window->grab().save(dir + "/task-panel-de.png");
}

}  // namespace
}  // namespace orv::ui
