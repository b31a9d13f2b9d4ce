#pragma once
// The status colours of the canvas: power dots and ports, and the power dot in the device's menu.
#include <QColor>

namespace orv::ui {

inline const QColor kStatusRed("#dc2626"), kStatusOrange("#f59e0b"), kStatusGreen("#16a34a"),
    kStatusBlue("#2563eb");

}  // namespace orv::ui
