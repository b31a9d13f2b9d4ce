/*
 * Runs pings and traceroutes for the student and keeps what follows from them: the action log that
 * grading reads, access-list hit counters, the capture store, sniffer observations and the single
 * flash animation. ping() logs its action and counts ACL hits at once. startPingRun instead builds
 * a PingRun that plays on the simulated clock, and its ping action waits in m_runAction until
 * runNextEvent reaches the run's end. The owner polls nextTimerMs and nextEventMs and calls
 * runNextEvent. networkChanged and devicesDeleted discard a run whose path or source device is
 * gone.
 */
#include "app/traffic.h"

#include <algorithm>
#include <cstdint>

namespace orv::app {

Traffic::Traffic(PartContext& ctx, const Workspaces& workspaces) : m_ctx(ctx), m_workspaces(workspaces) {
  // Only the first capture per (active tab, protocol) pair is reported, because emplace returns
  // false for a pair already seen. The entry goes to onAction only and is never added to
  // m_actions.
  m_captures.onSnifferSaw = [this](const engine::CaptureRecord& r, const std::string&) {
    if (!m_snifferSeen.emplace(m_workspaces.activeTab().id, r.protocol).second) return;
    ActionEntry seen;
    seen.kind = "sniffer";
    seen.tabId = m_workspaces.activeTab().id;
    seen.targetLabel = r.protocol;
    if (onAction) onAction(seen);
  };
}

void Traffic::recordAction(ActionEntry entry) {
  m_actions.push_back(std::move(entry));
  if (onAction) onAction(m_actions.back());
}

// Returns nothing for an unresolved target, so such pings are never logged. When the source device
// is not in the network, its raw id is used as the label.
std::optional<ActionEntry> Traffic::pingAction(const std::string& sourceId, const engine::PingResult& r) const {
  if (!r.resolved) return std::nullopt;
  const model::Device* s = m_ctx.network().device(sourceId);
  return ActionEntry{"ping",          m_workspaces.activeTab().id, s ? s->label : sourceId, r.targetLabel,
                     r.targetAddress, r.outcome.ok,                r.outcome.reason};
}

engine::PingResult Traffic::ping(const std::string& sourceId, const std::string& targetText) {
  auto& random = m_ctx.random();
  // Reply times run from 1 to 8 ms: random() % 8 gives 0 to 7, plus one.
  auto replyMs = [&random] { return static_cast<int>(random() % 8) + 1; };
  const engine::NetworkState& network = m_ctx.network();
  engine::PingResult r = engine::ping(network, m_ctx.settings(), sourceId, targetText, replyMs, orvPort);
  if (auto action = pingAction(sourceId, r)) recordAction(std::move(*action));
  // Each of the four echoes meets the same access lists.
  countAclHits(r.outcome.aclHits, 4);
  return r;
}

void Traffic::countAclHits(const std::vector<engine::AclHit>& hits, int times) {
  for (const auto& h : hits)
    m_aclHits[{h.routerId, h.aclId, h.seq ? *h.seq : -1}] += times;
}

int Traffic::aclHitCount(const std::string& routerId, const std::string& aclId,
                         std::optional<int> seq) const {
  // Uses the same -1 mapping as countAclHits; a key never counted gives 0.
  auto it = m_aclHits.find({routerId, aclId, seq ? *seq : -1});
  return it == m_aclHits.end() ? 0 : it->second;
}

void Traffic::clearAclHits(const std::string& routerId, const std::optional<std::string>& aclId) {
  std::erase_if(m_aclHits, [&](const auto& e) {
    // Without a list id every entry of the router goes; with one, only that list's entries go.
    return std::get<0>(e.first) == routerId && (!aclId || std::get<1>(e.first) == *aclId);
  });
}

engine::PingResult Traffic::traceroute(const std::string& sourceId, const std::string& targetText) {
  // Unlike ping, a traceroute is neither logged nor counted against access lists.
  return engine::traceroute(m_ctx.network(), m_ctx.settings(), sourceId, targetText, orvPort);
}

const PingRun& Traffic::startPingRun(const std::string& sourceId, const std::string& targetText, bool trace) {
  engine::PingResult r;
  // Clears the action of any replaced run so that its ping is never logged. A traceroute run
  // leaves this empty and so is never logged at all.
  m_runAction.reset();
  if (trace) {
    r = traceroute(sourceId, targetText);
  } else {
    auto& random = m_ctx.random();
    auto replyMs = [&random] { return static_cast<int>(random() % 8) + 1; };
    r = engine::ping(m_ctx.network(), m_ctx.settings(), sourceId, targetText, replyMs, orvPort);
    countAclHits(r.outcome.aclHits, 4);
    m_runAction = pingAction(sourceId, r);
  }
  PingRun run = buildPingRun(r, m_ctx.network(), sourceId, trace, m_ctx.nowMs(), m_ctx.language());
  // Run ids start at 1 and grow with each run.
  run.id = ++m_runCounter;
  run.startWallMs = m_ctx.wallNowMs();
  m_run = std::move(run);
  m_ctx.notifyChanged();  // the clock has lines to show
  // The reference stays valid only until the next startPingRun or discardRun.
  return *m_run;
}

void Traffic::networkChanged() {
  if (m_run && runPathGone(*m_run, m_ctx.network())) discardRun();
}

void Traffic::devicesDeleted(const std::vector<std::string>& deviceIds) {
  if (m_run && std::find(deviceIds.begin(), deviceIds.end(), m_run->sourceId) != deviceIds.end())
    discardRun();
}

void Traffic::writeCapture(PingRun::CaptureEvent& e) {
  // The record is stamped when it is written, not when the run was built.
  e.record.timeMs = m_ctx.epochNowMs();
  // With no hops the record goes to one place; otherwise it is recorded along the hops, looking
  // devices up in the current network.
  if (e.hops.empty())
    m_captures.recordOn(std::move(e.record));
  else
    m_captures.recordAlong(std::move(e.record), e.hops,
                           [this](const std::string& id) { return m_ctx.network().device(id); });
  if (e.flash && !e.hops.empty()) {
    // A traceroute hop goes out and back.
    std::vector<engine::Hop> path = e.hops;
    // Appends the hops reversed with their ends swapped, so A→B, B→C becomes A→B, B→C, C→B, B→A.
    for (auto it = e.hops.rbegin(); it != e.hops.rend(); ++it)
      path.push_back({it->cable, it->toDeviceId, it->fromDeviceId});
    animateFlash(std::move(path), "#2563eb", 0.4);
  }
}

void Traffic::animateFlash(std::vector<engine::Hop> hops, std::string color, double speed) {
  // Each call replaces the previous flash, and the growing id lets a viewer tell a new flash from
  // the old one.
  if (hops.empty() || m_ctx.settings().packetAnimationSpeed == "off") return;
  m_flash = Flash{++m_flashCounter, std::move(hops), std::move(color), speed, m_ctx.wallNowMs()};
  m_ctx.notifyChanged();
}

void Traffic::setCaptureRecording(const std::string& observer, bool on) {
  m_captures.setRecording(observer, on);
  m_ctx.notifyChanged();
}

void Traffic::clearCaptureView(const std::string& observer) {
  m_captures.clearView(observer);
  m_ctx.notifyChanged();
}

void Traffic::writePeriodicRecords() {
  if (periodicWriters.empty()) return;
  // Compares the last sequence number before and after the writers run, so observers are notified
  // only when at least one record was added.
  const std::uint64_t before = m_captures.lastSeq();
  for (auto& write : periodicWriters)
    write(m_captures, m_ctx.network());
  if (m_captures.lastSeq() != before) m_ctx.notifyChanged();
}

// Takes the earliest of the first pending capture and, while the run is not done, the first
// schedule line after nowMs (or doneMs if none is left). The break relies on the schedule being
// ordered by time.
std::optional<std::int64_t> Traffic::nextTimerMs(std::int64_t nowMs) const {
  if (!m_run) return std::nullopt;
  std::optional<std::int64_t> next;
  if (!m_run->captures.empty()) next = m_run->captures.front().atMs;
  // The next line of the running ping, and its end.
  if (!m_run->doneAt(nowMs)) {
    std::int64_t due = m_run->doneMs;
    for (const auto& [at, line] : m_run->schedule)
      if (at > nowMs) {
        due = at;
        break;
      }
    if (!next || due < *next) next = due;
  }
  return next;
}

std::optional<std::int64_t> Traffic::nextEventMs() const {
  if (!m_run) return std::nullopt;
  std::optional<std::int64_t> next;
  // The run's end counts only while its ping action still waits to be logged.
  if (m_runAction) next = m_run->doneMs;
  if (!m_run->pendingHops.empty()) next = m_run->pendingHops.front().atMs;
  if (!m_run->captures.empty() && (!next || m_run->captures.front().atMs < *next))
    next = m_run->captures.front().atMs;
  return next;
}

bool Traffic::runNextEvent() {
  if (!m_run) return false;
  const bool hopPending = !m_run->pendingHops.empty();
  const bool capturePending = !m_run->captures.empty();
  // The run has ended once its hops and records of that moment are done: its ping is logged.
  const std::int64_t hopAt = hopPending ? m_run->pendingHops.front().atMs : INT64_MAX;
  const std::int64_t captureAt = capturePending ? m_run->captures.front().atMs : INT64_MAX;
  // The end is handled first only when it falls strictly before the next hop and the next record.
  // For example, with doneMs 300 and a hop at 300, the hop is checked first.
  if (m_runAction && m_run->doneMs < std::min(hopAt, captureAt)) {
    ActionEntry finished = std::move(*m_runAction);
    m_runAction.reset();
    recordAction(std::move(finished));
    return false;
  }
  // A hop and a record at the same moment: the hop is checked first (<=).
  if (hopPending && (!capturePending || m_run->pendingHops.front().atMs <= m_run->captures.front().atMs)) {
    checkTraceHop(*m_run, m_ctx.network());
    return false;
  }
  if (!capturePending) return false;
  // Moves the record out before erasing it from the run.
  PingRun::CaptureEvent e = std::move(m_run->captures.front());
  m_run->captures.erase(m_run->captures.begin());
  writeCapture(e);
  return true;
}

bool Traffic::linesDue(std::int64_t fromMs, std::int64_t toMs) const {
  if (!m_run) return false;
  // The window is (fromMs, toMs], so a line exactly at fromMs belongs to the previous window. For
  // example, from 100 to 200 a line at 100 is skipped and one at 200 counts.
  for (const auto& [at, line] : m_run->schedule)
    if (at > fromMs && at <= toMs) return true;
  return m_run->doneMs > fromMs && m_run->doneMs <= toMs;
}

}  // namespace orv::app
