#pragma once
// Which devices and cables carry traffic, and which addresses conflict.
#include <string>
#include <unordered_set>
#include <vector>

#include "engine/network_state.h"

namespace orv::engine {

/// The device ids that share a segment with any attachment of the device.
std::vector<std::string> deviceDomain(const model::Device& d, const NetworkState& state);

/// Fills the activity sets of the state from its devices, cables, assignments and graph.
void computeActivity(NetworkState& state);

/// The device state of every device (none, warning, active) into `state.deviceStates`.
void computeDeviceStates(NetworkState& state);

/// The conflicts of the rows of the devices over the cables, every device counted as on. `sameGraph`
/// is a graph already built over exactly those cables with every device on, when there is one.
std::vector<IpConflict> findIpConflicts(const model::SharedList<model::Device>& devices,
                                        const model::SharedList<model::Cable>& cables,
                                        const std::vector<DhcpAssignment>& assignments,
                                        const std::vector<int>& vlans, SegmentGraph* graphOut = nullptr,
                                        const SegmentGraph* sameGraph = nullptr,
                                        const std::vector<std::optional<IpConfig>>* effective = nullptr);

}  // namespace orv::engine
