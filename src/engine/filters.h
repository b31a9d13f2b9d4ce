#pragma once
// The checks a request passes after its path is found: access lists and firewall devices on the path,
// the target's host firewall, and the NAT an internet request needs. Until firewalls, access lists and
// NAT are configured anywhere in the network they allow everything.
#include <string>

#include "engine/delivery.h"
#include "engine/network_state.h"

namespace orv::engine {

struct FilterVerdict {
  bool allowed = true;
  std::string reason;           // "acl-blocked", "firewall-device-blocked" or "acl-reply-blocked"
  std::string blockedDeviceId;  // where the traffic stopped
};

/// Access lists on the transits and firewall devices on the hops of an ok outcome.
FilterVerdict filterPath(const NetworkState& state, const DeliveryOutcome& outcome,
                         const ProtocolSpec& protocol);
/// Whether the host firewall of the target lets the protocol in.
bool hostFirewallAdmits(const NetworkState& state, const model::Device& target, const ProtocolSpec& protocol);
/// "no-nat" when a private source leaves an enterprise router towards the internet without translation.
std::string natRequirement(const NetworkState& state, const std::string& sourceAddress,
                           const DeliveryOutcome& outcome);

}  // namespace orv::engine
