#include "engine/filters.h"

namespace orv::engine {

// Access lists, firewall devices, host firewalls and NAT rules are read here once they can be configured;
// a network without them lets every request through.

FilterVerdict filterPath(const NetworkState&, const DeliveryOutcome&, const ProtocolSpec&) {
  return {};
}

bool hostFirewallAdmits(const NetworkState&, const model::Device&, const ProtocolSpec&) {
  return true;
}

std::string natRequirement(const NetworkState&, const std::string&, const DeliveryOutcome&) {
  return {};
}

}  // namespace orv::engine
