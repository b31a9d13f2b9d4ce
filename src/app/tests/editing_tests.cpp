// Tests of workspaces, tabs, undo, the clipboard, frames and text boxes.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "app/application.h"
#include "model/serialize.h"

namespace orv::app {
namespace {

// Every limit warning ends with this pointer to the setting.
constexpr const char* kWhereMax = "You set the maximum in Options > Settings > Tab.";

// Each test sets these fields and installs the guard through app.guard, which the application then
// asks before edits.
struct TestGuard : EditGuard {
  bool exam = false;
  std::string deleteRefusal;
  std::vector<std::string> fixed;

  bool examMode() const override { return exam; }
  Message refuseDelete(std::string_view, const model::Document&, const std::vector<std::string>&,
                       const std::vector<std::string>&) const override {
    // An empty refusal text yields an empty Message, which lets the delete go ahead.
    return deleteRefusal.empty() ? Message{} : Message::literal(deleteRefusal);
  }
  // Devices listed in fixed keep their position whatever moveItems asks.
  bool fixedPosition(std::string_view, std::string_view deviceId) const override {
    return std::find(fixed.begin(), fixed.end(), deviceId) != fixed.end();
  }
};

struct EditingFixture : ::testing::Test {
  // The guard is declared before the application, so it is destroyed after it and app.guard never
  // points at a destroyed object.
  TestGuard guard;
  MemoryStore store;
  GlobalSettingsProvider settings{&store};
  Application app{settings, i18n::Lang::En, 7};
  std::vector<Notice> notices;

  void SetUp() override {
    // Every notice is kept so lastWarning can read the latest.
    app.onNotice = [this](const Notice& n) { notices.push_back(n); };
  }

  // value() throws if placement is refused, which fails the test instead of going on with an empty
  // id.
  std::string place(const char* item, double x, double y) { return app.placeDevice(item, x, y).value(); }
  std::string cable(const std::string& a, int pa, const std::string& b, int pb) {
    return app.connectPorts({a, pa, {}}, {b, pb, {}}).value();
  }
  // The device is dereferenced unchecked; callers pass ids that exist.
  const model::Device& device(const std::string& id) const { return *app.document().findDevice(id); }
  const model::Annotation* annotation(const std::string& id) const {
    for (const auto& a : app.document().annotations)
      if (a.id == id) return &a;
    return nullptr;
  }
  void select(std::vector<std::string> devices) { app.setSelection({std::move(devices), {}, {}}); }
  std::string lastWarning() const {
    // Only the latest notice counts: if it is not a warning the result is empty, even when an
    // earlier warning exists.
    if (notices.empty() || notices.back().kind != Notice::Kind::Warning) return {};
    return app.text(notices.back().message);
  }
  std::size_t undoDepth() const {
    const History* h = app.history(app.activeTab().id);
    // A tab without a history counts as depth 0.
    return h ? h->past.size() : 0;
  }
  std::vector<std::string> tabIds() const {
    std::vector<std::string> out;
    for (const auto& t : app.activeWorkspace().tabs)
      out.push_back(t.id);
    return out;
  }
  std::vector<std::string> tabNames() const {
    std::vector<std::string> out;
    for (const auto& t : app.activeWorkspace().tabs)
      out.push_back(t.name);
    return out;
  }
  // Without snapping, placed and pasted positions keep exact coordinates the tests can compute.
  void noSnapping() { ASSERT_TRUE(settings.updateSettings(Object{{"snappingEnabled", false}})); }
};

// ---- Workspaces and tabs ----

TEST_F(EditingFixture, NewTabsAreNumberedAndShownUpToTheWorkspaceLimit) {
  // The workspace starts with one tab, so new tabs 2 to 10 fill it to its limit of 10.
  for (int n = 2; n <= 10; ++n) {
    ASSERT_TRUE(app.newTab());
    EXPECT_EQ(app.activeTab().name, "Netwerk " + std::to_string(n));
    EXPECT_EQ(app.activeTab().id, app.activeWorkspace().tabs.back().id);
  }
  EXPECT_TRUE(notices.empty());
  const std::vector<std::string> full = tabIds();
  const std::string shown = app.activeTab().id;
  const std::string warning =
      std::string("This workspace is full: at most 10 tabs. Close a tab or create a new workspace. ") +
      kWhereMax;
  // A new tab and a duplicate are both refused at the limit with the same warning, and neither the
  // tabs nor the shown tab change.
  for (const auto& attempt : std::vector<std::function<bool()>>{[&] { return app.newTab(); },
                                                                [&] { return app.duplicateTab("tab1"); }}) {
    notices.clear();
    EXPECT_FALSE(attempt());
    EXPECT_EQ(lastWarning(), warning);
    EXPECT_EQ(tabIds(), full);
    EXPECT_EQ(app.activeTab().id, shown);
  }
}

// Every language gives the second tab the same Dutch name, while a new workspace's first tab is
// called "Network 1".
TEST(EditingTabNames, ANewTabIsCalledNetwerkInEveryLanguage) {
  for (i18n::Lang lang : i18n::kLanguages) {
    MemoryStore store;
    GlobalSettingsProvider settings{&store};
    Application app{settings, lang, 7};
    ASSERT_TRUE(app.newTab());
    EXPECT_EQ(app.activeTab().name, "Netwerk 2") << i18n::langCode(lang);
  }
}

TEST_F(EditingFixture, DuplicatingATabShowsADeepCopyRightAfterIt) {
  // Names are trimmed, and a name of only spaces is refused and leaves the old one.
  ASSERT_TRUE(app.renameTab("tab1", "  Lab "));
  EXPECT_FALSE(app.renameTab("tab1", "   "));
  EXPECT_EQ(app.activeTab().name, "Lab");
  const std::string pc = place("pc", 100, 100);
  ASSERT_TRUE(app.newTab());
  const std::string empty = app.activeTab().id;

  // Each duplicate goes right after its source, so the second copy, "Lab (Copy 2)", lands at index
  // 1 and pushes the first, "Lab (Kopie)", to index 2.
  ASSERT_TRUE(app.duplicateTab("tab1"));
  ASSERT_TRUE(app.duplicateTab("tab1"));
  EXPECT_EQ(tabNames(), (std::vector<std::string>{"Lab", "Lab (Copy 2)", "Lab (Kopie)", "Netwerk 2"}));
  const model::Tab& copy = app.activeWorkspace().tabs[1];
  EXPECT_EQ(app.activeTab().id, copy.id);
  // The copy's document equals the original, device ids included.
  EXPECT_EQ(copy.doc, app.findTab("tab1")->doc);
  EXPECT_EQ(copy.doc.devices.at(0).id, pc);
  // A copy with content counts as unsaved; a copy of an empty tab does not.
  EXPECT_TRUE(app.tabUnsaved(copy));

  // The copy is a document of its own.
  ASSERT_TRUE(app.moveItems({{pc, 500, 500}}, {}));
  EXPECT_NE(app.findTab("tab1")->doc.devices.at(0).x, 500);

  ASSERT_TRUE(app.duplicateTab(empty));
  EXPECT_EQ(app.activeTab().name, "Netwerk 2 (Kopie)");
  EXPECT_FALSE(app.tabUnsaved(app.activeTab()));
}

TEST_F(EditingFixture, NewWorkspacesGetAFreeNameAndOneShownTab) {
  // Workspace names are trimmed too, and blank ones are refused.
  EXPECT_FALSE(app.renameWorkspace("ws1", " "));
  ASSERT_TRUE(app.renameWorkspace("ws1", " Workspace 2 "));
  EXPECT_EQ(app.workspaces()[0].workspace.name, "Workspace 2");
  // The first new workspace would be "Workspace 2", which is taken, so it gets "(2)"; the next is
  // "Workspace 3".
  for (const char* expected : {"Workspace 2 (2)", "Workspace 3"}) {
    ASSERT_TRUE(app.newWorkspace());
    const WorkspaceState& ws = app.activeWorkspace();
    EXPECT_EQ(ws.workspace.id, app.workspaces().back().workspace.id);
    EXPECT_EQ(ws.workspace.name, expected);
    ASSERT_EQ(ws.tabs.size(), 1u);
    EXPECT_EQ(ws.tabs[0].name, "Network 1");
    EXPECT_EQ(app.activeTab().id, ws.tabs[0].id);
  }
}

TEST_F(EditingFixture, RemovingTheShownTabShowsTheTabToItsLeft) {
  for (int i = 0; i < 3; ++i)
    ASSERT_TRUE(app.newTab());
  const std::vector<std::string> ids = tabIds();
  struct Step {
    std::string show, remove, expectShown;
  };
  // Each step shows one tab, removes one, and names the tab expected to be shown afterwards.
  for (const Step& s : std::vector<Step>{{ids[2], ids[2], ids[1]},     // the tab to its left
                                         {ids[0], ids[0], ids[1]},     // the new first tab
                                         {ids[1], ids[3], ids[1]}}) {  // another tab: no change
    app.switchTab(s.show);
    ASSERT_TRUE(app.removeTab(s.remove));
    EXPECT_EQ(app.activeTab().id, s.expectShown);
    EXPECT_EQ(app.findTab(s.remove), nullptr);
  }
  // Only ids[1] is left, and the last tab cannot go.
  EXPECT_FALSE(app.removeTab(ids[1]));
  EXPECT_EQ(lastWarning(), "The last tab of a workspace cannot be removed");
  EXPECT_EQ(tabIds(), std::vector<std::string>{ids[1]});
}

TEST_F(EditingFixture, WorkspacesShowTheirRememberedTab) {
  ASSERT_TRUE(app.newTab());
  const std::string remembered = app.activeTab().id;
  ASSERT_TRUE(app.newWorkspace());
  const std::string ws2 = app.activeWorkspace().workspace.id;
  ASSERT_TRUE(app.newWorkspace());
  const std::string ws3 = app.activeWorkspace().workspace.id;

  // A workspace remembers the tab it showed and returns to it.
  ASSERT_TRUE(app.switchWorkspace("ws1"));
  EXPECT_EQ(app.activeTab().id, remembered);

  // Removing the shown workspace shows the first other one at its remembered tab.
  ASSERT_TRUE(app.switchWorkspace(ws3));
  // Removing the shown ws3 shows ws1 at its remembered tab.
  ASSERT_TRUE(app.removeWorkspace(ws3));
  EXPECT_EQ(app.activeWorkspace().workspace.id, "ws1");
  EXPECT_EQ(app.activeTab().id, remembered);

  // Removing a workspace before the shown one keeps showing it.
  ASSERT_TRUE(app.switchWorkspace(ws2));
  const std::string shown = app.activeTab().id;
  ASSERT_TRUE(app.removeWorkspace("ws1"));
  EXPECT_EQ(app.activeWorkspace().workspace.id, ws2);
  EXPECT_EQ(app.activeTab().id, shown);

  // Only ws2 is left, and the last workspace cannot go.
  EXPECT_FALSE(app.removeWorkspace(ws2));
  EXPECT_EQ(lastWarning(), "The last workspace cannot be removed");
  EXPECT_EQ(app.workspaces().size(), 1u);
}

TEST_F(EditingFixture, SwitchingClearsTheSelection) {
  ASSERT_TRUE(app.newWorkspace());
  const std::string ws2 = app.activeWorkspace().workspace.id;
  ASSERT_TRUE(app.switchWorkspace("ws1"));
  ASSERT_TRUE(app.newTab());
  const std::string tab2 = app.activeTab().id;
  // Each round places and selects a PC on the shown tab first, so every kind of switch starts with
  // a selection.
  for (const auto& change : std::vector<std::function<bool()>>{[&] { return app.switchTab("tab1"); },
                                                               [&] { return app.switchTab(tab2); },
                                                               [&] { return app.switchWorkspace(ws2); }}) {
    select({place("pc", 100, 100)});
    ASSERT_FALSE(app.selection().empty());
    ASSERT_TRUE(change());
    EXPECT_TRUE(app.selection().empty());
  }
}

TEST_F(EditingFixture, ExamModeRefusesNewTabsAndSwitching) {
  ASSERT_TRUE(app.newTab());
  const std::string tab2 = app.activeTab().id;
  ASSERT_TRUE(app.switchTab("tab1"));
  guard.exam = true;
  // The guard is installed only after tab2 exists, so the setup is not refused.
  app.guard = &guard;
  for (const auto& attempt :
       std::vector<std::function<bool()>>{[&] { return app.newTab(); }, [&] { return app.newWorkspace(); },
                                          [&] { return app.switchTab(tab2); }}) {
    notices.clear();
    EXPECT_FALSE(attempt());
    EXPECT_EQ(lastWarning(), "You are taking an exam in exam mode. Submit the exam first.");
    EXPECT_EQ(app.workspaces().size(), 1u);
    // The refused attempts leave one workspace, two tabs and tab1 shown.
    EXPECT_EQ(tabIds().size(), 2u);
    EXPECT_EQ(app.activeTab().id, "tab1");
  }
}

// ---- Labels and the clipboard ----

TEST_F(EditingFixture, PlacedLabelsCountDevicesAndPastedLabelsFollowTheHighest) {
  const std::string pc1 = place("pc", 100, 100);
  const std::string pc2 = place("pc", 300, 100);
  place("pc", 500, 100);
  // Two devices remain, so the next label counts to PC-3, even though the third device already
  // carries that label.
  ASSERT_TRUE(app.deleteItems({{pc2}, {}, {}}, false));
  EXPECT_EQ(device(place("pc", 700, 100)).label, "PC-3");

  select({pc1});
  ASSERT_TRUE(app.copySelection());
  ASSERT_TRUE(app.paste());
  ASSERT_EQ(app.selection().devices.size(), 1u);
  // A pasted label follows the highest number on the tab: PC-3 gives PC-4.
  EXPECT_EQ(device(app.selection().devices[0]).label, "PC-4");
}

TEST_F(EditingFixture, PastesCascadeAndBringOnlyTheCablesBetweenCopies) {
  const std::string pc = place("pc", 100, 100);
  const std::string sw = place("switch", 300, 100);
  const std::string other = place("pc", 500, 100);
  const std::string inside = cable(pc, 0, sw, 0);
  const std::string outside = cable(other, 0, sw, 1);
  const model::Device pcWas = device(pc), swWas = device(sw);
  select({pc, sw});
  ASSERT_TRUE(app.copySelection());

  // The set holds every id seen so far, so each pasted device and cable must get a new one.
  std::set<std::string> seen{pc, sw, other, inside, outside};
  for (int n = 1; n <= 2; ++n) {
    ASSERT_TRUE(app.paste());
    const std::vector<std::string> copies = app.selection().devices;
    ASSERT_EQ(copies.size(), 2u);
    EXPECT_TRUE(app.selection().cables.empty());
    for (const auto& [id, was] : {std::pair{copies[0], pcWas}, std::pair{copies[1], swWas}}) {
      EXPECT_TRUE(seen.insert(id).second) << id;
      EXPECT_EQ(device(id).type, was.type);
      // The n-th paste moves 20 × n from the original: the first by 20, the second by 40.
      EXPECT_EQ(device(id).x, was.x + 20 * n);
      EXPECT_EQ(device(id).y, was.y + 20 * n);
    }
    // Only the cable between the two copied devices comes along, one per paste: 2 + n cables.
    ASSERT_EQ(app.document().cables.size(), 2u + n);
    const model::Cable& copied = app.document().cables.back();
    EXPECT_TRUE(seen.insert(copied.id).second) << copied.id;
    // The copied cable joins the copies on the same ports as the original.
    EXPECT_EQ(copied.from, (model::PortRef{copies[0], 0, {}}));
    EXPECT_EQ(copied.to, (model::PortRef{copies[1], 0, {}}));
  }
}

TEST_F(EditingFixture, PasteOnAPointCentresTheCopiesThere) {
  noSnapping();
  const std::string a = place("pc", 100, 100);
  const std::string b = place("pc", 300, 200);
  select({a, b});
  ASSERT_TRUE(app.copySelection());
  // The copies' centre (200, 150) moves to (1000, 500), a shift of (800, 350): a goes to (900,
  // 450) and b to (1100, 550).
  ASSERT_TRUE(app.paste(model::Point{1000, 500}));
  const auto& copies = app.selection().devices;
  ASSERT_EQ(copies.size(), 2u);
  EXPECT_EQ((model::Point{device(copies[0]).x, device(copies[0]).y}), (model::Point{900, 450}));
  EXPECT_EQ((model::Point{device(copies[1]).x, device(copies[1]).y}), (model::Point{1100, 550}));
}

TEST_F(EditingFixture, PasteRefusesDevicesThatDoNotFit) {
  // With at most 10 devices, 8 + 2 fits, 8 + 3 leaves room for only 2, and a full tab takes none.
  ASSERT_TRUE(settings.updateSettings(Object{{"maxDevicesPerTab", 10}}));
  const std::string tabFull = std::string("This tab is full: at most 10 devices. ") + kWhereMax;
  struct Case {
    int onTab, copied;
    std::string warning;  // empty: the paste succeeds
  };
  for (const Case& c : std::vector<Case>{
           {8, 2, ""},
           {8, 3,
            std::string("Cannot paste: only 2 of the 3 devices fit on this tab (at most 10). ") + kWhereMax},
           {10, 1, tabFull},
           {10, 3, tabFull}}) {
    SCOPED_TRACE(std::to_string(c.onTab) + " + " + std::to_string(c.copied));
    // Each case uses a new tab, so the device count starts from zero.
    ASSERT_TRUE(app.newTab());
    std::vector<std::string> ids;
    for (int i = 0; i < c.onTab; ++i)
      ids.push_back(place("pc", 100 + 100 * i, 100));
    select(std::vector<std::string>(ids.begin(), ids.begin() + c.copied));
    ASSERT_TRUE(app.copySelection());
    const model::Document before = app.document();
    notices.clear();
    EXPECT_EQ(app.paste(), c.warning.empty());
    EXPECT_EQ(lastWarning(), c.warning);
    // A refused paste leaves the document exactly as it was.
    if (c.warning.empty())
      EXPECT_EQ(app.document().devices.size(), 10u);
    else
      EXPECT_EQ(app.document(), before);
  }
}

TEST_F(EditingFixture, ATabPortIsPastedOnlyIntoATabWithoutOneAndWithoutLinks) {
  // The source tab has a tab port linked to tab9 and cabled to a PC.
  app.openDocument(model::readDocument(R"({"devices":[
      {"id":"d1","type":"TAB_PORT","label":"T","x":0,"y":0,"config":{},"portCount":1,"tabPort":{"links":["tab9"]}},
      {"id":"d2","type":"PC","label":"PC-1","x":200,"y":0,"config":{}}],
    "cables":[{"id":"d3","from":{"deviceId":"d2","portIndex":0},"to":{"deviceId":"d1","portIndex":0}}]})"),
                   "net");
  select({"d1", "d2"});
  ASSERT_TRUE(app.copySelection());
  ASSERT_EQ(app.clipboard().cables.size(), 1u);

  // This tab already has a tab port, so only the PC is pasted, and its cable, which needs the
  // port, is dropped.
  ASSERT_TRUE(app.paste());
  ASSERT_EQ(app.selection().devices.size(), 1u);
  EXPECT_EQ(device(app.selection().devices[0]).type, model::DeviceType::PC);
  EXPECT_EQ(app.document().cables.size(), 1u);

  ASSERT_TRUE(app.newTab());
  // An empty tab takes the port, but without its links and ports, so the cable is not pasted
  // either.
  ASSERT_TRUE(app.paste());
  ASSERT_EQ(app.document().devices.size(), 2u);
  const model::Device& port = app.document().devices[0];
  ASSERT_EQ(port.type, model::DeviceType::TAB_PORT);
  ASSERT_TRUE(port.tabPort);
  EXPECT_TRUE(port.tabPort->links.empty());
  EXPECT_EQ(port.portCount, 0);
  EXPECT_TRUE(app.document().cables.empty());
}

// ---- Undo ----

TEST_F(EditingFixture, OnlyTheLastHundredChangesCanBeUndone) {
  // The placement is the first step; 100 moves after it push the history to kUndoLimit, dropping
  // the placement's step.
  const std::string pc = place("pc", 100, 100);
  const model::Document afterFirst = app.document();
  for (int i = 1; i <= 100; ++i)
    ASSERT_TRUE(app.moveItems({{pc, 100.0 + i, 100}}, {}));
  EXPECT_EQ(app.history(app.activeTab().id)->past.size(), kUndoLimit);
  for (std::size_t i = 0; i < kUndoLimit; ++i)
    ASSERT_TRUE(app.undo());
  EXPECT_FALSE(app.canUndo());
  EXPECT_FALSE(app.undo());
  // Undoing every kept step stops after the placement, since that step was dropped.
  EXPECT_EQ(app.document(), afterFirst);
}

TEST_F(EditingFixture, UndoAndRedoRestoreEveryStateExactly) {
  // states[0] is the empty document; each change below adds the document it leaves.
  std::vector<model::Document> states{app.document()};
  std::string pc, sw;
  const std::vector<std::function<void()>> changes{
      [&] { pc = place("pc", 100, 100); },
      [&] { sw = place("switch", 400, 100); },
      [&] { cable(pc, 0, sw, 0); },
      [&] {
        ASSERT_TRUE(app.drawFrame({0, 0}, {600, 300}));
      },
      [&] {
        auto id = app.addTextBox({0, 400}).value();
        app.setAnnotationText(id, "Lokaal 12");
        app.finishTextEditing(id);
      },
      [&] { ASSERT_TRUE(app.renameDevice(pc, "Docent")); },
      [&] { ASSERT_TRUE(app.setPower({sw}, model::PowerAction::Off)); },
      [&] {
        ASSERT_TRUE(app.moveItems({{pc, 140, 240}}, {}));
      },
      [&] {
        ASSERT_TRUE(app.deleteItems({{sw}, {}, {}}, false));
      },
  };
  for (const auto& change : changes) {
    change();
    states.push_back(app.document());
  }
  ASSERT_EQ(undoDepth(), changes.size());
  // i starts one below the last state, so each undo is checked against the state before it, down
  // to states[0].
  for (std::size_t i = states.size() - 1; i-- > 0;) {
    ASSERT_TRUE(app.undo());
    EXPECT_EQ(app.document(), states[i]) << "undo to state " << i;
  }
  EXPECT_FALSE(app.canUndo());
  for (std::size_t i = 1; i < states.size(); ++i) {
    ASSERT_TRUE(app.redo());
    EXPECT_EQ(app.document(), states[i]) << "redo to state " << i;
  }
  EXPECT_FALSE(app.canRedo());
}

TEST_F(EditingFixture, AnEditAfterAnUndoDropsTheRedoSteps) {
  const std::string pc = place("pc", 100, 100);
  ASSERT_TRUE(app.moveItems({{pc, 300, 100}}, {}));
  ASSERT_TRUE(app.undo());
  ASSERT_TRUE(app.canRedo());
  ASSERT_TRUE(app.moveItems({{pc, 100, 300}}, {}));
  EXPECT_FALSE(app.canRedo());
  EXPECT_TRUE(app.history(app.activeTab().id)->future.empty());
  // The new move replaced the redo step: the placement and this move remain.
  EXPECT_EQ(undoDepth(), 2u);
}

TEST_F(EditingFixture, AnInteractionIsOneUndoStep) {
  const std::string pc = place("pc", 100, 100);
  const model::Document before = app.document();
  // During an interaction undo is refused, so the moves cannot be split.
  app.beginInteraction();
  EXPECT_FALSE(app.canUndo());
  EXPECT_FALSE(app.undo());
  for (double x : {120.0, 160.0, 220.0})
    ASSERT_TRUE(app.moveItems({{pc, x, 100}}, {}));
  app.endInteraction();
  // The three moves count as one step, after the placement's.
  EXPECT_EQ(undoDepth(), 2u);
  ASSERT_TRUE(app.undo());
  EXPECT_EQ(app.document(), before);
}

TEST_F(EditingFixture, FinishingABootIsNotAChange) {
  const std::string a = place("pc", 100, 100);
  const std::string b = place("pc", 300, 100);
  ASSERT_TRUE(app.setPower({b}, model::PowerAction::Off));
  ASSERT_TRUE(app.setPower({b}, model::PowerAction::On));
  ASSERT_EQ(device(b).powerState, "booting");
  ASSERT_TRUE(app.moveItems({{a, 100, 300}}, {}));
  // The undo leaves a redo step, which the end of the boot must not remove.
  ASSERT_TRUE(app.undo());
  const std::size_t depth = undoDepth();

  // The boot ends during an interaction that changed nothing else.
  app.beginInteraction();
  // Two seconds end the boot while the interaction changes nothing else.
  app.advanceClock(2000);
  app.endInteraction();
  EXPECT_EQ(device(b).powerState, "on");
  EXPECT_EQ(undoDepth(), depth);
  EXPECT_TRUE(app.canRedo());
}

TEST_F(EditingFixture, EachTabHasItsOwnHistory) {
  place("pc", 100, 100);
  const model::Document first = app.document();
  ASSERT_TRUE(app.newTab());
  const std::string tab2 = app.activeTab().id;
  EXPECT_FALSE(app.canUndo());
  place("switch", 100, 100);
  ASSERT_TRUE(app.switchTab("tab1"));
  ASSERT_TRUE(app.switchTab(tab2));
  // Switching away and back keeps tab2's own history of one placement.
  EXPECT_EQ(undoDepth(), 1u);
  ASSERT_TRUE(app.undo());
  EXPECT_TRUE(app.document().devices.empty());
  EXPECT_FALSE(app.canUndo());
  // Undo in tab2 leaves tab1's document and history as they were.
  EXPECT_EQ(app.findTab("tab1")->doc, first);
  EXPECT_EQ(app.history("tab1")->past.size(), 1u);
}

TEST_F(EditingFixture, UndoAfterOpeningANetworkStopsAtTheOpenedNetwork) {
  const auto read = model::readDocument(
      R"({"devices":[{"id":"d1","type":"PC","label":"PC-1","x":0,"y":0,"config":{}}],"cables":[]})");
  // The first round opens into the empty first tab; in the second that tab holds d1, so the
  // network opens in a new tab beside it.
  for (const char* where : {"into the empty tab", "beside it"}) {
    SCOPED_TRACE(where);
    // The selection is set before opening to show that opening clears it; in the first round d1
    // does not exist yet.
    select({"d1"});
    app.openDocument(read, "net");
    // A name already in the workspace is numbered.
    EXPECT_EQ(app.activeTab().name, std::string(where) == "beside it" ? "net (2)" : "net");
    EXPECT_TRUE(app.selection().empty());
    const model::Document opened = app.document();
    ASSERT_TRUE(app.moveItems({{"d1", 200, 0}}, {}));
    ASSERT_TRUE(app.undo());
    EXPECT_EQ(app.document(), opened);
    // The opened network is the start of the tab's history.
    EXPECT_FALSE(app.canUndo());
  }
  EXPECT_EQ(app.activeWorkspace().tabs.size(), 2u);
}

// ---- Deleting and moving ----

TEST_F(EditingFixture, DeletingASnifferCanPutBackTheCableItSatOn) {
  struct Case {
    bool restore, throughSelection;
    std::size_t cablesLeft;
  };
  for (const Case& c :
       std::vector<Case>{{true, false, 1}, {true, true, 1}, {false, false, 0}, {false, true, 0}}) {
    SCOPED_TRACE(std::to_string(c.restore) + std::to_string(c.throughSelection));
    ASSERT_TRUE(app.newTab());
    const std::string pc = place("pc", 100, 100);
    const std::string sw = place("switch", 500, 100);
    // Inserting the sniffer splits the one cable into two, one on each side.
    const std::string sniffer = app.insertSnifferOnCable(cable(pc, 0, sw, 0), 300, 100).value();
    ASSERT_EQ(app.document().cables.size(), 2u);
    const std::size_t depth = undoDepth();
    if (c.throughSelection) {
      select({sniffer});
      ASSERT_TRUE(app.deleteSelection(c.restore));
    } else {
      ASSERT_TRUE(app.deleteItems({{sniffer}, {}, {}}, c.restore));
    }
    EXPECT_EQ(app.document().findDevice(sniffer), nullptr);
    EXPECT_EQ(undoDepth(), depth + 1);
    // With restore the sniffer's two cables become one again from PC port 0 to switch port 0;
    // without it none are left.
    ASSERT_EQ(app.document().cables.size(), c.cablesLeft);
    if (c.cablesLeft == 1) {
      const model::Cable& back = app.document().cables[0];
      EXPECT_EQ((std::set<std::string>{back.from.deviceId, back.to.deviceId}),
                (std::set<std::string>{pc, sw}));
      EXPECT_EQ(back.from.portIndex, 0);
      EXPECT_EQ(back.to.portIndex, 0);
    }
  }
}

TEST_F(EditingFixture, DeletingDevicesCablesAndAnnotationsIsOneChange) {
  const std::string gone = place("pc", 100, 100);
  const std::string pc = place("pc", 100, 300);
  const std::string sw = place("switch", 400, 200);
  const std::string cut = cable(pc, 0, sw, 0);
  cable(gone, 0, sw, 1);
  const std::string frame = app.drawFrame({0, 0}, {600, 400}).value();
  const model::Document before = app.document();
  const std::size_t depth = undoDepth();

  // The three lists are devices, cables and annotations, all removed as one step.
  ASSERT_TRUE(app.deleteItems({{gone}, {cut}, {frame}}, false));
  EXPECT_EQ(app.document().findDevice(gone), nullptr);
  EXPECT_TRUE(app.document().cables.empty());  // one deleted, the other went with its device
  EXPECT_TRUE(app.document().annotations.empty());
  EXPECT_EQ(app.document().devices.size(), 2u);
  EXPECT_EQ(undoDepth(), depth + 1);
  ASSERT_TRUE(app.undo());
  EXPECT_EQ(app.document(), before);
}

TEST_F(EditingFixture, AGuardCanRefuseDeleting) {
  const std::string pc = place("pc", 100, 100);
  guard.deleteRefusal = "The start network stays.";
  app.guard = &guard;
  select({pc});
  const model::Document before = app.document();
  // Deleting the selection, deleting items and cutting all ask the guard, and none changes the
  // document when it refuses.
  for (const auto& attempt :
       std::vector<std::function<bool()>>{[&] { return app.deleteSelection(false); },
                                          [&] {
                                            return app.deleteItems({{pc}, {}, {}}, false);
                                          },
                                          [&] { return app.cutSelection(false); }}) {
    notices.clear();
    EXPECT_FALSE(attempt());
    EXPECT_EQ(lastWarning(), "The start network stays.");
    EXPECT_EQ(app.document(), before);
  }
  // Only the placement is in the history.
  EXPECT_EQ(undoDepth(), 1u);
  // A refused cut does not fill the clipboard.
  EXPECT_TRUE(app.clipboard().empty());
}

TEST_F(EditingFixture, MovingLeavesDevicesTheTaskFixesInPlace) {
  const std::string fixed = place("pc", 100, 100);
  const std::string free = place("pc", 300, 100);
  const std::string frame = app.drawFrame({0, 0}, {600, 400}).value();
  const model::Device fixedWas = device(fixed);
  guard.fixed = {fixed};
  app.guard = &guard;

  // The fixed device is skipped and everything else moves; the call succeeds because something
  // changed.
  ASSERT_TRUE(app.moveItems({{fixed, 500, 500}, {free, 700, 500}}, {{frame, 40, 60}}));
  EXPECT_EQ(device(fixed), fixedWas);
  EXPECT_EQ(device(free).x, 700);
  EXPECT_EQ(device(free).y, 500);
  EXPECT_EQ(annotation(frame)->x, 40);
  EXPECT_EQ(annotation(frame)->y, 60);

  const std::size_t depth = undoDepth();
  // Moving only the fixed device changes nothing, so it fails and adds no step.
  EXPECT_FALSE(app.moveItems({{fixed, 900, 900}}, {}));
  EXPECT_EQ(undoDepth(), depth);
}

// ---- Frames and text boxes ----

TEST_F(EditingFixture, DrawingAFrameSnapsAndKeepsAMinimumSize) {
  struct Case {
    model::Point press, release;
    model::Rect expected;
  };
  // A rect is x, y, width, height on a grid of 20: a click at (100, 100) gives a 320 × 200 frame
  // from (-60, 0); (113, 97) gives (-47, -3), snapped to (-40, 0).
  for (const Case& c :
       std::vector<Case>{{{100, 100}, {103, 100}, {-60, 0, 320, 200}},  // a click: centred on the press point
                         {{113, 97}, {113, 101}, {-40, 0, 320, 200}},   // moved no more than 4: still a click
                         {{100, 100}, {105, 100}, {100, 100, 80, 60}},  // a drag, grown to the minimum
                         {{13, 27}, {251, 189}, {20, 20, 240, 160}},    // snapped to the grid
                         {{251, 189}, {13, 27}, {20, 20, 240, 160}}}) {  // in any direction
    ASSERT_TRUE(app.newTab());
    const std::string id = app.drawFrame(c.press, c.release).value();
    const model::Annotation& a = *annotation(id);
    EXPECT_EQ((model::Rect{a.x, a.y, a.width, a.height}), c.expected)
        << c.press.x << "," << c.press.y << " -> " << c.release.x << "," << c.release.y;
    EXPECT_EQ(a.kind, "shape");
    EXPECT_EQ(app.selection(), (Selection{{}, {}, {id}}));
  }
  // Labels count the frames per tab: the shown tab's first frame is Zone 1, this one Zone 2.
  const std::string second = app.drawFrame({500, 500}, {800, 800}).value();
  EXPECT_EQ(app.document().annotations.at(0).label, "Zone 1");
  EXPECT_EQ(annotation(second)->label, "Zone 2");
}

TEST_F(EditingFixture, FramesAndTextBoxesStopAtTheirLimit) {
  struct Case {
    int max;
    std::function<std::optional<std::string>()> add;
    std::string warning;
  };
  const std::vector<Case> cases{{15,
                                 [&] {
                                   // A press and release at one point is a click, which always
                                   // draws a frame.
                                   return app.drawFrame({0, 0}, {0, 0});
                                 },
                                 "15 frames/zones"},
                                {15, [&] { return app.frameAroundSelection(); }, "15 frames/zones"},
                                {25,
                                 [&]() -> std::optional<std::string> {
                                   auto id = app.addTextBox({0, 0});
                                   if (id) {
                                     app.setAnnotationText(*id, "x");
                                     app.finishTextEditing(*id);
                                   }
                                   return id;
                                 },
                                 "25 text boxes"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.warning);
    ASSERT_TRUE(app.newTab());
    // A selected device gives frameAroundSelection something to surround.
    select({place("pc", 100, 100)});
    for (int i = 0; i < c.max; ++i)
      ASSERT_TRUE(c.add());
    // Each add selects the new annotation, so the device is selected again before the refused
    // attempt.
    select({app.document().devices[0].id});
    const model::Document full = app.document();
    notices.clear();
    EXPECT_FALSE(c.add());
    EXPECT_EQ(lastWarning(), "This tab is full: at most " + c.warning + ". " + kWhereMax);
    EXPECT_EQ(app.document(), full);
    // A refused add leaves no interaction open.
    EXPECT_FALSE(app.interacting());
  }
}

TEST_F(EditingFixture, AFrameAroundTheSelectionLeavesRoomForItsLabel) {
  noSnapping();
  const std::string a = place("pc", 200, 200);
  const std::string b = place("pc", 400, 300);
  place("pc", 1000, 1000);
  // With nothing selected there is no frame and no notice.
  EXPECT_FALSE(app.frameAroundSelection());
  EXPECT_TRUE(notices.empty());

  select({a, b});
  const std::string id = app.frameAroundSelection().value();
  const model::Annotation& f = *annotation(id);
  // Bodies span 154..446 by 154..346; 30 around, 54 above, outwards to the grid.
  EXPECT_EQ((model::Rect{f.x, f.y, f.width, f.height}), (model::Rect{120, 100, 360, 280}));
  EXPECT_EQ(f.label, "Zone 1");
}

TEST_F(EditingFixture, ATextBoxLeftEmptyLeavesNoTrace) {
  place("pc", 400, 400);
  for (const char* typed : {"", "   ", "Server room"}) {
    SCOPED_TRACE(typed);
    const model::Document before = app.document();
    const std::size_t depth = undoDepth();
    // A new text box is selected and not yet undoable, since its editing is still open.
    const std::string id = app.addTextBox({40, 40}).value();
    EXPECT_EQ(app.selection(), (Selection{{}, {}, {id}}));
    EXPECT_FALSE(app.canUndo());
    app.setAnnotationText(id, typed);
    app.finishTextEditing(id);
    EXPECT_FALSE(app.interacting());
    // Only text that is not blank keeps the box; a blank one disappears without an undo step.
    const bool kept = std::string(typed) == "Server room";
    EXPECT_EQ(annotation(id) != nullptr, kept);
    EXPECT_EQ(undoDepth(), depth + (kept ? 1 : 0));
    if (kept) {
      EXPECT_EQ(annotation(id)->text, typed);
      ASSERT_TRUE(app.undo());
    }
    EXPECT_EQ(app.document(), before);
  }
}

TEST_F(EditingFixture, AStyleChangeReachesOnlySelectedAnnotationsOfItsKind) {
  const std::string chosen = app.drawFrame({0, 0}, {200, 200}).value();
  const std::string other = app.drawFrame({400, 0}, {600, 200}).value();
  const std::string text = app.addTextBox({0, 400}).value();
  app.setAnnotationText(text, "Note");
  app.finishTextEditing(text);
  app.setSelection({{}, {}, {chosen, text}});
  const model::Document before = app.document();

  // The style reaches selected annotations of the named kind only: the chosen frame, not the
  // unselected one or the text box.
  ASSERT_TRUE(app.setAnnotationStyle("shape", "strokeColor", Value("#ff0000")));
  EXPECT_EQ(*annotation(chosen)->style.find("strokeColor"), Value("#ff0000"));
  EXPECT_EQ(annotation(other)->style, before.annotations[1].style);
  EXPECT_EQ(annotation(text)->style, before.annotations[2].style);

  ASSERT_TRUE(app.setAnnotationStyle("text", "color", Value("#00ff00")));
  EXPECT_EQ(*annotation(text)->style.find("color"), Value("#00ff00"));
  EXPECT_EQ(annotation(chosen)->style.find("color"), nullptr);

  const std::size_t depth = undoDepth();
  // Setting the value it already has changes nothing, so it fails and adds no step.
  EXPECT_FALSE(app.setAnnotationStyle("text", "color", Value("#00ff00")));
  EXPECT_EQ(undoDepth(), depth);
}

// ---- The network of joined tabs ----

TEST_F(EditingFixture, RenamingOrRemovingAJoinedTabReachesTheNetwork) {
  // The two tabs each hold a tab port linked to the other, which joins them into one network.
  app.openDocument(model::readDocument(R"({"version":1,"tabs":[
      {"id":"tab1","name":"A","devices":[{"id":"d1","type":"TAB_PORT","label":"T","x":0,"y":0,"config":{},
        "portCount":1,"tabPort":{"links":["tab2"]}}],"cables":[]},
      {"id":"tab2","name":"B","devices":[{"id":"d2","type":"TAB_PORT","label":"U","x":0,"y":0,"config":{},
        "portCount":1,"tabPort":{"links":["tab1"]}}],"cables":[]}]})"),
                   "Les");
  const std::string shown = app.activeTab().id;
  const std::string other = app.activeWorkspace().tabs.at(1).id;
  ASSERT_EQ(app.network().joinedTabIds, (std::vector<std::string>{shown, other}));

  ASSERT_TRUE(app.renameTab(other, "Lab"));
  // A joined device's id is the tab id, "~" and its own id, and its label carries the tab's name
  // in brackets.
  const model::Device* joined = app.network().device(other + "~d2");
  ASSERT_NE(joined, nullptr);
  EXPECT_EQ(joined->label, "U (Lab)");

  ASSERT_TRUE(app.removeTab(other));
  // With the other tab gone, only the shown tab is left and the network is no longer linked.
  EXPECT_FALSE(app.network().linked);
  EXPECT_EQ(app.network().joinedTabIds, std::vector<std::string>{shown});
}

}  // namespace
}  // namespace orv::app
