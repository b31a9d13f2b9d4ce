/*
 * Grades the basic rule kinds against the two-PC network of the Grading fixture and checks the
 * English detail a student sees. The kinds are device counts, addresses, cables, DHCP and
 * gateways, power, pings, firewalls, disk entries, sniffers, ORV ports and browsing. Tests change
 * net, logged and peer between checks, so later expectations rest on the earlier steps in the same
 * test. A last test covers the point totals, the parts line, and whether every rule kind has a
 * built-in English description.
 */
#include "tasks/grading.h"

#include <gtest/gtest.h>

#include "tasks/tests/grading_fixture.h"

namespace orv::tasks {
namespace {

// Switch-1 is not counted as a SERVER, so the count is 0. Leaving out both parameters counts PCs
// against a minimum of 1.
TEST_F(Grading, DeviceCountAlwaysSaysHowManyArePlaced) {
  EXPECT_EQ(check(R"({"id":"r","kind":"device-count","deviceType":"PC","min":2})"),
            (Outcome{true, "2 of at least 2 placed"}));
  EXPECT_EQ(check(R"({"id":"r","kind":"device-count","deviceType":"SERVER","min":1})"),
            (Outcome{false, "0 of at least 1 placed"}));
  EXPECT_EQ(check(R"({"id":"r","kind":"device-count"})"), (Outcome{true, "2 of at least 1 placed"}))
      << "blank parameters take the defaults (PC, 1)";
}

// The label is matched regardless of case and surrounding blanks, and the detail uses the device's
// own label. An empty ipAddress passes for any valid address, but an address conflict fails even
// when no address is asked for. A PC without an address gets the no-valid-address message.
TEST_F(Grading, DeviceIpChecksInOrder) {
  EXPECT_EQ(check(R"({"id":"r","kind":"device-ip","deviceLabel":"PC-9"})"),
            (Outcome{false, "PC-9 is not on the canvas"}));
  EXPECT_EQ(check(R"({"id":"r","kind":"device-ip","deviceLabel":" pc-1 ","ipAddress":"192.168.1.99"})"),
            (Outcome{false, "PC-1 has 192.168.1.10"}));
  EXPECT_EQ(check(R"({"id":"r","kind":"device-ip","deviceLabel":"PC-1","ipAddress":""})"),
            (Outcome{true, "PC-1: 192.168.1.10"}))
      << "a blank address passes for any valid address";
  net.setStatic(pc2, "192.168.1.10", "255.255.255.0");
  EXPECT_EQ(check(R"({"id":"r","kind":"device-ip","deviceLabel":"PC-1"})"),
            (Outcome{false, "IP conflict: 192.168.1.10 is also used by PC-2"}));
  net.setStatic(pc1, "", "");
  EXPECT_EQ(check(R"({"id":"r","kind":"device-ip","deviceLabel":"PC-1"})"),
            (Outcome{false, "PC-1 does not have a valid IP address yet"}));
}

TEST_F(Grading, TheFirstDeviceWithTheLabelCounts) {
  // This PC's label matches "PC-1" regardless of case and it has the wanted address. It is still
  // ignored because the earlier PC-1 matches first.
  const std::string third = net.pc("pc-1", "192.168.1.12");
  net.connect(third, 0, sw, 2);
  EXPECT_EQ(check(R"({"id":"r","kind":"device-ip","deviceLabel":"PC-1","ipAddress":"192.168.1.12"})"),
            (Outcome{false, "PC-1 has 192.168.1.10"}));
}

TEST_F(Grading, CableNamesTheKindItWants) {
  // A missing cableKind accepts any cable, and the ends may be given in either order. PC-1 and
  // PC-2 are linked only through the switch, which counts as no cable.
  EXPECT_EQ(check(R"({"id":"r","kind":"cable","fromLabel":"Switch-1","toLabel":"PC-1"})"),
            (Outcome{true, "Cable connected"}))
      << "either direction";
  EXPECT_EQ(check(R"({"id":"r","kind":"cable","fromLabel":"PC-1","toLabel":"Switch-1","cableKind":"fiber"})"),
            (Outcome{false, "There is a cable, but not the right type (Fiber)"}));
  EXPECT_EQ(check(R"({"id":"r","kind":"cable","fromLabel":"PC-1","toLabel":"PC-2"})"),
            (Outcome{false, "No cable yet"}));
  EXPECT_EQ(check(R"({"id":"r","kind":"cable","fromLabel":"PC-1","toLabel":"Router-1"})"),
            (Outcome{false, "Router-1 is not on the canvas"}));
}

TEST_F(Grading, DhcpAndGateway) {
  // Without DHCP mode the detail hints at the mode unless hideIpModeHint is set. With DHCP mode
  // but no DHCP server on the network there is no lease. The gateway value in the rule is trimmed
  // before comparing.
  EXPECT_EQ(check(R"({"id":"r","kind":"dhcp","deviceLabel":"PC-1"})"),
            (Outcome{false, "PC-1 does not use DHCP yet"}));
  EXPECT_EQ(check(R"({"id":"r","kind":"dhcp","deviceLabel":"PC-1","hideIpModeHint":true})"),
            (Outcome{false, "PC-1 did not get an address through DHCP yet"}));
  net.dev(pc1).config.ipMode = "dhcp";
  EXPECT_EQ(check(R"({"id":"r","kind":"dhcp","deviceLabel":"PC-1"})"),
            (Outcome{false, "PC-1 did not get an address through DHCP yet"}));
  EXPECT_EQ(check(R"({"id":"r","kind":"gateway","deviceLabel":"PC-2","gateway":"192.168.1.1"})"),
            (Outcome{false, "PC-2 has no gateway yet"}));
  net.dev(pc2).config.gateway = "192.168.1.254";
  EXPECT_EQ(check(R"({"id":"r","kind":"gateway","deviceLabel":"PC-2","gateway":"192.168.1.1"})"),
            (Outcome{false, "PC-2 has gateway 192.168.1.254"}));
  EXPECT_TRUE(check(R"({"id":"r","kind":"gateway","deviceLabel":"PC-2","gateway":" 192.168.1.254 "})").passed);
}

TEST_F(Grading, DhcpChecksTheSubnetOfTheLease) {
  // Router-1 joins the switch on port 3. The first check must pass before the subnet mismatch of
  // the second check means anything, hence ASSERT.
  const std::string router = net.place("router", "Router-1");
  net.connect(router, 1, sw, 3);
  net.dev(pc1).config.ipMode = "dhcp";
  const Outcome in = check(R"({"id":"r","kind":"dhcp","deviceLabel":"PC-1","subnet":"192.168.1.0/24"})");
  ASSERT_TRUE(in.passed) << in.detail;
  const Outcome out = check(R"({"id":"r","kind":"dhcp","deviceLabel":"PC-1","subnet":"10.0.0.0/8"})");
  EXPECT_FALSE(out.passed);
  EXPECT_NE(out.detail.find("through DHCP, but that is not in 10.0.0.0/8"), std::string::npos) << out;
}

TEST_F(Grading, PowerCountsBootingAsNeither) {
  EXPECT_EQ(check(R"({"id":"r","kind":"power","deviceLabel":"PC-1","state":"on"})"), (Outcome{true, "PC-1 is on"}));
  net.power(pc1, false);
  EXPECT_EQ(check(R"({"id":"r","kind":"power","deviceLabel":"PC-1","state":"off"})"), (Outcome{true, "PC-1 is off"}));
  // Powering on through the model leaves PC-1 booting, which passes neither "on" nor "off".
  model::setPower(net.doc(), {pc1}, model::PowerAction::On);
  EXPECT_EQ(check(R"({"id":"r","kind":"power","deviceLabel":"PC-1","state":"on"})"),
            (Outcome{false, "PC-1 is booting"}));
}

TEST_F(Grading, PingPassesOnlyOnceThePingWasLogged) {
  const std::string rule = R"({"id":"p","kind":"ping","fromLabel":"PC-1","toLabel":"PC-2"})";
  EXPECT_EQ(check(rule), (Outcome{false, "Run a ping yourself from PC-1 to PC-2"}));
  net.setStatic(pc2, "10.0.0.5", "255.255.255.0");
  EXPECT_EQ(check(rule), (Outcome{false, "Ping does not succeed yet"}));
  logged.insert("p");
  EXPECT_TRUE(check(rule).passed) << "a logged ping stays passed";
  EXPECT_EQ(check(R"({"id":"p","kind":"ping","fromLabel":"PC-7","toLabel":"PC-2"})"),
            (Outcome{false, "PC-7 is not on the canvas"}));
}

TEST_F(Grading, PingBlockedChecksInOrder) {
  // An enabled firewall with no rules refuses ICMP, which blocks the ping. With requireStudentPing
  // the logged id is needed as well. The next two checks run with the firewall still on: first
  // power, then valid addresses, are reported before anything else.
  const std::string rule = R"({"id":"b","kind":"ping-blocked","fromLabel":"PC-1","toLabel":"PC-2"})";
  EXPECT_EQ(check(rule), (Outcome{false, "PC-1 can still ping PC-2"}));
  net.dev(pc2).config.firewall = Object{{"enabled", true}, {"rules", Array{}}};
  EXPECT_EQ(check(rule), (Outcome{true, "PC-1 cannot reach PC-2"})) << "the target's firewall refuses ICMP";
  const std::string student =
      R"({"id":"b","kind":"ping-blocked","fromLabel":"PC-1","toLabel":"PC-2","requireStudentPing":"firewall-blocked"})";
  EXPECT_EQ(check(student), (Outcome{false, "Run a ping yourself from PC-1 to PC-2: it must time out"}));
  logged.insert("b");
  EXPECT_TRUE(check(student).passed);
  net.power(pc2, false);
  EXPECT_EQ(check(rule), (Outcome{false, "Both devices must be on"}));
  net.setStatic(pc2, "", "");
  EXPECT_EQ(check(rule), (Outcome{false, "PC-1 and PC-2 must both have a valid IP address"}));
}

TEST_F(Grading, FirewallAllows) {
  // Three states are checked: firewall off, firewall on without a matching allow rule, and an
  // allow rule with the same protocol and port.
  const std::string rule = R"({"id":"f","kind":"firewall-allows","deviceLabel":"PC-2","protocol":"TCP","port":"80"})";
  EXPECT_EQ(check(rule), (Outcome{false, "The firewall of PC-2 is off: turn it on"}));
  net.dev(pc2).config.firewall = Object{{"enabled", true}, {"rules", Array{}}};
  EXPECT_EQ(check(rule), (Outcome{false, "TCP 80 is still blocked"}));
  net.dev(pc2).config.firewall =
      Object{{"enabled", true},
             {"rules", Array{Object{{"protocol", "TCP"}, {"port", "80"}, {"action", "allow"}}}}};
  EXPECT_EQ(check(rule), (Outcome{true, "TCP 80 is allowed"}));
}

TEST_F(Grading, TheDiskOfAPc) {
  // Only PCs, laptops and servers have a disk. state "missing" passes for an absent path, and
  // entryType "file" fails on a folder.
  EXPECT_EQ(check(R"({"id":"d","kind":"pc_fs_entry","deviceLabel":"Switch-1"})"),
            (Outcome{false, "Switch-1 is not a PC, laptop or server"}));
  EXPECT_EQ(check(R"({"id":"d","kind":"pc_fs_entry","deviceLabel":"PC-1","path":"C:\\Test"})"),
            (Outcome{false, "C:\\Test does not exist on PC-1 (yet)"}));
  EXPECT_TRUE(check(R"({"id":"d","kind":"pc_fs_entry","deviceLabel":"PC-1","path":"C:\\Test","state":"missing"})")
                  .passed);
  EXPECT_EQ(check(R"({"id":"d","kind":"pc_fs_entry","deviceLabel":"PC-1","path":"C:\\Program Files","entryType":"file"})"),
            (Outcome{false, "C:\\Program Files on PC-1 is a folder, not a file"}));
  EXPECT_EQ(check(R"({"id":"h","kind":"pc_system_healthy","deviceLabel":"PC-1"})"),
            (Outcome{true, "orvOS on PC-1 is intact"}));
}

TEST_F(Grading, SnifferBetweenTwoDevices) {
  // The sniffer must sit in the cable between the two labels, with In and Out cabled. Traffic only
  // counts once the rule id "s" is logged.
  const std::string rule = R"({"id":"s","kind":"sniffer-placed","fromLabel":"PC-1","toLabel":"Switch-1","protocol":"ICMP"})";
  EXPECT_EQ(check(rule), (Outcome{false, "There is no Network Sniffer on the canvas yet"}));
  const std::string sniffer = net.place("sniffer", "Sniffer-1");
  EXPECT_EQ(check(rule),
            (Outcome{false, "No Network Sniffer with In and Out in the cable between PC-1 and Switch-1 yet"}));
  // Removing every cable lets the sniffer take PC-1's place on switch port 0; PC-2 is left without
  // a cable.
  net.doc().cables = {};
  net.connect(pc1, 0, sniffer, 0);
  net.connect(sniffer, 1, sw, 0);
  EXPECT_EQ(check(rule), (Outcome{false, "Sniffer-1 is in the cable; no ICMP traffic captured yet"}));
  logged.insert("s");
  EXPECT_TRUE(check(rule).passed);
}

TEST_F(Grading, OrvPortNeedsAClassmate) {
  // An empty or missing label means any ORV port. The port passes once the grading context has a
  // peer name, which the detail repeats.
  EXPECT_EQ(check(R"({"id":"o","kind":"orv-connected","deviceLabel":""})"),
            (Outcome{false, "An ORV port is not on the canvas"}));
  net.place("orv-port", "ORV-poort-1");
  EXPECT_EQ(check(R"({"id":"o","kind":"orv-connected"})"),
            (Outcome{false, "ORV-poort-1 is not connected to a classmate yet"}));
  peer = "Lokaal 12";
  EXPECT_EQ(check(R"({"id":"o","kind":"orv-connected"})"),
            (Outcome{true, "ORV-poort-1 is connected to Lokaal 12"}));
}

TEST_F(Grading, BrowseAndKindsThatComeLater) {
  // A browse rule passes once its id is logged. The later kinds fail even when logged, and an
  // unknown kind fails too.
  EXPECT_EQ(check(R"({"id":"w","kind":"browse","fromLabel":"PC-1","address":"www.school.nl"})"),
            (Outcome{false, "Open www.school.nl in the web browser of PC-1"}));
  logged.insert("w");
  EXPECT_TRUE(check(R"({"id":"w","kind":"browse","fromLabel":"PC-1","address":"www.school.nl"})").passed);
  for (const char* kind : {"share-access", "ftp_file_transferred", "folder_redirection", "backup_restored"}) {
    logged.insert("later");
    const Outcome o = check(std::string(R"({"id":"later","kind":")") + kind + R"("})");
    EXPECT_EQ(o, (Outcome{false, "This check is not available yet in this version of ORV-tool"})) << kind;
  }
  EXPECT_FALSE(check(R"({"id":"x","kind":"teleport"})").passed);
}

TEST(GradingTotals, PointsAndThePartsLine) {
  // Points add up only passed rules (10 + 0), while maxPoints adds up all rules (15). The parts
  // line counts passed rules, including the zero-point rule, so it reads 2 of 3. A single rule
  // uses the singular "part".
  const std::vector<RuleResult> results{{"a", 10, true, {}}, {"b", 5, false, {}}, {"c", 0, true, {}}};
  const Totals t = totals(results);
  EXPECT_EQ(t.points, 10);
  EXPECT_EQ(t.maxPoints, 15);
  EXPECT_EQ(i18n::translate(i18n::Lang::En, partsLine(t)), "2 of 3 parts correct");
  EXPECT_EQ(i18n::translate(i18n::Lang::En, partsLine(totals({{"a", 1, false, {}}}))), "0 of 1 part correct");
  EXPECT_EQ(ruleKinds().size(), 37u);
  for (const auto& kind : ruleKinds())
    EXPECT_TRUE(i18n::Catalog::builtIn().find(i18n::Lang::En, defaultDescriptionKey(kind))) << kind;
}

}  // namespace
}  // namespace orv::tasks
