/*
 * Checks what the catalog builds: the toolbox and its items, the defaults each device type gets
 * under chosen Settings, and the firewall rules for a consumer router's open ports. It also covers
 * the default Wi-Fi network, port geometry, snapping to the grid and where a click places a new
 * device. A Builder bundles the Settings and the PlacementContext that buildDevice reads. Most
 * tests set a few settings on a fresh Builder and compare fields of the built device. Tables of
 * cases run under SCOPED_TRACE.
 */
#include "model/catalog.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "model/ports.h"

namespace orv::model {
namespace {

// Builds a toolbox item under the given settings; random ids are numbered so rules can be told apart.
struct Builder {
  // The context holds the address of `settings` and a lambda that captures `this`, so a Builder
  // must not be copied or moved after construction. Assigning to `settings`, as the snapping test
  // does, keeps the pointer valid.
  Settings settings;
  PlacementContext ctx;
  int nextId = 0;

  Builder() {
    ctx.settings = &settings;
    // Ids run r1, r2, … per Builder, so the rule ids expected in a test depend on how many ids
    // that Builder drew before.
    ctx.randomId = [this] { return "r" + std::to_string(++nextId); };
  }
  Device operator()(std::string_view item) { return buildDevice(*findToolboxItem(item), ctx); }
};

// Returns a static null Value when the optional is empty or lacks the key, so a chain of checks
// gets a failed comparison instead of a null dereference. The reference stays valid after the
// call.
const Value& at(const std::optional<Value>& v, std::string_view key) {
  static const Value kMissing;
  const Value* found = v ? v->get(key) : nullptr;
  return found ? *found : kMissing;
}

TEST(Catalog, ToolboxCategoriesAndItems) {
  const auto& cats = toolbox();
  std::vector<std::string_view> keys;
  for (const auto& c : cats)
    keys.push_back(c.key);
  EXPECT_EQ(keys, (std::vector<std::string_view>{"eindapparaten", "servers", "netwerkapparatuur",
                                                 "wan-provider", "zones-tekst"}));
  ASSERT_TRUE(findToolboxItem("server-ad"));
  EXPECT_EQ(findToolboxItem("server-ad")->namePrefix, "AD-server");
  EXPECT_EQ(findToolboxItem("router")->type, DeviceType::ROUTER_CONSUMER);
  EXPECT_FALSE(findToolboxItem("annotation-text")->type.has_value());
  EXPECT_EQ(findToolboxItem("modem"), nullptr);

  // Every device item builds a device of its type with a host firewall record.
  Builder build;
  // Items without a type, such as the text annotation, are skipped.
  for (const auto& c : cats)
    for (const auto& item : c.items) {
      if (!item.type) continue;
      SCOPED_TRACE(std::string(item.key));
      Device d = build(item.key);
      EXPECT_EQ(d.type, *item.type);
      ASSERT_TRUE(d.config.firewall);
      EXPECT_TRUE(at(d.config.firewall, "rules").isArray());
      EXPECT_EQ(d.powerState, "on");
    }
}

TEST(Catalog, EndDeviceAddressDefaults) {
  struct Case {
    const char* what;
    const char* mode;
    const char* range;
    int gatewayOctet;
    const char* mask;
    const char* gateway;
    const char* dns;
  };
  const Case cases[] = {
      {"static /16 replaces only the last octet", "static", "10.1.0.0/16", 1, "255.255.0.0", "10.1.0.1",
       "10.1.0.11"},
      {"dhcp leaves gateway and dns empty", "dhcp", "10.1.0.0/16", 1, "255.255.0.0", "", ""},
      {"unknown mode reads as dhcp", "manual", "192.168.1.0/24", 1, "255.255.255.0", "", ""},
      {"octet clamped high", "static", "172.16.5.0/24", 300, "255.255.255.0", "172.16.5.254", "172.16.5.11"},
      {"octet clamped low", "static", "172.16.5.0/24", -4, "255.255.255.0", "172.16.5.0", "172.16.5.11"},
      {"prefix 0", "static", "10.0.0.0/0", 1, "0.0.0.0", "10.0.0.1", "10.0.0.11"},
      {"prefix 32", "static", "10.0.0.7/32", 1, "255.255.255.255", "10.0.0.1", "10.0.0.11"},
      {"no prefix", "static", "10.1.0.0", 1, "255.255.255.0", "", ""},
      {"three octets", "static", "10.1.0/16", 1, "255.255.255.0", "", ""},
      {"octet above 255", "static", "10.300.0.0/16", 1, "255.255.255.0", "", ""},
      {"prefix above 32", "static", "10.1.0.0/33", 1, "255.255.255.0", "", ""},
      {"text", "static", "school", 1, "255.255.255.0", "", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // A fresh Builder per case keeps one case's settings from leaking into the next.
    Builder build;
    build.settings.defaultIpMode = c.mode;
    build.settings.defaultIpRange = c.range;
    build.settings.defaultGatewayHostOctet = c.gatewayOctet;
    for (const char* item : {"pc", "printer", "laptop"}) {
      SCOPED_TRACE(item);
      const DeviceConfig cfg = build(item).config;
      // Any mode other than "static" is expected to read as dhcp.
      EXPECT_EQ(cfg.ipMode, std::string(c.mode) == "static" ? "static" : "dhcp");
      EXPECT_EQ(cfg.ipAddress, "");
      EXPECT_EQ(cfg.subnetMask, c.mask);
      EXPECT_EQ(cfg.gateway, c.gateway);
      EXPECT_EQ(cfg.dns, c.dns);
    }
  }
}

TEST(Catalog, EndDeviceExtras) {
  Builder build;
  build.settings.pcWifiAdapter = false;
  build.settings.laptopCatPort = true;
  build.settings.printerPaperCapacity = 25;
  EXPECT_EQ(build("pc").hasWifiAdapter, false);
  const Device laptop = build("laptop");
  EXPECT_EQ(laptop.hasCatPort, true);
  // Laptops get a Wi-Fi record that is enabled but has an empty SSID and password.
  EXPECT_EQ(*laptop.config.wifi, Value(Object{{"enabled", true}, {"ssid", ""}, {"password", ""}}));
  const Device printer = build("printer");
  EXPECT_EQ(at(printer.printer, "paperSheets"), Value(25));
  EXPECT_EQ(at(printer.printer, "tonerPercent"), Value(100));
  EXPECT_EQ(at(printer.printer, "jobs"), Value(Array{}));
  EXPECT_FALSE(at(build("pc").config.firewall, "enabled").asBool());
}

TEST(Catalog, SwitchDefaults) {
  struct Case {
    const char* what;
    std::vector<int> available;
    int defaultCount;
    bool managed;
    const char* layer;
    int ports;
    std::optional<int> sfp;
    const char* expectedLayer;
  };
  // Cases: a default count missing from the available ones falls back to 8 here, only a managed
  // switch gets its 2 SFP ports, and an unknown layer becomes "L2".
  const Case cases[] = {
      {"defaults", {4, 8, 16}, 4, true, "L2", 4, 2, "L2"},
      {"default not available", {8, 24}, 4, true, "L2", 8, 2, "L2"},
      {"unmanaged has no SFP", {4, 8, 16}, 16, false, "L3", 16, std::nullopt, "L3"},
      {"unknown layer", {4}, 4, true, "L4", 4, 2, "L2"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Builder build;
    build.settings.availableSwitchPortCounts.clear();
    for (int n : c.available)
      build.settings.availableSwitchPortCounts.emplace_back(n);
    build.settings.defaultSwitchPortCount = c.defaultCount;
    build.settings.defaultSwitchManaged = c.managed;
    build.settings.defaultSwitchLayer = c.layer;
    const Device sw = build("switch");
    EXPECT_EQ(sw.portCount, c.ports);
    EXPECT_EQ(sw.sfpPortCount, c.sfp);
    EXPECT_EQ(sw.managed, c.managed);
    EXPECT_EQ(sw.switchLayer, c.expectedLayer);
    EXPECT_EQ(sw.managementIp, "192.168.1.254");
    EXPECT_EQ(sw.config.ipMode, "dhcp");
    EXPECT_EQ(sw.config.subnetMask, "255.255.255.0");
    // portCount counts the SFP ports after the RJ45 ones, so a managed 4-port switch has 6 ports.
    EXPECT_EQ(portCount(sw), c.ports + c.sfp.value_or(0));
  }
}

TEST(Catalog, ConsumerRouterDefaults) {
  Builder build;
  // The home network name in the context becomes the Wi-Fi SSID of the router.
  build.ctx.homeNetworkName = "Thuisnetwerk";
  build.settings.consumerRouterFirewallEnabled = false;
  const Device r = build("router");
  EXPECT_EQ(r.config.ipMode, "static");
  EXPECT_EQ(r.config.ipAddress, "192.168.1.1");
  EXPECT_EQ(r.config.subnetMask, "255.255.255.0");
  EXPECT_EQ(r.config.gateway, "");
  EXPECT_EQ(r.config.dns, "192.168.1.1");
  EXPECT_EQ(at(r.config.serverRoles, "dhcpEnabled"), Value(true));
  EXPECT_EQ(at(r.config.serverRoles, "dhcpScope"), Value(Object{{"startIp", "192.168.1.100"},
                                                                {"endIp", "192.168.1.200"},
                                                                {"gateway", "192.168.1.1"},
                                                                {"dns", "192.168.1.1"}}));
  EXPECT_EQ(at(r.config.wifiAp, "enabled"), Value(false));
  EXPECT_EQ(at(r.config.wifiAp, "ssid"), Value("Thuisnetwerk"));
  EXPECT_EQ(at(r.config.wifiAp, "security"), Value("wpa2"));
  EXPECT_EQ(at(r.config.wifiAp, "radius"), Value(8));
  EXPECT_EQ(*r.config.routerNat, Value(Object{{"dmzHostIp", ""}, {"portForwards", Array{}}}));
  EXPECT_EQ(at(r.config.firewall, "enabled"), Value(false));
  // Under default settings the router gets four firewall rules.
  EXPECT_EQ(at(r.config.firewall, "rules").asArray().size(), 4u);
}

TEST(Catalog, DefaultWifiNetwork) {
  const Value net = defaultWifiNetwork();
  EXPECT_EQ(net.boolOr("enabled", false), true);
  EXPECT_EQ(net.stringOr("ssid"), "ORV-WiFi");
  EXPECT_EQ(net.stringOr("security"), "wpa2");
  EXPECT_EQ(net.numberOr("radius", 0), 8);
  const std::string pass = net.stringOr("password");
  // The password is random, so only its length and characters are checked.
  EXPECT_EQ(pass.size(), 9u);
  EXPECT_TRUE(std::all_of(pass.begin(), pass.end(),
                          [](char c) { return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'); }));
}

TEST(Catalog, ConsumerRouterOpenPortRules) {
  Builder build;
  build.settings.consumerRouterOpenPorts = Array{443, 53, 53, 70000, 8080};
  build.ctx.portNameTemplate = "Poort {port}";
  const Array rules = at(build("router").config.firewall, "rules").asArray();
  // Ports are sorted and duplicates dropped, and 70000 is dropped as out of range. Ids are drawn
  // in that sorted order, r1 for 53. Known ports are named as "NAME (port)" and others from the
  // template, whose {port} becomes the number.
  const Array expected = {
      Object{{"id", "r1"}, {"name", "DNS (53)"}, {"protocol", "UDP"}, {"port", "53"}, {"action", "allow"}},
      Object{
          {"id", "r2"}, {"name", "HTTPS (443)"}, {"protocol", "TCP"}, {"port", "443"}, {"action", "allow"}},
      Object{
          {"id", "r3"}, {"name", "Poort 8080"}, {"protocol", "TCP"}, {"port", "8080"}, {"action", "allow"}},
  };
  EXPECT_EQ(rules, expected);

  // Protocols and service names of the other well-known ports.
  Settings s;
  s.consumerRouterOpenPorts = Array{123, 161, 3389, 69};
  // Every rule gets the id "x" here, since only names and protocols are compared.
  const Array more = consumerRouterFirewallRules(
      s, [] { return std::string("x"); }, "Port {port}");
  std::vector<std::string> described;
  for (const auto& r : more)
    described.push_back(r.stringOr("name") + "/" + r.stringOr("protocol"));
  // The same rules hold when called directly: 69 and 161 use the template yet still get UDP, while
  // 123 and 3389 get service names.
  EXPECT_EQ(described,
            (std::vector<std::string>{"Port 69/UDP", "NTP (123)/UDP", "Port 161/UDP", "RDP (3389)/TCP"}));
}

TEST(Catalog, ServerPresets) {
  Builder build;
  build.settings.defaultFirewallEnabled = false;
  build.settings.defaultWebHtml = "<p>eigen</p>";

  const Device ad = build("server-ad");
  EXPECT_EQ(ad.config.ipMode, "static");
  EXPECT_EQ(at(ad.config.firewall, "enabled"), Value(false));
  const auto& roles = ad.config.serverRoles;
  EXPECT_EQ(at(roles, "adEnabled"), Value(true));
  EXPECT_EQ(at(roles, "adConfig"), Value(Object{{"domainName", ""}, {"users", Array{}}}));
  // The AD preset turns on AD only; every other role is off.
  for (const char* off : {"webEnabled", "dnsEnabled", "fileEnabled", "dhcpEnabled"})
    EXPECT_EQ(at(roles, off), Value(false)) << off;

  const Device web = build("server-web");
  EXPECT_EQ(at(web.config.serverRoles, "webEnabled"), Value(true));
  EXPECT_EQ(at(web.config.serverRoles, "webHtml"), Value("<p>eigen</p>"));

  const Device dhcp = build("server-dhcp");
  EXPECT_EQ(at(dhcp.config.serverRoles, "dhcpEnabled"), Value(true));
  EXPECT_EQ(at(dhcp.config.serverRoles, "dhcpScope"),
            Value(Object{{"startIp", ""}, {"endIp", ""}, {"gateway", ""}, {"dns", ""}}));

  // The file server comes with one share holding one welcome file, on port 445.
  const Value files = at(build("server-file").config.serverRoles, "fileServerConfig");
  EXPECT_EQ(files.numberOr("port", 0), 445);
  const Value& share = files.get("shares")->asArray().at(0);
  EXPECT_EQ(share.stringOr("path"), "C:\\Shares\\Documenten");
  EXPECT_EQ(share.get("files")->asArray().at(0).stringOr("content"), "Welkom op de File-server.");

  // The generic server's roles hold only the two DHCP fields, with DHCP off.
  const Device generic = build("server-generic");
  EXPECT_EQ(
      *generic.config.serverRoles,
      Value(Object{{"dhcpEnabled", false},
                   {"dhcpScope", Object{{"startIp", ""}, {"endIp", ""}, {"gateway", ""}, {"dns", ""}}}}));

  // With default settings the server firewall is on, unlike the AD server above, where it was
  // turned off.
  Builder withFirewall;
  EXPECT_EQ(at(withFirewall("server-print").config.firewall, "enabled"), Value(true));
}

TEST(Catalog, ProviderAccessPointAndRouterDefaults) {
  Builder build;
  const Device wcd = build("wcd");
  EXPECT_EQ(wcd.portCount, 1);
  EXPECT_EQ(wcd.config.ipMode, "dhcp");
  EXPECT_EQ(wcd.config.subnetMask, "255.255.255.0");
  // The WAN device hands out a single address, with start and end equal, plus two DNS servers.
  EXPECT_EQ(at(wcd.config.serverRoles, "dhcpScope"), Value(Object{{"startIp", "203.0.113.1"},
                                                                  {"endIp", "203.0.113.1"},
                                                                  {"gateway", "203.0.113.254"},
                                                                  {"dns", "198.51.100.53"},
                                                                  {"dns2", "198.51.100.54"}}));

  const Device ap = build("access-point");
  EXPECT_EQ(ap.config.ipMode, "dhcp");
  EXPECT_EQ(ap.config.ipAddress, "");
  EXPECT_EQ(*ap.config.wifiAp, Value(defaultWifiNetwork()));
  // Changing the same Builder's settings affects later builds, as the context points at them.
  build.settings.apManagementMode = "static";
  build.settings.apManagementIp = "10.0.0.250";
  const Device staticAp = build("access-point");
  EXPECT_EQ(staticAp.config.ipMode, "static");
  EXPECT_EQ(staticAp.config.ipAddress, "10.0.0.250");
  EXPECT_EQ(staticAp.config.subnetMask, "255.255.255.0");
  EXPECT_EQ(staticAp.config.gateway, "");

  const Device tab = build("tab-port");
  // The tab port's port count and links both start at zero.
  EXPECT_EQ(tab.portCount, 0);
  ASSERT_TRUE(tab.tabPort);
  EXPECT_TRUE(tab.tabPort->links.empty());

  const Device fw = build("firewall");
  EXPECT_EQ(at(fw.firewallDevice, "mode"), Value("gateway"));
  EXPECT_EQ(at(fw.firewallDevice, "defaultPolicy"), Value("block"));
  EXPECT_EQ(at(fw.firewallDevice, "interfaces").asArray().size(), 2u);
}

TEST(Catalog, EnterpriseRouterModules) {
  // Pairs of setting and expected count: 1, 3 and 4 are kept, while 7 and 0 both become 2.
  const std::pair<int, int> cases[] = {{1, 1}, {3, 3}, {4, 4}, {7, 2}, {0, 2}};
  for (auto [setting, expected] : cases) {
    SCOPED_TRACE(setting);
    Builder build;
    build.settings.defaultEnterpriseRouterInterfaceCount = setting;
    const Device er = build("enterprise-router");
    const Array& modules = at(er.enterpriseRouter, "modules").asArray();
    const Object& interfaces = at(er.enterpriseRouter, "interfaces").asObject();
    ASSERT_EQ(modules.size(), static_cast<std::size_t>(expected));
    ASSERT_EQ(interfaces.size(), static_cast<std::size_t>(expected));
    EXPECT_EQ(portCount(er), expected);
    for (int i = 0; i < expected; ++i) {
      EXPECT_EQ(modules[i], Value(Object{{"connector", "CAT_RJ45"}, {"speed", "1G"}}));
      // Interfaces are keyed by port name, so each module has its own entry, shut down and without
      // an address.
      const Value* iface = interfaces.find(portName(er, i));
      ASSERT_TRUE(iface) << portName(er, i);
      EXPECT_EQ(*iface, Value(Object{{"ipAddress", ""}, {"subnetMask", ""}, {"shutdown", true}}));
    }
    EXPECT_EQ(at(er.enterpriseRouter, "staticRoutes"), Value(Array{}));
    EXPECT_EQ(er.config.ipMode, "static");
  }
}

TEST(Catalog, DefaultPowerState) {
  // Only "off" and "on" are kept; any other setting builds the device powered on.
  const std::pair<const char*, const char*> cases[] = {{"off", "off"}, {"on", "on"}, {"standby", "on"}};
  for (auto [setting, expected] : cases) {
    SCOPED_TRACE(setting);
    Builder build;
    build.settings.defaultPowerState = setting;
    for (const char* item : {"pc", "switch", "server-web", "sniffer"})
      EXPECT_EQ(build(item).powerState, expected);
  }
}

TEST(Geometry, ConsumerRouterPortsOnTheBottom) {
  Builder build;
  const Device r = build("router");
  const auto ports = portGeometry(r);
  ASSERT_EQ(ports.size(), 5u);
  // The five x offsets of the ports from the router's centre, not evenly spaced; all sit on the
  // bottom edge at half the body height.
  const double dxs[] = {-60, -20, 0, 20, 40};
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(ports[i].dx, dxs[i]);
    EXPECT_EQ(ports[i].dy, bodySize(r).height / 2);
    EXPECT_EQ(ports[i].side, PortSide::Bottom);
  }
  EXPECT_EQ(bodySize(r).width, 140);
}

TEST(Geometry, PortCountMatchesPortsForEveryType) {
  Builder build;
  build.settings.laptopCatPort = true;
  for (const auto& c : toolbox())
    for (const auto& item : c.items) {
      if (!item.type) continue;
      SCOPED_TRACE(std::string(item.key));
      const Device d = build(item.key);
      // Every device type must report as many geometry ports as portCount, which the cable checks
      // index by.
      EXPECT_EQ(static_cast<int>(portGeometry(d).size()), portCount(d));
    }
}

bool onGrid(double v) {
  // An exact remainder test, which holds for the snapped values used here; for negative values
  // fmod gives −0, which still equals 0.
  return std::fmod(v, kGrid) == 0;
}

TEST(Geometry, SnapPutsTheFirstPortOnTheGrid) {
  Builder build;
  Settings unmanaged;
  unmanaged.defaultSwitchManaged = false;
  Builder unmanagedBuild;
  unmanagedBuild.settings = unmanaged;

  // A PC's port is below its centre, so the centre itself snaps.
  EXPECT_EQ(snapPosition(build("pc"), 107, 53), (Point{100, 60}));
  EXPECT_EQ(snapPosition(build("pc"), 111, 49), (Point{120, 40}));

  // A 4-port switch's first port is 30 left of its centre.
  const Device sw4 = unmanagedBuild("switch");
  ASSERT_EQ(portGeometry(sw4).at(0).dx, -30);
  // The centre moves so the first port, 30 to the left, lands on the grid: x 103 puts the port at
  // 80, giving 110, and x 98 puts it at 60, giving 90.
  EXPECT_EQ(snapPosition(sw4, 103, 200), (Point{110, 200}));
  EXPECT_EQ(snapPosition(sw4, 98, 200), (Point{90, 200}));

  Settings big;
  big.availableSwitchPortCounts = Array{24};
  Builder bigBuild;
  bigBuild.settings = big;
  // Devices whose first port sits at different offsets. For each, the first port must land on the
  // grid, the centre may move at most half a grid step, and y 33 snaps to 40.
  const Device devices[] = {build("router"),
                            build("enterprise-router"),
                            build("server-web"),
                            build("firewall"),
                            bigBuild("switch"),
                            build("switch"),
                            sw4};
  for (const auto& d : devices) {
    SCOPED_TRACE(std::string(typeTag(d.type)));
    for (double x : {0.0, 13.0, 37.5, -51.0, 1009.0}) {
      const Point p = snapPosition(d, x, 33);
      EXPECT_TRUE(onGrid(p.x + portGeometry(d)[0].dx)) << x;
      EXPECT_LE(std::fabs(p.x - x), kGrid / 2);
      EXPECT_EQ(p.y, 40);
    }
  }
}

TEST(Geometry, ClickPlacementStepsAwayFromCrowdedSpots) {
  auto at = [](double x, double y) {
    Device d;
    d.x = x;
    d.y = y;
    return d;
  };
  // n devices on the diagonal from (x, y), 40 apart: each step of the placement lands on the next.
  auto diagonal = [&at](double x, double y, int n) {
    // Used with the step of the placement, each device lies exactly where the next step lands, so
    // it stays crowded.
    SharedList<Device> out;
    for (int k = 0; k < n; ++k)
      out.push_back(at(x + 40 * k, y + 40 * k));
    return out;
  };

  struct Case {
    const char* what;
    double left, top, width, height;
    SharedList<Device> devices;
    Point expected;
  };
  // By these cases the start is the view's centre snapped to the grid. A device within 45 in both
  // x and y crowds the point, which then steps by (40, 40), at most 12 times. Example: a device at
  // (400, 300) crowds 400,300 and then 440,340, so the point ends at 480,380. The result is then
  // kept 46 inside the view's right and bottom edges: 480 − 46 = 434 and 400 − 46 = 354.
  const Case cases[] = {
      {"empty view centre on the grid", 0, 0, 830, 610, {}, {420, 300}},
      {"view offset", -200, 100, 400, 400, {}, {0, 300}},
      {"a device 40 away still crowds: two steps", 0, 0, 800, 600, {at(400, 300)}, {480, 380}},
      {"just inside the crowd", 0, 0, 800, 600, {at(445, 255)}, {440, 340}},
      {"46 away is free", 0, 0, 800, 600, {at(446, 300)}, {400, 300}},
      {"crowded only in x", 0, 0, 800, 600, {at(400, 360)}, {400, 300}},
      {"past a row of three", 0, 0, 800, 600, diagonal(400, 300, 3), {560, 460}},
      {"at most 12 steps", 0, 0, 4000, 4000, diagonal(2000, 2000, 20), {2480, 2480}},
      {"kept 46 inside the right and bottom edge", 0, 0, 480, 400, diagonal(240, 200, 6), {434, 354}},
      {"edge of an offset view", 100, 60, 480, 400, diagonal(340, 260, 6), {534, 414}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(clickPlacementPoint(c.left, c.top, c.width, c.height, c.devices), c.expected);
  }
}

}  // namespace
}  // namespace orv::model
