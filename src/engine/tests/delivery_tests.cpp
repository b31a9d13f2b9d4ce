/*
 * Tests deliver, deliverTo and resolveTarget, which decide whether an ICMP packet gets from one
 * device to another and, if not, return a reason code. Each test builds a small topology with
 * NetworkBuilder, such as one switch, VLANs on a managed switch, one router (OneRouter), two
 * routers (twoRouters) or a consumer router (HomeNetwork). It then reads state and checks ok,
 * reason, the cable hops and the router transits. An empty reason means success. Several cases
 * show that the hops are still reported when an address or gateway problem makes delivery fail.
 */
#include "engine/delivery.h"

#include <gtest/gtest.h>

#include "engine/tests/network_builder.h"

namespace orv::engine {
namespace {

using testing::NetworkBuilder;

// Every delivery in these tests uses this one protocol spec.
const ProtocolSpec kIcmp{"ICMP", ""};

// Reads state anew on each call, so builder changes made before the call count.
DeliveryOutcome deliverNow(const NetworkBuilder& net, const std::string& s, const std::string& t) {
  return deliver(net.state(), s, t, kIcmp);
}

// PC-1 192.168.1.10/24 and PC-2 on one unmanaged switch.
TEST(Delivery, OnOneSwitchTheAddressesDecide) {
  // ok is expected exactly when the reason string is empty. Leading zeros give the same address,
  // an octet of 300 counts as no address at all, and a source without an address is reported as
  // such.
  struct Case {
    const char* name;
    const char* pc1;
    const char* pc2;
    const char* reason;  // empty: ok
  } const cases[] = {
      {"same subnet", "192.168.1.10", "192.168.1.20", ""},
      {"leading zeros are the same address", "192.168.1.10", "192.168.001.020", ""},
      {"target in another subnet", "192.168.1.10", "192.168.2.10", "different-subnet"},
      {"target without address", "192.168.1.10", "", "no-ip-target"},
      {"target with an invalid address", "192.168.1.10", "192.168.1.300", "no-ip-target"},
      {"source without address", "", "192.168.1.20", "no-ip-source"},
  };
  for (const auto& c : cases) {
    NetworkBuilder net;
    auto pc1 = net.pc("PC-1", c.pc1), pc2 = net.pc("PC-2", c.pc2), sw = net.unmanagedSwitch();
    auto a = net.connect(pc1, 0, sw, 0), b = net.connect(pc2, 0, sw, 1);
    DeliveryOutcome o = deliverNow(net, pc1, pc2);
    EXPECT_EQ(o.ok, *c.reason == 0) << c.name;
    EXPECT_EQ(o.reason, c.reason) << c.name;
    // The path is known whatever the addresses say.
    ASSERT_TRUE(o.hops) << c.name;
    // Each hop lists the cable and the devices it leads from and to: PC-1 to the switch, then the
    // switch to PC-2. No router is crossed, so there are no transits.
    EXPECT_EQ(*o.hops, (std::vector<Hop>{{a, pc1, sw}, {b, sw, pc2}})) << c.name;
    EXPECT_TRUE(o.transits.empty()) << c.name;
  }
}

// PC-1 on VLAN 10 and PC-2 on VLAN 20 of one managed switch; the router, when there is one, sits in VLAN 10.
TEST(Delivery, WithoutAWayBetweenVlansTheGatewayTellsTheReason) {
  struct Case {
    const char* name;
    bool router;
    const char* gateway;
    const char* reason;
  } const cases[] = {
      {"no router", false, "192.168.10.1", "vlan-blocked"},
      {"router at PC-1's gateway with no way on", true, "192.168.10.1", "no-route"},
      {"router present but not PC-1's gateway", true, "192.168.10.254", "vlan-blocked"},
      {"no gateway at all", true, "", "vlan-blocked"},
  };
  for (const auto& c : cases) {
    NetworkBuilder net;
    auto pc1 = net.pc("PC-1", "192.168.10.10"), pc2 = net.pc("PC-2", "192.168.20.10");
    auto sw = net.place("switch");
    // Ports 0 and 2 are in VLAN 10 and port 1 in VLAN 20, so the router on port 2 shares VLAN 10
    // with PC-1 only.
    net.switchPorts(sw, {{0, Value(10)}, {1, Value(20)}, {2, Value(10)}});
    net.gateway(pc1, c.gateway);
    net.gateway(pc2, "192.168.20.1");
    net.connect(pc1, 0, sw, 0);
    net.connect(pc2, 0, sw, 1);
    if (c.router) {
      auto r = net.place("enterprise-router", "R1");
      net.routerInterface(r, "GigabitEthernet0/0", "192.168.10.1", "255.255.255.0", false);
      net.connect(r, 0, sw, 2);
    }
    DeliveryOutcome o = deliverNow(net, pc1, pc2);
    EXPECT_FALSE(o.ok) << c.name;
    EXPECT_EQ(o.reason, c.reason) << c.name;
    EXPECT_FALSE(o.hops) << c.name;
  }
}

// PC-1 - Switch-1 - PC-2, all in 192.168.1.0/24; each case breaks one thing.
TEST(Delivery, MissingCablesAndPowerAreToldApart) {
  // Who indexes the ids array below; None points at the empty first entry and is never used as a
  // device.
  enum Who { None, Pc1, Sw, Pc2 };
  struct Case {
    const char* name;
    const char* pc2Cable;  // with Auto-MDIX off
    Who off, booting;
    const char* reason;
  } const cases[] = {
      {"straight cables", "cat-straight", None, None, ""},
      {"crossed cable between PC and switch", "cat-cross", None, None, "no-physical-path"},
      {"switch off", "cat-straight", Sw, None, "path-device-off"},
      {"switch booting", "cat-straight", None, Sw, "path-device-off"},
      {"source off", "cat-straight", Pc1, None, "device-off"},
      {"target off", "cat-straight", Pc2, None, "device-off"},
      {"source booting", "cat-straight", None, Pc1, "device-off"},
      {"target booting", "cat-straight", None, Pc2, "device-off"},
  };
  for (const auto& c : cases) {
    NetworkBuilder net;
    // With Auto-MDIX off, the crossover cable between PC and switch carries no signal, which gives
    // no-physical-path.
    net.settings.autoMdix = false;
    auto pc1 = net.pc("PC-1", "192.168.1.10"), pc2 = net.pc("PC-2", "192.168.1.20"),
         sw = net.unmanagedSwitch();
    net.connect(pc1, 0, sw, 0);
    net.connect(pc2, 0, sw, 1, c.pc2Cable);
    const std::string ids[] = {"", pc1, sw, pc2};
    // Off and booting give the same reason: path-device-off for the switch in between, and
    // device-off for either end.
    if (c.off != None) net.power(ids[c.off], false);
    if (c.booting != None) net.boot(ids[c.booting]);
    DeliveryOutcome o = deliverNow(net, pc1, pc2);
    EXPECT_EQ(o.ok, *c.reason == 0) << c.name;
    EXPECT_EQ(o.reason, c.reason) << c.name;
  }
}

// PC-1 10.1.0.10 - Switch-1 - R1 - Switch-2 - PC-2 10.2.0.10.
struct OneRouter {
  NetworkBuilder net;
  std::string pc1, sw1, r, sw2, pc2;
  std::vector<std::string> cables;

  OneRouter() {
    pc1 = net.pc("PC-1", "10.1.0.10");
    sw1 = net.place("switch", "Switch-1");
    r = net.place("enterprise-router", "R1");
    sw2 = net.place("switch", "Switch-2");
    pc2 = net.pc("PC-2", "10.2.0.10");
    net.gateway(pc1, "10.1.0.1");
    net.gateway(pc2, "10.2.0.1");
    net.routerInterface(r, "GigabitEthernet0/0", "10.1.0.1", "255.255.255.0", false);
    net.routerInterface(r, "GigabitEthernet0/1", "10.2.0.1", "255.255.255.0", false);
    cables = {net.connect(pc1, 0, sw1, 0), net.connect(sw1, 1, r, 0), net.connect(r, 1, sw2, 1),
              net.connect(sw2, 0, pc2, 0)};
  }
};

TEST(Delivery, OneRouterCarriesTrafficBetweenItsNetworks) {
  OneRouter n;
  DeliveryOutcome o = deliverNow(n.net, n.pc1, n.pc2);
  EXPECT_TRUE(o.ok) << o.reason;
  ASSERT_TRUE(o.hops);
  EXPECT_EQ(*o.hops, (std::vector<Hop>{{n.cables[0], n.pc1, n.sw1},
                                       {n.cables[1], n.sw1, n.r},
                                       {n.cables[2], n.r, n.sw2},
                                       {n.cables[3], n.sw2, n.pc2}}));
  // One router is crossed, in on its port-0 key and out on its port-1 key, and the gateways used
  // on each side are reported.
  ASSERT_EQ(o.transits.size(), 1u);
  EXPECT_EQ(o.transits[0].routerId, n.r);
  EXPECT_EQ(o.transits[0].inKey, routerPortKey(n.r, 0));
  EXPECT_EQ(o.transits[0].outKey, routerPortKey(n.r, 1));
  EXPECT_EQ(o.sourceSideGatewayIp, "10.1.0.1");
  EXPECT_EQ(o.targetSideGatewayIp, "10.2.0.1");
}

// Each PC's gateway must be the router interface in its own subnet; the other interface or none
// gives no-gateway-route, while the hops are still found.
TEST(Delivery, RoutedTrafficNeedsTheGatewaysOfBothEnds) {
  struct Case {
    const char* name;
    const char* pc1Gateway;
    const char* pc2Gateway;
    const char* reason;
  } const cases[] = {
      {"both gateways right", "10.1.0.1", "10.2.0.1", ""},
      {"PC-1's gateway is the router's other interface", "10.2.0.1", "10.2.0.1", "no-gateway-route"},
      {"PC-1 without gateway", "", "10.2.0.1", "no-gateway-route"},
      {"PC-2's gateway is the router's other interface", "10.1.0.1", "10.1.0.1", "no-gateway-route"},
      {"PC-2 without gateway", "10.1.0.1", "", "no-gateway-route"},
  };
  for (const auto& c : cases) {
    OneRouter n;
    n.net.gateway(n.pc1, c.pc1Gateway);
    n.net.gateway(n.pc2, c.pc2Gateway);
    DeliveryOutcome o = deliverNow(n.net, n.pc1, n.pc2);
    EXPECT_EQ(o.ok, *c.reason == 0) << c.name;
    EXPECT_EQ(o.reason, c.reason) << c.name;
    EXPECT_TRUE(o.hops) << c.name;  // the way itself was found
  }
}

// The way through the router exists whatever PC-1's own settings are; the missing address is the reason.
TEST(Delivery, ARoutedSourceWithoutAddressIsToldSo) {
  OneRouter n;
  n.net.setStatic(n.pc1, "", "");
  DeliveryOutcome o = deliverNow(n.net, n.pc1, n.pc2);
  EXPECT_EQ(o.reason, "no-ip-source");
  EXPECT_TRUE(o.hops);
}

// In static mode the packet passes sw1, R1, R2, sw2 and reaches PC-2. Only the to-device of each
// hop is collected, so PC-1 itself is not listed. Two transits go out and two come back, the
// return starting at R2.
TEST(Delivery, TwoRoutersJoinedByALinkNetworkForwardByStaticRoutes) {
  NetworkBuilder net;
  net.settings.enterpriseRoutingMode = "static";
  auto n = net.twoRouters();
  DeliveryOutcome o = deliverNow(net, n.pc1, n.pc2);
  EXPECT_TRUE(o.ok) << o.reason;
  ASSERT_TRUE(o.hops);
  std::vector<std::string> devices;
  for (const auto& h : *o.hops)
    devices.push_back(h.toDeviceId);
  EXPECT_EQ(devices, (std::vector<std::string>{n.sw1, n.r1, n.r2, n.sw2, n.pc2}));
  ASSERT_EQ(o.transits.size(), 2u);
  EXPECT_EQ(o.transits[0].routerId, n.r1);
  EXPECT_EQ(o.transits[1].routerId, n.r2);
  // R2 forwards toward PC-2's network out of its port 0.
  EXPECT_EQ(o.transits[1].outKey, routerPortKey(n.r2, 0));
  ASSERT_EQ(o.returnTransits.size(), 2u);
  EXPECT_EQ(o.returnTransits[0].routerId, n.r2);

  // And back the other way.
  EXPECT_TRUE(deliverNow(net, n.pc2, n.pc1).ok);
}

// R2 knows no way back to PC-1's network; only the routing mode decides whether the reply comes home.
TEST(Delivery, AMissingRouteBackMattersOnlyInStaticMode) {
  struct Case {
    const char* mode;
    bool r1Route;  // without it, R1 finds R2 by itself in "auto" mode
    const char* reason;
  } const cases[] = {
      {"static", true, "no-return-route"},
      {"auto", true, ""},
      {"auto", false, ""},
  };
  for (const auto& c : cases) {
    NetworkBuilder net;
    net.settings.enterpriseRoutingMode = c.mode;
    auto n = net.twoRouters();
    // Replacing staticRoutes with an empty array removes every static route of that router.
    net.dev(n.r2).enterpriseRouter->asObject()["staticRoutes"] = Array{};
    if (!c.r1Route) net.dev(n.r1).enterpriseRouter->asObject()["staticRoutes"] = Array{};
    DeliveryOutcome o = deliverNow(net, n.pc1, n.pc2);
    EXPECT_EQ(o.ok, *c.reason == 0) << c.mode << " " << c.r1Route;
    EXPECT_EQ(o.reason, c.reason) << c.mode << " " << c.r1Route;
  }
}

TEST(Delivery, InStaticModeARouterWithoutARouteGoesNowhere) {
  NetworkBuilder net;
  net.settings.enterpriseRoutingMode = "static";
  auto n = net.twoRouters();
  net.dev(n.r1).enterpriseRouter->asObject()["staticRoutes"] = Array{};
  DeliveryOutcome o = deliverNow(net, n.pc1, n.pc2);
  // In static mode, R1 without routes has no way on, which gives no-route.
  EXPECT_EQ(o.reason, "no-route");
}

TEST(Delivery, ADefaultRouteCarriesWhatNoOtherRouteDoes) {
  NetworkBuilder net;
  net.settings.enterpriseRoutingMode = "static";
  auto n = net.twoRouters();
  net.dev(n.r1).enterpriseRouter->asObject()["staticRoutes"] = Array{};
  net.staticRoute(n.r1, "0.0.0.0", "0.0.0.0", "10.0.0.2");
  EXPECT_TRUE(deliverNow(net, n.pc1, n.pc2).ok);
}

// Router-1 (consumer): port 0 WAN, LAN 192.168.1.1/24 on the other ports; PC-1 on the LAN.
struct HomeNetwork {
  NetworkBuilder net;
  std::string router, pc1;

  // PC-1 sits on router port 1, the LAN side, with the router's LAN address as gateway; nothing is
  // on port 0 until wanPc cables a device there.
  HomeNetwork() {
    router = net.place("router", "Router-1");
    pc1 = net.pc("PC-1", "192.168.1.10");
    net.gateway(pc1, "192.168.1.1");
    net.connect(pc1, 0, router, 1);
  }
  // A PC in the WAN subnet, the router with a static WAN address.
  std::string wanPc(const char* ip = "100.64.0.1") {
    net.dev(router).config.routerWan = Object{{"mode", "static"},
                                              {"ipAddress", "100.64.0.2"},
                                              {"subnetMask", "255.255.255.0"},
                                              {"gateway", "100.64.0.1"}};
    auto pc = net.pc("PC-W", ip);
    net.connect(pc, 0, router, 0);
    return pc;
  }
};

TEST(Delivery, AConsumerRouterTranslatesOutwardOnly) {
  HomeNetwork home;
  auto wan = home.wanPc();
  // Outward, the packet passes the router and reaches the WAN PC in two hops.
  DeliveryOutcome out = deliverNow(home.net, home.pc1, wan);
  EXPECT_TRUE(out.ok) << out.reason;
  ASSERT_TRUE(out.hops);
  ASSERT_EQ(out.hops->size(), 2u);
  EXPECT_EQ((*out.hops)[0].toDeviceId, home.router);
  EXPECT_EQ((*out.hops)[1].toDeviceId, wan);

  // Inward traffic that was not asked for is stopped by the address translation with nat-blocked.
  DeliveryOutcome in = deliverNow(home.net, wan, home.pc1);
  EXPECT_FALSE(in.ok);
  EXPECT_EQ(in.reason, "nat-blocked");
}

TEST(Delivery, TheLanDeviceOfANatPathNeedsTheRouterAsGateway) {
  struct Case {
    const char* name;
    const char* lanIp;
    const char* lanGateway;
    const char* wanIp;
    const char* reason;
  } const cases[] = {
      {"gateway is the router", "192.168.1.10", "192.168.1.1", "100.64.0.1", ""},
      {"gateway is another address", "192.168.1.10", "192.168.1.254", "100.64.0.1", "no-gateway-route"},
      {"no gateway", "192.168.1.10", "", "100.64.0.1", "no-gateway-route"},
      {"router's address outside the LAN device's subnet", "192.168.2.10", "192.168.1.1", "100.64.0.1",
       "no-gateway-route"},
      {"LAN device without address", "", "192.168.1.1", "100.64.0.1", "no-ip-source"},
      {"WAN device without address", "192.168.1.10", "192.168.1.1", "", "no-ip-target"},
  };
  for (const auto& c : cases) {
    HomeNetwork home;
    // The mask stays /24 in every case, so only the address and the gateway vary.
    home.net.setStatic(home.pc1, c.lanIp, "255.255.255.0");
    home.net.gateway(home.pc1, c.lanGateway);
    auto wan = home.wanPc(c.wanIp);
    DeliveryOutcome o = deliverNow(home.net, home.pc1, wan);
    EXPECT_EQ(o.ok, *c.reason == 0) << c.name;
    EXPECT_EQ(o.reason, c.reason) << c.name;
  }
}

// With a wcd on port 0, the internet address resolves through the settings' site list to an
// InternetSite, and the delivery ends at the wcd. deliver given the wcd plus the site address also
// succeeds. The reverse direction is nat-blocked, and a wrong gateway gives no-gateway-route.
TEST(Delivery, ALanDeviceReachesTheInternetThroughAWanPort) {
  HomeNetwork home;
  auto wcd = home.net.place("wcd");
  home.net.connect(home.router, 0, wcd, 0);
  const NetworkState s = home.net.state();
  ResolvedTarget site = resolveTarget(s, "198.51.100.20", home.net.settings.internetSites);
  ASSERT_EQ(site.kind, ResolvedTarget::Kind::InternetSite);

  DeliveryOutcome o = deliverTo(s, home.pc1, site, kIcmp);
  EXPECT_TRUE(o.ok) << o.reason;
  ASSERT_TRUE(o.hops);
  ASSERT_FALSE(o.hops->empty());
  EXPECT_EQ(o.hops->back().toDeviceId, wcd);
  EXPECT_TRUE(deliver(s, home.pc1, wcd, kIcmp, "198.51.100.20").ok);

  // Nothing comes in unasked.
  EXPECT_EQ(deliver(s, wcd, home.pc1, kIcmp).reason, "nat-blocked");

  home.net.gateway(home.pc1, "192.168.1.254");
  EXPECT_EQ(deliverTo(home.net.state(), home.pc1, site, kIcmp).reason, "no-gateway-route");
}

TEST(Delivery, TheInternetNeedsAWanPort) {
  HomeNetwork home;
  const NetworkState s = home.net.state();
  ResolvedTarget site = resolveTarget(s, "198.51.100.20", home.net.settings.internetSites);
  // Without a wcd the site still resolves, but no cable leads to it.
  EXPECT_EQ(deliverTo(s, home.pc1, site, kIcmp).reason, "no-physical-path");
}

// Each address resolves to one owner. The switch's management address wins over PC-2's identical
// address. A shut interface and disabled server management stay Unresolved. Addresses with spaces
// or leading zeros still match PC-1. A consumer router's LAN address resolves as a plain device
// under its bare id. A site address gives only the site name. Unknown addresses and the
// three-octet "192.168.1" are Unresolved.
TEST(ResolveTarget, AnAddressNamesTheFirstKindThatOwnsIt) {
  NetworkBuilder net;
  auto sw = net.place("switch", "Switch-1");  // management address 192.168.1.254
  auto r = net.place("enterprise-router", "R1");
  net.routerInterface(r, "GigabitEthernet0/0", "10.0.0.1", "255.255.255.0", false);
  net.routerInterface(r, "GigabitEthernet0/1", "10.0.1.1", "255.255.255.0", true);
  auto server = net.place("server-web", "Server-1");
  net.setStatic(server, "192.168.1.50", "255.255.255.0");
  net.dev(server).config.serverRoles->asObject().set(
      "oobManagement",
      Object{{"enabled", true}, {"ipAddress", "172.16.0.5"}, {"subnetMask", "255.255.255.0"}});
  auto off = net.place("server-web", "Server-2");
  net.dev(off).config.serverRoles->asObject().set(
      "oobManagement",
      Object{{"enabled", false}, {"ipAddress", "172.16.0.6"}, {"subnetMask", "255.255.255.0"}});
  auto home = net.place("router", "Router-1");  // LAN 192.168.1.1
  net.dev(home).config.routerWan =
      Object{{"mode", "static"}, {"ipAddress", "100.64.0.2"}, {"subnetMask", "255.255.255.0"}};
  auto pc = net.pc("PC-1", "192.168.1.10");
  auto twin = net.pc("PC-2", "192.168.1.254");  // the switch's management address wins
  (void)twin;
  const NetworkState s = net.state();

  using Kind = ResolvedTarget::Kind;
  struct Case {
    const char* address;
    Kind kind;
    std::string deviceId, nodeKey, siteName;
  } const cases[] = {
      {"192.168.1.254", Kind::SwitchManagement, sw, switchVlanKey(sw, 1), ""},
      {"10.0.0.1", Kind::RouterInterface, r, routerPortKey(r, 0), ""},
      {"10.0.1.1", Kind::Unresolved, "", "", ""},  // shut down
      {"172.16.0.5", Kind::ServerManagement, server, mgmtKey(server), ""},
      {"172.16.0.6", Kind::Unresolved, "", "", ""},  // management switched off
      {"100.64.0.2", Kind::ConsumerRouterWan, home, wanKey(home), ""},
      {"192.168.1.10", Kind::Device, pc, pc, ""},
      {"192.168.001.010", Kind::Device, pc, pc, ""},
      {" 192.168.1.10 ", Kind::Device, pc, pc, ""},
      {"192.168.1.50", Kind::Device, server, server, ""},
      {"192.168.1.1", Kind::Device, home, home, ""},
      {"198.51.100.20", Kind::InternetSite, "", "", "www.orv-school.nl"},
      {"203.0.113.254", Kind::Unresolved, "", "", ""},
      {"10.99.99.99", Kind::Unresolved, "", "", ""},
      {"192.168.1", Kind::Unresolved, "", "", ""},
  };
  for (const auto& c : cases) {
    // The settings' site list is passed so that the internet address can resolve to its site.
    ResolvedTarget t = resolveTarget(s, c.address, net.settings.internetSites);
    EXPECT_EQ(t.kind, c.kind) << c.address;
    EXPECT_EQ(t.deviceId, c.deviceId) << c.address;
    EXPECT_EQ(t.nodeKey, c.nodeKey) << c.address;
    EXPECT_EQ(t.siteName, c.siteName) << c.address;
  }
}

// PC-1 pings the router's interfaces: the near one directly, the far one through the near one.
TEST(DeliverTo, ARouterInterfaceAnswersNearAndFar) {
  struct Case {
    const char* name;
    const char* address;
    const char* pc1Gateway;
    const char* reason;
  } const cases[] = {
      {"near interface", "10.1.0.1", "10.1.0.1", ""},
      {"near interface without gateway", "10.1.0.1", "", ""},
      {"far interface", "10.2.0.1", "10.1.0.1", ""},
      {"far interface with the wrong gateway", "10.2.0.1", "10.1.0.99", "no-gateway-route"},
  };
  for (const auto& c : cases) {
    OneRouter n;
    n.net.gateway(n.pc1, c.pc1Gateway);
    const NetworkState s = n.net.state();
    // An empty site list is enough, since both addresses belong to router interfaces.
    ResolvedTarget t = resolveTarget(s, c.address, {});
    ASSERT_EQ(t.kind, ResolvedTarget::Kind::RouterInterface) << c.name;
    DeliveryOutcome o = deliverTo(s, n.pc1, t, kIcmp);
    EXPECT_EQ(o.ok, *c.reason == 0) << c.name;
    EXPECT_EQ(o.reason, c.reason) << c.name;
  }
}

// Addresses behind R1 that are no host of their own: only a layer-3 switch's management address is
// reached through the router; a layer-2 switch, a server's out-of-band management and a consumer
// router's WAN side answer only inside their own subnet.
TEST(DeliverTo, ManagementAndWanAddressesAcrossARouter) {
  enum Owner { Layer2Switch, Layer3Switch, ServerManagement, ConsumerWan };
  struct Case {
    const char* name;
    Owner owner;
    const char* reason;
  } const cases[] = {
      {"layer-2 switch", Layer2Switch, "no-route"},
      {"layer-3 switch", Layer3Switch, ""},
      {"server management", ServerManagement, "no-route"},
      {"consumer router WAN", ConsumerWan, "no-route"},
  };
  for (const auto& c : cases) {
    OneRouter n;
    // sw2's management address lies in PC-2's network; the L3 layer alone lets PC-1 reach it
    // through R1.
    n.net.dev(n.sw2).managementIp = "10.2.0.254";
    n.net.dev(n.sw2).switchLayer = c.owner == Layer3Switch ? "L3" : "L2";
    std::string address = "10.2.0.254";
    auto kind = ResolvedTarget::Kind::SwitchManagement;
    if (c.owner == ServerManagement) {
      auto server = n.net.place("server-web", "Server-1");
      n.net.dev(server).config.serverRoles->asObject().set(
          "oobManagement",
          Object{{"enabled", true}, {"ipAddress", "10.2.0.50"}, {"subnetMask", "255.255.255.0"}});
      // The server is cabled by its port 1, the port that attaches as its management key once
      // out-of-band management is enabled.
      n.net.connect(server, 1, n.sw2, 2);
      address = "10.2.0.50";
      kind = ResolvedTarget::Kind::ServerManagement;
    } else if (c.owner == ConsumerWan) {
      auto home = n.net.place("router", "Router-1");
      n.net.dev(home).config.routerWan = Object{{"mode", "static"},
                                                {"ipAddress", "10.2.0.60"},
                                                {"subnetMask", "255.255.255.0"},
                                                {"gateway", "10.2.0.1"}};
      n.net.connect(home, 0, n.sw2, 2);
      address = "10.2.0.60";
      kind = ResolvedTarget::Kind::ConsumerRouterWan;
    }
    const NetworkState s = n.net.state();
    ResolvedTarget t = resolveTarget(s, address, {});
    ASSERT_EQ(t.kind, kind) << c.name;
    DeliveryOutcome o = deliverTo(s, n.pc1, t, kIcmp);
    EXPECT_EQ(o.ok, *c.reason == 0) << c.name;
    EXPECT_EQ(o.reason, c.reason) << c.name;
  }
}

TEST(DeliverTo, ASwitchManagementAddressAnswersInItsOwnSubnet) {
  struct Case {
    const char* pcIp;
    const char* reason;
  } const cases[] = {
      {"192.168.1.10", ""},
      {"192.168.2.10", "different-subnet"},
      {"", "no-ip-source"},
  };
  for (const auto& c : cases) {
    NetworkBuilder net;
    auto pc = net.pc("PC-1", c.pcIp);
    auto sw = net.place("switch");
    net.connect(pc, 0, sw, 0);
    const NetworkState s = net.state();
    DeliveryOutcome o = deliverTo(s, pc, resolveTarget(s, "192.168.1.254", {}), kIcmp);
    EXPECT_EQ(o.ok, *c.reason == 0) << c.pcIp;
    EXPECT_EQ(o.reason, c.reason) << c.pcIp;
  }
}

}  // namespace
}  // namespace orv::engine
