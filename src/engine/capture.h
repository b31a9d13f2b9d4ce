#pragma once
// Captured traffic: the records every request writes, the store that keeps the newest of them for the
// whole program, and what each device's analyzer (or a sniffer) sees, with its MAC columns.
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "base/message.h"
#include "engine/delivery.h"
#include "model/document.h"

namespace orv::engine {

inline constexpr const char* kCaptureProtocols[] = {"ICMP",   "DHCP", "DNS",      "HTTP", "PRINT", "SMB",
                                                    "FTP",    "LDAP", "KERBEROS", "RIP",  "OSPF",  "EAP",
                                                    "RADIUS", "LACP", "IKE",      "ESP",  "RPC"};
inline constexpr std::size_t kCaptureLimit = 3000;

struct CaptureRecord {
  std::uint64_t seq = 0;
  std::int64_t timeMs = 0;  // wall-clock milliseconds since the epoch
  std::string protocol;
  std::string srcIp, dstIp;
  Message info;
  std::vector<std::string> deviceIds;  // the devices the record passes, in path order, each once
  std::vector<bool> l3;                // per device: whether it works at layer 3 for MAC purposes
  std::optional<std::string> srcMac, dstMac;
};

/// Whether a device counts as layer 3 for the MAC columns: everything but switches, bridging firewalls,
/// TAB ports, sniffers, access points and ORV ports.
bool isLayer3ForCapture(const model::Device& d);

/// A record as one observer sees it.
struct ObservedRecord {
  const CaptureRecord* record = nullptr;
  std::string srcMac, dstMac;  // "-" when unknown
};

class CaptureStore {
 public:
  struct View {
    bool recording = true;
    std::uint64_t clearedSeq = 0;
    std::uint64_t pausedSeq = 0;
    std::vector<std::pair<std::uint64_t, std::uint64_t>> gaps;  // seq ranges written while paused
  };

  /// Writes a record along the devices of the hops (nothing for an empty hop list); the devices are
  /// looked up for their layer. Returns the record when it was written.
  const CaptureRecord* recordAlong(CaptureRecord record, const std::vector<Hop>& hops,
                                   const std::function<const model::Device*(const std::string&)>& device);
  /// Writes a record whose devices and layers are given.
  const CaptureRecord* recordOn(CaptureRecord record);

  /// What an observer sees, oldest first, with the MAC columns worked out for it.
  std::vector<ObservedRecord> observerView(const std::string& observer) const;
  void setRecording(const std::string& observer, bool on);
  void clearView(const std::string& observer);
  const View& view(const std::string& observer) const;

  const std::deque<CaptureRecord>& records() const { return m_records; }
  std::uint64_t lastSeq() const { return m_lastSeq; }
  /// Told of every record that passes a network sniffer (for the grading rules).
  std::function<void(const CaptureRecord&, const std::string& snifferId)> onSnifferSaw;

 private:
  std::deque<CaptureRecord> m_records;
  std::uint64_t m_lastSeq = 0;
  std::map<std::string, View, std::less<>> m_views;
};

}  // namespace orv::engine
