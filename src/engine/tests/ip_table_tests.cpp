/*
 * Checks the rows that ipTableRows derives from a recomputed NetworkState. Each test builds a
 * small network with NetworkBuilder, takes net.state() once, and looks rows up by label through
 * rowOf. The expectations cover address, mask, status message, segment, VLAN, the list of cabled
 * ports, the conflict flag and the order of the rows. Messages are compared whole, so any change
 * to a key or to its parameters fails these tests.
 */
#include "engine/ip_table.h"

#include <gtest/gtest.h>

#include "engine/tests/network_builder.h"

namespace orv::engine {
namespace {

using testing::NetworkBuilder;

// Returns the first row whose label matches exactly. When no row matches, it records a non-fatal
// failure and returns a default-constructed static row, so the test keeps running and its field
// checks fail against empty values.
const IpTableRow& rowOf(const std::vector<IpTableRow>& rows, const std::string& label) {
  for (const auto& r : rows)
    if (r.label == label) return r;
  ADD_FAILURE() << "no row " << label;
  static const IpTableRow none;
  return none;
}

// Builds a Message that carries only a key, with empty params and keyParams, for rows whose status
// or segment has no parameters.
Message key(const char* k) {
  return {k, {}, {}};
}

// The router's physical Gi0/0 has no address, and its subinterface Gi0/0.10 carries VLAN 10.
// Switch port 0 is a trunk and port 1 is an access port in VLAN 10. The subinterface row and the
// PC behind the switch both get the physical interface as their segment name, not the subinterface
// name.
TEST(IpTable, RouterOnAStickSegmentIsNamedAfterThePhysicalInterface) {
  NetworkBuilder net;
  const std::string r = net.place("enterprise-router", "R1");
  net.routerInterface(r, "GigabitEthernet0/0", "", "", false);
  net.subinterface(r, "GigabitEthernet0/0.10", 10, "192.168.10.1", "255.255.255.0");
  const std::string sw = net.place("switch", "SW1");
  net.switchPorts(sw, {{0, Value("trunk")}, {1, Value(10)}});
  const std::string pc = net.pc("PC-10", "192.168.10.10");
  net.connect(r, 0, sw, 0);
  net.connect(pc, 0, sw, 1);
  const auto rows = ipTableRows(net.state());

  const IpTableRow& sub = rowOf(rows, "R1 (GigabitEthernet0/0.10)");
  EXPECT_EQ(sub.ipAddress, "192.168.10.1");
  EXPECT_EQ(sub.segment, Message::literal("R1 GigabitEthernet0/0"));
  EXPECT_EQ(sub.vlan, Message::literal("VLAN 10"));
  EXPECT_EQ(sub.status, (Message{"eng.statischVlan", {{"vlanId", "10"}}, {}}));
  // Only the physical port's one cable is listed. The switch's port index 0 appears as Fa0/1, so
  // port names count from 1.
  EXPECT_EQ(sub.connected, std::vector<Message>{Message::literal("GigabitEthernet0/0 \u2192 SW1 (Fa0/1)")});

  const IpTableRow& host = rowOf(rows, "PC-10");
  EXPECT_EQ(host.segment, Message::literal("R1 GigabitEthernet0/0"));
  EXPECT_EQ(host.vlan, Message::literal("VLAN 10"));

  // The switch's management address sits in VLAN 1, which the trunk carries untagged to Gi0/0.
  const IpTableRow& mgmt = rowOf(rows, "SW1");
  EXPECT_EQ(mgmt.ipAddress, "192.168.1.254");
  EXPECT_EQ(mgmt.status, (Message{"eng.beheerIpVlan", {{"DEFAULT_VLAN_ID", "1"}}, {}}));
  EXPECT_EQ(mgmt.vlan, Message::literal("VLAN 1"));
}

// The devices are created in the order Zeta, Alpha, Mid, Loner, Switch-1, yet the rows come back
// sorted by label. A device with no usable address shows "-" in place of the address and the mask.
TEST(IpTable, RowsAreSortedByLabelAndDevicesWithoutAddressShowDashes) {
  NetworkBuilder net;
  const std::string zeta = net.pc("Zeta", "192.168.1.30");
  const std::string alpha = net.pc("Alpha", "192.168.1.10");
  // The last octet 300 is out of range, so Mid gets dashes while its status still reports static
  // mode.
  const std::string mid = net.pc("Mid", "192.168.1.300");
  // Placed without setStatic and without a cable, so the PC keeps the mode that placement gives it
  // and has no neighbour.
  const std::string loner = net.place("pc", "Loner");  // DHCP, nobody to ask
  const std::string sw = net.unmanagedSwitch("Switch-1");
  net.connect(zeta, 0, sw, 0);
  net.connect(alpha, 0, sw, 1);
  net.connect(mid, 0, sw, 2);
  const auto rows = ipTableRows(net.state());

  std::vector<std::string> labels;
  for (const auto& r : rows)
    labels.push_back(r.label);
  // Every label here starts with a capital letter, so this order does not show how letter case is
  // ranked.
  EXPECT_EQ(labels, (std::vector<std::string>{"Alpha", "Loner", "Mid", "Switch-1", "Zeta"}));

  const IpTableRow& swRow = rowOf(rows, "Switch-1");
  EXPECT_EQ(swRow.ipAddress, "-");
  EXPECT_EQ(swRow.subnetMask, "-");
  // nodeKey is the same id that the builder returned for the device.
  EXPECT_EQ(swRow.nodeKey, sw);
  EXPECT_EQ(swRow.status, key("ui.passiefLayer2"));
  EXPECT_EQ(swRow.segment, Message::literal("Switch-1"));
  EXPECT_EQ(swRow.vlan, key("eng.default"));

  const IpTableRow& a = rowOf(rows, "Alpha");
  EXPECT_EQ(a.ipAddress, "192.168.1.10");
  EXPECT_EQ(a.subnetMask, "255.255.255.0");
  EXPECT_EQ(a.status, key("eng.statisch"));
  EXPECT_EQ(a.segment, Message::literal("Switch-1"));
  EXPECT_EQ(a.vlan, key("eng.default"));
  EXPECT_FALSE(a.conflict);

  const IpTableRow& m = rowOf(rows, "Mid");
  EXPECT_EQ(m.ipAddress, "-");
  EXPECT_EQ(m.subnetMask, "-");
  EXPECT_EQ(m.status, key("eng.statisch"));

  const IpTableRow& l = rowOf(rows, "Loner");
  EXPECT_EQ(l.ipAddress, "-");
  EXPECT_EQ(l.status, key("eng.dhcpGeenAdres"));
  // A device with no cable gets the key eng.nietVerbonden as its segment and an empty list of
  // connections.
  EXPECT_EQ(l.segment, key("eng.nietVerbonden"));
  EXPECT_TRUE(l.connected.empty());
}

// Passive devices (an unmanaged switch and a "wcd") list one entry for each cabled port. The PC's
// cable to switch port 2 is made before the router's cable to port 0, but the list still starts
// with Fa0/1, so entries follow port order.
TEST(IpTable, PassiveRowsListTheCablesAtEveryPort) {
  NetworkBuilder net;
  const std::string pc = net.pc("PC-1", "192.168.1.10");
  const std::string sw = net.unmanagedSwitch("Switch-1");
  const std::string home = net.place("router", "Router-1");
  const std::string wan = net.place("wcd", "WAN-1");
  net.connect(pc, 0, sw, 2);
  net.connect(home, 1, sw, 0);
  net.connect(home, 0, wan, 0);
  const auto rows = ipTableRows(net.state());
  auto texts = [&](const char* label) {
    std::vector<std::string> out;
    for (const auto& m : rowOf(rows, label).connected)
      out.push_back(m.key);
    return out;
  };
  EXPECT_EQ(texts("Switch-1"),
            (std::vector<std::string>{"=Fa0/1 \u2192 Router-1 (Fa0/1)", "=Fa0/3 \u2192 PC-1 (eth0)"}));
  // The "wcd" device's port 0 is named ISP1, and the home router's port 0 is named WAN; its port 1
  // appears as Fa0/1.
  EXPECT_EQ(texts("WAN-1"), std::vector<std::string>{"=ISP1 \u2192 Router-1 (WAN)"});
}

TEST(IpTable, ConflictingRowsSayDuplicateIp) {
  NetworkBuilder net;
  const std::string a = net.pc("PC-1", "192.168.1.10"), b = net.pc("PC-2", "192.168.1.10");
  net.pc("PC-3", "192.168.1.11");
  net.connect(a, 0, b, 0);
  const auto rows = ipTableRows(net.state());
  for (const char* label : {"PC-1", "PC-2"}) {
    const IpTableRow& r = rowOf(rows, label);
    EXPECT_TRUE(r.conflict) << label;
    EXPECT_EQ(r.status, key("ui.conflictDubbelIp"));
    // A PC-to-PC cable gives the segment key eng.directeKabel instead of a device label.
    EXPECT_EQ(r.segment, key("eng.directeKabel"));
  }
  EXPECT_FALSE(rowOf(rows, "PC-3").conflict);
}

}  // namespace
}  // namespace orv::engine
