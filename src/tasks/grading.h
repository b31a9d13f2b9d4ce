#pragma once
// Grading: a task's rules checked against the student's network and the actions the session logged.
// Each rule gives passed or not with a one-line detail; details are messages, translated where shown.
#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "base/message.h"
#include "base/value.h"
#include "engine/network_state.h"
#include "i18n/catalog.h"
#include "model/settings.h"

namespace orv::tasks {

struct RuleResult {
  std::string ruleId;
  int points = 0;  // the rule's points
  bool passed = false;
  Message detail;
  bool operator==(const RuleResult&) const = default;
};

struct GradingContext {
  /// The task's tab as the engine sees it (tabs joined through TAB ports included).
  const engine::NetworkState* network = nullptr;
  const model::Settings* settings = nullptr;
  /// The ids of the rules whose action the session logged.
  const std::set<std::string>* passedActions = nullptr;
  /// When the task started (milliseconds since the epoch): print jobs and backups count from then.
  std::int64_t startedAtMs = 0;
  /// The linked classmate's name while the classroom link is up.
  std::optional<std::string> peerName;
  /// The interface language (the names of the users' folders on the simulated disks follow it).
  i18n::Lang lang = i18n::Lang::Nl;
};

/// Every rule of the list checked, in rule order.
std::vector<RuleResult> evaluate(const Array& rules, const GradingContext& ctx);
/// One rule checked.
RuleResult evaluateRule(const Value& rule, const GradingContext& ctx);

struct Totals {
  int points = 0;     // of the passed rules
  int maxPoints = 0;  // of every rule
  int passed = 0;
  int rules = 0;
};
Totals totals(const std::vector<RuleResult>& results);
/// "2 of 3 parts correct".
Message partsLine(const Totals& t);

/// The rule kinds, in the order the creator lists them.
const std::vector<std::string>& ruleKinds();
/// The catalogue key of a kind's default description ("" for an unknown kind).
std::string defaultDescriptionKey(const std::string& kind);
/// A rule's points (non-negative; 0 when missing).
int rulePoints(const Value& rule);

}  // namespace orv::tasks
