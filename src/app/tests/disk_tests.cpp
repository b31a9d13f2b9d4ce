// What a file operation on a device's disk changes is stored as one document change.
#include <gtest/gtest.h>

#include <functional>

#include "app/application.h"
#include "orvos/fs.h"

namespace orv::app {
namespace {

// Each test builds its own store, settings and application, so no state carries over.
TEST(Disk, AFileOperationIsOneUndoStepAndMarksTheTabUnsaved) {
  MemoryStore store;
  GlobalSettingsProvider settings{&store};
  Application app{settings, i18n::Lang::En, 7};
  const std::string pc = *app.placeDevice("pc", 100, 100);
  // Marking the tab saved after placing the PC lets tabUnsaved reflect the disk change alone.
  app.markTabSaved(app.activeTab().id);
  // The history length is read after the placement, so only the disk change should add to it.
  const std::size_t before = app.history(app.activeTab().id)->past.size();
  // The context holds a copy of the device; deleteItem returns the changed copy in r.device and
  // the document changes only through storeDisk.
  orvos::FsContext ctx;
  ctx.device = *app.document().findDevice(pc);
  ctx.user = orvos::defaultUser(ctx.device, app.language());
  ctx.lang = app.language();
  const orvos::FsResult r = orvos::deleteItem(ctx, "C:\\OrvOS", "dir", true);
  ASSERT_TRUE(r.ok);
  ASSERT_TRUE(app.storeDisk(pc, r.device));
  // Removing the system folder makes the damage report call the operating system broken.
  EXPECT_TRUE(orvos::damageReport(*app.document().findDevice(pc)).osBroken);
  EXPECT_EQ(app.history(app.activeTab().id)->past.size(), before + 1);
  EXPECT_TRUE(app.tabUnsaved(app.activeTab()));
  // Storing the same device again finds no difference and adds no step.
  EXPECT_FALSE(app.storeDisk(pc, r.device)) << "nothing changed";
  ASSERT_TRUE(app.undo());
  // The device had no deleted paths before, so undoing leaves the optional field unset, not an
  // empty list.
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
  // A broken system sends the desktop to the recovery screen, which the repair needs.
  ASSERT_TRUE(app.storeDisk(pc, orvos::deleteItem(ctx, "C:\\OrvOS", "dir", true).device));
  ASSERT_EQ(app.desktops().screen(pc), orvos::Screen::Recovery);
  ASSERT_TRUE(app.desktops().startRepair(pc));
  EXPECT_FALSE(app.desktops().startRepair(pc)) << "one repair at a time";
  app.advanceClock(kRepairTickMs);
  // While running, repair holds a progress value; it is unset once the repair ends.
  ASSERT_TRUE(app.desktops().session(pc).repair);
  const int first = *app.desktops().session(pc).repair;
  EXPECT_GE(first, 7);
  EXPECT_LE(first, 16);
  // Twenty more ticks are enough to end the repair, after which the desktop shows again.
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
  // A reference, so every call works on the application's own desktops.
  Desktops& d = app.desktops();
  for (const char* key : {"terminal", "browser", "explorer"})
    ASSERT_TRUE(d.open(pc, key));
  // The window opened last is the one shown.
  EXPECT_EQ(d.session(pc).active, "explorer");
  d.minimize(pc, "explorer");
  EXPECT_EQ(d.session(pc).active, "browser");
  d.closeWindow(pc, "browser");
  EXPECT_EQ(d.session(pc).active, "terminal");
  d.taskbarClick(pc, "terminal");
  EXPECT_EQ(d.session(pc).active, "") << "the shown window's button minimizes it";
  d.taskbarClick(pc, "explorer");
  EXPECT_EQ(d.session(pc).active, "explorer");
  // Closing removes a window from the open list, while minimizing keeps it there.
  EXPECT_EQ(d.session(pc).open, (std::vector<std::string>{"terminal", "explorer"}));
  EXPECT_FALSE(d.open(pc, "servermgr")) << "not on a PC's desktop";
}

// A restart signs out: the device was off in between.
TEST(Desktops, ASignInEndsWhenTheDeviceGoesOff) {
  MemoryStore store;
  GlobalSettingsProvider settings{&store};
  // The boot time is set before the application is built, so one second is enough to bring the
  // server up.
  ASSERT_TRUE(settings.updateSettings(Object{{"bootTimeSeconds", 0}}));
  Application app{settings, i18n::Lang::En, 7};
  const std::string server = *app.placeDevice("server-generic", 100, 100);
  app.advanceClock(1000);
  ASSERT_EQ(app.desktops().screen(server), orvos::Screen::SignIn);
  // signIn accepts the attempt at once, but the screen changes only after kSignInWaitMs.
  ASSERT_TRUE(app.desktops().signIn(server, "Administrator", ""));
  EXPECT_EQ(app.desktops().screen(server), orvos::Screen::SignIn) << "the answer takes half a second";
  app.advanceClock(kSignInWaitMs);
  EXPECT_EQ(app.desktops().screen(server), orvos::Screen::Core);
  // A restart passes through off, which ends the sign-in, so the server asks again once it is up.
  ASSERT_TRUE(app.setPower({server}, model::PowerAction::Restart));
  app.advanceClock(1000);
  EXPECT_EQ(app.desktops().screen(server), orvos::Screen::SignIn);
}

// The explorer's local changes: each is stored at once, a refusal is its message and changes nothing.
TEST(Desktops, TheExplorerChangesTheDiskOrSaysWhyNot) {
  MemoryStore store;
  GlobalSettingsProvider settings{&store};
  Application app{settings, i18n::Lang::En, 7};
  const std::string pc = *app.placeDevice("pc", 100, 100);
  Desktops& d = app.desktops();
  // The steps assume the explorer starts in the Documents folder held in docs.
  ASSERT_TRUE(d.explorerGo(pc, "my documents"));
  auto exists = [&](const char* path) { return orvos::lookup(*d.fsContext(pc), path).has_value(); };
  // Steps run in order and build on each other: later steps copy, rename and delete what earlier
  // ones made.
  struct Step {
    const char* what;
    std::function<Message()> run;
    const char* message;  // the key, empty when it worked
  };
  const std::string docs = "C:\\Users\\User\\Documents";
  const Step steps[] = {
      {"a folder", [&] { return d.explorerNewFolder(pc, "Werk"); }, ""},
      {"the same folder", [&] { return d.explorerNewFolder(pc, "werk"); }, "orv.fsExists"},
      {"a reserved character", [&] { return d.explorerNewFolder(pc, "a?b"); }, "orv.fsInvalidName"},
      {"a new file without a name", [&] { return d.explorerSave(pc, "", "  ", "x"); }, "orv.vulEenBestandsnaamIn"},
      {"a file name with a colon", [&] { return d.explorerSave(pc, "", "a:b.txt", "x"); }, "orv.eenBestandsnaamMagGeen"},
      {"a new file", [&] { return d.explorerSave(pc, "", "notes.txt", "hallo"); }, ""},
      {"copying a folder", [&] { return d.explorerCopy(pc, docs + "\\Werk"); }, "orv.fsExplorerCopyFolder"},
      {"copying nothing", [&] { return d.explorerCopy(pc, ""); }, "orv.kiesEerstEenBestand"},
      {"copying the file", [&] { return d.explorerCopy(pc, docs + "\\notes.txt"); }, "orv.fsExplorerCopied"},
      {"into another folder", [&] {
         // Showing the Werk folder makes the paste land there and leaves the explorer inside a
         // folder that a later step deletes.
         d.explorerShow(pc, {orvos::ExplorerPlace::Kind::Folder, docs + "\\Werk", {}});
         return d.explorerPaste(pc);
       }, ""},
      {"renaming it", [&] { return d.explorerRename(pc, docs + "\\Werk\\notes.txt", "plan.txt"); }, ""},
      {"renaming onto a taken name", [&] { return d.explorerRename(pc, docs + "\\notes.txt", "Werk"); }, "orv.fsExists"},
      {"deleting the folder in use", [&] { return d.explorerDelete(pc, "C:\\Users"); }, "orv.fsInUse"},
      {"deleting the folder", [&] { return d.explorerDelete(pc, docs + "\\Werk"); }, ""},
  };
  for (const auto& s : steps)
    EXPECT_EQ(s.run().key, s.message) << s.what;
  EXPECT_TRUE(exists("C:\\Users\\User\\Documents\\notes.txt"));
  EXPECT_FALSE(exists("C:\\Users\\User\\Documents\\Werk"));
  // Listing the items is what moves the explorer up out of the deleted Werk folder.
  d.explorerItems(pc);
  EXPECT_EQ(d.session(pc).explorer.place.path, docs) << "the explorer moves up from a folder that went";
  // Each change is one step back.
  app.undo();
  EXPECT_TRUE(exists("C:\\Users\\User\\Documents\\Werk\\plan.txt"));
}

}  // namespace
}  // namespace orv::app
