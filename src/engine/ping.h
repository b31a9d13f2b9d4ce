#pragma once
// Ping and traceroute as the ping tool and the command prompt show them: the outcome of the request
// and the lines it prints, 650 ms apart.
#include <functional>
#include <string>
#include <vector>

#include "base/message.h"
#include "engine/delivery.h"
#include "engine/dns.h"
#include "engine/network_state.h"

namespace orv::engine {

inline constexpr int kPingLineMs = 650;

struct TraceHop {
  std::string deviceId;
  std::string label;
  std::string ipAddress;
  std::vector<Hop> path;  // the hops from the source to this hop
  bool timedOut = false;
};

struct PingResult {
  std::vector<Message> lines;  // the log, the header first
  DeliveryOutcome outcome;
  bool resolved = false;  // the target named a device or address of the network
  std::string targetDeviceId;
  std::string targetLabel;
  std::string targetAddress;
  /// The address the requests are sent from: the source's own, or for a router the interface's.
  std::string sourceAddress;
  /// A traceroute's hops, one line each after the two header lines.
  std::vector<TraceHop> traceHops;
};

/// The result lines of an outcome; `replyMs` gives the reply times (1 to 8 ms).
std::vector<Message> pingLines(const DeliveryOutcome& outcome, const std::string& targetLabel,
                               const std::string& targetAddress, const std::function<int()>& replyMs);

/// A ping of `targetText` (an address or a device label) from `sourceId`.
/// A name that no DNS server can be asked about is offered to `orvPort`'s look-up.
PingResult ping(const NetworkState& state, const model::Settings& settings, const std::string& sourceId,
                const std::string& targetText, const std::function<int()>& replyMs,
                const OrvPortRequests& orvPort = {});

/// The hops a traceroute reports for an outcome.
std::vector<TraceHop> tracerouteHops(const NetworkState& state, const std::string& sourceId,
                                     const std::string& targetDeviceId, const std::string& targetLabel,
                                     const std::string& targetAddress, const DeliveryOutcome& outcome);

/// A traceroute of `targetText` from `sourceId`: the header, one line per hop and the closing lines.
PingResult traceroute(const NetworkState& state, const model::Settings& settings, const std::string& sourceId,
                      const std::string& targetText, const OrvPortRequests& orvPort = {});

/// Whether an IP conflict over the cables that carry a signal involves the devices or the address.
bool hasConflict(const NetworkState& state, const std::vector<std::string>& deviceIds,
                 const std::string& address);

}  // namespace orv::engine
