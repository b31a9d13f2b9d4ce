#pragma once
// The segment graph: node keys joined over cables (and Wi-Fi); a broadcast domain is a connected set.
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "model/document.h"

namespace orv::engine {

/// A hash over ids that looks up by string view without making a string.
struct IdHash {
  using is_transparent = void;
  std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
};
/// Positions by id.
using IdIndex = std::unordered_map<std::string, std::size_t, IdHash, std::equal_to<>>;

struct DeviceLookup;
struct GraphOptions;

class SegmentGraph {
 public:
  struct Edge {
    int to;
    int cable;  // index into the cable list the graph was built from
  };

  int node(std::string_view key) const;
  /// Adds a node (or finds it); `device` is the position of the device the key belongs to, -1 unknown.
  int addNode(const std::string& key, int device = -1);
  /// The position of the device a node belongs to, as given when it was added; -1 when unknown.
  int nodeDevice(int node) const { return m_nodeDevice[node]; }
  /// The node whose key is the device's own id, by the device's position; -1 when there is none. Known
  /// for graphs built over device positions (not physical ones).
  int deviceNode(int device) const {
    return device >= 0 && device < static_cast<int>(m_deviceNode.size()) ? m_deviceNode[device] : -1;
  }
  /// Records the node of a device's own id; `device` is its position.
  void setDeviceNode(int device, int node);
  void addEdge(int a, int b, int cable);
  const std::string& key(int node) const { return m_keys[node]; }
  const std::vector<Edge>& edges(int node) const { return m_adj[node]; }
  std::size_t size() const { return m_keys.size(); }

  /// The connected set of every node, numbered; computed once and kept.
  int component(int node) const;
  /// The keys reachable from a key (the key alone when it has no node).
  std::vector<std::string> segmentOf(std::string_view key) const;

  /// The first path found: from keys in order, and for each the to keys in order; the cable indexes.
  std::optional<std::vector<int>> firstPath(const std::vector<std::string>& from,
                                            const std::vector<std::string>& to) const;
  std::optional<std::vector<int>> shortestCablePath(std::string_view from, std::string_view to) const {
    return firstPath({std::string(from)}, {std::string(to)});
  }

  /// A breadth-first search from one key, kept to answer paths to many targets.
  struct SearchTree {
    int start = -1;
    std::vector<int> parentNode;  // -2 unreached, -1 the start
    std::vector<int> parentCable;
  };
  SearchTree searchFrom(std::string_view key) const;
  /// The path of a search to a key: the cables from the start, or nothing when it is not reached.
  std::optional<std::vector<int>> pathTo(const SearchTree& tree, std::string_view key) const;

  /// Whether the connected set of a node is a tree (one path between any two of its nodes).
  bool componentIsTree(int node) const;
  /// Paths from every node of a tree component to `target`: the cable leading one step closer, or -1.
  /// Filled by one search from `target`; in a tree this is the only path, so it equals the path a
  /// search from the other end finds. `parentNode` holds -2 for every node on entry (it is sized here
  /// when it is smaller than the graph); the nodes the search reached are listed in `reached`, so that
  /// the caller can set them back to -2 and use the arrays again without clearing them whole.
  void pathsTowards(int target, std::vector<int>& parentNode, std::vector<int>& parentCable,
                    std::vector<int>& reached) const;

  std::unordered_set<std::string> stormKeys;

 private:
  friend SegmentGraph buildSegmentGraph(const model::SharedList<model::Cable>&, const DeviceLookup&,
                                        const std::vector<int>&, GraphOptions,
                                        const std::vector<std::pair<int, int>>*);
  std::unordered_map<std::string, int, IdHash, std::equal_to<>> m_index;
  std::vector<std::string> m_keys;
  std::vector<int> m_deviceNode;
  std::vector<std::vector<Edge>> m_adj;
  std::vector<int> m_nodeDevice;
  mutable std::vector<int> m_component;
  mutable std::vector<char> m_componentTree;
};

struct DeviceLookup {
  const model::SharedList<model::Device>* devices = nullptr;
  /// Builds its own index of the devices.
  explicit DeviceLookup(const model::SharedList<model::Device>& d);
  /// Uses an index that already exists.
  DeviceLookup(const model::SharedList<model::Device>& d, const IdIndex& index);
  DeviceLookup(const DeviceLookup&) = delete;  // it may point at its own index
  DeviceLookup& operator=(const DeviceLookup&) = delete;
  const model::Device* find(std::string_view id) const;
  int position(std::string_view id) const;

 private:
  IdIndex m_own;
  const IdIndex* m_index = nullptr;
};

struct GraphOptions {
  bool physical = false;     // plain device ids, power, VLANs and marks ignored
  bool ignorePower = false;  // every device counts as on (conflict detection)
};

/// Builds the graph over the cables; node keys come from the port attachments of the devices. `ends`,
/// when given, holds the device positions at the two ends of every cable, already looked up.
SegmentGraph buildSegmentGraph(const model::SharedList<model::Cable>& cables, const DeviceLookup& devices,
                               const std::vector<int>& knownVlans, GraphOptions options = {},
                               const std::vector<std::pair<int, int>>* ends = nullptr);

}  // namespace orv::engine
