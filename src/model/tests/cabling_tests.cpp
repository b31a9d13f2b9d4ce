/*
 * Checks the cable rules against one device of each kind a cable can meet. Each device is built
 * from its toolbox item, then its id and label are fixed, so the expected messages can name them.
 * Cases sit in tables and each runs under SCOPED_TRACE with its description. One test covers
 * cableProblem, which gives an empty Message when a cable is fine. Another covers a missing
 * device, and a third covers autoCableKind, which picks the cable kind for a pair of ports.
 */
#include "model/cabling.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "model/catalog.h"

namespace orv::model {
namespace {

// `ctx.settings` points at `s`, which must live until buildDevice returns. For the default
// argument this holds because the temporary lasts for the whole call expression.
Device build(std::string_view item, std::string id, std::string label, const Settings& s = {}) {
  PlacementContext ctx;
  ctx.settings = &s;
  Device d = buildDevice(*findToolboxItem(item), ctx);
  d.id = std::move(id);
  d.label = std::move(label);
  return d;
}

// One device of every kind a cable check meets.
struct Devices {
  // A Devices value is built fresh in each test, so a test that changed a device would not affect
  // the others.
  Device pc = build("pc", "d1", "PC-1");
  Device pc2 = build("pc", "d2", "PC-2");
  Device sw = switch8("d3", "Switch-1");  // Fa0/1..Fa0/8, Gi0/1 (8), Gi0/2 (9)
  Device sw2 = switch8("d4", "Switch-2");
  Device router = build("router", "d5", "Router-1");
  Device er = enterpriseWithFibre();
  Device server = build("server-web", "d7", "Webserver-1");
  Device wcd = wcdWithFibre();
  Device tab = tabPort();
  Device orv = build("orv-port", "d10", "ORV-poort-1");
  Device sniffer = build("sniffer", "d11", "Sniffer-1");
  Device printer = build("printer", "d12", "Printer-1");
  Device ap = build("access-point", "d13", "AP-1");
  Device firewall = build("firewall", "d14", "Firewall-1");

  static Device switch8(std::string id, std::string label) {
    Settings s;
    // With 8 as the only available count, the switch gets the 8 RJ45 ports on which the port
    // indices in the cases rely.
    s.availableSwitchPortCounts = Array{8};
    s.defaultSwitchPortCount = 8;
    return build("switch", std::move(id), std::move(label), s);
  }
  // Module 0 RJ45, module 1 fibre.
  static Device enterpriseWithFibre() {
    Device d = build("enterprise-router", "d6", "EnterpriseRouter-1");
    d.enterpriseRouter->asObject()["modules"].asArray()[1].asObject().set("connector", "FIBER_SFP");
    return d;
  }
  // ISP1 RJ45, ISP2 fibre.
  static Device wcdWithFibre() {
    Device d = build("wcd", "d8", "WAN-1");
    // A freshly built WAN device has a single port; raising the count to 2 makes port 1, the fibre
    // ISP2, exist.
    d.portCount = 2;
    d.wcdConnectors = std::vector<std::string>{"CAT_RJ45", "FIBER_SFP"};
    return d;
  }
  static Device tabPort() {
    Device d = build("tab-port", "d9", "TAB-poort-1");
    d.tabPort->links = {"tab2"};
    // The tab port is built with no ports and no links, so it is given one port and one link to be
    // cabled at port 0.
    d.portCount = 1;
    return d;
  }
};

// An empty Message means no problem; the wrong-cable messages carry the needed kind and the cable
// choice to offer as parameters.
const Message kOk{};
const Message kNeedsCross{
    "eng.wrongCable", {}, {{"kind", "eng.eenGekruiste"}, {"choice", "eng.catGekruist"}}};
const Message kNeedsStraight{"eng.wrongCable", {}, {{"kind", "eng.eenRechte"}, {"choice", "eng.catRecht"}}};
const Message kNoSignal{"eng.geenSignaalAutoMdix", {}, {}};
// The port's interface label and the device's label fill the message, so a case must name the
// exact end the check reports.
Message sfpPort(const char* interfaceLabel, const char* label) {
  return {"eng.kabeltypePastNietVan", {{"interfaceLabel", interfaceLabel}, {"label", label}}, {}};
}

using Kind = std::optional<std::string>;
// Cable kinds as stored on a cable; nullopt stands for a cable with no kind.
const Kind kStraight = "cat-straight";
const Kind kCross = "cat-cross";
const Kind kFiber = "fiber";
const Kind kUntyped = std::nullopt;

TEST(CableProblem, AutoMdixRules) {
  const Devices d;
  struct Case {
    const char* what;
    const Device& from;
    int fromPort;
    const Device& to;
    int toPort;
    Kind kind;
    bool autoMdix;
    Message expected;
  };
  const Case cases[] = {
      // Auto-MDIX off: the MDI classes of the two ports decide.
      {"PC-switch straight", d.pc, 0, d.sw, 0, kStraight, false, kOk},
      {"switch-PC straight", d.sw, 3, d.pc, 0, kStraight, false, kOk},
      {"PC-switch cross", d.pc, 0, d.sw, 0, kCross, false, kNeedsStraight},
      {"PC-PC straight", d.pc, 0, d.pc2, 0, kStraight, false, kNeedsCross},
      {"PC-PC cross", d.pc, 0, d.pc2, 0, kCross, false, kOk},
      {"PC-router LAN straight", d.pc, 0, d.router, 1, kStraight, false, kOk},
      {"PC-router LAN cross", d.pc, 0, d.router, 4, kCross, false, kNeedsStraight},
      {"PC-router WAN straight", d.pc, 0, d.router, 0, kStraight, false, kNeedsCross},
      {"PC-router WAN cross", d.pc, 0, d.router, 0, kCross, false, kOk},
      {"switch-router LAN straight", d.sw, 0, d.router, 2, kStraight, false, kNeedsCross},
      {"switch-router WAN straight", d.sw, 0, d.router, 0, kStraight, false, kOk},
      {"PC-enterprise router straight", d.pc, 0, d.er, 0, kStraight, false, kNeedsCross},
      {"PC-enterprise router cross", d.pc, 0, d.er, 0, kCross, false, kOk},
      {"PC-server straight", d.pc, 0, d.server, 0, kStraight, false, kNeedsCross},
      {"PC-server cross", d.pc, 0, d.server, 0, kCross, false, kOk},
      {"switch-switch straight", d.sw, 0, d.sw2, 0, kStraight, false, kNeedsCross},
      {"switch-switch cross", d.sw, 0, d.sw2, 0, kCross, false, kOk},
      {"printer-switch straight", d.printer, 0, d.sw, 1, kStraight, false, kOk},
      {"access point-switch straight", d.ap, 0, d.sw, 1, kStraight, false, kOk},
      {"firewall-PC straight", d.firewall, 1, d.pc, 0, kStraight, false, kNeedsCross},
      // Neutral ports take every kind.
      {"PC-WAN port straight", d.pc, 0, d.wcd, 0, kStraight, false, kOk},
      {"PC-WAN port cross", d.pc, 0, d.wcd, 0, kCross, false, kOk},
      {"PC-WAN port untyped", d.pc, 0, d.wcd, 0, kUntyped, false, kOk},
      {"switch-TAB port straight", d.sw, 0, d.tab, 0, kStraight, false, kOk},
      {"switch-TAB port cross", d.sw, 0, d.tab, 0, kCross, false, kOk},
      {"router-ORV port straight", d.router, 1, d.orv, 0, kStraight, false, kOk},
      {"router WAN-ORV port cross", d.router, 0, d.orv, 0, kCross, false, kOk},
      {"PC-sniffer straight", d.pc, 0, d.sniffer, 0, kStraight, false, kOk},
      {"sniffer-switch cross", d.sniffer, 1, d.sw, 0, kCross, false, kOk},
      // Fibre works on RJ45 ports too.
      {"fiber PC-switch", d.pc, 0, d.sw, 0, kFiber, false, kOk},
      {"fiber PC-PC", d.pc, 0, d.pc2, 0, kFiber, false, kOk},
      // Untyped cables from older files.
      {"untyped switch-switch, Auto-MDIX on", d.sw, 0, d.sw2, 0, kUntyped, true, kOk},
      {"untyped switch-switch, Auto-MDIX off", d.sw, 0, d.sw2, 0, kUntyped, false, kNoSignal},
      {"untyped PC-switch, Auto-MDIX on", d.pc, 0, d.sw, 0, kUntyped, true, kOk},
      {"untyped PC-switch, Auto-MDIX off", d.pc, 0, d.sw, 0, kUntyped, false, kOk},
      {"untyped PC-PC, Auto-MDIX off", d.pc, 0, d.pc2, 0, kUntyped, false, kNoSignal},
      // Auto-MDIX on: any copper kind works between RJ45 ports.
      {"PC-PC straight, Auto-MDIX on", d.pc, 0, d.pc2, 0, kStraight, true, kOk},
      {"switch-switch straight, Auto-MDIX on", d.sw, 0, d.sw2, 0, kStraight, true, kOk},
      {"PC-switch cross, Auto-MDIX on", d.pc, 0, d.sw, 0, kCross, true, kOk},
      // SFP ports take fibre only, whatever Auto-MDIX says.
      {"straight into Gi0/1, Auto-MDIX on", d.pc, 0, d.sw, 8, kStraight, true, sfpPort("Gi0/1", "Switch-1")},
      {"straight into Gi0/1, Auto-MDIX off", d.pc, 0, d.sw, 8, kStraight, false,
       sfpPort("Gi0/1", "Switch-1")},
      {"cross into Gi0/2", d.sw, 9, d.pc, 0, kCross, true, sfpPort("Gi0/2", "Switch-1")},
      {"untyped into Gi0/1", d.pc, 0, d.sw, 8, kUntyped, true, sfpPort("Gi0/1", "Switch-1")},
      {"SFP at both ends names the from end", d.sw2, 9, d.sw, 8, kStraight, true,
       sfpPort("Gi0/2", "Switch-2")},
      {"fiber into Gi0/1", d.pc, 0, d.sw, 8, kFiber, false, kOk},
      {"fiber between SFP ports", d.sw, 8, d.sw2, 9, kFiber, false, kOk},
      {"straight into a fibre WAN port", d.pc, 0, d.wcd, 1, kStraight, true, sfpPort("ISP2", "WAN-1")},
      {"cross into a fibre module", d.sw, 0, d.er, 1, kCross, false,
       sfpPort("GigabitEthernet0/1", "EnterpriseRouter-1")},
  };
  // Each cable runs from `from` to `to` as listed, so the order of a case's ends matters where the
  // message names one end. EXPECT_EQ compares the whole Message, parameters included.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Cable cable;
    cable.id = "c1";
    cable.from = {c.from.id, c.fromPort, {}};
    cable.to = {c.to.id, c.toPort, {}};
    cable.kind = c.kind;
    EXPECT_EQ(cableProblem(cable, &c.from, &c.to, c.autoMdix), c.expected);
  }
}

// The same cable into SFP port 8 is refused once both devices are given, as the last line proves.
// So the two empty results come from the missing device alone, whichever end it is and whatever
// Auto-MDIX says.
TEST(CableProblem, MissingDeviceGivesNoProblem) {
  const Devices d;
  Cable cable;
  cable.from = {d.pc.id, 0, {}};
  cable.to = {d.sw.id, 8, {}};
  cable.kind = kStraight;
  EXPECT_TRUE(cableProblem(cable, nullptr, &d.sw, false).empty());
  EXPECT_TRUE(cableProblem(cable, &d.pc, nullptr, true).empty());
  ASSERT_FALSE(cableProblem(cable, &d.pc, &d.sw, true).empty());
}

// By these cases, a fibre port at either end gives "fiber". Pairs that need a crossed cable
// without Auto-MDIX in the table above give "cat-cross", and every other pair, including those
// with a neutral port, gives "cat-straight".
TEST(AutoCableKind, PicksFibreCrossOrStraight) {
  const Devices d;
  struct Case {
    const char* what;
    const Device& a;
    int portA;
    const Device& b;
    int portB;
    const char* expected;
  };
  const Case cases[] = {
      {"PC-switch", d.pc, 0, d.sw, 0, "cat-straight"},
      {"PC-switch SFP", d.pc, 0, d.sw, 8, "fiber"},
      {"switch SFP-PC", d.sw, 9, d.pc, 0, "fiber"},
      {"PC-PC", d.pc, 0, d.pc2, 0, "cat-cross"},
      {"switch-switch", d.sw, 0, d.sw2, 5, "cat-cross"},
      {"PC-router WAN", d.pc, 0, d.router, 0, "cat-cross"},
      {"PC-router LAN", d.pc, 0, d.router, 1, "cat-straight"},
      {"switch-router LAN", d.sw, 0, d.router, 3, "cat-cross"},
      {"PC-enterprise RJ45 module", d.pc, 0, d.er, 0, "cat-cross"},
      {"PC-enterprise fibre module", d.pc, 0, d.er, 1, "fiber"},
      {"PC-server", d.pc, 0, d.server, 0, "cat-cross"},
      {"PC-WAN port", d.pc, 0, d.wcd, 0, "cat-straight"},
      {"PC-fibre WAN port", d.pc, 0, d.wcd, 1, "fiber"},
      {"neutral-neutral", d.wcd, 0, d.sniffer, 0, "cat-straight"},
      {"sniffer-sniffer", d.sniffer, 1, d.sniffer, 0, "cat-straight"},
      {"TAB port-switch", d.tab, 0, d.sw, 0, "cat-straight"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(autoCableKind(c.a, c.portA, c.b, c.portB), c.expected);
  }
}

}  // namespace
}  // namespace orv::model
