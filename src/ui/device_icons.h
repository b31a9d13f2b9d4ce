#pragma once
// Icons of the device types, drawn with the painter so they stay sharp at every zoom.
#include <QColor>
#include <QIcon>
#include <QRectF>
#include <string_view>

class QPainter;

namespace orv::model {
struct Device;
enum class DeviceType;
}  // namespace orv::model

namespace orv::ui {

/// The icon of a device type in a square; `role` picks a server's role icon ("web", "dns", "dhcp",
/// "file", "ad", "print", "backup" or empty for the generic server).
void paintDeviceIcon(QPainter& p, model::DeviceType type, std::string_view role, const QRectF& r,
                     const QColor& color);
/// The role a server's icon shows: its one enabled role, else none.
std::string_view serverIconRole(const model::Device& d);
/// The icon of a toolbox item ("pc", "server-web", "annotation-shape", ...).
QIcon toolboxIcon(std::string_view itemKey, int size = 28);

}  // namespace orv::ui
