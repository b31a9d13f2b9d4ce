#include "engine/ping.h"

#include "base/text.h"
#include "engine/activity.h"
#include "engine/ipv4.h"

namespace orv::engine {

namespace {

Message plain(const char* key) { return {key, {}, {}}; }

std::vector<Message> times(int n, const Message& m) { return std::vector<Message>(n, m); }

}  // namespace

std::vector<Message> pingLines(const DeliveryOutcome& o, const std::string& targetLabel,
                               const std::string& targetAddress, const std::function<int()>& replyMs) {
  if (o.ok) {
    std::vector<Message> lines;
    for (int i = 0; i < 4; ++i)
      lines.push_back({"app.antwoordVanTijdMs",
                       {{"targetIp", targetAddress}, {"v", std::to_string(replyMs ? replyMs() : 1)}}, {}});
    return lines;
  }
  const std::string& r = o.reason;
  if (r == "no-physical-path") return {plain("app.kanDeBestemmingshostNiet")};
  if (r == "vlan-blocked") return times(4, plain("app.timeOutBijWachten2"));
  if (r == "network-loop") return times(4, plain("app.timeOutBijWachten3"));
  if (r == "no-ip-source") return {plain("app.ditApparaatHeeftZelf")};
  if (r == "no-ip-target") return {{"app.heeftGeenGeldigIp", {{"targetLabel", targetLabel}}, {}}};
  if (r == "different-subnet") return times(4, plain("app.timeOutBijWachten"));
  if (r == "nat-blocked") return times(4, plain("app.timeOutBijWachten4"));
  if (r == "no-gateway-route") return {plain("app.geenRouteNaarBestemming")};
  if (r == "device-off") return {plain("app.bestemmingsOfBronapparaatStaat")};
  if (r == "path-device-off") return times(4, plain("app.timeOutBijWachten5"));
  if (r == "firewall-blocked") return times(4, plain("app.timeOutBijWachten6"));
  if (r == "forward-target-unreachable") return times(4, plain("app.timeOutBijWachten7"));
  if (r == "no-return-route") return times(4, plain("app.timeOutBijWachten8"));
  if (r == "no-nat") return times(4, plain("app.timeOutBijWachten9"));
  if (r == "no-route") return times(4, plain("app.antwoordVanDeGateway"));
  if (r == "ip-conflict") return times(4, plain("app.timeOutBijWachten11"));
  if (r == "unknown-host")
    return times(4, {"app.antwoordVanDoelhostNiet", {{"v", targetAddress.empty() ? targetLabel : targetAddress}}, {}});
  if (r == "peer-unreachable") return times(4, plain("app.timeOutBijWachten12"));
  // Firewall devices, access lists and VPN failures bring their own texts with their parts.
  return {plain("app.onbekendeFout")};
}

bool hasConflict(const NetworkState& state, const std::vector<std::string>& deviceIds, const std::string& address) {
  auto conflicts = findIpConflicts(state.devices, state.cables, state.assignments, state.vlans);
  auto target = parseIpv4(address);
  for (const auto& c : conflicts) {
    for (const auto& id : deviceIds)
      if (c.deviceId == id) return true;
    if (target && parseIpv4(c.ipAddress) == target) return true;
  }
  return false;
}

PingResult ping(const NetworkState& state, const model::Settings& settings, const std::string& sourceId,
                const std::string& targetText, const std::function<int()>& replyMs) {
  PingResult result;
  const std::string text = trim(targetText);
  // A device label names that device; an address is resolved in the network.
  const model::Device* byLabel = nullptr;
  std::string wanted = toLower(text);
  for (const auto& d : state.devices)
    if (toLower(trim(d.label)) == wanted) {
      byLabel = &d;
      break;
    }
  ResolvedTarget target;
  if (byLabel && isManagedSwitch(*byLabel)) {
    // A managed switch answers on its management address.
    target = {ResolvedTarget::Kind::SwitchManagement, byLabel->id, switchVlanKey(byLabel->id, 1),
              byLabel->managementIp ? trim(*byLabel->managementIp) : "", {}};
  } else if (byLabel) {
    target.kind = ResolvedTarget::Kind::Device;
    target.deviceId = byLabel->id;
    auto eff = effectiveIpConfig(*byLabel, state.assignments);
    target.address = eff ? eff->ipAddress : "";
  } else if (isValidIpv4(text)) {
    target = resolveTarget(state, text, settings.internetSites);
  } else {
    // A name: resolving it through DNS servers comes with the DNS service. Without one configured at
    // the source it cannot be looked up at all.
    const model::Device* s = state.device(sourceId);
    auto eff = s ? effectiveIpConfig(*s, state.assignments) : std::nullopt;
    result.lines.push_back({"app.pingenNaarMet32", {{"rawTarget", text}}, {}});
    result.lines.push_back(plain(eff && isValidIpv4(eff->dns) ? "app.kanDeBestemmingshostNiet5"
                                                              : "app.kanDeBestemmingshostNiet3"));
    result.outcome.reason = "unknown-name";
    return result;
  }

  if (target.kind == ResolvedTarget::Kind::Unresolved) {
    result.lines.push_back({"app.pingenNaarMet32", {{"rawTarget", text}}, {}});
    for (int i = 0; i < 4; ++i) result.lines.push_back(plain("app.kanDeBestemmingshostNiet2"));
    result.outcome.reason = "unresolved";
    return result;
  }
  result.resolved = true;
  result.targetDeviceId = target.deviceId;
  result.targetAddress = target.address;
  const model::Device* t = target.deviceId.empty() ? nullptr : state.device(target.deviceId);
  result.targetLabel = t ? t->label : target.siteName.empty() ? target.address : target.siteName;
  result.outcome = deliverTo(state, sourceId, target, ProtocolSpec{"ICMP", ""});
  if (result.outcome.ok) {
    std::vector<std::string> ids{sourceId};
    if (t) ids.push_back(t->id);
    if (hasConflict(state, ids, target.address)) {
      result.outcome.ok = false;
      result.outcome.reason = "ip-conflict";
    }
  }
  const std::string raw = result.targetAddress.empty() ? result.targetLabel
                          : result.targetLabel == result.targetAddress
                              ? result.targetAddress
                              : result.targetLabel + " [" + result.targetAddress + "]";
  result.lines.push_back({"app.pingenNaarMet32", {{"rawTarget", raw}}, {}});
  for (auto& m : pingLines(result.outcome, result.targetLabel, result.targetAddress, replyMs))
    result.lines.push_back(std::move(m));
  return result;
}

}  // namespace orv::engine
