/*
 * Tests how the engine marks IP address conflicts and decides which devices and cables are active.
 * TwinPcs builds two PCs with one shared address on one switch. The parameterized Conflicts suite
 * applies one change per case and then checks whether both PCs appear in NetworkState::conflicts.
 * Further tests check that warnings and red cable looks follow the showNetworkWarnings setting,
 * and which devices and cables become active between hosts of one subnet. Each test reads state()
 * only after all builder changes, because the state reflects the builder at the moment it is
 * taken.
 */
#include "engine/activity.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <set>

#include "engine/links.h"
#include "engine/tests/network_builder.h"

namespace orv::engine {
namespace {

using testing::NetworkBuilder;

// Two PCs with the same address, each cabled to a switch.
struct TwinPcs {
  // The builder owns the network document, and the string fields keep the ids it returns so that
  // the change lambdas can reach devices and cables by id.
  NetworkBuilder net;
  std::string a, b, sw, cableA, cableB;
  TwinPcs() {
    a = net.pc("PC-A", "192.168.1.10");
    // Both PCs start with one address; the cases that change it override only PC-B through
    // setStatic.
    b = net.pc("PC-B", "192.168.1.10");
    sw = net.unmanagedSwitch("Switch-1");
    // PC-A goes to switch port 0 and PC-B to port 1, so the VLAN cases assign VLANs to exactly
    // these two port numbers.
    cableA = net.connect(a, 0, sw, 0);
    cableB = net.connect(b, 0, sw, 1);
  }
};

// Puts the device ids of all conflicts into a set, so the comparison ignores their order and any
// repeated entries; no conflicts gives an empty set.
std::set<std::string> conflictingDevices(const NetworkState& s) {
  std::set<std::string> ids;
  for (const auto& c : s.conflicts)
    ids.insert(c.deviceId);
  return ids;
}

// One row of the suite: name becomes the instance name, change edits the fixture before state is
// read, and conflict says whether both PCs are expected in the conflict list.
struct ConflictCase {
  const char* name;
  std::function<void(TwinPcs&)> change;
  bool conflict;
};

class Conflicts : public ::testing::TestWithParam<ConflictCase> {};

TEST_P(Conflicts, SameAddressInOneSegment) {
  TwinPcs t;
  GetParam().change(t);
  const NetworkState s = t.net.state();
  // A conflict must list exactly the two PC ids; no conflict means the list is empty, not merely
  // missing one PC.
  if (GetParam().conflict)
    EXPECT_EQ(conflictingDevices(s), (std::set<std::string>{t.a, t.b}));
  else
    EXPECT_TRUE(s.conflicts.empty());
}

INSTANTIATE_TEST_SUITE_P(
    Engine, Conflicts,
    ::testing::Values(
        ConflictCase{"OnOneUnmanagedSwitch", [](TwinPcs&) {}, true},
        ConflictCase{"OnAccessPortsOfTwoVlans",
                     [](TwinPcs& t) {
                       // The switch is marked managed before its ports get VLANs; with VLAN 10 on
                       // port 0 and VLAN 20 on port 1 the PCs are expected to be apart, so no
                       // conflict.
                       t.net.dev(t.sw).managed = true;
                       t.net.switchPorts(t.sw, {{0, Value(10)}, {1, Value(20)}});
                     },
                     false},
        ConflictCase{"OnAccessPortsOfOneVlan",
                     [](TwinPcs& t) {
                       // One VLAN on both ports keeps the PCs together, so the conflict stays.
                       t.net.dev(t.sw).managed = true;
                       t.net.switchPorts(t.sw, {{0, Value(10)}, {1, Value(10)}});
                     },
                     true},
        ConflictCase{"BehindASwitchedOffSwitch", [](TwinPcs& t) { t.net.power(t.sw, false); }, true},
        ConflictCase{"WhileBothPcsAreOff",
                     [](TwinPcs& t) {
                       // Even with both ends switched off the case expects a conflict, so power
                       // state is not part of the check.
                       t.net.power(t.a, false);
                       t.net.power(t.b, false);
                     },
                     true},
        ConflictCase{"BehindACableWithoutSignal",
                     [](TwinPcs& t) {
                       // With Auto-MDIX off, a crossover cable to the switch carries no signal,
                       // yet a conflict is still expected.
                       t.net.settings.autoMdix = false;
                       model::setCableKind(t.net.doc(), {t.cableB}, std::string("cat-cross"));
                     },
                     true},
        ConflictCase{"WrittenWithLeadingZeros",
                     [](TwinPcs& t) { t.net.setStatic(t.b, " 192.168.001.010 ", "255.255.255.0"); }, true},
        ConflictCase{"WithDifferentMasks",
                     [](TwinPcs& t) { t.net.setStatic(t.b, "192.168.1.10", "255.255.0.0"); }, true},
        ConflictCase{"WithDifferentAddresses",
                     [](TwinPcs& t) { t.net.setStatic(t.b, "192.168.1.11", "255.255.255.0"); }, false},
        ConflictCase{"WithoutACableToOne", [](TwinPcs& t) { model::deleteCables(t.net.doc(), {t.cableB}); },
                     false},
        ConflictCase{"WhenOneAddressIsInvalid",
                     [](TwinPcs& t) { t.net.setStatic(t.b, "192.168.1.10", "255.0.255.0"); }, false}),
    [](const auto& info) { return std::string(info.param.name); });

// With warnings shown (the default state read first), each conflicting PC gets one warning
// carrying its label and address, and its cable is red at width 5. After the setting is turned
// off, warnings are empty and the cables are green, while conflicts still lists both devices.
TEST(Conflicts, WarningsAndRedCablesShowOnlyWithNetworkWarnings) {
  TwinPcs t;
  const NetworkState on = t.net.state();
  EXPECT_EQ(
      on.warnings,
      (std::vector<Message>{
          {"app.ipConflictGedetecteerdAchter", {{"label", "PC-A"}, {"ipAddress", "192.168.1.10"}}, {}},
          {"app.ipConflictGedetecteerdAchter", {{"label", "PC-B"}, {"ipAddress", "192.168.1.10"}}, {}}}));
  for (const auto& id : {t.cableA, t.cableB}) {
    // cable(id) is dereferenced unchecked, so it must find every cable the builder created.
    CableLook look = cableLook(on, *on.cable(id), true);
    EXPECT_EQ(look.colorName(), "red");
    EXPECT_EQ(look.width, 5);
  }

  t.net.settings.showNetworkWarnings = false;
  const NetworkState off = t.net.state();
  EXPECT_EQ(conflictingDevices(off).size(), 2u) << "still listed for the event logs";
  EXPECT_TRUE(off.warnings.empty());
  for (const auto& id : {t.cableA, t.cableB})
    EXPECT_EQ(cableLook(off, *off.cable(id), false).colorName(), "green");
}

// PC-C has its own address on port 2, so only the cables at the conflicting ports turn red.
TEST(Conflicts, AConflictOnlyReddensTheCablesAtTheConflictingPorts) {
  TwinPcs t;
  const std::string c = t.net.pc("PC-C", "192.168.1.30");
  const std::string cableC = t.net.connect(c, 0, t.sw, 2);
  const NetworkState s = t.net.state();
  EXPECT_EQ(cableLook(s, *s.cable(cableC), true).colorName(), "green");
  EXPECT_EQ(cableLook(s, *s.cable(t.cableA), true).colorName(), "red");
}

// Every case builds a fresh network with PC-A at 192.168.1.10. Both ends and both cables become
// active only when the subnet and the mask agree: a different mask, a different third octet, or
// the invalid octet 300 each leave everything inactive.
TEST(Activity, MembersOfOneSubnetInOneDomainMakeEachOtherActive) {
  const struct {
    const char *maskA, *ipB, *maskB;
    bool active;
  } cases[] = {
      {"255.255.255.0", "192.168.1.20", "255.255.255.0", true},
      {"255.255.255.0", "192.168.1.20", "255.255.0.0", false},  // same network, different masks
      {"255.255.255.0", "192.168.2.20", "255.255.255.0", false},
      {"255.255.255.0", "192.168.1.300", "255.255.255.0", false},
  };
  for (const auto& c : cases) {
    NetworkBuilder net;
    const std::string a = net.pc("PC-A", "192.168.1.10", c.maskA), b = net.pc("PC-B", c.ipB, c.maskB);
    const std::string sw = net.unmanagedSwitch();
    const std::string ca = net.connect(a, 0, sw, 0), cb = net.connect(b, 0, sw, 1);
    const NetworkState s = net.state();
    // The loop runs inside one test, so the trace labels each failure with PC-B's address and
    // mask.
    SCOPED_TRACE(std::string(c.ipB) + "/" + c.maskB);
    EXPECT_EQ(s.deviceActive(a), c.active);
    EXPECT_EQ(s.deviceActive(b), c.active);
    EXPECT_EQ(s.cableActiveById(ca), c.active);
    EXPECT_EQ(s.cableActiveById(cb), c.active);
  }
}

// PC-A and PC-B in 192.168.1.x reach each other across two switches joined by a trunk cable. The
// PC in 10.0.0.x on s2 shares no subnet with them, so only ca, trunk and cb are active.
TEST(Activity, OnlyTheCablesOnThePathBecomeActive) {
  NetworkBuilder net;
  const std::string a = net.pc("PC-A", "192.168.1.10"), b = net.pc("PC-B", "192.168.1.20");
  const std::string lone = net.pc("PC-C", "10.0.0.3");
  const std::string s1 = net.unmanagedSwitch(), s2 = net.unmanagedSwitch();
  const std::string ca = net.connect(a, 0, s1, 0), trunk = net.connect(s1, 1, s2, 0),
                    cb = net.connect(b, 0, s2, 1), cc = net.connect(lone, 0, s2, 2);
  const NetworkState s = net.state();
  auto active = s.activeCableIds();
  // Both lists are sorted so the check does not depend on the order that activeCableIds returns.
  std::sort(active.begin(), active.end());
  std::vector<std::string> expected{ca, trunk, cb};
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(active, expected);
  EXPECT_FALSE(s.deviceActive(lone));
  // Connected and active are separate: the lone PC counts as connected but has no partner that
  // would make it active.
  EXPECT_TRUE(s.deviceConnected(lone)) << "it has an address of its own";
  EXPECT_FALSE(s.cableActiveById(cc));
}

}  // namespace
}  // namespace orv::engine
