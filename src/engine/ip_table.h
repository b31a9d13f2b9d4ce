#pragma once
// The rows of the IP table: one per address row of every device of the network.
#include <string>
#include <vector>

#include "base/message.h"
#include "engine/network_state.h"

namespace orv::engine {

struct IpTableRow {
  std::string deviceId;
  std::string label;  // device label, then the suffix in parentheses when the row has one
  std::string type;   // the type tag
  std::string ipAddress, subnetMask;
  std::string nodeKey;
  Message segment;  // the segment label; "-" without node key
  Message domain;   // domain membership
  Message vlan;     // segment VLAN text
  std::string mac;
  std::vector<Message> connected;  // one line per cable; "-" when empty
  Message status;
  bool conflict = false;
};

std::vector<IpTableRow> ipTableRows(const NetworkState& state);

/// The label of the segment a node key belongs to, and its VLAN text.
Message segmentLabel(const NetworkState& state, const std::string& nodeKey);
Message segmentVlanText(const NetworkState& state, const std::string& nodeKey);

}  // namespace orv::engine
