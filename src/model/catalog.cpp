/*
 * Supplies the device catalogue, the defaults of newly placed devices and their drawing geometry.
 * buildDevice turns a toolbox item into a fully configured Device, with defaults from Settings and
 * translated words and ids from a PlacementContext. Address defaults come from parsing the
 * settings' a.b.c.d/p range. portGeometry lays out port offsets per type, and bodySize and
 * snapPosition are both derived from it.
 */
#include "model/catalog.h"

#include <algorithm>
#include <cmath>

#include "base/text.h"
#include "model/ports.h"

namespace orv::model {

namespace {

// typeInfo indexes this table by the integer value of DeviceType, so the rows must stay in the
// enum's declaration order, with one row per enumerator.
const TypeInfo kTypes[] = {
    {DeviceType::PC, "", "PC", "PC", "#2563eb"},
    {DeviceType::LAPTOP, "app.laptop", "Laptop", "Laptop", "#7c3aed"},
    {DeviceType::PRINTER, "app.netwerkPrinter", "Network printer", "Printer", "#0f766e"},
    {DeviceType::SERVER, "app.server", "Server", "Server", "#ea580c"},
    {DeviceType::SWITCH, "app.switch", "Switch", "Switch", "#059669"},
    {DeviceType::ROUTER_CONSUMER, "app.routerConsument", "Consumer router", "Router", "#7c3aed"},
    {DeviceType::ROUTER_ENTERPRISE, "app.enterpriseRouter", "Enterprise Router", "EnterpriseRouter",
     "#4338ca"},
    {DeviceType::FIREWALL, "app.firewall", "Firewall", "Firewall", "#b91c1c"},
    {DeviceType::ACCESS_POINT, "app.accessPoint", "Access Point", "AP", "#059669"},
    {DeviceType::SNIFFER, "", "Network-Sniffer", "Sniffer", "#0f766e"},
    {DeviceType::WCD, "app.wanPoort", "WAN port", "WAN", "#475569"},
    {DeviceType::TAB_PORT, "app.tabPoort", "TAB port", "TAB-poort", "#9333ea"},
    {DeviceType::ORV_PORT, "app.orvPoort", "ORV port", "ORV-poort", "#0e7490"},
};

// A valid "a.b.c.d/p" range: the four octets and the prefix length.
struct Range {
  int octets[4];
  int prefix;
};

// Accepts one to three ASCII digits with a value up to 255. Leading zeros pass, so "007" gives 7,
// while "256", "", "1234", a sign or a space give nothing.
std::optional<int> parseOctet(std::string_view s) {
  if (s.empty() || s.size() > 3) return std::nullopt;
  int n = 0;
  for (char c : s) {
    if (c < '0' || c > '9') return std::nullopt;
    n = n * 10 + (c - '0');
  }
  return n <= 255 ? std::optional<int>(n) : std::nullopt;
}

std::optional<Range> parseRange(std::string_view text) {
  std::string t = trim(text);
  auto slash = t.find('/');
  if (slash == std::string::npos) return std::nullopt;
  std::string_view addr(t.data(), slash);
  std::string_view pfx(t.data() + slash + 1, t.size() - slash - 1);
  Range r{};
  for (int i = 0; i < 4; ++i) {
    auto dot = addr.find('.');
    // Each of the first three octets must end in a dot and the fourth must not: "10.0.0/8" fails
    // at the third octet and "1.2.3.4.5/8" at the fourth.
    if ((i < 3) != (dot != std::string_view::npos)) return std::nullopt;
    auto o = parseOctet(addr.substr(0, dot));
    if (!o) return std::nullopt;
    r.octets[i] = *o;
    addr = i < 3 ? addr.substr(dot + 1) : std::string_view{};
  }
  // The prefix is one or two digits up to 32, so both "/033" and "/33" fail.
  if (pfx.empty() || pfx.size() > 2) return std::nullopt;
  int p = 0;
  for (char c : pfx) {
    if (c < '0' || c > '9') return std::nullopt;
    p = p * 10 + (c - '0');
  }
  if (p > 32) return std::nullopt;
  r.prefix = p;
  return r;
}

std::string maskOfPrefix(int prefix) {
  std::uint32_t m = prefix == 0 ? 0 : 0xFFFFFFFFu << (32 - prefix);
  return std::to_string(m >> 24) + "." + std::to_string((m >> 16) & 255) + "." +
         std::to_string((m >> 8) & 255) + "." + std::to_string(m & 255);
}

int hostOctet(int value) {
  return std::clamp(value, 0, 254);
}

DeviceConfig staticEmpty() {
  DeviceConfig c;
  c.ipMode = "static";
  c.ipAddress = c.subnetMask = c.gateway = c.dns = "";
  return c;
}

DeviceConfig endDeviceDefaults(const Settings& s) {
  DeviceConfig c;
  c.ipMode = s.defaultIpMode == "static" ? "static" : "dhcp";
  c.ipAddress = "";
  auto range = parseRange(s.defaultIpRange);
  c.subnetMask = range ? maskOfPrefix(range->prefix) : "255.255.255.0";
  c.gateway = c.dns = "";
  if (*c.ipMode == "static" && range) {
    std::string net = std::to_string(range->octets[0]) + "." + std::to_string(range->octets[1]) + "." +
                      std::to_string(range->octets[2]) + ".";
    c.gateway = net + std::to_string(hostOctet(s.defaultGatewayHostOctet));
    c.dns = net + std::to_string(hostOctet(s.defaultDnsHostOctet));
  }
  return c;
}

// Names a few well-known port numbers and returns an empty string for any other port; the
// firewall-rule builder replaces that empty name with the port-name template.
std::string serviceName(int port) {
  switch (port) {
    case 20:
      return "FTP-data";
    case 21:
      return "FTP";
    case 22:
      return "SSH";
    case 23:
      return "Telnet";
    case 25:
      return "SMTP";
    case 53:
      return "DNS";
    case 67:
      return "DHCP";
    case 80:
      return "HTTP";
    case 110:
      return "POP3";
    case 123:
      return "NTP";
    case 143:
      return "IMAP";
    case 443:
      return "HTTPS";
    case 3389:
      return "RDP";
    default:
      return "";
  }
}

// Ports in this list get UDP firewall rules; every other port gets TCP.
bool isUdpPort(int port) {
  for (int p : {53, 67, 68, 69, 123, 161, 514})
    if (p == port) return true;
  return false;
}

Object emptyScope() {
  return Object{{"startIp", ""}, {"endIp", ""}, {"gateway", ""}, {"dns", ""}};
}

}  // namespace

const TypeInfo& typeInfo(DeviceType type) {
  return kTypes[static_cast<int>(type)];
}

std::string_view deviceColor(const Device& d) {
  if (d.type == DeviceType::SWITCH && d.managed.value_or(false)) return "#0891b2";
  return typeInfo(d.type).color;
}

const std::vector<ToolboxCategory>& toolbox() {
  // Built once, on the first call, and kept for the rest of the run, so the item pointers that
  // findToolboxItem returns stay valid. The annotation items have no device type.
  static const std::vector<ToolboxCategory> categories = {
      {"eindapparaten",
       "app.eindapparaten",
       "End devices",
       {{"pc", DeviceType::PC, "", "PC", "PC"},
        {"laptop", DeviceType::LAPTOP, "app.laptop", "Laptop", "Laptop"},
        {"printer", DeviceType::PRINTER, "app.netwerkPrinter", "Network printer", "Printer"}}},
      {"servers",
       "app.servers",
       "Servers",
       {{"server-web", DeviceType::SERVER, "app.webserver", "Web server", "Webserver"},
        {"server-dns", DeviceType::SERVER, "app.dnsServer", "DNS server", "DNS-server"},
        {"server-dhcp", DeviceType::SERVER, "app.dhcpServer", "DHCP server", "DHCP-server"},
        {"server-file", DeviceType::SERVER, "app.fileServer", "File server", "File-server"},
        {"server-ad", DeviceType::SERVER, "app.adDsServer", "AD DS server", "AD-server"},
        {"server-print", DeviceType::SERVER, "app.printServer", "Print server", "Print-server"},
        {"server-backup", DeviceType::SERVER, "app.backupServer", "Backup server", "Backup-server"},
        {"server-generic", DeviceType::SERVER, "app.generiekeServer", "Generic server", "Server"}}},
      {"netwerkapparatuur",
       "app.netwerkapparatuur",
       "Network equipment",
       {{"switch", DeviceType::SWITCH, "app.switch", "Switch", "Switch"},
        {"router", DeviceType::ROUTER_CONSUMER, "app.routerConsument", "Consumer router", "Router"},
        {"enterprise-router", DeviceType::ROUTER_ENTERPRISE, "app.enterpriseRouter", "Enterprise Router",
         "EnterpriseRouter"},
        {"firewall", DeviceType::FIREWALL, "app.firewall", "Firewall", "Firewall"},
        {"sniffer", DeviceType::SNIFFER, "", "Network-Sniffer", "Sniffer"},
        {"access-point", DeviceType::ACCESS_POINT, "app.accessPoint", "Access Point", "AP"}}},
      {"wan-provider",
       "app.verbindingen",
       "Connections",
       {{"wcd", DeviceType::WCD, "app.wanPoort", "WAN port", "WAN"},
        {"tab-port", DeviceType::TAB_PORT, "app.tabPoort", "TAB port", "TAB-poort"},
        {"orv-port", DeviceType::ORV_PORT, "app.orvPoort", "ORV port", "ORV-poort"}}},
      {"zones-tekst",
       "app.zonesTekst",
       "Zones & Text",
       {{"annotation-shape", std::nullopt, "app.kaderZone", "Frame / zone", ""},
        {"annotation-text", std::nullopt, "app.tekstvak", "Text box", ""}}},
  };
  return categories;
}

const ToolboxItem* findToolboxItem(std::string_view key) {
  for (const auto& cat : toolbox())
    for (const auto& item : cat.items)
      if (item.key == key) return &item;
  return nullptr;
}

Object defaultWifiNetwork() {
  return Object{{"enabled", true},
                {"ssid", "ORV-WiFi"},
                {"security", "wpa2"},
                {"password", "orvwifi24"},
                {"radius", 8}};
}

// Builds one allow rule per port from consumerRouterOpenPorts, in that order. Port 80 becomes
// "HTTP (80)". A port without a service name takes the template with its first "{port}" replaced,
// so 8080 with "Port {port}" gives "Port 8080". Without a randomId source the ids are
// "rule-<port>", the same on every call.
Array consumerRouterFirewallRules(const Settings& s, const std::function<std::string()>& randomId,
                                  std::string_view portNameTemplate) {
  Array rules;
  for (int port : consumerRouterOpenPorts(s)) {
    std::string name = serviceName(port);
    if (!name.empty()) {
      name += " (" + std::to_string(port) + ")";
    } else {
      name = std::string(portNameTemplate);
      auto at = name.find("{port}");
      if (at != std::string::npos) name.replace(at, 6, std::to_string(port));
    }
    rules.emplace_back(Object{{"id", randomId ? randomId() : std::string("rule-") + std::to_string(port)},
                              {"name", name},
                              {"protocol", isUdpPort(port) ? "UDP" : "TCP"},
                              {"port", std::to_string(port)},
                              {"action", "allow"}});
  }
  return rules;
}

Device buildDevice(const ToolboxItem& item, const PlacementContext& ctx) {
  // When the context has no settings, a default-constructed Settings, built once, supplies every
  // default.
  static const Settings kDefaults;
  const Settings& s = ctx.settings ? *ctx.settings : kDefaults;
  Device d;
  // The drawing tools have no type, so they would build a PC.
  d.type = item.type.value_or(DeviceType::PC);

  // The configuration of the type.
  switch (d.type) {
    case DeviceType::PC:
    case DeviceType::PRINTER:
      d.config = endDeviceDefaults(s);
      break;
    case DeviceType::LAPTOP:
      d.config = endDeviceDefaults(s);
      d.config.wifi = Object{{"enabled", true}, {"ssid", ""}, {"password", ""}};
      break;
    case DeviceType::ROUTER_CONSUMER: {
      d.config.ipMode = "static";
      d.config.ipAddress = "192.168.1.1";
      d.config.subnetMask = "255.255.255.0";
      d.config.gateway = "";
      d.config.dns = "192.168.1.1";
      d.config.serverRoles = Object{{"dhcpEnabled", true},
                                    {"dhcpScope", Object{{"startIp", "192.168.1.100"},
                                                         {"endIp", "192.168.1.200"},
                                                         {"gateway", "192.168.1.1"},
                                                         {"dns", "192.168.1.1"}}}};
      // The router's own access point starts switched off and takes its SSID from the context's
      // translated home-network name.
      Object ap = defaultWifiNetwork();
      ap.set("enabled", false);
      ap.set("ssid", ctx.homeNetworkName);
      d.config.wifiAp = std::move(ap);
      break;
    }
    // The WAN port is a DHCP client itself, and it also serves a scope whose start and end
    // addresses are equal, so it hands out exactly one address.
    case DeviceType::WCD:
      d.config.ipMode = "dhcp";
      d.config.ipAddress = "";
      d.config.subnetMask = "255.255.255.0";
      d.config.gateway = d.config.dns = "";
      d.config.serverRoles = Object{{"dhcpEnabled", true},
                                    {"dhcpScope", Object{{"startIp", "203.0.113.1"},
                                                         {"endIp", "203.0.113.1"},
                                                         {"gateway", "203.0.113.254"},
                                                         {"dns", "198.51.100.53"},
                                                         {"dns2", "198.51.100.54"}}}};
      break;
    case DeviceType::ACCESS_POINT:
      if (s.apManagementMode == "static") {
        d.config.ipMode = "static";
        d.config.ipAddress = s.apManagementIp;
        d.config.subnetMask = s.apManagementMask;
      } else {
        d.config.ipMode = "dhcp";
        d.config.ipAddress = d.config.subnetMask = "";
      }
      d.config.gateway = d.config.dns = "";
      d.config.wifiAp = defaultWifiNetwork();
      break;
    case DeviceType::SWITCH:
      d.config.ipMode = "dhcp";
      d.config.ipAddress = "";
      d.config.subnetMask = "255.255.255.0";
      d.config.gateway = d.config.dns = "";
      break;
    case DeviceType::SERVER: {
      d.config = staticEmpty();
      // Every server gets a disabled DHCP role with a blank scope, and the item key then switches
      // on the one role it names. "server-generic" and any unknown key add nothing more.
      Object roles{{"dhcpEnabled", false}, {"dhcpScope", emptyScope()}};
      std::string_view k = item.key;
      if (k == "server-web") {
        roles.set("webEnabled", true);
        roles.set("webHtml", s.defaultWebHtml);
      } else if (k == "server-dns") {
        roles.set("dnsEnabled", true);
        roles.set("dnsRecords", Array{});
      } else if (k == "server-dhcp") {
        roles.set("dhcpEnabled", true);
      } else if (k == "server-file") {
        roles.set("fileEnabled", true);
        Object file{{"id", "file-welkom"},
                    {"name", "Welkom.txt"},
                    {"sizeKb", 1},
                    {"content", "Welkom op de File-server."}};
        Object share{{"id", "share-documenten"},
                     {"name", "Documenten"},
                     {"path", "C:\\Shares\\Documenten"},
                     {"anonymousAccess", true},
                     {"files", Array{file}}};
        roles.set("fileServerConfig",
                  Object{{"enabled", true}, {"port", 445}, {"shares", Array{share}}, {"users", Array{}}});
      } else if (k == "server-ad") {
        roles.set("adEnabled", true);
        roles.set("adConfig", Object{{"domainName", ""}, {"users", Array{}}});
        roles.set("webEnabled", false);
        roles.set("dnsEnabled", false);
        roles.set("fileEnabled", false);
      } else if (k == "server-print") {
        roles.set("printEnabled", true);
        roles.set("printServerConfig", Object{{"enabled", true}, {"shares", Array{}}, {"jobs", Array{}}});
      } else if (k == "server-backup") {
        roles.set("backupEnabled", true);
        roles.set("backupConfig",
                  Object{{"storagePath", "C:\\Backups"}, {"jobs", Array{}}, {"snapshots", Array{}}});
      }
      d.config.serverRoles = std::move(roles);
      break;
    }
    default:
      d.config = staticEmpty();
      break;
  }

  // The host firewall, then the consumer router's forwarding.
  if (d.type == DeviceType::ROUTER_CONSUMER) {
    d.config.firewall = Object{{"enabled", s.consumerRouterFirewallEnabled},
                               {"rules", consumerRouterFirewallRules(s, ctx.randomId, ctx.portNameTemplate)}};
    d.config.routerNat = Object{{"dmzHostIp", ""}, {"portForwards", Array{}}};
  } else if (d.type == DeviceType::SERVER) {
    d.config.firewall = Object{{"enabled", s.defaultFirewallEnabled}, {"rules", Array{}}};
  } else {
    d.config.firewall = Object{{"enabled", false}, {"rules", Array{}}};
  }

  // Any power setting other than "off" gives "on".
  d.powerState = s.defaultPowerState == "off" ? "off" : "on";

  switch (d.type) {
    case DeviceType::SWITCH: {
      // A managed switch gets two SFP ports. An unmanaged switch leaves the SFP count unset, which
      // portGeometry reads as zero. Only the exact value "L3" gives a layer-3 switch.
      d.portCount = defaultSwitchPortCount(s);
      d.managementIp = "192.168.1.254";
      d.managed = s.defaultSwitchManaged;
      if (s.defaultSwitchManaged) d.sfpPortCount = 2;
      d.switchLayer = s.defaultSwitchLayer == "L3" ? "L3" : "L2";
      break;
    }
    case DeviceType::PC:
      d.hasWifiAdapter = s.pcWifiAdapter;
      break;
    case DeviceType::LAPTOP:
      d.hasCatPort = s.laptopCatPort;
      break;
    case DeviceType::WCD:
      d.portCount = 1;
      break;
    case DeviceType::TAB_PORT:
      d.portCount = 0;
      d.tabPort = TabPortInfo{};
      break;
    case DeviceType::ROUTER_ENTERPRISE: {
      // Each interface GigabitEthernet0/i starts shut down with no address. It is paired by index
      // with a copper 1G module entry, so the interface and module lists have the same length.
      int n = enterpriseRouterInterfaceCount(s);
      Object interfaces;
      Array modules;
      for (int i = 0; i < n; ++i) {
        interfaces.set("GigabitEthernet0/" + std::to_string(i),
                       Object{{"ipAddress", ""}, {"subnetMask", ""}, {"shutdown", true}});
        modules.emplace_back(Object{{"connector", "CAT_RJ45"}, {"speed", "1G"}});
      }
      d.enterpriseRouter = Object{
          {"interfaces", std::move(interfaces)}, {"staticRoutes", Array{}}, {"modules", std::move(modules)}};
      break;
    }
    case DeviceType::FIREWALL:
      d.firewallDevice = Object{{"mode", "gateway"},
                                {"enabled", true},
                                {"interfaces", Array{Object{{"ipAddress", ""}, {"subnetMask", ""}},
                                                     Object{{"ipAddress", ""}, {"subnetMask", ""}}}},
                                {"gateway", ""},
                                {"rules", Array{}},
                                {"defaultPolicy", "block"}};
      break;
    case DeviceType::PRINTER:
      d.printer = Object{{"paperSheets", s.printerPaperCapacity}, {"tonerPercent", 100}, {"jobs", Array{}}};
      break;
    default:
      break;
  }
  return d;
}

// Widths follow the ports. A WAN or TAB port device with n ports is (n-1)*20+40 wide, so 5 ports
// give 120, while 0 to 3 ports stay at the minimum of 92. A switch is twice its farthest port
// offset plus 32: 8 copper and 2 SFP ports reach dx -80, giving 192.
BodySize bodySize(const Device& d) {
  switch (d.type) {
    case DeviceType::ROUTER_CONSUMER:
      return {140, 92};
    case DeviceType::ROUTER_ENTERPRISE:
      return {200, 80};
    case DeviceType::WCD:
    case DeviceType::TAB_PORT: {
      int n = portCount(d);
      return {std::max(92.0, (n - 1) * 20.0 + 40.0), 92};
    }
    case DeviceType::SWITCH: {
      auto ports = portGeometry(d);
      double extent = 0;
      for (const auto& p : ports)
        extent = std::max(extent, std::fabs(p.dx));
      return {std::max(92.0, 2 * extent + 32), 92};
    }
    default:
      return {92, 92};
  }
}

// Offsets are relative to the device centre. Bottom ports sit at dy 46, half the default body
// height of 92.
std::vector<PortGeometry> portGeometry(const Device& d) {
  const double bottom = 46;
  std::vector<PortGeometry> out;
  switch (d.type) {
    case DeviceType::SERVER:
      out = {{0, bottom, PortSide::Bottom}, {46, 0, PortSide::Right}};
      break;
    case DeviceType::SNIFFER:
    case DeviceType::FIREWALL:
      out = {{-20, bottom, PortSide::Bottom}, {20, bottom, PortSide::Bottom}};
      break;
    // The consumer router's five ports sit at fixed offsets, with the first set apart from the
    // other four.
    case DeviceType::ROUTER_CONSUMER:
      for (double dx : {-60.0, -20.0, 0.0, 20.0, 40.0})
        out.push_back({dx, bottom, PortSide::Bottom});
      break;
    case DeviceType::ROUTER_ENTERPRISE: {
      // The first two ports are on top at dy -40 and the rest on the bottom at dy 40. Even indices
      // sit at dx 40 and odd indices at dx 80.
      int n = portCount(d);
      for (int i = 0; i < n; ++i)
        out.push_back(
            {i % 2 == 0 ? 40.0 : 80.0, i < 2 ? -40.0 : 40.0, i < 2 ? PortSide::Top : PortSide::Bottom});
      break;
    }
    case DeviceType::WCD:
    case DeviceType::TAB_PORT: {
      int n = portCount(d);
      for (int i = 0; i < n; ++i)
        out.push_back({(i - (n - 1) / 2.0) * 20.0, bottom, PortSide::Bottom});
      break;
    }
    case DeviceType::SWITCH: {
      // Groups of four ports 20 apart; with more than four copper ports the groups alternate between a
      // row above and a row below the centre, two groups to a 100-unit column; SFP ports get a column.
      int copper = d.portCount.value_or(8);
      // An unset copper count means 8 ports, and an unset SFP count means none.
      int sfp = d.sfpPortCount.value_or(0);
      bool twoRows = copper > 4;
      int groups = (copper + 3) / 4;
      int copperColumns = twoRows ? (groups + 1) / 2 : 1;
      int columns = copperColumns + (sfp > 0 ? 1 : 0);
      // With 8 copper and 2 SFP ports there are two groups in one copper column plus an SFP
      // column. columnLeft(0) is then -80, so copper dx runs from -80 to -20 in both rows, and the
      // SFP ports sit at dx 20, one per row.
      auto columnLeft = [&](int col) { return (col - (columns - 1) / 2.0) * 100.0 - 30.0; };
      for (int i = 0; i < copper; ++i) {
        int group = i / 4;
        int col = twoRows ? group / 2 : 0;
        double dy = twoRows ? (group % 2 == 0 ? -20.0 : 20.0) : 0.0;
        out.push_back({columnLeft(col) + (i % 4) * 20.0, dy, PortSide::Face});
      }
      // In two rows the top row takes the extra SFP port: 3 SFP ports put 2 on top and 1 below.
      int topCount = twoRows ? (sfp + 1) / 2 : sfp;
      for (int k = 0; k < sfp; ++k) {
        bool top = k < topCount;
        int pos = top ? k : k - topCount;
        double dy = twoRows ? (top ? -20.0 : 20.0) : 0.0;
        out.push_back({columnLeft(copperColumns) + pos * 20.0, dy, PortSide::Face});
      }
      break;
    }
    case DeviceType::LAPTOP:
      if (d.hasCatPort.value_or(false)) out.push_back({0, bottom, PortSide::Bottom});
      break;
    default:
      out.push_back({0, bottom, PortSide::Bottom});
      break;
  }
  return out;
}

// Takes the offset from the first port that is not on the right side and shifts x so that this
// port's absolute x lands on a multiple of kGrid. The double fmod keeps the offset in [0, kGrid)
// for any sign of dx. For a first port at dx -10, o is 10, so x 103 snaps to 110 and the port
// lands at 100. A device with no such port snaps x directly.
Point snapPosition(const Device& d, double x, double y) {
  double o = 0;
  for (const auto& p : portGeometry(d)) {
    if (p.side == PortSide::Right) continue;
    o = std::fmod(std::fmod(-p.dx, kGrid) + kGrid, kGrid);
    break;
  }
  return {std::round((x - o) / kGrid) * kGrid + o, std::round(y / kGrid) * kGrid};
}

Point clickPlacementPoint(double viewLeft, double viewTop, double viewWidth, double viewHeight,
                          const SharedList<Device>& devices) {
  // Starts at the view centre rounded to the grid. Each step moves 40, twice kGrid, along the
  // diagonal, so the point stays on the grid.
  double x = std::round((viewLeft + viewWidth / 2) / kGrid) * kGrid;
  double y = std::round((viewTop + viewHeight / 2) / kGrid) * kGrid;
  for (int step = 0; step < 12; ++step) {
    // A spot is crowded when any device centre lies within 46 of it on both axes. After 12 moves
    // the point is kept without another check.
    bool crowded = std::any_of(devices.begin(), devices.end(), [&](const Device& d) {
      return std::fabs(d.x - x) < 46 && std::fabs(d.y - y) < 46;
    });
    if (!crowded) break;
    x += 40;
    y += 40;
  }
  // Caps x and y so the point stays at least 46 inside the right and bottom edges of the view.
  x = std::min(x, viewLeft + viewWidth - 46);
  y = std::min(y, viewTop + viewHeight - 46);
  return {x, y};
}

}  // namespace orv::model
