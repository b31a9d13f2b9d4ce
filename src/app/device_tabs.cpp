#include "app/device_tabs.h"

#include <algorithm>

namespace orv::app {

namespace {

struct TabRule {
  const char* key;
  bool shownByDefault;
  const char* role;  // the role flag a role tab needs
};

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
  return key == "network" || key == "ping" || key == "general" || key == "analyzer" || key == "role-dhcp";
}

bool roleOn(const model::Device& d, const char* flag) {
  if (!d.config.serverRoles) return false;
  const Value* v = d.config.serverRoles->get(flag);
  return v && v->isBool() && v->asBool();
}

}  // namespace

std::vector<std::string> deviceWindowTabs(const model::Device& d, const model::Settings& s) {
  using T = model::DeviceType;
  if (d.type == T::PRINTER) return {"general", "prints", "supplies"};
  if (d.type == T::SNIFFER) return {"analyzer"};
  if (d.type != T::PC && d.type != T::LAPTOP && d.type != T::SERVER) return {};
  const bool server = d.type == T::SERVER;
  const Object& choices = server ? s.serverTabs : s.pcTabs;
  std::vector<std::string> shown;
  auto consider = [&](const TabRule& rule) {
    bool on = rule.shownByDefault;
    if (const Value* v = choices.find(rule.key); v && v->isBool()) on = v->asBool();
    if (on && rule.role && !roleOn(d, rule.role)) on = false;
    if (on) shown.emplace_back(rule.key);
  };
  if (server)
    for (const auto& r : kServerTabs)
      consider(r);
  else
    for (const auto& r : kPcTabs)
      consider(r);
  if (shown.empty()) shown.emplace_back("desktop");
  // The desktop's place is taken by the network and ping tabs until it exists; other missing tools are
  // left out.
  std::vector<std::string> out;
  auto add = [&](const std::string& key) {
    if (std::find(out.begin(), out.end(), key) == out.end()) out.push_back(key);
  };
  const bool desktop = std::find(shown.begin(), shown.end(), "desktop") != shown.end();
  for (const auto& key : shown) {
    if (key == "desktop") {
      add("network");
      add("ping");
    } else if (built(key)) {
      add(key);
    }
  }
  // A server's desktop is where its roles are managed: until it exists, the tabs of its installed roles
  // stand in for it, each at its own place.
  if (server && desktop) {
    std::vector<std::string> ordered;
    for (const auto& r : kServerTabs) {
      const std::string key = r.key;
      const bool standIn = r.role && roleOn(d, r.role) && built(key);
      auto place = [&](const std::string& k) {
        if (std::find(ordered.begin(), ordered.end(), k) == ordered.end()) ordered.push_back(k);
      };
      if (std::find(out.begin(), out.end(), key) != out.end() || standIn) place(key);
      if (key == "desktop") {  // its stand-ins take its place
        place("network");
        place("ping");
      }
    }
    out = std::move(ordered);
  }
  if (out.empty()) out = {"network", "ping"};
  return out;
}

std::string firstDeviceWindowTab(const model::Device& d, const std::vector<std::string>& tabs) {
  const char* preferred =
      d.type == model::DeviceType::SERVER || d.type == model::DeviceType::PRINTER ? "general" : "network";
  if (std::find(tabs.begin(), tabs.end(), preferred) != tabs.end()) return preferred;
  return tabs.empty() ? std::string() : tabs.front();
}

}  // namespace orv::app
