#pragma once
// Finding other copies of the program on the local network by DNS service discovery, without sockets:
// the names a copy announces, the messages it sends (announcement, goodbye, browse query), and the
// cache that turns received records into peers found and lost. The host's responder sends and reads
// the bytes.
#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/value.h"
#include "link/dns_message.h"

namespace orv::link {

inline constexpr const char* kServiceType = "_orvport._tcp.local";
inline constexpr std::uint32_t kServiceTtl = 4500;  // PTR and TXT
inline constexpr std::uint32_t kHostTtl = 120;      // SRV and A

/// A peer name or session code as announced: no control characters, at most 40 characters, trimmed.
std::string cleanAnnounced(std::string_view text);
/// The host label: the computer's name with every character other than an ASCII letter or digit as
/// "-", at most 40, without leading or trailing "-"; "orv-pc" when nothing is left.
std::string hostLabel(const std::optional<std::string>& computerName, const std::optional<std::string>& hostName,
                      const std::optional<std::string>& etcHostname);

/// What a copy announces.
struct Announcement {
  std::string hostLabel;
  int port = 0;
  std::string name, code;  // cleaned
  std::string instance() const { return hostLabel + "-" + std::to_string(port); }
  /// "PC-LOKAAL-3-42424._orvport._tcp.local".
  std::string fullName() const { return instance() + "." + kServiceType; }
  std::string hostName() const { return hostLabel + ".local"; }
};

/// The announcement's records with the addresses of the interface it goes out on; TTL 0 says goodbye.
DnsMessage announcementMessage(const Announcement& a, const std::vector<std::array<std::uint8_t, 4>>& addresses,
                               bool goodbye);
/// The question a browser asks.
DnsMessage browseQuery();
/// Whether a query asks for something of this announcement (the service, the instance or its host).
bool asksFor(const DnsMessage& query, const Announcement& a);

/// The records heard, and the peers they make.
class DiscoveryCache {
 public:
  struct Change {
    bool found = false;  // found (with the peer record) or lost
    std::string id;
    Value peer;  // {id, name, sessionCode, host, ips, port}
  };
  /// Takes in a response; records about `ownFullName` are ignored.
  std::vector<Change> feed(const DnsMessage& message, std::int64_t nowMs, const std::string& ownFullName);
  /// Forgets what has outlived its TTL.
  std::vector<Change> expire(std::int64_t nowMs);

 private:
  struct Held {
    DnsRecord record;
    std::int64_t until = 0;
  };
  std::vector<Change> resolveAll();
  std::vector<Held> m_records;
  std::map<std::string, Value> m_reported;  // peers reported found, by id
};

}  // namespace orv::link
