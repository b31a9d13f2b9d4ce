#pragma once
// The checks a request passes after its path is found: access lists and firewall devices on the path,
// the target's host firewall, the NAT an internet request needs, and what the WAN side of a consumer
// router lets in.
#include <optional>
#include <string>
#include <vector>

#include "base/message.h"
#include "engine/delivery.h"
#include "engine/network_state.h"
#include "model/filter_records.h"

namespace orv::engine {

struct FilterVerdict {
  bool allowed = true;
  std::string reason;           // "acl-blocked", "firewall-device-blocked" or "acl-reply-blocked"
  std::string blockedDeviceId;  // where the traffic stopped
  std::optional<FilterBlock> block;
  std::vector<AclHit> hits;
};

/// A port or number written as up to five digits (surrounding blanks allowed); nothing otherwise.
std::optional<int> portNumber(const std::string& text);

/// One packet as access lists see it.
struct Flow {
  std::string protocol;  // "ICMP", "TCP", "UDP" or "ESP"
  std::string source, destination;
  std::optional<int> sourcePort, destinationPort;
  std::string icmpKind;  // "echo" or "echo-reply" for ICMP
  bool reply = false;
  /// The request of a traffic kind: source port 49152 and the service port, ICMP as an echo.
  static Flow request(const ProtocolSpec& protocol, const std::string& source, const std::string& destination);
  /// The answer to this request: addresses and ports swapped.
  Flow replyTo() const;
};

/// What one access list decides for a flow. A list that does not exist (or has no rules) permits and
/// counts nothing.
struct AclDecision {
  bool exists = false;
  bool permit = true;
  std::optional<int> seq;  // the decisive rule; none for the implicit deny
};
AclDecision evaluateAcl(const model::RouterFilters& filters, const std::string& aclId, const Flow& flow);

/// Whether an address lies in address/wildcard ("255.255.255.255" matches anything).
bool wildcardMatch(const std::string& address, const std::string& pattern, const std::string& wildcard);
/// Whether a firewall-device address field (empty, "any", "*", "0.0.0.0/0", an address or a network
/// "address/prefix") matches an address.
bool firewallAddressMatch(const std::string& field, const std::string& address);

/// Whether a firewall device lets a packet through.
bool firewallDeviceAdmits(const model::Device& firewall, const std::string& source, const std::string& destination,
                          const ProtocolSpec& protocol);

/// Access lists on the transits and firewall devices on the hops of an ok outcome, then the reply through
/// stateless access lists. `destination` is the address the request goes to.
FilterVerdict filterPath(const NetworkState& state, const DeliveryOutcome& outcome, const std::string& sourceId,
                         const std::string& destination, const ProtocolSpec& protocol);
/// Whether the host firewall of the target lets the protocol in.
bool hostFirewallAdmits(const NetworkState& state, const model::Device& target, const ProtocolSpec& protocol);
/// The address router R translates a source to, for a packet entering on port `inPort` and leaving on
/// `outPort`; `sourceGateway` is the source's gateway when R is the first router on the way (else empty).
std::optional<std::string> natTranslate(const model::Device& router, int inPort, int outPort,
                                        const std::string& source, const std::string& sourceGateway,
                                        const std::string& destination);
/// "no-nat" when a private source leaves its last enterprise router towards the internet without
/// translation while NAT is required.
std::string natRequirement(const NetworkState& state, const std::string& sourceAddress,
                           const std::string& destination, const DeliveryOutcome& outcome);
bool isPrivateAddress(const std::string& address);

/// A request from `source` to the WAN address of consumer router `router`.
DeliveryOutcome wanSideAccess(const NetworkState& state, const model::Device& source, const model::Device& router,
                              const ProtocolSpec& protocol);

/// The words that name an access-list block in a message: "access-list 110 (rule 20) on R1 Gi0/0 in".
Message aclBlockText(const std::optional<FilterBlock>& block);
/// `message` with the access-list words of `block` in its placeholder `placeholder`.
Message withAclBlockText(Message message, const char* placeholder, const std::optional<FilterBlock>& block);

}  // namespace orv::engine
