// The rule kinds that ask for something the student did: a ping, a page opened in a browser.
#include "base/text.h"
#include "engine/ping.h"
#include "tasks/grading_common.h"

namespace orv::tasks::grading {

namespace {

// Whether a ping from the device to the target (a label or an address) would succeed now.
bool reachable(const GradingContext& ctx, const model::Device& from, const std::string& target) {
  // Without settings no ping can be simulated, so the target counts as unreachable.
  if (!ctx.settings) return false;
  // Simulates a ping from the device in the current network state, passing a callback that always
  // returns 1.
  const engine::PingResult r = engine::ping(*ctx.network, *ctx.settings, from.id, target, [] { return 1; });
  return r.outcome.ok;
}

}  // namespace

RuleResult ping(const Value& rule, const GradingContext& ctx) {
  const std::string fromLabel = text(rule, "fromLabel", "PC-1");
  const std::string toLabel = text(rule, "toLabel", "PC-2");
  const model::Device* from = byLabel(ctx, fromLabel);
  if (!from) return missing(rule, "fromLabel", fromLabel);
  // The rule passes only on a logged action. Merely being able to ping gives a failure that
  // prompts the student to do it.
  if (actionLogged(rule, ctx)) return pass(rule, {});
  if (!toLabel.empty() && reachable(ctx, *from, toLabel))
    return fail(rule, msg("eng.pingZelfVanNaar", {{"label", from->label}, {"toLabel", toLabel}}));
  return fail(rule, msg("eng.pingLuktNogNiet"));
}

// The checks run in a fixed order so the first unmet condition is the one reported: both devices
// exist, both have valid addresses, both are on, and the ping fails.
RuleResult pingBlocked(const Value& rule, const GradingContext& ctx) {
  const std::string fromLabel = text(rule, "fromLabel", "PC-1");
  const std::string toLabel = text(rule, "toLabel", "PC-2");
  const model::Device* from = byLabel(ctx, fromLabel);
  if (!from) return missing(rule, "fromLabel", fromLabel);
  const model::Device* to = byLabel(ctx, toLabel);
  if (!to) return missing(rule, "toLabel", toLabel);
  const std::vector<std::pair<std::string, std::string>> labels{{"label", from->label}, {"label2", to->label}};
  if (!addressOf(ctx, *from) || !addressOf(ctx, *to)) return fail(rule, msg("eng.mogenBeideEenGeldigIp", labels));
  if (!model::isOn(*from) || !model::isOn(*to)) return fail(rule, msg("eng.beideApparatenMoetenAan"));
  if (reachable(ctx, *from, to->label)) return fail(rule, msg("eng.kanNogPingen", labels));
  // When requireStudentPing is non-empty, the student must also have run the failing ping during
  // the session.
  if (!text(rule, "requireStudentPing").empty() && !actionLogged(rule, ctx))
    return fail(rule, msg("eng.pingZelfMoetTimeOut", labels));
  return pass(rule, msg("eng.kanNietBereiken", labels));
}

RuleResult browse(const Value& rule, const GradingContext& ctx) {
  const std::string fromLabel = text(rule, "fromLabel", "PC-1");
  const model::Device* from = byLabel(ctx, fromLabel);
  if (!from) return missing(rule, "fromLabel", fromLabel);
  // Passes only on a logged action; the rule's address is used only in the failure message.
  if (actionLogged(rule, ctx)) return pass(rule, {});
  return fail(rule, msg("eng.openInBrowserVan", {{"address", text(rule, "address")}, {"label", from->label}}));
}

}  // namespace orv::tasks::grading
