#include "config/console.h"

#include <algorithm>
#include <cctype>
#include <regex>

#include "base/text.h"
#include "engine/ipv4.h"
#include "model/ports.h"

namespace orv::config {

namespace {

std::vector<std::string> splitWords(const std::string& s) {
  std::vector<std::string> out;
  std::string cur;
  for (char c : s) {
    if (std::isspace(static_cast<unsigned char>(c))) {
      if (!cur.empty()) out.push_back(cur);
      cur.clear();
    } else {
      cur += c;
    }
  }
  if (!cur.empty()) out.push_back(cur);
  return out;
}

std::string joinFrom(const std::vector<std::string>& w, std::size_t from) {
  std::string out;
  for (std::size_t i = from; i < w.size(); ++i)
    out += (out.empty() ? "" : " ") + w[i];
  return out;
}

bool isLower(const std::vector<std::string>& w, std::size_t i, const char* word) {
  return i < w.size() && toLower(w[i]) == word;
}

const char* modeSuffix(CliMode mode, bool subinterface) {
  switch (mode) {
    case CliMode::User:
      return ">";
    case CliMode::Privileged:
      return "#";
    case CliMode::Config:
      return "(config)#";
    case CliMode::ConfigIf:
      return subinterface ? "(config-subif)#" : "(config-if)#";
    case CliMode::ConfigRouter:
      return "(config-router)#";
    case CliMode::ConfigExtNacl:
      return "(config-ext-nacl)#";
    case CliMode::ConfigIsakmp:
      return "(config-isakmp)#";
    case CliMode::ConfigCryptoMap:
      return "(config-crypto-map)#";
    case CliMode::ConfigCryptoTrans:
      return "(cfg-crypto-trans)#";
  }
  return "#";
}

}  // namespace

RouterConsole::RouterConsole(const model::Device& router, i18n::Lang lang, const CommandTrees& trees)
    : m_trees(trees), m_lang(lang), m_router(router) {
  m_record = router.enterpriseRouter && router.enterpriseRouter->isObject() ? *router.enterpriseRouter
                                                                            : Value(Object{});
}

std::string RouterConsole::t(const char* key, std::vector<std::pair<std::string, std::string>> params) const {
  return i18n::translate(m_lang, Message{key, std::move(params), {}});
}

std::string RouterConsole::prompt() const {
  return m_router.label + modeSuffix(m_mode, m_interface.find('.') != std::string::npos);
}

std::vector<std::string> RouterConsole::physicalNames() const {
  std::vector<std::string> out;
  for (int i = 0; i < model::portCount(m_router); ++i)
    out.push_back(model::portName(m_router, i));
  return out;
}

std::optional<std::string> RouterConsole::interfaceName(const std::string& typed) const {
  static const std::regex pattern(R"(^g[a-z]*\s*(\d+)/(\d+)(\.(\d+))?$)", std::regex::icase);
  std::smatch m;
  const std::string text = trim(typed);
  if (!std::regex_match(text, m, pattern)) return std::nullopt;
  const std::string physical =
      "GigabitEthernet" + std::to_string(std::stoi(m[1].str())) + "/" + std::to_string(std::stoi(m[2].str()));
  const auto names = physicalNames();
  if (std::find(names.begin(), names.end(), physical) == names.end()) return std::nullopt;
  if (!m[4].matched) return physical;
  const int sub = std::stoi(m[4].str().substr(0, 6));
  if (sub < 1 || sub > 4094) return std::nullopt;
  return physical + "." + std::to_string(sub);
}

Object& RouterConsole::interfaceRecord(const std::string& name) {
  Object& r = m_record.asObject();
  const bool sub = name.find('.') != std::string::npos;
  const char* group = sub ? "subinterfaces" : "interfaces";
  if (!r.find(group) || !r.find(group)->isObject()) r.set(group, Object{});
  Object& all = r.find(group)->asObject();
  if (!all.find(name) || !all.find(name)->isObject())
    all.set(name, Object{{"ipAddress", ""}, {"subnetMask", ""}});
  return all.find(name)->asObject();
}

ConsoleResult RouterConsole::submit(const std::string& lineIn, const model::Device& router,
                                    int maxNameLength) {
  ConsoleResult result;
  m_router = router;
  const std::string line = trim(lineIn);
  if (line.empty() || m_pingPending) return result;
  const std::string echo = prompt() + " " + line;
  if (line.back() == '?') {
    m_log.push_back(echo);
    for (auto& l : helpLines(m_trees, m_trees.root(m_mode), line.substr(0, line.size() - 1), m_lang))
      m_log.push_back(std::move(l));
    return result;
  }
  m_history.push_back(line);
  m_historyAt = -1;
  const Expansion e = expandLine(m_trees.root(m_mode), line);
  // A ping or traceroute works in every mode, with or without "do".
  auto w = splitWords(toLower(e.error.empty() ? e.text : line));
  if (!w.empty() && w[0] == "do") w.erase(w.begin());
  if (!w.empty() && (w[0] == "ping" || w[0] == "traceroute" || w[0] == "tracert")) {
    m_log.push_back(echo);
    const auto typed = splitWords(e.error.empty() ? e.text : line);
    const std::size_t at = typed.size() - w.size() + 1;
    if (at >= typed.size()) {
      m_log.push_back(kIncomplete);
      return result;
    }
    m_pingPending = true;
    result.ping = ConsolePing{typed[at], w[0] != "ping"};
    return result;
  }
  m_log.push_back(echo);
  if (!e.error.empty()) {
    m_log.push_back(e.error);
    return result;
  }
  const Value before = m_record;
  Output out = dispatch(e.text, m_mode);
  for (auto& l : out.lines)
    m_log.push_back(std::move(l));
  if (out.hostname) {
    if (static_cast<int>(out.hostname->size()) > maxNameLength) {
      m_log.push_back(t("dev.hostnaamTeLang", {{"max", std::to_string(maxNameLength)}}));
    } else {
      result.hostname = out.hostname;
      m_router.label = *out.hostname;
    }
  }
  result.recordChanged = !(m_record == before);
  return result;
}

void RouterConsole::pingFinished(const std::vector<std::string>& lines) {
  for (const auto& l : lines)
    m_log.push_back(l);
  m_pingPending = false;
}

std::optional<std::string> RouterConsole::complete(const std::string& line) const {
  return completeLine(m_trees.root(m_mode), line);
}

std::optional<std::string> RouterConsole::historyUp() {
  if (m_history.empty()) return std::nullopt;
  m_historyAt = m_historyAt < 0 ? static_cast<int>(m_history.size()) - 1 : std::max(0, m_historyAt - 1);
  return m_history[static_cast<std::size_t>(m_historyAt)];
}

std::optional<std::string> RouterConsole::historyDown() {
  if (m_historyAt < 0) return std::nullopt;
  if (++m_historyAt >= static_cast<int>(m_history.size())) {
    m_historyAt = -1;
    return std::string();
  }
  return m_history[static_cast<std::size_t>(m_historyAt)];
}

RouterConsole::Output RouterConsole::dispatch(const std::string& expanded, CliMode mode) {
  const auto w = splitWords(expanded);
  Output out;
  const std::string first = w.empty() ? std::string() : toLower(w[0]);
  if (first == "end" && w.size() == 1 && mode != CliMode::User) {
    m_mode = CliMode::Privileged;
    m_interface.clear();
    return out;
  }
  if (first == "exit" && w.size() == 1) {
    if (mode == CliMode::Config) {
      m_mode = CliMode::Privileged;
    } else if (mode == CliMode::Privileged) {
      m_mode = CliMode::User;
    } else if (mode != CliMode::User) {
      m_mode = CliMode::Config;
      m_interface.clear();
    }
    return out;
  }
  if (mode == CliMode::User) {
    if (first == "enable" && w.size() == 1)
      m_mode = CliMode::Privileged;
    else
      out.lines.push_back(kInvalidInput);
    return out;
  }
  if (first == "do" && mode != CliMode::Privileged) {
    if (w.size() == 1) {
      out.lines.push_back(kIncomplete);
      return out;
    }
    const CliMode keep = m_mode;
    const std::string interface = m_interface;
    Output inner = privileged(std::vector<std::string>(w.begin() + 1, w.end()));
    m_mode = keep;
    m_interface = interface;
    return inner;
  }
  if (first == "show") return show(w);
  if (mode == CliMode::Privileged) return privileged(w);
  if (mode == CliMode::Config) return config(w, expanded);
  if (mode == CliMode::ConfigIf) {
    Output local = configIf(w, expanded);
    return local;
  }
  // The other configuration modes arrive with their commands.
  out.lines.push_back(kInvalidInput);
  return out;
}

RouterConsole::Output RouterConsole::privileged(const std::vector<std::string>& w) {
  Output out;
  const std::string first = w.empty() ? std::string() : toLower(w[0]);
  if (first == "show") return show(w);
  if (first == "configure") {
    if (w.size() == 1)
      out.lines.push_back(kIncomplete);
    else if (isLower(w, 1, "terminal") && w.size() == 2)
      m_mode = CliMode::Config;
    else
      out.lines.push_back(kInvalidInput);
    return out;
  }
  if ((first == "disable" || first == "exit") && w.size() == 1) {
    m_mode = CliMode::User;
    return out;
  }
  if (first == "write" && (w.size() == 1 || (w.size() == 2 && isLower(w, 1, "memory")))) {
    out.lines = {"Building configuration...", "[OK]"};
    return out;
  }
  if (first == "copy" && w.size() == 3 && isLower(w, 1, "running-config") &&
      isLower(w, 2, "startup-config")) {
    out.lines = {"Destination filename [startup-config]? startup-config", "Building configuration...",
                 "[OK]"};
    return out;
  }
  out.lines.push_back(kInvalidInput);
  return out;
}

RouterConsole::Output RouterConsole::config(const std::vector<std::string>& w, const std::string&) {
  Output out;
  const std::string first = w.empty() ? std::string() : toLower(w[0]);
  if (first == "hostname") {
    if (w.size() == 1) {
      out.lines.push_back(kIncomplete);
    } else if (w.size() > 2) {
      out.lines.push_back(kInvalidInput);
    } else {
      static const std::regex valid("^[A-Za-z][A-Za-z0-9-]{0,62}$");
      if (!std::regex_match(w[1], valid) || w[1].back() == '-')
        out.lines.push_back(t("dev.ongeldigeHostnaamBeginMet"));
      else
        out.hostname = w[1];
    }
    return out;
  }
  if (first == "interface") {
    if (w.size() == 1) {
      out.lines.push_back(kIncomplete);
      return out;
    }
    const std::string typed = joinFrom(w, 1);
    const auto name = interfaceName(typed);
    if (!name) {
      const auto names = physicalNames();
      std::string join;
      for (const auto& n : names)
        join += (join.empty() ? "" : ", ") + n;
      out.lines.push_back(
          t("dev.invalidInterfaceGeldigSubinterface",
            {{"ifaceArg", typed}, {"join", join}, {"v", names.empty() ? "" : names.front()}}));
      return out;
    }
    interfaceRecord(*name);
    m_mode = CliMode::ConfigIf;
    m_interface = *name;
    return out;
  }
  if (first == "ip" && isLower(w, 1, "route")) {
    if (w.size() < 5) {
      out.lines.push_back(kIncomplete);
      return out;
    }
    const std::string net = trim(w[2]), mask = trim(w[3]), hop = trim(w[4]);
    if (!engine::isValidIpv4(net) || !engine::isValidIpv4(mask) || !engine::isValidIpv4(hop)) {
      out.lines.push_back(t("dev.invalidIpv4AdresOf"));
      return out;
    }
    if (!engine::isValidMask(mask)) {
      out.lines.push_back(t("dev.isGeenGeldigSubnetmasker", {{"mask", mask}}));
      return out;
    }
    const std::uint32_t n = engine::ipToNumber(net) & engine::ipToNumber(mask);
    if (n != engine::ipToNumber(net)) {
      out.lines.push_back(t("dev.inconsistentAddressAndMask", {{"numberToIp", engine::numberToIp(n)}}));
      return out;
    }
    Object& r = m_record.asObject();
    if (!r.find("staticRoutes") || !r.find("staticRoutes")->isArray()) r.set("staticRoutes", Array{});
    Array& routes = r.find("staticRoutes")->asArray();
    const Value route = Object{{"prefix", net}, {"mask", mask}, {"nextHop", hop}};
    if (std::find(routes.begin(), routes.end(), route) == routes.end()) routes.push_back(route);
    return out;
  }
  if (first == "no" && isLower(w, 1, "ip") && isLower(w, 2, "route")) {
    if (w.size() < 5) {
      out.lines.push_back(kIncomplete);
      return out;
    }
    Object& r = m_record.asObject();
    Value* list = r.find("staticRoutes");
    std::size_t removed = 0;
    if (list && list->isArray())
      removed = std::erase_if(list->asArray(), [&](const Value& v) {
        return v.stringOr("prefix") == w[3] && v.stringOr("mask") == w[4] &&
               (w.size() < 6 || v.stringOr("nextHop") == w[5]);
      });
    if (removed == 0) out.lines.push_back("%No matching route to delete");
    return out;
  }
  out.lines.push_back(kInvalidInput);
  return out;
}

RouterConsole::Output RouterConsole::configIf(const std::vector<std::string>& w,
                                              const std::string& expanded) {
  Output out;
  const std::string first = w.empty() ? std::string() : toLower(w[0]);
  const bool sub = m_interface.find('.') != std::string::npos;
  // Global commands work here as in the configuration mode.
  if (first == "interface" || first == "hostname" || (first == "ip" && isLower(w, 1, "route")) ||
      (first == "no" && isLower(w, 1, "ip") && isLower(w, 2, "route"))) {
    const CliMode before = m_mode;
    Output global = config(w, expanded);
    if (m_mode == CliMode::Config) m_mode = before;
    return global;
  }
  Object& rec = interfaceRecord(m_interface);
  if (first == "description") {
    const std::size_t at = expanded.find_first_of(" \t");
    if (at == std::string::npos) {
      out.lines.push_back(kIncomplete);
    } else {
      rec.set("description", trim(expanded.substr(at)));
    }
    return out;
  }
  if (first == "shutdown" && w.size() == 1) {
    rec.set("shutdown", true);
    return out;
  }
  if (first == "no" && isLower(w, 1, "shutdown") && w.size() == 2) {
    if (sub)
      rec.erase("shutdown");
    else
      rec.set("shutdown", false);
    return out;
  }
  if (first == "no" && isLower(w, 1, "description")) {
    rec.erase("description");
    return out;
  }
  if (first == "ip" && isLower(w, 1, "address")) {
    if (w.size() == 2) {
      out.lines.push_back(kIncomplete);
      return out;
    }
    if (isLower(w, 2, "dhcp") && w.size() == 3) {
      if (sub) {
        out.lines.push_back(t("dev.ipAddressDhcpKan"));
        return out;
      }
      rec.set("ipMode", "dhcp");
      rec.set("ipAddress", "");
      rec.set("subnetMask", "");
      return out;
    }
    if (w.size() < 4) {
      out.lines.push_back(kIncomplete);
      return out;
    }
    if (sub && !rec.find("vlanId")) {
      out.lines.push_back(t("dev.configuringIpRoutingOn"));
      out.lines.push_back(t("dev.stelEerstEncapsulationDot1q"));
      return out;
    }
    const std::string a = trim(w[2]), m = trim(w[3]);
    if (!engine::isValidIpv4(a) || !engine::isValidIpv4(m)) {
      out.lines.push_back(t("dev.invalidIpv4AdresOf"));
      return out;
    }
    if (Message problem = engine::validateHostAddress(a, m); !problem.empty()) {
      out.lines.push_back("% " + i18n::translate(m_lang, problem));
      return out;
    }
    // Each interface has its own subnet.
    std::vector<engine::InterfaceAddress> others;
    for (const char* group : {"interfaces", "subinterfaces"})
      if (const Value* all = m_record.get(group); all && all->isObject())
        for (const auto& [name, v] : all->asObject())
          if (v.isObject() && v.stringOr("ipMode") != "dhcp")
            others.push_back({name, trim(v.stringOr("ipAddress")), trim(v.stringOr("subnetMask"))});
    if (const auto* clash = engine::findOverlappingInterface(others, a, m, m_interface)) {
      out.lines.push_back(t("dev.overlapsWith", {{"numberToIp", engine::numberToIp(engine::ipToNumber(a) &
                                                                                   engine::ipToNumber(m))},
                                                 {"name", clash->name}}));
      out.lines.push_back(
          t("dev.datSubnetZitAl",
            {{"name", clash->name}, {"ipAddress", clash->ipAddress}, {"subnetMask", clash->subnetMask}}));
      return out;
    }
    rec.set("ipAddress", a);
    rec.set("subnetMask", m);
    if (!sub) rec.set("ipMode", "static");
    return out;
  }
  if (first == "no" && isLower(w, 1, "ip") && isLower(w, 2, "address")) {
    if (!sub) rec.set("ipMode", "static");
    rec.set("ipAddress", "");
    rec.set("subnetMask", "");
    return out;
  }
  if (first == "ip" && isLower(w, 1, "helper-address")) {
    if (w.size() < 3)
      out.lines.push_back(kIncomplete);
    else if (!engine::isValidIpv4(w[2]))
      out.lines.push_back(t("dev.invalidIpv4Adres"));
    else
      rec.set("helperAddress", trim(w[2]));
    return out;
  }
  if (first == "no" && isLower(w, 1, "ip") && isLower(w, 2, "helper-address")) {
    rec.erase("helperAddress");
    return out;
  }
  if (first == "encapsulation") {
    if (w.size() == 1 || (isLower(w, 1, "dot1q") && w.size() == 2)) {
      out.lines.push_back(kIncomplete);
      return out;
    }
    if (!isLower(w, 1, "dot1q")) {
      out.lines.push_back(kInvalidInput);
      return out;
    }
    if (!sub) {
      out.lines.push_back(t("dev.encapsulationStelJeIn", {{"name", m_interface}}));
      return out;
    }
    const std::string& v = w[2];
    const bool digits = !v.empty() && v.size() <= 5 && std::all_of(v.begin(), v.end(), ::isdigit);
    const int vlan = digits ? std::stoi(v) : 0;
    const std::string parent = m_interface.substr(0, m_interface.find('.'));
    if (vlan < 1 || vlan > 4094) {
      out.lines.push_back(t("dev.ongeldigVlanId1"));
      return out;
    }
    if (vlan == 1) {
      out.lines.push_back(t("dev.vlanIsHetNative", {{"DEFAULT_VLAN_ID", "1"}, {"parent", parent}}));
      return out;
    }
    if (const Value* subs = m_record.get("subinterfaces"); subs && subs->isObject())
      for (const auto& [name, s] : subs->asObject())
        if (name != m_interface && name.rfind(parent + ".", 0) == 0 && s.isObject() && s.get("vlanId") &&
            s.get("vlanId")->isNumber() && s.get("vlanId")->asInt() == vlan) {
          out.lines.push_back(
              t("dev.vlanIsAlIn", {{"vlan", std::to_string(vlan)}, {"enterpriseSubinterfaceName", name}}));
          return out;
        }
    interfaceRecord(m_interface).set("vlanId", vlan);
    return out;
  }
  out.lines.push_back(kInvalidInput);
  return out;
}

RouterConsole::Output RouterConsole::show(const std::vector<std::string>& w) {
  Output out;
  const std::string what = toLower(joinFrom(w, 1));
  if (what == "running-config") {
    out.lines = runningConfig();
    return out;
  }
  static const char* const kLater[] = {"ip route",
                                       "ip protocols",
                                       "ip ospf neighbor",
                                       "ip interface brief",
                                       "ip interface",
                                       "startup-config",
                                       "crypto isakmp policy",
                                       "crypto isakmp sa",
                                       "crypto ipsec sa",
                                       "crypto ipsec transform-set",
                                       "crypto map",
                                       "ip nat translations"};
  const bool lists = what == "access-lists" || what.rfind("access-lists ", 0) == 0 ||
                     what == "ip access-lists" || what.rfind("ip access-lists ", 0) == 0;
  if (lists || std::find(std::begin(kLater), std::end(kLater), what) != std::end(kLater)) {
    // A correct show command whose view comes with the show commands.
    out.lines.push_back(t("dev.showNogNietBeschikbaar"));
    return out;
  }
  out.lines.push_back(kInvalidInput);
  return out;
}

std::vector<std::string> RouterConsole::runningConfig() const {
  std::vector<std::string> out{"Building configuration...",  "", "Current configuration:", "!",
                               "hostname " + m_router.label, "!"};
  auto field = [](const Value& v, const char* key) { return trim(v.stringOr(key)); };
  auto interfaceLines = [&](const Value& v, bool sub) {
    if (!field(v, "description").empty()) out.push_back(" description " + field(v, "description"));
    if (sub && v.get("vlanId") && v.get("vlanId")->isNumber())
      out.push_back(" encapsulation dot1Q " + std::to_string(v.get("vlanId")->asInt()));
    if (!sub && v.stringOr("ipMode") == "dhcp")
      out.push_back(" ip address dhcp");
    else if (!field(v, "ipAddress").empty() && !field(v, "subnetMask").empty())
      out.push_back(" ip address " + field(v, "ipAddress") + " " + field(v, "subnetMask"));
    if (!field(v, "helperAddress").empty()) out.push_back(" ip helper-address " + field(v, "helperAddress"));
    if (!field(v, "nat").empty()) out.push_back(" ip nat " + field(v, "nat"));
    if (const Value* cost = v.get("ospfCost"); cost && cost->isNumber())
      out.push_back(" ip ospf cost " + std::to_string(cost->asInt()));
    if (const Value* g = v.get("accessGroup"); g && g->isObject())
      for (const char* dir : {"in", "out"})
        if (const Value* list = g->get(dir); list && (list->isString() || list->isNumber()))
          out.push_back(std::string(" ip access-group ") +
                        (list->isString() ? list->asString() : std::to_string(list->asInt())) + " " + dir);
    if (!field(v, "cryptoMap").empty()) out.push_back(" crypto map " + field(v, "cryptoMap"));
    const bool shut = v.boolOr("shutdown", false);
    if (!sub)
      out.push_back(shut ? " shutdown" : " no shutdown");
    else if (shut)
      out.push_back(" shutdown");
    out.push_back("!");
  };
  const Value* interfaces = m_record.get("interfaces");
  const Value* subs = m_record.get("subinterfaces");
  for (const auto& name : physicalNames()) {
    out.push_back("interface " + name);
    const Value* v = interfaces && interfaces->isObject() ? interfaces->get(name) : nullptr;
    interfaceLines(v ? *v : Value(Object{}), false);
    if (!subs || !subs->isObject()) continue;
    std::vector<std::pair<int, std::string>> mine;
    for (const auto& [subName, s] : subs->asObject())
      if (subName.rfind(name + ".", 0) == 0)
        mine.emplace_back(std::atoi(subName.substr(name.size() + 1).c_str()), subName);
    std::sort(mine.begin(), mine.end());
    for (const auto& [n, subName] : mine) {
      out.push_back("interface " + subName);
      interfaceLines(*subs->get(subName), true);
    }
  }
  bool any = false;
  if (const Value* nat = m_record.get("natRules"); nat && nat->isArray())
    for (const auto& r : nat->asArray()) {
      const Value* acl = r.get("acl");
      const std::string list = acl && acl->isString() ? acl->asString()
                               : acl                  ? std::to_string(acl->asInt())
                                                      : "";
      out.push_back("ip nat inside source list " + list + " interface " + r.stringOr("outsideInterface") +
                    " overload");
      any = true;
    }
  if (const Value* routes = m_record.get("staticRoutes"); routes && routes->isArray())
    for (const auto& r : routes->asArray()) {
      out.push_back("ip route " + r.stringOr("prefix") + " " + r.stringOr("mask") + " " +
                    r.stringOr("nextHop"));
      any = true;
    }
  if (any) out.push_back("!");
  out.push_back("end");
  return out;
}

}  // namespace orv::config
