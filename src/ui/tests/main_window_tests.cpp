/*
 * Tests the main window's menus, shortcuts, toolbox tiles, question dialogs, title and sizes,
 * language switching, theming and notice area. The fixture shares one MemoryStore between the
 * settings provider and the language service, so a choice made in the window can be read back from
 * the store. SetUp builds the application and then a shown MainWindow on it. Many tests loop over
 * every language in i18n::kLanguages and re-check after each setLanguage, since a language change
 * must redraw texts at once. The notice tests drive the application's notices and find the widgets
 * by object name; one replaces wallClockMs to control when a notice falls due.
 */
#include "ui/main_window.h"

#include <gtest/gtest.h>
#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <QToolButton>

#include "app/application.h"
#include "app/language.h"
#include "ui/canvas_view.h"
#include "ui/notice_area.h"
#include "ui/tests/shown_text.h"
#include "ui/theme.h"
#include "ui/toolbox.h"
#include "ui/widget_text.h"

namespace orv::ui {
namespace {

// Dereferences the cast, so it needs the running instance to be a QApplication; otherwise the cast
// yields null.
QApplication& qapp() {
  return *qobject_cast<QApplication*>(QApplication::instance());
}

struct Window : ::testing::Test {
  app::MemoryStore store;
  app::GlobalSettingsProvider settings{&store};
  app::LanguageService language{&store};
  // Declared before the window, so the window is destroyed first and never outlives the
  // application it refers to.
  std::unique_ptr<app::Application> app;
  std::unique_ptr<MainWindow> window;

  void SetUp() override {
    qapp();
    app = std::make_unique<app::Application>(settings, i18n::Lang::En, 1);
    window = std::make_unique<MainWindow>(*app, language);
    window->show();
  }
  // Looks up an action by object name; findChild gives nullptr when there is none.
  QAction* action(QMenu* menu, const char* name) { return menu->findChild<QAction*>(name); }
};

TEST(MnemonicSafe, ShowsEveryAmpersandAsWritten) {
  // Lone, doubled and repeated ampersands and the empty string must all come through as written.
  const QString cases[] = {"Save & Exit", "A&B", "&", "&&", "Zones & Text & more", "", "plain"};
  for (const QString& text : cases)
    EXPECT_EQ(shownText(mnemonicSafe(text)), text) << text.toStdString();
}

TEST_F(Window, MenuItemsShowCatalogueTextsWithTheirAmpersands) {
  for (const char* lang : {"nl", "en", "de"}) {
    language.setLanguage(lang);
    for (QMenu* menu : window->menuBar()->findChildren<QMenu*>()) {
      EXPECT_TRUE(showsAllAmpersands(menu->title())) << menu->title().toStdString();
      for (QAction* a : menu->actions())
        EXPECT_TRUE(showsAllAmpersands(a->text())) << lang << " " << a->text().toStdString();
    }
  }
}

TEST_F(Window, MenuShortcutsShowTheirKeysInWordsAndStillWork) {
  // Stub dialogs return an empty path, so the open and save shortcuts finish without a modal
  // dialog blocking the test.
  window->askOpenPath = [](const QString&, const QString&) { return QString(); };
  window->askSavePath = [](const QString&, const QString&, const QString&) { return QString(); };
  struct Case {
    const char* action;
    const char* shown;
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
  };
  // Ctrl+= must also zoom in. exitAction is checked only for its shown text, because Key_unknown
  // skips the key press.
  const Case cases[] = {
      {"openAction", "Ctrl O", Qt::Key_O, Qt::ControlModifier},
      {"saveTabAction", "Ctrl S", Qt::Key_S, Qt::ControlModifier},
      {"saveWorkspaceAction", "Ctrl Shift S", Qt::Key_S, Qt::ControlModifier | Qt::ShiftModifier},
      {"undoAction", "Ctrl Z", Qt::Key_Z, Qt::ControlModifier},
      {"redoAction", "Ctrl Y", Qt::Key_Y, Qt::ControlModifier},
      {"cutAction", "Ctrl X", Qt::Key_X, Qt::ControlModifier},
      {"copyAction", "Ctrl C", Qt::Key_C, Qt::ControlModifier},
      {"pasteAction", "Ctrl V", Qt::Key_V, Qt::ControlModifier},
      {"deleteAction", "Delete", Qt::Key_Delete, Qt::NoModifier},
      {"zoomInAction", "Ctrl +", Qt::Key_Plus, Qt::ControlModifier},
      {"zoomInAction", "Ctrl +", Qt::Key_Equal, Qt::ControlModifier},
      {"zoomOutAction", "Ctrl -", Qt::Key_Minus, Qt::ControlModifier},
      {"zoomResetAction", "Ctrl 0", Qt::Key_0, Qt::ControlModifier},
      {"exitAction", "Ctrl Q / Alt F4", Qt::Key_unknown, Qt::NoModifier},
  };
  // The window is made active and the canvas focused, so key clicks reach the window's shortcuts.
  QApplication::setActiveWindow(window.get());
  window->canvas()->setFocus();
  for (i18n::Lang lang : i18n::kLanguages) {
    language.setLanguage(i18n::langCode(lang));
    for (const Case& c : cases) {
      auto* a = window->findChild<QAction*>(c.action);
      ASSERT_TRUE(a) << c.action;
      // The key text is the part after the tab in the action text.
      EXPECT_EQ(a->text().section('\t', 1).toStdString(), c.shown) << c.action;
      if (c.key == Qt::Key_unknown) continue;
      // Enabled whatever the document holds, so that only the key decides.
      a->setEnabled(true);
      int triggered = 0;
      // The counter is connected for this one key press only, so a count of 1 means exactly one
      // firing.
      auto connection = QObject::connect(a, &QAction::triggered, [&] { ++triggered; });
      QTest::keyClick(window.get(), c.key, c.modifiers);
      QObject::disconnect(connection);
      EXPECT_EQ(triggered, 1) << c.action << " by "
                              << QKeySequence(c.key | c.modifiers).toString().toStdString();
    }
  }
}

TEST_F(Window, EveryToolboxLabelFitsItsTileInEveryLanguageAndLayout) {
  for (const char* layout : {"compact", "expanded"}) {
    settings.updateSettings(Object{{"toolboxLayout", layout}});
    const bool compact = std::string(layout) == "compact";
    for (i18n::Lang lang : i18n::kLanguages) {
      language.setLanguage(i18n::langCode(lang));
      for (QToolButton* header : window->toolbox()->findChildren<QToolButton*>()) {
        if (!header->property("toolboxHeader").toBool()) continue;
        // In the compact layout one category is open at a time: open each to lay out its tiles.
        if (!header->isChecked()) header->click();
        // Lets the opened category lay out its tiles before their widths are read.
        QApplication::processEvents();
        for (QToolButton* b : window->toolbox()->findChildren<QToolButton*>()) {
          // Tiles of categories that are not open are invisible and skipped.
          if (!b->property("toolboxItem").toBool() || !b->isVisible()) continue;
          const QString label = b->property("label").toString();
          const QString text = shownText(b->text());
          const QStringList lines = text.split('\n');
          EXPECT_LE(lines.size(), compact ? 2 : 1) << label.toStdString();
          // Padding and border take 5 pixels on either side; a bar's icon stands beside its text.
          const int room = b->width() - 10 - (compact ? 0 : b->iconSize().width() + 4);
          for (const QString& line : lines)
            EXPECT_LE(QFontMetrics(b->font()).horizontalAdvance(line), room)
                << i18n::langCode(lang) << " " << layout << ": " << line.toStdString();
          // Nothing is left out: the lines read as the label.
          QString joined = lines.value(0);
          // A break after a hyphen keeps the hyphen and adds no space; any other break stands for
          // one space.
          if (lines.size() == 2) joined += (joined.endsWith('-') ? "" : " ") + lines[1];
          EXPECT_EQ(joined, label);
        }
      }
    }
  }
}

TEST_F(Window, QuestionButtonsShowCatalogueTextsWithTheirAmpersands) {
  struct Case {
    const char* what;
    std::function<void()> ask;
    const char* buttonKey;
  };
  // Each case opens a question; buttonKey is the catalogue key whose text must appear among its
  // buttons.
  const Case cases[] = {
      {"close tab", [&] { window->askUnsaved("?", false); }, "app.opslaanEnSluiten"},
      {"delete tab", [&] { window->askUnsaved("?", true); }, "app.opslaanEnVerwijderen"},
      {"exit", [&] { window->askExit(); }, "app.opslaanAfsluiten"},
  };
  for (i18n::Lang lang : i18n::kLanguages) {
    language.setLanguage(i18n::langCode(lang));
    for (const Case& c : cases) {
      const QString expected = QString::fromStdString(i18n::translate(lang, c.buttonKey));
      QStringList texts;
      // Queued before ask() because the dialog's modal loop runs the timer: it reads the buttons
      // and then presses escape so that ask() returns. A failed ASSERT here leaves only the
      // lambda, and the dialog stays open.
      QTimer::singleShot(0, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        ASSERT_TRUE(box);
        for (QAbstractButton* b : box->buttons())
          texts << shownText(b->text());
        box->escapeButton()->click();
      });
      c.ask();
      EXPECT_TRUE(texts.contains(expected)) << c.what << ": " << texts.join(" | ").toStdString();
    }
  }
}

TEST_F(Window, OpensWithTitleAndSizes) {
  EXPECT_EQ(window->windowTitle(), QString("ORV-tool v1.0.0"));
  EXPECT_EQ(window->size(), QSize(1366, 800));
  EXPECT_EQ(window->minimumSize(), QSize(1080, 680));
}

TEST_F(Window, ALanguageChangeRedrawsTheMenusAtOnce) {
  EXPECT_EQ(window->viewMenu()->title().toStdString(), i18n::translate(i18n::Lang::En, "menu.view"));
  QAction* dutch = window->languageMenu()->findChild<QAction*>("language_nl");
  QAction* english = window->languageMenu()->findChild<QAction*>("language_en");
  ASSERT_NE(dutch, nullptr);
  // The current language is marked and cannot be chosen.
  EXPECT_FALSE(english->isEnabled());  // the current language is marked and cannot be chosen
  EXPECT_TRUE(english->isChecked());
  dutch->trigger();
  EXPECT_EQ(app->language(), i18n::Lang::Nl);
  // The menu choice is written to the shared store under kLanguageKey.
  EXPECT_EQ(store.values[app::kLanguageKey], "nl");
  EXPECT_EQ(window->viewMenu()->title().toStdString(), i18n::translate(i18n::Lang::Nl, "menu.view"));
  EXPECT_EQ(window->optionsMenu()->title().toStdString(), i18n::translate(i18n::Lang::Nl, "menu.options"));
  EXPECT_EQ(window->languageMenu()->title().toStdString(), i18n::translate(i18n::Lang::Nl, "language.title"));
  EXPECT_FALSE(dutch->isEnabled());
  EXPECT_EQ(dutch->toolTip().toStdString(), i18n::translate(i18n::Lang::Nl, "language.current"));
  // A change through the service rather than the menu must redraw the menus too.
  language.setLanguage("de");
  EXPECT_EQ(window->viewMenu()->title().toStdString(), i18n::translate(i18n::Lang::De, "menu.view"));
  // The language's own name never changes.
  EXPECT_EQ(dutch->text(), QString("Nederlands"));
}

TEST_F(Window, DarkModeAndThemeRestyleTheProgram) {
  const QColor lightWindow = qapp().palette().color(QPalette::Window);
  window->viewMenu()->findChild<QAction*>("darkModeAction")->trigger();
  EXPECT_TRUE(settings.ownSettings().darkMode);
  const QColor darkWindow = qapp().palette().color(QPalette::Window);
  EXPECT_LT(darkWindow.lightness(), lightWindow.lightness());
  // Dark mode under the default "it" theme uses that theme's dark window colour.
  EXPECT_EQ(darkWindow, themeColors("it", true).window);

  settings.updateSettings(Object{{"activeTheme", "scifi"}, {"darkMode", false}});
  // The scifi theme sets the palette's highlight colour.
  EXPECT_EQ(qapp().palette().color(QPalette::Highlight), QColor("#e8870e"));
  EXPECT_TRUE(window->viewMenu()->findChild<QAction*>("theme_scifi")->isChecked());

  // An unknown stored theme shows the default one and stays stored as it is.
  settings.updateSettings(Object{{"activeTheme", "neon"}});
  EXPECT_EQ(qapp().palette().color(QPalette::Highlight), QColor("#1f6fb5"));
  EXPECT_TRUE(window->viewMenu()->findChild<QAction*>("theme_it")->isChecked());
  EXPECT_EQ(settings.ownSettings().activeTheme, "neon");
}

TEST_F(Window, NoticesShowAtTheBottomRightAndCloseByTheirButton) {
  settings.updateSettings(Object{{"toastWarningColor", "magenta"}});
  // The second warning with the same key adds no third notice; it moves the existing one below the
  // notice.
  app->showWarning({"app.erStaatAlEen", {}, {}});
  app->showNotice({"app.openDeIpTabel", {}, {}});
  app->showWarning({"app.erStaatAlEen", {}, {}});
  NoticeArea* area = window->noticeArea();
  ASSERT_TRUE(area->isVisible());
  auto texts = area->findChildren<QLabel*>("noticeText");
  ASSERT_EQ(texts.size(), 2);
  // The newest is lowest: the repeated warning moved below the notice.
  EXPECT_EQ(texts[1]->text().toStdString(), i18n::translate(i18n::Lang::En, "app.erStaatAlEen"));
  auto* warning = area->findChild<QFrame*>("warningNotice");
  ASSERT_NE(warning, nullptr);
  EXPECT_TRUE(warning->styleSheet().contains("#16a34a"));  // an unknown colour name shows green
  // A notice is at most 420 pixels wide.
  EXPECT_LE(warning->width(), 420);
  QRect frame = window->geometry();
  // The area sits 20 pixels in from the window's right and bottom edges.
  EXPECT_EQ(area->geometry().right(), frame.right() - 20);
  EXPECT_EQ(area->geometry().bottom(), frame.bottom() - 20);
  auto closes = area->findChildren<QToolButton*>("noticeClose");
  ASSERT_EQ(closes.size(), 2);
  EXPECT_EQ(closes[0]->accessibleName().toStdString(), i18n::translate(i18n::Lang::En, "ui.meldingSluiten"));
  // Closing removes the notice from the application's list as well as from the area.
  closes[0]->click();
  EXPECT_EQ(app->notices().shown().size(), 1u);
  EXPECT_EQ(area->findChildren<QLabel*>("noticeText").size(), 1);
}

// Runs the event loop for a while, so that timers can fire.
void runEventsFor(int ms) {
  QElapsedTimer t;
  t.start();
  // Wall time, not the application's clock: events are processed in slices of up to 5 ms with a 1
  // ms sleep between them.
  while (t.elapsed() < ms) {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    QThread::msleep(1);
  }
}

TEST_F(Window, ANoticeIsRemovedEvenWhenItsTimerFiresEarly) {
  std::int64_t clock = 0;
  // The application reads this fake clock, so only the test moves time forward.
  app->wallClockMs = [&clock] { return clock; };
  // Two seconds: a notice shown at clock 0 falls due at 2000.
  settings.updateSettings(Object{{"toastSeconds", 2}});
  app->showNotice({"app.openDeIpTabel", {}, {}});  // runs out at 2000
  clock = 1990;
  app->showWarning({"app.erStaatAlEen", {}, {}});  // the area now waits 10 ms for the first one
  // The clock stands still: every firing comes early and finds nothing due.
  runEventsFor(60);
  ASSERT_EQ(app->notices().shown().size(), 2u);
  // At 2000 the notice is due; the warning, shown at 1990, is not, so only the warning remains.
  clock = 2000;
  runEventsFor(60);
  ASSERT_EQ(app->notices().shown().size(), 1u);
  EXPECT_EQ(app->notices().shown()[0].kind, app::NoticeKind::Warning);
  EXPECT_EQ(window->noticeArea()->findChildren<QLabel*>("noticeText").size(), 1);
}

TEST_F(Window, NoticesLieInsideTheWindowAndFollowIt) {
  // Two-line warnings and a long one-line notice, in a large window, then in the smallest one.
  const std::vector<QRect> frames = {QRect(0, 0, 1600, 1000), QRect(120, 80, 1080, 680)};
  app->showWarning({"app.werkmapZitVol", {{"max", "10"}}, {}});
  app->showWarning({"app.konHetBestandNiet4", {}, {}});
  app->showNotice({"app.openDeIpTabel", {}, {}});
  NoticeArea* area = window->noticeArea();
  for (const QRect& frame : frames) {
    window->setGeometry(frame);
    // Lets the area lay itself out again after the move and resize.
    QCoreApplication::processEvents();
    SCOPED_TRACE(frame.width());
    const QRect inner = window->geometry().adjusted(20, 20, -20, -20);
    ASSERT_TRUE(area->isVisible());
    EXPECT_TRUE(inner.contains(area->geometry())) << area->geometry().x() << "," << area->geometry().y();
    EXPECT_EQ(area->geometry().right(), inner.right());
    EXPECT_EQ(area->geometry().bottom(), inner.bottom());
    // Every text gets the height its lines need: nothing is cut off.
    for (QLabel* text : area->findChildren<QLabel*>("noticeText")) {
      // heightForWidth is the height the wrapped text needs at the label's actual width.
      EXPECT_GE(text->height(), text->heightForWidth(text->width())) << text->text().toStdString();
      EXPECT_TRUE(area->rect().contains(QRect(text->mapTo(area, QPoint(0, 0)), text->size())));
    }
  }
}

}  // namespace
}  // namespace orv::ui
