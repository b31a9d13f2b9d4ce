#pragma once
// What the rule kinds share: reading parameters, finding devices by label, the common failures.
#include <optional>
#include <string>

#include "engine/addressing.h"
#include "tasks/grading.h"

namespace orv::tasks::grading {

/// A rule's check.
using KindCheck = RuleResult (*)(const Value& rule, const GradingContext& ctx);

/// A parameter as text, trimmed (a number as its digits); `fallback` when missing.
std::string text(const Value& rule, const char* key, const std::string& fallback = {});
/// A whole-number parameter; `fallback` when missing or not a number.
int number(const Value& rule, const char* key, int fallback);

/// The first device of the task's tab with this label (trimmed, any case); none for a blank label.
const model::Device* byLabel(const GradingContext& ctx, const std::string& label);
/// The device's current address (with a valid address), if any.
std::optional<engine::IpConfig> addressOf(const GradingContext& ctx, const model::Device& d);
/// "IP conflict: … is also used by …" when the device's address is in the conflict list.
std::optional<Message> conflictOf(const GradingContext& ctx, const model::Device& d);
/// Whether the session logged the rule's action.
bool actionLogged(const Value& rule, const GradingContext& ctx);

RuleResult pass(const Value& rule, Message detail);
RuleResult fail(const Value& rule, Message detail);
/// "{deviceLabel} is not on the canvas" and its variants: `placeholder` is deviceLabel, fromLabel,
/// toLabel or v.
RuleResult missing(const Value& rule, const std::string& placeholder, const std::string& label);
/// The kind's checks come with a later part of the program: the rule never passes until then.
RuleResult notAvailableYet(const Value& rule, const GradingContext& ctx);

inline Message msg(const char* key, std::vector<std::pair<std::string, std::string>> params = {}) {
  return Message{key, std::move(params), {}};
}

// The checks of each kind, by family.
RuleResult deviceCount(const Value&, const GradingContext&);
RuleResult deviceIp(const Value&, const GradingContext&);
RuleResult cable(const Value&, const GradingContext&);
RuleResult dhcp(const Value&, const GradingContext&);
RuleResult gateway(const Value&, const GradingContext&);
RuleResult power(const Value&, const GradingContext&);
RuleResult fsEntry(const Value&, const GradingContext&);
RuleResult systemHealthy(const Value&, const GradingContext&);
RuleResult firewallAllows(const Value&, const GradingContext&);
RuleResult snifferPlaced(const Value&, const GradingContext&);
RuleResult orvConnected(const Value&, const GradingContext&);
RuleResult ping(const Value&, const GradingContext&);
RuleResult pingBlocked(const Value&, const GradingContext&);
RuleResult browse(const Value&, const GradingContext&);

// Services (grading_services.cpp).
RuleResult print(const Value&, const GradingContext&);
RuleResult printShareDeployed(const Value&, const GradingContext&);
RuleResult serverRole(const Value&, const GradingContext&);
RuleResult dnsRecord(const Value&, const GradingContext&);
RuleResult switchVlan(const Value&, const GradingContext&);
RuleResult dhcpExcludes(const Value&, const GradingContext&);
RuleResult sharePermission(const Value&, const GradingContext&);
RuleResult wifiConnected(const Value&, const GradingContext&);
RuleResult etherchannelBundled(const Value&, const GradingContext&);
RuleResult routingRoute(const Value&, const GradingContext&);
RuleResult ospfNeighbor(const Value&, const GradingContext&);
RuleResult radiusServer(const Value&, const GradingContext&);
RuleResult wifiEnterpriseConfigured(const Value&, const GradingContext&);
RuleResult wifiEnterpriseAuthenticated(const Value&, const GradingContext&);
RuleResult wifiNetwork(const Value&, const GradingContext&);
RuleResult adDomainConfigured(const Value&, const GradingContext&);
RuleResult pcJoinedToDomain(const Value&, const GradingContext&);
RuleResult fileserverDomainJoined(const Value&, const GradingContext&);
RuleResult backupCompleted(const Value&, const GradingContext&);

}  // namespace orv::tasks::grading
