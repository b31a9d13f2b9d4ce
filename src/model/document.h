#pragma once
// The records of a network document: devices, cables, frames and text boxes, tabs and workspaces.
// Every record keeps the JSON fields it does not know in `extra` and writes them back.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/value.h"
#include "model/shared_list.h"

namespace orv::model {

enum class DeviceType {
  PC,
  LAPTOP,
  PRINTER,
  SERVER,
  SWITCH,
  ROUTER_CONSUMER,
  ROUTER_ENTERPRISE,
  FIREWALL,
  ACCESS_POINT,
  SNIFFER,
  WCD,
  TAB_PORT,
  ORV_PORT,
};

std::string_view typeTag(DeviceType type);
std::optional<DeviceType> parseTypeTag(std::string_view tag);
inline constexpr DeviceType kAllDeviceTypes[] = {DeviceType::PC,
                                                 DeviceType::LAPTOP,
                                                 DeviceType::PRINTER,
                                                 DeviceType::SERVER,
                                                 DeviceType::SWITCH,
                                                 DeviceType::ROUTER_CONSUMER,
                                                 DeviceType::ROUTER_ENTERPRISE,
                                                 DeviceType::FIREWALL,
                                                 DeviceType::ACCESS_POINT,
                                                 DeviceType::SNIFFER,
                                                 DeviceType::WCD,
                                                 DeviceType::TAB_PORT,
                                                 DeviceType::ORV_PORT};

/// Address configuration and services; fields a type does not use stay absent.
struct DeviceConfig {
  std::optional<std::string> ipMode;  // "static" or "dhcp"
  std::optional<std::string> ipAddress, subnetMask, gateway, dns;
  std::optional<Value> firewall;     // {enabled, rules}
  std::optional<Value> serverRoles;  // role flags and role data
  std::optional<Value> wifi;         // Wi-Fi client
  std::optional<Value> wifiAp;       // the network an access point or consumer router broadcasts
  std::optional<Value> routerNat;    // consumer router port forwarding
  std::optional<Value> routerWan;    // consumer router WAN side; absent means DHCP
  Object extra;

  bool operator==(const DeviceConfig&) const = default;
};

struct TabPortInfo {
  std::vector<std::string> links;  // tab ids, one port each
  Object extra;
  bool operator==(const TabPortInfo&) const = default;
};

struct Device {
  std::string id;
  DeviceType type = DeviceType::PC;
  std::string label;
  double x = 0;
  double y = 0;
  DeviceConfig config;
  std::optional<std::string> powerState;  // "on", "off", "booting"; absent means "on"

  // Type-specific fields; absent when the type does not use them or the document left them out.
  std::optional<int> portCount;     // SWITCH copper ports, WCD ports, TAB_PORT links
  std::optional<int> sfpPortCount;  // managed SWITCH: 0, 2 or 4
  std::optional<bool> managed;
  std::optional<std::string> switchLayer;  // "L2" or "L3"
  std::optional<std::string> managementIp;
  std::optional<bool> stpEnabled;
  std::optional<int> stpPriority;
  std::optional<Value> svis;
  std::optional<Value> portVlans;         // list of VLAN ids per port index
  std::optional<Value> portModes;         // list of "access"/"trunk" per port index
  std::optional<Value> portAllowedVlans;  // list of text per trunk port
  std::optional<Value> channelMembers;
  std::optional<Value> portChannels;
  std::optional<bool> hasWifiAdapter;                     // PC; absent means true
  std::optional<bool> hasCatPort;                         // LAPTOP
  std::optional<std::vector<std::string>> wcdConnectors;  // "CAT_RJ45" / "FIBER_SFP" per port
  std::optional<TabPortInfo> tabPort;
  std::optional<Value> enterpriseRouter;
  std::optional<Value> firewallDevice;
  std::optional<Value> printer;
  std::optional<Value> orvPort;
  std::optional<Value> studentLock;
  // State of the simulated desktop OS.
  std::optional<Value> pcFiles, redirectedDocs, fsCustomEntries, fsDeletedPaths, pcPrinters, domainJoined,
      domainName;
  Object extra;

  bool operator==(const Device&) const = default;
};

/// A device counts as switched on only when its power state is "on" (absent counts as on).
inline bool isOn(const Device& d) {
  return !d.powerState || *d.powerState == "on";
}

struct PortRef {
  std::string deviceId;
  int portIndex = 0;  // -1 is the Wi-Fi radio, only in derived Wi-Fi links
  Object extra;
  bool operator==(const PortRef&) const = default;
};

struct Point {
  double x = 0;
  double y = 0;
  bool operator==(const Point&) const = default;
};

struct Cable {
  std::string id;
  PortRef from;
  PortRef to;
  std::optional<std::string> kind;  // "cat-straight", "cat-cross", "fiber", or absent (untyped)
  std::optional<std::vector<Point>> waypoints;
  Object extra;
  bool operator==(const Cable&) const = default;
};

struct Annotation {
  std::string id;
  std::string kind;  // "shape" or "text"
  double x = 0, y = 0, width = 0, height = 0;
  std::string label;  // shape
  std::string text;   // text box
  Object style;       // missing fields hold the defaults
  Object extra;
  bool operator==(const Annotation&) const = default;
};

/// The content of one tab. Copies share their device, cable and annotation records until one changes.
struct Document {
  SharedList<Device> devices;
  SharedList<Cable> cables;
  SharedList<Annotation> annotations;
  std::optional<Value> restrictions;  // task restrictions for students
  std::optional<Value> taskDraft;     // an unfinished task being authored

  const Device* findDevice(std::string_view id) const;
  /// The record to change (made this document's own first), or null.
  Device* mutDevice(std::string_view id);
  Cable* mutCable(std::string_view id);
  Annotation* mutAnnotation(std::string_view id);
  const Cable* findCable(std::string_view id) const;
  /// The cable plugged into a port, if any.
  const Cable* cableAt(std::string_view deviceId, int portIndex) const;
  /// The first device whose label matches trimmed and without regard to case.
  const Device* findByLabel(std::string_view label) const;

  bool operator==(const Document&) const = default;
};

struct Tab {
  std::string id;
  std::string workspaceId;
  std::string name;
  Document doc;
  /// The content as it was last saved or opened (sharing its records with `doc`); the tab is unsaved
  /// when their snapshots differ.
  Document saved;
};

struct Workspace {
  std::string id;
  std::string name;
};

/// The default style of a new frame or text box.
Object defaultShapeStyle();
Object defaultTextStyle();

}  // namespace orv::model
