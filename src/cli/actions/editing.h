#pragma once
// Action lines of the canvas's editing: undo, the selection and the clipboard, dragging, frames and text
// boxes.
#include "cli/actions/action_context.h"

namespace orv::cli {

bool runUndo(ActionContext& c, const Words& w);
bool runRedo(ActionContext& c, const Words& w);
bool runSelect(ActionContext& c, const Words& w);
bool runCopy(ActionContext& c, const Words& w);
bool runCut(ActionContext& c, const Words& w);
bool runPaste(ActionContext& c, const Words& w);
bool runDeleteSelection(ActionContext& c, const Words& w);
bool runMove(ActionContext& c, const Words& w);
bool runFrame(ActionContext& c, const Words& w);
bool runFrameAround(ActionContext& c, const Words& w);
bool runText(ActionContext& c, const Words& w);
bool runStyle(ActionContext& c, const Words& w);

}  // namespace orv::cli
