/*
 * Turns a finished ping or traceroute result into a timed run. Its output lines, capture records
 * and traceroute hop checks all hang on one schedule measured from the start time. checkTraceHop
 * is called as each pending hop's time comes and may cut the schedule and captures short.
 * runPathGone compares the run's recorded devices and cables with the network after a change.
 */
#include "app/ping_run.h"

#include <algorithm>
#include <unordered_map>

#include "engine/filters.h"
#include "engine/links.h"
#include "model/operations.h"

namespace orv::app {

std::vector<Message> PingRun::logAt(std::int64_t nowMs) const {
  std::vector<Message> out;
  for (const auto& [at, line] : schedule)
    if (at <= nowMs) out.push_back(line);
  return out;
}

PingRun buildPingRun(const engine::PingResult& r, const engine::NetworkState& st, const std::string& sourceId,
                     bool trace, std::int64_t nowMs, i18n::Lang lang) {
  PingRun run;
  run.traceroute = trace;
  run.sourceId = sourceId;
  run.targetId = r.targetDeviceId;
  if (r.outcome.hops) run.hops = *r.outcome.hops;
  for (const auto& h : run.hops)
    if (const model::Cable* c = st.cable(h.cable)) run.pathCables.push_back(*c);
  // The header shows at once (a traceroute's with its empty line); every other line 650 ms after the last.
  std::int64_t at = nowMs;
  // A resolved traceroute shows two lines at once, and everything else shows one. With kPingLineMs
  // at 650, a ping of five lines started at t shows them at t, t+650, t+1300, t+1950 and t+2600,
  // and doneMs is t+3250.
  const std::size_t immediate = trace && r.resolved ? 2 : 1;
  for (std::size_t i = 0; i < r.lines.size(); ++i) {
    if (i >= immediate) at += engine::kPingLineMs;
    run.schedule.emplace_back(at, r.lines[i]);
  }
  run.doneMs = at + engine::kPingLineMs;
  // Each hop of a traceroute is tested against the network when its turn comes.
  for (std::size_t n = 0; n < r.traceHops.size(); ++n) {
    // Hop n's line comes right after the immediate lines. A timed-out hop is never checked, and a
    // hop beyond the schedule's end is skipped.
    const std::size_t line = immediate + n;
    if (line < run.schedule.size() && !r.traceHops[n].timedOut)
      run.pendingHops.push_back({run.schedule[line].first, line, r.traceHops[n].path});
  }
  // Capture records: four request/reply pairs on the schedule of the replies, the "Dropped" record, and
  // for a traceroute one request and one answer per hop.
  run.startMs = nowMs;
  run.blockedDeviceId = r.outcome.blockedDeviceId;
  std::string sourceIp = r.sourceAddress;
  // When the result carries no source address, the source's effective config supplies it, guarded
  // against a missing index entry, an out-of-range index or an empty slot.
  if (auto it = st.deviceIndex.find(sourceId); sourceIp.empty() && it != st.deviceIndex.end() &&
                                               it->second < st.effective.size() && st.effective[it->second])
    sourceIp = st.effective[it->second]->ipAddress;
  // Turns an outbound path into the reply's path by reversing the order and swapping each hop's
  // ends.
  auto reversed = [](std::vector<engine::Hop> hops) {
    std::reverse(hops.begin(), hops.end());
    for (auto& h : hops)
      std::swap(h.fromDeviceId, h.toDeviceId);
    return hops;
  };
  // Builds an ICMP record; back swaps the addresses so a reply runs from target to source.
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
  // A ping records only when the source address and a path are known. Request i and its reply
  // share the time of output line i.
  if (!sourceIp.empty() && !trace && !run.hops.empty()) {
    for (int i = 1; i <= 4; ++i) {
      const std::int64_t at = run.startMs + i * engine::kPingLineMs;
      run.captures.push_back({at, 0, record("app.echoPingRequest", Object{{"seq", i}}, false), run.hops});
      if (r.outcome.ok)
        run.captures.push_back(
            {at, 0, record("app.echoPingReply", Object{{"seq", i}}, true), reversed(run.hops)});
    }
    // A failed ping stopped by a device gets one dropped record at startMs + 700, on the blocking
    // device, with no hops to travel.
    if (!r.outcome.ok && !r.outcome.blockedDeviceId.empty()) {
      const model::Device* blocker = st.device(r.outcome.blockedDeviceId);
      engine::CaptureRecord dropped = record("app.droppedBy", Object{}, false);
      // An access list names itself; a firewall device or a host firewall is named by its device.
      const auto& block = r.outcome.block;
      const std::string why =
          block && block->kind == "acl"
              ? i18n::translate(lang, engine::aclBlockText(block))
              : blocker ? i18n::translate(lang, {"app.firewall2", {{"label", blocker->label}}, {}}) : std::string();
      dropped.info.params = {{"why", why}};
      dropped.info.keyParams = {{"what", block && block->reply ? "app.hetAntwoord" : "app.hetVerzoek"}};
      dropped.deviceIds = {r.outcome.blockedDeviceId};
      // With the blocking device not found, the record counts as layer 3.
      dropped.l3 = {!blocker || engine::isLayer3ForCapture(*blocker)};
      run.captures.push_back({run.startMs + 700, 0, dropped, {}});
    }
  }
  if (!sourceIp.empty() && trace) {
    for (const auto& hop : run.pendingHops) {
      const std::size_t n = hop.line - 1;  // hop numbers count from 1 after the two header lines
      engine::CaptureRecord request = record("app.traceRequest", Object{{"n", static_cast<int>(n)}}, false);
      request.dstIp = r.targetAddress;
      // The request goes out one step before its hop's line appears and is the only record marked
      // to flash. Its line lets checkTraceHop drop it if the hop times out.
      run.captures.push_back({hop.atMs - engine::kPingLineMs, hop.line, request, hop.path, true});
      // Only the final hop answers with a trace reply. Earlier hops answer with a time-to-live
      // record from their own address; hop 2 of 3, for example, gives ttl 2.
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
  // The stable sort keeps a request ahead of its reply when both have the same time.
  std::stable_sort(run.captures.begin(), run.captures.end(),
                   [](const auto& a, const auto& b) { return a.atMs < b.atMs; });
  return run;
}

void checkTraceHop(PingRun& run, const engine::NetworkState& network) {
  // Hops are checked in schedule order, so the front entry is the one whose turn has come.
  PingRun::PendingHop hop = run.pendingHops.front();
  run.pendingHops.erase(run.pendingHops.begin());
  const model::Device* source = network.device(run.sourceId);
  // The path holds only if the source is on and, for every hop, its cable still exists and its far
  // device exists and is on.
  bool holds = source && model::isOn(*source);
  for (const auto& h : hop.path) {
    bool cableThere = false;
    for (const auto& c : network.allCables)
      cableThere = cableThere || c.id == h.cable;
    const model::Device* to = network.device(h.toDeviceId);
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
  // This hop's records and those of every later hop go, while earlier hops' records stay.
  std::erase_if(run.captures, [&](const PingRun::CaptureEvent& e) { return e.line >= hop.line; });
}

bool runPathGone(const PingRun& run, const engine::NetworkState& network) {
  // The path is gone when the source, a non-empty target, or either end of any hop is missing from
  // the network.
  bool gone = !network.device(run.sourceId) || (!run.targetId.empty() && !network.device(run.targetId));
  for (const auto& h : run.hops)
    gone = gone || !network.device(h.fromDeviceId) || !network.device(h.toDeviceId);
  if (!gone && !run.pathCables.empty()) {
    std::unordered_map<std::string, const model::Cable*> byId;
    for (const auto& c : network.allCables)
      byId.emplace(c.id, &c);
    for (const auto& was : run.pathCables) {
      auto it = byId.find(was.id);
      // A cable counts as gone when its id is missing or its ends differ from the ones recorded at
      // the start, so replugging counts even though the id stays.
      if (it == byId.end() || it->second->from != was.from || it->second->to != was.to) gone = true;
    }
  }
  return gone;
}

}  // namespace orv::app
