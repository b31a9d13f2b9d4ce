/*
 * Tests for UndoHistory, which keeps, per tab id, earlier documents for undo and undone ones for
 * redo. record adds an entry only when the document differs from the last one it saw, starting
 * from the baseline set by resetBaseline.
 */
#include "app/undo_history.h"

#include <gtest/gtest.h>

namespace orv::app {
namespace {

// Devices get ids "d1" to "dn" and labels "PC-1" to "PC-n", so documents with different counts
// always differ.
model::Document withDevices(int n) {
  model::Document doc;
  for (int i = 1; i <= n; ++i) {
    model::Device d;
    d.id = "d" + std::to_string(i);
    d.label = "PC-" + std::to_string(i);
    doc.devices.push_back(d);
  }
  return doc;
}

TEST(UndoHistory, RecordsChangesOnceAndUndoesAndRedoesThem) {
  UndoHistory h;
  h.resetBaseline("tab1", withDevices(0));
  h.record("tab1", withDevices(0));  // nothing changed: no entry
  EXPECT_FALSE(h.canUndo("tab1"));
  h.record("tab1", withDevices(1));
  h.record("tab1", withDevices(2));
  auto back = h.undo("tab1", withDevices(2));
  ASSERT_TRUE(back);
  EXPECT_EQ(back->devices.size(), 1u);
  EXPECT_TRUE(h.canRedo("tab1"));
  auto forward = h.redo("tab1", *back);
  ASSERT_TRUE(forward);
  EXPECT_EQ(forward->devices.size(), 2u);
  // A new change after an undo drops what was undone.
  h.undo("tab1", *forward);
  h.record("tab1", withDevices(3));
  EXPECT_FALSE(h.canRedo("tab1"));
  // Another tab's history is its own.
  EXPECT_FALSE(h.canUndo("tab2"));
  h.drop("tab1");
  EXPECT_FALSE(h.canUndo("tab1"));
}

TEST(UndoHistory, AnInteractionIsOneEntryWhenItEnds) {
  UndoHistory h;
  h.resetBaseline("tab1", withDevices(0));
  // Interactions nest. Records made during one add no entry, and only the outermost endInteraction
  // returns true, turning the whole interaction into one entry.
  h.beginInteraction();
  h.beginInteraction();
  h.record("tab1", withDevices(1));
  h.record("tab1", withDevices(2));
  EXPECT_FALSE(h.canUndo("tab1"));   // nothing is undone halfway through an interaction
  EXPECT_FALSE(h.endInteraction());  // the inner one
  EXPECT_TRUE(h.endInteraction());
  EXPECT_FALSE(h.endInteraction());  // no interaction runs
  // Recording the document the interaction ended with adds nothing, so one undo reaches the empty
  // baseline.
  h.record("tab1", withDevices(2));
  auto back = h.undo("tab1", withDevices(2));
  ASSERT_TRUE(back);
  EXPECT_TRUE(back->devices.empty());
  EXPECT_FALSE(h.canUndo("tab1"));
}

TEST(UndoHistory, KeepsTheNewestHundredEntries) {
  UndoHistory h;
  h.resetBaseline("tab1", withDevices(0));
  // 105 records leave 105 earlier states, holding 0 to 104 devices. Keeping the newest 100 drops 0
  // to 4, so the oldest kept state has 5.
  for (int i = 1; i <= 105; ++i)
    h.record("tab1", withDevices(i));
  ASSERT_EQ(h.history("tab1")->past.size(), kUndoLimit);
  EXPECT_EQ(h.history("tab1")->past.front().devices.size(), 5u);
}

}  // namespace
}  // namespace orv::app
