// The rule kinds about server roles and services, switches, Wi-Fi, routing, domains and backups.
#include "tasks/grading_common.h"

namespace orv::tasks::grading {

RuleResult print(const Value& rule, const GradingContext& ctx) {
  return notAvailableYet(rule, ctx);
}

RuleResult printShareDeployed(const Value& rule, const GradingContext& ctx) {
  return notAvailableYet(rule, ctx);
}

RuleResult serverRole(const Value& rule, const GradingContext& ctx) {
  return notAvailableYet(rule, ctx);
}

RuleResult dnsRecord(const Value& rule, const GradingContext& ctx) {
  return notAvailableYet(rule, ctx);
}

RuleResult switchVlan(const Value& rule, const GradingContext& ctx) {
  return notAvailableYet(rule, ctx);
}

RuleResult dhcpExcludes(const Value& rule, const GradingContext& ctx) {
  return notAvailableYet(rule, ctx);
}

RuleResult sharePermission(const Value& rule, const GradingContext& ctx) {
  return notAvailableYet(rule, ctx);
}

RuleResult wifiConnected(const Value& rule, const GradingContext& ctx) {
  return notAvailableYet(rule, ctx);
}

RuleResult etherchannelBundled(const Value& rule, const GradingContext& ctx) {
  return notAvailableYet(rule, ctx);
}

RuleResult routingRoute(const Value& rule, const GradingContext& ctx) {
  return notAvailableYet(rule, ctx);
}

RuleResult ospfNeighbor(const Value& rule, const GradingContext& ctx) {
  return notAvailableYet(rule, ctx);
}

RuleResult radiusServer(const Value& rule, const GradingContext& ctx) {
  return notAvailableYet(rule, ctx);
}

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

RuleResult backupCompleted(const Value& rule, const GradingContext& ctx) {
  return notAvailableYet(rule, ctx);
}

}  // namespace orv::tasks::grading
