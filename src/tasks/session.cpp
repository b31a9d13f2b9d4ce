/*
 * Holds the state of one task running in one tab, from start() to the hand-in. start() first
 * clears any earlier session through end(), then reads lockdown from the task's environmentRules
 * and the exam type from its metadata. storeResults() and recordAction() only accept input while
 * the session is active and not yet handed in. submit() freezes the session by stamping the
 * hand-in time. Every time comes from m_clock in milliseconds, and timer() and overTime() measure
 * against the start time plus the limit in minutes times 60000.
 */
#include "tasks/session.h"

#include <cmath>

namespace orv::tasks {

namespace {

// rules() returns a reference, so a task without a validationRules array needs an empty array that
// outlives the call rather than a temporary.
const Array& emptyArray() {
  static const Array empty;
  return empty;
}

}  // namespace

void TaskSession::start(Value task, std::string tabId, bool test) {
  // Results, passed actions, student and hand-in time from an earlier session would otherwise
  // carry over into the new task.
  end();
  m_task = std::move(task);
  m_tabId = std::move(tabId);
  m_test = test;
  m_active = true;
  const Value* env = m_task.get("environmentRules");
  // Lockdown needs both the exam type and a true lockdown flag, so a practice task with lockdown
  // set never locks down.
  m_lockdown = isExam() && env && env->boolOr("lockdown", false);
  m_startedAt = m_clock();
}

void TaskSession::end() {
  m_active = false;
  m_task = Value();
  m_tabId.clear();
  m_test = m_lockdown = m_resultSaved = m_collapsed = false;
  m_startedAt = 0;
  m_submittedAt.reset();
  m_student.reset();
  m_results.clear();
  m_passed.clear();
}

const Array& TaskSession::rules() const {
  const Value* rules = m_task.get("validationRules");
  return rules && rules->isArray() ? rules->asArray() : emptyArray();
}

bool TaskSession::isExam() const {
  const Value* meta = m_task.get("metadata");
  return meta && meta->stringOr("type") == "exam";
}

bool TaskSession::storeResults(std::vector<RuleResult> results) {
  // Identical results also return false, so true means the stored grading really changed.
  if (!m_active || m_submittedAt || results == m_results) return false;
  m_results = std::move(results);
  return true;
}

Totals TaskSession::totals() const {
  Totals t = tasks::totals(m_results);
  t.maxPoints = maxPoints();
  t.rules = static_cast<int>(rules().size());
  return t;
}

int TaskSession::maxPoints() const {
  int sum = 0;
  for (const auto& r : rules())
    sum += rulePoints(r);
  return sum;
}

bool TaskSession::recordAction(const ActionEvent& e) {
  if (!m_active || m_submittedAt || e.tabId != m_tabId) return false;
  // The return value is whether any rule matched this event; it is not derived from the size of
  // m_passed.
  const auto ids = matchingRules(rules(), e, m_passed);
  m_passed.insert(ids.begin(), ids.end());
  return !ids.empty();
}

void TaskSession::submit(std::optional<Student> student) {
  if (!m_active || m_submittedAt) return;
  m_submittedAt = m_clock();
  m_student = std::move(student);
  m_lockdown = false;
}

std::optional<int> TaskSession::timeLimitMinutes() const {
  const Value* meta = m_task.get("metadata");
  const Value* limit = meta ? meta->get("timeLimitMinutes") : nullptr;
  // A missing, non-numeric, infinite or NaN limit, or one below 1, means no limit; a fraction is
  // truncated, so 2.7 becomes 2 minutes.
  if (!limit || !limit->isNumber() || !std::isfinite(limit->asDouble()) || limit->asDouble() < 1)
    return std::nullopt;
  return static_cast<int>(limit->asDouble());
}

std::optional<TimerView> TaskSession::timer() const {
  const auto limit = timeLimitMinutes();
  if (!m_active || m_submittedAt || !limit) return std::nullopt;
  // Example: a 30-minute limit, a start at 0 and a clock at 1,799,500 leave 500 ms, which rounds
  // up to 1 second and shows 0:01 in red.
  const std::int64_t leftMs = m_startedAt + std::int64_t{*limit} * 60000 - m_clock();
  if (leftMs <= 0) return TimerView{Message{"task.tijdIsOm", {}, {}}, true};
  // Whole seconds left, rounded up: a full minute shows 1:00 until a second has passed.
  const std::int64_t seconds = (leftMs + 999) / 1000;
  char text[32];
  std::snprintf(text, sizeof text, "%lld:%02lld", static_cast<long long>(seconds / 60),
                static_cast<long long>(seconds % 60));
  return TimerView{Message::literal(text), seconds <= 60};
}

bool TaskSession::overTime() const {
  const auto limit = timeLimitMinutes();
  // Compares the hand-in time, not the current time, so the answer never changes after submit();
  // without a limit or a hand-in it is false.
  return limit && m_submittedAt && *m_submittedAt - m_startedAt > std::int64_t{*limit} * 60000;
}

}  // namespace orv::tasks
