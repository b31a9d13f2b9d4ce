/*
 * Checks how a recomputed NetworkState sets port states and cable looks, through
 * portState/portStateName, cableActive, cableLook (colour, width, stripe), cableStatus,
 * cableProblemOf and cableChain. A fixture builds PC–unmanaged switch–PC. Other tests vary power,
 * cable kind with auto-MDIX off, an inserted sniffer, enterprise-router interfaces, a server's
 * out-of-band management, and tab ports linked across tabs. Here a cabled port reads "active" when
 * the link carries traffic and "warning" while it waits. It reads "none" without a cable, when
 * shut down, or when its router is off.
 */
#include "engine/links.h"

#include <gtest/gtest.h>

#include "engine/tests/network_builder.h"

namespace orv::engine {
namespace {

using testing::NetworkBuilder;

// The id must name a device in the state, because the result of s.device is dereferenced
// unchecked.
std::string stateAt(const NetworkState& s, const std::string& id, int port) {
  return std::string(portStateName(portState(s, *s.device(id), port)));
}
// Tries s.cable first and falls back to a linear scan of allCables, so a cable that s.cable does
// not return can still be looked up. The cable must be found by one of the two.
std::string colorOf(const NetworkState& s, const std::string& cable, bool warnings = true) {
  const model::Cable* c = s.cable(cable);
  if (!c)
    for (const auto& any : s.allCables)
      if (any.id == cable) c = &any;
  return std::string(cableLook(s, *c, warnings).colorName());
}

// PC-1 and PC-2 in one subnet on an unmanaged switch.
struct PcSwitchPc : ::testing::Test {
  // SetUp cables switch ports 0 and 1 only, which leaves port 2 as the empty reference port.
  NetworkBuilder net;
  std::string pc1, pc2, sw, c1, c2;
  void SetUp() override {
    pc1 = net.pc("PC-1", "192.168.1.10");
    pc2 = net.pc("PC-2", "192.168.1.20");
    sw = net.unmanagedSwitch("Switch-1");
    c1 = net.connect(pc1, 0, sw, 0);
    c2 = net.connect(pc2, 0, sw, 1);
  }
  // Every cabled port must show the same state, while switch port 2 stays "none".
  void expectPorts(const NetworkState& s, const char* cabled) {
    for (auto [id, port] : {std::pair{pc1, 0}, {pc2, 0}, {sw, 0}, {sw, 1}})
      EXPECT_EQ(stateAt(s, id, port), cabled) << s.device(id)->label << " port " << port;
    EXPECT_EQ(stateAt(s, sw, 2), "none") << "no cable";
  }
};

// An active link is green, 5 wide, and reports app.actiefVerkeer.
TEST_F(PcSwitchPc, ValidAddressesMakeEveryCabledPortActiveAndTheCablesGreen) {
  const NetworkState s = net.state();
  expectPorts(s, "active");
  for (const auto& c : {c1, c2}) {
    EXPECT_TRUE(cableActive(s, *s.cable(c)));
    EXPECT_EQ(colorOf(s, c), "green");
    EXPECT_EQ(cableLook(s, *s.cable(c), true).width, 5);
    EXPECT_EQ(cableStatus(s, *s.cable(c)), (Message{"app.actiefVerkeer", {}, {}}));
  }
}

// When the switch is off, the PCs' ports and the switch's own cabled ports all read "warning", and
// the cables turn orange and 4 wide. An enterprise router that is off reads "none" instead (see
// below).
TEST_F(PcSwitchPc, ASwitchedOffSwitchLeavesTheLinksWaiting) {
  net.power(sw, false);
  const NetworkState s = net.state();
  expectPorts(s, "warning");
  for (const auto& c : {c1, c2}) {
    EXPECT_FALSE(cableActive(s, *s.cable(c)));
    EXPECT_EQ(colorOf(s, c), "orange");
    EXPECT_EQ(cableLook(s, *s.cable(c), true).width, 4);
    EXPECT_EQ(cableStatus(s, *s.cable(c)), (Message{"app.geenActieveVerbinding", {}, {}}));
  }
}

// The sniffer splits c1 into two cables at its ports 0 and 1. While it is on, both halves are
// green, and cableChain follows them from PC-1 through to the switch as one chain of 2 cables.
TEST_F(PcSwitchPc, ASnifferInTheCableIsTransparentWhileItIsOn) {
  model::PlacementContext ctx;
  ctx.settings = &net.settings;
  auto r = model::insertSnifferOnCable(net.doc(), c1, 50, 50, ctx, net.ids);
  ASSERT_TRUE(r.changed);
  const std::string sniffer = r.id;
  // c1 is no longer used after the insertion; the halves are found through the sniffer's ports.
  const std::string in = net.doc().cableAt(sniffer, 0)->id, out = net.doc().cableAt(sniffer, 1)->id;

  NetworkState s = net.state();
  for (const auto& c : {in, out}) {
    EXPECT_EQ(colorOf(s, c), "green");
    EXPECT_TRUE(cableActive(s, *s.cable(c)));
  }
  EXPECT_EQ(stateAt(s, sniffer, 0), "active");
  EXPECT_EQ(stateAt(s, sniffer, 1), "active");
  EXPECT_EQ(stateAt(s, pc1, 0), "active");
  const CableChain chain = cableChain(s, *s.cable(in));
  EXPECT_EQ(chain.endA.deviceId, pc1);
  EXPECT_EQ(chain.endB.deviceId, sw);
  EXPECT_EQ(chain.cables.size(), 2u);

  net.power(sniffer, false);
  s = net.state();
  for (const auto& c : {in, out}) {
    EXPECT_EQ(colorOf(s, c), "orange");
    EXPECT_FALSE(cableActive(s, *s.cable(c)));
  }
  EXPECT_EQ(stateAt(s, sniffer, 0), "warning");
  EXPECT_EQ(stateAt(s, sniffer, 1), "warning");
  EXPECT_EQ(stateAt(s, pc1, 0), "warning");
  // With the sniffer off, PC-2 is still cabled but has no live peer left, so it waits as well.
  EXPECT_EQ(stateAt(s, pc2, 0), "warning") << "PC-2 has nobody left in its subnet";
}

// With auto-MDIX off, a crossover cable between PC and switch has no signal. The cable turns red
// and 4 wide, and both cableStatus and cableProblemOf give eng.wrongCable. Its ports, and PC-2's
// cable without a live partner, stay orange.
TEST_F(PcSwitchPc, ACableWithoutSignalIsRedWhileItsPortsStayOrange) {
  net.settings.autoMdix = false;
  model::setCableKind(net.doc(), {c1}, std::string("cat-cross"));
  const NetworkState s = net.state();
  const model::Cable& bad = *net.doc().findCable(c1);
  EXPECT_EQ(colorOf(s, c1), "red");
  EXPECT_EQ(cableLook(s, bad, true).width, 4);
  EXPECT_EQ(cableStatus(s, bad).key, "eng.wrongCable");
  EXPECT_EQ(cableStatus(s, bad), cableProblemOf(s, bad));
  EXPECT_FALSE(cableActive(s, bad));
  EXPECT_EQ(stateAt(s, pc1, 0), "warning");
  EXPECT_EQ(stateAt(s, sw, 0), "warning");
  EXPECT_EQ(colorOf(s, c2), "orange");
}

// The stripe follows the cable kind. A cable with no kind draws like a straight one but has its
// own text key.
TEST(CableLook, CrossoverCablesAreDashedAndFiberSolid) {
  const struct {
    std::optional<std::string> kind;
    CableLook::Stripe stripe;
    const char* typeKey;
  } cases[] = {
      {"cat-straight", CableLook::Stripe::None, "app.catRecht"},
      {"cat-cross", CableLook::Stripe::Dashed, "app.catGekruist"},
      {"fiber", CableLook::Stripe::Solid, "app.glasvezel"},
      {std::nullopt, CableLook::Stripe::None, "app.catUitEenOuder"},
  };
  for (const auto& c : cases) {
    // Each case uses a fresh builder, so every case starts with new ids and an empty document.
    NetworkBuilder net;
    const std::string pc = net.pc("PC-1", "192.168.1.10"), sw = net.unmanagedSwitch();
    const std::string id = net.connect(pc, 0, sw, 0, c.kind);
    const NetworkState s = net.state();
    SCOPED_TRACE(c.kind.value_or("untyped"));
    EXPECT_EQ(cableLook(s, *s.cable(id), true).stripe, c.stripe);
    EXPECT_EQ(cableKindText(*s.cable(id)).key, c.typeKey);
  }
}

// An enterprise router's port follows its own interface, whatever is at the other end of the cable.
TEST(PortState, EnterpriseRouterPortFollowsItsInterface) {
  const struct {
    const char* name;
    const char *ip, *mask;
    bool shutdown;
    bool routerOn;
    const char* state;
    const char* color;
  } cases[] = {
      {"up and addressed", "192.168.1.1", "255.255.255.0", false, true, "active", "green"},
      {"shut down", "192.168.1.1", "255.255.255.0", true, true, "none", "orange"},
      {"up without address", "", "", false, true, "warning", "orange"},
      {"up with an invalid mask", "192.168.1.1", "255.0.255.0", false, true, "warning", "orange"},
      {"router off", "192.168.1.1", "255.255.255.0", false, false, "none", "orange"},
  };
  // The switch at the far end is always off, so the router port's state can only come from its own
  // interface. An addressed interface that is up reads "active" and green. A missing address or an
  // invalid mask reads "warning". Shutdown or router power-off reads "none".
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    NetworkBuilder net;
    const std::string r = net.place("enterprise-router", "R1");
    net.routerInterface(r, "GigabitEthernet0/0", c.ip, c.mask, c.shutdown);
    const std::string sw = net.unmanagedSwitch();
    const std::string cable = net.connect(r, 0, sw, 0, "cat-straight");
    net.power(sw, false);
    if (!c.routerOn) net.power(r, false);
    const NetworkState s = net.state();
    EXPECT_EQ(stateAt(s, r, 0), c.state);
    EXPECT_EQ(stateAt(s, r, 1), "none") << "no cable";
    EXPECT_EQ(colorOf(s, cable), c.color);
  }
}

// The physical interface has no address, but its VLAN 10 subinterface has one, and that is enough
// for the port to be active.
TEST(PortState, ARouterOnAStickPortIsActiveThroughItsSubinterface) {
  NetworkBuilder net;
  const std::string r = net.place("enterprise-router", "R1");
  net.routerInterface(r, "GigabitEthernet0/0", "", "", false);
  net.subinterface(r, "GigabitEthernet0/0.10", 10, "192.168.10.1", "255.255.255.0");
  const std::string sw = net.place("switch");
  net.connect(r, 0, sw, 0);
  EXPECT_EQ(stateAt(net.state(), r, 0), "active");
}

// A server's mgmt0 keeps working while the server is off.
TEST(PortState, ServerManagementPortFollowsOutOfBandManagement) {
  const struct {
    const char* name;
    Value oob;
    const char* state;
    const char* color;
  } cases[] = {
      {"enabled", Object{{"enabled", true}, {"ipAddress", "10.99.0.5"}, {"subnetMask", "255.255.255.0"}},
       "active", "blue"},
      {"enabled without a valid address",
       Object{{"enabled", true}, {"ipAddress", "10.99.0"}, {"subnetMask", "255.255.255.0"}}, "warning",
       "blue"},
      {"disabled", Object{{"enabled", false}, {"ipAddress", "10.99.0.5"}, {"subnetMask", "255.255.255.0"}},
       "none", "orange"},
  };
  // The out-of-band cable sits on server port 1, and the server is off in every case. When
  // enabled, the cable is blue even if the address is invalid; only the port state falls to
  // "warning". cableActive holds only for the "active" case.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    NetworkBuilder net;
    const std::string srv = net.place("server-generic", "Server-1");
    // Relies on placing "server-generic" having set serverRoles, because it is dereferenced
    // unchecked.
    net.dev(srv).config.serverRoles->asObject().set("oobManagement", c.oob);
    const std::string admin = net.pc("Admin", "10.99.0.10");
    const std::string cable = net.connect(srv, 1, admin, 0, "cat-cross");
    net.power(srv, false);
    const NetworkState s = net.state();
    EXPECT_EQ(stateAt(s, srv, 1), c.state);
    EXPECT_EQ(stateAt(s, srv, 0), "none");
    EXPECT_EQ(colorOf(s, cable), c.color);
    EXPECT_EQ(cableActive(s, *s.cable(cable)), std::string(c.state) == "active");
  }
}

// PC-1 sits on tab1's tab port, which is linked to tab2. The link is live only when tab2's port
// links back to tab1. "tab3" is not in tabs, so that case leaves both ports waiting.
TEST(PortState, ATabPortFollowsItsLink) {
  // tab1: PC-1 at T1, linked to tab2; tab2: PC-2 at its T-port, linked back or elsewhere.
  const struct {
    const char* backLink;
    const char* tabPort;
    const char* pc;
  } cases[] = {
      {"tab1", "active", "active"}, {"tab3", "warning", "warning"},  // waiting until tab2 selects tab1 too
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.backLink);
    NetworkBuilder net;
    // The second tab must be added before any reference into tabs is taken, because push_back may
    // move the tabs.
    net.tabs.push_back(model::Tab{"tab2", "ws1", "Network 2", {}, {}});
    const std::string pc1 = net.pc("PC-1", "192.168.1.10");
    const std::string port1 = net.place("tab-port");
    net.dev(port1).tabPort->links = {"tab2"};
    const std::string cable = net.connect(pc1, 0, port1, 0);

    model::PlacementContext ctx;
    ctx.settings = &net.settings;
    model::Document& other = net.tabs[1].doc;
    // The builder's helpers edit only tabs[0], so the second tab is filled through the model calls
    // directly. It shares net.ids so the ids stay distinct across both tabs.
    const std::string pc2 = model::placeDevice(other, *model::findToolboxItem("pc"), 0, 0, ctx, net.ids).id;
    const std::string port2 =
        model::placeDevice(other, *model::findToolboxItem("tab-port"), 0, 0, ctx, net.ids).id;
    other.mutDevice(port2)->tabPort->links = {c.backLink};
    model::Device& p2 = *other.mutDevice(pc2);
    p2.config.ipMode = "static";
    p2.config.ipAddress = "192.168.1.20";
    p2.config.subnetMask = "255.255.255.0";
    model::connectPorts(other, {pc2, 0, {}}, {port2, 0, {}}, std::string("cat-straight"), net.ids);

    // state() passes every tab to the recompute, with tab1 active, so the link to tab2 is seen.
    const NetworkState s = net.state();
    EXPECT_EQ(stateAt(s, port1, 0), c.tabPort);
    EXPECT_EQ(stateAt(s, pc1, 0), c.pc);
    EXPECT_EQ(cableActive(s, *s.cable(cable)), std::string(c.tabPort) == "active");
  }
}

// Placed devices without cables read "none" on every port, including the router's WAN port 0 and
// both server ports.
TEST(PortState, APortWithoutCableIsNone) {
  NetworkBuilder net;
  const std::string pc = net.pc("PC-1", "192.168.1.10");
  const std::string srv = net.place("server-generic");
  const std::string r = net.place("router");
  const NetworkState s = net.state();
  EXPECT_EQ(stateAt(s, pc, 0), "none");
  EXPECT_EQ(stateAt(s, srv, 0), "none");
  EXPECT_EQ(stateAt(s, srv, 1), "none");
  EXPECT_EQ(stateAt(s, r, 0), "none") << "the WAN port";
}

}  // namespace
}  // namespace orv::engine
