// The rule kinds about server roles and services, switches, Wi-Fi, routing, domains and backups.
#include <algorithm>
#include <cstdint>

#include "base/text.h"
#include "engine/addressing.h"
#include "engine/dhcp.h"
#include "engine/ipv4.h"
#include "model/dhcp_scope.h"
#include "tasks/grading_common.h"

namespace orv::tasks::grading {

namespace {

// The role flags a rule may name, with the catalogue key of each role's name.
struct RoleName {
  const char* flag;
  const char* nameKey;
};
constexpr RoleName kRoles[] = {
    {"webEnabled", "eng.webserverHttp"},      {"dnsEnabled", "eng.dnsServer"},
    {"dhcpEnabled", "eng.dhcpServer"},        {"fileEnabled", "eng.fileServerSmb"},
    {"adEnabled", "eng.activeDirectoryAdDs"}, {"printEnabled", "eng.printServerRole"},
    {"backupEnabled", "eng.backupServerRole"}};

bool roleOn(const model::Device& d, const char* flag) {
  return d.config.serverRoles && d.config.serverRoles->isObject() &&
         d.config.serverRoles->boolOr(flag, false);
}

// A domain name made comparable: trimmed, without trailing dots, lower-case.
std::string normalDomain(std::string_view name) {
  std::string s = toLower(trim(name));
  while (!s.empty() && s.back() == '.')
    s.pop_back();
  return s;
}

// The domain a server with AD DS is the controller of, normalised; empty until it is promoted.
std::string controlledDomain(const model::Device& d) {
  if (d.type != model::DeviceType::SERVER || !roleOn(d, "adEnabled")) return {};
  const Value* ad = d.config.serverRoles->get("adConfig");
  return ad && ad->isObject() ? normalDomain(ad->stringOr("domainName")) : std::string();
}

bool controllerExists(const GradingContext& ctx, const std::string& domain) {
  return std::any_of(ctx.network->devices.begin(), ctx.network->devices.end(),
                     [&](const model::Device& d) { return controlledDomain(d) == domain; });
}

// Joined to a domain, that one when `wanted` is given, and a controller of it exists.
RuleResult joinedTo(const Value& rule, const GradingContext& ctx, const model::Device& d) {
  const std::string joined = d.domainName && d.domainName->isString() ? trim(d.domainName->asString()) : "";
  const bool member = d.domainJoined && d.domainJoined->isBool() && d.domainJoined->asBool();
  if (!member || normalDomain(joined).empty())
    return fail(rule, msg("eng.zitNogInWerkgroep", {{"label", d.label}}));
  const std::string wanted = text(rule, "domainName");
  if (!wanted.empty() && normalDomain(wanted) != normalDomain(joined))
    return fail(rule,
                msg("eng.isLidVanNietVan", {{"label", d.label}, {"domainName", joined}, {"wanted", wanted}}));
  if (!controllerExists(ctx, normalDomain(joined)))
    return fail(rule, msg("eng.geenDcMeerVanDomein", {{"label", d.label}, {"domainName", joined}}));
  return pass(rule, {});
}

}  // namespace

// Print jobs are only made by the printing service, which does not exist yet.
RuleResult print(const Value& rule, const GradingContext& ctx) {
  return notAvailableYet(rule, ctx);
}

// Shared and deployed printers come with the print server.
RuleResult printShareDeployed(const Value& rule, const GradingContext& ctx) {
  return notAvailableYet(rule, ctx);
}

RuleResult serverRole(const Value& rule, const GradingContext& ctx) {
  const std::string label = text(rule, "deviceLabel", "Server-1");
  const model::Device* d = byLabel(ctx, label);
  if (!d) return missing(rule, "deviceLabel", label);
  std::string role = text(rule, "role");
  if (role.empty()) role = "webEnabled";
  const auto known =
      std::find_if(std::begin(kRoles), std::end(kRoles), [&](const RoleName& r) { return role == r.flag; });
  // A role this program does not know is never on; the rule names it as written.
  if (known == std::end(kRoles)) return fail(rule, msg("eng.rolStaatNogUit", {{"v", role}}));
  if (roleOn(*d, known->flag)) return pass(rule, Message{"eng.rolStaatAan", {}, {{"v", known->nameKey}}});
  return fail(rule, Message{"eng.rolStaatNogUit", {}, {{"v", known->nameKey}}});
}

RuleResult dnsRecord(const Value& rule, const GradingContext& ctx) {
  const std::string label = text(rule, "deviceLabel", "Server-1");
  const model::Device* d = byLabel(ctx, label);
  if (!d) return missing(rule, "deviceLabel", label);
  if (!roleOn(*d, "dnsEnabled")) return fail(rule, msg("eng.dnsRolVanStaatUit", {{"label", d->label}}));
  const std::string hostname = text(rule, "hostname");
  const Value* records = d->config.serverRoles->get("dnsRecords");
  const Value* record = nullptr;
  if (records && records->isArray())
    for (const auto& r : records->asArray())
      if (r.isObject() && toLower(trim(r.stringOr("hostname"))) == toLower(hostname)) {
        record = &r;
        break;
      }
  if (!record) return fail(rule, msg("eng.nogGeenRecordVoor", {{"hostname", hostname}}));
  const std::string address = trim(record->stringOr("ipAddress"));
  const std::string wanted = text(rule, "ipAddress");
  if (!wanted.empty() && address != wanted)
    return fail(rule, msg("eng.verwijstNaar", {{"hostname", hostname}, {"ipAddress", address}}));
  return pass(rule, {});
}

RuleResult switchVlan(const Value& rule, const GradingContext& ctx) {
  const std::string label = text(rule, "deviceLabel", "Switch-1");
  const model::Device* d = byLabel(ctx, label);
  if (!d) return missing(rule, "deviceLabel", label);
  const int port = number(rule, "port", 1);
  const std::string portText = std::to_string(port);
  if (engine::isTrunk(*d, port - 1)) return fail(rule, msg("eng.poortIsTrunk", {{"port", portText}}));
  const int vlan = engine::accessVlan(*d, port - 1);
  const Message detail = msg("eng.poortZitInVlan", {{"port", portText}, {"vlan", std::to_string(vlan)}});
  return vlan == number(rule, "vlan", 10) ? pass(rule, detail) : fail(rule, detail);
}

RuleResult dhcpExcludes(const Value& rule, const GradingContext& ctx) {
  const std::string label = text(rule, "deviceLabel", "Server-1");
  const model::Device* d = byLabel(ctx, label);
  if (!d) return missing(rule, "deviceLabel", label);
  const model::DhcpConfig config = model::dhcpConfig(*d);
  if (!config.enabled) return fail(rule, msg("eng.dhcpServerVanStaatUit", {{"label", d->label}}));
  const std::string range = text(rule, "range");
  const engine::Excludes wanted = engine::parseExcludes(range);
  if (wanted.ranges.empty()) return fail(rule, msg("eng.regelGeenGeldigBereik"));
  std::vector<engine::Excludes> excluded{engine::parseExcludes(config.main.excludes)};
  for (const auto& scope : config.vlanScopes)
    excluded.push_back(engine::parseExcludes(scope.excludes));
  // Each range is checked from its start, at most 65536 addresses of it.
  constexpr std::uint64_t kMaxPerRange = 65536;
  for (const auto& [lo, hi] : wanted.ranges) {
    const std::uint64_t last = std::min<std::uint64_t>(hi, lo + kMaxPerRange - 1);
    for (std::uint64_t a = lo; a <= last; ++a) {
      const auto address = static_cast<std::uint32_t>(a);
      const bool covered = std::any_of(excluded.begin(), excluded.end(),
                                       [&](const engine::Excludes& e) { return e.contains(address); });
      if (!covered)
        return fail(rule, msg("eng.isNogNietUitgesloten", {{"missingIp", engine::numberToIp(address)}}));
    }
  }
  return pass(rule, msg("eng.isUitgesloten", {{"trim", range}}));
}

// Users, permissions and anonymous access of shares come with file sharing.
RuleResult sharePermission(const Value& rule, const GradingContext& ctx) {
  return notAvailableYet(rule, ctx);
}

// Wi-Fi association, what an access point broadcasts (with the settings it takes over from its uplink)
// and 802.1X sign-in come with the Wi-Fi engine.
RuleResult wifiConnected(const Value& rule, const GradingContext& ctx) {
  return notAvailableYet(rule, ctx);
}

// Which members of a port-channel are bundled is not worked out yet.
RuleResult etherchannelBundled(const Value& rule, const GradingContext& ctx) {
  return notAvailableYet(rule, ctx);
}

// Routers learn no routes and find no neighbours until RIP and OSPF run.
RuleResult routingRoute(const Value& rule, const GradingContext& ctx) {
  return notAvailableYet(rule, ctx);
}

RuleResult ospfNeighbor(const Value& rule, const GradingContext& ctx) {
  return notAvailableYet(rule, ctx);
}

// The RADIUS service of a domain controller comes with the directory.
RuleResult radiusServer(const Value& rule, const GradingContext& ctx) {
  return notAvailableYet(rule, ctx);
}

// What an access point broadcasts and who signed in through 802.1X are the Wi-Fi engine's too.
RuleResult wifiEnterpriseConfigured(const Value& rule, const GradingContext& ctx) {
  return notAvailableYet(rule, ctx);
}

RuleResult wifiEnterpriseAuthenticated(const Value& rule, const GradingContext& ctx) {
  return notAvailableYet(rule, ctx);
}

RuleResult wifiNetwork(const Value& rule, const GradingContext& ctx) {
  return notAvailableYet(rule, ctx);
}

RuleResult adDomainConfigured(const Value& rule, const GradingContext& ctx) {
  const std::string label = text(rule, "deviceLabel", "Server-1");
  const std::string wanted = text(rule, "domainName");
  // The labelled server, or every server when no label is given.
  std::vector<const model::Device*> candidates;
  if (label.empty()) {
    for (const auto& d : ctx.network->devices)
      if (d.type == model::DeviceType::SERVER) candidates.push_back(&d);
  } else {
    const model::Device* d = byLabel(ctx, label);
    if (!d) return missing(rule, "deviceLabel", label);
    candidates.push_back(d);
  }
  const model::Device *otherDomain = nullptr, *unpromoted = nullptr;
  for (const model::Device* d : candidates) {
    if (d->type != model::DeviceType::SERVER || !roleOn(*d, "adEnabled")) continue;
    const std::string own = controlledDomain(*d);
    if (!own.empty() && (wanted.empty() || own == normalDomain(wanted))) return pass(rule, {});
    if (!own.empty() && !otherDomain) otherDomain = d;
    if (own.empty() && !unpromoted) unpromoted = d;
  }
  if (otherDomain)
    return fail(rule, msg("eng.isDcVanNietVan", {{"label", otherDomain->label},
                                                 {"own", controlledDomain(*otherDomain)},
                                                 {"wanted", wanted}}));
  if (unpromoted) return fail(rule, msg("eng.nogNietGepromoveerdTotDc", {{"label", unpromoted->label}}));
  if (label.empty()) return fail(rule, Message{"eng.heeftAdDsRolNogNiet", {}, {{"v", "eng.deServer"}}});
  return fail(rule, msg("eng.heeftAdDsRolNogNiet", {{"v", candidates.front()->label}}));
}

RuleResult pcJoinedToDomain(const Value& rule, const GradingContext& ctx) {
  const std::string label = text(rule, "deviceLabel", "PC-1");
  const model::Device* d = byLabel(ctx, label);
  if (!d) return missing(rule, "deviceLabel", label);
  return joinedTo(rule, ctx, *d);
}

RuleResult fileserverDomainJoined(const Value& rule, const GradingContext& ctx) {
  const std::string label = text(rule, "deviceLabel", "Server-1");
  const model::Device* d = byLabel(ctx, label);
  if (!d) return missing(rule, "deviceLabel", label);
  if (!roleOn(*d, "fileEnabled")) return fail(rule, msg("eng.heeftGeenFileServerRol", {{"label", d->label}}));
  return joinedTo(rule, ctx, *d);
}

// Backups are only made and verified by the backup service, which does not exist yet.
RuleResult backupCompleted(const Value& rule, const GradingContext& ctx) {
  return notAvailableYet(rule, ctx);
}

}  // namespace orv::tasks::grading
