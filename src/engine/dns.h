#pragma once
// Names: the DNS records of servers, the resolver every device uses, and the way to the simulated
// internet that forwarded look-ups take.
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/delivery.h"
#include "engine/network_state.h"

namespace orv::engine {

/// A name or address as typed, made comparable: trimmed, lower-case, without a leading http:// or
/// https:// and without trailing slashes.
std::string normalName(std::string_view typed);

/// What a DNS server says about a name.
struct DnsAnswer {
  enum class Kind { Found, NotFound, Unreachable } kind = Kind::Unreachable;
  std::string address;
};
DnsAnswer queryDnsServer(const NetworkState& state, const Array& internetSites, const std::string& clientId,
                         const std::string& serverAddress, const std::string& name);

/// A name resolved by the client's DNS 1, then DNS 2: the address, or "no-dns", "dns-unreachable" or
/// "not-found". A "not found" from the first server that answers ends the look-up.
struct NameResolution {
  std::string address;
  std::string reason;
  bool found() const { return reason.empty(); }
};
/// The client's DNS servers in the order it asks them: DNS 1 and DNS 2, the valid ones.
std::vector<std::string> dnsServersOf(const NetworkState& state, const model::Device& client);

NameResolution resolveName(const NetworkState& state, const Array& internetSites, const std::string& clientId,
                           const std::string& name);

/// What a web fetch through an ORV port brings back (the classroom link answers it).
struct PeerWebReply {
  bool ok = false;
  std::string kind;  // "webpage", "page", "refused", "internet-site", "internet-portal"
  std::string targetLabel;
  std::string html;
  std::string reason;  // when not ok
};

/// The look-up and the fetch over an ORV port; each answers nothing when it cannot send.
struct OrvPortRequests {
  std::function<std::optional<PeerWebReply>(const std::string& address, int port)> webFetch;
  std::function<std::optional<NameResolution>(const std::string& name)> dnsLookup;
};

/// Delivery from a device to an internet address through the first WAN port that carries it, with the
/// filters and the NAT requirement; nothing when the network has no WAN port.
std::optional<DeliveryOutcome> reachInternet(const NetworkState& state, const std::string& sourceId,
                                             const std::string& address, const ProtocolSpec& protocol);

/// How a device that a web request reached answers it: a web server serves its page on TCP 80 and refuses
/// other ports; its host firewall must allow TCP 80; a device without the web service answers with the
/// generic connected page. A server whose index page was deleted answers 404.
struct WebAnswer {
  enum class Kind { Page, Connected, Refused, FirewallBlocked, NotFound } kind = Kind::Connected;
  std::string html;
};
WebAnswer webAnswer(const NetworkState& state, const model::Device& device, int port);

}  // namespace orv::engine
