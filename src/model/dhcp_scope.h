#pragma once
// The DHCP configuration of a server, consumer router or WAN port as its `serverRoles` record holds it:
// the service switch, the main scope and the scopes per VLAN. Fields the program does not know stay in
// the record untouched.
#include <optional>
#include <string>
#include <vector>

#include "base/value.h"
#include "model/document.h"

namespace orv::model {

/// One range a DHCP server hands out and what clients get with an address. Addresses are text as typed;
/// empty means not set.
struct DhcpScope {
  std::string startIp, endIp, subnetMask, gateway, dns, dns2, excludes;
  /// VLAN scopes only: the VLAN id as typed (a whole number is stored as a number).
  std::string vlanIdText;
  Object record;  // the record read, with the fields the program does not know

  /// The VLAN id when it is a whole number, whatever its range.
  std::optional<int> vlanId() const;
  Value toValue(bool vlanScope) const;
  static DhcpScope fromValue(const Value& v);
};

struct DhcpConfig {
  bool enabled = false;
  DhcpScope main;
  std::vector<DhcpScope> vlanScopes;
};

/// The DHCP configuration of a device (nothing set when it has no roles record).
DhcpConfig dhcpConfig(const Device& d);
/// Writes the scopes into the device's roles record; the service switch and every other role stay.
void setDhcpScopes(Device& d, const DhcpScope& main, const std::vector<DhcpScope>& vlanScopes);

}  // namespace orv::model
