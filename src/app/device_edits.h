#pragma once
// Devices on the shown tab: placing, deleting, renaming, power, the settings windows' changes and a
// sniffer dropped onto a cable.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/part_context.h"
#include "app/workspaces.h"
#include "model/operations.h"

namespace orv::app {

class DeviceEdits {
 public:
  DeviceEdits(PartContext& ctx, const Workspaces& workspaces);

  /// A refusal posts its message as a warning notice and changes nothing.
  std::optional<std::string> placeDevice(std::string_view itemKey, double x, double y);
  bool deletionAsksSnifferRestore(const std::vector<std::string>& ids) const;
  bool deleteDevices(const std::vector<std::string>& ids, bool restoreSniffer);
  bool renameDevice(std::string_view id, std::string_view label);
  bool setPower(const std::vector<std::string>& ids, model::PowerAction action);
  bool togglePower(std::string_view id);
  bool applyDeviceSettings(std::string_view id, const model::Device& edited);
  /// Saves a settings window's working copy as one change: refused for a teacher's lock or a task
  /// constraint (the window keeps its copy). The label is cut to the maximum name length; an empty one
  /// keeps the old label. Shows "Settings of {label} saved".
  bool saveDeviceSettings(std::string_view id, model::Device edited);
  /// Stores what a file operation on the device's disk changed (its own files and folders, deleted system
  /// paths, My Documents, and the role data a share, backup or web page lives in) as one change.
  bool storeDisk(std::string_view id, const model::Device& changed);
  /// Stores an enterprise router's record as its console changed it, as one change.
  bool storeRouterRecord(std::string_view id, const Value& record);
  std::optional<std::string> insertSnifferOnCable(std::string_view cableId, double x, double y);

 private:
  const model::Document& document() const { return m_workspaces.activeTab().doc; }
  model::PlacementContext placementContext(const model::Settings& placement) const;
  /// The teacher's power lock while a task runs; posts why.
  bool powerLocked(const std::vector<std::string>& ids);

  PartContext& m_ctx;
  const Workspaces& m_workspaces;
};

}  // namespace orv::app
