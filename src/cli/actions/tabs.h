#pragma once
// Action lines on tabs and workspaces, and what the shown tab holds.
#include "cli/actions/action_context.h"

namespace orv::cli {

bool runInfo(ActionContext& c, const Words& w);
bool runTabs(ActionContext& c, const Words& w);
bool runTab(ActionContext& c, const Words& w);
bool runWorkspace(ActionContext& c, const Words& w);

}  // namespace orv::cli
