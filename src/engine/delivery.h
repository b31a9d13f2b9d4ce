#pragma once
// Can a source reach a target, and along which cables: path resolution over the segment graph, through
// consumer-router NAT and routed through enterprise routers, and the checks that give the reason.
#include <optional>
#include <string>
#include <vector>

#include "engine/network_state.h"

namespace orv::engine {

struct ProtocolSpec {
  std::string protocol = "ICMP";  // "ICMP", "TCP" or "UDP"
  std::string port;
};

struct Hop {
  std::string cable;
  std::string fromDeviceId;
  std::string toDeviceId;
  bool operator==(const Hop&) const = default;
};

struct Transit {
  std::string routerId;
  std::string inKey;
  std::string outKey;
};

/// Where and why an access list or a firewall device stopped traffic.
struct FilterBlock {
  std::string kind;  // "acl" or "firewall"
  std::string deviceId, label;
  int hopIndex = 0;    // the hops the packet travelled before it stopped
  bool reply = false;  // the reply was stopped
  // Access lists only.
  std::string interfaceName, direction, aclId, routerIp;
  std::optional<int> seq;  // none: the implicit deny
};

/// One evaluation of an access list that exists: the decisive sequence, or none for the implicit deny.
struct AclHit {
  std::string routerId, aclId;
  std::optional<int> seq;
  bool operator==(const AclHit&) const = default;
};

struct DeliveryOutcome {
  bool ok = false;
  std::string reason;
  std::optional<std::vector<Hop>> hops;
  std::vector<Transit> transits;
  std::vector<Transit> returnTransits;
  std::string blockedDeviceId;
  std::string sourceSideGatewayIp;
  std::string targetSideGatewayIp;
  std::optional<FilterBlock> block;
  std::vector<AclHit> aclHits;
  // A request to a consumer router's WAN address: who answers, on which port, and how ("router",
  // "forward" or "dmz").
  std::string handledBy, via;
  std::string targetPort;
};

/// The hops of a cable list (indexes into state.cables) ordered from the start device.
std::vector<Hop> hopsFrom(const NetworkState& state, const std::string& startDeviceId,
                          const std::vector<int>& cables);

/// The routing devices' interfaces as forwarding sees them: enterprise routers, gateway-mode firewalls
/// (their two interfaces) and layer-3 switches (their SVIs). DHCP interfaces hold their assignment's address.
std::vector<RouterInterface> forwardingInterfaces(const model::Device& d,
                                                  const std::vector<DhcpAssignment>& assignments);
bool isRoutingDevice(const model::Device& d);

/// Decides whether `source` reaches `target` now; `targetAddress` replaces the target's own address
/// (for a WAN port target with an internet address).
DeliveryOutcome deliver(const NetworkState& state, const std::string& sourceId, const std::string& targetId,
                        const ProtocolSpec& protocol, const std::string& targetAddress = {});

/// The cables along which `router`, entered at its interface `inKey`, forwards traffic for `address` to
/// `target` (routes and automatic routing as for any request, no filters); nothing when it does not.
std::optional<std::vector<int>> forwardedPath(const NetworkState& state, const model::Device& router,
                                              const std::string& inKey, const std::string& address,
                                              const model::Device& target);

/// What an address names in the network.
struct ResolvedTarget {
  enum class Kind {
    SwitchManagement,
    RouterInterface,
    ServerManagement,
    ConsumerRouterWan,
    Device,
    InternetSite,
    Unresolved
  } kind = Kind::Unresolved;
  std::string deviceId;
  std::string nodeKey;
  std::string address;
  std::string siteName;
};
ResolvedTarget resolveTarget(const NetworkState& state, const std::string& address,
                             const Array& internetSites);

/// Delivery to a resolved target, by its kind.
DeliveryOutcome deliverTo(const NetworkState& state, const std::string& sourceId,
                          const ResolvedTarget& target, const ProtocolSpec& protocol);

}  // namespace orv::engine
