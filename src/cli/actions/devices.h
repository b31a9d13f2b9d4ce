#pragma once
// Action lines on devices: placing, their settings windows, power, names, deleting and their records.
#include "cli/actions/action_context.h"

namespace orv::cli {

bool runPlace(ActionContext& c, const Words& w);
/// A settings-window change (`set`) and the window's Save (`save`).
bool runSet(ActionContext& c, const Words& w);
bool runSave(ActionContext& c, const Words& w);
bool runPrinter(ActionContext& c, const Words& w);
bool runPower(ActionContext& c, const Words& w);
bool runRename(ActionContext& c, const Words& w);
bool runDelete(ActionContext& c, const Words& w);
bool runShow(ActionContext& c, const Words& w);

}  // namespace orv::cli
