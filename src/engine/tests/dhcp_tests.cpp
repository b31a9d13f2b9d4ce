#include "engine/dhcp.h"

#include <gtest/gtest.h>

#include "engine/ipv4.h"
#include "engine/tests/network_builder.h"

namespace orv::engine {
namespace {

using testing::NetworkBuilder;

// Each client's address by label, "-" for a client without one, in device order.
std::vector<std::string> addresses(const NetworkState& st, const std::vector<std::string>& ids) {
  std::vector<std::string> out;
  for (const auto& id : ids) {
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
    net.connect(pc, 0, sw, static_cast<int>(pcs.size()) + 1);
    pcs.push_back(pc);
    return pc;
  }
  void scope(const char* field, const char* value) {
    net.dev(router).config.serverRoles->asObject()["dhcpScope"].asObject().set(field, value);
  }
};

TEST(Dhcp, AConsumerRouterHandsOutItsRangeInPlacementOrder) {
  HomeNetwork home(3);
  const NetworkState st = home.net.state();
  EXPECT_EQ(addresses(st, home.pcs),
            (std::vector<std::string>{"192.168.1.100", "192.168.1.101", "192.168.1.102"}));
  const auto eff = effectiveIpConfig(*st.device(home.pcs[0]), st.assignments);
  EXPECT_EQ(eff->subnetMask, "255.255.255.0");
  EXPECT_EQ(eff->gateway, "192.168.1.1");
  EXPECT_EQ(eff->dns, "192.168.1.1");
  ASSERT_EQ(st.assignments.size(), 3u);
  EXPECT_EQ(st.assignments[0].serverId, home.router);
  EXPECT_TRUE(st.deviceActive(home.pcs[0])) << "the clients reach each other";
}

TEST(Dhcp, ScopesExclusionsAndTheServersOwnAddressShapeWhatIsHandedOut) {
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
  HomeNetwork masked(1);
  masked.scope("subnetMask", "255.255.0.0");
  const NetworkState st = masked.net.state();
  EXPECT_EQ(effectiveIpConfig(*st.device(masked.pcs[0]), st.assignments)->subnetMask, "255.255.0.0");
}

TEST(Dhcp, ALeaseKeepsItsAddressForAClientThatIsOff) {
  HomeNetwork home(2);
  DhcpLeaseStore store;
  NetworkState st = home.net.state(&store);
  store = updatedLeaseStore(store, st.assignments, st.devices);
  // The first client goes off: it loses its address but keeps its lease, so a new client gets .102.
  home.net.power(home.pcs[0], false);
  const std::string third = home.addClient();
  st = home.net.state(&store);
  EXPECT_EQ(addresses(st, home.pcs), (std::vector<std::string>{"-", "192.168.1.101", "192.168.1.102"}));
  store = updatedLeaseStore(store, st.assignments, st.devices);
  // Back on, it gets its old address again.
  home.net.power(home.pcs[0], true);
  st = home.net.state(&store);
  EXPECT_EQ(addresses(st, home.pcs),
            (std::vector<std::string>{"192.168.1.100", "192.168.1.101", "192.168.1.102"}));
  // A deleted client's lease is forgotten.
  model::deleteDevices(home.net.doc(), {home.pcs[0]}, false, home.net.ids);
  st = home.net.state(&store);
  store = updatedLeaseStore(store, st.assignments, st.devices);
  EXPECT_FALSE(store.leases[home.router].count(home.pcs[0]));
  EXPECT_FALSE(store.cache.count(home.pcs[0]));
  (void)third;
}

TEST(Dhcp, AStaticAddressInsideTheRangeIsNotAvoided) {
  HomeNetwork home(0);
  const std::string fixed = home.net.place("pc", "Fixed");
  home.net.setStatic(fixed, "192.168.1.100", "255.255.255.0");
  home.net.connect(fixed, 0, home.sw, 3);
  home.addClient();
  const NetworkState st = home.net.state();
  EXPECT_EQ(addresses(st, home.pcs), std::vector<std::string>{"192.168.1.100"});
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
  EXPECT_EQ(hs.assignments[0].clientKey, wanKey(router));
  EXPECT_EQ(hs.assignments[0].ipAddress, "203.0.113.1");
}

TEST(Dhcp, AServerNeedsAValidStaticAddressAndIsSecondToTheFirstServer) {
  HomeNetwork home(2);
  const std::string server = home.net.place("server-dhcp", "DHCP-1");
  home.net.connect(server, 0, home.sw, 3);
  auto& roles = home.net.dev(server).config.serverRoles->asObject();
  roles["dhcpScope"] =
      Object{{"startIp", "192.168.1.20"}, {"endIp", "192.168.1.30"}, {"gateway", "192.168.1.1"}};
  // Without a static address of its own it serves no one; the router serves everybody anyway.
  NetworkState st = home.net.state();
  for (const auto& a : st.assignments)
    EXPECT_EQ(a.serverId, home.router);
  home.net.setStatic(server, "192.168.1.10", "255.255.255.0");
  // The router comes first in device order: the server finds every client served.
  st = home.net.state();
  EXPECT_EQ(addresses(st, home.pcs), (std::vector<std::string>{"192.168.1.100", "192.168.1.101"}));
  // With the router's service off, the server serves them.
  home.net.dev(home.router).config.serverRoles->asObject().set("dhcpEnabled", false);
  st = home.net.state();
  EXPECT_EQ(addresses(st, home.pcs), (std::vector<std::string>{"192.168.1.20", "192.168.1.21"}));
}

TEST(Dhcp, ExclusionListsAreReadPieceByPiece) {
  const struct {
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
    const Excludes e = parseExcludes(c.text);
    std::vector<std::pair<std::uint32_t, std::uint32_t>> expected;
    for (const auto& [lo, hi] : c.ranges)
      expected.push_back({*parseIpv4(lo), *parseIpv4(hi)});
    EXPECT_EQ(e.ranges, expected) << c.text;
    EXPECT_EQ(e.invalid, c.invalid) << c.text;
  }
}

TEST(Dhcp, TheEndAddressFollowsTheStartAndThePoolSize) {
  EXPECT_EQ(suggestedEndIp("192.168.1.100", 50), "192.168.1.149");
  EXPECT_EQ(suggestedEndIp("192.168.1.230", 50), "192.168.1.254");
  EXPECT_EQ(suggestedEndIp("10.0.0.0", 1), "10.0.0.0");
  EXPECT_EQ(suggestedEndIp("10.0.0", 50), std::nullopt);
}

}  // namespace
}  // namespace orv::engine
