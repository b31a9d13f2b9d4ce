#pragma once
// The derived state of the active network: what every reader (canvas, IP table, settings windows,
// requests) takes its view of the network from. Nothing here is ever stored in a document.
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "base/message.h"
#include "engine/addressing.h"
#include "engine/dhcp.h"
#include "engine/segment_graph.h"
#include "model/document.h"
#include "model/settings.h"

namespace orv::engine {

struct CompiledFilters;  // the access lists of a router, read for requests (filters.cpp)

/// The state of one link of a TAB port.
enum class TabLinkState { Connected, Waiting, Missing };

/// One address that another interface of the same segment also uses.
struct IpConflict {
  std::string deviceId;
  std::string rowKey;  // device id, or device id + "-" + suffix
  std::string nodeKey;
  std::string ipAddress;
  int segment = -1;
};

/// Who answers on an address: the first owner by the order target resolution checks them.
struct AddressOwner {
  int kind = 0;  // the order of the check that found it
  std::string deviceId;
  std::string nodeKey;
};

struct NetworkState {
  /// Devices of the network: the active tab's as they are, those of joined tabs with "tab~" ids and the
  /// tab name after their label.
  model::SharedList<model::Device> devices;
  /// Cables that carry a signal, including the derived "tablink~" cables between linked tabs.
  model::SharedList<model::Cable> cables;
  /// Every cable of the network, those without signal included (they still hold their ports).
  model::SharedList<model::Cable> allCables;
  /// Why a cable of the active tab carries no signal, by cable id.
  std::unordered_map<std::string, Message> cableProblems;
  /// The tabs joined into this network, the active tab first.
  std::vector<std::string> joinedTabIds;
  bool linked = false;
  /// Per TAB port device id of the network: the state of each of its links, in port order.
  std::unordered_map<std::string, std::vector<TabLinkState>> tabLinkStates;

  // The marks every router view carries (the same for all of them), from the settings.
  bool dynamicRouting = true;    // routing mode "auto"
  bool natRequired = true;       // enterprise routers need NAT towards the internet
  bool aclStateful = false;      // access lists remember the requests they let through
  bool vpnNatExemptAuto = true;  // VPN traffic is exempted from NAT by itself
  /// The VLANs present in the network.
  std::vector<int> vlans;
  /// The effective address of every device, by position.
  std::vector<std::optional<IpConfig>> effective;
  /// Addresses handed out by DHCP.
  std::vector<DhcpAssignment> assignments;
  /// The segment graph over the cables that carry a signal.
  SegmentGraph graph;

  // Activity, by position: devices with a usable address, devices that reach another device of their
  // subnet, and the cables (in `cables`) such traffic takes.
  std::vector<char> connectedDevices;
  std::vector<char> activeDevices;
  std::vector<char> activeCables;
  std::unordered_set<std::string> activeWanClientKeys;
  bool deviceConnected(std::string_view id) const { return flagOf(connectedDevices, deviceIndex, id); }
  bool deviceActive(std::string_view id) const { return flagOf(activeDevices, deviceIndex, id); }
  bool cableActiveById(std::string_view id) const { return flagOf(activeCables, cableIndex, id); }
  /// The ids of the active devices and cables, for tests and views that list them.
  std::vector<std::string> activeDeviceIds() const;
  std::vector<std::string> activeCableIds() const;
  /// Clients that obtained their address through an ORV port (filled with the classroom link).
  std::unordered_set<std::string> orvDhcpClients;

  /// IP conflicts over every cable of the network with every device counted as on.
  std::vector<IpConflict> conflicts;
  /// The graph conflicts and the IP table's segments are judged on: every cable, every device on. When
  /// every cable carries a signal and every device is on, that is the segment graph itself.
  const SegmentGraph& conflictGraph() const { return m_ownConflictGraph ? m_conflictGraph : graph; }
  void setConflictGraph(SegmentGraph g) {
    m_conflictGraph = std::move(g);
    m_ownConflictGraph = true;
  }
  /// Conflicts over the cables that carry a signal, as requests see them; worked out at the first request.
  mutable std::optional<std::vector<IpConflict>> requestConflicts;
  /// Address owners by address number; worked out at the first request.
  mutable std::optional<std::unordered_map<std::uint32_t, AddressOwner>> addressOwners;
  /// The access lists of each router read once, on the first request that meets them.
  mutable std::unordered_map<std::string, std::shared_ptr<const CompiledFilters>> compiledFilters;
  std::unordered_set<std::string> conflictNodeKeys;
  std::unordered_set<std::string> conflictDeviceIds;

  /// The warning lines in their order: loops first, then IP conflicts.
  std::vector<Message> warnings;

  const model::Device* device(std::string_view id) const;
  const model::Cable* cable(std::string_view id) const;

  /// The device state of every device by position (none, warning, active as 0, 1, 2).
  std::vector<signed char> deviceStates;

  /// Port numbers per device position, with a cable position beside each, held in one block.
  struct PortLists {
    std::vector<int> start;  // where each device's ports begin; one more entry than devices
    std::vector<int> ports;
    std::vector<int> cables;
    std::span<const int> portsOf(std::size_t pos) const {
      return pos + 1 < start.size()
                 ? std::span<const int>(ports).subspan(start[pos], start[pos + 1] - start[pos])
                 : std::span<const int>();
    }
    std::span<const int> cablesOf(std::size_t pos) const {
      return pos + 1 < start.size()
                 ? std::span<const int>(cables).subspan(start[pos], start[pos + 1] - start[pos])
                 : std::span<const int>();
    }
  };
  /// The ports that hold a cable, per device position (every cable of the network), each with the
  /// position of its cable in `allCables`.
  PortLists cabledPorts;
  /// The ports that hold a cable that carries a signal, per device position, each with the position of
  /// its cable in `cables`.
  PortLists signalPorts;
  /// The device positions at the two ends of every cable in `cables` (-1 when the device is unknown).
  std::vector<std::pair<int, int>> cableEnds;

  // Index from id to position, built once per recomputation.
  IdIndex deviceIndex;
  IdIndex cableIndex;
  /// The position of a device, -1 when it is not in the network.
  int devicePosition(std::string_view id) const {
    auto it = deviceIndex.find(id);
    return it == deviceIndex.end() ? -1 : static_cast<int>(it->second);
  }

  /// The records of joined tabs that the renamed copies above were made from, each with the copy's
  /// position (devices: in `devices`; cables: in `allCables`). Holding them keeps their identity valid,
  /// so the next recomputation can take a copy over while its record is unchanged.
  struct Copies {
    model::SharedList<model::Device> deviceSources;
    std::vector<std::size_t> devicePositions;
    model::SharedList<model::Cable> cableSources;
    std::vector<std::size_t> cablePositions;
  } joinedCopies;

 private:
  static bool flagOf(const std::vector<char>& flags, const IdIndex& index, std::string_view id) {
    auto it = index.find(id);
    return it != index.end() && it->second < flags.size() && flags[it->second];
  }
  SegmentGraph m_conflictGraph;
  bool m_ownConflictGraph = false;
};

struct RecomputeInput {
  const std::vector<model::Tab>* tabs = nullptr;  // the tabs of the active workspace
  std::string activeTabId;
  const model::Settings* settings = nullptr;
  bool activeTabRunsTask = false;  // a running task's tab is a network of its own
  /// The state before this change, if any: copies of joined tabs' records it made are taken over while
  /// the records are the same.
  const NetworkState* previous = nullptr;
  /// The DHCP leases of the active tab; none when it has never run a pass.
  const DhcpLeaseStore* dhcpLeases = nullptr;
};

/// Recomputes the derived state of the active network from the documents and the settings.
NetworkState recomputeNetwork(const RecomputeInput& input);

/// Whether where a device stands can change the network's state: a radio that is on reaches only as far
/// as its range. Moving other devices leaves the state as it is.
bool positionMatters(const model::Device& d);

/// "tablink~" + the two tab ids sorted and joined by "|".
std::string tabLinkCableId(const std::string& a, const std::string& b);

}  // namespace orv::engine
