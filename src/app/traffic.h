#pragma once
// Traffic the student starts and watches: ping and traceroute runs, the captured records of the whole
// program, the flash that travels a path once, what sniffers saw, and the log of actions grading reads.
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "app/part_context.h"
#include "app/ping_run.h"
#include "app/workspaces.h"
#include "engine/capture.h"
#include "engine/ping.h"

namespace orv::app {

/// One thing the student did that grading reads (a ping, a traceroute, ...).
struct ActionEntry {
  std::string kind;  // "ping", "browse"
  std::string tabId;
  std::string sourceLabel;
  std::string targetLabel;
  std::string targetAddress;
  bool success = false;
  std::string reason;
};

/// The single dot that travels a path once (a new one replaces it).
struct Flash {
  int id = 0;
  std::vector<engine::Hop> hops;
  std::string color = "#2563eb";
  double speed = 1;
  std::int64_t startWallMs = 0;
};

class Traffic {
 public:
  Traffic(PartContext& ctx, const Workspaces& workspaces);

  /// Pings from a device (an address or a device label) and records the ping for grading.
  engine::PingResult ping(const std::string& sourceId, const std::string& targetText);
  engine::PingResult traceroute(const std::string& sourceId, const std::string& targetText);
  /// Starts a ping (or traceroute) run that replaces the running one; its lines follow the clock.
  const PingRun& startPingRun(const std::string& sourceId, const std::string& targetText, bool traceroute);
  /// The running or last run, if it was not discarded.
  const PingRun* pingRun() const { return m_run ? &*m_run : nullptr; }
  /// Ends the run unfinished (its ping is not logged).
  void discardRun() {
    m_run.reset();
    m_runAction.reset();
  }
  /// After the network changed: a run whose path was taken away is discarded.
  void networkChanged();
  /// Devices are deleted: a run from one of them ends.
  void devicesDeleted(const std::vector<std::string>& deviceIds);
  const std::vector<ActionEntry>& actionLog() const { return m_actions; }
  /// Adds what another tool did (a page the browser opened) to the log grading reads.
  void recordAction(ActionEntry entry);
  /// Told of every action as it is logged (the task session follows them).
  std::function<void(const ActionEntry&)> onAction;

  /// Access-list hits of the traffic sent so far, in memory only: a ping counts four times, a web request
  /// once. `seq` none is the implicit deny.
  void countAclHits(const std::vector<engine::AclHit>& hits, int times);
  int aclHitCount(const std::string& routerId, const std::string& aclId, std::optional<int> seq) const;
  /// Clears the hits of a router, or of one of its lists.
  void clearAclHits(const std::string& routerId, const std::optional<std::string>& aclId = std::nullopt);

  engine::CaptureStore& captures() { return m_captures; }
  const engine::CaptureStore& captures() const { return m_captures; }
  /// The look-up and the web fetch over an ORV port, for ping, traceroute and the browsers; until the
  /// classroom link fills them they cannot send.
  engine::OrvPortRequests orvPort;
  void setCaptureRecording(const std::string& observer, bool on);
  void clearCaptureView(const std::string& observer);
  /// Starts the one flash (ignored for an empty path or with the animation off).
  void animateFlash(std::vector<engine::Hop> hops, std::string color = "#2563eb", double speed = 1);
  const Flash* flash() const { return m_flash ? &*m_flash : nullptr; }
  /// What network sniffers saw, per tab and protocol (for the grading rules).
  const std::set<std::pair<std::string, std::string>>& snifferObservations() const { return m_snifferSeen; }

  /// Writers of the records that repeat (routing and link protocols), called every 10 seconds.
  std::vector<std::function<void(engine::CaptureStore&, const engine::NetworkState&)>> periodicWriters;
  void writePeriodicRecords();

  // The run's timers on the simulated clock.
  /// When the next line, record or hop of the running run is due after `nowMs`.
  std::optional<std::int64_t> nextTimerMs(std::int64_t nowMs) const;
  /// When the next hop check or capture record is due.
  std::optional<std::int64_t> nextEventMs() const;
  /// Handles the next event (a hop is checked before the records of its moment are written); true when
  /// a record was written.
  bool runNextEvent();
  /// Whether the run shows new lines (or ends) between two moments.
  bool linesDue(std::int64_t fromMs, std::int64_t toMs) const;

 private:
  void writeCapture(PingRun::CaptureEvent& e);
  /// The ping of a result as the action log holds it; none when the target was not resolved.
  std::optional<ActionEntry> pingAction(const std::string& sourceId, const engine::PingResult& r) const;
  /// A played ping counts once it has finished: its action waits for the end of the run.
  std::optional<ActionEntry> m_runAction;

  PartContext& m_ctx;
  const Workspaces& m_workspaces;
  std::vector<ActionEntry> m_actions;
  std::optional<PingRun> m_run;
  int m_runCounter = 0;
  engine::CaptureStore m_captures;
  std::optional<Flash> m_flash;
  int m_flashCounter = 0;
  std::set<std::pair<std::string, std::string>> m_snifferSeen;
  std::map<std::tuple<std::string, std::string, int>, int>
      m_aclHits;  // router, list, sequence (-1: implicit)
};

}  // namespace orv::app
