#pragma once
// Action lines of the devices' desktops: what the Desktop tab shows, signing in and out, opening an
// application.
#include "cli/actions/action_context.h"

namespace orv::cli {

/// `screen LABEL`.
bool runScreen(ActionContext& c, const Words& w);
/// `signin LABEL ACCOUNT [PASSWORD]`, `signout LABEL`.
bool runSignIn(ActionContext& c, const Words& w);
bool runSignOut(ActionContext& c, const Words& w);
/// `open LABEL APP`.
bool runOpen(ActionContext& c, const Words& w);
/// `explorer LABEL PATH`: the explorer's listing of a typed address, or its message.
bool runExplorer(ActionContext& c, const Words& w);

}  // namespace orv::cli
