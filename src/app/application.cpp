#include "app/application.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <unordered_map>

#include "app/envelope.h"
#include "base/text.h"
#include "engine/links.h"
#include "engine/printer.h"
#include "model/cabling.h"
#include "model/catalog.h"

namespace orv::app {

using model::Document;

Application::Application(GlobalSettingsProvider& settings, i18n::Lang lang, std::uint64_t seed)
    : m_settings(settings), m_lang(lang), m_random(seed) {
  WorkspaceState ws;
  ws.workspace = {"ws1", i18n::translate(lang, "app.werkmap1")};
  model::Tab tab;
  tab.id = "tab1";
  tab.workspaceId = "ws1";
  tab.name = i18n::translate(lang, "app.netwerk1");
  tab.savedSnapshot = model::unsavedSnapshot(tab.doc);
  ws.activeTabId = tab.id;
  ws.tabs.push_back(std::move(tab));
  m_workspaces.push_back(std::move(ws));
  m_settingsListener = m_settings.addListener([this] { recompute(); });
  m_settings.onSaveFailed = [this] { showWarning({"app.instellingenNietOpgeslagen", {}, {}}); };
  resetBaseline();
  m_captures.onSnifferSaw = [this](const engine::CaptureRecord& r, const std::string&) {
    m_snifferSeen.emplace(activeTab().id, r.protocol);
  };
  recompute();
}

void Application::writePeriodicRecords() {
  if (periodicWriters.empty()) return;
  const std::uint64_t before = m_captures.lastSeq();
  for (auto& write : periodicWriters)
    write(*this);
  if (m_captures.lastSeq() != before) notifyChanged();
}

Application::~Application() {
  m_settings.removeListener(m_settingsListener);
  m_settings.onSaveFailed = nullptr;
}

const model::Tab& Application::activeTab() const {
  const auto& ws = m_workspaces[m_activeWorkspace];
  for (const auto& t : ws.tabs)
    if (t.id == ws.activeTabId) return t;
  return ws.tabs.front();
}

model::Tab& Application::activeTabMut() {
  return const_cast<model::Tab&>(activeTab());
}

model::PlacementContext Application::placementContext(const model::Settings& placement) const {
  model::PlacementContext ctx;
  ctx.settings = &placement;
  ctx.homeNetworkName = i18n::translate(m_lang, "app.thuisnetwerk");
  ctx.portNameTemplate = i18n::translate(m_lang, "settings.poort");
  auto* rng = const_cast<std::mt19937_64*>(&m_random);
  ctx.randomId = [rng] {
    char buf[24];
    std::snprintf(buf, sizeof buf, "r%012llx", static_cast<unsigned long long>((*rng)() & 0xffffffffffffULL));
    return std::string(buf);
  };
  return ctx;
}

void Application::warn(Message m) {
  if (!m.empty()) showWarning(m);
}

void Application::post(Notice::Kind kind, const Message& m) {
  const std::int64_t now = wallClockMs ? wallClockMs() : m_nowMs;
  m_notices.post(kind == Notice::Kind::Warning ? NoticeKind::Warning : NoticeKind::Notice, text(m), now,
                 std::clamp(settings().toastSeconds, 2, 30));
  if (onNotice) onNotice({kind, m});
}

bool Application::commit(Document next) {
  model::Tab& tab = activeTabMut();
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
      for (const auto& id : moved)
        if (auto it = m_network.deviceIndex.find(id); it != m_network.deviceIndex.end()) {
          const model::Device* d = tab.doc.findDevice(id);
          m_network.devices[it->second].x = d->x;
          m_network.devices[it->second].y = d->y;
        }
      notifyChanged();
    }
    record();
    return true;
  }
  tab.doc = std::move(next);
  recompute();
  record();
  return true;
}

std::vector<Message> PingRun::logAt(std::int64_t nowMs) const {
  std::vector<Message> out;
  for (const auto& [at, line] : schedule)
    if (at <= nowMs) out.push_back(line);
  return out;
}

const PingRun& Application::startPingRun(const std::string& sourceId, const std::string& targetText,
                                         bool trace) {
  engine::PingResult r = trace ? traceroute(sourceId, targetText) : ping(sourceId, targetText);
  PingRun run;
  run.id = ++m_runCounter;
  run.traceroute = trace;
  run.sourceId = sourceId;
  run.targetId = r.targetDeviceId;
  if (r.outcome.hops) run.hops = *r.outcome.hops;
  for (const auto& h : run.hops)
    if (const model::Cable* c = m_network.cable(h.cable)) run.pathCables.push_back(*c);
  // The header shows at once (a traceroute's with its empty line); every other line 650 ms after the last.
  std::int64_t at = m_nowMs;
  const std::size_t immediate = trace && r.resolved ? 2 : 1;
  for (std::size_t i = 0; i < r.lines.size(); ++i) {
    if (i >= immediate) at += engine::kPingLineMs;
    run.schedule.emplace_back(at, r.lines[i]);
  }
  run.doneMs = at + engine::kPingLineMs;
  // Each hop of a traceroute is tested against the network when its turn comes.
  for (std::size_t n = 0; n < r.traceHops.size(); ++n) {
    const std::size_t line = immediate + n;
    if (line < run.schedule.size() && !r.traceHops[n].timedOut)
      run.pendingHops.push_back({run.schedule[line].first, line, r.traceHops[n].path});
  }
  // Capture records: four request/reply pairs on the schedule of the replies, the "Dropped" record, and
  // for a traceroute one request and one answer per hop.
  run.startMs = m_nowMs;
  run.startWallMs = wallNow();
  run.blockedDeviceId = r.outcome.blockedDeviceId;
  const engine::NetworkState& st = m_network;
  std::string sourceIp;
  if (auto it = st.deviceIndex.find(sourceId);
      it != st.deviceIndex.end() && it->second < st.effective.size() && st.effective[it->second])
    sourceIp = st.effective[it->second]->ipAddress;
  auto reversed = [](std::vector<engine::Hop> hops) {
    std::reverse(hops.begin(), hops.end());
    for (auto& h : hops)
      std::swap(h.fromDeviceId, h.toDeviceId);
    return hops;
  };
  auto record = [&](const char* key, Object params, bool back) {
    engine::CaptureRecord rec;
    rec.protocol = "ICMP";
    rec.srcIp = back ? r.targetAddress : sourceIp;
    rec.dstIp = back ? sourceIp : r.targetAddress;
    Message m{key, {}, {}};
    for (const auto& [k, v] : params)
      m.params.emplace_back(k, v.isString() ? v.asString() : std::to_string(v.asInt()));
    rec.info = m;
    return rec;
  };
  if (!sourceIp.empty() && !trace && !run.hops.empty()) {
    for (int i = 1; i <= 4; ++i) {
      const std::int64_t at = run.startMs + i * engine::kPingLineMs;
      run.captures.push_back({at, 0, record("app.echoPingRequest", Object{{"seq", i}}, false), run.hops});
      if (r.outcome.ok)
        run.captures.push_back(
            {at, 0, record("app.echoPingReply", Object{{"seq", i}}, true), reversed(run.hops)});
    }
    if (!r.outcome.ok && !r.outcome.blockedDeviceId.empty()) {
      const model::Device* blocker = st.device(r.outcome.blockedDeviceId);
      engine::CaptureRecord dropped = record("app.droppedBy", Object{}, false);
      dropped.info.params = {
          {"why", blocker ? i18n::translate(m_lang, {"app.firewall2", {{"label", blocker->label}}, {}})
                          : std::string()}};
      dropped.info.keyParams = {{"what", "app.hetVerzoek"}};
      dropped.deviceIds = {r.outcome.blockedDeviceId};
      dropped.l3 = {!blocker || engine::isLayer3ForCapture(*blocker)};
      run.captures.push_back({run.startMs + 700, 0, dropped, {}});
    }
  }
  if (!sourceIp.empty() && trace) {
    for (const auto& hop : run.pendingHops) {
      const std::size_t n = hop.line - 1;  // hop numbers count from 1 after the two header lines
      engine::CaptureRecord request = record("app.traceRequest", Object{{"n", static_cast<int>(n)}}, false);
      request.dstIp = r.targetAddress;
      run.captures.push_back({hop.atMs - engine::kPingLineMs, hop.line, request, hop.path, true});
      const bool last = n == r.traceHops.size();
      const engine::TraceHop& th = r.traceHops[n - 1];
      engine::CaptureRecord answer =
          last ? record("app.traceReply", Object{{"n", static_cast<int>(n)}}, true)
               : record("app.timeToLiveExceeded", Object{{"ttl", static_cast<int>(n)}, {"label", th.label}},
                        true);
      answer.srcIp = th.ipAddress;
      run.captures.push_back({hop.atMs, hop.line, answer, reversed(hop.path)});
    }
  }
  std::stable_sort(run.captures.begin(), run.captures.end(),
                   [](const auto& a, const auto& b) { return a.atMs < b.atMs; });
  m_run = std::move(run);
  notifyChanged();  // the clock has lines to show
  return *m_run;
}

void Application::writeCapture(PingRun::CaptureEvent& e) {
  e.record.timeMs = epochMs ? epochMs() : m_nowMs;
  if (e.hops.empty())
    m_captures.recordOn(std::move(e.record));
  else
    m_captures.recordAlong(std::move(e.record), e.hops,
                           [this](const std::string& id) { return m_network.device(id); });
  if (e.flash && !e.hops.empty()) {
    // A traceroute hop goes out and back.
    std::vector<engine::Hop> path = e.hops;
    for (auto it = e.hops.rbegin(); it != e.hops.rend(); ++it)
      path.push_back({it->cable, it->toDeviceId, it->fromDeviceId});
    animateFlash(std::move(path), "#2563eb", 0.4);
  }
}

void Application::animateFlash(std::vector<engine::Hop> hops, std::string color, double speed) {
  if (hops.empty() || settings().packetAnimationSpeed == "off") return;
  m_flash = Flash{++m_flashCounter, std::move(hops), std::move(color), speed, wallNow()};
  notifyChanged();
}

void Application::setCaptureRecording(const std::string& observer, bool on) {
  m_captures.setRecording(observer, on);
  notifyChanged();
}

void Application::clearCaptureView(const std::string& observer) {
  m_captures.clearView(observer);
  notifyChanged();
}

void Application::checkTraceHop() {
  PingRun& run = *m_run;
  PingRun::PendingHop hop = run.pendingHops.front();
  run.pendingHops.erase(run.pendingHops.begin());
  const model::Device* source = m_network.device(run.sourceId);
  bool holds = source && model::isOn(*source);
  for (const auto& h : hop.path) {
    bool cableThere = false;
    for (const auto& c : m_network.allCables)
      cableThere = cableThere || c.id == h.cable;
    const model::Device* to = m_network.device(h.toDeviceId);
    holds = holds && cableThere && to && model::isOn(*to);
  }
  if (holds) return;
  // The hop times out: the trace ends with it.
  const std::size_t n = hop.line - 1;  // hop numbers count from 1 after the two header lines
  run.schedule.resize(hop.line);
  run.schedule.emplace_back(hop.atMs, Message{"app.traceHopTimeout", {{"n", std::to_string(n)}}, {}});
  run.schedule.emplace_back(hop.atMs + engine::kPingLineMs, Message::literal(""));
  run.schedule.emplace_back(hop.atMs + engine::kPingLineMs, Message{"app.traceGestoptErKomt", {}, {}});
  run.doneMs = hop.atMs + 2 * engine::kPingLineMs;
  run.pendingHops.clear();
  std::erase_if(run.captures, [&](const PingRun::CaptureEvent& e) { return e.line >= hop.line; });
}

void Application::discardRunIfItsPathChanged() {
  if (!m_run) return;
  // Only a change that takes the path away discards the run: its source, its target, a device on its
  // path, or a cable of its path deleted or plugged into another port.
  bool gone =
      !m_network.device(m_run->sourceId) || (!m_run->targetId.empty() && !m_network.device(m_run->targetId));
  for (const auto& h : m_run->hops)
    gone = gone || !m_network.device(h.fromDeviceId) || !m_network.device(h.toDeviceId);
  if (!gone && !m_run->pathCables.empty()) {
    std::unordered_map<std::string, const model::Cable*> byId;
    for (const auto& c : m_network.allCables)
      byId.emplace(c.id, &c);
    for (const auto& was : m_run->pathCables) {
      auto it = byId.find(was.id);
      if (it == byId.end() || it->second->from != was.from || it->second->to != was.to) gone = true;
    }
  }
  if (gone) m_run.reset();
}

void Application::recompute() {
  engine::RecomputeInput in;
  const auto& ws = m_workspaces[m_activeWorkspace];
  in.tabs = &ws.tabs;
  in.activeTabId = ws.activeTabId;
  in.settings = &settings();
  m_network = engine::recomputeNetwork(in);
  ++m_networkRevision;
  discardRunIfItsPathChanged();
  pruneSelection();
  notifyChanged();
}

std::optional<std::string> Application::placeDevice(std::string_view itemKey, double x, double y) {
  const model::ToolboxItem* item = model::findToolboxItem(itemKey);
  if (!item || !item->type) return std::nullopt;
  if (guard)
    if (Message m = guard->refuseAdd(activeTab().id, document(), {*item->type}); !m.empty()) {
      warn(m);
      return std::nullopt;
    }
  Document next = document();
  const model::Settings placement = m_settings.placementSettings();
  auto r = model::placeDevice(next, *item, x, y, placementContext(placement), m_ids);
  if (!r.changed) {
    warn(r.message);
    return std::nullopt;
  }
  commit(std::move(next));
  const model::Device* d = document().findDevice(r.id);
  if (d && d->powerState == std::optional<std::string>("booting")) startBootTimers({r.id});
  return r.id;
}

bool Application::deletionAsksSnifferRestore(const std::vector<std::string>& ids) const {
  return model::deletionAsksSnifferRestore(document(), ids);
}

bool Application::deleteDevices(const std::vector<std::string>& ids, bool restoreSniffer) {
  Document next = document();
  if (!model::deleteDevices(next, ids, restoreSniffer, m_ids).changed) return false;
  const std::string tabId = activeTab().id;
  for (const auto& id : ids)
    m_bootEnds.erase({tabId, id});
  return commit(std::move(next));
}

std::optional<std::string> Application::connectPorts(const model::PortRef& a, const model::PortRef& b) {
  const model::Device* da = document().findDevice(a.deviceId);
  const model::Device* db = document().findDevice(b.deviceId);
  if (!da || !db) return std::nullopt;
  if (guard)
    if (Message m = guard->refuseLayCables(activeTab().id); !m.empty()) {
      if (document().cableAt(a.deviceId, a.portIndex) || document().cableAt(b.deviceId, b.portIndex))
        return std::nullopt;  // a taken port refuses silently first
      warn(m);
      return std::nullopt;
    }
  std::string kind = toolboxAutoCable && autoCableOffered()
                         ? model::autoCableKind(*da, a.portIndex, *db, b.portIndex)
                         : toolboxCableKind;
  Document next = document();
  auto r = model::connectPorts(next, a, b, kind, m_ids);
  if (!r.changed) return std::nullopt;
  commit(std::move(next));
  return r.id;
}

bool Application::deleteCables(const std::vector<std::string>& ids) {
  Document next = document();
  if (!model::deleteCables(next, ids).changed) return false;
  return commit(std::move(next));
}

bool Application::moveCableEnd(std::string_view cableId, model::CableEnd end, const model::PortRef& target) {
  if (guard) {
    Message m = guard->refuseLayCables(activeTab().id);
    if (m.empty()) m = guard->refuseMoveCable(activeTab().id, cableId);
    if (!m.empty()) {
      warn(m);
      return false;
    }
  }
  Document next = document();
  if (!model::moveCableEnd(next, cableId, end, target).changed) return false;
  return commit(std::move(next));
}

bool Application::setCableKind(const std::vector<std::string>& ids, std::optional<std::string> kind) {
  Document next = document();
  if (!model::setCableKind(next, ids, std::move(kind)).changed) return false;
  return commit(std::move(next));
}

bool Application::renameDevice(std::string_view id, std::string_view label) {
  Document next = document();
  if (!model::renameDevice(next, id, label, settings().maxDeviceNameLength).changed) return false;
  return commit(std::move(next));
}

bool Application::setPower(const std::vector<std::string>& ids, model::PowerAction action) {
  if (taskLocksEnforced)
    if (Message locked = engine::powerLockRefusal(document(), ids); !locked.empty()) {
      warn(locked);
      return false;
    }
  Document next = document();
  std::vector<std::string> booted;
  bool changed = model::setPower(next, ids, action, &booted).changed;
  if (changed) commit(std::move(next));
  startBootTimers(booted);
  return changed || !booted.empty();
}

bool Application::togglePower(std::string_view id) {
  if (taskLocksEnforced)
    if (Message locked = engine::powerLockRefusal(document(), {std::string(id)}); !locked.empty()) {
      warn(locked);
      return false;
    }
  Document next = document();
  std::vector<std::string> booted;
  if (!model::togglePower(next, id, &booted).changed) return false;
  commit(std::move(next));
  startBootTimers(booted);
  return true;
}

bool Application::applyDeviceSettings(std::string_view id, const model::Device& edited) {
  Document next = document();
  if (!model::applyDeviceSettings(next, id, edited, settings().snappingEnabled).changed) return false;
  return commit(std::move(next));
}

bool Application::saveDeviceSettings(std::string_view id, model::Device edited) {
  const model::Device* current = document().findDevice(id);
  if (!current) return false;
  if (guard)
    if (Message m = guard->refuseSave(activeTab().id, *current, edited); !m.empty()) {
      warn(m);
      return false;
    }
  // The label as the name field allows it: trimmed, cut to the maximum length, the old one when empty.
  const std::string label = model::cutText(
      trim(edited.label), static_cast<std::size_t>(std::max(1, settings().maxDeviceNameLength)));
  edited.label = label.empty() ? current->label : label;
  const std::string saved = edited.label;
  applyDeviceSettings(id, edited);
  showNotice({"dev.instellingenVanOpgeslagen", {{"savedLabel", saved}}, {}});
  return true;
}

bool Application::changePrinter(std::string_view id, const std::function<void(Object&)>& change) {
  const model::Device* d = document().findDevice(id);
  if (!d || d->type != model::DeviceType::PRINTER) return false;
  Document next = document();
  model::Device* p = next.findDevice(id);
  if (!p->printer || !p->printer->isObject()) {
    const auto supplies = engine::printerSupplies(*p, settings());
    p->printer = Object{{"paperSheets", supplies.paperSheets}, {"tonerPercent", 100}, {"jobs", Array{}}};
  }
  change(p->printer->asObject());
  return commit(std::move(next));
}

bool Application::refillPaper(std::string_view printerId) {
  const int capacity = settings().printerPaperCapacity;
  return changePrinter(printerId, [capacity](Object& p) { p.set("paperSheets", capacity); });
}

bool Application::replaceToner(std::string_view printerId) {
  return changePrinter(printerId, [](Object& p) {
    p.set("tonerPercent", 100);
    p.set("tonerPageCounter", 0);
  });
}

bool Application::clearPrintJobs(std::string_view printerId) {
  return changePrinter(printerId, [](Object& p) { p.set("jobs", Array{}); });
}

std::optional<std::string> Application::insertSnifferOnCable(std::string_view cableId, double x, double y) {
  Document next = document();
  const model::Settings placement = m_settings.placementSettings();
  auto r = model::insertSnifferOnCable(next, cableId, x, y, placementContext(placement), m_ids);
  if (!r.changed) {
    warn(r.message);
    return std::nullopt;
  }
  commit(std::move(next));
  return r.id;
}

engine::PingResult Application::ping(const std::string& sourceId, const std::string& targetText) {
  auto replyMs = [this] { return static_cast<int>(m_random() % 8) + 1; };
  engine::PingResult r = engine::ping(m_network, settings(), sourceId, targetText, replyMs);
  if (r.resolved) {
    const model::Device* s = m_network.device(sourceId);
    m_actions.push_back({"ping", activeTab().id, s ? s->label : sourceId, r.targetLabel, r.targetAddress,
                         r.outcome.ok, r.outcome.reason});
  }
  return r;
}

engine::PingResult Application::traceroute(const std::string& sourceId, const std::string& targetText) {
  return engine::traceroute(m_network, settings(), sourceId, targetText);
}

void Application::startBootTimers(const std::vector<std::string>& ids) {
  const std::string tabId = activeTab().id;
  const std::int64_t end =
      m_nowMs + static_cast<std::int64_t>(std::clamp(settings().bootTimeSeconds, 0, 10)) * 1000;
  for (const auto& id : ids)
    m_bootEnds[{tabId, id}] = end;
  if (!ids.empty()) notifyChanged();  // the clock has a timer to wait for
}

std::optional<std::int64_t> Application::nextTimerMs() const {
  std::optional<std::int64_t> next;
  for (const auto& [key, end] : m_bootEnds)
    if (!next || end < *next) next = end;
  if (m_run && !m_run->captures.empty() && (!next || m_run->captures.front().atMs < *next))
    next = m_run->captures.front().atMs;
  // The next line of a running ping, and its end.
  if (m_run && !m_run->doneAt(m_nowMs)) {
    std::int64_t due = m_run->doneMs;
    for (const auto& [at, line] : m_run->schedule)
      if (at > m_nowMs) {
        due = at;
        break;
      }
    if (!next || due < *next) next = due;
  }
  return next;
}

void Application::advanceClock(std::int64_t ms) {
  const std::int64_t target = m_nowMs + std::max<std::int64_t>(0, ms);
  // Views of a running ping show its new lines.
  bool linesDue = false;
  if (m_run)
    for (const auto& [at, line] : m_run->schedule)
      linesDue = linesDue || (at > m_nowMs && at <= target);
  linesDue = linesDue || (m_run && m_run->doneMs > m_nowMs && m_run->doneMs <= target);
  // Timers run out in the order of their moments: boot timers and the hops of a running traceroute.
  while (true) {
    auto due = std::min_element(m_bootEnds.begin(), m_bootEnds.end(),
                                [](const auto& a, const auto& b) { return a.second < b.second; });
    const bool hopPending = m_run && !m_run->pendingHops.empty();
    const std::int64_t hopAt = hopPending ? m_run->pendingHops.front().atMs : INT64_MAX;
    const std::int64_t bootAt = due == m_bootEnds.end() ? INT64_MAX : due->second;
    const std::int64_t captureAt =
        m_run && !m_run->captures.empty() ? m_run->captures.front().atMs : INT64_MAX;
    if (std::min({hopAt, bootAt, captureAt}) > target) break;
    // A hop is checked before the records of its moment are written.
    if (hopAt <= bootAt && hopAt <= captureAt) {
      m_nowMs = std::max(m_nowMs, hopAt);
      checkTraceHop();
      continue;
    }
    if (captureAt <= bootAt) {
      m_nowMs = std::max(m_nowMs, captureAt);
      PingRun::CaptureEvent e = std::move(m_run->captures.front());
      m_run->captures.erase(m_run->captures.begin());
      writeCapture(e);
      linesDue = true;
      continue;
    }
    auto [tabId, deviceId] = due->first;
    m_nowMs = std::max(m_nowMs, due->second);
    m_bootEnds.erase(due);
    for (auto& ws : m_workspaces) {
      for (auto& tab : ws.tabs) {
        if (tab.id != tabId) continue;
        if (model::finishBoot(tab.doc, deviceId).changed && &ws == &m_workspaces[m_activeWorkspace])
          recompute();
      }
    }
  }
  m_nowMs = target;
  if (linesDue) notifyChanged();
}

bool Application::pristine() const {
  if (m_workspaces.size() != 1 || m_workspaces[0].tabs.size() != 1) return false;
  const model::Tab& t = m_workspaces[0].tabs[0];
  return t.doc.devices.empty() && t.doc.cables.empty() && t.doc.annotations.empty() && !tabUnsaved(t);
}

namespace {

// "name", else "name (2)", "name (3)", ... the first one not taken.
std::string freeName(const std::string& base, const std::function<bool(const std::string&)>& taken) {
  if (!taken(base)) return base;
  for (int n = 2;; ++n)
    if (std::string c = base + " (" + std::to_string(n) + ")"; !taken(c)) return c;
}

}  // namespace

bool Application::openDocument(
    const model::ReadResult& read, std::string_view name,
    const std::function<std::optional<bool>(bool workspace, std::size_t tabs)>& askNew) {
  using Kind = model::ReadResult::Kind;
  if (read.kind == Kind::Refused) {
    warn(read.error);
    return false;
  }
  // The tabs the file brings, with the ids the file gave them.
  std::vector<model::ReadTab> incoming;
  if (read.kind == Kind::Network)
    incoming.push_back({std::nullopt, std::string(name), read.network});
  else
    incoming = read.tabs;
  const bool workspaceFile = read.kind == Kind::Workspace;

  // Where they go: a pristine program takes them without asking; otherwise the user chooses.
  const bool wasPristine = pristine();
  bool newWorkspace = workspaceFile;
  if (!wasPristine) {
    std::optional<bool> choice =
        askNew ? askNew(workspaceFile, incoming.size()) : std::optional<bool>(workspaceFile);
    if (!choice) return false;
    newWorkspace = *choice;
  }
  if (!newWorkspace && !wasPristine) {
    const WorkspaceState& ws = m_workspaces[m_activeWorkspace];
    const int max = settings().maxTabsPerWorkspace;
    const int room = max - static_cast<int>(ws.tabs.size());
    const int adding = static_cast<int>(incoming.size());
    if (adding > room) {
      if (adding == 1 || room <= 0)
        warn({"app.werkmapZitVol", {{"max", std::to_string(max)}}, {}});
      else
        warn({"app.openenInWerkmapLuktNiet",
              {{"room", std::to_string(room)},
               {"adding", std::to_string(adding)},
               {"max", std::to_string(max)}},
              {}});
      return false;
    }
  }

  // Fresh tab ids; TAB-port links that named a tab of the same file follow them.
  std::map<std::string, std::string> renamed;
  std::vector<model::Tab> tabs;
  for (const auto& in : incoming) {
    model::Tab tab;
    tab.id = m_ids.newTab();
    if (in.id) renamed[*in.id] = tab.id;
    tab.name = in.name;
    tab.doc = in.doc;
    tabs.push_back(std::move(tab));
  }
  for (auto& tab : tabs) {
    for (auto& d : tab.doc.devices) {
      if (!d.tabPort) continue;
      for (auto& link : d.tabPort->links)
        if (auto it = renamed.find(link); it != renamed.end()) link = it->second;
    }
    tab.savedSnapshot = model::unsavedSnapshot(tab.doc);
  }

  std::size_t target;
  if (newWorkspace) {
    WorkspaceState ws;
    if (wasPristine) {
      ws.workspace.id = m_workspaces[0].workspace.id;
    } else {
      ws.workspace.id = m_ids.newWorkspace();
    }
    const std::string base = name.empty()
                                 ? text({"app.werkmap", {{"v", std::to_string(m_workspaces.size() + 1)}}, {}})
                                 : std::string(name);
    ws.workspace.name = wasPristine ? base : freeName(base, [this](const std::string& n) {
      return std::any_of(m_workspaces.begin(), m_workspaces.end(),
                         [&](const WorkspaceState& w) { return w.workspace.name == n; });
    });
    if (wasPristine) {
      m_history.clear();
      m_bootEnds.clear();
      m_workspaces[0] = std::move(ws);
      target = 0;
    } else {
      m_workspaces.push_back(std::move(ws));
      target = m_workspaces.size() - 1;
    }
  } else {
    target = m_activeWorkspace;
    if (wasPristine) {
      // The empty tab makes room for the opened one.
      m_history.erase(m_workspaces[target].tabs[0].id);
      m_workspaces[target].tabs.clear();
    }
  }
  WorkspaceState& ws = m_workspaces[target];
  std::string firstId;
  for (auto& tab : tabs) {
    tab.workspaceId = ws.workspace.id;
    tab.name =
        freeName(tab.name.empty() ? text({"app.netwerk1", {}, {}}) : tab.name, [&](const std::string& n) {
          return std::any_of(ws.tabs.begin(), ws.tabs.end(),
                             [&](const model::Tab& t) { return t.name == n; });
        });
    if (firstId.empty()) firstId = tab.id;
    ws.tabs.push_back(std::move(tab));
  }
  // The counter moves past every id in all open tabs.
  for (const auto& w : m_workspaces)
    for (const auto& tab : w.tabs)
      m_ids.raiseAbove(tab.doc);
  showTab(target, firstId);
  // Devices saved while booting finish booting.
  std::vector<std::string> booting;
  for (const auto& d : document().devices)
    if (d.powerState == std::optional<std::string>("booting")) booting.push_back(d.id);
  startBootTimers(booting);
  return true;
}

bool Application::openNetworkFile(
    std::string_view fileName, std::string_view fileText,
    const std::function<std::optional<bool>(bool workspace, std::size_t tabs)>& askNew) {
  if (examRefused()) return false;
  std::string base(fileName);
  if (auto slash = base.find_last_of("/\\"); slash != std::string::npos) base = base.substr(slash + 1);
  if (base.size() < 4 || toLower(base.substr(base.size() - 4)) != ".orv") {
    warn({"app.konHetBestandNiet3", {{"NETWORK_FILE_EXTENSION", "orv"}}, {}});
    return false;
  }
  const Unsealed opened = unseal(fileText, envelopeKey());
  if (!opened.ok()) {
    warn({opened.failure == Unsealed::Failure::Legacy ? "app.ditIsEenOuder" : "app.konHetBestandNiet4",
          {},
          {}});
    return false;
  }
  return openDocument(model::readDocument(opened.json), base.substr(0, base.size() - 4), askNew);
}

std::string Application::networkFileText(std::string_view tabId) const {
  const model::Tab* tab = findTab(tabId);
  return tab ? seal(model::writeTabDocument(tab->doc), envelopeKey()) : std::string();
}

std::string Application::workspaceFileText(std::string_view workspaceId) const {
  for (const auto& ws : m_workspaces) {
    if (ws.workspace.id != workspaceId) continue;
    std::vector<model::NamedTab> tabs;
    for (const auto& t : ws.tabs)
      tabs.push_back({t.id, t.name, &t.doc});
    return seal(model::writeWorkspaceDocument(tabs), envelopeKey());
  }
  return {};
}

void Application::tabSaved(std::string_view tabId) {
  markTabSaved(tabId);
  showNotice({"app.netwerkOpgeslagen", {}, {}});
}

void Application::workspaceSaved(std::string_view workspaceId) {
  for (auto& ws : m_workspaces)
    if (ws.workspace.id == workspaceId)
      for (auto& t : ws.tabs)
        t.savedSnapshot = model::unsavedSnapshot(t.doc);
  showNotice({"app.werkmapOpgeslagen", {}, {}});
  notifyChanged();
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

bool Application::autoCableOffered() const {
  return !(guard && guard->isTaskTab(activeTab().id) && !settings().autoMdix);
}

// ---- Workspaces and tabs ----

bool Application::examRefused() {
  if (!guard || !guard->examMode()) return false;
  warn({"app.jeBentBezigMet", {}, {}});
  return true;
}

const model::Tab* Application::findTab(std::string_view tabId) const {
  for (const auto& ws : m_workspaces)
    for (const auto& t : ws.tabs)
      if (t.id == tabId) return &t;
  return nullptr;
}

bool Application::tabUnsaved(const model::Tab& tab) const {
  return model::unsavedSnapshot(tab.doc) != tab.savedSnapshot;
}

bool Application::workspaceUnsaved(const WorkspaceState& ws) const {
  return std::any_of(ws.tabs.begin(), ws.tabs.end(), [this](const model::Tab& t) { return tabUnsaved(t); });
}

void Application::markTabSaved(std::string_view tabId) {
  for (auto& ws : m_workspaces)
    for (auto& t : ws.tabs)
      if (t.id == tabId) t.savedSnapshot = model::unsavedSnapshot(t.doc);
  notifyChanged();
}

model::Tab Application::makeTab(std::string workspaceId, std::string name) {
  model::Tab tab;
  tab.id = m_ids.newTab();
  tab.workspaceId = std::move(workspaceId);
  tab.name = std::move(name);
  tab.savedSnapshot = model::unsavedSnapshot(tab.doc);
  return tab;
}

void Application::showTab(std::size_t workspace, std::string tabId) {
  m_activeWorkspace = workspace;
  m_workspaces[workspace].activeTabId = std::move(tabId);
  m_selection = {};
  m_run.reset();
  resetBaseline();
  recompute();
}

bool Application::newTab() {
  if (examRefused()) return false;
  WorkspaceState& ws = m_workspaces[m_activeWorkspace];
  const int max = settings().maxTabsPerWorkspace;
  if (static_cast<int>(ws.tabs.size()) >= max) {
    warn({"app.werkmapZitVol", {{"max", std::to_string(max)}}, {}});
    return false;
  }
  // "Netwerk" in every language, as the tab names of the program's files have it.
  model::Tab tab = makeTab(ws.workspace.id, "Netwerk " + std::to_string(ws.tabs.size() + 1));
  std::string id = tab.id;
  ws.tabs.push_back(std::move(tab));
  showTab(m_activeWorkspace, id);
  return true;
}

std::string Application::uniqueWorkspaceName(std::string base) const {
  auto taken = [this](const std::string& n) {
    return std::any_of(m_workspaces.begin(), m_workspaces.end(),
                       [&](const WorkspaceState& w) { return w.workspace.name == n; });
  };
  if (!taken(base)) return base;
  for (int n = 2;; ++n)
    if (std::string c = base + " (" + std::to_string(n) + ")"; !taken(c)) return c;
}

bool Application::newWorkspace() {
  if (examRefused()) return false;
  WorkspaceState ws;
  ws.workspace.id = m_ids.newWorkspace();
  ws.workspace.name =
      uniqueWorkspaceName(text({"app.werkmap", {{"v", std::to_string(m_workspaces.size() + 1)}}, {}}));
  model::Tab tab = makeTab(ws.workspace.id, text({"app.netwerk1", {}, {}}));
  ws.activeTabId = tab.id;
  ws.tabs.push_back(std::move(tab));
  m_workspaces.push_back(std::move(ws));
  showTab(m_workspaces.size() - 1, m_workspaces.back().activeTabId);
  return true;
}

bool Application::switchTab(std::string_view tabId) {
  if (tabId == activeTab().id) return false;
  for (std::size_t w = 0; w < m_workspaces.size(); ++w)
    for (const auto& t : m_workspaces[w].tabs)
      if (t.id == tabId) {
        if (examRefused()) return false;
        showTab(w, t.id);
        return true;
      }
  return false;
}

bool Application::switchWorkspace(std::string_view workspaceId) {
  for (std::size_t w = 0; w < m_workspaces.size(); ++w) {
    if (m_workspaces[w].workspace.id != workspaceId) continue;
    if (w == m_activeWorkspace) return false;
    if (examRefused()) return false;
    const auto& ws = m_workspaces[w];
    bool remembered = std::any_of(ws.tabs.begin(), ws.tabs.end(),
                                  [&](const model::Tab& t) { return t.id == ws.activeTabId; });
    showTab(w, remembered ? ws.activeTabId : ws.tabs.front().id);
    return true;
  }
  return false;
}

bool Application::renameTab(std::string_view tabId, std::string_view name) {
  const std::string n = trim(name);
  if (n.empty()) return false;
  for (auto& ws : m_workspaces)
    for (auto& t : ws.tabs)
      if (t.id == tabId && t.name != n) {
        t.name = n;
        if (&ws == &m_workspaces[m_activeWorkspace])
          recompute();  // devices of joined tabs carry their tab's name
        else
          notifyChanged();
        return true;
      }
  return false;
}

bool Application::renameWorkspace(std::string_view workspaceId, std::string_view name) {
  const std::string n = trim(name);
  if (n.empty()) return false;
  for (auto& ws : m_workspaces)
    if (ws.workspace.id == workspaceId && ws.workspace.name != n) {
      ws.workspace.name = n;
      notifyChanged();
      return true;
    }
  return false;
}

bool Application::duplicateTab(std::string_view tabId) {
  for (std::size_t w = 0; w < m_workspaces.size(); ++w) {
    WorkspaceState& ws = m_workspaces[w];
    auto it =
        std::find_if(ws.tabs.begin(), ws.tabs.end(), [&](const model::Tab& t) { return t.id == tabId; });
    if (it == ws.tabs.end()) continue;
    if (examRefused()) return false;
    const int max = settings().maxTabsPerWorkspace;
    if (static_cast<int>(ws.tabs.size()) >= max) {
      warn({"app.werkmapZitVol", {{"max", std::to_string(max)}}, {}});
      return false;
    }
    auto taken = [&](const std::string& n) {
      return std::any_of(ws.tabs.begin(), ws.tabs.end(), [&](const model::Tab& t) { return t.name == n; });
    };
    // " (Kopie)" in every language; further copies are numbered.
    std::string name = it->name + " (Kopie)";
    for (int n = 2; taken(name); ++n)
      name = text({"app.kopie", {{"base", it->name}, {"n", std::to_string(n)}}, {}});
    model::Tab copy = makeTab(ws.workspace.id, name);
    copy.doc = it->doc;
    std::string id = copy.id;
    ws.tabs.insert(it + 1, std::move(copy));
    showTab(w, id);
    return true;
  }
  return false;
}

bool Application::duplicateWorkspace(std::string_view workspaceId) {
  for (std::size_t w = 0; w < m_workspaces.size(); ++w) {
    if (m_workspaces[w].workspace.id != workspaceId) continue;
    if (examRefused()) return false;
    const WorkspaceState& original = m_workspaces[w];
    WorkspaceState ws;
    ws.workspace.id = m_ids.newWorkspace();
    auto taken = [this](const std::string& n) {
      return std::any_of(m_workspaces.begin(), m_workspaces.end(),
                         [&](const WorkspaceState& x) { return x.workspace.name == n; });
    };
    std::string name = original.workspace.name + " (Kopie)";
    for (int n = 2; taken(name); ++n)
      name = text({"app.kopie", {{"base", original.workspace.name}, {"n", std::to_string(n)}}, {}});
    ws.workspace.name = name;
    for (const auto& t : original.tabs) {
      model::Tab copy = makeTab(ws.workspace.id, t.name);
      copy.doc = t.doc;
      ws.tabs.push_back(std::move(copy));
    }
    ws.activeTabId = ws.tabs.front().id;
    m_workspaces.insert(m_workspaces.begin() + static_cast<std::ptrdiff_t>(w) + 1, std::move(ws));
    showTab(w + 1, m_workspaces[w + 1].activeTabId);
    return true;
  }
  return false;
}

bool Application::removeTab(std::string_view tabId) {
  for (std::size_t w = 0; w < m_workspaces.size(); ++w) {
    WorkspaceState& ws = m_workspaces[w];
    auto it =
        std::find_if(ws.tabs.begin(), ws.tabs.end(), [&](const model::Tab& t) { return t.id == tabId; });
    if (it == ws.tabs.end()) continue;
    if (ws.tabs.size() <= 1) {
      warn({"app.hetLaatsteTabbladVan", {}, {}});
      return false;
    }
    if (guard && guard->examMode() && guard->isTaskTab(tabId)) {
      warn({"app.jeBentBezigMet", {}, {}});
      return false;
    }
    const bool shown = w == m_activeWorkspace && ws.activeTabId == tabId;
    const bool remembered = ws.activeTabId == tabId;
    const std::size_t index = static_cast<std::size_t>(it - ws.tabs.begin());
    m_history.erase(std::string(tabId));
    for (auto b = m_bootEnds.begin(); b != m_bootEnds.end();)
      b = b->first.first == tabId ? m_bootEnds.erase(b) : std::next(b);
    ws.tabs.erase(it);
    if (remembered) ws.activeTabId = ws.tabs[index > 0 ? index - 1 : 0].id;
    if (shown)
      showTab(w, ws.activeTabId);
    else if (w == m_activeWorkspace)
      recompute();  // the shown network may have joined the removed tab
    else
      notifyChanged();
    return true;
  }
  return false;
}

bool Application::removeWorkspace(std::string_view workspaceId) {
  for (std::size_t w = 0; w < m_workspaces.size(); ++w) {
    if (m_workspaces[w].workspace.id != workspaceId) continue;
    if (m_workspaces.size() <= 1) {
      warn({"app.deLaatsteWerkmapKan", {}, {}});
      return false;
    }
    if (examRefused()) return false;
    for (const auto& t : m_workspaces[w].tabs) {
      m_history.erase(t.id);
      for (auto b = m_bootEnds.begin(); b != m_bootEnds.end();)
        b = b->first.first == t.id ? m_bootEnds.erase(b) : std::next(b);
    }
    const bool shown = w == m_activeWorkspace;
    m_workspaces.erase(m_workspaces.begin() + static_cast<std::ptrdiff_t>(w));
    if (shown) {
      showTab(0, m_workspaces[0].activeTabId);
    } else {
      if (m_activeWorkspace > w) --m_activeWorkspace;
      notifyChanged();
    }
    return true;
  }
  return false;
}

// ---- Undo ----

void Application::resetBaseline() {
  m_history[activeTab().id].baseline = document();
}

void Application::record() {
  if (m_interactions > 0) return;
  History& h = m_history[activeTab().id];
  if (model::sameSnapshot(h.baseline, document())) {
    h.baseline = document();
    return;
  }
  h.past.push_back(std::move(h.baseline));
  if (h.past.size() > kUndoLimit) h.past.erase(h.past.begin());
  h.future.clear();
  h.baseline = document();
}

const History* Application::history(std::string_view tabId) const {
  auto it = m_history.find(tabId);
  return it == m_history.end() ? nullptr : &it->second;
}

bool Application::canUndo() const {
  const History* h = history(activeTab().id);
  return h && !h->past.empty() && m_interactions == 0;
}

bool Application::canRedo() const {
  const History* h = history(activeTab().id);
  return h && !h->future.empty() && m_interactions == 0;
}

void Application::restoreEntry(Document doc) {
  model::Tab& tab = activeTabMut();
  tab.doc = std::move(doc);
  m_history[tab.id].baseline = tab.doc;
  // Devices that were booting in the restored state boot again.
  std::vector<std::string> booting;
  for (auto b = m_bootEnds.begin(); b != m_bootEnds.end();)
    b = b->first.first == tab.id ? m_bootEnds.erase(b) : std::next(b);
  for (const auto& d : tab.doc.devices)
    if (d.powerState == std::optional<std::string>("booting")) booting.push_back(d.id);
  startBootTimers(booting);
  recompute();
}

bool Application::undo() {
  if (!canUndo()) return false;
  History& h = m_history[activeTab().id];
  // The baseline is the recorded form of the current state.
  Document previous = std::move(h.past.back());
  h.past.pop_back();
  h.future.push_back(document());
  restoreEntry(std::move(previous));
  return true;
}

bool Application::redo() {
  if (!canRedo()) return false;
  History& h = m_history[activeTab().id];
  Document next = std::move(h.future.back());
  h.future.pop_back();
  h.past.push_back(document());
  if (h.past.size() > kUndoLimit) h.past.erase(h.past.begin());
  restoreEntry(std::move(next));
  return true;
}

void Application::beginInteraction() {
  ++m_interactions;
}

void Application::endInteraction() {
  if (m_interactions == 0) return;
  if (--m_interactions == 0) {
    record();
    notifyChanged();
  }
}

// ---- Selection, clipboard, moving ----

void Application::setSelection(Selection s) {
  if (s == m_selection) return;
  m_selection = std::move(s);
  pruneSelection();
  notifyChanged();
}

void Application::pruneSelection() {
  const Document& doc = document();
  std::erase_if(m_selection.devices, [&](const std::string& id) { return !doc.findDevice(id); });
  std::erase_if(m_selection.cables, [&](const std::string& id) { return !doc.findCable(id); });
  std::erase_if(m_selection.annotations, [&](const std::string& id) {
    return std::none_of(doc.annotations.begin(), doc.annotations.end(),
                        [&](const model::Annotation& a) { return a.id == id; });
  });
}

bool Application::copySelection() {
  if (m_selection.devices.empty()) return false;
  m_clipboard = model::copyDevices(document(), m_selection.devices);
  notifyChanged();
  return true;
}

bool Application::cutSelection(bool restoreSniffer) {
  if (m_selection.devices.empty()) return false;
  model::Clipboard copy = model::copyDevices(document(), m_selection.devices);
  Selection devicesOnly;
  devicesOnly.devices = m_selection.devices;
  if (!deleteItems(devicesOnly, restoreSniffer)) return false;
  m_clipboard = std::move(copy);
  notifyChanged();
  return true;
}

bool Application::paste(std::optional<model::Point> centre) {
  if (m_clipboard.empty()) return false;
  if (guard) {
    std::vector<model::DeviceType> types;
    for (const auto& d : m_clipboard.devices)
      types.push_back(d.type);
    Message m = guard->refuseAdd(activeTab().id, document(), types);
    if (m.empty() && !m_clipboard.cables.empty()) m = guard->refuseLayCables(activeTab().id);
    if (!m.empty()) {
      warn(m);
      return false;
    }
  }
  model::PasteOptions options;
  options.maxDevices = settings().maxDevicesPerTab;
  options.snapping = settings().snappingEnabled;
  options.taskTab = guard && guard->isTaskTab(activeTab().id);
  options.centre = centre;
  Document next = document();
  model::PasteResult r = model::pasteDevices(next, m_clipboard, options, m_ids);
  if (!r.op.changed) {
    warn(r.op.message);
    return false;
  }
  model::shiftClipboard(m_clipboard, r.offset);
  commit(std::move(next));
  Selection s;
  s.devices = r.deviceIds;
  m_selection = std::move(s);
  pruneSelection();
  std::vector<std::string> booting;
  for (const auto& id : r.deviceIds)
    if (const auto* d = document().findDevice(id);
        d && d->powerState == std::optional<std::string>("booting"))
      booting.push_back(id);
  startBootTimers(booting);
  notifyChanged();
  return true;
}

bool Application::deleteSelection(bool restoreSniffer) {
  if (m_selection.empty()) return false;
  return deleteItems(m_selection, restoreSniffer);
}

bool Application::deleteItems(const Selection& items, bool restoreSniffer) {
  if (items.empty()) return false;
  if (guard)
    if (Message m = guard->refuseDelete(activeTab().id, document(), items.devices, items.cables);
        !m.empty()) {
      warn(m);
      return false;
    }
  Document next = document();
  bool changed = model::deleteDevices(next, items.devices, restoreSniffer, m_ids).changed;
  changed = model::deleteCables(next, items.cables).changed || changed;
  changed = model::deleteAnnotations(next, items.annotations).changed || changed;
  if (!changed) return false;
  const std::string tabId = activeTab().id;
  for (const auto& id : items.devices)
    m_bootEnds.erase({tabId, id});
  if (m_run && std::find(items.devices.begin(), items.devices.end(), m_run->sourceId) != items.devices.end())
    m_run.reset();
  return commit(std::move(next));
}

bool Application::positionFixed(std::string_view deviceId) {
  if (!guard || !guard->fixedPosition(activeTab().id, deviceId)) return false;
  if (!m_fixedShown) {
    m_fixedShown = true;
    warn({"app.bijDezeOpdrachtStaan", {}, {}});
  }
  return true;
}

bool Application::moveItems(const std::vector<model::Placement>& devices,
                            const std::vector<model::Placement>& annotations) {
  std::vector<model::Placement> movable;
  for (const auto& p : devices)
    if (!guard || !guard->fixedPosition(activeTab().id, p.id)) movable.push_back(p);
  Document next = document();
  if (!model::moveItems(next, movable, annotations).changed) return false;
  return commit(std::move(next));
}

// ---- Frames and text boxes ----

std::optional<std::string> Application::drawFrame(model::Point press, model::Point release) {
  Document next = document();
  auto r =
      model::addFrame(next, press, release, settings().maxShapesPerTab, settings().snappingEnabled, m_ids);
  if (!r.changed) {
    warn(r.message);
    return std::nullopt;
  }
  commit(std::move(next));
  setSelection({{}, {}, {r.id}});
  return r.id;
}

std::optional<std::string> Application::frameAroundSelection() {
  Document next = document();
  auto r = model::addFrameAround(next, m_selection.devices, settings().maxShapesPerTab, m_ids);
  if (!r.changed) {
    warn(r.message);
    return std::nullopt;
  }
  commit(std::move(next));
  return r.id;
}

std::optional<std::string> Application::addTextBox(model::Point at) {
  Document next = document();
  auto r = model::addTextBox(next, at, settings().maxTextsPerTab, settings().snappingEnabled, m_ids);
  if (!r.changed) {
    warn(r.message);
    return std::nullopt;
  }
  // Adding the box and typing into it are recorded as one change when typing ends.
  beginInteraction();
  commit(std::move(next));
  setSelection({{}, {}, {r.id}});
  return r.id;
}

bool Application::setAnnotationText(std::string_view id, std::string_view text) {
  Document next = document();
  if (!model::setAnnotationText(next, id, text).changed) return false;
  return commit(std::move(next));
}

void Application::finishTextEditing(std::string_view id) {
  for (const auto& a : document().annotations)
    if (a.id == id && a.kind == "text" && trim(a.text).empty()) {
      Document next = document();
      model::deleteAnnotations(next, {std::string(id)});
      commit(std::move(next));
      break;
    }
  endInteraction();
}

bool Application::setAnnotationRect(std::string_view id, model::Rect r) {
  Document next = document();
  if (!model::setAnnotationRect(next, id, r).changed) return false;
  return commit(std::move(next));
}

bool Application::setAnnotationStyle(std::string_view kind, std::string_view field, const Value& value) {
  Document next = document();
  if (!model::setAnnotationStyle(next, m_selection.annotations, kind, field, value).changed) return false;
  return commit(std::move(next));
}

std::string Application::exportActiveTab() const {
  return model::writeJsonExport(document());
}

}  // namespace orv::app
