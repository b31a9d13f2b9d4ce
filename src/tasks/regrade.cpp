/*
 * Grades a handed-in result record again and compares it with the score it holds. The result must
 * match the task: the same metadata title and createdAt, and the same number of rules with the
 * same kinds in the same order. The handed-in network is then rebuilt as a one-tab document, the
 * task's saved settings are applied, and the network state is recomputed. Each task rule is
 * evaluated against that state. A rule that needs the student's actions keeps the verdict stored
 * in the result instead.
 */
#include "tasks/regrade.h"

#include "base/text.h"
#include "engine/network_state.h"
#include "model/serialize.h"
#include "model/settings.h"
#include "orvos/fs.h"
#include "tasks/grading.h"

namespace orv::tasks {

namespace {

// Gives a shared empty object for a missing key, so lookups can be chained without null checks.
// The returned reference stays valid because it points either into `v` or at the static.
const Value& field(const Value& v, const char* key) {
  static const Value empty = Object{};
  const Value* f = v.get(key);
  return f ? *f : empty;
}

// A number becomes its integer digits, so a numeric title or createdAt still compares as text. A
// missing field and any other type both give empty, so two records that both lack a field count as
// matching.
std::string textOf(const Value& v, const char* key) {
  const Value* f = v.get(key);
  if (!f) return {};
  if (f->isString()) return f->asString();
  if (f->isNumber()) return std::to_string(f->asInt());
  return {};
}

}  // namespace

// ping-blocked and sniffer-placed need actions only when their requireStudentPing or protocol
// parameter is non-blank. Every other listed kind always needs them.
bool needsActions(const Value& rule) {
  const std::string kind = rule.stringOr("kind");
  if (kind == "ping-blocked") return !trim(rule.stringOr("requireStudentPing")).empty();
  if (kind == "sniffer-placed") return !trim(rule.stringOr("protocol")).empty();
  return kind == "ping" || kind == "browse" || kind == "share-access" || kind == "ftp_file_transferred" ||
         kind == "folder_redirection" || kind == "backup_restored" || kind == "orv-connected";
}

std::optional<Regraded> regrade(const Value& task, const Value& result, Message* refusal) {
  // The refusal is written only when the caller passed somewhere to put it.
  auto refuse = [&](const char* key) {
    if (refusal) *refusal = Message{key, {}, {}};
    return std::nullopt;
  };
  const Value& meta = field(task, "metadata");
  const Value& handedIn = field(result, "task");
  if (textOf(meta, "title") != textOf(handedIn, "title") || textOf(meta, "createdAt") != textOf(handedIn, "createdAt"))
    return refuse("task.regradeAnotherTask");
  const Value* taskRules = task.get("validationRules");
  const Value* resultRules = result.get("rules");
  if (!taskRules || !taskRules->isArray() || !resultRules || !resultRules->isArray() ||
      taskRules->asArray().size() != resultRules->asArray().size())
    return refuse("task.regradeRulesDiffer");
  // The kinds must line up index by index, because verdicts taken from the result are read at the
  // same index as the task rule.
  for (std::size_t i = 0; i < taskRules->asArray().size(); ++i)
    if (taskRules->asArray()[i].stringOr("kind") != resultRules->asArray()[i].stringOr("kind"))
      return refuse("task.regradeRulesDiffer");

  // The network as it was handed in, with the task's settings.
  const Value& network = field(result, "network");
  // Missing lists become empty arrays so readDocumentValue gets a complete version-1 document.
  // Anything it reads as other than a network is refused.
  const model::ReadResult read = model::readDocumentValue(
      Value(Object{{"version", 1},
                   {"devices", network.get("devices") ? field(network, "devices") : Value(Array{})},
                   {"cables", network.get("cables") ? field(network, "cables") : Value(Array{})},
                   {"annotations", network.get("annotations") ? field(network, "annotations") : Value(Array{})}}));
  if (read.kind != model::ReadResult::Kind::Network) return refuse("task.regradeNoNetwork");
  model::Settings settings;
  if (const Value* snapshot = field(task, "environmentRules").get("settings"); snapshot && snapshot->isObject())
    for (const auto& [key, value] : snapshot->asObject())
      model::setSetting(settings, key, value);
  std::vector<model::Tab> tabs{model::Tab{"tab1", "ws1", "result", read.network, {}}};
  engine::RecomputeInput in;
  in.tabs = &tabs;
  in.activeTabId = "tab1";
  in.settings = &settings;
  in.activeTabRunsTask = true;
  const engine::NetworkState state = engine::recomputeNetwork(in);

  GradingContext ctx;
  ctx.network = &state;
  ctx.settings = &settings;
  // With no passed actions recorded, `ctx` points only at locals that live until the return.
  const std::set<std::string> none;
  ctx.passedActions = &none;
  // A missing or unparsable startedAt becomes 0.
  ctx.startedAtMs = orvos::parseIsoTime(result.stringOr("startedAt")).value_or(0);
  Regraded out;
  const Value& student = field(result, "student");
  out.name = student.stringOr("name");
  out.className = student.stringOr("className");
  const Value* stored = result.get("points");
  // A missing or non-numeric stored score counts as 0, so disagrees() is true whenever the
  // regraded total is not 0.
  out.storedPoints = stored && stored->isNumber() ? static_cast<int>(stored->asInt()) : 0;
  for (std::size_t i = 0; i < taskRules->asArray().size(); ++i) {
    const Value& rule = taskRules->asArray()[i];
    const int points = rulePoints(rule);
    out.maxPoints += points;
    bool passed;
    if (needsActions(rule)) {
      passed = resultRules->asArray()[i].boolOr("passed", false);
      ++out.takenFromResult;
    } else {
      passed = evaluateRule(rule, ctx).passed;
    }
    if (passed) out.points += points;
  }
  return out;
}

}  // namespace orv::tasks
