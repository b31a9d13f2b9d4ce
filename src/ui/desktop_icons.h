#pragma once
// The simulated desktop's own icons, drawn in code so that they stay sharp at every scale: one per
// application, the power button and the start button.
#include <QIcon>
#include <string>

namespace orv::ui {

/// The icon of a desktop application ("browser", "terminal", …).
QIcon desktopAppIcon(const std::string& appKey);
/// The power symbol in a colour.
QIcon powerIcon(const QColor& color);
/// The start button's four panes.
QIcon startIcon(const QColor& color);

}  // namespace orv::ui
