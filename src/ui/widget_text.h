#pragma once
// Catalogue texts on widgets that read "&" as a keyboard-shortcut marker.
#include <QString>

class QLabel;
class QLayout;
class QWidget;

namespace orv::ui {

/// The text as it must be set on a button, menu, menu item, tab, check box or a label with a buddy, so
/// that an "&" in it is shown as written instead of underlining the next letter.
QString mnemonicSafe(QString text);

/// The keys shown beside a menu item, written out in words ("Ctrl X", "Delete", "Ctrl +"): Qt's own forms
/// ("Ctrl++", "Del") are hard to read for a beginner. Apple keyboards show the command key for Ctrl.
QString keysText(const char* keys);

/// A wrapping label that shows its text as it is (no rich text): for texts of the simulation and of peers.
QLabel* plainWrappedLabel(QWidget* parent, const char* objectName = nullptr);

/// Empties a layout that is built anew (nested layouts too): its widgets leave the view at once and
/// memory once the event at hand is done.
void clearLayout(QLayout* layout);

}  // namespace orv::ui
