// The rule kinds about devices, addresses, cables, power, the simulated disks and the sniffer.
#include <algorithm>

#include "base/text.h"
#include "engine/delivery.h"
#include "engine/filters.h"
#include "engine/ipv4.h"
#include "model/filter_records.h"
#include "orvos/fs.h"
#include "tasks/grading_common.h"

namespace orv::tasks::grading {

namespace {

std::string upper(std::string s) {
  for (char& c : s)
    c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

// The devices at the other ends of the cables on a device's ports, by port.
std::vector<std::pair<int, const model::Device*>> neighbours(const GradingContext& ctx, const model::Device& d) {
  // Gives one pair for each cable end on this device. The neighbour pointer is whatever device()
  // returns for the far end's id; callers here skip null ones.
  std::vector<std::pair<int, const model::Device*>> out;
  for (const auto& c : ctx.network->allCables) {
    if (c.from.deviceId == d.id) out.emplace_back(c.from.portIndex, ctx.network->device(c.to.deviceId));
    if (c.to.deviceId == d.id) out.emplace_back(c.to.portIndex, ctx.network->device(c.from.deviceId));
  }
  return out;
}

const char* cableKindKey(const std::string& kind) {
  if (kind == "cat-cross") return "eng.catGekruist";
  if (kind == "fiber") return "eng.glasvezel";
  // Any kind other than the two named, including "", gets the third key.
  return "eng.catRecht";
}

}  // namespace

RuleResult deviceCount(const Value& rule, const GradingContext& ctx) {
  const std::string type = text(rule, "deviceType", "PC");
  const int min = number(rule, "min", 1);
  int count = 0;
  for (const auto& d : ctx.network->devices)
    if (model::typeTag(d.type) == type) ++count;
  Message detail = msg("eng.vanMinstensGeplaatst", {{"count", std::to_string(count)}, {"min", std::to_string(min)}});
  // The same detail, showing count and minimum, is given whether the rule passes or fails.
  return count >= min ? pass(rule, detail) : fail(rule, detail);
}

RuleResult deviceIp(const Value& rule, const GradingContext& ctx) {
  const std::string label = text(rule, "deviceLabel", "PC-1");
  const model::Device* d = byLabel(ctx, label);
  if (!d) return missing(rule, "deviceLabel", label);
  const auto address = addressOf(ctx, *d);
  if (!address) return fail(rule, msg("eng.heeftNogGeenGeldigIp", {{"label", d->label}}));
  const std::string ip = trim(address->ipAddress);
  const std::string wanted = text(rule, "ipAddress");
  // An empty ipAddress accepts any valid address; the address is checked before conflicts.
  if (!wanted.empty() && wanted != ip) return fail(rule, msg("eng.heeftIp", {{"label", d->label}, {"ip", ip}}));
  if (auto conflict = conflictOf(ctx, *d)) return fail(rule, *conflict);
  return pass(rule, Message::literal(d->label + ": " + ip));
}

RuleResult cable(const Value& rule, const GradingContext& ctx) {
  const std::string fromLabel = text(rule, "fromLabel", "PC-1");
  const std::string toLabel = text(rule, "toLabel", "Switch-1");
  const model::Device* from = byLabel(ctx, fromLabel);
  if (!from) return missing(rule, "fromLabel", fromLabel);
  const model::Device* to = byLabel(ctx, toLabel);
  if (!to) return missing(rule, "toLabel", toLabel);
  const std::string kind = text(rule, "cableKind");
  bool any = false, right = false;
  for (const auto& c : ctx.network->allCables) {
    const bool joins = (c.from.deviceId == from->id && c.to.deviceId == to->id) ||
                       (c.from.deviceId == to->id && c.to.deviceId == from->id);
    if (!joins) continue;
    any = true;
    // Either cable direction counts, and one joining cable of the wanted kind is enough. A cable
    // without a kind compares as "", and an empty wanted kind accepts any cable.
    if (kind.empty() || c.kind.value_or("") == kind) right = true;
  }
  if (!any) return fail(rule, msg("eng.nogGeenKabel"));
  // Reached only with a non-empty kind, since an empty kind makes any joining cable right.
  if (!right) return fail(rule, Message{"eng.welKabelVerkeerdType", {}, {{"v", cableKindKey(kind)}}});
  return pass(rule, msg("eng.kabelAangesloten"));
}

RuleResult dhcp(const Value& rule, const GradingContext& ctx) {
  const std::string label = text(rule, "deviceLabel", "PC-1");
  const model::Device* d = byLabel(ctx, label);
  if (!d) return missing(rule, "deviceLabel", label);
  const bool hideHint = rule.boolOr("hideIpModeHint", false);
  const Message noAddress = msg("eng.kreegNogGeenAdresViaDhcp", {{"label", d->label}});
  if (d->config.ipMode.value_or("") != "dhcp")
    return fail(rule, hideHint ? noAddress : msg("eng.gebruiktNogGeenDhcp", {{"label", d->label}}));
  if (auto conflict = conflictOf(ctx, *d)) return fail(rule, *conflict);
  const auto address = addressOf(ctx, *d);
  if (!address) return fail(rule, noAddress);
  const std::string ip = trim(address->ipAddress);
  const std::string subnet = text(rule, "subnet");
  if (!subnet.empty()) {
    // "network/length" or "network/mask"; a subnet that cannot be read holds no address.
    const auto slash = subnet.find('/');
    bool inside = false;
    if (slash != std::string::npos) {
      const std::string net = trim(subnet.substr(0, slash)), tail = trim(subnet.substr(slash + 1));
      std::optional<std::uint32_t> mask;
      if (!tail.empty() && tail.size() <= 2 && std::all_of(tail.begin(), tail.end(), ::isdigit)) {
        const int bits = std::stoi(tail);
        // A length over 32 leaves no mask. /0 is set directly because shifting a 32-bit value by
        // 32 is undefined.
        if (bits <= 32) mask = bits == 0 ? 0u : ~0u << (32 - bits);
      } else if (engine::isValidMask(tail)) {
        mask = engine::ipToNumber(tail);
      }
      if (mask && engine::isValidIpv4(net))
        inside = (engine::ipToNumber(ip) & *mask) == (engine::ipToNumber(net) & *mask);
    }
    if (!inside)
      return fail(rule, msg("eng.kreegViaDhcpNietIn", {{"label", d->label}, {"ipAddress", ip}, {"subnet", subnet}}));
  }
  return pass(rule, {});
}

RuleResult gateway(const Value& rule, const GradingContext& ctx) {
  const std::string label = text(rule, "deviceLabel", "PC-1");
  const model::Device* d = byLabel(ctx, label);
  if (!d) return missing(rule, "deviceLabel", label);
  if (auto conflict = conflictOf(ctx, *d)) return fail(rule, *conflict);
  std::string current;
  const int pos = ctx.network->devicePosition(d->id);
  if (pos >= 0 && static_cast<std::size_t>(pos) < ctx.network->effective.size() &&
      ctx.network->effective[static_cast<std::size_t>(pos)])
    current = trim(ctx.network->effective[static_cast<std::size_t>(pos)]->gateway);
  // Exact text comparison with the trimmed effective gateway. A rule without a gateway passes only
  // when the device has no gateway.
  if (current == text(rule, "gateway")) return pass(rule, {});
  return fail(rule, current.empty() ? msg("eng.heeftNogGeenGateway", {{"label", d->label}})
                                    : msg("eng.heeftGateway", {{"label", d->label}, {"gateway", current}}));
}

RuleResult power(const Value& rule, const GradingContext& ctx) {
  const std::string label = text(rule, "deviceLabel", "PC-1");
  const model::Device* d = byLabel(ctx, label);
  if (!d) return missing(rule, "deviceLabel", label);
  // A device without a power state counts as on.
  const std::string state = d->powerState.value_or("on");
  const char* word = state == "off" ? "eng.powerUit" : state == "booting" ? "eng.powerOpstarten" : "eng.powerAan";
  const Message detail{"eng.isPowerState", {{"label", d->label}}, {{"state", word}}};
  // Any wanted state other than "off" means "on", so a booting device never passes.
  const std::string wanted = text(rule, "state", "on") == "off" ? "off" : "on";
  return state == wanted ? pass(rule, detail) : fail(rule, detail);
}

RuleResult fsEntry(const Value& rule, const GradingContext& ctx) {
  const std::string label = text(rule, "deviceLabel", "PC-1");
  const model::Device* d = byLabel(ctx, label);
  if (!d) return missing(rule, "deviceLabel", label);
  // Only PCs, laptops and servers have a simulated disk to look in.
  if (d->type != model::DeviceType::PC && d->type != model::DeviceType::LAPTOP &&
      d->type != model::DeviceType::SERVER)
    return fail(rule, msg("eng.isGeenPcLaptopOfServer", {{"label", d->label}}));
  const std::string path = text(rule, "path", "C:\\Test");
  const std::string type = text(rule, "entryType", "dir");
  // The lookup receives the interface language, since user folder names follow it.
  const auto item = orvos::findForGrading(*d, path, ctx.lang);
  // entryType "file" needs a file, "any" accepts both, and any other value needs a folder.
  const bool typeFits = item && (type == "any" || (type == "file") == !item->dir);
  // For "missing", an item of the other type does not count as present, so the rule passes.
  if (text(rule, "state", "exists") == "missing") {
    if (typeFits) return fail(rule, msg("eng.bestaatNogOp", {{"path", path}, {"label", d->label}}));
    return pass(rule, {});
  }
  if (!item) return fail(rule, msg("eng.bestaatNietOp", {{"path", path}, {"label", d->label}}));
  if (!typeFits)
    return fail(rule, msg(item->dir ? "eng.isEenMapGeenBestand" : "eng.isEenBestandGeenMap",
                          {{"path", path}, {"label", d->label}}));
  const std::string contains = text(rule, "contains");
  // The match is a case-insensitive substring; a folder never satisfies "contains".
  if (!contains.empty() &&
      (item->dir || toLower(item->content).find(toLower(contains)) == std::string::npos))
    return fail(rule, msg("eng.fsNoText", {{"path", path}, {"label", d->label}, {"text", contains}}));
  return pass(rule, {});
}

RuleResult systemHealthy(const Value& rule, const GradingContext& ctx) {
  const std::string label = text(rule, "deviceLabel", "PC-1");
  const model::Device* d = byLabel(ctx, label);
  if (!d) return missing(rule, "deviceLabel", label);
  const orvos::FsDamage damage = orvos::damageReport(*d);
  if (!damage.missing.empty()) {
    std::string list;
    for (const auto& key : damage.missing)
      list += (list.empty() ? "" : ", ") + orvos::displayPath(key);
    return fail(rule, msg("eng.ontbreektOp", {{"label", d->label}, {"list", list}}));
  }
  return pass(rule, msg("eng.orvosIsIntact", {{"label", d->label}}));
}

RuleResult firewallAllows(const Value& rule, const GradingContext& ctx) {
  const std::string label = text(rule, "deviceLabel", "Server-1");
  const model::Device* d = byLabel(ctx, label);
  if (!d) return missing(rule, "deviceLabel", label);
  if (!model::HostFirewall::of(*d).enabled)
    return fail(rule, msg("eng.firewallStaatUitZetAan", {{"label", d->label}}));
  const std::string protocol = upper(text(rule, "protocol", "TCP"));
  // ICMP is checked without a port; otherwise the port defaults to 80 and the protocol to TCP,
  // upper-cased so "tcp" also works.
  const std::string port = protocol == "ICMP" ? std::string() : text(rule, "port", "80");
  // The trim keeps "UDP" clean when the port is empty, e.g. "UDP" rather than "UDP ".
  const std::string what = protocol == "ICMP" ? "ICMP" : trim(protocol + " " + port);
  if (engine::hostFirewallAdmits(*ctx.network, *d, engine::ProtocolSpec{protocol, port}))
    return pass(rule, msg("eng.isToegestaan", {{"what", what}}));
  return fail(rule, msg("eng.isNogGeblokkeerd", {{"what", what}}));
}

RuleResult snifferPlaced(const Value& rule, const GradingContext& ctx) {
  const std::string fromLabel = text(rule, "fromLabel"), toLabel = text(rule, "toLabel");
  const std::string protocol = upper(text(rule, "protocol"));
  bool anySniffer = false;
  const model::Device* placed = nullptr;
  for (const auto& d : ctx.network->devices) {
    if (d.type != model::DeviceType::SNIFFER) continue;
    anySniffer = true;
    const auto around = neighbours(ctx, d);
    const model::Device *in = nullptr, *out = nullptr;
    for (const auto& [port, n] : around) {
      if (port == 0 && n) in = n;
      if (port == 1 && n) out = n;
    }
    // A sniffer counts only when both port 0 and port 1 are cabled to devices that are found.
    if (!in || !out) continue;
    auto is = [](const model::Device* n, const std::string& label) {
      return toLower(trim(n->label)) == toLower(label);
    };
    const bool fromOk = fromLabel.empty() || is(in, fromLabel) || is(out, fromLabel);
    const bool toOk = toLabel.empty() || is(in, toLabel) || is(out, toLabel);
    // Both named: one on each side.
    const bool apart = fromLabel.empty() || toLabel.empty() || (is(in, fromLabel) && is(out, toLabel)) ||
                       (is(out, fromLabel) && is(in, toLabel));
    // The first qualifying sniffer in device order is taken.
    if (fromOk && toOk && apart) {
      placed = &d;
      break;
    }
  }
  if (!anySniffer) return fail(rule, msg("eng.nogGeenSnifferOpCanvas"));
  if (!placed) {
    std::string where;
    // The failure message names both devices, the one named device, or neither, according to which
    // labels the rule gives.
    if (!fromLabel.empty() && !toLabel.empty())
      return fail(rule, msg("eng.geenSnifferTussen", {{"fromLabel", fromLabel}, {"toLabel", toLabel}}));
    where = fromLabel.empty() ? toLabel : fromLabel;
    return fail(rule, where.empty() ? msg("eng.geenSnifferInKabel") : msg("eng.geenSnifferBij", {{"label", where}}));
  }
  // A rule with a protocol also needs the logged capture action; placement alone does not pass it.
  if (!protocol.empty() && !actionLogged(rule, ctx))
    return fail(rule, msg("eng.snifferNogGeenVerkeer", {{"label", placed->label}, {"protocol", protocol}}));
  return pass(rule, {});
}

RuleResult orvConnected(const Value& rule, const GradingContext& ctx) {
  const std::string label = text(rule, "deviceLabel", "ORV-poort-1");
  const model::Device* d = nullptr;
  // A rule that sets deviceLabel to "" accepts the first ORV port in device order; a named device
  // must itself be an ORV port.
  if (label.empty()) {
    for (const auto& x : ctx.network->devices)
      if (x.type == model::DeviceType::ORV_PORT) {
        d = &x;
        break;
      }
    if (!d) return fail(rule, Message{"eng.staatNietOpHet4", {}, {{"v", "eng.eenOrvPoort"}}});
  } else {
    d = byLabel(ctx, label);
    if (!d || d->type != model::DeviceType::ORV_PORT) return missing(rule, "v", label);
  }
  // Connected means the context holds a classmate's name, which is set while the classroom link is
  // up.
  if (!ctx.peerName) return fail(rule, msg("eng.isNogNietVerbonden", {{"label", d->label}}));
  return pass(rule, msg("eng.isVerbondenMet", {{"label", d->label}, {"orvPeerName", *ctx.peerName}}));
}

}  // namespace orv::tasks::grading
