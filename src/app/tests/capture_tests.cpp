// Captured traffic: what a ping writes, what each device sees, pausing, clearing and the store's limit.
#include <gtest/gtest.h>

#include "app/application.h"
#include "model/json.h"
#include "model/ports.h"

namespace orv::app {
namespace {

// The bare fixture holds helpers only; CaptureNetwork builds a network on top of it, and the DHCP
// and store tests start empty.
struct Capture : ::testing::Test {
  MemoryStore store;
  GlobalSettingsProvider settings{&store};
  Application app{settings, i18n::Lang::En, 7};

  // The optional from placeDevice is dereferenced unchecked, so a refused placement is undefined
  // behaviour rather than a failed assertion.
  std::string place(const char* item, double x, double y) { return *app.placeDevice(item, x, y); }
  // Every address uses a /24 mask; the default empty gateway leaves the device with none.
  void address(const std::string& id, const std::string& ip, const std::string& gw = "") {
    model::Device d = *app.document().findDevice(id);
    d.config.ipMode = "static";
    d.config.ipAddress = ip;
    d.config.subnetMask = "255.255.255.0";
    d.config.gateway = gw;
    app.applyDeviceSettings(id, d);
  }
  void cable(const std::string& a, int pa, const std::string& b, int pb) {
    ASSERT_TRUE(app.connectPorts({a, pa, {}}, {b, pb, {}}));
  }
  // MACs are derived from the device id, so expected values come from the same function and not
  // from the device's settings.
  std::string mac(const std::string& id) { return model::deviceMac(id); }
  // Runs the ping to its end.
  void ping(const std::string& from, const std::string& to) {
    // The third argument false runs a ping, true a traceroute; 10000 ms is more than the four 650
    // ms exchanges need.
    app.startPingRun(from, to, false);
    app.advanceClock(10000);
  }
};

// PC-1 — Switch-1 — Sniffer-1 — PC-2 in one subnet, and PC-3 behind a router.
struct CaptureNetwork : Capture {
  std::string pc1, pc2, pc3, sw, sniffer, router, sw2;
  void SetUp() override {
    pc1 = place("pc", 100, 300);
    sw = place("switch", 300, 100);
    pc2 = place("pc", 500, 300);
    router = place("enterprise-router", 700, 100);
    sw2 = place("switch", 900, 100);
    pc3 = place("pc", 1000, 300);
    cable(pc1, 0, sw, 0);
    cable(pc2, 0, sw, 1);
    cable(sw, 2, router, 0);
    cable(router, 1, sw2, 0);
    cable(pc3, 0, sw2, 1);
    // PC-2's cable is the one from Switch-1 port 1, so inserting the sniffer on it puts Sniffer-1
    // between the switch and PC-2.
    const std::string c = app.document().cableAt(pc2, 0)->id;
    sniffer = *app.insertSnifferOnCable(c, 400, 200);
    address(pc1, "10.1.0.10", "10.1.0.1");
    address(pc2, "10.1.0.11", "10.1.0.1");
    address(pc3, "10.2.0.10", "10.2.0.1");
    model::Device r = *app.document().findDevice(router);
    r.enterpriseRouter = *model::parseJson(
        R"({"interfaces":{"GigabitEthernet0/0":{"ipAddress":"10.1.0.1","subnetMask":"255.255.255.0","shutdown":false},)"
        R"("GigabitEthernet0/1":{"ipAddress":"10.2.0.1","subnetMask":"255.255.255.0","shutdown":false}},)"
        R"("staticRoutes":[],"modules":[{"connector":"CAT_RJ45","speed":"1G"},{"connector":"CAT_RJ45","speed":"1G"}]})");
    app.applyDeviceSettings(router, r);
  }
};

TEST_F(CaptureNetwork, EachObserverSeesTheMacsOfTheLayerThreeDevicesAroundIt) {
  ping(pc1, "10.1.0.11");
  const auto seen = app.captures().observerView(pc1);
  ASSERT_EQ(seen.size(), 8u);  // four requests and four replies
  EXPECT_EQ(app.text(seen[0].record->info), "Echo (ping) request id=0x0001, seq=1, ttl=128");
  EXPECT_EQ(app.text(seen[1].record->info), "Echo (ping) reply id=0x0001, seq=1, ttl=64");
  EXPECT_EQ(seen[0].srcMac, mac(pc1));
  EXPECT_EQ(seen[0].dstMac, mac(pc2));
  EXPECT_EQ(seen[0].record->srcIp, "10.1.0.10");
  EXPECT_EQ(seen[0].record->dstIp, "10.1.0.11");
  EXPECT_EQ(seen[1].srcMac, mac(pc2));
  EXPECT_EQ(seen[1].dstMac, mac(pc1));
  // The sniffer observation is keyed by tab id and protocol, so ICMP on this tab has been seen.
  EXPECT_TRUE(app.snifferObservations().count({app.activeTab().id, "ICMP"}));
  // The sniffer between Switch-1 and PC-2 sees the same pair.
  const auto sniffed = app.captures().observerView(sniffer);
  ASSERT_EQ(sniffed.size(), 8u);
  EXPECT_EQ(sniffed[0].srcMac, mac(pc1));
  EXPECT_EQ(sniffed[0].dstMac, mac(pc2));

  // Through the router: the router sees the request arriving from PC-1; PC-3 sees it from the router.
  ping(pc1, "10.2.0.10");
  const auto routed = app.captures().observerView(router);
  ASSERT_EQ(routed.size(), 8u);
  EXPECT_EQ(routed[0].srcMac, mac(pc1));
  EXPECT_EQ(routed[0].dstMac, mac(router));
  const auto atTarget = app.captures().observerView(pc3);
  EXPECT_EQ(atTarget[0].srcMac, mac(router));
  EXPECT_EQ(atTarget[0].dstMac, mac(pc3));
  // A switch in the path is not layer 3: it sees PC-1 to the router.
  const auto atSwitch = app.captures().observerView(sw);
  EXPECT_EQ(atSwitch.back().record->info.key, "app.echoPingReply");
  EXPECT_EQ(atSwitch[8].srcMac, mac(pc1));
  EXPECT_EQ(atSwitch[8].dstMac, mac(router));
}

TEST_F(CaptureNetwork, PausingOneViewLeavesAGapThereOnly) {
  ping(pc1, "10.1.0.11");
  // Only PC-1's view pauses; recording goes on for everyone else.
  app.setCaptureRecording(pc1, false);
  ping(pc1, "10.1.0.11");
  app.setCaptureRecording(pc1, true);
  ping(pc1, "10.1.0.11");
  // PC-1 holds the first and third pings, 2 × 8 = 16 records, while PC-2 saw all three, 3 × 8 =
  // 24.
  EXPECT_EQ(app.captures().observerView(pc1).size(), 16u);
  EXPECT_EQ(app.captures().observerView(pc2).size(), 24u);
  const auto seen = app.captures().observerView(pc1);
  // seen[7] ends the first ping and seen[8] starts the third; the eight paused records sit
  // between, so the seq jumps by 1 + 8 = 9.
  EXPECT_EQ(seen[7].record->seq + 9, seen[8].record->seq);  // the paused records are missing
  // Clearing forgets what was seen and the gaps.
  app.clearCaptureView(pc1);
  EXPECT_TRUE(app.captures().observerView(pc1).empty());
  // After clearing, only the new ping's eight records are shown.
  ping(pc1, "10.1.0.11");
  EXPECT_EQ(app.captures().observerView(pc1).size(), 8u);
}

TEST_F(CaptureNetwork, RecordsAreWrittenOnTheScheduleOfTheRepliesEvenWithoutAnimation) {
  // Both speeds must write records at the same times, so capture does not depend on the packet
  // animation.
  for (const char* speed : {"normal", "off"}) {
    settings.updateSettings(Object{{"packetAnimationSpeed", speed}});
    const std::uint64_t before = app.captures().lastSeq();
    app.startPingRun(pc1, "10.1.0.11", false);
    EXPECT_EQ(app.pingRun()->schedule.size(), 5u) << speed;
    // Nothing is written in the first 649 ms; at 650 ms the first request and its reply arrive
    // together as two records.
    app.advanceClock(649);
    EXPECT_EQ(app.captures().lastSeq(), before) << speed;
    app.advanceClock(1);
    EXPECT_EQ(app.captures().lastSeq(), before + 2) << speed;
    // Three more 650 ms steps add three pairs, 2 + 6 = 8 records.
    app.advanceClock(3 * 650);
    EXPECT_EQ(app.captures().lastSeq(), before + 8) << speed;
    EXPECT_EQ(app.pingRun()->logAt(app.nowMs()).size(), 5u) << speed;
    // The extra second lets the run end before the next speed starts a new one.
    app.advanceClock(1000);
  }
}

TEST_F(CaptureNetwork, ATracerouteWritesARequestAndAnAnswerPerHop) {
  // PC-3 is two hops away, so the traceroute writes a request and an answer for each: four
  // records.
  app.startPingRun(pc1, "10.2.0.10", true);
  app.advanceClock(10000);
  const auto seen = app.captures().observerView(pc1);
  ASSERT_EQ(seen.size(), 4u);
  EXPECT_EQ(app.text(seen[0].record->info), "Echo (ping) request, ttl=1 (traceroute)");
  // rfind with position 0 tests only the start, because the sender's address follows the fixed
  // text.
  EXPECT_EQ(app.text(seen[1].record->info).rfind("Time-to-live exceeded (TTL=1), from ", 0), 0u);
  EXPECT_EQ(app.text(seen[3].record->info), "Echo (ping) reply (traceroute, hop 2)");
  ASSERT_TRUE(app.flash());
  EXPECT_DOUBLE_EQ(app.flash()->speed, 0.4);
}

TEST_F(CaptureNetwork, ATracerouteFromARouterReportsItsHopsAndWritesTheirRecords) {
  // A second router behind Switch-2 leads to PC-4.
  const std::string r2 = place("enterprise-router", 1100, 100);
  const std::string sw3 = place("switch", 1300, 100);
  const std::string pc4 = place("pc", 1400, 300);
  cable(sw2, 2, r2, 0);
  cable(r2, 1, sw3, 0);
  cable(pc4, 0, sw3, 1);
  address(pc4, "10.3.0.10", "10.3.0.1");
  model::Device d = *app.document().findDevice(r2);
  d.enterpriseRouter = *model::parseJson(
      R"({"interfaces":{"GigabitEthernet0/0":{"ipAddress":"10.2.0.2","subnetMask":"255.255.255.0","shutdown":false},)"
      R"("GigabitEthernet0/1":{"ipAddress":"10.3.0.1","subnetMask":"255.255.255.0","shutdown":false}},)"
      R"("staticRoutes":[{"prefix":"10.1.0.0","mask":"255.255.255.0","nextHop":"10.2.0.1"}],)"
      R"("modules":[{"connector":"CAT_RJ45","speed":"1G"},{"connector":"CAT_RJ45","speed":"1G"}]})");
  app.applyDeviceSettings(r2, d);
  d = *app.document().findDevice(router);
  // Only staticRoutes is replaced; the interfaces set in SetUp stay.
  d.enterpriseRouter->asObject()["staticRoutes"] =
      *model::parseJson(R"([{"prefix":"10.3.0.0","mask":"255.255.255.0","nextHop":"10.2.0.2"}])");
  app.applyDeviceSettings(router, d);
  const std::string label3 = app.document().findDevice(pc3)->label;
  const std::string label4 = app.document().findDevice(pc4)->label;
  const std::string labelR2 = app.document().findDevice(r2)->label;
  const struct {
    std::string target;
    std::vector<std::string> hops;
    std::string observer;
  } cases[] = {
      // A directly connected subnet: one hop.
      {"10.2.0.10", {"Hop 1: 10.2.0.10 (<1 ms)  [" + label3 + "]"}, pc3},
      // Across the second router: it answers first, then the target.
      {"10.3.0.10",
       {"Hop 1: 10.2.0.2 (<1 ms)  [" + labelR2 + "]", "Hop 2: 10.3.0.10 (1 ms)  [" + label4 + "]"},
       pc4},
  };
  for (const auto& c : cases) {
    const std::uint64_t before = app.captures().lastSeq();
    app.startPingRun(router, c.target, true);
    app.advanceClock(10000);
    std::vector<std::string> lines;
    for (const auto& m : app.pingRun()->logAt(app.nowMs()))
      lines.push_back(app.text(m));
    // The log has two lines before the hop lines, which start at index 2, and two after them, the
    // last being "Trace complete.".
    ASSERT_EQ(lines.size(), c.hops.size() + 4) << c.target;
    for (std::size_t i = 0; i < c.hops.size(); ++i)
      EXPECT_EQ(lines[2 + i], c.hops[i]) << c.target;
    EXPECT_EQ(lines.back(), "Trace complete.") << c.target;
    // One request and one answer per hop, sent from the router's interface.
    EXPECT_EQ(app.captures().lastSeq(), before + 2 * c.hops.size()) << c.target;
    const auto seen = app.captures().observerView(c.observer);
    ASSERT_GE(seen.size(), 2u) << c.target;
    // The second-to-last record the target saw is the final request, whose ttl equals the number
    // of hops.
    const auto& request = seen[seen.size() - 2];
    EXPECT_EQ(app.text(request.record->info),
              "Echo (ping) request, ttl=" + std::to_string(c.hops.size()) + " (traceroute)");
    EXPECT_EQ(request.record->srcIp, "10.2.0.1");
    EXPECT_EQ(request.record->dstIp, c.target);
    EXPECT_EQ(app.text(seen.back().record->info),
              "Echo (ping) reply (traceroute, hop " + std::to_string(c.hops.size()) + ")");
  }
}

TEST_F(Capture, ANewAssignmentShowsItsExchange) {
  const std::string router = place("router", 300, 100);
  const std::string pc = place("pc", 300, 300);
  model::Device d = *app.document().findDevice(pc);
  // The PC is set to DHCP before it is cabled, so the whole exchange starts when the cable goes
  // in.
  d.config.ipMode = "dhcp";
  app.applyDeviceSettings(pc, d);
  const std::string label = app.document().findDevice(pc)->label;
  const std::string routerLabel = app.document().findDevice(router)->label;
  auto linesSince = [&](std::uint64_t seq) {
    std::vector<std::string> out;
    for (const auto& r : app.captures().observerView(pc))
      if (r.record->seq > seq) {
        std::string line = app.text(r.record->info);
        // Transaction ids are random: each exchange's is the same on its lines.
        if (auto at = line.find("0x"); at != std::string::npos) line.replace(at, 10, "XID");
        out.push_back(r.record->srcIp + " > " + r.record->dstIp + " " + line);
      }
    return out;
  };
  // Cabled: the full exchange.
  std::uint64_t seq = app.captures().lastSeq();
  cable(pc, 0, router, 1);
  const std::string ack =
      "DHCP ACK 192.168.1.100 - masker 255.255.255.0, gateway 192.168.1.1, DNS 192.168.1.1 - "
      "Transaction ID XID (" +
      routerLabel + ")";
  EXPECT_EQ(
      linesSince(seq),
      (std::vector<std::string>{
          "0.0.0.0 > 255.255.255.255 DHCP Discover - Transaction ID XID (" + label + ")",
          "192.168.1.1 > 192.168.1.100 DHCP Offer 192.168.1.100 - Transaction ID XID (" + routerLabel + ")",
          "0.0.0.0 > 255.255.255.255 DHCP Request - Requested IP 192.168.1.100 - Transaction ID XID",
          "192.168.1.1 > 192.168.1.100 " + ack}));
  // Off and on again: it asks for the address it held and gets it.
  app.setPower({pc}, model::PowerAction::Off);
  app.setPower({pc}, model::PowerAction::On);
  app.advanceClock(60000);
  // The last two records are the request for the cached address and its ACK.
  seq = app.captures().lastSeq() - 2;
  EXPECT_EQ(linesSince(seq),
            (std::vector<std::string>{"0.0.0.0 > 255.255.255.255 DHCP Request - Requested IP 192.168.1.100 "
                                      "(INIT-REBOOT: cached address) - Transaction ID XID (" +
                                          label + ")",
                                      "192.168.1.1 > 192.168.1.100 " + ack}));
  // The range moves: the cached address is refused, then the full exchange gives a new one.
  seq = app.captures().lastSeq();
  model::Device r = *app.document().findDevice(router);
  r.config.serverRoles->asObject()["dhcpScope"].asObject().set("startIp", "192.168.1.150");
  r.config.serverRoles->asObject()["dhcpScope"].asObject().set("endIp", "192.168.1.160");
  app.applyDeviceSettings(router, r);
  const auto moved = linesSince(seq);
  // The six records are the request for .100, the NAK, then discover, offer of .150, request and
  // ACK.
  ASSERT_EQ(moved.size(), 6u);
  EXPECT_EQ(moved[1],
            "192.168.1.1 > 255.255.255.255 DHCP NAK - 192.168.1.100 not valid in this network - "
            "Transaction ID XID (" +
                routerLabel + ")");
  EXPECT_EQ(moved[3], "192.168.1.1 > 192.168.1.150 DHCP Offer 192.168.1.150 - Transaction ID XID (" +
                          routerLabel + ")");
}

TEST_F(Capture, TheStoreKeepsTheNewestThreeThousandRecords) {
  // A store of its own keeps the application's records out of this count.
  engine::CaptureStore store;
  // One record over the limit drops the oldest, seq 1: 3000 remain, from seq 2 to 3001.
  for (int i = 0; i < 3001; ++i) {
    engine::CaptureRecord r;
    r.protocol = "ICMP";
    // Each device id of a record makes it visible to that device's observer view.
    r.deviceIds = {"d1", "d2"};
    store.recordOn(r);
  }
  EXPECT_EQ(store.records().size(), 3000u);
  EXPECT_EQ(store.records().front().seq, 2u);
  EXPECT_EQ(store.lastSeq(), 3001u);
  const auto seen = store.observerView("d1");
  ASSERT_EQ(seen.size(), 3000u);
  EXPECT_EQ(seen.front().record->seq, 2u);
  // Fixed MACs of a broadcast win over the derived ones; an end without a layer-3 device shows "-".
  engine::CaptureRecord b;
  b.protocol = "DHCP";
  b.deviceIds = {"d1", "d9"};
  // l3 pairs with deviceIds by position: d1 is layer 3, d9 is not, so the source MAC comes from
  // d1's id.
  b.l3 = {true, false};
  b.dstMac = "FF:FF:FF:FF:FF:FF";
  store.recordOn(b);
  const auto last = store.observerView("d9").back();
  EXPECT_EQ(last.srcMac, model::deviceMac("d1"));
  EXPECT_EQ(last.dstMac, "FF:FF:FF:FF:FF:FF");
  engine::CaptureRecord lone;
  lone.protocol = "EAP";
  lone.deviceIds = {"d8"};
  // The only device is not layer 3, so no MAC can be derived for the source.
  lone.l3 = {false};
  store.recordOn(lone);
  EXPECT_EQ(store.observerView("d8").back().srcMac, "-");
}

}  // namespace
}  // namespace orv::app
