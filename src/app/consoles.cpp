/*
 * Hands out one console per enterprise router on the active tab, created on first use and kept
 * until close or reset. submit runs a line and routes its effects to the store and rename
 * callbacks, to the ACL counters and to a ping run. refresh later passes a finished ping's lines
 * back to the console that started it.
 */
#include "app/consoles.h"

namespace orv::app {

Consoles::Consoles(PartContext& ctx, Traffic& traffic, const Workspaces& workspaces,
                   std::function<bool(const std::string&, const Value&)> storeRecord,
                   std::function<bool(const std::string&, const std::string&)> rename)
    : m_ctx(ctx),
      m_traffic(traffic),
      m_workspaces(workspaces),
      m_storeRecord(std::move(storeRecord)),
      m_rename(std::move(rename)) {}

config::RouterConsole* Consoles::console(const std::string& deviceId) {
  const model::Device* d = m_workspaces.activeTab().doc.findDevice(deviceId);
  if (!d || d->type != model::DeviceType::ROUTER_ENTERPRISE) return nullptr;
  auto it = m_consoles.find(deviceId);
  if (it == m_consoles.end())
    it = m_consoles.emplace(deviceId, std::make_unique<config::RouterConsole>(*d, m_ctx.language(), m_trees))
             .first;
  return it->second.get();
}

void Consoles::submit(const std::string& deviceId, const std::string& line) {
  config::RouterConsole* c = console(deviceId);
  if (!c) return;
  // console() just found this device as a router, so the lookup succeeds here.
  const model::Device router = *m_workspaces.activeTab().doc.findDevice(deviceId);
  const config::ConsoleResult r = c->submit(line, router, std::max(1, m_ctx.settings().maxDeviceNameLength));
  const EditGuard* guard = m_ctx.editGuard();
  const Message locked = guard ? guard->lockRefusal(deviceId, "console") : Message{};
  // Under a lock, a line that changed the record or host name also loses its other effects,
  // counter clearing and pings included.
  if ((r.recordChanged || r.hostname) && !locked.empty()) {
    // The teacher locked the router: the change is not stored (the copy follows the record again).
    c->note("% " + m_ctx.text(locked));
    m_ctx.notifyChanged();
    return;
  }
  if (r.recordChanged) m_storeRecord(deviceId, c->record());
  if (r.hostname) m_rename(deviceId, *r.hostname);
  // An empty list name is passed on as no list at all.
  if (r.clearCounters)
    m_traffic.clearAclHits(
        deviceId, r.clearCounters->empty() ? std::nullopt : std::optional<std::string>(*r.clearCounters));
  // Remembers the run's id; a new ping from the same console replaces the one awaited.
  if (r.ping) m_pings[deviceId] = m_traffic.startPingRun(deviceId, r.ping->target, r.ping->trace).id;
  m_ctx.notifyChanged();
}

void Consoles::refresh() {
  for (auto it = m_pings.begin(); it != m_pings.end();) {
    // Only the current run is known: an entry with another id was replaced and finishes with no
    // lines.
    const PingRun* run = m_traffic.pingRun();
    auto c = m_consoles.find(it->first);
    const bool ours = run && run->id == it->second;
    if (c == m_consoles.end()) {
      it = m_pings.erase(it);
      continue;
    }
    if (ours && !run->doneAt(m_ctx.nowMs())) {
      ++it;
      continue;
    }
    // Ended, or replaced by another run: what it printed joins the log.
    std::vector<std::string> lines;
    if (ours)
      for (const auto& l : run->logAt(m_ctx.nowMs()))
        lines.push_back(m_ctx.text(l));
    c->second->pingFinished(lines);
    it = m_pings.erase(it);
  }
}

void Consoles::close(const std::string& deviceId) {
  m_consoles.erase(deviceId);
  m_pings.erase(deviceId);
}

}  // namespace orv::app
