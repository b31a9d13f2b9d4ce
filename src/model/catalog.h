#pragma once
// The device catalogue: types with their names and colours, the toolbox, the defaults of a newly
// placed device, and the drawing geometry of bodies and ports.
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/value.h"
#include "model/document.h"
#include "model/settings.h"

namespace orv::model {

struct TypeInfo {
  DeviceType type;
  std::string_view labelKey;  // catalogue key of the display label; empty when the label is fixed
  std::string_view label;     // English label
  std::string_view namePrefix;
  std::string_view color;
};
const TypeInfo& typeInfo(DeviceType type);
/// The identity colour of a device (a managed switch has its own).
std::string_view deviceColor(const Device& d);

struct ToolboxItem {
  std::string_view key;            // "pc", "server-web", "annotation-shape", ...
  std::optional<DeviceType> type;  // none for the drawing tools
  std::string_view labelKey;
  std::string_view label;       // English label
  std::string_view namePrefix;  // for devices
};
struct ToolboxCategory {
  std::string_view key;
  std::string_view titleKey;
  std::string_view title;
  std::vector<ToolboxItem> items;
};
const std::vector<ToolboxCategory>& toolbox();
const ToolboxItem* findToolboxItem(std::string_view key);

/// What placement needs besides the settings: words in the language active at placement and a
/// source of fresh random identifiers.
struct PlacementContext {
  const Settings* settings = nullptr;
  std::string homeNetworkName = "HomeNetwork";   // the translated word for a consumer router's SSID
  std::string portNameTemplate = "Port {port}";  // the translated name of a port without a service name
  std::function<std::string()> randomId;
};

/// A new device of a toolbox item with every default, without id, label or position.
Device buildDevice(const ToolboxItem& item, const PlacementContext& ctx);
/// The allow rules of a new consumer router's firewall, one per open port.
Array consumerRouterFirewallRules(const Settings& s, const std::function<std::string()>& randomId,
                                  std::string_view portNameTemplate);
/// The default Wi-Fi network of access points and consumer routers.
Object defaultWifiNetwork();

// Drawing geometry in canvas units, relative to the device's centre.
enum class PortSide { Top, Bottom, Right, Face };
struct PortGeometry {
  double dx = 0;
  double dy = 0;
  PortSide side = PortSide::Bottom;
};
struct BodySize {
  double width = 92;
  double height = 92;
};
BodySize bodySize(const Device& d);
std::vector<PortGeometry> portGeometry(const Device& d);

inline constexpr double kGrid = 20;
/// The grid position of a device centred near (x, y): y on the grid, x so that its first port that is
/// not on the right side lies on the grid.
Point snapPosition(const Device& d, double x, double y);
/// Where a device clicked in the toolbox goes: the view centre on the grid, stepped away from devices
/// already there, kept inside the view.
Point clickPlacementPoint(double viewLeft, double viewTop, double viewWidth, double viewHeight,
                          const SharedList<Device>& devices);

}  // namespace orv::model
