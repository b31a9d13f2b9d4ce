#include <gtest/gtest.h>

#include "engine/ping.h"
#include "engine/tests/network_builder.h"
#include "i18n/catalog.h"

namespace orv::engine {
namespace {

using testing::NetworkBuilder;

std::vector<std::string> text(const PingResult& r) {
  std::vector<std::string> out;
  for (const auto& m : r.lines)
    out.push_back(i18n::translate(i18n::Lang::En, m));
  return out;
}

TEST(RouterPing, ARouterSendsFromTheInterfaceTowardsTheTarget) {
  NetworkBuilder b;
  auto n = b.twoRouters();
  auto st = b.state();
  model::Settings settings;
  // The far LAN through the static route: sent from Gi0/1 with the route's next hop as gateway.
  auto far = ping(st, settings, n.r1, "10.2.0.10", [] { return 3; });
  EXPECT_TRUE(far.outcome.ok) << far.outcome.reason;
  ASSERT_TRUE(far.outcome.hops);
  for (const auto& h : *far.outcome.hops) {
    EXPECT_NE(h.cable, "pingsrc-cable-" + n.r1);  // the virtual cable is not part of the path shown
    EXPECT_EQ(h.fromDeviceId.rfind("pingsrc-", 0), std::string::npos);
  }
  EXPECT_EQ(far.outcome.hops->front().fromDeviceId, n.r1);
  // Its own LAN: a connected network.
  EXPECT_TRUE(ping(st, settings, n.r1, "PC-1", [] { return 3; }).outcome.ok);
  // A traceroute from the router lists R2 and then the target.
  auto trace = text(traceroute(st, settings, n.r1, "10.2.0.10"));
  ASSERT_GE(trace.size(), 5u);
  EXPECT_EQ(trace[2], "Hop 1: 10.0.0.2 (<1 ms)  [R2]");
  EXPECT_EQ(trace[3], "Hop 2: 10.2.0.10 (1 ms)  [PC-2]");
  EXPECT_EQ(trace.back(), "Trace complete.");
}

TEST(RouterPing, ARouterWithoutInterfacesThatAreUpIsItsOwnSource) {
  NetworkBuilder b;
  auto pc = b.pc("PC-1", "10.1.0.10");
  auto r = b.place("enterprise-router", "R1");
  b.connect(pc, 0, r, 0);
  // With no address of its own the request fails by the ordinary rules: nothing carries it.
  auto result = ping(b.state(), model::Settings{}, r, "10.1.0.10", [] { return 1; });
  EXPECT_FALSE(result.outcome.ok);
  EXPECT_EQ(result.outcome.reason, "vlan-blocked");
}

TEST(RouterPing, DevicesWithoutAPingToolSaySo) {
  NetworkBuilder b;
  auto pc = b.pc("PC-1", "10.1.0.10");
  for (const char* item : {"switch", "wcd", "firewall", "tab-port", "sniffer"}) {
    auto id = b.place(item);
    auto r = ping(b.state(), model::Settings{}, id, "10.1.0.10", [] { return 1; });
    ASSERT_EQ(r.lines.size(), 1u) << item;
    EXPECT_EQ(i18n::translate(i18n::Lang::En, r.lines[0]),
              "This device has no IP address and therefore cannot send a ping itself.")
        << item;
  }
  (void)pc;
}

}  // namespace
}  // namespace orv::engine
