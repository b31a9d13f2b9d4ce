#pragma once
// Action lines that lay and remove cables.
#include "cli/actions/action_context.h"

namespace orv::cli {

bool runConnect(ActionContext& c, const Words& w);
bool runDisconnect(ActionContext& c, const Words& w);

}  // namespace orv::cli
