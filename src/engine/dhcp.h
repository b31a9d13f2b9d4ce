#pragma once
// DHCP: which address every client that asks for one holds in this pass of the network, from the
// servers it reaches, and the per-tab lease store that keeps those addresses stable between passes.
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "engine/addressing.h"
#include "engine/segment_graph.h"
#include "model/dhcp_scope.h"
#include "model/document.h"

namespace orv::engine {

using model::DhcpConfig;
using model::DhcpScope;
using model::dhcpConfig;

/// An exclusion list: the inclusive ranges of its valid pieces, and the invalid pieces as written.
struct Excludes {
  std::vector<std::pair<std::uint32_t, std::uint32_t>> ranges;
  std::vector<std::string> invalid;
  bool contains(std::uint32_t address) const;
};
/// Splits at runs of commas, semicolons and white space; a piece is one address or two joined by one
/// hyphen, the first not above the last.
Excludes parseExcludes(std::string_view text);

/// The addresses servers leased to clients, and the last address every client held; one per tab, kept
/// in memory only.
struct DhcpLeaseStore {
  std::map<std::string, std::map<std::string, std::string>> leases;  // server id -> client key -> address
  std::map<std::string, std::string> cache;                          // client key -> address
  bool operator==(const DhcpLeaseStore&) const = default;
};

/// The key of the interface a device asks DHCP for an address on; empty when it does not ask (and for an
/// enterprise router, whose interfaces ask each for itself).
std::string dhcpClientKey(const model::Device& d);

struct NetworkState;

/// The assignment pass over the devices of a network and the graph of its cables that carry a signal
/// (`state.devices`, `state.graph`; relays forward by the routes of `state`).
std::vector<DhcpAssignment> computeDhcpAssignments(const NetworkState& state, const DhcpLeaseStore& store);

/// The client keys of a device: the device itself, a consumer router's WAN side, or every enterprise-router
/// interface in DHCP mode that is not shut down, in interface order; none for a device that does not ask.
std::vector<std::string> dhcpClientKeys(const model::Device& d);

/// The store after a pass: servers and clients that no longer exist are forgotten, every current
/// assignment is leased and cached. A lease at a server the client no longer uses stays.
DhcpLeaseStore updatedLeaseStore(const DhcpLeaseStore& store, const std::vector<DhcpAssignment>& assignments,
                                 const model::SharedList<model::Device>& devices);

/// Each assignment as one key (client key, server id and address), sorted: passes that hand out the same
/// addresses have equal keys.
std::vector<std::string> assignmentKeys(const std::vector<DhcpAssignment>& assignments);

/// The end address suggested for a start address: the same first three octets, the last one the start's
/// plus the pool size less one, at most 254. Nothing when the start is not a valid address.
std::optional<std::string> suggestedEndIp(std::string_view startIp, int poolSize);

}  // namespace orv::engine
