#pragma once
// Catalogue texts on widgets that read "&" as a keyboard-shortcut marker.
#include <QString>

namespace orv::ui {

/// The text as it must be set on a button, menu, menu item, tab, check box or a label with a buddy, so
/// that an "&" in it is shown as written instead of underlining the next letter.
QString mnemonicSafe(QString text);

/// The keys shown beside a menu item, written out in words ("Ctrl X", "Delete", "Ctrl +"): Qt's own forms
/// ("Ctrl++", "Del") are hard to read for a beginner. Apple keyboards show the command key for Ctrl.
QString keysText(const char* keys);

}  // namespace orv::ui
