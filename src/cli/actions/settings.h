#pragma once
// The action line that changes the user's settings record.
#include "cli/actions/action_context.h"

namespace orv::cli {

bool runSetting(ActionContext& c, const Words& w);

}  // namespace orv::cli
