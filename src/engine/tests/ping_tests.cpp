/*
 * Tests the ping and traceroute engine by building small networks with NetworkBuilder, running
 * ping or traceroute, and turning the resulting message lines into English strings for comparison.
 * The helpers english, times and the Lines operator+ put expected output together, and threeMs is
 * passed as the round-trip time source so every reply reads time=3ms. pingLines is tested on its
 * own with hand-set DeliveryOutcome values. The Ping and Traceroute suites go through whole
 * networks, including router hops, duplicate addresses, missing routes and devices that are off.
 */
#include "engine/ping.h"

#include <gtest/gtest.h>

#include "engine/tests/network_builder.h"
#include "i18n/catalog.h"

namespace orv::engine {
namespace {

using testing::NetworkBuilder;
using Lines = std::vector<std::string>;

// Translates each engine Message, in order, into its English text, so expectations can be written
// as plain sentences instead of message keys.
Lines english(const std::vector<Message>& messages) {
  Lines out;
  for (const auto& m : messages)
    out.push_back(i18n::translate(i18n::Lang::En, m));
  return out;
}

// Builds n copies of one line; for example, times(4, "Request timed out.") gives the four
// identical lines of a ping whose every request failed.
Lines times(int n, const std::string& line) {
  return Lines(static_cast<std::size_t>(n), line);
}

// Takes a by value and appends b to that copy, so one header line plus times(4, ...) gives the
// five lines of a full ping.
Lines operator+(Lines a, const Lines& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// Fixed time source, called once per reply, which keeps every expected reply line at time=3ms.
int threeMs() {
  return 3;
}

// Runs ping on the builder's current state and settings and keeps only the translated lines,
// dropping the outcome.
Lines pingNow(const NetworkBuilder& net, const std::string& source, const std::string& target) {
  return english(ping(net.state(), net.settings, source, target, threeMs).lines);
}

// Counterpart of pingNow for traceroute, which takes no time source; the expected hop times below
// (<1 ms, 1 ms, 2 ms) come from the engine itself.
Lines traceNow(const NetworkBuilder& net, const std::string& source, const std::string& target) {
  return english(traceroute(net.state(), net.settings, source, target).lines);
}

// The count column shows how a reason is reported: once, for problems known before sending (no
// cable, no address, no gateway route, device off), or four times, once per request, like a
// timeout; an unknown or empty reason falls back to a single "Unknown error.".
TEST(PingLines, EveryReasonHasItsLines) {
  const std::string timedOut = "Request timed out";
  struct Case {
    const char* reason;
    int count;
    std::string line;
  } const cases[] = {
      {"no-physical-path", 1, "Could not find destination host: no cable or Wi-Fi connection."},
      {"vlan-blocked", 4, timedOut + " (different network segment, not passed through here)."},
      {"network-loop", 4, timedOut + " (network loop: a broadcast storm is bringing this network down)."},
      {"no-ip-source", 1, "This device does not have a valid IP address itself."},
      {"no-ip-target", 1, "PC-2 does not have a valid IP address."},
      {"different-subnet", 4, timedOut + "."},
      {"nat-blocked", 4, timedOut + " (blocked by NAT, no port forwarding configured)."},
      {"no-gateway-route", 1, "No route to destination: check the gateway setting of the LAN device."},
      {"device-off", 1,
       "Destination or source device is off or still booting: it does not process network traffic."},
      {"path-device-off", 4, timedOut + " (a device along the way, e.g. a switch, is off or still booting)."},
      {"firewall-blocked", 4, timedOut + " (blocked by the firewall of the target device)."},
      {"forward-target-unreachable", 4,
       timedOut + " (forwarded to an internal address that is unreachable)."},
      {"no-return-route", 4,
       timedOut + " (no route back: a router on the way back does not know the source network)."},
      {"no-nat", 4, timedOut + " (private address without NAT: the internet sends no reply back)."},
      {"no-route", 4,
       "Reply from the gateway: Destination host unreachable (a router along the way has no route to the "
       "destination network)."},
      {"ip-conflict", 4,
       timedOut + " (IP conflict: the same address is used by another device in this network)."},
      {"unknown-host", 4,
       "Reply from 10.0.0.2: Destination host unreachable (no device with this address behind the ORV "
       "port)."},
      {"peer-unreachable", 4,
       timedOut + " (the ORV port is not connected to another ORV-tool, or it does not reply)."},
      {"no-such-reason", 1, "Unknown error."},
      {"", 1, "Unknown error."},
  };
  // Only reason is set; ok keeps its default, and the success test further down sets it to true
  // explicitly.
  for (const auto& c : cases) {
    DeliveryOutcome o;
    o.reason = c.reason;
    EXPECT_EQ(english(pingLines(o, "PC-2", "10.0.0.2", threeMs)), times(c.count, c.line)) << c.reason;
  }
}

// With an empty address, the unknown-host reply names the target by its label instead of an IP.
TEST(PingLines, AnUnknownHostWithoutAddressIsNamedByItsLabel) {
  DeliveryOutcome o;
  o.reason = "unknown-host";
  EXPECT_EQ(english(pingLines(o, "server.school", "", threeMs)),
            times(4,
                  "Reply from server.school: Destination host unreachable (no device with this address "
                  "behind the ORV port)."));
}

// The time source is called once per reply and in reply order: the lambda returns 2, 4, 6, 8 on
// successive calls, so the four lines show four different times.
TEST(PingLines, RepliesTakeEachTheirOwnTime) {
  DeliveryOutcome o;
  o.ok = true;
  int next = 0;
  // next is captured by reference, so each call advances the same counter: the first call gives
  // 1*2=2, the fourth 4*2=8.
  auto rising = [&] { return ++next * 2; };
  EXPECT_EQ(english(pingLines(o, "PC-2", "10.0.0.2", rising)),
            (Lines{"Reply from 10.0.0.2: time=2ms TTL=64", "Reply from 10.0.0.2: time=4ms TTL=64",
                   "Reply from 10.0.0.2: time=6ms TTL=64", "Reply from 10.0.0.2: time=8ms TTL=64"}));
}

// PC-1 192.168.1.10/24 and PC-2 on one unmanaged switch.
TEST(Ping, OnOneSwitchTheTargetsAddressDecides) {
  struct Case {
    const char* pc2Ip;
    const char* target;  // what PC-1 types
    Lines lines;
  } const cases[] = {
      {"192.168.1.20", "192.168.1.20",
       Lines{"Pinging PC-2 [192.168.1.20] with 32 bytes of data:"} +
           times(4, "Reply from 192.168.1.20: time=3ms TTL=64")},
      {"192.168.1.20", "pc-2",
       Lines{"Pinging PC-2 [192.168.1.20] with 32 bytes of data:"} +
           times(4, "Reply from 192.168.1.20: time=3ms TTL=64")},
      {"192.168.2.10", "192.168.2.10",
       Lines{"Pinging PC-2 [192.168.2.10] with 32 bytes of data:"} + times(4, "Request timed out.")},
      {"", "PC-2", Lines{"Pinging PC-2 with 32 bytes of data:", "PC-2 does not have a valid IP address."}},
  };
  // A fresh builder per case, so devices and IDs from earlier cases do not carry over.
  for (const auto& c : cases) {
    NetworkBuilder net;
    auto pc1 = net.pc("PC-1", "192.168.1.10"), pc2 = net.pc("PC-2", c.pc2Ip), sw = net.unmanagedSwitch();
    net.connect(pc1, 0, sw, 0);
    net.connect(pc2, 0, sw, 1);
    // The second case types "pc-2" and still resolves to PC-2 with its address, so name lookup
    // here ignores case.
    EXPECT_EQ(pingNow(net, pc1, c.target), c.lines) << c.pc2Ip << " " << c.target;
  }
}

// Pinging one's own address succeeds and sets hops to an empty list, not leaving it unset.
TEST(Ping, OwnAddressAnswersWithoutHops) {
  NetworkBuilder net;
  auto pc1 = net.pc("PC-1", "192.168.1.10");
  auto sw = net.unmanagedSwitch();
  net.connect(pc1, 0, sw, 0);
  PingResult r = ping(net.state(), net.settings, pc1, "192.168.1.10", threeMs);
  EXPECT_TRUE(r.outcome.ok);
  ASSERT_TRUE(r.outcome.hops);
  EXPECT_TRUE(r.outcome.hops->empty());
  EXPECT_EQ(english(r.lines), Lines{"Pinging PC-1 [192.168.1.10] with 32 bytes of data:"} +
                                  times(4, "Reply from 192.168.1.10: time=3ms TTL=64"));
}

TEST(Ping, TheProviderAddressIsNoHost) {
  NetworkBuilder net;
  auto router = net.place("router", "Router-1");
  auto pc1 = net.pc("PC-1", "192.168.1.10");
  net.gateway(pc1, "192.168.1.1");
  auto wcd = net.place("wcd");
  net.connect(pc1, 0, router, 1);
  net.connect(router, 0, wcd, 0);

  PingResult r = ping(net.state(), net.settings, pc1, "203.0.113.254", threeMs);
  // resolved is false because the typed target matched no host, which is why the header shows the
  // bare address without a name.
  EXPECT_FALSE(r.resolved);
  EXPECT_EQ(english(r.lines), Lines{"Pinging 203.0.113.254 with 32 bytes of data:"} +
                                  times(4, "Could not find destination host."));
  // A traceroute says it once.
  EXPECT_EQ(traceNow(net, pc1, "203.0.113.254"),
            (Lines{"Tracing route to 203.0.113.254:", "Could not find destination host."}));
}

// PC-1, PC-2 and PC-3 on one unmanaged switch (PC-3 by a crossed cable); the case gives PC-3 its address.
TEST(Ping, AnAddressUsedTwiceSpoilsAnyAnswer) {
  // autoMdix decides whether PC-3's crossed cable carries signal. With it off, PC-3 is cut off, so
  // its duplicate address no longer disturbs the ping and the fourth case succeeds.
  struct Case {
    const char* name;
    const char* pc3Ip;
    bool autoMdix;  // off: PC-3's crossed cable carries no signal
    bool ok;
  } const cases[] = {
      {"all addresses unique", "192.168.1.30", true, true},
      {"PC-3 uses the source's address", "192.168.1.10", true, false},
      {"PC-3 uses the target's address", "192.168.1.20", true, false},
      {"PC-3 uses the source's address behind a cable without signal", "192.168.1.10", false, true},
  };
  for (const auto& c : cases) {
    NetworkBuilder net;
    net.settings.autoMdix = c.autoMdix;
    auto pc1 = net.pc("PC-1", "192.168.1.10"), pc2 = net.pc("PC-2", "192.168.1.20");
    auto pc3 = net.pc("PC-3", c.pc3Ip), sw = net.unmanagedSwitch();
    net.connect(pc1, 0, sw, 0);
    net.connect(pc2, 0, sw, 1);
    // The fifth argument is the cable kind; the other cables use the builder's default kind.
    net.connect(pc3, 0, sw, 2, "cat-cross");
    PingResult r = ping(net.state(), net.settings, pc1, "PC-2", threeMs);
    EXPECT_EQ(r.outcome.ok, c.ok) << c.name;
    // A duplicate of either the source's or the target's address gives the same four conflict
    // timeouts.
    EXPECT_EQ(english(r.lines),
              Lines{"Pinging PC-2 [192.168.1.20] with 32 bytes of data:"} +
                  (c.ok ? times(4, "Reply from 192.168.1.20: time=3ms TTL=64")
                        : times(4,
                                "Request timed out (IP conflict: the same address is used by another device "
                                "in this network).")))
        << c.name;
  }
}

// Hops are numbered from the source's gateway. Each later hop reports one millisecond more than
// the one before, and the first shows "<1 ms".
TEST(Traceroute, AcrossTwoRoutersEachHopTakesAMillisecondMore) {
  NetworkBuilder net;
  auto n = net.twoRouters();
  EXPECT_EQ(traceNow(net, n.pc1, "10.2.0.10"),
            (Lines{
                "Tracing route to PC-2 [10.2.0.10] over a maximum of 30 hops:",
                "",
                "Hop 1: 10.1.0.1 (<1 ms)  [R1]",
                "Hop 2: 10.0.0.2 (1 ms)  [R2]",
                "Hop 3: 10.2.0.10 (2 ms)  [PC-2]",
                "",
                "Trace complete.",
            }));
}

// tracerouteHops works on a successful DeliveryOutcome from deliver. Each hop carries the path
// from the source up to that device, so the last hop's path equals the whole delivery path.
TEST(Traceroute, HopsCarryTheirPathsFromTheSource) {
  NetworkBuilder net;
  auto n = net.twoRouters();
  const NetworkState s = net.state();
  DeliveryOutcome o = deliver(s, n.pc1, n.pc2, {});
  ASSERT_TRUE(o.ok);
  auto hops = tracerouteHops(s, n.pc1, n.pc2, "PC-2", "10.2.0.10", o);
  // Three hops, R1, R2 and PC-2; the switch between PC-1 and R1 adds a path segment but no hop of
  // its own.
  ASSERT_EQ(hops.size(), 3u);
  EXPECT_EQ(hops[0].deviceId, n.r1);
  EXPECT_EQ(hops[0].path.size(), 2u);  // PC-1 to Switch-1 to R1
  EXPECT_EQ(hops[1].deviceId, n.r2);
  // R2's path ends on the cable between the two routers.
  EXPECT_EQ(hops[1].path.back().cable, n.link);
  EXPECT_EQ(hops[2].deviceId, n.pc2);
  EXPECT_EQ(hops[2].path, *o.hops);
  for (const auto& h : hops)
    EXPECT_FALSE(h.timedOut);
}

// A missing forward route on R1 and a missing return route on R2 give the same output. R1 answers
// as hop 1, hop 2 times out, and the trace stops instead of trying further hops.
TEST(Traceroute, AFailedRequestStopsAfterTheLastRouterThatAnswers) {
  struct Case {
    const char* name;
    const char* mode;
    bool r1Route, r2Route;
    Lines hops;
  } const cases[] = {
      // The request never leaves R1: the gateway answers, then nothing.
      {"R1 has no route",
       "static",
       false,
       true,
       {"Hop 1: 10.1.0.1 (<1 ms)  [R1]", "Hop 2: *  Request timed out."}},
      // The request arrives but no reply comes back: the trace stops after R1.
      {"R2 has no route back",
       "static",
       true,
       false,
       {"Hop 1: 10.1.0.1 (<1 ms)  [R1]", "Hop 2: *  Request timed out."}},
  };
  for (const auto& c : cases) {
    NetworkBuilder net;
    // The routing mode is set on the settings before twoRouters builds the routers; each case then
    // empties one router's staticRoutes.
    net.settings.enterpriseRoutingMode = c.mode;
    auto n = net.twoRouters();
    // An empty staticRoutes array takes away every static route of that router.
    if (!c.r1Route) net.dev(n.r1).enterpriseRouter->asObject()["staticRoutes"] = Array{};
    if (!c.r2Route) net.dev(n.r2).enterpriseRouter->asObject()["staticRoutes"] = Array{};
    // Expected output is the header and a blank line, the case's hop lines, then a blank line and
    // the stop line.
    const Lines expected = Lines{"Tracing route to PC-2 [10.2.0.10] over a maximum of 30 hops:", ""} +
                           c.hops + Lines{"", "Trace stopped: no more replies."};
    EXPECT_EQ(traceNow(net, n.pc1, "10.2.0.10"), expected) << c.name;
  }
}

// When delivery fails before any hop answers, the trace shows the failure line straight after the
// header, with neither a hop list nor a closing line.
TEST(Traceroute, WithoutHopsTheFirstFailureLineIsShown) {
  NetworkBuilder net;
  auto n = net.twoRouters();
  // Powering off the target makes delivery fail for the device-off reason.
  net.power(n.pc2, false);
  EXPECT_EQ(
      traceNow(net, n.pc1, "10.2.0.10"),
      (Lines{"Tracing route to PC-2 [10.2.0.10] over a maximum of 30 hops:", "",
             "Destination or source device is off or still booting: it does not process network traffic."}));
}

// Same topology as TheProviderAddressIsNoHost: to an internet address the trace passes Router-1,
// then the provider address labelled ISP, then the site, shown by name with its address.
TEST(Traceroute, TheProviderIsTheHopBeforeAnInternetSite) {
  NetworkBuilder net;
  auto router = net.place("router", "Router-1");
  auto pc1 = net.pc("PC-1", "192.168.1.10");
  net.gateway(pc1, "192.168.1.1");
  auto wcd = net.place("wcd");
  net.connect(pc1, 0, router, 1);
  net.connect(router, 0, wcd, 0);
  EXPECT_EQ(traceNow(net, pc1, "198.51.100.20"),
            (Lines{"Tracing route to www.orv-school.nl [198.51.100.20] over a maximum of 30 hops:", "",
                   "Hop 1: 192.168.1.1 (<1 ms)  [Router-1]", "Hop 2: 203.0.113.254 (1 ms)  [ISP]",
                   "Hop 3: 198.51.100.20 (2 ms)  [www.orv-school.nl]", "", "Trace complete."}));
}

}  // namespace
}  // namespace orv::engine
