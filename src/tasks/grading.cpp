/*
 * Maps each rule kind to its check and runs rules through it. evaluate calls evaluateRule for each
 * rule in order; evaluateRule finds the kind's row in a static table by exact string and calls its
 * check with the shared GradingContext. Unknown kinds fail with a message naming the kind. totals
 * and partsLine summarise the results. The grading helpers are shared by the checks: parameter
 * readers, device lookup by label, effective address and conflict lookup, and pass/fail builders
 * that carry the rule's id and points.
 */
#include "tasks/grading.h"

#include <algorithm>
#include <cmath>
#include <map>

#include "base/text.h"
#include "engine/ipv4.h"
#include "tasks/grading_common.h"

namespace orv::tasks {

namespace {

// One table row: the kind string that rules use, the function that checks it, and the catalogue
// key of the kind's default description.
struct KindEntry {
  const char* kind;
  grading::KindCheck check;
  const char* descriptionKey;
};

// Every rule kind with its check, in the order the creator lists them.
const std::vector<KindEntry>& kindTable() {
  using namespace grading;
  // A function-local static, built on the first call and shared by entryOf and ruleKinds. A kind
  // added here becomes both checkable and listed. Kinds mapped to notAvailableYet always fail.
  static const std::vector<KindEntry> table{
      {"device-count", deviceCount, "rule.desc.deviceCount"},
      {"device-ip", deviceIp, "rule.desc.deviceIp"},
      {"ping", ping, "rule.desc.ping"},
      {"cable", cable, "rule.desc.cable"},
      {"print", print, "rule.desc.print"},
      {"print_share_deployed", printShareDeployed, "rule.desc.printShareDeployed"},
      {"browse", browse, "rule.desc.browse"},
      {"dhcp", dhcp, "rule.desc.dhcp"},
      {"gateway", gateway, "rule.desc.gateway"},
      {"server-role", serverRole, "rule.desc.serverRole"},
      {"dns-record", dnsRecord, "rule.desc.dnsRecord"},
      {"switch-vlan", switchVlan, "rule.desc.switchVlan"},
      {"ping-blocked", pingBlocked, "rule.desc.pingBlocked"},
      {"firewall-allows", firewallAllows, "rule.desc.firewallAllows"},
      {"sniffer-placed", snifferPlaced, "rule.desc.snifferPlaced"},
      {"dhcp-excludes", dhcpExcludes, "rule.desc.dhcpExcludes"},
      {"orv-connected", orvConnected, "rule.desc.orvConnected"},
      // File sharing, FTP, folder redirection and backups come with their servers.
      {"share-access", notAvailableYet, "rule.desc.shareAccess"},
      {"ftp_file_transferred", notAvailableYet, "rule.desc.ftpFileTransferred"},
      {"share-permission", sharePermission, "rule.desc.sharePermission"},
      {"wifi-connected", wifiConnected, "rule.desc.wifiConnected"},
      {"etherchannel_bundled", etherchannelBundled, "rule.desc.etherchannelBundled"},
      {"routing_route", routingRoute, "rule.desc.routingRoute"},
      {"ospf_neighbor", ospfNeighbor, "rule.desc.ospfNeighbor"},
      {"radius_server", radiusServer, "rule.desc.radiusServer"},
      {"wifi_enterprise_configured", wifiEnterpriseConfigured, "rule.desc.wifiEnterpriseConfigured"},
      {"wifi_enterprise_authenticated", wifiEnterpriseAuthenticated, "rule.desc.wifiEnterpriseAuthenticated"},
      {"wifi-network", wifiNetwork, "rule.desc.wifiNetwork"},
      {"ad_domain_configured", adDomainConfigured, "rule.desc.adDomainConfigured"},
      {"pc_joined_to_domain", pcJoinedToDomain, "rule.desc.pcJoinedToDomain"},
      {"fileserver_domain_joined", fileserverDomainJoined, "rule.desc.fileserverDomainJoined"},
      {"pc_fs_entry", fsEntry, "rule.desc.pcFsEntry"},
      {"pc_system_healthy", systemHealthy, "rule.desc.pcSystemHealthy"},
      {"folder_redirection", notAvailableYet, "rule.desc.folderRedirection"},
      {"backup_completed", backupCompleted, "rule.desc.backupCompleted"},
      {"backup_restored", notAvailableYet, "rule.desc.backupRestored"},
      {"power", power, "rule.desc.power"},
  };
  return table;
}

const KindEntry* entryOf(const std::string& kind) {
  // Linear search with an exact, case-sensitive comparison; the returned pointer stays valid for
  // the program's lifetime because the table is static.
  for (const auto& e : kindTable())
    if (kind == e.kind) return &e;
  return nullptr;
}

}  // namespace

int rulePoints(const Value& rule) {
  const Value* p = rule.get("points");
  // Missing, non-number, NaN, infinite or negative points count as 0.
  if (!p || !p->isNumber() || !std::isfinite(p->asDouble()) || p->asDouble() < 0) return 0;
  // Fractions are truncated and large values capped at 1e9, e.g. 2.7 gives 2.
  return static_cast<int>(std::min(p->asDouble(), 1e9));
}

RuleResult evaluateRule(const Value& rule, const GradingContext& ctx) {
  // A rule that is not an object takes the same failure path as an unknown kind.
  const KindEntry* e = rule.isObject() ? entryOf(rule.stringOr("kind")) : nullptr;
  // A kind this program does not know can never be checked.
  if (!e) return grading::fail(rule, grading::msg("task.ruleUnknownKind", {{"kind", rule.stringOr("kind")}}));
  return e->check(rule, ctx);
}

std::vector<RuleResult> evaluate(const Array& rules, const GradingContext& ctx) {
  std::vector<RuleResult> out;
  // One result per rule, failures included, so results line up with rules by index.
  out.reserve(rules.size());
  for (const auto& r : rules)
    out.push_back(evaluateRule(r, ctx));
  return out;
}

// Example: rules worth 2, 3 and 5 with the first two passed give points 5, maxPoints 10, passed 2,
// rules 3.
Totals totals(const std::vector<RuleResult>& results) {
  Totals t;
  for (const auto& r : results) {
    t.maxPoints += r.points;
    if (r.passed) {
      t.points += r.points;
      ++t.passed;
    }
    ++t.rules;
  }
  return t;
}

Message partsLine(const Totals& t) {
  // The singular key is used only for exactly one rule; zero rules take the plural key.
  return grading::msg(t.rules == 1 ? "task.partsCorrect1" : "task.partsCorrectN",
                      {{"passedCount", std::to_string(t.passed)}, {"length", std::to_string(t.rules)}});
}

const std::vector<std::string>& ruleKinds() {
  // Built once from the table, keeping its order.
  static const std::vector<std::string> kinds = [] {
    std::vector<std::string> v;
    for (const auto& e : kindTable())
      v.push_back(e.kind);
    return v;
  }();
  return kinds;
}

std::string defaultDescriptionKey(const std::string& kind) {
  const KindEntry* e = entryOf(kind);
  return e ? e->descriptionKey : "";
}

namespace grading {

// A present but empty string yields "", not the fallback, so a rule can clear a default that a
// check relies on.
std::string text(const Value& rule, const char* key, const std::string& fallback) {
  const Value* v = rule.get(key);
  if (!v) return fallback;
  if (v->isString()) return trim(v->asString());
  if (v->isNumber() && std::isfinite(v->asDouble())) {
    const double n = v->asDouble();
    // Whole numbers below 1e15 print without a fraction, e.g. 24 becomes "24". Other numbers use
    // std::to_string, so 2.5 becomes "2.500000".
    if (n == std::floor(n) && std::abs(n) < 1e15) return std::to_string(static_cast<long long>(n));
    return std::to_string(n);
  }
  if (v->isBool()) return v->asBool() ? "true" : "false";
  return fallback;
}

int number(const Value& rule, const char* key, int fallback) {
  const Value* v = rule.get(key);
  // Numbers are truncated toward zero.
  if (v && v->isNumber() && std::isfinite(v->asDouble())) return static_cast<int>(v->asDouble());
  if (v && v->isString()) {
    const std::string t = trim(v->asString());
    // Only 1 to 9 plain digits are parsed, which keeps stoi within int range. "-1" or "1.5" fall
    // back.
    if (!t.empty() && t.size() < 10 && std::all_of(t.begin(), t.end(), ::isdigit)) return std::stoi(t);
  }
  return fallback;
}

const model::Device* byLabel(const GradingContext& ctx, const std::string& label) {
  // Labels are compared trimmed and ignoring case; with duplicate labels the first device in list
  // order wins.
  const std::string wanted = toLower(trim(label));
  if (wanted.empty() || !ctx.network) return nullptr;
  for (const auto& d : ctx.network->devices)
    if (toLower(trim(d.label)) == wanted) return &d;
  return nullptr;
}

std::optional<engine::IpConfig> addressOf(const GradingContext& ctx, const model::Device& d) {
  // Dereferences ctx.network, so the caller must have one. The device's position in the device
  // list indexes the effective configurations.
  const int pos = ctx.network->devicePosition(d.id);
  if (pos < 0 || static_cast<std::size_t>(pos) >= ctx.network->effective.size()) return std::nullopt;
  const auto& c = ctx.network->effective[static_cast<std::size_t>(pos)];
  // No configuration, or an address that is not valid IPv4, counts as having no address.
  if (!c || !engine::isValidIpv4(trim(c->ipAddress))) return std::nullopt;
  return c;
}

std::optional<Message> conflictOf(const GradingContext& ctx, const model::Device& d) {
  const auto address = addressOf(ctx, d);
  if (!address) return std::nullopt;
  const std::string ip = trim(address->ipAddress);
  const engine::IpConflict* mine = nullptr;
  for (const auto& c : ctx.network->conflicts)
    if (c.deviceId == d.id && c.ipAddress == ip) mine = &c;
  if (!mine) return std::nullopt;
  std::string other;
  for (const auto& c : ctx.network->conflicts)
    if (c.deviceId != d.id && c.ipAddress == ip && c.segment == mine->segment) {
      if (const model::Device* o = ctx.network->device(c.deviceId)) other = o->label;
      break;
    }
  // When no other device can be named, the catalogue key for a generic device goes in the
  // message's third field instead of a label.
  if (other.empty()) return Message{"eng.ipConflictWordtOok", {{"ipAddress", ip}}, {{"v", "eng.eenAnderApparaat"}}};
  return msg("eng.ipConflictWordtOok", {{"ipAddress", ip}, {"v", other}});
}

bool actionLogged(const Value& rule, const GradingContext& ctx) {
  // Without a logged-actions set, no action counts as logged.
  return ctx.passedActions && ctx.passedActions->count(rule.stringOr("id")) > 0;
}

RuleResult pass(const Value& rule, Message detail) {
  // Both pass and fail carry the rule's points, so totals can add every rule to maxPoints.
  return {rule.stringOr("id"), rulePoints(rule), true, std::move(detail)};
}

RuleResult fail(const Value& rule, Message detail) {
  return {rule.stringOr("id"), rulePoints(rule), false, std::move(detail)};
}

RuleResult missing(const Value& rule, const std::string& placeholder, const std::string& label) {
  // Each placeholder name has its own message key; any other name, such as "deviceLabel", uses the
  // base key.
  const char* key = placeholder == "fromLabel" ? "eng.staatNietOpHet2"
                    : placeholder == "toLabel" ? "eng.staatNietOpHet3"
                    : placeholder == "v"       ? "eng.staatNietOpHet4"
                                               : "eng.staatNietOpHet";
  return fail(rule, msg(key, {{placeholder, label}}));
}

RuleResult notAvailableYet(const Value& rule, const GradingContext&) {
  return fail(rule, msg("task.ruleNotAvailableYet"));
}

}  // namespace grading

}  // namespace orv::tasks
