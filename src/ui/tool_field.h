#pragma once
// Fields that run a tool (ping, a search) inside a window with a default button.
#include <functional>

class QLineEdit;

namespace orv::ui {

/// Enter (or the keypad's Enter) in the field runs `run` and nothing else: the key does not go on to the
/// window, whose default button would otherwise be pressed too.
void runOnEnter(QLineEdit* field, std::function<void()> run);

}  // namespace orv::ui
