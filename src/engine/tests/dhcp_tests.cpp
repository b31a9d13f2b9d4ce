/*
 * Exercises the DHCP engine by building small networks with NetworkBuilder, computing a
 * NetworkState and checking which address each client ends up with. HomeNetwork and RelayedNetwork
 * set up a consumer router LAN and a relayed enterprise layout. The table-driven tests build a
 * fresh fixture for each case, so no case sees another's changes. Lease persistence is checked by
 * passing a DhcpLeaseStore through state() and updatedLeaseStore between steps. The pure helpers
 * parseExcludes and suggestedEndIp are tested directly on their inputs.
 */
#include "engine/dhcp.h"

#include <gtest/gtest.h>

#include <functional>

#include "engine/delivery.h"
#include "engine/dhcp_handshake.h"
#include "engine/ipv4.h"
#include "engine/tests/network_builder.h"

namespace orv::engine {
namespace {

using testing::NetworkBuilder;

// Each client's address by label, "-" for a client without one, in device order.
std::vector<std::string> addresses(const NetworkState& st, const std::vector<std::string>& ids) {
  // Keeps the order of ids, so tests can compare against a literal list; each id must name a
  // device in st, since st.device(id) is dereferenced unchecked.
  std::vector<std::string> out;
  for (const auto& id : ids) {
    // The effective config combines the device with the assignments; an empty result means the
    // client got nothing and is shown as "-".
    const auto eff = effectiveIpConfig(*st.device(id), st.assignments);
    out.push_back(eff ? eff->ipAddress : "-");
  }
  return out;
}

// A consumer router with a switch on its LAN and `clients` DHCP PCs on the switch.
struct HomeNetwork {
  NetworkBuilder net;
  std::string router, sw;
  std::vector<std::string> pcs;
  // The router's port 1 takes switch port 0, leaving switch ports 1 and up for clients.
  explicit HomeNetwork(int clients) {
    router = net.place("router", "Router-1");
    sw = net.unmanagedSwitch("Switch-1");
    net.connect(router, 1, sw, 0);
    for (int i = 0; i < clients; ++i)
      addClient();
  }
  std::string addClient() {
    const std::string pc = net.place("pc");
    net.dev(pc).config.ipMode = "dhcp";
    // Client n takes switch port n + 1, so clients never collide with the router on port 0 or with
    // each other.
    net.connect(pc, 0, sw, static_cast<int>(pcs.size()) + 1);
    pcs.push_back(pc);
    return pc;
  }
  void scope(const char* field, const char* value) {
    // Writes one field of the router's dhcpScope object; serverRoles is dereferenced, so the
    // placed router must carry server roles.
    net.dev(router).config.serverRoles->asObject()["dhcpScope"].asObject().set(field, value);
  }
};

TEST(Dhcp, AConsumerRouterHandsOutItsRangeInPlacementOrder) {
  HomeNetwork home(3);
  const NetworkState st = home.net.state();
  // The router's range starts at .100 and clients are numbered in the order they were placed.
  EXPECT_EQ(addresses(st, home.pcs),
            (std::vector<std::string>{"192.168.1.100", "192.168.1.101", "192.168.1.102"}));
  const auto eff = effectiveIpConfig(*st.device(home.pcs[0]), st.assignments);
  EXPECT_EQ(eff->subnetMask, "255.255.255.0");
  EXPECT_EQ(eff->gateway, "192.168.1.1");
  // Gateway and DNS both point at the router's own LAN address.
  EXPECT_EQ(eff->dns, "192.168.1.1");
  ASSERT_EQ(st.assignments.size(), 3u);
  // Assignments follow client order, and the first is served by the router itself.
  EXPECT_EQ(st.assignments[0].serverId, home.router);
  EXPECT_TRUE(st.deviceActive(home.pcs[0])) << "the clients reach each other";
}

TEST(Dhcp, ScopesExclusionsAndTheServersOwnAddressShapeWhatIsHandedOut) {
  // Each case gives the scope fields to set, how many clients to add and their expected addresses.
  // In "invalid pieces", the spaced dash splits into two single exclusions .100 and .101, while
  // "-" and "x" are dropped, so the clients get .102 and .103. With endIp .101 the range holds two
  // addresses, so the third client gets "-". With startIp .1 the router's own address is skipped,
  // giving .2 and .3.
  const struct {
    const char* name;
    std::vector<std::pair<const char*, const char*>> scope;
    int clients;
    std::vector<std::string> expected;
  } cases[] = {
      {"exclusions",
       {{"excludes", "192.168.1.100-192.168.1.102, 192.168.1.105"}},
       3,
       {"192.168.1.103", "192.168.1.104", "192.168.1.106"}},
      {"invalid pieces are ignored",
       {{"excludes", "192.168.1.100 - 192.168.1.101;x"}},
       2,
       {"192.168.1.102", "192.168.1.103"}},
      {"exhausted range", {{"endIp", "192.168.1.101"}}, 3, {"192.168.1.100", "192.168.1.101", "-"}},
      {"end below start", {{"endIp", "192.168.1.99"}}, 1, {"-"}},
      {"invalid start", {{"startIp", "192.168.1"}}, 1, {"-"}},
      {"own address in the range", {{"startIp", "192.168.1.1"}}, 2, {"192.168.1.2", "192.168.1.3"}},
      {"a mask of the scope", {{"subnetMask", "255.255.0.0"}}, 1, {"192.168.1.100"}},
  };
  for (const auto& c : cases) {
    HomeNetwork home(c.clients);
    for (const auto& [field, value] : c.scope)
      home.scope(field, value);
    const NetworkState st = home.net.state();
    EXPECT_EQ(addresses(st, home.pcs), c.expected) << c.name;
  }
  // The table compares only addresses, so the scope mask reaching the client is checked on its own
  // network.
  HomeNetwork masked(1);
  masked.scope("subnetMask", "255.255.0.0");
  const NetworkState st = masked.net.state();
  EXPECT_EQ(effectiveIpConfig(*st.device(masked.pcs[0]), st.assignments)->subnetMask, "255.255.0.0");
}

TEST(Dhcp, ALeaseKeepsItsAddressForAClientThatIsOff) {
  HomeNetwork home(2);
  DhcpLeaseStore store;
  // Passing the store lets the computed state reuse earlier leases.
  NetworkState st = home.net.state(&store);
  // Records this round's assignments as leases for the next call to state().
  store = updatedLeaseStore(store, st.assignments, st.devices);
  // The first client goes off: it loses its address but keeps its lease, so a new client gets .102.
  home.net.power(home.pcs[0], false);
  // The third client is added while the first is off; the first client's lease still holds .100,
  // so the newcomer gets .102.
  const std::string third = home.addClient();
  st = home.net.state(&store);
  EXPECT_EQ(addresses(st, home.pcs), (std::vector<std::string>{"-", "192.168.1.101", "192.168.1.102"}));
  // The store must be updated after each state, or the third client's .102 lease would not carry
  // into the next round.
  store = updatedLeaseStore(store, st.assignments, st.devices);
  // Back on, it gets its old address again.
  home.net.power(home.pcs[0], true);
  // Powered back on, the first client's lease returns .100 rather than a new address.
  st = home.net.state(&store);
  EXPECT_EQ(addresses(st, home.pcs),
            (std::vector<std::string>{"192.168.1.100", "192.168.1.101", "192.168.1.102"}));
  // A deleted client's lease is forgotten.
  model::deleteDevices(home.net.doc(), {home.pcs[0]}, false, home.net.ids);
  st = home.net.state(&store);
  store = updatedLeaseStore(store, st.assignments, st.devices);
  // Leases are grouped by serving device and then by client id.
  EXPECT_FALSE(store.leases[home.router].count(home.pcs[0]));
  EXPECT_FALSE(store.cache.count(home.pcs[0]));
  (void)third;
}

TEST(Dhcp, AStaticAddressInsideTheRangeIsNotAvoided) {
  HomeNetwork home(0);
  // Placed directly rather than through addClient, so pcs holds only the DHCP client.
  const std::string fixed = home.net.place("pc", "Fixed");
  home.net.setStatic(fixed, "192.168.1.100", "255.255.255.0");
  home.net.connect(fixed, 0, home.sw, 3);
  home.addClient();
  const NetworkState st = home.net.state();
  // The server does not skip .100 even though the static device already uses it.
  EXPECT_EQ(addresses(st, home.pcs), std::vector<std::string>{"192.168.1.100"});
  // The resulting clash is recorded as two conflict entries.
  EXPECT_EQ(st.conflicts.size(), 2u);
}

TEST(Dhcp, AWanPortServesOneClientPerPort) {
  NetworkBuilder net;
  const std::string wan = net.place("wcd", "WAN-1");
  const std::string sw = net.unmanagedSwitch("Switch-1");
  const std::string a = net.place("pc", "A"), b = net.place("pc", "B");
  net.connect(wan, 0, sw, 0);
  net.connect(a, 0, sw, 1);
  net.connect(b, 0, sw, 2);
  const NetworkState st = net.state();
  // The WAN port serves only the first client; the second on the same segment gets none.
  EXPECT_EQ(addresses(st, {a, b}), (std::vector<std::string>{"203.0.113.1", "-"}));
  ASSERT_EQ(st.assignments.size(), 1u);
  EXPECT_EQ(st.assignments[0].gateway, "203.0.113.254");
  EXPECT_EQ(st.assignments[0].dns, "198.51.100.53");
  EXPECT_EQ(st.assignments[0].dns2, "198.51.100.54");
  // A consumer router's WAN side behind the WAN port takes the address of that port.
  NetworkBuilder home;
  const std::string port = home.place("wcd", "WAN-1");
  const std::string router = home.place("router", "Router-1");
  home.connect(router, 0, port, 0);
  const NetworkState hs = home.state();
  ASSERT_EQ(hs.assignments.size(), 1u);
  // A router behind a WAN port asks on its WAN side, keyed by wanKey, and takes the port's
  // address.
  EXPECT_EQ(hs.assignments[0].clientKey, wanKey(router));
  EXPECT_EQ(hs.assignments[0].ipAddress, "203.0.113.1");
}

TEST(Dhcp, AServerNeedsAValidStaticAddressAndIsSecondToTheFirstServer) {
  HomeNetwork home(2);
  const std::string server =
      home.net.dhcpServer("DHCP-1", "192.168.1.10", "192.168.1.20", "192.168.1.30", "192.168.1.1");
  // DHCP mode leaves the server without a static address of its own.
  home.net.dev(server).config.ipMode = "dhcp";
  home.net.connect(server, 0, home.sw, 3);
  // Without a static address of its own it serves no one; the router serves everybody anyway.
  NetworkState st = home.net.state();
  for (const auto& a : st.assignments)
    EXPECT_EQ(a.serverId, home.router);
  // With a static address the server could serve, but the router, placed earlier, has already
  // taken every client.
  home.net.setStatic(server, "192.168.1.10", "255.255.255.0");
  // The router comes first in device order: the server finds every client served.
  st = home.net.state();
  EXPECT_EQ(addresses(st, home.pcs), (std::vector<std::string>{"192.168.1.100", "192.168.1.101"}));
  // With the router's service off, the server serves them.
  home.net.dev(home.router).config.serverRoles->asObject().set("dhcpEnabled", false);
  st = home.net.state();
  EXPECT_EQ(addresses(st, home.pcs), (std::vector<std::string>{"192.168.1.20", "192.168.1.21"}));
}

// A DHCP server in 192.168.10.0/24 behind router R1 (Gi0/0 192.168.10.1), and two DHCP clients on a
// switch behind R1's Gi0/1 (192.168.20.1), which relays to the server. The server's main scope lies in
// its own subnet; its VLAN 30 scope lies in the clients' subnet.
struct RelayedNetwork {
  NetworkBuilder net;
  // Device ids filled in by the constructor; pc1 and pc2 are the two DHCP clients behind the
  // relay.
  std::string server, router, pc1, pc2;
  RelayedNetwork() {
    server = net.dhcpServer("DHCP-1", "192.168.10.10", "192.168.10.100", "192.168.10.150", "192.168.10.1");
    net.dev(server).config.serverRoles->asObject()["dhcpScopes"] = Array{Object{{"vlanId", 30},
                                                                               {"startIp", "192.168.20.100"},
                                                                               {"endIp", "192.168.20.120"},
                                                                               {"gateway", "192.168.20.1"}}};
    router = net.place("enterprise-router", "R1");
    net.routerInterface(router, "GigabitEthernet0/0", "192.168.10.1", "255.255.255.0", false);
    net.routerInterface(router, "GigabitEthernet0/1", "192.168.20.1", "255.255.255.0", false);
    // The helper address is the server's static address, which makes Gi0/1 relay client requests
    // to it.
    net.interfaceField(router, "GigabitEthernet0/1", "helperAddress", "192.168.10.10");
    const std::string sw1 = net.unmanagedSwitch("Switch-1"), sw2 = net.unmanagedSwitch("Switch-2");
    net.connect(server, 0, sw1, 0);
    net.connect(router, 0, sw1, 1);
    net.connect(router, 1, sw2, 0);
    pc1 = net.place("pc", "PC-1");
    pc2 = net.place("pc", "PC-2");
    // Both clients sit on Switch-2, the segment of Gi0/1, so they reach the server only through
    // the relay.
    for (const auto& [pc, port] : {std::pair{pc1, 1}, std::pair{pc2, 2}}) {
      net.dev(pc).config.ipMode = "dhcp";
      net.connect(pc, 0, sw2, port);
    }
  }
};

TEST(Dhcp, ARelayHandsOutTheServersScopeForItsSubnet) {
  const struct {
    const char* change;
    // Applies one change to a freshly built network before state is computed.
    std::function<void(RelayedNetwork&)> apply;
    std::vector<std::string> expected;
  } cases[] = {
      {"as built", [](RelayedNetwork&) {}, {"192.168.20.100", "192.168.20.101"}},
      {"helper written with spaces",
       [](RelayedNetwork& n) {
         n.net.interfaceField(n.router, "GigabitEthernet0/1", "helperAddress", " 192.168.10.10 ");
       },
       {"192.168.20.100", "192.168.20.101"}},
      {"no helper",
       [](RelayedNetwork& n) { n.net.interfaceField(n.router, "GigabitEthernet0/1", "helperAddress", ""); },
       {"-", "-"}},
      {"helper of another address",
       [](RelayedNetwork& n) {
         n.net.interfaceField(n.router, "GigabitEthernet0/1", "helperAddress", "192.168.10.11");
       },
       {"-", "-"}},
      {"relay interface shut down",
       [](RelayedNetwork& n) { n.net.interfaceField(n.router, "GigabitEthernet0/1", "shutdown", true); },
       {"-", "-"}},
      {"router off", [](RelayedNetwork& n) { n.net.power(n.router, false); }, {"-", "-"}},
      {"no way from the router to the server",
       [](RelayedNetwork& n) { n.net.interfaceField(n.router, "GigabitEthernet0/0", "shutdown", true); },
       {"-", "-"}},
      {"no scope in the relay's subnet",
       [](RelayedNetwork& n) { n.net.dev(n.server).config.serverRoles->asObject()["dhcpScopes"] = Array{}; },
       {"-", "-"}},
      {"the main scope in the relay's subnet wins over the VLAN scopes",
       [](RelayedNetwork& n) {
         n.net.dev(n.server).config.serverRoles->asObject()["dhcpScope"] =
             Object{{"startIp", "192.168.20.150"}, {"endIp", "192.168.20.160"}};
       },
       {"192.168.20.150", "192.168.20.151"}},
  };
  for (const auto& c : cases) {
    // A new network for each case keeps earlier changes out of later cases.
    RelayedNetwork n;
    c.apply(n);
    const NetworkState st = n.net.state();
    EXPECT_EQ(addresses(st, {n.pc1, n.pc2}), c.expected) << c.change;
    // Only served cases are checked for the serving device and the relaying router port key.
    if (c.expected[0] != "-") {
      ASSERT_FALSE(st.assignments.empty());
      EXPECT_EQ(st.assignments[0].serverId, n.server) << c.change;
      EXPECT_EQ(st.assignments[0].relayKey, routerPortKey(n.router, 1)) << c.change;
    }
  }
  // The relayed exchange travels through the router to the server.
  RelayedNetwork n;
  const NetworkState st = n.net.state();
  ASSERT_FALSE(st.assignments.empty());
  EXPECT_EQ(effectiveIpConfig(*st.device(n.pc1), st.assignments)->gateway, "192.168.20.1");
  // A callable fixed at 7 is passed, keeping the generated exchange the same on every run.
  const auto lines = dhcpHandshake(st, st.assignments[0], {}, [] { return 7u; });
  // Four lines, one per message of the DHCP exchange.
  ASSERT_EQ(lines.size(), 4u);
  ASSERT_FALSE(lines[0].hops.empty());
  // The first message starts at the client and ends at the server, so its path crosses the router.
  EXPECT_EQ(lines[0].hops.front().fromDeviceId, n.pc1);
  EXPECT_EQ(lines[0].hops.back().toDeviceId, n.server);
}

TEST(Dhcp, ASubinterfaceRelaysWithTheScopeOfItsVlan) {
  NetworkBuilder net;
  const std::string server =
      net.dhcpServer("DHCP-1", "192.168.10.10", "192.168.10.100", "192.168.10.150", "192.168.10.1");
  // The scope's VLAN 20 matches the subinterface's VLAN, which is what selects it.
  net.dev(server).config.serverRoles->asObject()["dhcpScopes"] = Array{Object{
      {"vlanId", 20}, {"startIp", "192.168.20.50"}, {"endIp", "192.168.20.60"}, {"gateway", "192.168.20.1"}}};
  const std::string router = net.place("enterprise-router", "R1");
  net.routerInterface(router, "GigabitEthernet0/0", "192.168.10.1", "255.255.255.0", false);
  // The parent interface has no address; only its .20 subinterface routes and relays.
  net.routerInterface(router, "GigabitEthernet0/1", "", "", false);
  net.subinterface(router, "GigabitEthernet0/1.20", 20, "192.168.20.1", "255.255.255.0");
  net.interfaceField(router, "GigabitEthernet0/1.20", "helperAddress", "192.168.10.10");
  net.connect(server, 0, router, 0);
  const std::string sw = net.place("switch", "Switch-1");
  // Port 0 trunks to the router; ports 1 and 2 are access ports in VLAN 20.
  net.switchPorts(sw, {{0, "trunk"}, {1, 20}, {2, 20}});
  net.connect(router, 1, sw, 0);
  std::vector<std::string> pcs;
  for (int p : {1, 2}) {
    pcs.push_back(net.place("pc"));
    net.dev(pcs.back()).config.ipMode = "dhcp";
    net.connect(pcs.back(), 0, sw, p);
  }
  const NetworkState st = net.state();
  EXPECT_EQ(addresses(st, pcs), (std::vector<std::string>{"192.168.20.50", "192.168.20.51"}));
}

TEST(Dhcp, ALayer3SwitchRelaysFromItsSvi) {
  NetworkBuilder net;
  const std::string server =
      net.dhcpServer("DHCP-1", "192.168.10.10", "192.168.10.100", "192.168.10.150", "192.168.10.1");
  net.dev(server).config.serverRoles->asObject()["dhcpScopes"] = Array{Object{
      {"vlanId", 20}, {"startIp", "192.168.20.100"}, {"endIp", "192.168.20.110"}, {"gateway", "192.168.20.1"}}};
  const std::string sw = net.place("switch", "Core");
  net.dev(sw).switchLayer = "L3";
  // SVI 10 shares the server's subnet; SVI 20 carries the helper and is the relay for the clients.
  net.dev(sw).svis = Array{Object{{"vlanId", 10}, {"ipAddress", "192.168.10.1"}, {"subnetMask", "255.255.255.0"}},
                           Object{{"vlanId", 20},
                                  {"ipAddress", "192.168.20.1"},
                                  {"subnetMask", "255.255.255.0"},
                                  {"helperAddress", "192.168.10.10"}}};
  net.switchPorts(sw, {{0, 10}, {1, 20}, {2, 20}});
  net.connect(server, 0, sw, 0);
  std::vector<std::string> pcs;
  for (int p : {1, 2}) {
    pcs.push_back(net.place("pc"));
    net.dev(pcs.back()).config.ipMode = "dhcp";
    net.connect(pcs.back(), 0, sw, p);
  }
  const NetworkState st = net.state();
  EXPECT_EQ(addresses(st, pcs), (std::vector<std::string>{"192.168.20.100", "192.168.20.101"}));
  ASSERT_FALSE(st.assignments.empty());
  // The relay is identified by the switch and VLAN pair, not by a router port.
  EXPECT_EQ(st.assignments[0].relayKey, switchVlanKey(sw, 20));
}

TEST(Dhcp, ARouterInterfaceInDhcpModeTakesItsAddressGatewayAndDefaultRoute) {
  NetworkBuilder net;
  const std::string home = net.place("router", "Home");
  const std::string sw = net.unmanagedSwitch("Switch-1");
  net.connect(home, 1, sw, 0);
  // Raised to four so that GigabitEthernet0/3 exists on the placed router.
  net.settings.defaultEnterpriseRouterInterfaceCount = 4;
  const std::string router = net.place("enterprise-router", "R1");
  for (const char* name : {"GigabitEthernet0/0", "GigabitEthernet0/1", "GigabitEthernet0/2"}) {
    net.routerInterface(router, name, "", "", false);
    net.interfaceField(router, name, "ipMode", "dhcp");
  }
  // Gi0/3 keeps a static LAN address and is where the forwarded traffic later enters.
  net.routerInterface(router, "GigabitEthernet0/3", "10.0.0.1", "255.255.255.0", false);
  // Gi0/0 and Gi0/1 lie in the same segment: the router asks there once, by Gi0/0. Gi0/2 goes to the
  // internet through a WAN port.
  net.connect(router, 0, sw, 1);
  net.connect(router, 1, sw, 2);
  const std::string wan = net.place("wcd", "WAN-1");
  net.connect(router, 2, wan, 0);
  const std::string pc = net.place("pc", "PC-1");
  net.dev(pc).config.ipMode = "dhcp";
  net.connect(pc, 0, sw, 3);
  const NetworkState st = net.state();
  // Three assignments: Gi0/0, the PC and Gi0/2; Gi0/1 does not ask, since it shares Gi0/0's
  // segment.
  ASSERT_EQ(st.assignments.size(), 3u);
  EXPECT_EQ(st.assignments[0].clientKey, routerPortKey(router, 0));
  EXPECT_EQ(st.assignments[0].ipAddress, "192.168.1.100");
  // The PC is placed after the router, so the home router's range has already given .100 to Gi0/0.
  EXPECT_EQ(addresses(st, {pc}), std::vector<std::string>{"192.168.1.101"});
  EXPECT_EQ(st.assignments[2].clientKey, routerPortKey(router, 2));
  EXPECT_EQ(st.assignments[2].ipAddress, "203.0.113.1");

  // Given the assignments, interface entries carry the leased address and gateway; Gi0/1 stays
  // empty.
  const auto ifs = routerInterfaces(*st.device(router), &st.assignments);
  EXPECT_EQ(ifs[0].ipAddress, "192.168.1.100");
  EXPECT_EQ(ifs[0].gateway, "192.168.1.1");
  EXPECT_EQ(ifs[1].ipAddress, "");
  const auto rows = addressRows(*st.device(router), st.assignments);
  ASSERT_GE(rows.size(), 2u);
  EXPECT_EQ(rows[0].ipAddress, "192.168.1.100");
  // The served Gi0/0 and the unserved Gi0/1 rows carry different status keys.
  EXPECT_EQ(rows[0].status.key, "eng.dhcpToegewezen");
  EXPECT_EQ(rows[1].status.key, "eng.dhcpGeenAdres");
  // The assigned address belongs to the router.
  EXPECT_EQ(resolveTarget(st, "192.168.1.100", {}).deviceId, router);
  // A shut-down interface does not ask.
  net.interfaceField(router, "GigabitEthernet0/1", "shutdown", true);
  // Read from the device config without recomputing state: a shut-down interface drops out of the
  // keys that ask.
  EXPECT_EQ(dhcpClientKeys(net.dev(router)),
            (std::vector<std::string>{routerPortKey(router, 0), routerPortKey(router, 2)}));
  // The gateway of a DHCP interface is a way out: traffic from the LAN for an address of no connected
  // network leaves by its default route.
  net.interfaceField(router, "GigabitEthernet0/0", "shutdown", true);
  // State is recomputed with Gi0/0 down, leaving Gi0/2's DHCP gateway as the only way out.
  const NetworkState out = net.state();
  EXPECT_TRUE(forwardedPath(out, *out.device(router), routerPortKey(router, 3), "172.16.5.5", *out.device(wan)))
      << "the default route through 203.0.113.254";
}

TEST(Dhcp, ExclusionListsAreReadPieceByPiece) {
  const struct {
    // The exclusion text to parse, followed by the expected ranges in order and the pieces
    // expected to be rejected.
    const char* text;
    std::vector<std::pair<const char*, const char*>> ranges;
    std::vector<std::string> invalid;
  } cases[] = {
      {"", {}, {}},
      {"10.0.0.1", {{"10.0.0.1", "10.0.0.1"}}, {}},
      {" 10.0.0.1-10.0.0.5;;10.0.0.9,\t10.0.0.7 ",
       {{"10.0.0.1", "10.0.0.5"}, {"10.0.0.9", "10.0.0.9"}, {"10.0.0.7", "10.0.0.7"}},
       {}},
      {"192.168.1.5 - 192.168.1.9", {{"192.168.1.5", "192.168.1.5"}, {"192.168.1.9", "192.168.1.9"}}, {"-"}},
      {"10.0.0.9-10.0.0.1", {}, {"10.0.0.9-10.0.0.1"}},
      {"10.0.0.1-10.0.0.2-10.0.0.3", {}, {"10.0.0.1-10.0.0.2-10.0.0.3"}},
      {"10.0.0.300, abc", {}, {"10.0.0.300", "abc"}},
  };
  for (const auto& c : cases) {
    // Commas, semicolons and whitespace separate pieces and empty pieces are skipped; ranges keep
    // input order, so .9 comes before .7. A spaced "a - b" reads as two single addresses plus an
    // invalid "-"; a reversed or three-part range and an octet of 300 are rejected whole.
    const Excludes e = parseExcludes(c.text);
    std::vector<std::pair<std::uint32_t, std::uint32_t>> expected;
    for (const auto& [lo, hi] : c.ranges)
      expected.push_back({*parseIpv4(lo), *parseIpv4(hi)});
    EXPECT_EQ(e.ranges, expected) << c.text;
    EXPECT_EQ(e.invalid, c.invalid) << c.text;
  }
}

TEST(Dhcp, TheEndAddressFollowsTheStartAndThePoolSize) {
  // End is start plus pool size minus one: 100 + 50 - 1 = 149.
  EXPECT_EQ(suggestedEndIp("192.168.1.100", 50), "192.168.1.149");
  // 230 + 49 would pass the subnet's top host, so the end is clamped to .254.
  EXPECT_EQ(suggestedEndIp("192.168.1.230", 50), "192.168.1.254");
  // A pool of one ends at its start.
  EXPECT_EQ(suggestedEndIp("10.0.0.0", 1), "10.0.0.0");
  // A start that does not parse yields no suggestion.
  EXPECT_EQ(suggestedEndIp("10.0.0", 50), std::nullopt);
}

}  // namespace
}  // namespace orv::engine
