#pragma once
// Layer-3 identity of devices: effective addresses, node keys, port attachments and address rows.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/message.h"
#include "model/document.h"

namespace orv::engine {

struct IpConfig {
  std::string ipAddress, subnetMask, gateway, dns;
  bool operator==(const IpConfig&) const = default;
};

/// An address handed out by a DHCP server, a consumer router, a WAN port or an ORV port.
struct DhcpAssignment {
  std::string clientKey;  // the node key of the interface that asked
  std::string serverId;   // the device that handed it out
  std::string ipAddress, subnetMask, gateway, dns, dns2;
  std::string relayKey;   // the router interface that relayed the request; empty when none did
};

/// The usable address of a device's main interface: a valid static pair, else its DHCP assignment.
std::optional<IpConfig> effectiveIpConfig(const model::Device& d,
                                          const std::vector<DhcpAssignment>& assignments);
/// The same with the device's assignment already found (null when it has none).
std::optional<IpConfig> effectiveIpConfig(const model::Device& d, const DhcpAssignment* assignment);
/// The WAN address of a consumer router.
std::optional<IpConfig> routerWanAddress(const model::Device& d,
                                         const std::vector<DhcpAssignment>& assignments);

// Node keys: the identity of one layer-2 attachment of an interface.
std::string lanKey(std::string_view id);
std::string lanVlanKey(std::string_view id, int vlan);
std::string wanKey(std::string_view id);
std::string switchVlanKey(std::string_view id, int vlan);
std::string wcdPortKey(std::string_view id, int port);
std::string routerPortKey(std::string_view id, int port);
std::string mgmtKey(std::string_view id);
/// The device id of a node key: the text before "::vlan", "::if", "::port", "::gi" or "::mgmt".
std::string keyDeviceId(std::string_view key);

/// A router interface of an enterprise router or a gateway-mode firewall, as the engine sees it.
struct RouterInterface {
  std::string name;  // "GigabitEthernet0/0" or "GigabitEthernet0/0.10"
  int port = -1;     // the port it sits on
  int vlan = 0;      // subinterfaces: the VLAN, 0 when none
  bool subinterface = false;
  std::string ipAddress, subnetMask;
  bool shutdown = true;
  bool dhcp = false;          // the address comes from a DHCP server
  std::string gateway;        // DHCP interfaces: the gateway handed out with the address
  std::string helperAddress;  // the DHCP server requests are relayed to; empty when none
  std::string key;
  bool up() const;
};
/// The interfaces of an enterprise router (each physical one followed by its subinterfaces) or the two
/// interfaces of a gateway-mode firewall; none for other devices. An interface in DHCP mode holds the
/// address of its assignment among `assignments`, and none without one.
std::vector<RouterInterface> routerInterfaces(const model::Device& d,
                                              const std::vector<DhcpAssignment>* assignments = nullptr);

/// The out-of-band management record of a server when it is enabled.
const Value* enabledOobManagement(const model::Device& d);
bool isManagedSwitch(const model::Device& d);
/// The access VLAN of a port (1 when absent or out of range) and whether the port is a trunk.
int accessVlan(const model::Device& d, int port);
bool isTrunk(const model::Device& d, int port);
bool isGatewayFirewall(const model::Device& d);

/// One way a port attaches to layer 2.
struct Attachment {
  int vlan = 0;  // 0 means any VLAN
  std::string key;
  bool tagged = false;
};
/// The VLANs present in the network.
std::vector<int> knownVlans(const model::SharedList<model::Device>& devices);
std::vector<Attachment> portAttachments(const model::Device* d, std::string_view deviceId, int port,
                                        const std::vector<int>& vlans);
bool attachmentsMatch(const Attachment& a, const Attachment& b);
/// Whether a port attaches with nothing but the device's own id, to any VLAN (what most ports do), so
/// that its attachments need not be worked out. False where that is not certain.
bool attachesAsItself(const model::Device& d, int port);
/// Whether the keys of a device are its own id alone.
bool keyedByOwnId(const model::Device& d);
/// The keys a path search starts from or goes to for a device.
std::vector<std::string> deviceKeys(const model::Device& d);

/// One address of a device: the basis of the IP table and of conflict detection.
struct AddressRow {
  std::string deviceId;
  std::string suffix;  // empty for the main row
  std::string nodeKey;
  std::string ipAddress;   // "-" when none
  std::string subnetMask;  // "-" when none
  Message status;
};
/// `effective`, when given, is the device's effective address already worked out.
std::vector<AddressRow> addressRows(const model::Device& d, const std::vector<DhcpAssignment>& assignments,
                                    const std::optional<IpConfig>* effective = nullptr);

}  // namespace orv::engine
