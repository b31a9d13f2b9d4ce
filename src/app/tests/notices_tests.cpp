/*
 * Tests for NoticeCenter, which keeps shown notices in posting order, each with a number and an
 * expiry time. Also tests the Application paths that post a notice from a translation key or from
 * a failed settings write.
 */
#include "app/notices.h"

#include <gtest/gtest.h>

#include "app/application.h"

namespace orv::app {
namespace {

// post takes the time now and a duration in seconds. "Other" posted at 1000 expires at 11000.
// Reposting "Saved" at 4000 moves it to the end with a new number and an expiry of 14000, and
// expire removes it once the time reaches that value.
TEST(Notices, TheSameTextShowsOnceForTheFullTimeFromItsLastPosting) {
  NoticeCenter c;
  c.post(NoticeKind::Notice, "Saved", 0, 10);
  c.post(NoticeKind::Warning, "Other", 1000, 10);
  c.post(NoticeKind::Notice, "Saved", 4000, 10);
  ASSERT_EQ(c.shown().size(), 2u);
  EXPECT_EQ(c.shown()[0].text, "Other");
  EXPECT_EQ(c.shown()[1].text, "Saved");  // the newest is last, shown lowest
  EXPECT_GT(c.shown()[1].number, c.shown()[0].number);
  c.expire(11000);
  ASSERT_EQ(c.shown().size(), 1u);
  EXPECT_EQ(c.shown()[0].text, "Saved");
  c.expire(13999);
  EXPECT_EQ(c.shown().size(), 1u);
  c.expire(14000);
  EXPECT_TRUE(c.shown().empty());
}

// expiresMs is 3 seconds times 1000; the later change to 30 does not reach a notice already
// posted, and the key comes back as its English text.
TEST(Notices, TheToastTimeIsTheOneReadWhenPosted) {
  GlobalSettingsProvider settings;
  Application app(settings, i18n::Lang::En, 1);
  settings.updateSettings(Object{{"toastSeconds", 3}});
  app.showNotice({"app.openDeIpTabel", {}, {}});
  settings.updateSettings(Object{{"toastSeconds", 30}});
  ASSERT_EQ(app.notices().shown().size(), 1u);
  EXPECT_EQ(app.notices().shown()[0].expiresMs, 3000);
  EXPECT_EQ(app.notices().shown()[0].text, "Open the IP table for details");
}

// changes counts two posts and one close; closing an unknown number changes nothing and does not
// signal.
TEST(Notices, CloseRemovesOnlyThatNotice) {
  NoticeCenter c;
  int changes = 0;
  c.onChanged = [&] { ++changes; };
  c.post(NoticeKind::Notice, "a", 0, 10);
  c.post(NoticeKind::Notice, "b", 0, 10);
  c.close(c.shown()[0].number);
  ASSERT_EQ(c.shown().size(), 1u);
  EXPECT_EQ(c.shown()[0].text, "b");
  c.close(999);
  EXPECT_EQ(changes, 3);
}

TEST(Notices, ColoursByNameAndGreenForAnUnknownName) {
  EXPECT_STREQ(noticeColors("red").background, "#dc2626");
  EXPECT_STREQ(noticeColors("yellow").text, "#1f2937");
  EXPECT_STREQ(noticeColors("magenta").background, "#16a34a");
}

TEST(Notices, AFailedSettingsWriteShowsAWarning) {
  MemoryStore store;
  store.failWrites = true;
  GlobalSettingsProvider settings(&store);
  Application app(settings, i18n::Lang::En, 1);
  settings.updateSettings(Object{{"darkMode", true}});
  settings.updateSettings(Object{{"darkMode", false}});
  // Two failing writes still leave a single shown warning.
  ASSERT_EQ(app.notices().shown().size(), 1u);
  EXPECT_EQ(app.notices().shown()[0].kind, NoticeKind::Warning);
}

}  // namespace
}  // namespace orv::app
