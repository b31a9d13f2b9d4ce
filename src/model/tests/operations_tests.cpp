/*
 * Tests the document-editing operations: placing devices, connecting and moving cables, changing
 * port counts, switching power, renaming, adding and removing sniffers, and raising id counters.
 * The Operations fixture keeps one Document, Settings, PlacementContext and IdCounters for each
 * test, so ids and labels build up in call order and later calls depend on earlier ones. Refusal
 * checks copy the document first and compare it whole afterwards: a refused operation must report
 * changed as false and leave every field as it was. Table-driven tests restore a saved start
 * document before each case so the cases don't affect each other.
 */
#include "model/operations.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "model/ports.h"

namespace orv::model {
namespace {

class Operations : public ::testing::Test {
 protected:
  // ctx.settings points at the fixture's own settings member, so later edits to settings, such as
  // snappingEnabled or maxDevicesPerTab, reach the placement calls without being wired up again.
  // The randomId lambda returns a fixed string, so anything drawn from it repeats from run to run.
  Operations() {
    ctx.settings = &settings;
    ctx.randomId = [] { return std::string("rnd"); };
  }

  // The toolbox lookup is dereferenced without a check, so item must name an existing toolbox
  // entry. On failure the message key is printed next to the item name.
  std::string place(std::string_view item, double x = 100, double y = 100) {
    OpResult r = placeDevice(doc, *findToolboxItem(item), x, y, ctx, ids);
    EXPECT_TRUE(r.changed) << item << " " << r.message.key;
    return r.id;
  }
  // kind defaults to cat-straight; passing std::nullopt creates a cable with no kind at all. The
  // third PortRef member is left empty on both ends.
  std::string connect(const std::string& a, int pa, const std::string& b, int pb,
                      std::optional<std::string> kind = "cat-straight") {
    OpResult r = connectPorts(doc, {a, pa, {}}, {b, pb, {}}, std::move(kind), ids);
    EXPECT_TRUE(r.changed);
    return r.id;
  }
  // A managed switch with 8 copper and 2 SFP ports.
  std::string placeSwitch8() {
    // Because ctx.settings points at this member, the temporary port counts reach placeDevice;
    // restoring the saved copy afterwards keeps the other settings as they were for the rest of
    // the test.
    Settings saved = settings;
    settings.availableSwitchPortCounts = Array{8};
    settings.defaultSwitchPortCount = 8;
    std::string id = place("switch", 300, 300);
    settings = saved;
    return id;
  }
  // findDevice is dereferenced unchecked, so the id must exist.
  const std::string& label(const std::string& id) { return doc.findDevice(id)->label; }

  Document doc;
  Settings settings;
  PlacementContext ctx;
  // Devices and cables take ids from the same d sequence here: four devices and three cables use
  // d1 to d7, which is why a restored sniffer cable later gets d8.
  IdCounters ids;
};

// Ids keep climbing after a deletion (d3), while the label number does not: with one PC left, the
// new PC is labelled PC-2 again, the same label pc2 already has.
TEST_F(Operations, LabelsNumberThePrefixAndRepeatAfterDeletion) {
  const std::string pc1 = place("pc");
  const std::string pc2 = place("pc");
  EXPECT_EQ(pc1, "d1");
  EXPECT_EQ(pc2, "d2");
  EXPECT_EQ(label(pc1), "PC-1");
  EXPECT_EQ(label(pc2), "PC-2");
  ASSERT_TRUE(deleteDevices(doc, {pc1}, false, ids).changed);
  const std::string pc3 = place("pc");
  EXPECT_EQ(pc3, "d3");
  EXPECT_EQ(label(pc3), "PC-2");

  EXPECT_EQ(label(place("server-web")), "Webserver-1");
  EXPECT_EQ(label(place("server-generic")), "Server-1");
  EXPECT_EQ(label(place("tab-port")), "TAB-poort-1");
}

// With snapping on, 107 goes to 100 and 53 to 60; with it off, the coordinates are kept as given.
TEST_F(Operations, PlacementSnapsOnlyWhenSnappingIsOn) {
  const Device& snapped = *doc.findDevice(place("pc", 107, 53));
  EXPECT_EQ((Point{snapped.x, snapped.y}), (Point{100, 60}));
  settings.snappingEnabled = false;
  const Device& free = *doc.findDevice(place("pc", 107, 53));
  EXPECT_EQ((Point{free.x, free.y}), (Point{107, 53}));
  // The drawing tools are not devices.
  EXPECT_FALSE(placeDevice(doc, *findToolboxItem("annotation-text"), 0, 0, ctx, ids).changed);
}

// Ten PCs fill the tab, so the eleventh placement is refused. The limit travels as the text "10"
// in the first map, and the second map names another message key.
TEST_F(Operations, FullTabRefusesPlacement) {
  settings.maxDevicesPerTab = 10;
  for (int i = 0; i < 10; ++i)
    place("pc");
  // The whole document is copied so the check below shows that the refusal changed nothing, not
  // even counters kept in the document.
  const Document before = doc;
  OpResult r = placeDevice(doc, *findToolboxItem("switch"), 0, 0, ctx, ids);
  EXPECT_FALSE(r.changed);
  EXPECT_EQ(r.message,
            (Message{"app.ditTabbladZitVol", {{"max", "10"}}, {{"where", "app.hetMaximumStelJe"}}}));
  EXPECT_EQ(doc, before);
}

// A document holds at most one tab-port; the second one is refused with its own message key.
TEST_F(Operations, SecondTabPortIsRefused) {
  place("tab-port");
  const Document before = doc;
  OpResult r = placeDevice(doc, *findToolboxItem("tab-port"), 0, 0, ctx, ids);
  EXPECT_FALSE(r.changed);
  EXPECT_EQ(r.message.key, "app.erStaatAlEen");
  EXPECT_EQ(doc, before);
}

// The third placed device gets id d3, which is why the second connect can name it directly. Cables
// are appended in creation order and start with no waypoints.
TEST_F(Operations, ConnectPortsAppendsACable) {
  const std::string pc = place("pc");
  const std::string sw = place("switch");
  place("pc");
  const std::string first = connect(pc, 0, sw, 2, "cat-cross");
  const std::string second = connect(sw, 0, "d3", 0, std::nullopt);
  ASSERT_EQ(doc.cables.size(), 2u);
  const Cable& c = doc.cables[0];
  EXPECT_EQ(c.id, first);
  EXPECT_EQ(c.from, (PortRef{pc, 0, {}}));
  EXPECT_EQ(c.to, (PortRef{sw, 2, {}}));
  EXPECT_EQ(c.kind, "cat-cross");
  EXPECT_FALSE(c.waypoints.has_value());
  EXPECT_EQ(doc.cables[1].id, second);
  EXPECT_FALSE(doc.cables[1].kind.has_value());
}

// Every case here is refused without a message, unlike the full-tab refusal, so the UI has nothing
// to show.
TEST_F(Operations, ConnectPortsRefusals) {
  const std::string pc = place("pc");
  const std::string sw = place("switch");
  const std::string pc2 = place("pc");
  connect(pc, 0, sw, 0);
  struct Case {
    const char* what;
    PortRef a, b;
  };
  // kWifiPort is the radio port, which can't take a cable even when the other side is free.
  const Case cases[] = {
      {"port taken", {pc2, 0, {}}, {sw, 0, {}}},         {"port taken, other side", {sw, 1, {}}, {pc, 0, {}}},
      {"pair already joined", {sw, 0, {}}, {pc, 0, {}}}, {"same device", {sw, 1, {}}, {sw, 2, {}}},
      {"missing port", {pc2, 0, {}}, {sw, 99, {}}},      {"missing device", {pc2, 0, {}}, {"d99", 0, {}}},
      {"radio", {pc2, kWifiPort, {}}, {sw, 1, {}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const Document before = doc;
    OpResult r = connectPorts(doc, c.a, c.b, "cat-straight", ids);
    EXPECT_FALSE(r.changed);
    EXPECT_TRUE(r.message.empty());
    EXPECT_EQ(doc, before);
  }
}

// Moving a cable end keeps its kind but drops its waypoints. A move is refused when the target is
// on the device at the other end, is taken, or doesn't exist.
TEST_F(Operations, MoveCableEnd) {
  const std::string pc = place("pc");
  const std::string sw = place("switch");
  const std::string pc2 = place("pc");
  const std::string pc3 = place("pc");
  const std::string cable = connect(pc, 0, sw, 0, "cat-cross");
  connect(pc2, 0, sw, 1);
  // Waypoints are set here only so the cases can show that a successful move clears them.
  ASSERT_TRUE(setCableWaypoints(doc, cable, std::vector<Point>{{10, 20}}).changed);
  const Document start = doc;

  struct Case {
    const char* what;
    CableEnd end;
    PortRef target;
    bool moves;
  };
  const Case cases[] = {
      {"to another free port", CableEnd::To, {sw, 3, {}}, true},
      {"from end to another device", CableEnd::From, {pc3, 0, {}}, true},
      {"onto the other end's device", CableEnd::To, {pc, 0, {}}, false},
      {"from end onto the other end's device", CableEnd::From, {sw, 4, {}}, false},
      {"onto a taken port", CableEnd::To, {sw, 1, {}}, false},
      {"onto a missing port", CableEnd::To, {sw, 40, {}}, false},
      {"onto a missing device", CableEnd::To, {"d77", 0, {}}, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    doc = start;
    OpResult r = moveCableEnd(doc, cable, c.end, c.target);
    EXPECT_EQ(r.changed, c.moves);
    if (!c.moves) {
      EXPECT_EQ(doc, start);
      continue;
    }
    const Cable& moved = *doc.findCable(cable);
    const Cable& old = *start.findCable(cable);
    EXPECT_EQ(c.end == CableEnd::From ? moved.from : moved.to, c.target);
    // The end that was not moved must be the same PortRef as before the move.
    EXPECT_EQ(c.end == CableEnd::From ? moved.to : moved.from, c.end == CableEnd::From ? old.to : old.from);
    EXPECT_EQ(moved.kind, "cat-cross");
    EXPECT_FALSE(moved.waypoints.has_value());
  }
}

// Copper ports keep their index when it is below the new copper count, and their cables are
// deleted otherwise; SFP ports follow the copper ports, so an SFP cable moves to newCopper plus
// its offset. Example 8+2 to 4+2: index 1 stays 1, 5 is deleted, 8 becomes 4 and 9 becomes 5. With
// no SFP ports, or an unmanaged switch (sfp std::nullopt), the SFP cables are deleted.
TEST_F(Operations, SwitchPortChangeRemapsCableEnds) {
  // Cables on Fa0/2 (1), the sixth copper port (5), Gi0/1 (8, the switch at the from end) and Gi0/2 (9).
  const std::string sw = placeSwitch8();
  std::vector<std::string> pcs;
  for (int i = 0; i < 4; ++i)
    pcs.push_back(place("pc"));
  const std::string onFa2 = connect(pcs[0], 0, sw, 1);
  const std::string onFa6 = connect(pcs[1], 0, sw, 5);
  const std::string onGi1 = connect(sw, 8, pcs[2], 0, "fiber");
  const std::string onGi2 = connect(pcs[3], 0, sw, 9, "fiber");
  const Document start = doc;

  struct Case {
    const char* what;
    int copper;
    std::optional<int> sfp;
    std::optional<int> fa2, fa6, gi1, gi2;  // new index, or none when the cable is deleted
  };
  const Case cases[] = {
      {"8+2 to 4+2", 4, 2, 1, std::nullopt, 4, 5},
      {"8+2 to 8+0", 8, 0, 1, 5, std::nullopt, std::nullopt},
      {"8+2 to unmanaged 8", 8, std::nullopt, 1, 5, std::nullopt, std::nullopt},
      {"8+2 to 16+4", 16, 4, 1, 5, 16, 17},
      {"8+2 to 4+4", 4, 4, 1, std::nullopt, 4, 5},
      {"8+2 to 24+2", 24, 2, 1, 5, 24, 25},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    doc = start;
    Device edited = *doc.findDevice(sw);
    edited.portCount = c.copper;
    edited.sfpPortCount = c.sfp;
    edited.label = "Core";
    // The label changes in the same call as the port counts, so one apply carries every edited
    // field.
    ASSERT_TRUE(applyDeviceSettings(doc, sw, edited, false).changed);
    EXPECT_EQ(label(sw), "Core");

    std::vector<std::string> expectedOrder;
    const std::pair<std::string, std::optional<int>> ends[] = {
        {onFa2, c.fa2}, {onFa6, c.fa6}, {onGi1, c.gi1}, {onGi2, c.gi2}};
    for (const auto& [id, index] : ends) {
      SCOPED_TRACE(id);
      const Cable* cable = doc.findCable(id);
      ASSERT_EQ(cable != nullptr, index.has_value());
      if (!cable) continue;
      expectedOrder.push_back(id);
      const Cable& old = *start.findCable(id);
      // The switch can be at either end; the Gi0/1 cable has it at the from end, so the port to
      // check is picked per cable.
      const bool swAtFrom = cable->from.deviceId == sw;
      EXPECT_EQ((swAtFrom ? cable->from : cable->to).portIndex, *index);
      EXPECT_EQ(swAtFrom ? cable->to : cable->from, swAtFrom ? old.to : old.from);
      EXPECT_EQ(cable->kind, old.kind);
    }
    std::vector<std::string> order;
    for (const auto& cable : doc.cables)
      order.push_back(cable.id);
    // The cables that survive must keep their original relative order; remapping must not
    // re-append them.
    EXPECT_EQ(order, expectedOrder);
  }
}

TEST_F(Operations, PortChangeResnapsOnlyWithSnapping) {
  const std::string sw = placeSwitch8();
  const Device placed = *doc.findDevice(sw);
  // Four copper ports and no SFP ports: the first port moves off the grid line it was on.
  Device edited = placed;
  edited.portCount = 4;
  edited.sfpPortCount = 0;
  // This precondition makes sure the four-port layout really puts the first port off the grid,
  // otherwise the snapping check below would prove nothing.
  ASSERT_NE(std::fmod(placed.x + portGeometry(edited).at(0).dx, kGrid), 0);
  Document unsnapped = doc;
  ASSERT_TRUE(applyDeviceSettings(unsnapped, sw, edited, false).changed);
  EXPECT_EQ(unsnapped.findDevice(sw)->x, placed.x);

  // With resnapping on, x shifts so the first port lands on a grid line, by at most half a grid
  // step, while y is untouched.
  ASSERT_TRUE(applyDeviceSettings(doc, sw, edited, true).changed);
  const Device& d = *doc.findDevice(sw);
  EXPECT_EQ(std::fmod(d.x + portGeometry(d).at(0).dx, kGrid), 0);
  EXPECT_LE(std::fabs(d.x - placed.x), kGrid / 2);
  EXPECT_EQ(d.y, placed.y);
}

// For a device type other than a switch nothing is remapped: going from 3 ports to 1, the cable on
// port 0 stays and the cable on port 2 is deleted.
TEST_F(Operations, OtherTypesKeepIndicesBelowTheNewCount) {
  const std::string wcd = place("wcd");
  Device three = *doc.findDevice(wcd);
  three.portCount = 3;
  ASSERT_TRUE(applyDeviceSettings(doc, wcd, three, false).changed);
  const std::string a = place("pc");
  const std::string b = place("pc");
  const std::string onFirst = connect(a, 0, wcd, 0);
  const std::string onThird = connect(wcd, 2, b, 0);

  Device one = *doc.findDevice(wcd);
  one.portCount = 1;
  ASSERT_TRUE(applyDeviceSettings(doc, wcd, one, false).changed);
  ASSERT_EQ(doc.cables.size(), 1u);
  EXPECT_EQ(doc.cables[0].id, onFirst);
  EXPECT_EQ(doc.cables[0].to.portIndex, 0);
  EXPECT_FALSE(doc.findCable(onThird));

  // Nothing to change: the document stays as it is.
  EXPECT_FALSE(applyDeviceSettings(doc, wcd, *doc.findDevice(wcd), false).changed);
}

// Turning a device on moves it to booting, not on, and only a started boot adds the id to booted.
// An absent power state counts as on for toggle and off, is ignored by On, and boots on Restart.
// Restarting a booting device changes nothing in the document yet still reports the boot.
TEST_F(Operations, PowerTransitions) {
  enum class Act { Toggle, On, Off, Restart };
  using State = std::optional<std::string>;
  struct Case {
    const char* what;
    State initial;
    Act act;
    State expected;
    bool changed;
    bool booted;
  };
  const Case cases[] = {
      {"off, toggle", "off", Act::Toggle, "booting", true, true},
      {"booting, toggle", "booting", Act::Toggle, "off", true, false},
      {"on, toggle", "on", Act::Toggle, "off", true, false},
      {"absent, toggle", std::nullopt, Act::Toggle, "off", true, false},
      {"off, on", "off", Act::On, "booting", true, true},
      {"on, on", "on", Act::On, "on", false, false},
      {"booting, on", "booting", Act::On, "booting", false, false},
      {"absent, on", std::nullopt, Act::On, std::nullopt, false, false},
      {"on, off", "on", Act::Off, "off", true, false},
      {"booting, off", "booting", Act::Off, "off", true, false},
      {"off, off", "off", Act::Off, "off", false, false},
      {"absent, off", std::nullopt, Act::Off, "off", true, false},
      {"on, restart", "on", Act::Restart, "booting", true, true},
      {"off, restart", "off", Act::Restart, "booting", true, true},
      {"absent, restart", std::nullopt, Act::Restart, "booting", true, true},
      {"booting, restart", "booting", Act::Restart, "booting", false, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Document d;
    Device dev;
    dev.id = "d1";
    dev.powerState = c.initial;
    d.devices.push_back(dev);
    // setPower and togglePower append to this list the ids whose boot they start.
    std::vector<std::string> booted;
    OpResult r;
    switch (c.act) {
      case Act::Toggle:
        r = togglePower(d, "d1", &booted);
        break;
      case Act::On:
        r = setPower(d, {"d1"}, PowerAction::On, &booted);
        break;
      case Act::Off:
        r = setPower(d, {"d1"}, PowerAction::Off, &booted);
        break;
      case Act::Restart:
        r = setPower(d, {"d1"}, PowerAction::Restart, &booted);
        break;
    }
    EXPECT_EQ(d.devices[0].powerState, c.expected);
    EXPECT_EQ(r.changed, c.changed);
    EXPECT_EQ(booted, c.booted ? std::vector<std::string>{"d1"} : std::vector<std::string>{});
  }
}

// The unknown id d99 is skipped without failing the call; b is not booted and ends on.
TEST_F(Operations, SetPowerOnSeveralDevicesBootsOnlyTheOffOnes) {
  const std::string a = place("pc");
  const std::string b = place("pc");
  const std::string c = place("pc");
  doc.mutDevice(a)->powerState = "off";
  doc.mutDevice(c)->powerState = "off";
  std::vector<std::string> booted;
  ASSERT_TRUE(setPower(doc, {a, b, c, "d99"}, PowerAction::On, &booted).changed);
  EXPECT_EQ(booted, (std::vector<std::string>{a, c}));
  EXPECT_EQ(doc.findDevice(b)->powerState, "on");
}

// Each device id reuses its power state string, so finishBoot(d, "booting") targets the booting
// device. Only a booting device turns on; a second call, other states and a missing id all report
// no change.
TEST_F(Operations, FinishBootTurnsOnlyBootingDevicesOn) {
  Document d;
  for (const char* state : {"booting", "on", "off"}) {
    Device dev;
    dev.id = state;
    dev.powerState = state;
    d.devices.push_back(dev);
  }
  EXPECT_TRUE(finishBoot(d, "booting").changed);
  EXPECT_EQ(d.devices[0].powerState, "on");
  EXPECT_FALSE(finishBoot(d, "booting").changed);
  EXPECT_FALSE(finishBoot(d, "on").changed);
  EXPECT_FALSE(finishBoot(d, "off").changed);
  EXPECT_EQ(d.devices[2].powerState, "off");
  EXPECT_FALSE(finishBoot(d, "missing").changed);
}

TEST_F(Operations, RenameDeviceHonoursTheLengthLimit) {
  const std::string pc = place("pc");
  std::string emoji13;
  for (int i = 0; i < 13; ++i)
    emoji13 += "\xF0\x9F\x98\x80";  // each takes two UTF-16 units
  std::string accents25;
  for (int i = 0; i < 25; ++i)
    accents25 += "\xC3\xA9";
  struct Case {
    const char* what;
    std::string name;
    bool renamed;
  };
  // Length is counted in UTF-16 units: 25 accented letters are 25 units and pass, 13 emoji are 26
  // units and fail. Empty or blank names are refused.
  const Case cases[] = {
      {"ordinary", "Werkplek 3", true},
      {"at the limit", std::string(25, 'x'), true},
      {"one over the limit", std::string(26, 'x'), false},
      {"empty", "", false},
      {"blank", "   ", false},
      {"25 accented letters", accents25, true},
      {"13 emoji are 26 units", emoji13, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // The label is reset before each case so a successful rename can't affect the next one.
    doc.mutDevice(pc)->label = "PC-1";
    OpResult r = renameDevice(doc, pc, c.name, 25);
    EXPECT_EQ(r.changed, c.renamed);
    EXPECT_EQ(label(pc), c.renamed ? c.name : "PC-1");
  }
  // Renaming to the current label reports no change, and an unknown id is refused.
  EXPECT_FALSE(renameDevice(doc, pc, "PC-1", 25).changed);
  EXPECT_FALSE(renameDevice(doc, "d99", "X", 25).changed);
}

class SnifferOperations : public Operations {
 protected:
  // pc -- In [sniffer] Out -- sw, with an unrelated cable pc2 -- sw laid in between.
  void SetUp() override {
    // The ids come out as pc d1, sniffer d2, sw d3, pc2 d4, and the cables d5, d6 and d7. Sniffer
    // port 0 takes the In side and port 1 the Out side.
    pc = place("pc");
    sniffer = place("sniffer");
    sw = place("switch");
    pc2 = place("pc");
    toIn = connect(pc, 0, sniffer, 0);
    other = connect(pc2, 0, sw, 0);
    fromOut = connect(sniffer, 1, sw, 2, "cat-cross");
  }
  std::string pc, sniffer, sw, pc2, toIn, other, fromOut;
};

// The restore question is asked only when both sniffer cables exist and their far ends are two
// different devices that both stay.
TEST_F(SnifferOperations, DeletionAsksOnlyWhenBothFarEndsStay) {
  EXPECT_TRUE(deletionAsksSnifferRestore(doc, {sniffer}));
  EXPECT_FALSE(deletionAsksSnifferRestore(doc, {sniffer, pc}));
  EXPECT_FALSE(deletionAsksSnifferRestore(doc, {sniffer, sw}));
  EXPECT_FALSE(deletionAsksSnifferRestore(doc, {pc}));
  EXPECT_FALSE(deletionAsksSnifferRestore(doc, {sw}));

  Document oneCable = doc;
  ASSERT_TRUE(deleteCables(oneCable, {fromOut}).changed);
  EXPECT_FALSE(deletionAsksSnifferRestore(oneCable, {sniffer}));

  // Both halves lead to the same switch.
  Document loop = doc;
  // Moving the In cable's far end onto the switch makes both halves lead to sw, so there is
  // nothing to join.
  ASSERT_TRUE(moveCableEnd(loop, toIn, CableEnd::From, {sw, 3, {}}).changed);
  EXPECT_FALSE(deletionAsksSnifferRestore(loop, {sniffer}));
}

// Restoring deletes both sniffer cables and appends one new cable from the In far end to the Out
// far end. It has no kind, even though fromOut was cat-cross, and no waypoints, and it takes the
// next fresh id, d8.
TEST_F(SnifferOperations, RestoreAppendsOneUntypedCable) {
  ASSERT_TRUE(deleteDevices(doc, {sniffer}, true, ids).changed);
  EXPECT_FALSE(doc.findDevice(sniffer));
  ASSERT_EQ(doc.cables.size(), 2u);
  EXPECT_EQ(doc.cables[0].id, other);
  const Cable& restored = doc.cables[1];
  EXPECT_EQ(restored.from, (PortRef{pc, 0, {}}));
  EXPECT_EQ(restored.to, (PortRef{sw, 2, {}}));
  EXPECT_FALSE(restored.kind.has_value());
  EXPECT_FALSE(restored.waypoints.has_value());
  EXPECT_EQ(restored.id, "d8");  // the next fresh id
}

// Without restore, both sniffer cables disappear and only the three other devices remain.
TEST_F(SnifferOperations, DeleteWithoutRestoreRemovesTheCables) {
  ASSERT_TRUE(deleteDevices(doc, {sniffer}, false, ids).changed);
  ASSERT_EQ(doc.cables.size(), 1u);
  EXPECT_EQ(doc.cables[0].id, other);
  EXPECT_EQ(doc.devices.size(), 3u);
}

// Asking for restore is ignored when a far end is deleted in the same call; no cable would have a
// device to attach to.
TEST_F(SnifferOperations, RestoreIsSkippedWhenAFarEndIsDeletedToo) {
  ASSERT_TRUE(deleteDevices(doc, {sniffer, pc}, true, ids).changed);
  ASSERT_EQ(doc.cables.size(), 1u);
  EXPECT_EQ(doc.cables[0].id, other);
}

// Inserting a sniffer removes the original cable and appends two halves after the remaining
// cables: the from side goes to sniffer port 0 and sniffer port 1 goes to the original to side.
// Both halves drop the kind and waypoints.
TEST_F(Operations, InsertSnifferSplitsTheCable) {
  const std::string pc = place("pc");
  const std::string sw = place("switch");
  const std::string pc2 = place("pc");
  const std::string cable = connect(pc, 0, sw, 2, "cat-cross");
  const std::string after = connect(pc2, 0, sw, 0);
  ASSERT_TRUE(setCableWaypoints(doc, cable, std::vector<Point>{{1, 2}}).changed);

  OpResult r = insertSnifferOnCable(doc, cable, 200, 140, ctx, ids);
  ASSERT_TRUE(r.changed);
  const Device* sniffer = doc.findDevice(r.id);
  ASSERT_TRUE(sniffer);
  EXPECT_EQ(sniffer->type, DeviceType::SNIFFER);
  EXPECT_EQ(sniffer->label, "Sniffer-1");
  EXPECT_FALSE(doc.findCable(cable));
  ASSERT_EQ(doc.cables.size(), 3u);
  EXPECT_EQ(doc.cables[0].id, after);
  const Cable& in = doc.cables[1];
  const Cable& out = doc.cables[2];
  EXPECT_EQ(in.from, (PortRef{pc, 0, {}}));
  EXPECT_EQ(in.to, (PortRef{r.id, 0, {}}));
  EXPECT_EQ(out.from, (PortRef{r.id, 1, {}}));
  EXPECT_EQ(out.to, (PortRef{sw, 2, {}}));
  for (const Cable* half : {&in, &out}) {
    EXPECT_FALSE(half->kind.has_value());
    EXPECT_FALSE(half->waypoints.has_value());
  }
}

// Two devices plus eight PCs reach the limit of ten, so the sniffer can't be placed and the cable
// is not split.
TEST_F(Operations, InsertSnifferIntoAFullTabChangesNothing) {
  settings.maxDevicesPerTab = 10;
  const std::string pc = place("pc");
  const std::string sw = place("switch");
  const std::string cable = connect(pc, 0, sw, 0);
  for (int i = 0; i < 8; ++i)
    place("pc");
  const Document before = doc;
  OpResult r = insertSnifferOnCable(doc, cable, 200, 140, ctx, ids);
  EXPECT_FALSE(r.changed);
  EXPECT_EQ(r.message.key, "app.ditTabbladZitVol");
  EXPECT_EQ(doc, before);
}

// raiseAbove looks at the ids of devices, cables and annotations, counts only those of the form d
// followed by plain digits, and lifts nextD above the highest one. Malformed ids such as D50, d-4,
// d5a or a bare d are ignored. Numbers too large for the counter, including the largest int64
// value, are skipped, so d5 decides and the next id is d6. A counter already higher, 100 against
// d41, is never lowered.
TEST(IdCounters, RaiseAboveTheHighestDId) {
  struct Case {
    const char* what;
    std::vector<std::string> deviceIds, cableIds, annotationIds;
    std::int64_t start;
    std::string next;
  };
  const Case cases[] = {
      {"highest on a cable", {"d3", "d7"}, {"d41"}, {"d12"}, 1, "d42"},
      {"highest on an annotation", {"d3"}, {}, {"d9"}, 1, "d10"},
      {"ids that are not d numbers", {"dx", "D50", "d", "tab9", "d-4", "d5a"}, {}, {}, 1, "d1"},
      {"numbers beyond the counter",
       {"d99999999999999999999999", "d9223372036854775807", "d5"},
       {},
       {},
       1,
       "d6"},
      {"never lowers", {"d41"}, {}, {}, 100, "d100"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Document doc;
    for (const auto& id : c.deviceIds)
      doc.devices.emplace_back().id = id;
    for (const auto& id : c.cableIds)
      doc.cables.emplace_back().id = id;
    for (const auto& id : c.annotationIds)
      doc.annotations.emplace_back().id = id;
    IdCounters counters;
    counters.nextD = c.start;
    counters.raiseAbove(doc);
    EXPECT_EQ(counters.newD(), c.next);
  }
}

}  // namespace
}  // namespace orv::model
