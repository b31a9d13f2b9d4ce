#pragma once
// The settings record: every preference with its default, read on every recomputation and redraw.
#include <string>
#include <string_view>
#include <vector>

#include "base/value.h"

namespace orv::model {

// The settings as one table: kind, name, default, task-scoped (the only keys a task may carry).
// Kinds: TEXT std::string, INT int, BOOL bool, INTS list of numbers (as stored), MAP object, LIST list of
// records.
#define ORV_SETTINGS(X)                                       \
  X(TEXT, defaultIpRange, "192.168.1.0/24", true)             \
  X(TEXT, defaultIpMode, "dhcp", true)                        \
  X(INT, defaultGatewayHostOctet, 1, true)                    \
  X(INT, defaultDnsHostOctet, 11, true)                       \
  X(INT, defaultSwitchPortCount, 4, true)                     \
  X(INTS, availableSwitchPortCounts, (Array{4, 8, 16}), true) \
  X(BOOL, defaultSwitchManaged, true, true)                   \
  X(TEXT, defaultSwitchLayer, "L2", true)                     \
  X(BOOL, showCableInterfaceLabels, false, false)             \
  X(TEXT, defaultWebHtml, defaultWebPage(), true)             \
  X(INT, dhcpPoolSize, 50, true)                              \
  X(INT, toastSeconds, 10, false)                             \
  X(TEXT, toastNoticeColor, "green", false)                   \
  X(TEXT, toastWarningColor, "red", false)                    \
  X(INT, maxDevicesPerTab, 100, false)                        \
  X(INT, maxTabsPerWorkspace, 10, false)                      \
  X(INT, maxDeviceNameLength, 25, false)                      \
  X(INT, maxShapesPerTab, 15, false)                          \
  X(INT, maxTextsPerTab, 25, false)                           \
  X(TEXT, packetAnimationSpeed, "normal", false)              \
  X(BOOL, autoMdix, true, true)                               \
  X(BOOL, showNetworkWarnings, true, true)                    \
  X(BOOL, showTabPortLinks, true, false)                      \
  X(BOOL, showDeviceTips, false, false)                       \
  X(BOOL, showStartupWindow, true, false)                     \
  X(BOOL, enterpriseWebGuiReadOnly, true, true)               \
  X(TEXT, enterpriseRoutingMode, "auto", true)                \
  X(BOOL, enterpriseNatRequired, true, true)                  \
  X(INT, defaultEnterpriseRouterInterfaceCount, 2, true)      \
  X(BOOL, gridVisible, true, false)                           \
  X(BOOL, snappingEnabled, true, false)                       \
  X(TEXT, canvasBgColor, "grid-light", false)                 \
  X(TEXT, toolboxLayout, "compact", false)                    \
  X(BOOL, showDeviceNetworkAnalyzer, false, false)            \
  X(MAP, pcTabs, Object{}, false)                             \
  X(TEXT, aclMode, "stateless", true)                         \
  X(TEXT, vpnNatExemption, "auto", true)                      \
  X(BOOL, vpnBeginnerHints, true, true)                       \
  X(BOOL, etherChannelEnabled, true, true)                    \
  X(MAP, ipTableColumns, Object{}, true)                      \
  X(BOOL, ipTableAdvancedToggle, true, true)                  \
  X(BOOL, ipTableDomainToggle, true, true)                    \
  X(TEXT, defaultServerEdition, "core", false)                \
  X(MAP, serverTabs, Object{}, false)                         \
  X(BOOL, pcWifiAdapter, true, true)                          \
  X(BOOL, laptopCatPort, false, true)                         \
  X(BOOL, inheritUplinkSsid, false, true)                     \
  X(TEXT, apManagementMode, "dhcp", true)                     \
  X(TEXT, apManagementIp, "192.168.1.250", true)              \
  X(TEXT, apManagementMask, "255.255.255.0", true)            \
  X(BOOL, apWebLoginRequired, false, true)                    \
  X(TEXT, apWebUsername, "admin", true)                       \
  X(TEXT, apWebPassword, "wacht", true)                       \
  X(BOOL, darkMode, false, false)                             \
  X(LIST, internetSites, defaultInternetSites(), true)        \
  X(TEXT, printerSupplyMode, "unlimited", true)               \
  X(INT, printerPaperCapacity, 50, true)                      \
  X(INT, printerTonerCapacity, 100, true)                     \
  X(BOOL, printerPagesFromFile, false, true)                  \
  X(INT, printerCharsPerPage, 2000, true)                     \
  X(INT, printerPagesPerTonerUnit, 1, true)                   \
  X(TEXT, activeTheme, "it", false)                           \
  X(TEXT, defaultPowerState, "on", true)                      \
  X(INT, bootTimeSeconds, 2, true)                            \
  X(BOOL, defaultFirewallEnabled, true, true)                 \
  X(BOOL, ftpPasswordVisible, false, true)                    \
  X(BOOL, consumerRouterFirewallEnabled, true, true)          \
  X(INTS, consumerRouterOpenPorts, (Array{80, 443, 22, 53}), true)

/// The built-in default web page of a new web server.
std::string defaultWebPage();
/// The four websites of the simulated internet.
Array defaultInternetSites();
/// Gives websites that still carry an older default name (trimmed, without case) the current one.
void renameOldInternetSites(Array& sites);

#define ORV_SETTING_TYPE_TEXT std::string
#define ORV_SETTING_TYPE_INT int
#define ORV_SETTING_TYPE_BOOL bool
#define ORV_SETTING_TYPE_INTS Array
#define ORV_SETTING_TYPE_MAP Object
#define ORV_SETTING_TYPE_LIST Array

struct Settings {
#define ORV_SETTING_FIELD(kind, name, def, task) ORV_SETTING_TYPE_##kind name = def;
  ORV_SETTINGS(ORV_SETTING_FIELD)
#undef ORV_SETTING_FIELD
  /// Stored keys this version does not know; kept and written back unchanged.
  Object extra;

  bool operator==(const Settings&) const = default;
};

/// The names of every setting, in table order, and of the task-scoped ones.
const std::vector<std::string_view>& settingNames();
const std::vector<std::string_view>& taskScopedSettingNames();
bool isSettingName(std::string_view name);

/// The settings as a JSON-shaped object (known keys in table order, then the unknown ones).
Value settingsToValue(const Settings& s);
/// `base` with each key of `overlay` that has the setting's kind put in; unknown keys go to `extra`.
Settings overlaySettings(Settings base, const Object& overlay);
/// Sets one setting from a value of its kind; false (and nothing changed) for an unknown name or kind.
bool setSetting(Settings& s, std::string_view name, const Value& value);

/// The settings a placement reads: the effective ones, except that while a task runs the PC's Wi-Fi
/// adapter and the laptop's cable port come from the built-in defaults overlaid with the task's settings.
Settings placementSettings(const Settings& effective, const Object* taskSnapshot);

/// The task-scoped reduction: the task-scoped keys present whose value has the kind of its default.
Object reduceToTaskSettings(const Value& record);

// Derived readings.
std::vector<int> availableSwitchPortCounts(const Settings& s);
int defaultSwitchPortCount(const Settings& s);
int enterpriseRouterInterfaceCount(const Settings& s);
std::vector<int> consumerRouterOpenPorts(const Settings& s);

}  // namespace orv::model
