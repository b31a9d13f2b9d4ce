#pragma once
// The task session: one task (or exam, or a teacher's test run) running in one tab, from its start to
// the hand-in; the grading results and the action log live here.
#include <cstdint>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "base/message.h"
#include "base/value.h"
#include "tasks/actions.h"
#include "tasks/grading.h"

namespace orv::tasks {

struct Student {
  std::string name, className;
  bool operator==(const Student&) const = default;
};

/// What the score box shows of the time limit.
struct TimerView {
  Message text;       // "0:59", or "Time is up"
  bool red = false;   // 60 seconds or less left
};

class TaskSession {
 public:
  /// Milliseconds since the epoch: every time of the session comes from here.
  using Clock = std::function<std::int64_t()>;
  explicit TaskSession(Clock clock) : m_clock(std::move(clock)) {}

  /// Starts a session for a task record (as task files hold it) in a tab; the old session ends.
  void start(Value task, std::string tabId, bool test);
  /// Ends the session; nothing runs afterwards.
  void end();

  bool running() const { return m_active; }
  bool submitted() const { return m_active && m_submittedAt.has_value(); }
  const Value& task() const { return m_task; }
  const Array& rules() const;
  const std::string& taskTabId() const { return m_tabId; }
  bool isTest() const { return m_test; }
  bool isExam() const;
  /// Exam mode: an exam with lockdown, until it is handed in.
  bool lockdown() const { return m_lockdown; }
  std::int64_t startedAtMs() const { return m_startedAt; }
  std::optional<std::int64_t> submittedAtMs() const { return m_submittedAt; }
  const std::optional<Student>& student() const { return m_student; }
  bool resultSaved() const { return m_resultSaved; }
  bool collapsed() const { return m_collapsed; }
  void setCollapsed(bool on) { m_collapsed = on; }

  /// The latest grading; ignored after the hand-in (the results are frozen then).
  bool storeResults(std::vector<RuleResult> results);
  const std::vector<RuleResult>& results() const { return m_results; }
  Totals totals() const;
  /// The sum of every rule's points.
  int maxPoints() const;

  /// Logs the rules the event fulfils (only on the task's tab, while the task is not handed in); true
  /// when the log grew.
  bool recordAction(const ActionEvent& e);
  const std::set<std::string>& passedActions() const { return m_passed; }

  /// Hands the task in: the time, the student (none for a built-in scenario), exam mode off.
  void submit(std::optional<Student> student);
  void markResultSaved() { m_resultSaved = true; }

  /// The time limit in minutes, if the task has one.
  std::optional<int> timeLimitMinutes() const;
  /// The score box's countdown while the task runs and is not handed in; none without a limit.
  std::optional<TimerView> timer() const;
  /// Handed in after the time limit ran out.
  bool overTime() const;

  std::int64_t now() const { return m_clock(); }

 private:
  Clock m_clock;
  bool m_active = false;
  Value m_task;
  std::string m_tabId;
  bool m_test = false;
  bool m_lockdown = false;
  std::int64_t m_startedAt = 0;
  std::optional<std::int64_t> m_submittedAt;
  std::optional<Student> m_student;
  bool m_resultSaved = false;
  bool m_collapsed = false;
  std::vector<RuleResult> m_results;
  std::set<std::string> m_passed;
};

}  // namespace orv::tasks
