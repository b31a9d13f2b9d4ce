#pragma once
// Action lines of a running task: opening a task or exam file, its grading, and the hand-in.
#include "cli/actions/action_context.h"

namespace orv::cli {

/// `task open FILE`, `task grade`, `task submit NAME CLASS PATH`.
bool runTask(ActionContext& c, const Words& w);

}  // namespace orv::cli
