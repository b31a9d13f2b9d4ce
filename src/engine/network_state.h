#pragma once
// The derived state of the active network: what every reader (canvas, IP table, settings windows,
// requests) takes its view of the network from. Nothing here is ever stored in a document.
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "base/message.h"
#include "model/document.h"
#include "model/settings.h"

namespace orv::engine {

/// The state of one link of a TAB port.
enum class TabLinkState { Connected, Waiting, Missing };

struct NetworkState {
  /// Devices of the network: the active tab's as they are, those of joined tabs with "tab~" ids and the
  /// tab name after their label.
  std::vector<model::Device> devices;
  /// Cables that carry a signal, including the derived "tablink~" cables between linked tabs.
  std::vector<model::Cable> cables;
  /// Why a cable of the active tab carries no signal, by cable id.
  std::unordered_map<std::string, Message> cableProblems;
  /// The tabs joined into this network, the active tab first.
  std::vector<std::string> joinedTabIds;
  bool linked = false;
  /// Per TAB port device id of the network: the state of each of its links, in port order.
  std::unordered_map<std::string, std::vector<TabLinkState>> tabLinkStates;

  // Activity (filled as addressing, DHCP and Wi-Fi come in).
  std::unordered_set<std::string> connectedDeviceIds;
  std::unordered_set<std::string> activeDeviceIds;
  std::unordered_set<std::string> activeCableIds;
  std::unordered_set<std::string> activeWanClientKeys;

  /// The warning lines in their order: loops first, then IP conflicts.
  std::vector<Message> warnings;

  const model::Device* device(const std::string& id) const;
  const model::Cable* cable(const std::string& id) const;

  // Index from id to position, built once per recomputation.
  std::unordered_map<std::string, std::size_t> deviceIndex;
  std::unordered_map<std::string, std::size_t> cableIndex;
};

struct RecomputeInput {
  const std::vector<model::Tab>* tabs = nullptr;  // the tabs of the active workspace
  std::string activeTabId;
  const model::Settings* settings = nullptr;
  bool activeTabRunsTask = false;  // a running task's tab is a network of its own
};

/// Recomputes the derived state of the active network from the documents and the settings.
NetworkState recomputeNetwork(const RecomputeInput& input);

/// "tablink~" + the two tab ids sorted and joined by "|".
std::string tabLinkCableId(const std::string& a, const std::string& b);

}  // namespace orv::engine
