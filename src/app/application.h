#pragma once
// The application state: workspaces, tabs, the active tab, the simulated clock and the derived network
// state. Every user action that changes a document is one call here, so the window, the `orv` command
// and the tests drive the same code.
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <random>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "app/edit_guard.h"
#include "app/notices.h"
#include "app/settings_provider.h"
#include "base/message.h"
#include "engine/capture.h"
#include "engine/network_state.h"
#include "engine/ping.h"
#include "i18n/catalog.h"
#include "model/document.h"
#include "model/editing.h"
#include "model/operations.h"
#include "model/serialize.h"

namespace orv::app {

struct Notice {
  enum class Kind { Notice, Warning } kind = Kind::Notice;
  Message message;
};

/// One thing the student did that grading reads (a ping, a traceroute, ...).
struct ActionEntry {
  std::string kind;  // "ping"
  std::string tabId;
  std::string sourceLabel;
  std::string targetLabel;
  std::string targetAddress;
  bool success = false;
  std::string reason;
};

/// The ping or traceroute whose lines are being shown: its lines appear one by one, 650 ms apart.
struct PingRun {
  int id = 0;
  bool traceroute = false;
  std::string sourceId;
  std::string targetId;
  std::vector<engine::Hop> hops;
  std::vector<model::Cable> pathCables;  // the cables of the path as they were when it started
  std::vector<std::pair<std::int64_t, Message>> schedule;  // each line with the time it appears
  std::int64_t doneMs = 0;
  /// A traceroute's hops still to be checked, each with the moment its turn comes and its line's place.
  struct PendingHop {
    std::int64_t atMs;
    std::size_t line;
    std::vector<engine::Hop> path;
  };
  std::vector<PendingHop> pendingHops;
  /// Capture records still to be written, in time order; `line` ties a traceroute's records to its hop.
  struct CaptureEvent {
    std::int64_t atMs;
    std::size_t line;
    engine::CaptureRecord record;
    std::vector<engine::Hop> hops;  // written along these; empty: on the record's devices
    bool flash = false;             // a traceroute hop: its path is animated out and back
  };
  std::vector<CaptureEvent> captures;
  std::string blockedDeviceId;  // where a firewall or access list stopped the request
  std::int64_t startMs = 0;
  std::int64_t startWallMs = 0;  // for the animation

  /// The lines shown at a moment.
  std::vector<Message> logAt(std::int64_t nowMs) const;
  bool doneAt(std::int64_t nowMs) const { return nowMs >= doneMs; }
};

/// What is selected on the shown tab.
struct Selection {
  std::vector<std::string> devices, cables, annotations;
  bool empty() const { return devices.empty() && cables.empty() && annotations.empty(); }
  bool operator==(const Selection&) const = default;
};

/// A tab's undo history: the states before each recorded change, the undone ones, and the last recorded
/// state.
struct History {
  std::vector<model::Document> past, future;
  model::Document baseline;
};
inline constexpr std::size_t kUndoLimit = 100;

/// The single dot that travels a path once (a new one replaces it).
struct Flash {
  int id = 0;
  std::vector<engine::Hop> hops;
  std::string color = "#2563eb";
  double speed = 1;
  std::int64_t startWallMs = 0;
};

struct WorkspaceState {
  model::Workspace workspace;
  std::vector<model::Tab> tabs;
  std::string activeTabId;
};

class Application {
 public:
  /// Starts with the first workspace "ws1" holding the first tab "tab1".
  Application(GlobalSettingsProvider& settings, i18n::Lang lang, std::uint64_t seed);
  ~Application();
  Application(const Application&) = delete;
  Application& operator=(const Application&) = delete;

  const std::vector<WorkspaceState>& workspaces() const { return m_workspaces; }
  const WorkspaceState& activeWorkspace() const { return m_workspaces[m_activeWorkspace]; }
  const model::Tab& activeTab() const;
  const model::Document& document() const { return activeTab().doc; }
  const engine::NetworkState& network() const { return m_network; }
  /// Counts the recomputations of the network; it stays when only positions changed.
  std::uint64_t networkRevision() const { return m_networkRevision; }
  const model::Settings& settings() const { return m_settings.settings(); }
  GlobalSettingsProvider& settingsProvider() { return m_settings; }
  i18n::Lang language() const { return m_lang; }
  void setLanguage(i18n::Lang lang) { m_lang = lang; }
  std::string text(const Message& m) const { return i18n::translate(m_lang, m); }
  std::int64_t nowMs() const { return m_nowMs; }
  model::IdCounters& ids() { return m_ids; }

  // Workspaces and tabs. A refusal posts its message as a warning notice and changes nothing.
  bool newTab();
  bool newWorkspace();
  /// Shows a tab (of any workspace); the selection, a running ping and editing states are cleared.
  bool switchTab(std::string_view tabId);
  /// Shows a workspace at its remembered tab.
  bool switchWorkspace(std::string_view workspaceId);
  /// Renames to the trimmed text; an empty text changes nothing.
  bool renameTab(std::string_view tabId, std::string_view name);
  bool renameWorkspace(std::string_view workspaceId, std::string_view name);
  bool duplicateTab(std::string_view tabId);
  bool duplicateWorkspace(std::string_view workspaceId);
  /// Removes a tab and its history (the unsaved question is the caller's).
  bool removeTab(std::string_view tabId);
  bool removeWorkspace(std::string_view workspaceId);
  const model::Tab* findTab(std::string_view tabId) const;
  bool tabUnsaved(const model::Tab& tab) const;
  bool workspaceUnsaved(const WorkspaceState& ws) const;
  /// The tab's content counts as saved from now on.
  void markTabSaved(std::string_view tabId);

  // Undo and redo of the shown tab. Changes made during an interaction (a drag, drawing a cable or a
  // frame, typing in a text box) are recorded once, when it ends.
  bool canUndo() const;
  bool canRedo() const;
  bool undo();
  bool redo();
  void beginInteraction();
  void endInteraction();
  bool interacting() const { return m_interactions > 0; }
  const History* history(std::string_view tabId) const;

  const Selection& selection() const { return m_selection; }
  void setSelection(Selection s);
  const model::Clipboard& clipboard() const { return m_clipboard; }
  /// Copies the selected devices and the cables between them.
  bool copySelection();
  /// Copies, then deletes the selected devices.
  bool cutSelection(bool restoreSniffer);
  /// Pastes 20 units right and down of the clipboard, or centred on a point.
  bool paste(std::optional<model::Point> centre = std::nullopt);
  /// Deletes the selection through the delete checks.
  bool deleteSelection(bool restoreSniffer);
  bool deleteItems(const Selection& items, bool restoreSniffer);
  /// Moves devices (by centre) and annotations (by top left); devices the task keeps in place stay.
  bool moveItems(const std::vector<model::Placement>& devices,
                 const std::vector<model::Placement>& annotations);
  /// Whether the task keeps this device in place (the first such drag shows why).
  bool positionFixed(std::string_view deviceId);

  // Frames and text boxes.
  std::optional<std::string> drawFrame(model::Point press, model::Point release);
  std::optional<std::string> frameAroundSelection();
  /// A new text box, selected; typing into it is an interaction that `finishTextEditing` ends.
  std::optional<std::string> addTextBox(model::Point at);
  bool setAnnotationText(std::string_view id, std::string_view text);
  /// Ends typing in a text box; a text box left empty is removed.
  void finishTextEditing(std::string_view id);
  bool setAnnotationRect(std::string_view id, model::Rect r);
  /// Sets a style field on the selected annotations of a kind ("shape" or "text").
  bool setAnnotationStyle(std::string_view kind, std::string_view field, const Value& value);

  /// The task session's rules for editing; none means everything is allowed.
  const EditGuard* guard = nullptr;

  // Actions on the active tab. A refusal posts its message as a warning notice and changes nothing.
  std::optional<std::string> placeDevice(std::string_view itemKey, double x, double y);
  bool deletionAsksSnifferRestore(const std::vector<std::string>& ids) const;
  bool deleteDevices(const std::vector<std::string>& ids, bool restoreSniffer);
  /// Lays a cable of the toolbox's kind (or the automatic kind); the new cable's id.
  std::optional<std::string> connectPorts(const model::PortRef& a, const model::PortRef& b);
  bool deleteCables(const std::vector<std::string>& ids);
  bool moveCableEnd(std::string_view cableId, model::CableEnd end, const model::PortRef& target);
  bool setCableKind(const std::vector<std::string>& ids, std::optional<std::string> kind);
  bool renameDevice(std::string_view id, std::string_view label);
  bool setPower(const std::vector<std::string>& ids, model::PowerAction action);
  bool togglePower(std::string_view id);
  bool applyDeviceSettings(std::string_view id, const model::Device& edited);
  /// Saves a settings window's working copy as one change: refused for a teacher's lock or a task
  /// constraint (the window keeps its copy). The label is cut to the maximum name length; an empty one
  /// keeps the old label. Shows "Settings of {label} saved".
  bool saveDeviceSettings(std::string_view id, model::Device edited);
  // Printer maintenance.
  bool refillPaper(std::string_view printerId);
  bool replaceToner(std::string_view printerId);
  bool clearPrintJobs(std::string_view printerId);
  std::optional<std::string> insertSnifferOnCable(std::string_view cableId, double x, double y);

  /// Pings from a device (an address or a device label) and records the ping for grading.
  engine::PingResult ping(const std::string& sourceId, const std::string& targetText);
  engine::PingResult traceroute(const std::string& sourceId, const std::string& targetText);
  /// Starts a ping (or traceroute) run that replaces the running one; its lines follow the clock.
  const PingRun& startPingRun(const std::string& sourceId, const std::string& targetText, bool traceroute);
  /// The running or last run, if it was not discarded.
  const PingRun* pingRun() const { return m_run ? &*m_run : nullptr; }
  const std::vector<ActionEntry>& actionLog() const { return m_actions; }

  /// The captured traffic of the whole program.
  engine::CaptureStore& captures() { return m_captures; }
  const engine::CaptureStore& captures() const { return m_captures; }
  void setCaptureRecording(const std::string& observer, bool on);
  void clearCaptureView(const std::string& observer);
  /// Starts the one flash (ignored for an empty path or with the animation off).
  void animateFlash(std::vector<engine::Hop> hops, std::string color = "#2563eb", double speed = 1);
  const Flash* flash() const { return m_flash ? &*m_flash : nullptr; }
  /// What network sniffers saw, per tab and protocol (for the grading rules).
  const std::set<std::pair<std::string, std::string>>& snifferObservations() const { return m_snifferSeen; }
  /// Writers of the records that repeat (routing and link protocols), called every 10 seconds.
  std::vector<std::function<void(Application&)>> periodicWriters;
  void writePeriodicRecords();
  /// Milliseconds since the epoch for the times of capture records (the host gives the real time).
  std::function<std::int64_t()> epochMs;

  /// Moves the simulated clock on; boot timers that run out switch their devices on.
  void advanceClock(std::int64_t ms);
  /// When the next timer runs out (a boot timer, the next line of a running ping), if any.
  std::optional<std::int64_t> nextTimerMs() const;

  /// While a task runs on the tab its teacher locks hold (set by the task session).
  bool taskLocksEnforced = false;

  /// The cable kind chosen in the toolbox and its automatic choice.
  std::string toolboxCableKind = "cat-straight";
  bool toolboxAutoCable = false;
  /// The automatic choice is not offered on a task's tab while Auto-MDIX is off.
  bool autoCableOffered() const;

  /// Puts what a file held into the program: into the pristine program without asking, otherwise into the
  /// shown workspace or a new one as `askNew` answers (true: a new workspace; nothing: cancel). Opened tabs
  /// get fresh ids, unique names and start clean; the first is shown.
  bool openDocument(
      const model::ReadResult& read, std::string_view name,
      const std::function<std::optional<bool>(bool workspace, std::size_t tabs)>& askNew = nullptr);
  /// Opens the text of a ".orv" file (a network or a workspace) with every check and its message.
  bool openNetworkFile(
      std::string_view fileName, std::string_view fileText,
      const std::function<std::optional<bool>(bool workspace, std::size_t tabs)>& askNew = nullptr);
  /// One workspace with one empty tab and nothing unsaved.
  bool pristine() const;
  /// The sealed file texts of a tab and of a workspace.
  std::string networkFileText(std::string_view tabId) const;
  std::string workspaceFileText(std::string_view workspaceId) const;
  /// After a successful write: the written state counts as saved, with the notice.
  void tabSaved(std::string_view tabId);
  void workspaceSaved(std::string_view workspaceId);
  std::string exportActiveTab() const;

  /// Posts a short message at the bottom right (and to onNotice).
  void showNotice(const Message& m) { post(Notice::Kind::Notice, m); }
  void showWarning(const Message& m) { post(Notice::Kind::Warning, m); }
  NoticeCenter& notices() { return m_notices; }
  /// The clock notices live by: the simulated clock unless the host gives real time.
  std::function<std::int64_t()> wallClockMs;

  std::function<void(const Notice&)> onNotice;
  std::function<void()> onChanged;
  /// Further listeners told after every change, as `onChanged` is.
  int addChangeListener(std::function<void()> f);
  void removeChangeListener(int id);

 private:
  model::Tab& activeTabMut();
  bool examRefused();
  bool changePrinter(std::string_view id, const std::function<void(Object&)>& change);
  std::string uniqueWorkspaceName(std::string base) const;
  model::Tab makeTab(std::string workspaceId, std::string name);
  void showTab(std::size_t workspace, std::string tabId);
  void resetBaseline();
  void record();
  void restoreEntry(model::Document doc);
  void pruneSelection();
  void notifyChanged();
  std::map<int, std::function<void()>> m_changeListeners;
  int m_nextListener = 0;
  std::uint64_t m_networkRevision = 0;
  model::PlacementContext placementContext(const model::Settings& placement) const;
  bool commit(model::Document next);
  void startBootTimers(const std::vector<std::string>& ids);
  void recompute();
  void warn(Message m);
  void post(Notice::Kind kind, const Message& m);

  GlobalSettingsProvider& m_settings;
  i18n::Lang m_lang;
  std::mt19937_64 m_random;
  model::IdCounters m_ids;
  std::vector<WorkspaceState> m_workspaces;
  std::size_t m_activeWorkspace = 0;
  engine::NetworkState m_network;
  std::int64_t m_nowMs = 0;
  NoticeCenter m_notices;
  int m_settingsListener = 0;
  std::vector<ActionEntry> m_actions;
  std::optional<PingRun> m_run;
  engine::CaptureStore m_captures;
  std::optional<Flash> m_flash;
  std::set<std::pair<std::string, std::string>> m_snifferSeen;
  int m_flashCounter = 0;
  void writeCapture(PingRun::CaptureEvent& e);
  std::int64_t wallNow() const { return wallClockMs ? wallClockMs() : m_nowMs; }
  std::map<std::string, History, std::less<>> m_history;
  int m_interactions = 0;
  Selection m_selection;
  model::Clipboard m_clipboard;
  bool m_fixedShown = false;
  int m_runCounter = 0;
  void discardRunIfItsPathChanged();
  /// A traceroute hop whose turn has come: its path must still hold, else the trace stops there.
  void checkTraceHop();
  // Boot timers by (tab id, device id): when the device has finished booting.
  std::map<std::pair<std::string, std::string>, std::int64_t> m_bootEnds;
};

}  // namespace orv::app
