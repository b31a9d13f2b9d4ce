/*
 * Tests how device ports turn into attachment nodes of the network graph and when two attachments
 * join. attachmentsMatch is checked over a table in both argument orders. The parameterized
 * PortJoin suite cables PCs or managed switch ports together and checks, through graph.segmentOf,
 * which node keys end up in one segment. Other tests cover the WAN and LAN keys of a consumer
 * router, router and server ports that attach only while their interface is usable, and how
 * keyDeviceId reads the device id out of a node key.
 */
#include "engine/addressing.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "engine/tests/network_builder.h"

namespace orv::engine {
namespace {

using testing::NetworkBuilder;

// Fields are given as vlan, key, tagged; any is VLAN 0 untagged. The table shows that the untagged
// end joins an access port of any VLAN and VLAN 1 of a trunk, but not a tagged VLAN of a trunk.
// Once both sides carry a VLAN number, the numbers must be equal: 10 meets tagged 10, while
// untagged 10 and tagged 1 stay apart.
TEST(Attachments, MatchWhenBothAreAnyOrOneSideIsUntaggedOrVlan1) {
  const Attachment any{0, "a", false};
  const struct {
    Attachment a, b;
    bool match;
  } cases[] = {
      {any, {0, "b", false}, true},
      {any, {10, "b", false}, true},  // an access port of VLAN 10
      {any, {1, "b", true}, true},    // VLAN 1 of a trunk
      {any, {10, "b", true}, false},  // a tagged VLAN of a trunk
      {{10, "a", false}, {10, "b", true}, true},
      {{10, "a", true}, {10, "b", true}, true},
      {{10, "a", false}, {20, "b", false}, false},
      {{10, "a", false}, {1, "b", true}, false},
      {{1, "a", true}, {10, "b", true}, false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(attachmentsMatch(c.a, c.b), c.match)
        << c.a.vlan << (c.a.tagged ? "t" : "u") << " " << c.b.vlan << (c.b.tagged ? "t" : "u");
    // Swapping the arguments must give the same answer, so the rule is symmetric.
    EXPECT_EQ(attachmentsMatch(c.b, c.a), c.match) << "swapped";
  }
}

// One cable between port 0 of device A and port 0 of device B; each end is a PC (null) or a managed
// switch port given as a VLAN number or "trunk".
struct JoinCase {
  const char* name;
  // A null Value makes that end a PC, an integer makes an access port of that VLAN, and the string
  // "trunk" makes a trunk port, as make() passes the value to switchPorts.
  Value a, b;
  // key() replaces the leading "A" or "B" with that device's id and keeps the rest, so "A::vlan10"
  // becomes a's id followed by "::vlan10", and "A" alone becomes the bare id.
  std::vector<std::pair<std::string, std::string>> joined, apart;  // keys with "A"/"B" for the ids
};

class PortJoin : public ::testing::TestWithParam<JoinCase> {};

TEST_P(PortJoin, TheCableJoinsOnlyMatchingAttachments) {
  const JoinCase& c = GetParam();
  NetworkBuilder net;
  auto make = [&](const Value& port, const char* label) {
    // A PC's node key is its bare device id, which is why a PC end is written as just "A" or "B".
    if (port.isNull()) return net.pc(label, "");
    std::string id = net.place("switch", label);
    net.switchPorts(id, {{0, port}, {1, Value(10)}});  // port 1 keeps VLAN 10 known to the network
    return id;
  };
  const std::string a = make(c.a, "A"), b = make(c.b, "B");
  net.connect(a, 0, b, 0);
  auto key = [&](std::string k) {
    // Only the first character selects the device, and anything other than 'A' is taken as B.
    const std::string id = k[0] == 'A' ? a : b;
    return id + k.substr(1);
  };
  const NetworkState s = net.state();
  auto together = [&](const std::string& x, const std::string& y) {
    // segmentOf returns the node keys sharing a segment with the given key; membership is checked
    // by a linear search.
    auto seg = s.graph.segmentOf(key(x));
    return std::find(seg.begin(), seg.end(), key(y)) != seg.end();
  };
  for (const auto& [x, y] : c.joined)
    EXPECT_TRUE(together(x, y)) << x << " and " << y;
  for (const auto& [x, y] : c.apart)
    EXPECT_FALSE(together(x, y)) << x << " and " << y;
}

// Different access VLANs join nothing, even against B's VLAN 10 that exists on its port 1. An
// access port of VLAN 10 meets only the trunk's VLAN 10. An untagged PC meets a trunk's VLAN 1 or
// an access port's VLAN. Two trunks join VLAN by VLAN.
INSTANTIATE_TEST_SUITE_P(
    Engine, PortJoin,
    ::testing::Values(
        JoinCase{"AccessPortsOfDifferentVlans",
                 10,
                 20,
                 {},
                 {{"A::vlan10", "B::vlan20"}, {"A::vlan10", "B::vlan10"}}},
        JoinCase{"AccessPortsOfOneVlan", 10, 10, {{"A::vlan10", "B::vlan10"}}, {}},
        JoinCase{
            "AccessVlan10ToTrunk", 10, "trunk", {{"A::vlan10", "B::vlan10"}}, {{"A::vlan10", "B::vlan1"}}},
        JoinCase{"UntaggedEndToTrunk", nullptr, "trunk", {{"A", "B::vlan1"}}, {{"A", "B::vlan10"}}},
        JoinCase{"UntaggedEndToAccessPort", nullptr, 10, {{"A", "B::vlan10"}}, {}},
        JoinCase{"TrunkToTrunk",
                 "trunk",
                 "trunk",
                 {{"A::vlan1", "B::vlan1"}, {"A::vlan10", "B::vlan10"}},
                 {{"A::vlan1", "B::vlan10"}}}),
    [](const auto& info) { return std::string(info.param.name); });

// portVlans {1, 1, 20, 1, 1} makes knownVlans give {1, 20}, each VLAN once. Port 0 is the WAN
// whatever its entry says, port 1 (VLAN 1) maps to the plain LAN key, and port 2 (VLAN 20) maps to
// its own VLAN key.
TEST(Attachments, ConsumerRouterPortZeroIsTheWanSide) {
  NetworkBuilder net;
  const std::string r = net.place("router");
  net.dev(r).portVlans = Value(Array{1, 1, 20, 1, 1});
  const model::Device& d = net.dev(r);
  const std::vector<int> vlans = knownVlans(net.doc().devices);
  EXPECT_EQ(vlans, (std::vector<int>{1, 20}));

  auto keysAt = [&](int port) {
    std::vector<std::string> keys;
    for (const auto& a : portAttachments(&d, d.id, port, vlans))
      keys.push_back(a.key);
    return keys;
  };
  EXPECT_EQ(keysAt(0), std::vector<std::string>{wanKey(r)});
  EXPECT_EQ(keysAt(1), std::vector<std::string>{lanKey(r)});
  EXPECT_EQ(keysAt(2), std::vector<std::string>{lanVlanKey(r, 20)});
  // VLAN 1 has no key of its own: its VLAN key is the plain LAN key.
  EXPECT_EQ(lanVlanKey(r, 1), lanKey(r));
  // The router's device keys list the LAN key and not the WAN key.
  EXPECT_EQ(deviceKeys(d), std::vector<std::string>{lanKey(r)});

  // A WAN port at port 0 meets the WAN key, not the LAN.
  const std::string wcd = net.place("wcd");
  net.connect(r, 0, wcd, 0);
  const NetworkState s = net.state();
  // With port 0 cabled to the wcd, the WAN key shares a segment with the wcd's port-0 key, and the
  // LAN key stays outside it.
  auto seg = s.graph.segmentOf(wanKey(r));
  EXPECT_NE(std::find(seg.begin(), seg.end(), wcdPortKey(wcd, 0)), seg.end());
  EXPECT_EQ(std::find(seg.begin(), seg.end(), lanKey(r)), seg.end());
}

// Gi0/0 has no address of its own but a subinterface in VLAN 10, so its port yields an untagged
// port key (VLAN 0) plus a tagged key with the ".v10" suffix. Gi0/1 has an address, but the final
// true argument leaves port 1 with no attachment. The server's port 0 attaches under its bare id;
// port 1 attaches as its management key only once oobManagement is enabled.
TEST(Attachments, RouterAndServerPortsAttachOnlyWhileTheirInterfaceIsUsable) {
  NetworkBuilder net;
  const std::string r = net.place("enterprise-router");
  net.routerInterface(r, "GigabitEthernet0/0", "", "", false);
  net.subinterface(r, "GigabitEthernet0/0.10", 10, "192.168.10.1", "255.255.255.0");
  net.routerInterface(r, "GigabitEthernet0/1", "10.0.0.1", "255.255.255.0", true);
  const std::string srv = net.place("server-generic");
  const std::vector<int> vlans{1, 10};

  auto attachments = [&](const std::string& id, int port) {
    return portAttachments(&net.dev(id), id, port, vlans);
  };
  auto gi0 = attachments(r, 0);
  ASSERT_EQ(gi0.size(), 2u);
  EXPECT_EQ(gi0[0].key, routerPortKey(r, 0));
  EXPECT_EQ(gi0[0].vlan, 0);
  EXPECT_EQ(gi0[1].key, routerPortKey(r, 0) + ".v10");
  EXPECT_EQ(gi0[1].vlan, 10);
  EXPECT_TRUE(gi0[1].tagged);
  EXPECT_TRUE(attachments(r, 1).empty()) << "shut down";

  EXPECT_EQ(attachments(srv, 0).at(0).key, srv);
  EXPECT_TRUE(attachments(srv, 1).empty()) << "out-of-band management disabled";
  // The role object is edited in place on the builder's device, so the next attachments() call
  // sees the enabled management port.
  net.dev(srv).config.serverRoles->asObject().set("oobManagement", Object{{"enabled", true}});
  ASSERT_EQ(attachments(srv, 1).size(), 1u);
  EXPECT_EQ(attachments(srv, 1)[0].key, mgmtKey(srv));
}

// keyDeviceId keeps the text before the first "::" and returns a key without one unchanged; a "~"
// inside the id is kept, so "tab2~d7::gi0" gives "tab2~d7".
TEST(NodeKeys, TheDeviceIdIsTheTextBeforeTheFirstMarker) {
  const struct {
    const char *key, *id;
  } cases[] = {
      {"d1", "d1"},        {"d1::vlan10", "d1"},        {"d1::iflan", "d1"},   {"d1::iflanv20", "d1"},
      {"d1::ifwan", "d1"}, {"d1::port2", "d1"},         {"d1::gi0.v10", "d1"}, {"d1::gi1.s3", "d1"},
      {"d1::mgmt", "d1"},  {"tab2~d7::gi0", "tab2~d7"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(keyDeviceId(c.key), c.id) << c.key;
}

}  // namespace
}  // namespace orv::engine
