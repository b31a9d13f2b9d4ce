/*
 * Tests the Application end to end through a fixture that wires an in-memory store, a settings
 * provider saving into it and an English Application, recording every notice it posts. Each test
 * drives the app through its public calls and a simulated clock (advanceClock), then checks the
 * document, the recomputed network, the notices and the action log. dirty() compares the unsaved
 * snapshots of the document and of the tab's saved copy.
 */
#include "app/application.h"

#include <gtest/gtest.h>

#include "model/serialize.h"

#include <tuple>

namespace orv::app {
namespace {

struct AppFixture : ::testing::Test {
  MemoryStore store;
  GlobalSettingsProvider settings{&store};
  Application app{settings, i18n::Lang::En, 7};
  std::vector<Notice> notices;

  void SetUp() override {
    // Notices are kept in order, so tests check both their count and their text.
    app.onNotice = [this](const Notice& n) { notices.push_back(n); };
  }
  bool dirty() const { return model::unsavedSnapshot(app.document()) != model::unsavedSnapshot(app.activeTab().saved); }
};

TEST_F(AppFixture, StartsWithTheFirstWorkspaceAndTab) {
  ASSERT_EQ(app.workspaces().size(), 1u);
  EXPECT_EQ(app.activeWorkspace().workspace.id, "ws1");
  EXPECT_EQ(app.activeWorkspace().workspace.name, "Workspace 1");
  EXPECT_EQ(app.activeTab().id, "tab1");
  EXPECT_EQ(app.activeTab().name, "Network 1");
  EXPECT_FALSE(dirty());
}

TEST_F(AppFixture, ARefusedPlacementPostsItsWarningAndChangesNothing) {
  // Lowers the tab limit to 10 so the eleventh placement is the refused one.
  settings.updateSettings(Object{{"maxDevicesPerTab", 10}});
  for (int i = 0; i < 10; ++i)
    ASSERT_TRUE(app.placeDevice("pc", i * 100, 0));
  auto before = app.document();
  EXPECT_FALSE(app.placeDevice("switch", 0, 200));
  // A refusal leaves the document exactly as it was, not partly changed.
  EXPECT_EQ(app.document(), before);
  ASSERT_EQ(notices.size(), 1u);
  EXPECT_EQ(notices[0].kind, Notice::Kind::Warning);
  EXPECT_EQ(app.text(notices[0].message),
            "This tab is full: at most 10 devices. You set the maximum in Options > Settings > Tab.");
}

TEST_F(AppFixture, TheBootTimerSwitchesADeviceOnAfterTheBootTime) {
  auto id = *app.placeDevice("pc", 0, 0);
  app.setPower({id}, model::PowerAction::Off);
  // Switching on passes through booting; the checks pin the boot at 2000 ms: still booting at 1999
  // ms, on at 2000.
  app.setPower({id}, model::PowerAction::On);
  EXPECT_EQ(app.document().findDevice(id)->powerState, "booting");
  app.advanceClock(1999);
  EXPECT_EQ(app.document().findDevice(id)->powerState, "booting");
  app.advanceClock(1);
  EXPECT_EQ(app.document().findDevice(id)->powerState, "on");
  // Once the device is on, no timer is left pending.
  EXPECT_FALSE(app.nextTimerMs());
}

TEST_F(AppFixture, SwitchingOffWhileBootingCancelsTheTimer) {
  auto id = *app.placeDevice("pc", 0, 0);
  app.setPower({id}, model::PowerAction::Restart);
  // Toggling during the boot switches the device off and cancels its timer, so 5000 ms later it is
  // still off.
  app.togglePower(id);
  app.advanceClock(5000);
  EXPECT_EQ(app.document().findDevice(id)->powerState, "off");
}

TEST_F(AppFixture, ATabSavedWhileBootingStaysCleanWhenTheDeviceHasBooted) {
  auto id = *app.placeDevice("pc", 0, 0);
  app.setPower({id}, model::PowerAction::Restart);
  // The save writes the document as held, booting included; its snapshot counts booting as on.
  std::string saved = model::writeTabDocument(app.document());
  EXPECT_NE(saved.find("\"booting\""), std::string::npos);
  // Marks the tab saved mid-boot, as a save would.
  const_cast<model::Tab&>(app.activeTab()).saved = app.document();
  app.advanceClock(2000);
  EXPECT_EQ(app.document().findDevice(id)->powerState, "on");
  EXPECT_FALSE(dirty());
}

TEST_F(AppFixture, OpeningADocumentMovesTheIdCounterPastItsIds) {
  auto read =
      model::readDocument(R"({"devices":[{"id":"d41","type":"PC","label":"PC-1","x":0,"y":0,"config":{}}],
                                      "cables":[]})");
  app.openDocument(read, "net");
  EXPECT_EQ(app.activeTab().name, "net");
  // The file held d41, so the next placed device gets d42 instead of clashing with it.
  EXPECT_EQ(*app.placeDevice("pc", 100, 0), "d42");
}

TEST_F(AppFixture, AWorkspaceFileGetsFreshTabIdsAndItsLinksFollow) {
  app.placeDevice("pc", 0, 0);  // the first tab is not empty, so the workspace opens beside it
  auto read = model::readDocument(R"({"version":1,"tabs":[
      {"id":"tab1","name":"A","devices":[{"id":"d1","type":"TAB_PORT","label":"T","x":0,"y":0,"config":{},
        "portCount":1,"tabPort":{"links":["tab2"]}}],"cables":[]},
      {"id":"tab2","name":"B","devices":[{"id":"d2","type":"TAB_PORT","label":"T","x":0,"y":0,"config":{},
        "portCount":2,"tabPort":{"links":["tab9","tab1"]}}],"cables":[]}]})");
  ASSERT_EQ(read.kind, model::ReadResult::Kind::Workspace);
  // tab1 is taken, so the file's tabs become tab2 and tab3 and their links follow: tab2 becomes
  // tab3, tab1 becomes tab2, and tab9, naming no tab in the file, is kept.
  app.openDocument(read, "Les 3");
  ASSERT_EQ(app.workspaces().size(), 2u);
  const auto& ws = app.activeWorkspace();
  EXPECT_EQ(ws.workspace.id, "ws2");
  ASSERT_EQ(ws.tabs.size(), 2u);
  EXPECT_EQ(ws.tabs[0].id, "tab2");
  EXPECT_EQ(ws.tabs[1].id, "tab3");
  EXPECT_EQ(ws.tabs[0].doc.devices[0].tabPort->links, std::vector<std::string>{"tab3"});
  EXPECT_EQ(ws.tabs[1].doc.devices[0].tabPort->links, (std::vector<std::string>{"tab9", "tab2"}));
  // Tab ports with links make the recomputed network linked.
  EXPECT_TRUE(app.network().linked);
}

TEST_F(AppFixture, RecomputeRunsAfterEveryChange) {
  auto pc = *app.placeDevice("pc", 0, 0);
  auto sw = *app.placeDevice("switch", 200, 0);
  EXPECT_EQ(app.network().devices.size(), 2u);
  auto cable = app.connectPorts({pc, 0, {}}, {sw, 0, {}});
  ASSERT_TRUE(cable);
  EXPECT_NE(app.network().cable(*cable), nullptr);
  // With auto-MDIX off, a cross cable between a PC and a switch leaves the network and is listed
  // among the cable problems.
  settings.updateSettings(Object{{"autoMdix", false}});
  app.setCableKind({*cable}, "cat-cross");
  EXPECT_EQ(app.network().cable(*cable), nullptr);
  EXPECT_TRUE(app.network().cableProblems.count(*cable));
}

TEST_F(AppFixture, TeacherPowerLocksRefuseWhileATaskHoldsThem) {
  auto a = *app.placeDevice("pc", 0, 0);
  auto b = *app.placeDevice("pc", 200, 0);
  auto c = *app.placeDevice("pc", 400, 0);
  auto doc = app.document();
  // Device a locks only its "power" tab, b is locked entirely and c not at all.
  doc.mutDevice(a)->studentLock = Value(Object{{"tabs", Array{"power"}}});
  doc.mutDevice(b)->studentLock = Value(Object{{"all", true}});
  app.openDocument({model::ReadResult::Kind::Network, doc, {}, {}}, "task");  // opens beside the first tab
  app.taskLocksEnforced = true;
  // One locked device in the selection refuses the whole call; the notice counts the two locked
  // ones.
  EXPECT_FALSE(app.setPower({a, b, c}, model::PowerAction::Off));
  EXPECT_FALSE(app.togglePower(a));
  ASSERT_EQ(notices.size(), 2u);
  EXPECT_EQ(app.text(notices[0].message), "The On/Off button of 2 devices is locked by your teacher.");
  EXPECT_EQ(app.text(notices[1].message), "The On/Off button of 1 device is locked by your teacher.");
  EXPECT_TRUE(app.togglePower(c));
  // Without taskLocksEnforced the same lock no longer refuses.
  app.taskLocksEnforced = false;
  EXPECT_TRUE(app.togglePower(a));
}

struct PingRunFixture : AppFixture {
  std::string pc1, pc2, pc3, sw;
  void SetUp() override {
    AppFixture::SetUp();
    pc1 = *app.placeDevice("pc", 0, 200);
    pc2 = *app.placeDevice("pc", 200, 200);
    pc3 = *app.placeDevice("pc", 400, 200);
    sw = *app.placeDevice("switch", 200, 0);
    app.connectPorts({pc1, 0, {}}, {sw, 0, {}});
    app.connectPorts({pc2, 0, {}}, {sw, 1, {}});
    app.connectPorts({pc3, 0, {}}, {sw, 2, {}});
    int n = 10;
    for (const auto& id : {pc1, pc2, pc3}) {
      model::Device d = *app.document().findDevice(id);
      d.config.ipMode = "static";
      d.config.ipAddress = "192.168.1." + std::to_string(n++);
      d.config.subnetMask = "255.255.255.0";
      app.applyDeviceSettings(id, d);
    }
  }
};

TEST_F(PingRunFixture, LinesAppearEvery650MsAndTheRunEndsAfterTheLast) {
  const PingRun& run = app.startPingRun(pc1, "192.168.1.11", false);
  // Timing traced below: a second line at 650 ms, five lines at 2600 ms, and the run done at 3250
  // ms.
  EXPECT_EQ(run.logAt(app.nowMs()).size(), 1u);  // the header at once
  app.advanceClock(649);
  EXPECT_EQ(app.pingRun()->logAt(app.nowMs()).size(), 1u);
  app.advanceClock(1);
  EXPECT_EQ(app.pingRun()->logAt(app.nowMs()).size(), 2u);
  app.advanceClock(3 * 650);
  EXPECT_EQ(app.pingRun()->logAt(app.nowMs()).size(), 5u);
  EXPECT_FALSE(app.pingRun()->doneAt(app.nowMs()));
  app.advanceClock(650);
  EXPECT_TRUE(app.pingRun()->doneAt(app.nowMs()));
  // The finished run leaves one successful ping to the target in the action log.
  ASSERT_EQ(app.actionLog().size(), 1u);
  EXPECT_TRUE(app.actionLog()[0].success);
  EXPECT_EQ(app.actionLog()[0].targetAddress, "192.168.1.11");
}

TEST_F(PingRunFixture, OnlyAChangeThatTakesThePathAwayDiscardsTheRun) {
  app.startPingRun(pc1, "192.168.1.11", false);
  const auto path = app.pingRun()->hops;
  // The path has two hops; the second hop's cable is the one moved below.
  ASSERT_EQ(path.size(), 2u);
  // Unrelated changes leave it: a third PC renamed, switched off, its cable removed.
  app.renameDevice(pc3, "Elsewhere");
  app.setPower({pc3}, model::PowerAction::Off);
  app.deleteCables({app.document().cableAt(pc3, 0)->id});
  ASSERT_NE(app.pingRun(), nullptr);
  // A cable of the path moved to another port discards it.
  app.moveCableEnd(path[1].cable, model::CableEnd::To, {sw, 5, {}});
  EXPECT_EQ(app.pingRun(), nullptr);
  // So does deleting the target.
  app.startPingRun(pc1, "192.168.1.11", false);
  ASSERT_NE(app.pingRun(), nullptr);
  app.deleteDevices({pc2}, false);
  EXPECT_EQ(app.pingRun(), nullptr);
}

TEST_F(PingRunFixture, ATraceStopsAtAHopWhosePathNoLongerHolds) {
  // PC-1 and PC-3 in another subnet behind a router: the router hop, then the target.
  auto router = *app.placeDevice("enterprise-router", 600, 0);
  auto sw2 = *app.placeDevice("switch", 800, 0);
  app.deleteCables({app.document().cableAt(pc3, 0)->id});
  app.connectPorts({router, 0, {}}, {sw, 3, {}});
  app.connectPorts({router, 1, {}}, {sw2, 0, {}});
  app.connectPorts({pc3, 0, {}}, {sw2, 1, {}});
  model::Device r = *app.document().findDevice(router);
  r.enterpriseRouter->asObject()["interfaces"] =
      Object{{"GigabitEthernet0/0",
              Object{{"ipAddress", "192.168.1.1"}, {"subnetMask", "255.255.255.0"}, {"shutdown", false}}},
             {"GigabitEthernet0/1",
              Object{{"ipAddress", "192.168.2.1"}, {"subnetMask", "255.255.255.0"}, {"shutdown", false}}}};
  app.applyDeviceSettings(router, r);
  for (auto [id, ip, gw] :
       {std::tuple{pc1, "192.168.1.10", "192.168.1.1"}, std::tuple{pc3, "192.168.2.12", "192.168.2.1"}}) {
    model::Device d = *app.document().findDevice(id);
    d.config.ipAddress = ip;
    d.config.gateway = gw;
    app.applyDeviceSettings(id, d);
  }
  auto lines = [&] {
    std::vector<std::string> out;
    for (const auto& m : app.pingRun()->logAt(app.nowMs()))
      out.push_back(app.text(m));
    return out;
  };
  // With the third argument true the run logs hops; the first, the router, appears after 650 ms.
  app.startPingRun(pc1, "192.168.2.12", true);
  app.advanceClock(650);
  ASSERT_EQ(lines().back(), "Hop 1: 192.168.1.1 (<1 ms)  [EnterpriseRouter-1]");
  // The far switch goes off before the second hop's turn: that hop times out and the trace stops.
  app.setPower({sw2}, model::PowerAction::Off);
  app.advanceClock(5000);
  auto all = lines();
  ASSERT_GE(all.size(), 3u);
  // The timeout line is third from last, and the last line is the stop notice.
  EXPECT_EQ(all[all.size() - 3], "Hop 2: *  Request timed out.");
  EXPECT_EQ(all.back(), "Trace stopped: no more replies.");
  EXPECT_TRUE(app.pingRun()->doneAt(app.nowMs()));
}

TEST_F(AppFixture, TheAutomaticCableKindFollowsThePorts) {
  app.setToolboxAutoCable(true);
  auto a = *app.placeDevice("pc", 0, 0);
  auto b = *app.placeDevice("pc", 200, 0);
  auto cable = app.connectPorts({a, 0, {}}, {b, 0, {}});
  // With the toolbox's automatic cable kind, two PCs get a cross cable.
  EXPECT_EQ(app.document().findCable(*cable)->kind, "cat-cross");
}

}  // namespace
}  // namespace orv::app
