#pragma once
// DNS messages as multicast DNS service discovery sends them (RFC 1035 wire format, RFC 6762/6763 use):
// questions and the records a browser and a responder need — PTR, SRV, TXT, A, AAAA — with name
// compression when reading. Plain C++: the host's responder and browser send and read these bytes.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace orv::link {

enum DnsType : std::uint16_t { kDnsA = 1, kDnsPtr = 12, kDnsTxt = 16, kDnsAaaa = 28, kDnsSrv = 33, kDnsAny = 255 };

struct DnsQuestion {
  std::string name;  // dotted, without the final dot: "_orvport._tcp.local"
  std::uint16_t type = kDnsPtr;
  bool unicastResponse = false;  // the top bit of the class
  bool operator==(const DnsQuestion&) const = default;
};

struct DnsRecord {
  std::string name;
  std::uint16_t type = kDnsA;
  bool cacheFlush = false;  // the top bit of the class
  std::uint32_t ttl = 0;
  // The data, by type.
  std::string target;                 // PTR: the instance; SRV: the host
  std::uint16_t priority = 0, weight = 0, port = 0;  // SRV
  std::vector<std::string> txt;       // TXT: "key=value" strings
  std::array<std::uint8_t, 4> a{};    // A
  std::array<std::uint8_t, 16> aaaa{};  // AAAA
  std::vector<std::uint8_t> raw;      // any other type, as received
  bool operator==(const DnsRecord&) const = default;
};

struct DnsMessage {
  std::uint16_t id = 0;
  std::uint16_t flags = 0;  // 0x8400 for an authoritative response
  std::vector<DnsQuestion> questions;
  std::vector<DnsRecord> answers, authorities, additionals;
  bool isResponse() const { return (flags & 0x8000) != 0; }
  bool operator==(const DnsMessage&) const = default;
};

/// The message in a datagram; nothing when it is not a well-formed DNS message.
std::optional<DnsMessage> parseDnsMessage(const std::uint8_t* data, std::size_t size);
/// The datagram of a message (names written in full; labels over 63 bytes are cut).
std::vector<std::uint8_t> encodeDnsMessage(const DnsMessage& message);

/// A TXT property's value: the text after "key=" in the first string that has it.
std::optional<std::string> txtValue(const DnsRecord& record, const std::string& key);
/// Names compared as DNS compares them: ASCII letters without regard to case.
bool sameDnsName(const std::string& a, const std::string& b);

}  // namespace orv::link
