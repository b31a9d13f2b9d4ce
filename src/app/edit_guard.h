#pragma once
// What a running task allows on its tab. The task session supplies a guard; without one every editing
// step is allowed. Each check returns the refusal to show, or an empty message.
#include <string>
#include <string_view>
#include <vector>

#include "base/message.h"
#include "model/document.h"

namespace orv::app {

class EditGuard {
 public:
  virtual ~EditGuard() = default;
  /// An exam in exam mode: no new tabs or workspaces, no switching, duplicating or opening files.
  virtual bool examMode() const { return false; }
  /// The tab the task runs in.
  virtual bool isTaskTab(std::string_view tabId) const {
    (void)tabId;
    return false;
  }
  /// Adding `adding` devices of these types to the tab.
  virtual Message refuseAdd(std::string_view tabId, const model::Document& doc,
                            const std::vector<model::DeviceType>& types) const {
    (void)tabId, (void)doc, (void)types;
    return {};
  }
  virtual Message refuseLayCables(std::string_view tabId) const {
    (void)tabId;
    return {};
  }
  /// Moving an end of a cable to another port.
  virtual Message refuseMoveCable(std::string_view tabId, std::string_view cableId) const {
    (void)tabId, (void)cableId;
    return {};
  }
  /// Deleting devices (with their cables) and cables.
  virtual Message refuseDelete(std::string_view tabId, const model::Document& doc,
                               const std::vector<std::string>& deviceIds,
                               const std::vector<std::string>& cableIds) const {
    (void)tabId, (void)doc, (void)deviceIds, (void)cableIds;
    return {};
  }
  /// Saving a settings window's working copy: a device the teacher locked, or a task constraint it breaks.
  virtual Message refuseSave(std::string_view tabId, const model::Device& current,
                             const model::Device& edited) const {
    (void)tabId, (void)current, (void)edited;
    return {};
  }
  /// Changing a device through one of its settings window's tabs while the teacher locked it.
  virtual Message lockRefusal(std::string_view deviceId, std::string_view tabKey) const {
    (void)deviceId, (void)tabKey;
    return {};
  }
  /// Whether the task lets the student open the IP table.
  virtual bool ipTableAllowed() const { return true; }
  /// A device of the start network that the task keeps in place.
  virtual bool fixedPosition(std::string_view tabId, std::string_view deviceId) const {
    (void)tabId, (void)deviceId;
    return false;
  }
};

}  // namespace orv::app
