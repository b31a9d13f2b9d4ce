/*
 * Test helper that owns id counters, settings and a tab list whose first entry, "tab1", holds the
 * document being built. Helpers place and connect devices in tabs[0] through the model operations,
 * then set device fields directly, and return the new ids for tests to pass back in. state() feeds
 * all tabs and the settings into recomputeNetwork with tab1 active, so each call gives a fresh
 * derived state of the current documents. Every placement shares the one ids counter.
 */
#pragma once
// A small network of one tab built through the document operations, and its derived state.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "engine/network_state.h"
#include "model/catalog.h"
#include "model/operations.h"

namespace orv::engine::testing {

struct NetworkBuilder {
  model::IdCounters ids;
  model::Settings settings;
  // doc() and dev() return references into this vector, so a reference taken before a later
  // push_back may no longer be valid.
  std::vector<model::Tab> tabs{model::Tab{"tab1", "ws1", "Network 1", {}, {}}};

  model::Document& doc() { return tabs[0].doc; }
  // The id must be a device in tabs[0], because mutDevice's result is dereferenced unchecked.
  model::Device& dev(const std::string& id) { return *doc().mutDevice(id); }

  std::string place(const char* item, const char* label = nullptr) {
    model::PlacementContext ctx;
    ctx.settings = &settings;
    // Spreads devices along x in steps of 100 by current count: the third device placed lands at x
    // = 200.
    double x = 100.0 * static_cast<double>(doc().devices.size());
    // The item name must exist in the toolbox, because findToolboxItem's result is dereferenced.
    auto r = model::placeDevice(doc(), *model::findToolboxItem(item), x, 0, ctx, ids);
    EXPECT_TRUE(r.changed) << item;
    // The label is set after placement and replaces whatever label placement gave.
    if (label) dev(r.id).label = label;
    return r.id;
  }
  std::string unmanagedSwitch(const char* label = nullptr) {
    std::string id = place("switch", label);
    // Clearing sfpPortCount removes the switch's SFP port count along with making it unmanaged.
    dev(id).managed = false;
    dev(id).sfpPortCount.reset();
    return id;
  }
  std::string pc(const char* label, const char* ip, const char* mask = "255.255.255.0") {
    std::string id = place("pc", label);
    setStatic(id, ip, mask);
    return id;
  }
  void setStatic(const std::string& id, const char* ip, const char* mask) {
    auto& c = dev(id).config;
    c.ipMode = "static";
    c.ipAddress = ip;
    c.subnetMask = mask;
  }
  // The default kind is cat-straight, and std::nullopt makes a cable without a kind. The id is
  // returned even when the connection fails, after the failure is recorded.
  std::string connect(const std::string& a, int pa, const std::string& b, int pb,
                      std::optional<std::string> kind = "cat-straight") {
    auto r = model::connectPorts(doc(), {a, pa, {}}, {b, pb, {}}, std::move(kind), ids);
    EXPECT_TRUE(r.changed);
    return r.id;
  }
  void power(const std::string& id, bool on) {
    model::setPower(doc(), {id}, on ? model::PowerAction::On : model::PowerAction::Off);
    // Switching on also completes the boot, so the device is up at once. boot() below restarts
    // without finishing, which leaves the device still booting.
    if (on) model::finishBoot(doc(), id);
  }
  /// Managed-switch ports: "trunk" or a VLAN number per port, in port order from port 0.
  void switchPorts(const std::string& id, const std::map<int, Value>& ports) {
    model::Device& d = dev(id);
    Array vlans, modes;
    // Covers portCount ports, or 8 when the count is unset. A string value makes a trunk, a number
    // makes an access port in that VLAN, and unlisted ports become access ports in VLAN 1. Trunk
    // ports also get VLAN 1. Example: {0: "trunk", 1: 10} gives vlans [1, 10, 1, ...] and modes
    // [trunk, access, access, ...].
    for (int p = 0; p < d.portCount.value_or(8); ++p) {
      auto it = ports.find(p);
      const bool trunk = it != ports.end() && it->second.isString();
      vlans.push_back(it != ports.end() && !trunk ? it->second : Value(1));
      modes.push_back(trunk ? "trunk" : "access");
    }
    d.portVlans = Value(std::move(vlans));
    d.portModes = Value(std::move(modes));
  }
  /// An enterprise-router interface record.
  void routerInterface(const std::string& id, const std::string& name, const char* ip, const char* mask,
                       bool shutdown) {
    // The enterpriseRouter value is dereferenced, and its "interfaces" entry is used as an object,
    // so this relies on what placing an enterprise router sets up.
    Value& er = *dev(id).enterpriseRouter;
    er.asObject()["interfaces"].asObject().set(
        name, Object{{"ipAddress", ip}, {"subnetMask", mask}, {"shutdown", shutdown}});
  }
  void subinterface(const std::string& id, const std::string& name, int vlan, const char* ip,
                    const char* mask) {
    Value& er = *dev(id).enterpriseRouter;
    Value& subs = er.asObject()["subinterfaces"];
    // Creates the subinterfaces object the first time one is added. Every subinterface is added as
    // not shut down.
    if (!subs.isObject()) subs = Object{};
    subs.asObject().set(
        name, Object{{"vlanId", vlan}, {"ipAddress", ip}, {"subnetMask", mask}, {"shutdown", false}});
  }

  /// One field of an interface or subinterface record of an enterprise router.
  void interfaceField(const std::string& id, const std::string& name, const char* field, Value value) {
    Object& er = dev(id).enterpriseRouter->asObject();
    Value& ifs = er["interfaces"];
    // Looks in interfaces first, then in subinterfaces, so a name found in both is changed in
    // interfaces. A failed ASSERT_TRUE returns only from this helper, not from the test.
    Value* rec = ifs.isObject() ? ifs.asObject().find(name) : nullptr;
    if (!rec) rec = er["subinterfaces"].asObject().find(name);
    ASSERT_TRUE(rec) << name;
    rec->asObject().set(field, std::move(value));
  }
  /// A DHCP server at a static address, its host firewall open for DHCP, handing out `start`-`end`.
  std::string dhcpServer(const char* label, const char* ip, const char* start, const char* end,
                         const char* gateway = "") {
    std::string id = place("server-dhcp", label);
    // The server always gets a /24 mask. Its firewall is enabled with a single allow rule for UDP
    // port 67, next to a dhcpScope of start, end and gateway; the gateway is empty by default.
    setStatic(id, ip, "255.255.255.0");
    dev(id).config.firewall = Object{
        {"enabled", true},
        {"rules", Array{Object{{"id", "r1"}, {"name", "DHCP (67)"}, {"protocol", "UDP"}, {"port", "67"},
                               {"action", "allow"}}}}};
    dev(id).config.serverRoles->asObject()["dhcpScope"] =
        Object{{"startIp", start}, {"endIp", end}, {"gateway", gateway}};
    return id;
  }

  // leases may be null. The input holds pointers to this builder's tabs and settings, which are
  // used only during this call.
  NetworkState state(const DhcpLeaseStore* leases = nullptr) const {
    RecomputeInput in;
    in.dhcpLeases = leases;
    in.tabs = &tabs;
    in.activeTabId = tabs[0].id;
    in.settings = &settings;
    return recomputeNetwork(in);
  }

  void gateway(const std::string& id, const char* gw) { dev(id).config.gateway = gw; }
  /// A static route of an enterprise router.
  void staticRoute(const std::string& id, const char* prefix, const char* mask, const char* nextHop) {
    Value& routes = dev(id).enterpriseRouter->asObject()["staticRoutes"];
    if (!routes.isArray()) routes = Array{};
    // Routes are appended in call order; the array is created on first use.
    routes.asArray().push_back(Object{{"prefix", prefix}, {"mask", mask}, {"nextHop", nextHop}});
  }
  /// A device switched on again and still booting.
  void boot(const std::string& id) { model::setPower(doc(), {id}, model::PowerAction::Restart); }

  /// PC-1 10.1.0.10/24 - Switch-1 - R1 (Gi0/0 10.1.0.1/24, Gi0/1 10.0.0.1/30) = R2 (Gi0/1 10.0.0.2/30,
  /// Gi0/0 10.2.0.1/24) - Switch-2 - PC-2 10.2.0.10/24; each PC's gateway is its router, and each router
  /// has a static route to the far LAN.
  struct TwoRouters {
    std::string pc1, sw1, r1, r2, sw2, pc2, link;
  };
  // Both switches are placed as plain "switch" and are not made unmanaged. Router port 0 is Gi0/0,
  // facing the LAN, and port 1 is Gi0/1 on the /30 link, whose only hosts are .1 and .2. Only the
  // router-to-router cable id is kept, in link.
  TwoRouters twoRouters() {
    TwoRouters n;
    n.pc1 = pc("PC-1", "10.1.0.10");
    n.sw1 = place("switch", "Switch-1");
    n.r1 = place("enterprise-router", "R1");
    n.r2 = place("enterprise-router", "R2");
    n.sw2 = place("switch", "Switch-2");
    n.pc2 = pc("PC-2", "10.2.0.10");
    gateway(n.pc1, "10.1.0.1");
    gateway(n.pc2, "10.2.0.1");
    routerInterface(n.r1, "GigabitEthernet0/0", "10.1.0.1", "255.255.255.0", false);
    routerInterface(n.r1, "GigabitEthernet0/1", "10.0.0.1", "255.255.255.252", false);
    routerInterface(n.r2, "GigabitEthernet0/0", "10.2.0.1", "255.255.255.0", false);
    routerInterface(n.r2, "GigabitEthernet0/1", "10.0.0.2", "255.255.255.252", false);
    staticRoute(n.r1, "10.2.0.0", "255.255.255.0", "10.0.0.2");
    staticRoute(n.r2, "10.1.0.0", "255.255.255.0", "10.0.0.1");
    connect(n.pc1, 0, n.sw1, 0);
    connect(n.sw1, 1, n.r1, 0);
    n.link = connect(n.r1, 1, n.r2, 1);
    connect(n.r2, 0, n.sw2, 1);
    connect(n.sw2, 0, n.pc2, 0);
    return n;
  }
};

}  // namespace orv::engine::testing
