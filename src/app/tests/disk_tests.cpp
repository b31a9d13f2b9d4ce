// What a file operation on a device's disk changes is stored as one document change.
#include <gtest/gtest.h>

#include "app/application.h"
#include "orvos/fs.h"

namespace orv::app {
namespace {

TEST(Disk, AFileOperationIsOneUndoStepAndMarksTheTabUnsaved) {
  MemoryStore store;
  GlobalSettingsProvider settings{&store};
  Application app{settings, i18n::Lang::En, 7};
  const std::string pc = *app.placeDevice("pc", 100, 100);
  app.markTabSaved(app.activeTab().id);
  const std::size_t before = app.history(app.activeTab().id)->past.size();
  orvos::FsContext ctx;
  ctx.device = *app.document().findDevice(pc);
  ctx.user = orvos::defaultUser(ctx.device, app.language());
  ctx.lang = app.language();
  const orvos::FsResult r = orvos::deleteItem(ctx, "C:\\OrvOS", "dir", true);
  ASSERT_TRUE(r.ok);
  ASSERT_TRUE(app.storeDisk(pc, r.device));
  EXPECT_TRUE(orvos::damageReport(*app.document().findDevice(pc)).osBroken);
  EXPECT_EQ(app.history(app.activeTab().id)->past.size(), before + 1);
  EXPECT_TRUE(app.tabUnsaved(app.activeTab()));
  EXPECT_FALSE(app.storeDisk(pc, r.device)) << "nothing changed";
  ASSERT_TRUE(app.undo());
  EXPECT_FALSE(app.document().findDevice(pc)->fsDeletedPaths);
}

// The recovery screen's repair runs on the simulated clock and ends with the system files back.
TEST(Desktops, TheRepairRunsOnTheClockAndPutsTheSystemBack) {
  MemoryStore store;
  GlobalSettingsProvider settings{&store};
  Application app{settings, i18n::Lang::En, 7};
  const std::string pc = *app.placeDevice("pc", 100, 100);
  orvos::FsContext ctx;
  ctx.device = *app.document().findDevice(pc);
  ctx.user = orvos::defaultUser(ctx.device, app.language());
  ctx.lang = app.language();
  ASSERT_TRUE(app.storeDisk(pc, orvos::deleteItem(ctx, "C:\\OrvOS", "dir", true).device));
  ASSERT_EQ(app.desktops().screen(pc), orvos::Screen::Recovery);
  ASSERT_TRUE(app.desktops().startRepair(pc));
  EXPECT_FALSE(app.desktops().startRepair(pc)) << "one repair at a time";
  app.advanceClock(kRepairTickMs);
  ASSERT_TRUE(app.desktops().session(pc).repair);
  const int first = *app.desktops().session(pc).repair;
  EXPECT_GE(first, 7);
  EXPECT_LE(first, 16);
  app.advanceClock(20 * kRepairTickMs);
  EXPECT_FALSE(app.desktops().session(pc).repair) << "done";
  EXPECT_EQ(app.desktops().screen(pc), orvos::Screen::Desktop);
}

// Windows of the desktop: the one shown is the last opened that is not minimized.
TEST(Desktops, ClosingOrMinimizingShowsTheLatestOtherWindow) {
  MemoryStore store;
  GlobalSettingsProvider settings{&store};
  Application app{settings, i18n::Lang::En, 7};
  const std::string pc = *app.placeDevice("pc", 100, 100);
  Desktops& d = app.desktops();
  for (const char* key : {"terminal", "browser", "explorer"})
    ASSERT_TRUE(d.open(pc, key));
  EXPECT_EQ(d.session(pc).active, "explorer");
  d.minimize(pc, "explorer");
  EXPECT_EQ(d.session(pc).active, "browser");
  d.closeWindow(pc, "browser");
  EXPECT_EQ(d.session(pc).active, "terminal");
  d.taskbarClick(pc, "terminal");
  EXPECT_EQ(d.session(pc).active, "") << "the shown window's button minimizes it";
  d.taskbarClick(pc, "explorer");
  EXPECT_EQ(d.session(pc).active, "explorer");
  EXPECT_EQ(d.session(pc).open, (std::vector<std::string>{"terminal", "explorer"}));
  EXPECT_FALSE(d.open(pc, "servermgr")) << "not on a PC's desktop";
}

// A restart signs out: the device was off in between.
TEST(Desktops, ASignInEndsWhenTheDeviceGoesOff) {
  MemoryStore store;
  GlobalSettingsProvider settings{&store};
  ASSERT_TRUE(settings.updateSettings(Object{{"bootTimeSeconds", 0}}));
  Application app{settings, i18n::Lang::En, 7};
  const std::string server = *app.placeDevice("server-generic", 100, 100);
  app.advanceClock(1000);
  ASSERT_EQ(app.desktops().screen(server), orvos::Screen::SignIn);
  ASSERT_TRUE(app.desktops().signIn(server, "Administrator", ""));
  EXPECT_EQ(app.desktops().screen(server), orvos::Screen::SignIn) << "the answer takes half a second";
  app.advanceClock(kSignInWaitMs);
  EXPECT_EQ(app.desktops().screen(server), orvos::Screen::Core);
  ASSERT_TRUE(app.setPower({server}, model::PowerAction::Restart));
  app.advanceClock(1000);
  EXPECT_EQ(app.desktops().screen(server), orvos::Screen::SignIn);
}

}  // namespace
}  // namespace orv::app
