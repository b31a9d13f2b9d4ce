#include "ui/main_window.h"

#include <gtest/gtest.h>
#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QMenu>
#include <QThread>
#include <QToolButton>

#include "app/application.h"
#include "app/language.h"
#include "ui/notice_area.h"
#include "ui/theme.h"

namespace orv::ui {
namespace {

QApplication& qapp() {
  return *qobject_cast<QApplication*>(QApplication::instance());
}

struct Window : ::testing::Test {
  app::MemoryStore store;
  app::GlobalSettingsProvider settings{&store};
  app::LanguageService language{&store};
  std::unique_ptr<app::Application> app;
  std::unique_ptr<MainWindow> window;

  void SetUp() override {
    qapp();
    app = std::make_unique<app::Application>(settings, i18n::Lang::En, 1);
    window = std::make_unique<MainWindow>(*app, language);
    window->show();
  }
  QAction* action(QMenu* menu, const char* name) { return menu->findChild<QAction*>(name); }
};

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
  EXPECT_FALSE(english->isEnabled());  // the current language is marked and cannot be chosen
  EXPECT_TRUE(english->isChecked());
  dutch->trigger();
  EXPECT_EQ(app->language(), i18n::Lang::Nl);
  EXPECT_EQ(store.values[app::kLanguageKey], "nl");
  EXPECT_EQ(window->viewMenu()->title().toStdString(), i18n::translate(i18n::Lang::Nl, "menu.view"));
  EXPECT_EQ(window->optionsMenu()->title().toStdString(), i18n::translate(i18n::Lang::Nl, "menu.options"));
  EXPECT_EQ(window->languageMenu()->title().toStdString(), i18n::translate(i18n::Lang::Nl, "language.title"));
  EXPECT_FALSE(dutch->isEnabled());
  EXPECT_EQ(dutch->toolTip().toStdString(), i18n::translate(i18n::Lang::Nl, "language.current"));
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
  EXPECT_EQ(darkWindow, themeColors("it", true).window);

  settings.updateSettings(Object{{"activeTheme", "scifi"}, {"darkMode", false}});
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
  EXPECT_LE(warning->width(), 420);
  QRect frame = window->geometry();
  EXPECT_EQ(area->geometry().right(), frame.right() - 20);
  EXPECT_EQ(area->geometry().bottom(), frame.bottom() - 20);
  auto closes = area->findChildren<QToolButton*>("noticeClose");
  ASSERT_EQ(closes.size(), 2);
  EXPECT_EQ(closes[0]->accessibleName().toStdString(), i18n::translate(i18n::Lang::En, "ui.meldingSluiten"));
  closes[0]->click();
  EXPECT_EQ(app->notices().shown().size(), 1u);
  EXPECT_EQ(area->findChildren<QLabel*>("noticeText").size(), 1);
}

// Runs the event loop for a while, so that timers can fire.
void runEventsFor(int ms) {
  QElapsedTimer t;
  t.start();
  while (t.elapsed() < ms) {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    QThread::msleep(1);
  }
}

TEST_F(Window, ANoticeIsRemovedEvenWhenItsTimerFiresEarly) {
  std::int64_t clock = 0;
  app->wallClockMs = [&clock] { return clock; };
  settings.updateSettings(Object{{"toastSeconds", 2}});
  app->showNotice({"app.openDeIpTabel", {}, {}});  // runs out at 2000
  clock = 1990;
  app->showWarning({"app.erStaatAlEen", {}, {}});  // the area now waits 10 ms for the first one
  // The clock stands still: every firing comes early and finds nothing due.
  runEventsFor(60);
  ASSERT_EQ(app->notices().shown().size(), 2u);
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
    QCoreApplication::processEvents();
    SCOPED_TRACE(frame.width());
    const QRect inner = window->geometry().adjusted(20, 20, -20, -20);
    ASSERT_TRUE(area->isVisible());
    EXPECT_TRUE(inner.contains(area->geometry())) << area->geometry().x() << "," << area->geometry().y();
    EXPECT_EQ(area->geometry().right(), inner.right());
    EXPECT_EQ(area->geometry().bottom(), inner.bottom());
    // Every text gets the height its lines need: nothing is cut off.
    for (QLabel* text : area->findChildren<QLabel*>("noticeText")) {
      EXPECT_GE(text->height(), text->heightForWidth(text->width())) << text->text().toStdString();
      EXPECT_TRUE(area->rect().contains(QRect(text->mapTo(area, QPoint(0, 0)), text->size())));
    }
  }
}

}  // namespace
}  // namespace orv::ui
