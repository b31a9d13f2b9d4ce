#pragma once
// The records of task, exam and result files: read with their checks and messages, normalised, and
// written back whole (grading rules are kept as records).
#include <string>
#include <string_view>

#include "base/message.h"
#include "base/value.h"

namespace orv::model {

struct ContainerRead {
  bool ok = false;
  Value record;
  Message error;  // the reason, to be shown inside "Could not open the task: {reason}" for tasks
};

/// The JSON text of a task or exam file; `kind` is "task" or "exam" by the file's extension.
ContainerRead readTaskRecord(std::string_view json, std::string_view kind);
/// The JSON text of a result file.
ContainerRead readResultRecord(std::string_view json);
/// Compact JSON, as task and result files are written.
std::string writeContainer(const Value& record);
/// The app options record with every field read by its rule.
Value normalizeAppOptions(const Value& v);

}  // namespace orv::model
