#pragma once
// A ping or traceroute as the student watches it: its lines appear one by one, 650 ms apart, and its
// capture records are written on the same schedule.
#include <cstdint>
#include <string>
#include <vector>

#include "base/message.h"
#include "engine/capture.h"
#include "engine/network_state.h"
#include "engine/ping.h"
#include "i18n/catalog.h"
#include "model/document.h"

namespace orv::app {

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

/// The run of a ping's or traceroute's result started at `nowMs`: the schedule of its lines, the hops a
/// traceroute checks when their turn comes, and its capture records.
PingRun buildPingRun(const engine::PingResult& r, const engine::NetworkState& network,
                     const std::string& sourceId, bool traceroute, std::int64_t nowMs, i18n::Lang lang);

/// A traceroute hop whose turn has come: when its path no longer holds the hop times out and the trace
/// ends there.
void checkTraceHop(PingRun& run, const engine::NetworkState& network);

/// Whether a change took the run's path away: its source, its target, a device on its path, or a cable of
/// its path deleted or plugged into another port.
bool runPathGone(const PingRun& run, const engine::NetworkState& network);

}  // namespace orv::app
