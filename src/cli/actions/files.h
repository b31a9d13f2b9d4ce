#pragma once
// Action lines of the FILE menu: saving and opening network and workspace files, and the JSON export.
#include "cli/actions/action_context.h"

namespace orv::cli {

/// `file save PATH`, `file save-workspace PATH`, `file open PATH [add|new]`.
bool runFile(ActionContext& c, const Words& w);
bool runExport(ActionContext& c, const Words& w);

}  // namespace orv::cli
