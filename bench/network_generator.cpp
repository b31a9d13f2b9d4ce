/*
 * Builds benchmark networks through the model's own placement and cabling operations. A Builder
 * holds the tab being built, the caller's id counters and placement-only settings, and counts each
 * device it places. generateTab adds subnets until that count reaches the target: a root switch,
 * up to three access switches of twenty PCs, a web server, and one interface of an enterprise
 * router that serves three subnets and joins a backbone switch. generateLinkedTabs then adds a TAB
 * port to each tab naming its neighbours.
 */
#include "network_generator.h"

#include <string>

#include "model/catalog.h"

namespace orv::bench {

namespace {

// count covers every device placed, switches and routers included, and is what generateTab tests
// against its target.
struct Builder {
  model::Tab& tab;
  model::IdCounters& ids;
  model::Settings settings;
  model::PlacementContext ctx;
  int count = 0;

  // The high cap keeps a large tab from being refused; 24-port switches cover every port index
  // used below, 0 to 23.
  Builder(model::Tab& t, model::IdCounters& i) : tab(t), ids(i) {
    settings.maxDevicesPerTab = 100000;
    settings.defaultSwitchManaged = false;
    settings.defaultSwitchPortCount = 24;
    settings.availableSwitchPortCounts = Array{24};
    settings.snappingEnabled = false;
    ctx.settings = &settings;
  }
  // Devices stand where a student would put them: each subnet a block, each access switch above its PCs.
  model::Device& place(const char* item, double x, double y) {
    auto r = model::placeDevice(tab.doc, *model::findToolboxItem(item), x, y, ctx, ids);
    ++count;
    return *tab.doc.mutDevice(r.id);
  }
  void connect(const std::string& a, int pa, const std::string& b, int pb) {
    model::connectPorts(tab.doc, {a, pa, {}}, {b, pb, {}}, std::string("cat-straight"), ids);
  }
  static void address(model::Device& d, const std::string& ip, const std::string& gw) {
    d.config.ipMode = "static";
    d.config.ipAddress = ip;
    d.config.subnetMask = "255.255.255.0";
    d.config.gateway = gw;
  }
};

}  // namespace

model::Tab generateTab(int devices, int tabIndex, model::IdCounters& ids, bool dhcp) {
  model::Tab tab;
  tab.id = "tab" + std::to_string(tabIndex + 1);
  tab.name = "Network " + std::to_string(tabIndex + 1);
  Builder b(tab, ids);
  std::vector<std::string> roots;
  std::vector<std::string> subnets;
  int subnet = 0;
  std::string routerId;
  int routerPort = 0;
  int routers = 0;
  std::string backbone;  // joins the routers: every router's last interface is on it
  std::string groupServer, groupServerIp;  // with DHCP: the server of the router's first subnet
  while (b.count < devices) {
    const std::string net = "10." + std::to_string(tabIndex) + "." + std::to_string(subnet) + ".";
    // Read before the router block runs: true for the subnet that will open a new router, that is
    // subnets 0, 3, 6 and so on.
    const bool firstOfRouter = routerId.empty() || routerPort == 3;
    std::string helper;
    // Blocks sit three to a row, 2000 apart across and 1100 down; subnet 4 has its corner at
    // (2000, 1100).
    const double bx = (subnet % 3) * 2000.0, by = (subnet / 3) * 1100.0;
    model::Device& root = b.place("switch", bx + 900, by + 40);
    const std::string rootId = root.id;
    // Three access switches under the root, each with up to twenty PCs; one server on the root.
    for (int s = 0; s < 3 && b.count < devices; ++s) {
      const double ax = bx + 240 + s * 650;
      const std::string accessId = b.place("switch", ax, by + 260).id;
      b.connect(rootId, s, accessId, 23);
      for (int p = 0; p < 20 && b.count < devices; ++p) {
        model::Device& pc = b.place("pc", ax - 240 + (p % 5) * 120, by + 440 + (p / 5) * 140);
        // Host numbers are 10 + 20·s + p, so the access switches hold .10–.29, .30–.49 and
        // .50–.69, inside the DHCP scope .10–.199, while the server keeps .200.
        Builder::address(pc, net + std::to_string(10 + s * 20 + p), net + "1");
        if (dhcp) pc.config.ipMode = "dhcp";
        b.connect(pc.id, 0, accessId, p);
      }
    }
    if (b.count < devices) {
      model::Device& server = b.place("server-web", bx + 1500, by + 40);
      Builder::address(server, net + "200", net + "1");
      // With DHCP the server of a router's first subnet serves its own subnet and, through the router's
      // relays, the router's other subnets from VLAN scopes.
      const Object scope{{"startIp", net + "10"}, {"endIp", net + "199"}, {"gateway", net + "1"}, {"dns", net + "200"}};
      if (dhcp && firstOfRouter) {
        server.config.serverRoles = Object{{"dhcpEnabled", true}, {"dhcpScope", scope}, {"dhcpScopes", Array{}}};
        server.config.firewall = Object{{"enabled", true},
                                        {"rules", Array{Object{{"id", "dhcp"},
                                                               {"name", "DHCP"},
                                                               {"protocol", "UDP"},
                                                               {"port", "67"},
                                                               {"action", "allow"}}}}};
        groupServer = server.id;
        groupServerIp = net + "200";
      } else if (dhcp && !groupServer.empty()) {
        // vlanId is 100 plus the subnet number, e.g. 101 for subnet 1; helper carries the group
        // server's address to this subnet's router interface.
        Object vlanScope = scope;
        vlanScope.set("vlanId", 100 + subnet);
        tab.doc.mutDevice(groupServer)->config.serverRoles->asObject()["dhcpScopes"].asArray().push_back(
            std::move(vlanScope));
        helper = groupServerIp;
      }
      b.connect(server.id, 0, rootId, 10);
    }
    // An enterprise router with four interfaces joins three subnets and the backbone.
    if (routerId.empty() || routerPort == 3) {
      // If a new router is due but the target is met, the loop ends, leaving this subnet without a
      // router interface or a roots entry.
      if (b.count >= devices) break;
      model::Device& r = b.place("enterprise-router", bx + 1300, by - 120);
      Array modules;
      for (int i = 0; i < 4; ++i)
        modules.emplace_back(Object{{"connector", "CAT_RJ45"}, {"speed", "1G"}});
      r.enterpriseRouter = Object{{"interfaces", Object{}}, {"staticRoutes", Array{}}, {"modules", modules}};
      routerId = r.id;
      routerPort = 0;
      ++routers;
      // The backbone is placed once, with the first router; router n puts its GigabitEthernet0/3
      // at 10.<tab>.250.n and on backbone port n−1.
      if (backbone.empty()) backbone = b.place("switch", -600, 0).id;
      model::Device* nr = tab.doc.mutDevice(routerId);
      (*nr->enterpriseRouter)
          .asObject()["interfaces"]
          .asObject()
          .set("GigabitEthernet0/3",
               Object{{"ipAddress", "10." + std::to_string(tabIndex) + ".250." + std::to_string(routers)},
                      {"subnetMask", "255.255.255.0"},
                      {"shutdown", false}});
      b.connect(routerId, 3, backbone, routers - 1);
    }
    model::Device* rr = tab.doc.mutDevice(routerId);
    Object routerInterface{{"ipAddress", net + "1"}, {"subnetMask", "255.255.255.0"}, {"shutdown", false}};
    if (!helper.empty()) routerInterface.set("helperAddress", helper);
    (*rr->enterpriseRouter)
        .asObject()["interfaces"]
        .asObject()
        .set("GigabitEthernet0/" + std::to_string(routerPort), std::move(routerInterface));
    // Each subnet's interface goes to root port 20; after the third, routerPort is 3 and the next
    // subnet opens a new router.
    b.connect(routerId, routerPort, rootId, 20);
    ++routerPort;
    roots.push_back(rootId);
    ++subnet;
  }
  // A consumer router behind a WAN port on the first root switch.
  if (!roots.empty()) {
    // These two come on top of the target: generateTab(100) stops at 100 with 90 PCs in two
    // subnets, then reaches 102.
    const std::string wcd = b.place("wcd", -600, 400).id;
    model::Device& home = b.place("router", -600, 700);
    const std::string homeId = home.id;
    b.connect(homeId, 0, wcd, 0);
    b.connect(homeId, 1, roots[0], 21);
  }
  return tab;
}

std::vector<model::Tab> generateLinkedTabs(int tabs, int devicesPerTab) {
  model::IdCounters ids;
  std::vector<model::Tab> out;
  for (int t = 0; t < tabs; ++t) {
    model::Tab tab = generateTab(devicesPerTab - 1, t, ids);
    // TAB ports chain the tabs: each lists its neighbours.
    model::Settings s;
    s.maxDevicesPerTab = 100000;
    model::PlacementContext ctx;
    ctx.settings = &s;
    auto r = model::placeDevice(tab.doc, *model::findToolboxItem("tab-port"), 0, 0, ctx, ids);
    model::Device* port = tab.doc.mutDevice(r.id);
    // Tab t has id tab(t+1), so its neighbours are tab(t) and tab(t+2): with ten tabs, tab1 lists
    // only tab2 and tab10 only tab9.
    if (t > 0) port->tabPort->links.push_back("tab" + std::to_string(t));
    if (t + 1 < tabs) port->tabPort->links.push_back("tab" + std::to_string(t + 2));
    port->portCount = static_cast<int>(port->tabPort->links.size());
    out.push_back(std::move(tab));
  }
  return out;
}

}  // namespace orv::bench
