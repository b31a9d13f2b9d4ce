#pragma once
// A handed-in result graded again: its network against the task's rules, with the task's settings in
// force, never trusting the score the file holds.
#include <optional>
#include <string>

#include "base/message.h"
#include "base/value.h"

namespace orv::tasks {

struct Regraded {
  std::string name, className;
  int points = 0;        // graded again
  int storedPoints = 0;  // as the file says
  int maxPoints = 0;
  /// Rules that depend on the student's actions (or on the classroom link) cannot be checked from a
  /// network: their verdict is the file's.
  int takenFromResult = 0;
  bool disagrees() const { return points != storedPoints; }
};

/// Grades a result record (as result files hold it) against a task record. The refusal when the result
/// belongs to another task or its rules do not match the task's.
std::optional<Regraded> regrade(const Value& task, const Value& result, Message* refusal);

/// Whether a rule's verdict needs what the student did (or the link), not only the network.
bool needsActions(const Value& rule);

}  // namespace orv::tasks
