#pragma once
// The application: the composition root and the one entry point the window and the `orv` command call.
// Every user action that changes a document is one call here, so the window, `orv` and the tests drive
// the same code.
//
// It owns the shared state (settings, language, ids, the simulated clock, the network derived from the
// shown workspace, notices and change listeners) and one part per area, and forwards each call to its
// part. The parts, each in a header of its own:
//
//   Workspaces          workspaces.h           workspaces and tabs, the shown tab, unsaved markers
//   UndoHistory         undo_history.h         undo and redo per tab, interactions recorded once
//   SelectionClipboard  selection_clipboard.h  the selection, the clipboard, copy/cut/paste/delete, moving
//   Annotations         annotations.h          frames and text boxes
//   DeviceEdits         device_edits.h         placing, deleting, renaming, power, settings windows' saves
//   Cabling             cabling.h              laying, deleting and changing cables, the toolbox's kind
//   PrinterMaintenance  printer_maintenance.h  paper, toner and the job list of network printers
//   BootTimers          boot_timers.h          when booting devices are up
//   Traffic             traffic.h, ping_run.h  ping and traceroute runs, capture, the flash, action log
//   Browsing            browsing.h             the devices' web browsers and the traffic they send
//   Prompts             prompts.h              the devices' command prompts and their histories
//   Consoles            consoles.h             the enterprise routers' consoles
//   Files               files.h                opening and saving network and workspace files, export
//   TaskRunner          task_runner.h          the running task: its tab, grading, hand-in, edit guard
//   Desktops            desktops.h             the devices' desktops: sign-in, repair, windows
//
// Parts reach the shared state and each other's events only through `PartContext` (part_context.h),
// which the application implements: a document change is `commit`, and what it means for other parts
// (a tab shown or dropped, devices deleted or booting) arrives here and is passed on.
// A new area is a new part with its own header and tests, not new members here.
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <random>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "app/annotations.h"
#include "app/boot_timers.h"
#include "app/browsing.h"
#include "app/cabling.h"
#include "app/consoles.h"
#include "app/classroom_link.h"
#include "app/desktops.h"
#include "app/device_edits.h"
#include "app/edit_guard.h"
#include "app/files.h"
#include "app/notices.h"
#include "app/part_context.h"
#include "app/printer_maintenance.h"
#include "app/prompts.h"
#include "app/selection_clipboard.h"
#include "app/settings_provider.h"
#include "app/task_runner.h"
#include "app/traffic.h"
#include "app/undo_history.h"
#include "app/workspaces.h"
#include "base/message.h"
#include "engine/network_state.h"
#include "i18n/catalog.h"
#include "model/document.h"

namespace orv::app {

struct Notice {
  enum class Kind { Notice, Warning } kind = Kind::Notice;
  Message message;
};

class Application : private PartContext {
 public:
  /// Starts with the first workspace "ws1" holding the first tab "tab1".
  Application(GlobalSettingsProvider& settings, i18n::Lang lang, std::uint64_t seed);
  ~Application() override;
  Application(const Application&) = delete;
  Application& operator=(const Application&) = delete;

  // ---- Shared state ----
  const model::Document& document() const { return activeTab().doc; }
  const engine::NetworkState& network() const override { return m_network; }
  /// Counts the recomputations of the network; it stays when only positions changed.
  std::uint64_t networkRevision() const { return m_networkRevision; }
  const model::Settings& settings() const override { return m_settings.settings(); }
  GlobalSettingsProvider& settingsProvider() override { return m_settings; }
  i18n::Lang language() const override { return m_lang; }
  void setLanguage(i18n::Lang lang) { m_lang = lang; }
  std::string text(const Message& m) const { return i18n::translate(m_lang, m); }
  model::IdCounters& ids() override { return m_ids; }
  /// The rules for editing: the running task's (everything is allowed without one).
  const EditGuard* guard = &m_tasks;
  /// While a task runs on the tab its teacher locks hold (set by the task session).
  bool taskLocksEnforced = false;

  // ---- The simulated clock ----
  std::int64_t nowMs() const override { return m_nowMs; }
  /// Moves the simulated clock on: boot timers run out, a running ping shows its lines and writes its
  /// records, in the order of their moments.
  void advanceClock(std::int64_t ms);
  /// When the next timer runs out (a boot timer, the next line of a running ping), if any.
  std::optional<std::int64_t> nextTimerMs() const;
  /// The clock notices and animations live by: the simulated clock unless the host gives real time.
  std::function<std::int64_t()> wallClockMs;
  /// Milliseconds since the epoch for the times of capture records (the host gives the real time).
  std::function<std::int64_t()> epochMs;
  /// Minutes local time is ahead of UTC (the host gives the machine's; none: UTC).
  std::function<int()> utcOffset;

  // ---- Notices and change notifications ----
  /// Posts a short message at the bottom right (and to onNotice).
  void showNotice(const Message& m) { post(Notice::Kind::Notice, m); }
  void showWarning(const Message& m) { post(Notice::Kind::Warning, m); }
  NoticeCenter& notices() { return m_notices; }
  std::function<void(const Notice&)> onNotice;
  std::function<void()> onChanged;
  /// Further listeners told after every change, as `onChanged` is.
  int addChangeListener(std::function<void()> f);
  void removeChangeListener(int id);

  // ---- Workspaces and tabs (workspaces.h) ----
  const std::vector<WorkspaceState>& workspaces() const { return m_workspaces.all(); }
  const WorkspaceState& activeWorkspace() const { return m_workspaces.active(); }
  const model::Tab& activeTab() const { return m_workspaces.activeTab(); }
  const model::Tab* findTab(std::string_view tabId) const { return m_workspaces.findTab(tabId); }
  bool newTab() { return m_workspaces.newTab(); }
  bool newWorkspace() { return m_workspaces.newWorkspace(); }
  bool switchTab(std::string_view tabId) { return m_workspaces.switchTab(tabId); }
  bool switchWorkspace(std::string_view id) { return m_workspaces.switchWorkspace(id); }
  bool renameTab(std::string_view tabId, std::string_view name) {
    return m_workspaces.renameTab(tabId, name);
  }
  bool renameWorkspace(std::string_view id, std::string_view name) {
    return m_workspaces.renameWorkspace(id, name);
  }
  bool duplicateTab(std::string_view tabId) { return m_workspaces.duplicateTab(tabId); }
  bool duplicateWorkspace(std::string_view id) { return m_workspaces.duplicateWorkspace(id); }
  bool removeTab(std::string_view tabId) { return m_workspaces.removeTab(tabId); }
  bool removeWorkspace(std::string_view id) { return m_workspaces.removeWorkspace(id); }
  bool tabUnsaved(const model::Tab& tab) const { return m_workspaces.tabUnsaved(tab); }
  bool workspaceUnsaved(const WorkspaceState& ws) const { return m_workspaces.workspaceUnsaved(ws); }
  void markTabSaved(std::string_view tabId) { m_workspaces.markTabSaved(tabId); }
  bool pristine() const { return m_workspaces.pristine(); }

  // ---- Undo and redo of the shown tab (undo_history.h) ----
  bool canUndo() const { return m_history.canUndo(activeTab().id); }
  bool canRedo() const { return m_history.canRedo(activeTab().id); }
  bool undo();
  bool redo();
  void beginInteraction() override { m_history.beginInteraction(); }
  void endInteraction() override;
  bool interacting() const { return m_history.interacting(); }
  const History* history(std::string_view tabId) const { return m_history.history(tabId); }

  // ---- Selection, clipboard and moving (selection_clipboard.h) ----
  const Selection& selection() const { return m_selection.selection(); }
  void setSelection(Selection s) { m_selection.setSelection(std::move(s)); }
  const model::Clipboard& clipboard() const { return m_selection.clipboard(); }
  bool copySelection() { return m_selection.copySelection(); }
  bool cutSelection(bool restoreSniffer) { return m_selection.cutSelection(restoreSniffer); }
  bool paste(std::optional<model::Point> centre = std::nullopt) { return m_selection.paste(centre); }
  bool deleteSelection(bool restoreSniffer) { return m_selection.deleteSelection(restoreSniffer); }
  bool deleteItems(const Selection& items, bool restoreSniffer) {
    return m_selection.deleteItems(items, restoreSniffer);
  }
  bool moveItems(const std::vector<model::Placement>& devices,
                 const std::vector<model::Placement>& annotations) {
    return m_selection.moveItems(devices, annotations);
  }
  bool positionFixed(std::string_view deviceId) { return m_selection.positionFixed(deviceId); }

  // ---- Frames and text boxes (annotations.h) ----
  std::optional<std::string> drawFrame(model::Point press, model::Point release) {
    return m_annotations.drawFrame(press, release);
  }
  std::optional<std::string> frameAroundSelection() { return m_annotations.frameAroundSelection(); }
  std::optional<std::string> addTextBox(model::Point at) { return m_annotations.addTextBox(at); }
  bool setAnnotationText(std::string_view id, std::string_view text) {
    return m_annotations.setAnnotationText(id, text);
  }
  void finishTextEditing(std::string_view id) { m_annotations.finishTextEditing(id); }
  bool setAnnotationRect(std::string_view id, model::Rect r) {
    return m_annotations.setAnnotationRect(id, r);
  }
  bool setAnnotationStyle(std::string_view kind, std::string_view field, const Value& value) {
    return m_annotations.setAnnotationStyle(kind, field, value);
  }

  // ---- Devices (device_edits.h) ----
  std::optional<std::string> placeDevice(std::string_view itemKey, double x, double y) {
    return m_devices.placeDevice(itemKey, x, y);
  }
  bool deletionAsksSnifferRestore(const std::vector<std::string>& ids) const {
    return m_devices.deletionAsksSnifferRestore(ids);
  }
  bool deleteDevices(const std::vector<std::string>& ids, bool restoreSniffer) {
    return m_devices.deleteDevices(ids, restoreSniffer);
  }
  bool renameDevice(std::string_view id, std::string_view label) { return m_devices.renameDevice(id, label); }
  bool setPower(const std::vector<std::string>& ids, model::PowerAction action) {
    return m_devices.setPower(ids, action);
  }
  bool togglePower(std::string_view id) { return m_devices.togglePower(id); }
  bool applyDeviceSettings(std::string_view id, const model::Device& edited) {
    return m_devices.applyDeviceSettings(id, edited);
  }
  bool saveDeviceSettings(std::string_view id, model::Device edited) {
    return m_devices.saveDeviceSettings(id, std::move(edited));
  }
  bool storeDisk(std::string_view id, const model::Device& changed) {
    return m_devices.storeDisk(id, changed);
  }
  std::optional<std::string> insertSnifferOnCable(std::string_view cableId, double x, double y) {
    return m_devices.insertSnifferOnCable(cableId, x, y);
  }

  // ---- Cables (cabling.h) ----
  std::optional<std::string> connectPorts(const model::PortRef& a, const model::PortRef& b) {
    return m_cabling.connectPorts(a, b);
  }
  bool deleteCables(const std::vector<std::string>& ids) { return m_cabling.deleteCables(ids); }
  bool moveCableEnd(std::string_view cableId, model::CableEnd end, const model::PortRef& target) {
    return m_cabling.moveCableEnd(cableId, end, target);
  }
  bool setCableKind(const std::vector<std::string>& ids, std::optional<std::string> kind) {
    return m_cabling.setCableKind(ids, std::move(kind));
  }
  const std::string& toolboxCableKind() const { return m_cabling.toolboxCableKind(); }
  void setToolboxCableKind(std::string kind) { m_cabling.setToolboxCableKind(std::move(kind)); }
  bool toolboxAutoCable() const { return m_cabling.toolboxAutoCable(); }
  void setToolboxAutoCable(bool on) { m_cabling.setToolboxAutoCable(on); }
  bool autoCableOffered() const { return m_cabling.autoCableOffered(); }

  // ---- Printer maintenance (printer_maintenance.h) ----
  bool refillPaper(std::string_view printerId) { return m_printers.refillPaper(printerId); }
  bool replaceToner(std::string_view printerId) { return m_printers.replaceToner(printerId); }
  bool clearPrintJobs(std::string_view printerId) { return m_printers.clearPrintJobs(printerId); }

  // ---- Traffic (traffic.h) ----
  engine::PingResult ping(const std::string& sourceId, const std::string& targetText) {
    return m_traffic.ping(sourceId, targetText);
  }
  engine::PingResult traceroute(const std::string& sourceId, const std::string& targetText) {
    return m_traffic.traceroute(sourceId, targetText);
  }
  const PingRun& startPingRun(const std::string& sourceId, const std::string& targetText, bool traceroute) {
    return m_traffic.startPingRun(sourceId, targetText, traceroute);
  }
  const PingRun* pingRun() const { return m_traffic.pingRun(); }
  const std::vector<ActionEntry>& actionLog() const { return m_traffic.actionLog(); }
  engine::CaptureStore& captures() { return m_traffic.captures(); }
  const engine::CaptureStore& captures() const { return m_traffic.captures(); }
  void setCaptureRecording(const std::string& observer, bool on) {
    m_traffic.setCaptureRecording(observer, on);
  }
  void clearCaptureView(const std::string& observer) { m_traffic.clearCaptureView(observer); }
  void animateFlash(std::vector<engine::Hop> hops, std::string color = "#2563eb", double speed = 1) {
    m_traffic.animateFlash(std::move(hops), std::move(color), speed);
  }
  const Flash* flash() const { return m_traffic.flash(); }
  const std::set<std::pair<std::string, std::string>>& snifferObservations() const {
    return m_traffic.snifferObservations();
  }
  /// Writes the records that repeat (the host calls it every 10 seconds).
  void writePeriodicRecords() { m_traffic.writePeriodicRecords(); }
  Traffic& traffic() { return m_traffic; }

  // ---- Web browsers (browsing.h) ----
  bool navigateBrowser(const std::string& deviceId, const std::string& typed) {
    return m_browsing.navigate(deviceId, typed);
  }
  const BrowserView& browserView(const std::string& deviceId) const { return m_browsing.view(deviceId); }
  void closeBrowser(const std::string& deviceId) { m_browsing.close(deviceId); }
  Browsing& browsing() { return m_browsing; }

  // ---- Command prompts (prompts.h) ----
  /// The device's command prompt, up to date with the device; none for a device that is gone.
  orvos::Prompt* prompt(const std::string& deviceId) { return m_prompts.prompt(deviceId); }
  void closePrompt(const std::string& deviceId) { m_prompts.close(deviceId); }

  // ---- Desktops (desktops.h) ----
  Desktops& desktops() { return m_desktops; }

  // ---- The classroom link (classroom_link.h) ----
  ClassroomLink& classroomLink() { return m_link; }
  const link::LinkState& linkState() const { return m_link.state(); }

  // ---- Router consoles (consoles.h) ----
  config::RouterConsole* routerConsole(const std::string& deviceId) { return m_consoles.console(deviceId); }
  void consoleSubmit(const std::string& deviceId, const std::string& line) {
    m_consoles.submit(deviceId, line);
  }
  /// A console ping that ended shows its lines (called as the clock moves).
  void refreshConsoles() { m_consoles.refresh(); }
  void closeConsole(const std::string& deviceId) { m_consoles.close(deviceId); }

  // ---- Files (files.h) ----
  bool openDocument(const model::ReadResult& read, std::string_view name,
                    const AskNewWorkspace& askNew = nullptr) {
    return m_files.openDocument(read, name, askNew);
  }
  bool openNetworkFile(std::string_view fileName, std::string_view fileText,
                       const AskNewWorkspace& askNew = nullptr) {
    return m_files.openNetworkFile(fileName, fileText, askNew);
  }
  bool openResultNetwork(const Value& result) { return m_files.openResultNetwork(result); }
  std::string networkFileText(std::string_view tabId) const { return m_files.networkFileText(tabId); }
  std::string workspaceFileText(std::string_view id) const { return m_files.workspaceFileText(id); }
  void tabSaved(std::string_view tabId) { m_files.tabSaved(tabId); }
  void workspaceSaved(std::string_view workspaceId) { m_files.workspaceSaved(workspaceId); }
  std::string exportActiveTab() const { return m_files.exportActiveTab(); }

  // ---- The running task (task_runner.h) ----
  bool openTaskFile(std::string_view fileName, std::string_view fileText) {
    return m_tasks.openTaskFile(fileName, fileText);
  }
  const tasks::TaskSession& taskSession() const { return m_tasks.session(); }
  TaskRunner& tasks() { return m_tasks; }
  const TaskRunner& tasks() const { return m_tasks; }

  // The clock and the locks as the windows read them too.
  bool locksEnforced() const override { return taskLocksEnforced || m_tasks.taskTabShown(); }
  std::int64_t epochNowMs() const override { return epochMs ? epochMs() : m_nowMs; }
  int utcOffsetMinutes() const override { return utcOffset ? utcOffset() : 0; }

 private:
  // PartContext
  std::mt19937_64& random() override { return m_random; }
  const EditGuard* editGuard() const override { return guard; }
  std::int64_t wallNowMs() const override { return wallClockMs ? wallClockMs() : m_nowMs; }
  bool commit(model::Document next) override;
  void recompute() override;
  void notifyChanged() override;
  void warn(const Message& m) override;
  void notice(const Message& m) override { showNotice(m); }
  void tabShown() override;
  void tabsDropped(const std::vector<std::string>& tabIds) override;
  void devicesBooting(const std::vector<std::string>& deviceIds) override;
  void devicesDeleted(const std::vector<std::string>& deviceIds) override;

  void post(Notice::Kind kind, const Message& m);
  void restoreEntry(model::Document doc);

  GlobalSettingsProvider& m_settings;
  i18n::Lang m_lang;
  std::mt19937_64 m_random;
  model::IdCounters m_ids;
  engine::NetworkState m_network;
  std::uint64_t m_networkRevision = 0;
  // DHCP leases per tab, in memory only, and the assignments of the last pass with the tab it ran on.
  std::map<std::string, engine::DhcpLeaseStore> m_dhcpLeases;
  std::string m_dhcpLastTab;
  std::vector<std::string> m_dhcpLastKeys;
  std::int64_t m_nowMs = 0;
  NoticeCenter m_notices;
  int m_settingsListener = 0;
  std::map<int, std::function<void()>> m_changeListeners;
  int m_nextListener = 0;

  Workspaces m_workspaces{*this};
  UndoHistory m_history;
  BootTimers m_boots;
  SelectionClipboard m_selection{*this, m_workspaces};
  Annotations m_annotations{*this, m_workspaces, m_selection};
  DeviceEdits m_devices{*this, m_workspaces};
  Cabling m_cabling{*this, m_workspaces};
  PrinterMaintenance m_printers{*this, m_workspaces};
  Traffic m_traffic{*this, m_workspaces};
  Browsing m_browsing{*this, m_traffic, m_workspaces};
  Consoles m_consoles{
      *this, m_traffic, m_workspaces,
      [this](const std::string& id, const Value& r) { return m_devices.storeRouterRecord(id, r); },
      [this](const std::string& id, const std::string& label) { return m_devices.renameDevice(id, label); }};
  Prompts m_prompts{*this, m_traffic, m_workspaces, [this](const std::string& id, const model::Device& d) {
                      return m_devices.storeDisk(id, d);
                    }};
  Files m_files{*this, m_workspaces};
  Desktops m_desktops{*this, m_workspaces, [this](const std::string& id, const model::Device& d) {
                        return m_devices.storeDisk(id, d);
                      }};
  TaskRunner m_tasks{*this, m_workspaces};
  ClassroomLink m_link{*this};
};

}  // namespace orv::app
