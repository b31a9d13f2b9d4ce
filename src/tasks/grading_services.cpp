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
  return notAvailableYet(rule, ctx);
}

RuleResult pcJoinedToDomain(const Value& rule, const GradingContext& ctx) {
  return notAvailableYet(rule, ctx);
}

RuleResult fileserverDomainJoined(const Value& rule, const GradingContext& ctx) {
  return notAvailableYet(rule, ctx);
}

// Backups are only made and verified by the backup service, which does not exist yet.
RuleResult backupCompleted(const Value& rule, const GradingContext& ctx) {
  return notAvailableYet(rule, ctx);
}

}  // namespace orv::tasks::grading
