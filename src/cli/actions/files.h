#pragma once
// Action lines of the FILE menu.
#include "cli/actions/action_context.h"

namespace orv::cli {

bool runExport(ActionContext& c, const Words& w);

}  // namespace orv::cli
