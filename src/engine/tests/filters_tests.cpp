/*
 * Tests the engine's traffic filters: host firewalls, firewall devices, standard and extended
 * access lists on enterprise routers, NAT as it affects outbound lists, and a consumer router's
 * WAN side. Small helpers build rule objects in the shape the engine reads from device config.
 * Fixtures build topologies whose config a test then changes before calling net.state(). Each
 * net.state() call reflects the config at that moment, as the DHCP test shows by calling it before
 * and after a firewall change. Delivery outcomes carry the blocking reason, the device and the
 * access-list hits, which pingLines turns into the messages the tests compare in English.
 */
#include "engine/filters.h"

#include <gtest/gtest.h>

#include <functional>

#include "engine/ping.h"
#include "engine/tests/network_builder.h"
#include "i18n/catalog.h"

namespace orv::engine {
namespace {

using testing::NetworkBuilder;

// kIcmp has an empty port, meaning a request with no port. kWeb is TCP to port 80.
const ProtocolSpec kIcmp{"ICMP", ""};
const ProtocolSpec kWeb{"TCP", "80"};

// The id and name are fixed because the host firewall decides only on protocol, port and action.
Value rule(const char* protocol, const char* port, const char* action) {
  return Object{{"id", "r"}, {"name", ""}, {"protocol", protocol}, {"port", port}, {"action", action}};
}

model::Device withFirewall(bool enabled, Array rules) {
  model::Device d;
  d.type = model::DeviceType::SERVER;
  d.config.firewall = Object{{"enabled", enabled}, {"rules", std::move(rules)}};
  return d;
}

// These cases establish the host firewall rules. A disabled firewall admits everything, even under
// a block-all rule. An enabled firewall without a matching rule refuses. The first rule whose
// protocol and port match decides, and ALL matches any protocol. An empty rule port matches every
// port, and the rule's port is trimmed before comparing.
TEST(HostFirewall, TheFirstRuleOnProtocolAndPortDecidesAndNoRuleRefuses) {
  // An empty network state suffices here, since these cases decide on the device's own firewall
  // alone.
  const NetworkState none;
  const struct {
    const char* name;
    bool enabled;
    Array rules;
    ProtocolSpec request;
    bool admitted;
  } cases[] = {
      {"off admits everything", false, {rule("ALL", "", "block")}, kIcmp, true},
      {"on without rules refuses", true, {}, kIcmp, false},
      {"web allowed: web passes", true, {rule("TCP", "80", "allow")}, kWeb, true},
      {"web allowed: ping does not", true, {rule("TCP", "80", "allow")}, kIcmp, false},
      {"web allowed: another port does not", true, {rule("TCP", "80", "allow")}, {"TCP", "443"}, false},
      {"a port is compared trimmed", true, {rule("TCP", " 80 ", "allow")}, kWeb, true},
      {"block all above an allow", true, {rule("ALL", "", "block"), rule("ICMP", "", "allow")}, kIcmp, false},
      {"an empty port is every port", true, {rule("UDP", "", "allow")}, {"UDP", "53"}, true},
      {"a request without port meets a port rule", true, {rule("TCP", "80", "block")}, {"TCP", ""}, false},
      {"another protocol is skipped", true, {rule("UDP", "", "block"), rule("ALL", "", "allow")}, kIcmp, true},
  };
  for (const auto& c : cases)
    EXPECT_EQ(hostFirewallAdmits(none, withFirewall(c.enabled, c.rules), c.request), c.admitted) << c.name;
}

TEST(FirewallDevice, AddressFieldsAndRulesMatchInOrderWithTheDefaultPolicyLast) {
  const struct {
    const char* field;
    const char* address;
    bool match;
  } fields[] = {
      {"", "10.0.0.1", true},         {"any", "10.0.0.1", true},          {" ANY ", "10.0.0.1", true},
      {"*", "", true},                {"0.0.0.0/0", "bad", true},         {"10.0.0.1", "10.0.0.1", true},
      {"10.0.0.1", "10.0.0.2", false}, {"192.168.10.0/24", "192.168.10.77", true},
      {"192.168.10.0/24", "192.168.11.1", false}, {"192.168.10.0/33", "192.168.10.1", false},
      {"10.0.0.1", "", false},
  };
  for (const auto& f : fields)
    EXPECT_EQ(firewallAddressMatch(f.field, f.address), f.match) << f.field << " / " << f.address;

  model::Device fw;
  fw.type = model::DeviceType::FIREWALL;
  // Each call replaces the whole firewallDevice object, so earlier rules do not carry over.
  auto set = [&](const char* policy, Array rules, bool enabled = true) {
    fw.firewallDevice = Object{{"mode", "bridge"}, {"enabled", enabled}, {"defaultPolicy", policy}, {"rules", rules}};
  };
  auto fwRule = [](const char* src, const char* dst, const char* protocol, const char* port, const char* action) {
    return Object{{"source", src}, {"destination", dst}, {"protocol", protocol}, {"port", port}, {"action", action}};
  };
  set("allow", {});
  // With no rules, the default policy alone decides, unless filtering is disabled, which admits
  // everything.
  EXPECT_TRUE(firewallDeviceAdmits(fw, "10.0.0.1", "10.0.0.2", kIcmp)) << "allow and no rules";
  set("block", {});
  EXPECT_FALSE(firewallDeviceAdmits(fw, "10.0.0.1", "10.0.0.2", kIcmp));
  set("block", {}, false);
  EXPECT_TRUE(firewallDeviceAdmits(fw, "10.0.0.1", "10.0.0.2", kIcmp)) << "filtering off";
  set("block", {fwRule("any", "192.168.10.0/24", "TCP", "80", "allow"), fwRule("", "", "ALL", "", "block")});
  EXPECT_TRUE(firewallDeviceAdmits(fw, "10.0.0.1", "192.168.10.77", kWeb));
  EXPECT_FALSE(firewallDeviceAdmits(fw, "10.0.0.1", "192.168.11.1", kWeb));
  EXPECT_FALSE(firewallDeviceAdmits(fw, "10.0.0.1", "192.168.10.77", {"TCP", "443"}));
  set("allow", {fwRule("", "", "ICMP", "", "block")});
  EXPECT_FALSE(firewallDeviceAdmits(fw, "10.0.0.1", "10.0.0.2", kIcmp));
  EXPECT_TRUE(firewallDeviceAdmits(fw, "10.0.0.1", "10.0.0.2", kWeb));
}

// Access lists as the console writes them.
Value standardEntry(int number, const char* action, const char* network, const char* wildcard) {
  return Object{{"number", number}, {"action", action}, {"network", network}, {"wildcard", wildcard}};
}
// Addresses are matched with wildcard masks. The seq value, not the position in the array, sets
// the evaluation order.
Object extended(int seq, const char* action, const char* protocol, const char* src, const char* srcWild,
                const char* dst, const char* dstWild) {
  return Object{{"seq", seq},          {"action", action},  {"protocol", protocol},
                {"source", src},       {"sourceWildcard", srcWild}, {"destination", dst},
                {"destinationWildcard", dstWild}};
}

// List 110 is stored as web (20), high (30), echo (10), established (40), yet ping matches echo
// with seq 10, so rules are tried by ascending seq. A list that runs out of rules denies with no
// seq, which is the implicit deny. A list that does not exist, or has no entries, reports exists
// false with permit true.
TEST(AccessLists, StandardAndExtendedListsDecideByTheirFirstMatchingRule) {
  model::Device r;
  r.type = model::DeviceType::ROUTER_ENTERPRISE;
  Object web = extended(20, "permit", "tcp", "0.0.0.0", "255.255.255.255", "192.168.10.5", "0.0.0.0");
  web.set("destinationPort", Object{{"op", "eq"}, {"port", 80}});
  Object high = extended(30, "permit", "udp", "0.0.0.0", "255.255.255.255", "0.0.0.0", "255.255.255.255");
  high.set("destinationPort", Object{{"op", "range"}, {"port", 1000}, {"to", 2000}});
  Object echo = extended(10, "permit", "icmp", "10.0.0.0", "0.0.0.255", "0.0.0.0", "255.255.255.255");
  echo.set("icmpType", "echo");
  Object established = extended(40, "permit", "tcp", "0.0.0.0", "255.255.255.255", "0.0.0.0", "255.255.255.255");
  established.set("established", true);
  r.enterpriseRouter = Object{
      {"accessLists", Array{standardEntry(1, "deny", "10.0.0.5", "0.0.0.0"),
                            standardEntry(1, "permit", "10.0.0.0", "0.0.0.255"),
                            standardEntry(2, "permit", "0.0.0.0", "255.255.255.255")}},
      {"extendedAcls", Array{Object{{"id", "110"}, {"rules", Array{web, high, echo, established}}},
                             Object{{"id", "EMPTY"}, {"rules", Array{}}}}}};
  const auto filters = model::RouterFilters::of(r);
  auto ask = [&](const char* acl, Flow f) { return evaluateAcl(filters, acl, f); };
  const Flow ping = Flow::request(kIcmp, "10.0.0.9", "192.168.10.5");
  const Flow webRequest = Flow::request(kWeb, "172.16.0.1", "192.168.10.5");
  const struct {
    const char* name;
    const char* acl;
    Flow flow;
    bool exists, permit;
    std::optional<int> seq;
  } cases[] = {
      {"standard: the first matching entry", "1", Flow::request(kIcmp, "10.0.0.5", "1.1.1.1"), true, false, 10},
      {"standard: the second entry", "1", ping, true, true, 20},
      {"standard: the implicit deny", "1", Flow::request(kIcmp, "10.0.1.1", "1.1.1.1"), true, false, std::nullopt},
      {"standard: any", "2", ping, true, true, 10},
      {"standard number without entries is missing", "3", ping, false, true, std::nullopt},
      {"extended list that does not exist", "120", ping, false, true, std::nullopt},
      {"extended list without rules", "EMPTY", ping, false, true, std::nullopt},
      {"rules in sequence order: echo first", "110", ping, true, true, 10},
      {"echo-reply is not echo", "110", ping.replyTo(), true, false, std::nullopt},
      {"tcp eq 80 to the host", "110", webRequest, true, true, 20},
      {"tcp to another host falls to the implicit deny", "110", Flow::request(kWeb, "1.1.1.1", "192.168.10.6"),
       true, false, std::nullopt},
      {"udp range", "110", Flow::request({"UDP", "1500"}, "1.1.1.1", "2.2.2.2"), true, true, 30},
      {"udp out of range", "110", Flow::request({"UDP", "2001"}, "1.1.1.1", "2.2.2.2"), true, false, std::nullopt},
      {"established lets a tcp reply through", "110", Flow::request({"TCP", "22"}, "1.1.1.1", "2.2.2.2").replyTo(),
       true, true, 40},
      {"established is no request", "110", Flow::request({"TCP", "22"}, "1.1.1.1", "2.2.2.2"), true, false,
       std::nullopt},
  };
  for (const auto& c : cases) {
    const AclDecision d = ask(c.acl, c.flow);
    EXPECT_EQ(d.exists, c.exists) << c.name;
    EXPECT_EQ(d.permit, c.permit) << c.name;
    EXPECT_EQ(d.seq, c.seq) << c.name;
  }
  EXPECT_TRUE(wildcardMatch("10.0.0.77", "10.0.0.0", "0.0.0.255"));
  EXPECT_FALSE(wildcardMatch("10.0.1.77", "10.0.0.0", "0.0.0.255"));
  EXPECT_TRUE(wildcardMatch("not an address", "0.0.0.0", "255.255.255.255"));
  EXPECT_FALSE(wildcardMatch("not an address", "10.0.0.0", "0.0.0.255"));
}

// Renders an engine message with the built-in catalog so tests can compare English text.
std::string english(const Message& m) {
  return i18n::translate(i18n::Catalog::builtIn(), i18n::Lang::En, m);
}

// PC-1 10.0.0.10 behind R1 Gi0/0 (10.0.0.1), the server 192.168.10.5 behind Gi0/1 (192.168.10.1).
struct RoutedPair {
  NetworkBuilder net;
  std::string pc, server, router;
  RoutedPair() {
    pc = net.pc("PC-1", "10.0.0.10");
    net.gateway(pc, "10.0.0.1");
    server = net.place("server-web", "Web-1");
    net.setStatic(server, "192.168.10.5", "255.255.255.0");
    net.gateway(server, "192.168.10.1");
    // The server's own firewall is off, so only the router's access lists decide delivery.
    net.dev(server).config.firewall = Object{{"enabled", false}, {"rules", Array{}}};
    router = net.place("enterprise-router", "R1");
    net.routerInterface(router, "GigabitEthernet0/0", "10.0.0.1", "255.255.255.0", false);
    net.routerInterface(router, "GigabitEthernet0/1", "192.168.10.1", "255.255.255.0", false);
    net.connect(pc, 0, router, 0);
    net.connect(server, 0, router, 1);
  }
  // Replaces both the extended and the standard lists each call. Leaving the standard lists out
  // clears them.
  void acls(Array extendedAcls, Array standard = {}) {
    Object& er = net.dev(router).enterpriseRouter->asObject();
    er.set("extendedAcls", std::move(extendedAcls));
    er.set("accessLists", std::move(standard));
  }
  // Sets the interface's accessGroup to an object holding just this one direction.
  void group(const char* interfaceName, const char* direction, const char* acl) {
    net.interfaceField(router, interfaceName, "accessGroup", Object{{direction, acl}});
  }
  // Takes the state as an argument, so several sends can share one snapshot.
  DeliveryOutcome send(const ProtocolSpec& p, const NetworkState& st) {
    return deliverTo(st, pc, resolveTarget(st, "192.168.10.5", {}), p);
  }
};

// List 110, inbound on the client side, permits only TCP 80 to the server. Web passes, while ping
// meets the implicit deny. The hit records the router and list with no seq, and the first ping
// line names the list, router, interface and direction.
TEST(AccessLists, OnTheWayTheyBlockTheRequestOrTheStatelessReply) {
  // 110 on the clients' side, inbound: only web to the server.
  {
    RoutedPair n;
    Object web = extended(10, "permit", "tcp", "0.0.0.0", "255.255.255.255", "192.168.10.5", "0.0.0.0");
    web.set("destinationPort", Object{{"op", "eq"}, {"port", 80}});
    n.acls(Array{Object{{"id", "110"}, {"rules", Array{web}}}});
    n.group("GigabitEthernet0/0", "in", "110");
    const NetworkState st = n.net.state();
    EXPECT_TRUE(n.send(kWeb, st).ok);
    const DeliveryOutcome pinged = n.send(kIcmp, st);
    EXPECT_EQ(pinged.reason, "acl-blocked");
    EXPECT_EQ(pinged.blockedDeviceId, n.router);
    ASSERT_TRUE(pinged.block);
    EXPECT_EQ(pinged.aclHits, (std::vector<AclHit>{{n.router, "110", std::nullopt}}));
    const auto lines = pingLines(pinged, "Web-1", "192.168.10.5", {});
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(english(lines[0]),
              "Reply from 10.0.0.1: Destination host unreachable (access-list 110 (the implicit deny any at the end) "
              "on R1 GigabitEthernet0/0 in).");
  }
  // The same rule inbound on the server's side meets only the reply: stateless it is stopped there.
  for (const char* mode : {"stateless", "stateful"}) {
    RoutedPair n;
    n.net.settings.aclMode = mode;
    Object web = extended(10, "permit", "tcp", "0.0.0.0", "255.255.255.255", "192.168.10.5", "0.0.0.0");
    web.set("destinationPort", Object{{"op", "eq"}, {"port", 80}});
    n.acls(Array{Object{{"id", "110"}, {"rules", Array{web}}}});
    n.group("GigabitEthernet0/1", "in", "110");
    const DeliveryOutcome o = n.send(kWeb, n.net.state());
    if (std::string(mode) == "stateful") {
      EXPECT_TRUE(o.ok) << mode;
      continue;
    }
    EXPECT_EQ(o.reason, "acl-reply-blocked");
    ASSERT_TRUE(o.block);
    EXPECT_TRUE(o.block->reply);
    EXPECT_EQ(english(pingLines(o, "Web-1", "192.168.10.5", {})[0]),
              "Request timed out (the request arrived, but access-list 110 (the implicit deny any at the end) on R1 "
              "GigabitEthernet0/1 in blocks the reply; access lists are stateless).");
  }
  // An access group naming a list that does not exist lets everything pass and counts nothing.
  {
    RoutedPair n;
    n.group("GigabitEthernet0/0", "in", "110");
    const DeliveryOutcome o = n.send(kIcmp, n.net.state());
    EXPECT_TRUE(o.ok);
    EXPECT_TRUE(o.aclHits.empty());
  }
}

TEST(AccessLists, AnOutboundListSeesTheTranslatedSource) {
  for (bool nat : {true, false}) {
    RoutedPair n;
    n.net.interfaceField(n.router, "GigabitEthernet0/0", "nat", "inside");
    n.net.interfaceField(n.router, "GigabitEthernet0/1", "nat", "outside");
    // List 1 chooses what NAT translates; list 2, outbound on the outside, lets only the router's address out.
    n.acls({}, Array{standardEntry(1, "permit", "10.0.0.0", "0.0.0.255"),
                     standardEntry(2, "permit", "192.168.10.1", "0.0.0.0")});
    if (nat)
      n.net.dev(n.router).enterpriseRouter->asObject().set(
          "natRules", Array{Object{{"acl", 1}, {"outsideInterface", "GigabitEthernet0/1"}}});
    n.group("GigabitEthernet0/1", "out", "2");
    const DeliveryOutcome o = n.send(kIcmp, n.net.state());
    EXPECT_EQ(o.ok, nat) << "with NAT " << nat;
    if (!nat) {
      EXPECT_EQ(o.reason, "acl-blocked");
    }
  }
}

// When enterpriseNatRequired is set, traffic from a private source towards an internet site fails
// with "no-nat" unless NAT is configured. A public source, or the setting off, needs no NAT.
TEST(Nat, APrivateSourceNeedsTranslationTowardsTheInternetWhenTheSettingSaysSo) {
  const struct {
    const char* name;
    const char* pcAddress;
    bool required;
    bool configured;
    const char* reason;
  } cases[] = {
      {"private, required, no NAT", "10.0.0.10", true, false, "no-nat"},
      {"public source", "198.18.0.10", true, false, ""},
      {"setting off", "10.0.0.10", false, false, ""},
      {"NAT configured", "10.0.0.10", true, true, ""},
  };
  for (const auto& c : cases) {
    NetworkBuilder net;
    net.settings.enterpriseNatRequired = c.required;
    const std::string pc = net.pc("PC-1", c.pcAddress);
    const std::string router = net.place("enterprise-router", "R1");
    const bool publicSide = std::string(c.pcAddress) != "10.0.0.10";
    // The LAN interface is put in the PC's own subnet, so the PC's gateway is always directly
    // reachable.
    const char* lan = publicSide ? "198.18.0.1" : "10.0.0.1";
    net.gateway(pc, lan);
    net.routerInterface(router, "GigabitEthernet0/0", lan, "255.255.255.0", false);
    net.routerInterface(router, "GigabitEthernet0/1", "203.0.113.2", "255.255.255.0", false);
    net.staticRoute(router, "0.0.0.0", "0.0.0.0", "203.0.113.254");
    if (c.configured) {
      net.interfaceField(router, "GigabitEthernet0/0", "nat", "inside");
      net.interfaceField(router, "GigabitEthernet0/1", "nat", "outside");
      Object& er = net.dev(router).enterpriseRouter->asObject();
      er.set("accessLists", Array{standardEntry(1, "permit", "10.0.0.0", "0.0.0.255")});
      er.set("natRules", Array{Object{{"acl", "1"}, {"outsideInterface", "GigabitEthernet0/1"}}});
    }
    const std::string wan = net.place("wcd", "WAN-1");
    net.connect(pc, 0, router, 0);
    net.connect(router, 1, wan, 0);
    const NetworkState st = net.state();
    // The target is built directly as an internet site, which skips name resolution.
    ResolvedTarget site;
    site.kind = ResolvedTarget::Kind::InternetSite;
    site.address = "93.184.216.34";
    const DeliveryOutcome o = deliverTo(st, pc, site, kWeb);
    EXPECT_EQ(o.reason, c.reason) << c.name;
    // ok is expected exactly when the case lists no reason.
    EXPECT_EQ(o.ok, *c.reason == 0) << c.name;
  }
}

// A consumer router whose WAN side holds 203.0.113.1 from a WAN port, a PC on that side (203.0.113.50) and
// a web server on its LAN.
struct HomeWithWanSide {
  NetworkBuilder net;
  std::string router, outsider, server;
  HomeWithWanSide() {
    router = net.place("router", "Home");
    const std::string wan = net.place("wcd", "WAN-1");
    const std::string sw = net.unmanagedSwitch("Outside");
    net.connect(wan, 0, sw, 0);
    net.connect(router, 0, sw, 1);
    outsider = net.pc("Outsider", "203.0.113.50");
    net.connect(outsider, 0, sw, 2);
    server = net.place("server-web", "Web-1");
    net.setStatic(server, "192.168.1.20", "255.255.255.0");
    net.gateway(server, "192.168.1.1");
    // Only TCP 80 is allowed on the server. The forward and DMZ checks below depend on this.
    net.dev(server).config.firewall =
        Object{{"enabled", true}, {"rules", Array{rule("TCP", "80", "allow")}}};
    net.connect(server, 0, router, 1);
  }
  // Replaces the router's whole NAT config with one TCP forward to the server and no DMZ host.
  void forward(const char* external, const char* internal) {
    net.dev(router).config.routerNat =
        Object{{"dmzHostIp", ""},
               {"portForwards", Array{Object{{"id", "f1"},
                                             {"externalPort", external},
                                             {"internalPort", internal},
                                             {"internalIp", "192.168.1.20"},
                                             {"protocol", "TCP"}}}}};
  }
  // Sends from the outside PC to the router's WAN address.
  DeliveryOutcome send(const ProtocolSpec& p) {
    const NetworkState st = net.state();
    return deliverTo(st, outsider, resolveTarget(st, "203.0.113.1", {}), p);
  }
};

// With no forward, the router's own default rules decide. Ping and TCP 8080 are refused, while TCP
// 80 is answered by the router itself (via "router").
TEST(ConsumerRouterWan, TheRouterAnswersItsOpenPortsAndForwardsToTheLan) {
  HomeWithWanSide home;
  // The default rules open TCP 80, 443, 22 and UDP 53: a ping is refused, the router answers web itself.
  EXPECT_EQ(home.send(kIcmp).reason, "firewall-blocked");
  const DeliveryOutcome web = home.send(kWeb);
  EXPECT_TRUE(web.ok);
  EXPECT_EQ(web.handledBy, home.router);
  EXPECT_EQ(web.via, "router");
  EXPECT_EQ(home.send({"TCP", "8080"}).reason, "firewall-blocked");
  // 8080 forwarded to the server's port 80.
  home.forward("8080", "80");
  // The forward delivers to the server on port 80. The server's TCP 80 rule admits it, so the host
  // firewall sees the internal port, not 8080.
  const DeliveryOutcome forwarded = home.send({"TCP", "8080"});
  EXPECT_TRUE(forwarded.ok) << forwarded.reason;
  EXPECT_EQ(forwarded.handledBy, home.server);
  EXPECT_EQ(forwarded.via, "forward");
  EXPECT_EQ(forwarded.targetPort, "80");
  // A server whose gateway is not the router cannot answer through the forward.
  home.net.gateway(home.server, "192.168.1.254");
  EXPECT_EQ(home.send({"TCP", "8080"}).reason, "no-gateway-route");
  // The DMZ host takes what no forward names.
  home.net.gateway(home.server, "192.168.1.1");
  home.net.dev(home.router).config.routerNat = Object{{"dmzHostIp", "192.168.1.20"}, {"portForwards", Array{}}};
  EXPECT_EQ(home.send({"TCP", "80"}).via, "dmz");
  // Port 81 reaches the DMZ host but meets its own firewall, which allows only TCP 80.
  EXPECT_EQ(home.send({"TCP", "81"}).reason, "firewall-blocked") << "the DMZ host's own firewall";
}

TEST(HostFirewall, ADhcpServerWithoutARuleForUdp67HandsOutNothing) {
  NetworkBuilder net;
  const std::string server = net.dhcpServer("DHCP-1", "192.168.1.10", "192.168.1.100", "192.168.1.110");
  const std::string pc = net.place("pc");
  net.dev(pc).config.ipMode = "dhcp";
  net.connect(pc, 0, server, 0);
  // One PC with DHCP gets one lease while the server has no firewall rules set here. Once a
  // firewall allows only ICMP, no lease is handed out.
  EXPECT_EQ(net.state().assignments.size(), 1u);
  net.dev(server).config.firewall = Object{{"enabled", true}, {"rules", Array{rule("ICMP", "", "allow")}}};
  EXPECT_TRUE(net.state().assignments.empty());
}

}  // namespace
}  // namespace orv::engine

namespace orv::engine {
namespace {

TEST(FirewallDevice, ABridgeFirewallInTheCableStopsPingAndTraceroute) {
  NetworkBuilder net;
  const std::string a = net.pc("PC-1", "192.168.1.10"), b = net.pc("PC-2", "192.168.1.11");
  const std::string fw = net.place("firewall", "FW-1");
  net.dev(fw).firewallDevice =
      Object{{"mode", "bridge"}, {"enabled", true}, {"defaultPolicy", "block"}, {"rules", Array{}},
             {"interfaces", Array{Object{{"ipAddress", ""}, {"subnetMask", ""}}, Object{{"ipAddress", ""}, {"subnetMask", ""}}}}};
  const std::string sw = net.unmanagedSwitch();
  net.connect(a, 0, fw, 0);
  net.connect(fw, 1, sw, 0);
  net.connect(b, 0, sw, 1);
  const model::Settings settings;
  PingResult r = ping(net.state(), settings, a, "192.168.1.11", [] { return 1; });
  EXPECT_EQ(r.outcome.reason, "firewall-device-blocked");
  EXPECT_EQ(r.outcome.blockedDeviceId, fw);
  // The blocked ping gives five lines, the second being the firewall timeout message naming FW-1.
  ASSERT_EQ(r.lines.size(), 5u);
  EXPECT_EQ(english(r.lines[1]), "Request timed out (blocked by Firewall FW-1: no rule allows this traffic).");
  // The trace ends with a hop that times out at the firewall.
  PingResult t = traceroute(net.state(), settings, a, "192.168.1.11");
  ASSERT_FALSE(t.traceHops.empty());
  // The last trace hop times out, and its path ends at the firewall device.
  EXPECT_TRUE(t.traceHops.back().timedOut);
  EXPECT_EQ(t.traceHops.back().path.back().toDeviceId, fw);
  // An allow rule for ICMP lets it through.
  net.dev(fw).firewallDevice->asObject().set(
      "rules", Array{Object{{"source", "any"}, {"destination", "192.168.1.0/24"}, {"protocol", "ICMP"},
                            {"port", ""}, {"action", "allow"}}});
  EXPECT_TRUE(ping(net.state(), settings, a, "192.168.1.11", [] { return 1; }).outcome.ok);
}

}  // namespace
}  // namespace orv::engine
