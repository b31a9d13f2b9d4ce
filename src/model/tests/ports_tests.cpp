/*
 * Checks the port model of devices: how many wired ports each kind of device has, their names,
 * lookup by name or by index, which ports are SFP, and the MAC address derived from a device id.
 * Devices are built from toolbox items with chosen settings, and each gets the id "d1" so results
 * do not depend on ids. One test runs a table of cases that checks count, names, lookup and
 * membership together for each device. Smaller tests cover lookups that fail, SFP ports and the
 * hashing behind device MACs.
 */
#include "model/ports.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/text.h"
#include "model/catalog.h"

namespace orv::model {
namespace {

// ctx keeps only a pointer to s, so s must outlive buildDevice. A default temporary does, because
// it lives until the caller's full expression ends. The item name must be one the catalog knows,
// because the lookup result is dereferenced directly.
Device build(std::string_view item, const Settings& s = {}) {
  PlacementContext ctx;
  ctx.settings = &s;
  Device d = buildDevice(*findToolboxItem(item), ctx);
  d.id = "d1";
  return d;
}

// A managed switch with 8 copper and 2 SFP ports.
Device switch8Plus2() {
  // Allowing only 8 and defaulting to 8 gives the 8 copper ports. The 2 Gi ports appear with the
  // default managed setting; the unmanaged switches below have none.
  Settings s;
  s.availableSwitchPortCounts = Array{8};
  s.defaultSwitchPortCount = 8;
  return build("switch", s);
}

// The default interface count becomes the number of GigabitEthernet ports, numbered from 0. For
// example, 4 gives GigabitEthernet0/0 to GigabitEthernet0/3.
Device enterpriseRouter(int modules) {
  Settings s;
  s.defaultEnterpriseRouterInterfaceCount = modules;
  return build("enterprise-router", s);
}

// Turns a brace list of C strings into owned strings so expected names can be written inline.
std::vector<std::string> names(std::initializer_list<const char*> list) {
  return {list.begin(), list.end()};
}

// One table row: a label for SCOPED_TRACE, the device, and its expected port names in index order.
// The length of the list is the expected port count.
struct PortNamesCase {
  std::string what;
  Device device;
  std::vector<std::string> ports;
};

std::vector<PortNamesCase> portNameCases() {
  std::vector<PortNamesCase> cases;
  cases.push_back({"pc", build("pc"), names({"eth0"})});
  cases.push_back({"printer", build("printer"), names({"eth0"})});
  cases.push_back({"orv port", build("orv-port"), names({"eth0"})});
  cases.push_back({"access point", build("access-point"), names({"eth0"})});
  // A laptop without laptopCatPort has no wired port, so its count is zero and only the checks
  // past the end and for Wi-Fi run.
  cases.push_back({"laptop without cable port", build("laptop"), {}});
  Settings catPort;
  catPort.laptopCatPort = true;
  cases.push_back({"laptop with cable port", build("laptop", catPort), names({"eth0"})});
  cases.push_back({"server", build("server-generic"), names({"eth0", "mgmt0"})});
  cases.push_back(
      {"switch 8 + 2 SFP", switch8Plus2(),
       names({"Fa0/1", "Fa0/2", "Fa0/3", "Fa0/4", "Fa0/5", "Fa0/6", "Fa0/7", "Fa0/8", "Gi0/1", "Gi0/2"})});
  Settings unmanaged;
  unmanaged.defaultSwitchManaged = false;
  cases.push_back(
      {"unmanaged switch 4", build("switch", unmanaged), names({"Fa0/1", "Fa0/2", "Fa0/3", "Fa0/4"})});
  Device oldSwitch = build("switch", unmanaged);
  oldSwitch.portCount.reset();  // older documents: a switch without a count has 8 ports
  cases.push_back({"switch without portCount", oldSwitch,
                   names({"Fa0/1", "Fa0/2", "Fa0/3", "Fa0/4", "Fa0/5", "Fa0/6", "Fa0/7", "Fa0/8"})});
  cases.push_back({"consumer router", build("router"), names({"WAN", "Fa0/1", "Fa0/2", "Fa0/3", "Fa0/4"})});
  cases.push_back({"enterprise router 1 module", enterpriseRouter(1), names({"GigabitEthernet0/0"})});
  cases.push_back(
      {"enterprise router 4 modules", enterpriseRouter(4),
       names({"GigabitEthernet0/0", "GigabitEthernet0/1", "GigabitEthernet0/2", "GigabitEthernet0/3"})});
  // With the modules list erased, the router reports three ports even though it was built with two
  // modules.
  Device noModules = enterpriseRouter(2);
  noModules.enterpriseRouter->asObject().erase("modules");
  cases.push_back({"enterprise router without modules", noModules,
                   names({"GigabitEthernet0/0", "GigabitEthernet0/1", "GigabitEthernet0/2"})});
  cases.push_back({"firewall", build("firewall"), names({"eth0", "eth1"})});
  // A count of 3 gives ISP1 to ISP3, numbered from one rather than zero.
  Device wcd = build("wcd");
  wcd.portCount = 3;
  cases.push_back({"WAN port with 3 ports", wcd, names({"ISP1", "ISP2", "ISP3"})});
  Device tab = build("tab-port");
  tab.tabPort->links = {"tab2", "tab5"};
  tab.portCount = 7;  // the links decide, not a stale count
  cases.push_back({"TAB port with 2 links", tab, names({"T1", "T2"})});
  cases.push_back({"sniffer", build("sniffer"), names({"In", "Out"})});
  return cases;
}

TEST(Ports, NamesCountAndLookupPerType) {
  for (const auto& c : portNameCases()) {
    SCOPED_TRACE(c.what);
    // A wrong count ends the whole test, because ASSERT returns from the test body. This happens
    // before the loop could index past c.ports.
    const int n = static_cast<int>(c.ports.size());
    ASSERT_EQ(portCount(c.device), n);
    for (int i = 0; i < n; ++i) {
      EXPECT_EQ(portName(c.device, i), c.ports[i]);
      // Each port is found by its lowercased name, which shows that lookup ignores case. It is
      // also found by its index written as decimal text.
      EXPECT_EQ(findPort(c.device, toLower(c.ports[i])), i);
      EXPECT_EQ(findPort(c.device, std::to_string(i)), i);
      EXPECT_TRUE(hasPort(c.device, i));
    }
    // The index one past the last port still gets a name, "if" plus the index, but it is not a
    // port. kWifiPort is named "wlan0" on every device in the table, yet hasPort is false for it.
    EXPECT_EQ(portName(c.device, n), "if" + std::to_string(n));
    EXPECT_FALSE(hasPort(c.device, n));
    EXPECT_EQ(portName(c.device, kWifiPort), "wlan0");
    EXPECT_FALSE(hasPort(c.device, kWifiPort));
  }
}

TEST(Ports, OutOfRangeIndexIsNamedIf) {
  EXPECT_EQ(portName(build("pc"), 7), "if7");
}

// Each miss returns -2. The misses are an index one past the end, a negative index, a name from
// another kind of device, a partial name, an empty string and text with a leading space. Only
// letter case is forgiven: "GI0/2" finds index 9.
TEST(Ports, FindPortMisses) {
  const Device sw = switch8Plus2();
  for (const char* miss : {"Fa0/9", "Gi0/3", "10", "-1", "", "Fa0/", "eth0", " 1"}) {
    SCOPED_TRACE(miss);
    EXPECT_EQ(findPort(sw, miss), -2);
  }
  EXPECT_EQ(findPort(sw, "GI0/2"), 9);
}

// SFP ports are the Gi ports after a managed switch's copper ports, the WAN-port entries marked
// FIBER_SFP in wcdConnectors, and the router modules whose connector is FIBER_SFP. The index past
// a switch's last port and the Wi-Fi port are not SFP.
TEST(Ports, SfpPorts) {
  Device wcd = build("wcd");
  wcd.portCount = 2;
  wcd.wcdConnectors = std::vector<std::string>{"CAT_RJ45", "FIBER_SFP"};
  Device er = enterpriseRouter(3);
  // Marks the third module as fibre, so index 2 is SFP while index 1 stays RJ45.
  er.enterpriseRouter->asObject()["modules"].asArray()[2].asObject().set("connector", "FIBER_SFP");
  Settings unmanagedSettings;
  unmanagedSettings.defaultSwitchManaged = false;
  const Device unmanaged = build("switch", unmanagedSettings);
  const Device sw = switch8Plus2();
  const Device pc = build("pc");

  struct Case {
    const char* what;
    // A reference is enough here, because the devices above outlive the cases array.
    const Device& device;
    int index;
    bool sfp;
  };
  const Case cases[] = {
      {"switch last copper", sw, 7, false},
      {"switch Gi0/1", sw, 8, true},
      {"switch Gi0/2", sw, 9, true},
      {"switch beyond its ports", sw, 10, false},
      {"unmanaged switch", unmanaged, 3, false},
      {"WAN port RJ45", wcd, 0, false},
      {"WAN port fibre", wcd, 1, true},
      {"enterprise RJ45 module", er, 1, false},
      {"enterprise fibre module", er, 2, true},
      {"pc", pc, 0, false},
      {"radio", sw, kWifiPort, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(isSfpPort(c.device, c.index), c.sfp);
  }
}

TEST(Ports, DeviceMacIsFnvBytesOfTheId) {
  // Expected values computed independently from the two FNV-1a hashes.
  struct Case {
    const char* id;
    const char* mac;
  };
  const Case cases[] = {
      {"d1", "02:88:1D:13:E6:E2"},
      {"d42", "02:1B:D3:05:D5:81"},
      {"tab2~d7", "02:55:1E:CE:3D:79"},
      {"", "02:81:1C:9D:C5:B9"},
      {"\xC3\xA9", "02:6C:0B:6C:44:F0"},           // U+00E9 hashes as one character code
      {"a\xF0\x9F\x98\x80", "02:1C:8E:CB:F9:BD"},  // U+1F600 hashes as its two UTF-16 units
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.id);
    EXPECT_EQ(deviceMac(c.id), c.mac);
  }
  // With empty input no bytes are mixed in, so fnv1a returns its starting value: the default one,
  // or the one passed as its second argument.
  EXPECT_EQ(fnv1a(""), 2166136261u);
  EXPECT_EQ(fnv1a("", 2654435769u), 2654435769u);
  EXPECT_EQ(kBroadcastMac, "FF:FF:FF:FF:FF:FF");
}

}  // namespace
}  // namespace orv::model
