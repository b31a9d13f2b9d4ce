#include "app/application.h"

#include <algorithm>
#include <unordered_set>

#include "engine/dhcp_handshake.h"
#include "engine/links.h"
#include "model/editing.h"
#include "model/operations.h"

namespace orv::app {

using model::Document;

Application::Application(GlobalSettingsProvider& settings, i18n::Lang lang, std::uint64_t seed)
    : m_settings(settings), m_lang(lang), m_random(seed) {
  m_settingsListener = m_settings.addListener([this] { recompute(); });
  m_traffic.onAction = [this](const ActionEntry& e) { m_tasks.actionLogged(e); };
  m_prompts.signedIn = [this](const std::string& id) { return m_desktops.signedIn(id); };
  m_prompts.exitPrompt = [this](const std::string& id) { m_desktops.promptExit(id); };
  m_settings.onSaveFailed = [this] { showWarning({"app.instellingenNietOpgeslagen", {}, {}}); };
  m_history.resetBaseline(activeTab().id, document());
  recompute();
}

Application::~Application() {
  m_settings.removeListener(m_settingsListener);
  m_settings.onSaveFailed = nullptr;
}

// ---- The document and the derived network ----

bool Application::commit(Document next) {
  model::Tab& tab = m_workspaces.activeTabMut();
  std::vector<std::string> moved;
  if (model::sameExceptPositions(tab.doc, next, &moved)) {
    if (moved.empty()) return false;
    // Moving devices without a radio leaves the network as it is: only their positions follow.
    const bool matters = std::any_of(moved.begin(), moved.end(), [&](const std::string& id) {
      const model::Device* d = next.findDevice(id);
      return d && engine::positionMatters(*d);
    });
    tab.doc = std::move(next);
    if (matters) {
      recompute();
    } else {
      // The network holds the shown tab's own records: it takes the moved ones.
      const std::unordered_set<std::string_view> movedIds(moved.begin(), moved.end());
      for (std::size_t i = 0; i < tab.doc.devices.size(); ++i) {
        const std::string& id = tab.doc.devices[i].id;
        if (!movedIds.count(id)) continue;
        if (auto it = m_network.deviceIndex.find(id); it != m_network.deviceIndex.end())
          m_network.devices.assignShared(it->second, tab.doc.devices, i);
      }
      notifyChanged();
    }
    m_history.record(tab.id, tab.doc);
    return true;
  }
  tab.doc = std::move(next);
  recompute();
  m_history.record(tab.id, tab.doc);
  return true;
}

void Application::recompute() {
  engine::RecomputeInput in;
  const auto& ws = m_workspaces.active();
  in.tabs = &ws.tabs;
  in.activeTabId = ws.activeTabId;
  in.settings = &settings();
  in.previous = &m_network;
  in.activeTabRunsTask = m_tasks.isTaskTab(ws.activeTabId);
  const std::string tabId = ws.activeTabId;
  auto leases = m_dhcpLeases.find(tabId);
  in.dhcpLeases = leases == m_dhcpLeases.end() ? nullptr : &leases->second;
  m_network = engine::recomputeNetwork(in);
  // The lease store follows the pass when it handed out something else than the last pass of the tab.
  auto keys = engine::assignmentKeys(m_network.assignments);
  if (tabId != m_dhcpLastTab || keys != m_dhcpLastKeys) {
    engine::DhcpLeaseStore& store = m_dhcpLeases[tabId];
    // New assignments of the same tab show their exchange in the capture, read against the store as
    // it was; the first pass of a tab, or one after switching tabs, shows none.
    if (tabId == m_dhcpLastTab) {
      std::int64_t at = epochNowMs();
      for (const auto& a : m_network.assignments) {
        const std::string key = a.clientKey + "|" + a.serverId + "|" + a.ipAddress;
        if (std::binary_search(m_dhcpLastKeys.begin(), m_dhcpLastKeys.end(), key)) continue;
        for (auto& line : engine::dhcpHandshake(m_network, a, store, [this] {
               return static_cast<std::uint32_t>(m_random() & 0xffffffffu);
             })) {
          engine::CaptureRecord record;
          record.timeMs = at;
          at += 120;
          record.protocol = "DHCP";
          record.srcIp = line.srcIp;
          record.dstIp = line.dstIp;
          record.srcMac = line.srcMac;
          record.dstMac = line.dstMac;
          record.info = std::move(line.info);
          m_traffic.captures().recordAlong(std::move(record), line.hops,
                                           [this](const std::string& id) { return m_network.device(id); });
        }
      }
    }
    store = engine::updatedLeaseStore(store, m_network.assignments, m_network.devices);
    m_dhcpLastTab = tabId;
    m_dhcpLastKeys = std::move(keys);
  }
  ++m_networkRevision;
  m_traffic.networkChanged();
  m_selection.prune();
  // The running task is graded again after every change of its network or of the settings.
  m_tasks.regrade();
  notifyChanged();
}

// ---- Events between parts ----

void Application::tabShown() {
  m_selection.clear();
  m_traffic.discardRun();
  m_browsing.reset();
  m_prompts.reset();
  m_consoles.reset();
  m_desktops.reset();
  m_history.resetBaseline(activeTab().id, document());
  // While the task's tab is shown its teacher's settings apply (and the settings change recomputes).
  const auto snapshot = m_tasks.taskTabShown() ? m_tasks.settingsSnapshot() : std::nullopt;
  if (snapshot || m_settings.taskSettingsActive()) m_settings.setTaskSettings(snapshot);
  recompute();
}

void Application::tabsDropped(const std::vector<std::string>& tabIds) {
  for (const auto& id : tabIds) {
    // The task ends with its tab.
    if (m_tasks.isTaskTab(id)) m_tasks.close();
    m_dhcpLeases.erase(id);
    m_history.drop(id);
    m_boots.forgetTab(id);
  }
}

void Application::devicesBooting(const std::vector<std::string>& deviceIds) {
  if (deviceIds.empty()) return;
  m_desktops.devicesBooting(deviceIds);
  const std::int64_t end =
      m_nowMs + static_cast<std::int64_t>(std::clamp(settings().bootTimeSeconds, 0, 10)) * 1000;
  m_boots.start(activeTab().id, deviceIds, end);
  notifyChanged();  // the clock has a timer to wait for
}

void Application::devicesDeleted(const std::vector<std::string>& deviceIds) {
  m_boots.forgetDevices(activeTab().id, deviceIds);
  m_traffic.devicesDeleted(deviceIds);
  for (const auto& id : deviceIds) {
    m_browsing.close(id);
    m_prompts.close(id);
    m_consoles.close(id);
    m_desktops.close(id);
  }
}

// ---- Undo and redo ----

void Application::restoreEntry(Document doc) {
  model::Tab& tab = m_workspaces.activeTabMut();
  tab.doc = std::move(doc);
  // Devices that were booting in the restored state boot again.
  m_boots.forgetTab(tab.id);
  std::vector<std::string> booting;
  for (const auto& d : tab.doc.devices)
    if (d.powerState == std::optional<std::string>("booting")) booting.push_back(d.id);
  devicesBooting(booting);
  recompute();
}

bool Application::undo() {
  auto previous = m_history.undo(activeTab().id, document());
  if (!previous) return false;
  restoreEntry(std::move(*previous));
  return true;
}

bool Application::redo() {
  auto next = m_history.redo(activeTab().id, document());
  if (!next) return false;
  restoreEntry(std::move(*next));
  return true;
}

void Application::endInteraction() {
  if (!m_history.endInteraction()) return;
  m_history.record(activeTab().id, document());
  notifyChanged();
}

// ---- The simulated clock ----

std::optional<std::int64_t> Application::nextTimerMs() const {
  std::optional<std::int64_t> next;
  if (auto boot = m_boots.next()) next = boot->atMs;
  if (auto run = m_traffic.nextTimerMs(m_nowMs); run && (!next || *run < *next)) next = run;
  if (auto browse = m_browsing.nextEventMs(); browse && (!next || *browse < *next)) next = browse;
  if (auto desk = m_desktops.nextEventMs(); desk && (!next || *desk < *next)) next = desk;
  if (auto link = m_link.nextEventMs(); link && (!next || *link < *next)) next = link;
  return next;
}

void Application::advanceClock(std::int64_t ms) {
  const std::int64_t target = m_nowMs + std::max<std::int64_t>(0, ms);
  // Views of a running ping show its new lines.
  bool linesDue = m_traffic.linesDue(m_nowMs, target);
  // Timers run out in the order of their moments; the run's events go first at the same moment.
  while (true) {
    const auto boot = m_boots.next();
    const auto event = m_traffic.nextEventMs();
    const auto browse = m_browsing.nextEventMs();
    const auto desk = m_desktops.nextEventMs();
    const auto linkDue = m_link.nextEventMs();
    const std::int64_t bootAt = boot ? boot->atMs : INT64_MAX;
    const std::int64_t eventAt = event ? *event : INT64_MAX;
    const std::int64_t browseAt = browse ? *browse : INT64_MAX;
    const std::int64_t deskAt = desk ? *desk : INT64_MAX;
    const std::int64_t linkAt = linkDue ? *linkDue : INT64_MAX;
    if (std::min({bootAt, eventAt, browseAt, deskAt, linkAt}) > target) break;
    // A request over the link that has waited long enough ends without an answer.
    if (linkAt < std::min({bootAt, eventAt, browseAt, deskAt})) {
      m_nowMs = std::max(m_nowMs, linkAt);
      m_link.runTimers();
      continue;
    }
    if (deskAt < std::min({bootAt, eventAt, browseAt})) {
      m_nowMs = std::max(m_nowMs, deskAt);
      if (m_desktops.runNextEvent()) notifyChanged();
      continue;
    }
    if (browseAt < eventAt && browseAt <= bootAt) {
      m_nowMs = std::max(m_nowMs, browseAt);
      linesDue = m_browsing.runNextEvent() || linesDue;
      continue;
    }
    if (eventAt <= bootAt) {
      m_nowMs = std::max(m_nowMs, eventAt);
      linesDue = m_traffic.runNextEvent() || linesDue;
      continue;
    }
    m_nowMs = std::max(m_nowMs, bootAt);
    m_boots.pop();
    if (model::Tab* tab = m_workspaces.findTabMut(boot->tabId))
      if (model::finishBoot(tab->doc, boot->deviceId).changed && m_workspaces.inShownWorkspace(tab->id))
        recompute();
  }
  m_nowMs = target;
  m_consoles.refresh();
  if (linesDue) notifyChanged();
}

// ---- Notices and change notifications ----

void Application::warn(const Message& m) {
  if (!m.empty()) showWarning(m);
}

void Application::post(Notice::Kind kind, const Message& m) {
  m_notices.post(kind == Notice::Kind::Warning ? NoticeKind::Warning : NoticeKind::Notice, text(m),
                 wallNowMs(), std::clamp(settings().toastSeconds, 2, 30));
  if (onNotice) onNotice({kind, m});
}

int Application::addChangeListener(std::function<void()> f) {
  m_changeListeners[++m_nextListener] = std::move(f);
  return m_nextListener;
}

void Application::removeChangeListener(int id) {
  m_changeListeners.erase(id);
}

void Application::notifyChanged() {
  if (onChanged) onChanged();
  // A listener may remove itself while it is told.
  auto listeners = m_changeListeners;
  for (auto& [id, f] : listeners)
    if (m_changeListeners.count(id)) f();
}

}  // namespace orv::app
