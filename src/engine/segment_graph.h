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
  /// search from the other end finds.
  void pathsTowards(int target, std::vector<int>& parentNode, std::vector<int>& parentCable) const;

  std::unordered_set<std::string> stormKeys;

 private:
  std::unordered_map<std::string, int> m_index;
  std::vector<std::string> m_keys;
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
  DeviceLookup(const model::SharedList<model::Device>& d, const std::unordered_map<std::string, std::size_t>& index);
  DeviceLookup(const DeviceLookup&) = delete;  // it may point at its own index
  DeviceLookup& operator=(const DeviceLookup&) = delete;
  const model::Device* find(const std::string& id) const;
  int position(const std::string& id) const;

 private:
  std::unordered_map<std::string, std::size_t> m_own;
  const std::unordered_map<std::string, std::size_t>* m_index = nullptr;
};

struct GraphOptions {
  bool physical = false;     // plain device ids, power, VLANs and marks ignored
  bool ignorePower = false;  // every device counts as on (conflict detection)
};

/// Builds the graph over the cables; node keys come from the port attachments of the devices.
SegmentGraph buildSegmentGraph(const model::SharedList<model::Cable>& cables, const DeviceLookup& devices,
                               const std::vector<int>& knownVlans, GraphOptions options = {});

}  // namespace orv::engine
