// The undo history and the saved state share records with the shown document: a change must never reach
// a kept state, and the unsaved marker still compares by value.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/application.h"
#include "model/serialize.h"

namespace orv::app {
namespace {

struct SharingFixture : ::testing::Test {
  MemoryStore store;
  GlobalSettingsProvider settings{&store};
  Application app{settings, i18n::Lang::En, 7};

  // A deep copy: written out and read back, so it shares nothing with the application's records.
  static model::Document deepCopy(const model::Document& doc) {
    return model::readDocument(model::writeTabDocument(doc)).network;
  }
  void rename(const std::string& id, const std::string& label) {
    model::Device edited = *app.document().findDevice(id);
    edited.label = label;
    ASSERT_TRUE(app.saveDeviceSettings(id, edited));
  }
};

TEST_F(SharingFixture, UndoAfterAHundredEditsRestoresEachStateExactly) {
  const std::string pc = *app.placeDevice("pc", 100, 100);
  const std::string sw = *app.placeDevice("switch", 300, 100);
  app.connectPorts({pc, 0, {}}, {sw, 0, {}});
  std::vector<model::Document> states{deepCopy(app.document())};
  for (int i = 1; i < 100; ++i) {
    if (i % 3 == 0)
      app.moveItems({{pc, 100.0 + i, 100}}, {});
    else if (i % 3 == 1)
      rename(sw, "Switch " + std::to_string(i));
    else
      app.togglePower(pc);
    states.push_back(deepCopy(app.document()));
  }
  // Every kept state is exactly what the tab held then, newest first.
  for (int i = 98; i >= 0; --i) {
    ASSERT_TRUE(app.undo()) << i;
    EXPECT_EQ(app.document(), states[static_cast<std::size_t>(i)]) << i;
  }
  for (std::size_t i = 1; i < states.size(); ++i) {
    ASSERT_TRUE(app.redo()) << i;
    EXPECT_EQ(app.document(), states[i]) << i;
  }
}

TEST_F(SharingFixture, EditingNeverChangesAHistoryEntryOrTheClipboard) {
  const std::string pc = *app.placeDevice("pc", 100, 100);
  const std::string sw = *app.placeDevice("switch", 300, 100);
  app.connectPorts({pc, 0, {}}, {sw, 0, {}});
  app.setSelection({{pc, sw}, {}, {}});
  ASSERT_TRUE(app.copySelection());
  const model::Clipboard clip = app.clipboard();
  const History& h = *app.history(app.activeTab().id);
  std::vector<model::Document> kept;
  for (const auto& d : h.past)
    kept.push_back(deepCopy(d));

  rename(pc, "Renamed");
  app.setCableKind({app.document().cables[0].id}, std::string("cat-cross"));
  app.moveItems({{sw, 500, 500}}, {});
  app.setPower({pc, sw}, model::PowerAction::Off);
  ASSERT_EQ(h.past.size(), kept.size() + 4);
  for (std::size_t i = 0; i < kept.size(); ++i)
    EXPECT_EQ(h.past[i], kept[i]) << i;
  EXPECT_EQ(app.clipboard().devices, clip.devices);
  EXPECT_EQ(app.clipboard().devices[0].label, "PC-1");
}

TEST_F(SharingFixture, AFieldTypedBackToItsSavedValueLeavesTheTabClean) {
  const std::string pc = *app.placeDevice("pc", 100, 100);
  app.markTabSaved(app.activeTab().id);
  EXPECT_FALSE(app.tabUnsaved(app.activeTab()));
  rename(pc, "Student PC");
  EXPECT_TRUE(app.tabUnsaved(app.activeTab()));
  rename(pc, "PC-1");
  EXPECT_FALSE(app.tabUnsaved(app.activeTab()));
  // A device moved away and back, and one switched off and on again after booting, leave it clean too.
  app.moveItems({{pc, 400, 400}}, {});
  EXPECT_TRUE(app.tabUnsaved(app.activeTab()));
  app.moveItems({{pc, 100, 100}}, {});
  app.togglePower(pc);
  app.togglePower(pc);  // booting
  EXPECT_FALSE(app.tabUnsaved(app.activeTab()));
  app.advanceClock(20000);
  EXPECT_FALSE(app.tabUnsaved(app.activeTab()));
}

}  // namespace
}  // namespace orv::app
