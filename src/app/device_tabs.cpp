/*
 * Decides which tabs a device window shows and which tab opens first. Printers, sniffers,
 * enterprise routers and ports get fixed lists, and other non-computer types get none. PCs,
 * laptops and servers go through a rule table: settings can override each tab's default, role tabs
 * need their role on, desktop-related tabs are then added back, and the result keeps only built
 * tabs in table order.
 */
#include "app/device_tabs.h"

#include <algorithm>

#include "orvos/desktop.h"

namespace orv::app {

namespace {

struct TabRule {
  const char* key;
  bool shownByDefault;
  const char* role;  // the role flag a role tab needs
};

// The order of each table is the order in which the tabs appear in the window.
const TabRule kPcTabs[] = {
    {"network", false, nullptr}, {"ping", false, nullptr},     {"browser", false, nullptr},
    {"desktop", true, nullptr},  {"print", false, nullptr},    {"files", false, nullptr},
    {"ftp", false, nullptr},     {"firewall", false, nullptr}, {"analyzer", true, nullptr}};

const TabRule kServerTabs[] = {{"general", false, nullptr},         {"desktop", true, nullptr},
                               {"network", false, nullptr},         {"ping", false, nullptr},
                               {"firewall", false, nullptr},        {"role-web", false, "webEnabled"},
                               {"role-dns", false, "dnsEnabled"},   {"role-dhcp", false, "dhcpEnabled"},
                               {"role-file", false, "fileEnabled"}, {"role-ad", false, "adEnabled"},
                               {"analyzer", true, nullptr}};

// The tabs whose tools exist.
bool built(const std::string& key) {
  // Tabs missing from this list, such as print, files, ftp, role-file and role-ad, are never
  // returned for computers, even when chosen.
  return key == "network" || key == "ping" || key == "general" || key == "analyzer" || key == "role-dhcp" ||
         key == "firewall" || key == "role-dns" || key == "role-web" || key == "browser" || key == "desktop" || key == "link";
}

bool roleOn(const model::Device& d, const char* flag) {
  if (!d.config.serverRoles) return false;
  const Value* v = d.config.serverRoles->get(flag);
  // Only a boolean true turns a role on; missing roles, a missing key or a value that is not
  // boolean all count as off.
  return v && v->isBool() && v->asBool();
}

}  // namespace

std::vector<std::string> deviceWindowTabs(const model::Device& d, const model::Settings& s) {
  using T = model::DeviceType;
  if (d.type == T::PRINTER) return {"general", "prints", "supplies"};
  if (d.type == T::SNIFFER) return {"analyzer"};
  if (d.type == T::ROUTER_ENTERPRISE) return {"console", "analyzer"};
  if (d.type == T::ORV_PORT) return {"network", "link"};
  if (d.type != T::PC && d.type != T::LAPTOP && d.type != T::SERVER) return {};
  const bool server = d.type == T::SERVER;
  const Object& choices = server ? s.serverTabs : s.pcTabs;
  std::vector<std::string> shown;
  auto consider = [&](const TabRule& rule) {
    bool on = rule.shownByDefault;
    // A boolean choice in the settings overrides the default; any other value is ignored.
    if (const Value* v = choices.find(rule.key); v && v->isBool()) on = v->asBool();
    // A role tab needs both the choice and its role flag.
    if (on && rule.role && !roleOn(d, rule.role)) on = false;
    if (on) shown.emplace_back(rule.key);
  };
  if (server)
    for (const auto& r : kServerTabs)
      consider(r);
  else
    for (const auto& r : kPcTabs)
      consider(r);
  // With every tab switched off, the desktop is added, so a computer's window always has at least
  // one tab.
  if (shown.empty()) shown.emplace_back("desktop");
  auto has = [&](const char* key) { return std::find(shown.begin(), shown.end(), key) != shown.end(); };
  if (has("desktop")) {
    // A server in the core edition is configured through its console's menu and commands, which do not
    // exist yet: its window keeps the general, network and firewall tabs and those of its roles beside
    // the desktop. A computer in a domain keeps its network tab while nobody can sign in to the domain.
    if (server) {
      // A server showing its desktop gets general, network and firewall, plus the tab of every
      // role that is on, even when the settings switched them off.
      for (const char* key : {"general", "network", "firewall"})
        if (!has(key)) shown.emplace_back(key);
      for (const auto& r : kServerTabs)
        if (r.role && roleOn(d, r.role) && !has(r.key)) shown.emplace_back(r.key);
    } else if (orvos::isJoined(d) && !has("network")) {
      shown.emplace_back("network");
    }
  }
  std::vector<std::string> out;
  // The output is rebuilt from the table, so added tabs take their table positions. Example: a
  // server with only desktop chosen and the web role on gives general, desktop, network, firewall,
  // role-web.
  auto walk = [&](const auto& rules) {
    for (const auto& r : rules)
      if (built(r.key) && has(r.key)) out.emplace_back(r.key);
  };
  if (server)
    walk(kServerTabs);
  else
    walk(kPcTabs);
  return out;
}

std::string firstDeviceWindowTab(const model::Device& d, const std::vector<std::string>& tabs) {
  // Servers and printers prefer general, enterprise routers console, ports link, and every other
  // type network.
  const char* preferred = d.type == model::DeviceType::SERVER || d.type == model::DeviceType::PRINTER
                              ? "general"
                          : d.type == model::DeviceType::ROUTER_ENTERPRISE ? "console"
                          : d.type == model::DeviceType::ORV_PORT          ? "link"
                                                                           : "network";
  if (std::find(tabs.begin(), tabs.end(), preferred) != tabs.end()) return preferred;
  // When the preferred tab is absent, the first tab is used: a sniffer's {"analyzer"} opens on
  // analyzer. No tabs gives an empty string.
  return tabs.empty() ? std::string() : tabs.front();
}

}  // namespace orv::app
