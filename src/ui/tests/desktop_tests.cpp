// The Desktop tab of PCs and servers: its screens, the desktop with its windows, and the applications.
#include <gtest/gtest.h>
#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>

#include "app/application.h"
#include "app/language.h"
#include "orvos/fs.h"
#include "ui/desktop_view.h"
#include "ui/device_window.h"
#include "ui/explorer_view.h"
#include "ui/main_window.h"

namespace orv::ui {
namespace {

// Fixture for every test below: each test gets a fresh application and main window built over an
// in-memory store, so devices placed and settings changed in one test do not carry over into the
// next.
struct Desktop : ::testing::Test {
  app::MemoryStore store;
  // Declared after store because members are initialized in declaration order; both this and the
  // language service are handed its address.
  app::GlobalSettingsProvider settings{&store};
  app::LanguageService language{&store};
  std::unique_ptr<app::Application> app;
  std::unique_ptr<MainWindow> window;

  void SetUp() override {
    // The application is created before the window because the window's constructor is given it.
    app = std::make_unique<app::Application>(settings, i18n::Lang::En, 1);
    window = std::make_unique<MainWindow>(*app, language);
    window->show();
  }
  void TearDown() override {
    // Tears down in the reverse of construction order, so the window never outlives the
    // application it was built over.
    window.reset();
    app.reset();
  }
  // Returns the new device's id, which every later lookup by id uses.
  std::string place(const char* key, double x, double y) { return *app->placeDevice(key, x, y); }
  // Records a non-fatal failure if the device window cannot be opened and returns nullptr when
  // there is no window or no desktop, so callers follow it with ASSERT_TRUE; it also switches to
  // the "desktop" tab so its widgets can become visible.
  DesktopView* openDesktop(const std::string& id) {
    EXPECT_TRUE(window->openDeviceWindow(id));
    DeviceWindow* w = window->deviceWindow(id);
    if (!w || !w->desktop()) return nullptr;
    w->tabs()->setCurrentWidget(w->tab("desktop"));
    return w->desktop();
  }
  /// Double-clicks a desktop icon as the user does.
  void doubleClickIcon(DesktopView* desk, const QString& appKey) {
    // Icons are matched by the key in Qt::UserRole, not by their visible title, so the helper
    // works whatever the interface language.
    auto* icons = desk->findChild<QListWidget*>("desktopIcons");
    // ASSERT_TRUE and FAIL in a void helper return only from the helper, not from the calling
    // test.
    ASSERT_TRUE(icons);
    for (int i = 0; i < icons->count(); ++i)
      if (icons->item(i)->data(Qt::UserRole).toString() == appKey) {
        const QRect r = icons->visualItemRect(icons->item(i));
        // The single click makes the item current before the double click arrives at the same
        // point.
        QTest::mouseClick(icons->viewport(), Qt::LeftButton, {}, r.center());
        QTest::mouseDClick(icons->viewport(), Qt::LeftButton, {}, r.center());
        return;
      }
    // Reached only when no icon carries the key.
    FAIL() << "no icon " << appKey.toStdString();
  }
  // Searches all descendants of the given widget for "promptInput", so it works both for a
  // terminal application window and for a whole desktop whose console is the prompt.
  void typeLine(QWidget* in, const QString& line) {
    auto* input = in->findChild<QLineEdit*>("promptInput");
    ASSERT_TRUE(input);
    QTest::keyClicks(input, line);
    QTest::keyClick(input, Qt::Key_Return);
  }
};

// A PC placed in a workgroup skips sign-in and goes straight to the desktop, shows six icons in a
// fixed order and has a start menu with no sign-out entry.
TEST_F(Desktop, AWorkgroupPcOpensOnTheDesktopWithItsIconsAndStartMenu) {
  const std::string pc = place("pc", 200, 200);
  DesktopView* desk = openDesktop(pc);
  ASSERT_TRUE(desk);
  EXPECT_EQ(desk->screen(), orvos::Screen::Desktop) << "no sign-in screen in a workgroup";
  auto* icons = desk->findChild<QListWidget*>("desktopIcons");
  QStringList titles;
  for (int i = 0; i < icons->count(); ++i) {
    titles << icons->item(i)->text();
    EXPECT_EQ(icons->item(i)->toolTip(), "Double-click to open");
  }
  // QStringList equality also compares order, so this pins the icon order that the keyboard test
  // below relies on.
  EXPECT_EQ(titles, (QStringList{"Web browser", "Explorer", "Network & Settings", "Printers", "Command Prompt",
                                 "Event Viewer"}));
  QTest::mouseClick(desk->findChild<QToolButton*>("startButton"), Qt::LeftButton);
  auto* menu = desk->findChild<QFrame*>("startMenu");
  ASSERT_TRUE(menu->isVisible());
  EXPECT_EQ(desk->findChild<QLabel*>("startUser")->text(), "PC-1 · Workgroup");
  // findChild returns null when no such widget exists, which is how the missing sign-out button is
  // checked.
  EXPECT_FALSE(desk->findChild<QPushButton*>("startSignOut")) << "nobody is signed in";
  EXPECT_EQ(desk->findChild<QLabel*>("taskbarDomain")->text(), "WORKGROUP");
  // A freshly placed PC has no address until one is configured.
  EXPECT_EQ(desk->findChild<QLabel*>("taskbarAddress")->text(), "No IP");
  // Escape closes the menu, not the window.
  QTest::keyClick(window->deviceWindow(pc), Qt::Key_Escape);
  EXPECT_FALSE(menu->isVisible());
  ASSERT_TRUE(window->deviceWindow(pc)->isVisible());
  // Opens the menu again, since Escape closed it.
  QTest::mouseClick(desk->findChild<QToolButton*>("startButton"), Qt::LeftButton);
  // Choosing an application in the start menu opens it and closes the menu.
  QTest::mouseClick(desk->findChild<QToolButton*>("startApp_explorer"), Qt::LeftButton);
  EXPECT_FALSE(menu->isVisible());
  EXPECT_TRUE(desk->appWindow("explorer") && desk->appWindow("explorer")->isVisible());
}

// Deleting the browser executable from the prompt makes the browser icon show an error dialog
// instead of a window, until sfc /scannow restores the file.
TEST_F(Desktop, ADeletedBrowserProgramShowsItsDialogUntilTheSystemIsRepaired) {
  const std::string pc = place("pc", 200, 200);
  DesktopView* desk = openDesktop(pc);
  ASSERT_TRUE(desk);
  doubleClickIcon(desk, "terminal");
  QWidget* prompt = desk->appWindow("terminal");
  ASSERT_TRUE(prompt && prompt->isVisible());
  EXPECT_EQ(desk->findChild<QLabel*>("windowTitle")->text(), "orvTerminal \u2014 Command Prompt");
  // In C++ each doubled backslash is one backslash, so the command deletes C:\Program
  // Files\orvBrowser\orvBrowser.exe.
  typeLine(prompt, "del \"C:\\Program Files\\orvBrowser\\orvBrowser.exe\"");
  // Back to the icons: the window goes to the taskbar.
  QTest::mouseClick(desk->findChild<QToolButton*>("minimizeButton"), Qt::LeftButton);
  EXPECT_FALSE(prompt->isVisible());
  doubleClickIcon(desk, "browser");
  auto* dialog = desk->findChild<QWidget*>("dialogOverlay");
  ASSERT_TRUE(dialog->isVisible());
  EXPECT_EQ(desk->findChild<QLabel*>("dialogTitle")->text(), "orvBrowser.exe");
  EXPECT_EQ(desk->findChild<QLabel*>("dialogText")->text(),
            "Cannot find C:\\Program Files\\orvBrowser\\orvBrowser.exe. Make sure the path is correct.");
  EXPECT_FALSE(desk->appWindow("browser")) << "the browser does not open";
  QTest::mouseClick(desk->findChild<QPushButton*>("dialogClose"), Qt::LeftButton);
  EXPECT_FALSE(dialog->isVisible());
  // The prompt from the taskbar, sfc /scannow, and the browser opens again.
  QTest::mouseClick(desk->findChild<QToolButton*>("task_terminal"), Qt::LeftButton);
  ASSERT_TRUE(prompt->isVisible());
  typeLine(prompt, "sfc /scannow");
  // The scan finishes on application timers: each round jumps the clock to the next pending timer,
  // for example from 1000 to 1500 ms when one is due at 1500, and stops when none is left or after
  // 20 rounds.
  for (int i = 0; i < 20 && app->nextTimerMs(); ++i)
    app->advanceClock(*app->nextTimerMs() - app->nowMs());
  // Checks the device's damage state directly, independently of the user interface.
  EXPECT_FALSE(orvos::damageReport(*app->document().findDevice(pc)).browserMissing);
  QTest::mouseClick(desk->findChild<QToolButton*>("minimizeButton"), Qt::LeftButton);
  doubleClickIcon(desk, "browser");
  EXPECT_FALSE(dialog->isVisible());
  ASSERT_TRUE(desk->appWindow("browser"));
  EXPECT_TRUE(desk->appWindow("browser")->isVisible());
  EXPECT_TRUE(desk->appWindow("browser")->findChild<QLineEdit*>("browserAddress")) << "the device's browser";
}

// Copy and paste in Explorer: pasting a file into the folder it came from picks a free name each
// time.
TEST_F(Desktop, PastingAFileIntoItsOwnFolderTwiceGivesTwoNumberedCopies) {
  const std::string pc = place("pc", 200, 200);
  DesktopView* desk = openDesktop(pc);
  ASSERT_TRUE(desk);
  doubleClickIcon(desk, "terminal");
  // Creates the file through the prompt so Explorer has something to copy; the final check expects
  // its content to be "verslag" followed by a newline.
  typeLine(desk->appWindow("terminal"), "echo verslag > Documents\\report.txt");
  QTest::mouseClick(desk->findChild<QToolButton*>("minimizeButton"), Qt::LeftButton);
  doubleClickIcon(desk, "explorer");
  auto* explorer = qobject_cast<ExplorerView*>(desk->appWindow("explorer"));
  ASSERT_TRUE(explorer);
  auto* address = explorer->findChild<QLineEdit*>("explorerAddress");
  EXPECT_EQ(address->text(), "This PC");
  address->setFocus();
  // Selecting all first makes the typed text replace "This PC" instead of being appended to it.
  address->selectAll();
  QTest::keyClicks(address, "My documents");
  QTest::keyClick(address, Qt::Key_Return);
  EXPECT_EQ(address->text(), "This PC > My documents");
  // Re-reads the tree's top-level items on every call, so each use reflects the latest paste.
  auto names = [&] {
    QStringList out;
    for (int i = 0; i < explorer->list()->topLevelItemCount(); ++i)
      out << explorer->list()->topLevelItem(i)->text(0);
    return out;
  };
  ASSERT_TRUE(names().contains("report.txt"));
  auto* paste = explorer->findChild<QPushButton*>("explorer_paste");
  // Pasting before anything was copied only shows a message.
  QTest::mouseClick(paste, Qt::LeftButton);
  EXPECT_EQ(explorer->findChild<QLabel*>("explorerMessage")->text(), "Nothing has been copied yet.");
  explorer->list()->setCurrentItem(explorer->list()->findItems("report.txt", Qt::MatchExactly).value(0));
  QTest::mouseClick(explorer->findChild<QPushButton*>("explorer_copy"), Qt::LeftButton);
  EXPECT_EQ(explorer->findChild<QLabel*>("explorerMessage")->text(),
            "report.txt copied. Choose Paste to put it somewhere.");
  // The first paste gives "report - Copy.txt"; the second finds that name taken and gives "report
  // - Copy (2).txt".
  QTest::mouseClick(paste, Qt::LeftButton);
  QTest::mouseClick(paste, Qt::LeftButton);
  EXPECT_TRUE(names().contains("report - Copy.txt")) << names().join(", ").toStdString();
  EXPECT_TRUE(names().contains("report - Copy (2).txt")) << names().join(", ").toStdString();
  // Reads the file system itself: the "My documents" folder shown in Explorer is
  // C:\Users\User\Documents on the device.
  const auto copy = orvos::lookup(*app->desktops().fsContext(pc), "C:\\Users\\User\\Documents\\report - Copy (2).txt");
  ASSERT_TRUE(copy);
  EXPECT_EQ(copy->content, "verslag\n") << "a copy of the text";
}

// A generic server starts on the sign-in screen with the user preset to Administrator, and signing
// in leads to a text console instead of a desktop.
TEST_F(Desktop, ACoreServerAsksForTheLocalAdministratorAndShowsItsConsole) {
  const std::string server = place("server-generic", 300, 200);
  DesktopView* desk = openDesktop(server);
  ASSERT_TRUE(desk);
  ASSERT_EQ(desk->screen(), orvos::Screen::SignIn);
  const std::string label = app->document().findDevice(server)->label;
  auto* user = desk->findChild<QLineEdit*>("signInUser");
  auto* password = desk->findChild<QLineEdit*>("signInPassword");
  EXPECT_EQ(user->text(), "Administrator");
  EXPECT_EQ(desk->findChild<QLabel*>("signInText")->text(), "Sign in with the local Administrator account");
  // A wrong password is refused after the wait and emptied.
  QTest::keyClicks(password, "geheim");
  QTest::keyClick(password, Qt::Key_Return);
  // The sign-in answer arrives only after 500 ms of the application's clock, so the wrong password
  // is rejected only here.
  app->advanceClock(500);
  EXPECT_EQ(desk->screen(), orvos::Screen::SignIn);
  EXPECT_EQ(desk->findChild<QLabel*>("signInError")->text(),
            "Incorrect password, or no local account with this name. Sign in as Administrator.");
  EXPECT_TRUE(password->text().isEmpty());
  // The password field is empty at this point, and the sign-in below reaches the console with it.
  QTest::mouseClick(desk->findChild<QPushButton*>("signInButton"), Qt::LeftButton);
  // 499 ms plus 1 ms tests the exact 500 ms boundary: one millisecond early it is still the
  // sign-in screen.
  app->advanceClock(499);
  EXPECT_EQ(desk->screen(), orvos::Screen::SignIn) << "the answer takes half a second";
  app->advanceClock(1);
  ASSERT_EQ(desk->screen(), orvos::Screen::Core);
  EXPECT_EQ(desk->findChild<QLabel*>("coreStatus")->text().toStdString(),
            "orvOS Server Core · " + label + " · Administrator");
  auto* screen = desk->findChild<QPlainTextEdit*>("promptScreen");
  ASSERT_TRUE(screen && screen->isVisible());
  EXPECT_TRUE(screen->toPlainText().contains("orvOS Server Command Prompt"));
  // Passes the desktop, not an application window, because on this server the prompt is part of
  // the console screen.
  typeLine(desk, "whoami");
  EXPECT_TRUE(screen->toPlainText().contains(QString::fromStdString(label) + "\\Administrator",
                                             Qt::CaseInsensitive));
  // exit signs out, back to the sign-in screen.
  typeLine(desk, "exit");
  // Lets queued events run so the sign-out caused by exit has taken effect before the screen is
  // checked.
  QApplication::processEvents();
  EXPECT_EQ(desk->screen(), orvos::Screen::SignIn);
}

// With several application windows only the active one is shown; minimizing or closing it shows
// the window that was active before it.
TEST_F(Desktop, WindowsFollowTheActivationRule) {
  const std::string pc = place("pc", 200, 200);
  DesktopView* desk = openDesktop(pc);
  ASSERT_TRUE(desk);
  // Opened in this order, so events is active, control came before it and explorer before that.
  for (const char* key : {"explorer", "control", "events"})
    doubleClickIcon(desk, key);
  auto visible = [&](const char* key) { return desk->appWindow(key) && desk->appWindow(key)->isVisible(); };
  EXPECT_TRUE(visible("events"));
  EXPECT_FALSE(visible("explorer"));
  EXPECT_EQ(desk->appWindow("events")->findChild<QLabel*>("slotText")->text(),
            "Event Viewer needs the event logs of orvOS. They are not available in this version yet.");
  // Minimizing the active window shows the most recent other one; closing it the one before.
  QTest::mouseClick(desk->appWindow("events")->parentWidget()->findChild<QToolButton*>("minimizeButton"),
                    Qt::LeftButton);
  EXPECT_TRUE(visible("control"));
  QTest::mouseClick(desk->appWindow("control")->parentWidget()->findChild<QToolButton*>("closeWindowButton"),
                    Qt::LeftButton);
  // Lets the closed window's deletion finish so appWindow("control") returns null.
  QApplication::processEvents();
  EXPECT_FALSE(desk->appWindow("control"));
  EXPECT_TRUE(visible("explorer"));
  // The taskbar button of the window shown minimizes it.
  QTest::mouseClick(desk->findChild<QToolButton*>("task_explorer"), Qt::LeftButton);
  EXPECT_FALSE(visible("explorer"));
  auto* icons = desk->findChild<QListWidget*>("desktopIcons");
  EXPECT_TRUE(icons->isVisible());
  // The keyboard: the selected icon opens with Enter.
  icons->setFocus();
  // Row 4 is the fifth icon; in the order checked in the first test that is Command Prompt, whose
  // key is "terminal".
  icons->setCurrentRow(4);
  QTest::keyClick(icons, Qt::Key_Return);
  EXPECT_TRUE(visible("terminal"));
}

// The Network & Settings application edits the device window's working copy: typing marks the
// window dirty and Apply writes the document, after which the summary row and the taskbar follow.
TEST_F(Desktop, NetworkAndSettingsEditsTheWindowsOneWorkingCopy) {
  const std::string pc = place("pc", 200, 200);
  DesktopView* desk = openDesktop(pc);
  ASSERT_TRUE(desk);
  DeviceWindow* w = window->deviceWindow(pc);
  doubleClickIcon(desk, "control");
  QWidget* control = desk->appWindow("control");
  ASSERT_TRUE(control);
  EXPECT_EQ(control->findChild<QLabel*>("row_orv.ipAdres2")->text(), "none");
  auto* sections = control->findChild<QTabWidget*>("controlSections");
  sections->setCurrentIndex(1);
  auto* ip = control->findChild<QLineEdit*>("ipAddress");
  ASSERT_TRUE(ip) << "the network form is in the application";
  // Static mode is chosen before typing the address and mask.
  control->findChild<QRadioButton*>("staticMode")->click();
  ip->selectAll();
  QTest::keyClicks(ip, "192.168.1.10");
  auto* mask = control->findChild<QLineEdit*>("subnetMask");
  mask->selectAll();
  QTest::keyClicks(mask, "255.255.255.0");
  // Typing alone has changed the window's working copy, without anything written to the document
  // yet.
  EXPECT_TRUE(w->dirty());
  QTest::mouseClick(control->findChild<QPushButton*>("applyNetwork"), Qt::LeftButton);
  EXPECT_FALSE(w->dirty());
  EXPECT_EQ(app->document().findDevice(pc)->config.ipAddress.value_or(""), "192.168.1.10");
  EXPECT_EQ(control->findChild<QLabel*>("row_orv.ipAdres2")->text(), "192.168.1.10");
  EXPECT_EQ(desk->findChild<QLabel*>("taskbarAddress")->text(), "192.168.1.10");
  // The join form checks what is typed; joining itself comes with domains.
  sections->setCurrentIndex(3);
  QTest::mouseClick(control->findChild<QPushButton*>("showJoinForm"), Qt::LeftButton);
  QTest::mouseClick(control->findChild<QPushButton*>("joinButton"), Qt::LeftButton);
  EXPECT_EQ(control->findChild<QLabel*>("joinMessage")->text(), "Enter a domain name first.");
  EXPECT_FALSE(orvos::isJoined(*app->document().findDevice(pc)));
}

}  // namespace
}  // namespace orv::ui

namespace orv::ui {
namespace {

// Writes screenshots of desktops, servers and dialogs to the folder in ORV_SCREENSHOTS; without
// that variable the test is skipped.
TEST_F(Desktop, Screenshots) {
  const QString dir = qEnvironmentVariable("ORV_SCREENSHOTS");
  if (dir.isEmpty()) GTEST_SKIP() << "set ORV_SCREENSHOTS to a folder to write screenshots";
  const std::string pc = place("pc", 200, 200);
  const std::string server = place("server-generic", 500, 200);
  const std::string dc = place("server-ad", 800, 200);
  // The settings are saved directly with an edited copy of the device, so the pictures show a
  // static address.
  app->saveDeviceSettings(pc, [&] {
    model::Device d = *app->document().findDevice(pc);
    d.config.ipMode = "static";
    d.config.ipAddress = "192.168.1.10";
    d.config.subnetMask = "255.255.255.0";
    return d;
  }());
  // Every picture is taken once light and once dark, told apart by the file suffix.
  for (const bool dark : {false, true}) {
    settings.updateSettings(Object{{"darkMode", dark}});
    const QString suffix = dark ? "-dark.png" : ".png";
    DesktopView* desk = openDesktop(pc);
    DeviceWindow* w = window->deviceWindow(pc);
    // A fixed size makes the pictures the same dimensions across runs.
    w->resize(1000, 700);
    QApplication::processEvents();
    w->grab().save(dir + "/desktop-icons" + suffix);
    // Applications are opened through the desktops service instead of by clicks; the typed
    // commands leave output in the prompt for its picture.
    app->desktops().open(pc, "terminal");
    for (const char* line : {"ipconfig", "dir"})
      typeLine(desk->appWindow("terminal"), line);
    app->desktops().open(pc, "browser");
    QApplication::processEvents();
    w->grab().save(dir + "/desktop-browser" + suffix);
    // Opening the terminal again brings it back in front of the browser.
    app->desktops().open(pc, "terminal");
    QApplication::processEvents();
    w->grab().save(dir + "/desktop-prompt" + suffix);
    app->desktops().setStartMenu(pc, true);
    QApplication::processEvents();
    w->grab().save(dir + "/desktop-start" + suffix);
    app->desktops().setStartMenu(pc, false);
    app->desktops().open(pc, "explorer");
    app->desktops().explorerGo(pc, "C:\\Users\\User");
    QApplication::processEvents();
    w->grab().save(dir + "/desktop-explorer" + suffix);
    app->desktops().open(pc, "control");
    QApplication::processEvents();
    w->grab().save(dir + "/desktop-control" + suffix);
    // Closes each device window and lets events run before the next device is opened.
    w->close();
    QApplication::processEvents();
    // A server: the sign-in screen, its console; a server with the desktop edition and Server Manager.
    desk = openDesktop(server);
    w = window->deviceWindow(server);
    w->resize(1000, 700);
    QApplication::processEvents();
    w->grab().save(dir + "/server-signin" + suffix);
    // Signs in with an empty password and advances the 500 ms the sign-in takes, as in the sign-in
    // test.
    app->desktops().signIn(server, "Administrator", "");
    app->advanceClock(500);
    typeLine(desk, "ipconfig");
    QApplication::processEvents();
    w->grab().save(dir + "/server-core" + suffix);
    w->close();
    QApplication::processEvents();
    desk = openDesktop(dc);
    w = window->deviceWindow(dc);
    w->resize(1000, 700);
    app->desktops().signIn(dc, "Administrator", "");
    app->advanceClock(500);
    QApplication::processEvents();
    w->grab().save(dir + "/server-desktop" + suffix);
    app->desktops().open(dc, "servermgr");
    QApplication::processEvents();
    w->grab().save(dir + "/server-manager" + suffix);
    // An edit not yet applied shows the bar above the desktop.
    w->findChild<QCheckBox*>("oobEnabled")->click();
    QTest::qWait(500);
    EXPECT_TRUE(w->findChild<QFrame*>("applyBar")->isVisible());
    w->grab().save(dir + "/server-apply" + suffix);
    // Applying the edit clears the dirty state before the window is closed.
    QTest::mouseClick(w->findChild<QPushButton*>("applyButton"), Qt::LeftButton);
    EXPECT_FALSE(w->dirty());
    w->close();
    QApplication::processEvents();
  }
  // The explorer and Network & Settings in German, then the recovery screen and an off PC.
  language.setLanguage("de");
  {
    openDesktop(pc);
    DeviceWindow* dw = window->deviceWindow(pc);
    dw->resize(1000, 700);
    app->desktops().open(pc, "explorer");
    app->desktops().explorerGo(pc, "C:\\");
    QApplication::processEvents();
    dw->grab().save(dir + "/desktop-explorer-de.png");
    app->desktops().open(pc, "control");
    QApplication::processEvents();
    dw->grab().save(dir + "/desktop-control-de.png");
    dw->close();
    QApplication::processEvents();
  }
  // Removes the system folder through the device's prompt without using the desktop; the picture
  // after reopening shows the resulting screen.
  app->prompt(pc)->setInput("rd /s /q C:\\OrvOS\\System32");
  app->prompt(pc)->submit();
  openDesktop(pc);
  DeviceWindow* w = window->deviceWindow(pc);
  w->resize(1000, 700);
  QApplication::processEvents();
  w->grab().save(dir + "/desktop-recovery-de.png");
  // Powers the PC off while its window is still open, for the last picture.
  app->setPower({pc}, model::PowerAction::Off);
  QApplication::processEvents();
  w->grab().save(dir + "/desktop-off-de.png");
}

}  // namespace
}  // namespace orv::ui
