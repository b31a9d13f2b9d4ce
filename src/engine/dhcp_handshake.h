#pragma once
// The DHCP exchange a new assignment shows in the capture.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "base/message.h"
#include "engine/delivery.h"
#include "engine/dhcp.h"
#include "engine/network_state.h"

namespace orv::engine {

/// One line of a DHCP exchange as the capture shows it, with the path it travels (client to server).
struct DhcpLine {
  std::string srcIp, dstIp, srcMac, dstMac;
  Message info;
  std::vector<Hop> hops;
};
/// The lines of the exchange that gave a client a new assignment: Discover, Offer, Request and ACK, or
/// the INIT-REBOOT Request and ACK when the client asks for the address it held, or a NAK before the
/// full exchange when it asked for another one. `store` is the lease store before this pass; `xid`
/// gives a new random 32-bit transaction id. Nothing when no path leads from the client to the server.
std::vector<DhcpLine> dhcpHandshake(const NetworkState& state, const DhcpAssignment& a,
                                    const DhcpLeaseStore& store, const std::function<std::uint32_t()>& xid);

}  // namespace orv::engine
