#pragma once
// The running task: opening a task or exam file into its tab, grading after every change and action,
// the hand-in and its result, and what the task allows while it runs (the edit guard: exam mode,
// restrictions on the start network, teacher locks).
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/edit_guard.h"
#include "app/part_context.h"
#include "app/traffic.h"
#include "app/workspaces.h"
#include "tasks/session.h"

namespace orv::app {

class TaskRunner final : public EditGuard {
 public:
  TaskRunner(PartContext& ctx, Workspaces& workspaces);

  /// Opens a task or exam file (sealed text) as a new tab and starts its session; posts why not.
  bool openTaskFile(std::string_view fileName, std::string_view fileText);
  /// Opens a task record (as task files hold it, already checked) as a new tab; `test` for a teacher's
  /// test run.
  bool openTask(const Value& task, bool test);

  const tasks::TaskSession& session() const { return m_session; }
  bool running() const { return m_session.running(); }
  /// Whether the shown tab is the running task's.
  bool taskTabShown() const;
  /// The task's settings snapshot, if it carries one.
  std::optional<Object> settingsSnapshot() const;

  /// Grades the rules again when the task's tab is shown (after changes, actions, settings).
  void regrade();
  /// An action of a tool: the rules it fulfils are logged, and the task is graded again.
  void actionLogged(const ActionEntry& entry);

  /// Why a hand-in with this name and class is refused (blank fields); empty when it is fine.
  Message refuseHandIn(const std::string& name, const std::string& className) const;
  /// Hands the task in (a built-in scenario without a student).
  bool submit(std::optional<tasks::Student> student);
  /// The result file's record as compact JSON, and its suggested name.
  std::string resultJson() const;
  std::string resultFileName() const;
  void markResultSaved();
  /// Ends the session; the tab keeps its network.
  void close();
  void setCollapsed(bool on) { m_session.setCollapsed(on); }

  // EditGuard
  bool examMode() const override { return m_session.running() && m_session.lockdown(); }
  bool isTaskTab(std::string_view tabId) const override {
    return m_session.running() && tabId == m_session.taskTabId();
  }
  Message refuseAdd(std::string_view tabId, const model::Document& doc,
                    const std::vector<model::DeviceType>& types) const override;
  Message refuseLayCables(std::string_view tabId) const override;
  Message refuseMoveCable(std::string_view tabId, std::string_view cableId) const override;
  Message refuseDelete(std::string_view tabId, const model::Document& doc, const std::vector<std::string>& deviceIds,
                       const std::vector<std::string>& cableIds) const override;
  Message refuseSave(std::string_view tabId, const model::Device& current,
                     const model::Device& edited) const override;
  bool ipTableAllowed() const override;
  /// Changing a device through one of its settings window's tabs ("console", "terminal", …) while the
  /// teacher locked the device or that tab: the refusal, else empty.
  Message lockRefusal(std::string_view deviceId, std::string_view tabKey) const override;
  bool fixedPosition(std::string_view tabId, std::string_view deviceId) const override;

  /// The task's app options while its tab is shown (none otherwise): deviceInfo, advancedServerRoles,
  /// deviceTips ("on", "off", "free"), ipTable, settings, optionsMenu.
  std::optional<Value> appOptions() const;

 private:
  const Value& restrictions() const;
  bool startDevice(std::string_view id) const;
  bool startCable(std::string_view id) const;

  PartContext& m_ctx;
  Workspaces& m_workspaces;
  tasks::TaskSession m_session;
  std::vector<std::string> m_startDevices, m_startCables;  // sorted ids of the start network
};

}  // namespace orv::app
