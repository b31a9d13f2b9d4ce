#pragma once
// The filtering records of devices as the engine and the windows read them: host firewalls, firewall
// devices, enterprise-router access lists and NAT, consumer-router port forwarding. Each keeps the record
// it was read from, so that fields the program does not know survive an edit.
#include <optional>
#include <string>
#include <vector>

#include "base/value.h"
#include "model/document.h"

namespace orv::model {

/// One rule of a host firewall: protocol `ICMP`, `TCP`, `UDP` or `ALL`, a port as text (empty: every
/// port), action `allow` or `block`.
struct HostFirewallRule {
  std::string id, name, protocol = "ICMP", port, action = "allow";
  Object record;
};
struct HostFirewall {
  bool enabled = false;
  std::vector<HostFirewallRule> rules;
  Object record;
  static HostFirewall of(const Device& d);
  Value toValue() const;
};

struct FirewallDeviceRule {
  std::string id, source, destination, protocol = "ICMP", port, action = "allow";
};
struct FirewallDeviceConfig {
  std::string mode = "gateway";
  bool enabled = true;
  std::string gateway;
  std::vector<FirewallDeviceRule> rules;
  std::string defaultPolicy = "block";
  static FirewallDeviceConfig of(const Device& d);
};

struct StandardAclEntry {
  int number = 0;
  std::string action, network, wildcard;
};
/// A port condition of an extended rule: `eq`, `neq`, `gt`, `lt` or `range` (from `port` to `to`).
struct PortCondition {
  std::string op;
  int port = 0, to = 0;
};
struct ExtendedAclRule {
  int seq = 0;
  std::string action, protocol, source, sourceWildcard, destination, destinationWildcard;
  std::optional<PortCondition> sourcePort, destinationPort;
  std::string icmpType;  // "echo", "echo-reply" or empty
  bool established = false;
};
struct ExtendedAcl {
  std::string id;
  std::vector<ExtendedAclRule> rules;
};
/// Translate the sources a list permits to the address of a physical interface, overloaded.
struct NatRule {
  std::string acl, outsideInterface;
};
struct RouterFilters {
  std::vector<StandardAclEntry> standard;
  std::vector<ExtendedAcl> extended;
  std::vector<NatRule> natRules;
  static RouterFilters of(const Device& d);
  const ExtendedAcl* extendedList(const std::string& id) const;
};

struct PortForward {
  std::string id, externalPort, internalPort, internalIp, protocol = "TCP";
};
struct ConsumerRouterNat {
  std::string dmzHostIp;
  std::vector<PortForward> portForwards;
  static ConsumerRouterNat of(const Device& d);
};

/// Text of a value that may be stored as a number or as text.
std::string textOf(const Value* v);

}  // namespace orv::model
