/*
 * Tests Workspaces against a FakeContext that logs what it is told as strings such as "dropped
 * tab2", "shown" or "warn <key>". Each test first clears the log of its setup with takeEvents,
 * then checks the events and return value of each call and which workspace and tab end up shown.
 * The ids assume a start of one workspace "ws1" holding "tab1", with later tabs numbered on from
 * there.
 */
#include "app/workspaces.h"

#include <gtest/gtest.h>

#include "app/tests/fake_context.h"

namespace orv::app {
namespace {

// Reports an exam in progress and treats only "tab1" as the task tab; the exam test installs it
// through ctx.guardPtr after its setup.
struct ExamGuard : EditGuard {
  bool examMode() const override { return true; }
  bool isTaskTab(std::string_view tabId) const override { return tabId == "tab1"; }
};

struct WorkspacesTest : ::testing::Test {
  FakeContext ctx;
  Workspaces ws{ctx};
  // Returns the events logged so far and leaves the log empty, so each check sees only the calls
  // made since the previous take.
  std::vector<std::string> takeEvents() { return std::exchange(ctx.events, {}); }
};

using Events = std::vector<std::string>;

TEST_F(WorkspacesTest, RemovingTabsTellsWhichTabsAreGoneAndWhatIsShown) {
  ASSERT_TRUE(ws.newTab());  // tab2, shown
  ASSERT_TRUE(ws.newTab());  // tab3, shown
  // Drops the events of creating tab2 and tab3, so the checks below see only the removals.
  takeEvents();
  // A tab that is not shown: gone, and the shown network is derived anew (it may have joined it).
  ASSERT_TRUE(ws.removeTab("tab2"));
  EXPECT_EQ(takeEvents(), (Events{"dropped tab2", "recompute"}));
  EXPECT_EQ(ws.activeTab().id, "tab3");
  // The shown tab: its left neighbour is shown.
  ASSERT_TRUE(ws.removeTab("tab3"));
  EXPECT_EQ(takeEvents(), (Events{"dropped tab3", "shown"}));
  EXPECT_EQ(ws.activeTab().id, "tab1");
  // The last tab stays.
  EXPECT_FALSE(ws.removeTab("tab1"));
  // Refusing the last tab logs one warning and drops nothing.
  EXPECT_EQ(takeEvents(), (Events{"warn app.hetLaatsteTabbladVan"}));
}

TEST_F(WorkspacesTest, RemovingAWorkspaceDropsEveryTabOfIt) {
  ASSERT_TRUE(ws.newWorkspace());  // ws2 with tab2
  ASSERT_TRUE(ws.newTab());        // tab3 in ws2
  takeEvents();
  ASSERT_TRUE(ws.removeWorkspace("ws2"));
  // Both tabs of the workspace are dropped in order before the remaining workspace is shown.
  EXPECT_EQ(takeEvents(), (Events{"dropped tab2", "dropped tab3", "shown"}));
  EXPECT_EQ(ws.active().workspace.id, "ws1");
  EXPECT_FALSE(ws.removeWorkspace("ws1"));
}

TEST_F(WorkspacesTest, OpenedTabsReplaceThePristineTabOrJoinTheShownWorkspace) {
  model::Tab opened;
  opened.id = ctx.ids().newTab();
  opened.name = "Lab";
  ws.addOpenedTabs({opened}, false, true, "Lab");
  // The workspace held only the untouched tab1, so the opened tab takes its place and tab1 is
  // dropped.
  EXPECT_EQ(takeEvents(), (Events{"dropped tab1", "shown"}));
  ASSERT_EQ(ws.active().tabs.size(), 1u);
  EXPECT_EQ(ws.activeTab().name, "Lab");

  opened.id = ctx.ids().newTab();
  ws.addOpenedTabs({opened}, false, false, "Lab");
  ASSERT_EQ(ws.active().tabs.size(), 2u);
  // "Lab" is already taken in the workspace, so the second opened tab is named "Lab (2)".
  EXPECT_EQ(ws.activeTab().name, "Lab (2)");
  EXPECT_EQ(takeEvents(), (Events{"shown"}));

  opened.id = ctx.ids().newTab();
  ws.addOpenedTabs({opened}, true, false, "Workspace 1");
  ASSERT_EQ(ws.all().size(), 2u);
  // The new workspace's name clashes with the existing "Workspace 1" and gets " (2)", while its
  // tab keeps "Lab" because no other tab in it has that name.
  EXPECT_EQ(ws.active().workspace.name, "Workspace 1 (2)");
  EXPECT_EQ(ws.activeTab().name, "Lab");
}

TEST_F(WorkspacesTest, AnExamRefusesEveryChangeOfWorkspacesAndTheTaskTabStays) {
  ASSERT_TRUE(ws.newTab());
  ExamGuard guard;
  ctx.guardPtr = &guard;
  takeEvents();
  EXPECT_FALSE(ws.newTab());
  EXPECT_FALSE(ws.newWorkspace());
  EXPECT_FALSE(ws.switchTab("tab1"));
  EXPECT_FALSE(ws.duplicateTab("tab1"));
  EXPECT_FALSE(ws.removeTab("tab1"));
  // Five refused calls give five warnings with the same key.
  EXPECT_EQ(takeEvents(), Events(5, "warn app.jeBentBezigMet"));
  EXPECT_EQ(ws.all().size(), 1u);
  // tab2 was made before the guard was installed and is still there.
  EXPECT_EQ(ws.active().tabs.size(), 2u);
  // A tab of the student's own may still go.
  EXPECT_TRUE(ws.removeTab("tab2"));
}

}  // namespace
}  // namespace orv::app
