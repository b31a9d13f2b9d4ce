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

}  // namespace
}  // namespace orv::app
