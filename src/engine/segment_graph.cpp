/*
 * Builds and queries an undirected graph whose nodes are string keys and whose edges are cable
 * indexes. buildSegmentGraph adds nodes and edges per cable, keyed by plain device ids or by port
 * attachments. Queries answer reachability and paths by breadth-first search. Component numbers
 * and tree flags are cached in mutable vectors; any addNode or addEdge clears them, so queries
 * made after building stay valid.
 */
#include "engine/segment_graph.h"

#include <algorithm>
#include <deque>

#include "base/text.h"
#include "engine/addressing.h"

namespace orv::engine {

int SegmentGraph::node(std::string_view key) const {
  auto it = m_index.find(key);
  return it == m_index.end() ? -1 : it->second;
}

// A new key gets the next index in every parallel vector; adding a key that already exists changes
// nothing and returns its index.
int SegmentGraph::addNode(const std::string& key, int device) {
  auto [it, inserted] = m_index.emplace(key, static_cast<int>(m_keys.size()));
  if (inserted) {
    m_keys.push_back(key);
    m_adj.emplace_back();
    m_nodeDevice.push_back(device);
    // The cached components no longer cover the new node, so they are dropped.
    m_component.clear();
    m_componentTree.clear();
  }
  return it->second;
}

void SegmentGraph::setDeviceNode(int device, int node) {
  if (device < 0) return;
  // Grows with -1 fillers so that devices without a recorded node keep reading as none.
  if (device >= static_cast<int>(m_deviceNode.size())) m_deviceNode.resize(device + 1, -1);
  m_deviceNode[device] = node;
}

// Each edge is stored at both ends, so every node's edge list counts it once.
void SegmentGraph::addEdge(int a, int b, int cable) {
  m_adj[a].push_back({b, cable});
  m_adj[b].push_back({a, cable});
  m_component.clear();
  m_componentTree.clear();
}

int SegmentGraph::component(int node) const {
  // The cache is rebuilt when its size differs from the node count, which is what the clearing in
  // addNode and addEdge triggers.
  if (m_component.size() != m_keys.size()) {
    m_component.assign(m_keys.size(), -1);
    int next = 0;
    std::vector<int> stack;
    // Depth-first labelling: each unlabelled node starts a new component number, counting up from
    // 0.
    for (int start = 0; start < static_cast<int>(m_keys.size()); ++start) {
      if (m_component[start] >= 0) continue;
      m_component[start] = next;
      stack.push_back(start);
      while (!stack.empty()) {
        int n = stack.back();
        stack.pop_back();
        for (const auto& e : m_adj[n])
          if (m_component[e.to] < 0) {
            m_component[e.to] = next;
            stack.push_back(e.to);
          }
      }
      ++next;
    }
  }
  return m_component[node];
}

bool SegmentGraph::componentIsTree(int node) const {
  if (m_componentTree.size() != m_keys.size()) {
    std::vector<long long> nodes, edgeEnds;
    for (int n = 0; n < static_cast<int>(m_keys.size()); ++n) {
      int k = component(n);
      if (k >= static_cast<int>(nodes.size())) nodes.resize(k + 1), edgeEnds.resize(k + 1);
      ++nodes[k];
      edgeEnds[k] += static_cast<long long>(m_adj[n].size());
    }
    m_componentTree.assign(m_keys.size(), 0);
    for (int n = 0; n < static_cast<int>(m_keys.size()); ++n) {
      int k = component(n);
      // Each edge is counted at both of its ends. A component is a tree when it has one edge fewer
      // than it has nodes: 3 nodes with 4 ends means 2 edges, which is a tree.
      m_componentTree[n] = edgeEnds[k] / 2 == nodes[k] - 1;
    }
  }
  return m_componentTree[node];
}

void SegmentGraph::pathsTowards(int target, std::vector<int>& parentNode, std::vector<int>& parentCable,
                                std::vector<int>& reached) const {
  // Only missing entries are filled; existing ones must already hold -2 and -1, as the caller
  // promises.
  if (parentNode.size() < m_keys.size()) parentNode.resize(m_keys.size(), -2);
  if (parentCable.size() < m_keys.size()) parentCable.resize(m_keys.size(), -1);
  reached.clear();
  reached.push_back(target);
  parentNode[target] = -1;
  // reached doubles as the breadth-first queue, so on return it lists every node the search
  // touched.
  for (std::size_t head = 0; head < reached.size(); ++head) {
    const int n = reached[head];
    for (const auto& e : m_adj[n]) {
      if (parentNode[e.to] != -2) continue;
      parentNode[e.to] = n;
      parentCable[e.to] = e.cable;
      reached.push_back(e.to);
    }
  }
}

SegmentGraph::SearchTree SegmentGraph::searchFrom(std::string_view key) const {
  SearchTree t;
  t.start = node(key);
  if (t.start < 0) return t;
  // Unlike pathsTowards, this search fills fresh arrays on every call.
  t.parentNode.assign(m_keys.size(), -2);
  t.parentCable.assign(m_keys.size(), -1);
  std::vector<int> queue{t.start};
  t.parentNode[t.start] = -1;
  for (std::size_t head = 0; head < queue.size(); ++head) {
    int n = queue[head];
    for (const auto& e : m_adj[n]) {
      if (t.parentNode[e.to] != -2) continue;
      t.parentNode[e.to] = n;
      t.parentCable[e.to] = e.cable;
      queue.push_back(e.to);
    }
  }
  return t;
}

std::optional<std::vector<int>> SegmentGraph::pathTo(const SearchTree& tree, std::string_view key) const {
  if (tree.start < 0) return std::nullopt;
  int target = node(key);
  // A target the search never reached has no path, as does a key with no node.
  if (target < 0 || tree.parentNode[target] == -2) return std::nullopt;
  std::vector<int> cables;
  // Walks parents back to the start, which holds -1, then reverses the list into start-to-target
  // order.
  for (int n = target; tree.parentNode[n] >= 0; n = tree.parentNode[n])
    cables.push_back(tree.parentCable[n]);
  std::reverse(cables.begin(), cables.end());
  return cables;
}

std::vector<std::string> SegmentGraph::segmentOf(std::string_view key) const {
  int n = node(key);
  // A key without a node is a segment of its own.
  if (n < 0) return {std::string(key)};
  int c = component(n);
  std::vector<std::string> out;
  for (int i = 0; i < static_cast<int>(m_keys.size()); ++i)
    if (component(i) == c) out.push_back(m_keys[i]);
  return out;
}

std::optional<std::vector<int>> SegmentGraph::firstPath(const std::vector<std::string>& from,
                                                        const std::vector<std::string>& to) const {
  // Arrays are shared by all start keys; only seen is reset per start, and parents are read only
  // for nodes marked seen.
  std::vector<int> parentNode(m_keys.size()), parentCable(m_keys.size());
  std::vector<char> seen(m_keys.size());
  for (const auto& f : from) {
    int start = node(f);
    if (start < 0) {
      // A key without a node reaches only itself.
      for (const auto& t : to)
        if (t == f) return std::vector<int>{};
      continue;
    }
    std::fill(seen.begin(), seen.end(), 0);
    std::deque<int> queue{start};
    seen[start] = 1;
    parentNode[start] = -1;
    while (!queue.empty()) {
      int n = queue.front();
      queue.pop_front();
      for (const auto& e : m_adj[n]) {
        if (seen[e.to]) continue;
        seen[e.to] = 1;
        parentNode[e.to] = n;
        parentCable[e.to] = e.cable;
        queue.push_back(e.to);
      }
    }
    // The first target in the given order that was reached wins, even if a later one is closer; a
    // start equal to a target gives an empty path.
    for (const auto& t : to) {
      int target = node(t);
      if (target < 0 || !seen[target]) continue;
      std::vector<int> cables;
      // The walk stops at the start, whose parent is -1.
      for (int n = target; parentNode[n] >= 0 && n != start; n = parentNode[n])
        cables.push_back(parentCable[n]);
      std::reverse(cables.begin(), cables.end());
      return cables;
    }
  }
  return std::nullopt;
}

DeviceLookup::DeviceLookup(const model::SharedList<model::Device>& d) : devices(&d) {
  m_own.reserve(d.size());
  for (std::size_t i = 0; i < d.size(); ++i)
    m_own.emplace(d[i].id, i);
  // The lookup points at its own map, which is why copying is forbidden: a copy would point at the
  // original's map.
  m_index = &m_own;
}

DeviceLookup::DeviceLookup(const model::SharedList<model::Device>& d, const IdIndex& index)
    : devices(&d), m_index(&index) {}

int DeviceLookup::position(std::string_view id) const {
  auto it = m_index->find(id);
  return it == m_index->end() ? -1 : static_cast<int>(it->second);
}

const model::Device* DeviceLookup::find(std::string_view id) const {
  int p = position(id);
  return p < 0 ? nullptr : &(*devices)[p];
}

SegmentGraph buildSegmentGraph(const model::SharedList<model::Cable>& cables, const DeviceLookup& devices,
                               const std::vector<int>& vlans, GraphOptions options,
                               const std::vector<std::pair<int, int>>* ends) {
  SegmentGraph g;
  g.m_index.reserve(cables.size() + 16);
  g.m_keys.reserve(cables.size() + 16);
  g.m_adj.reserve(cables.size() + 16);
  g.m_nodeDevice.reserve(cables.size() + 16);
  // Physical graphs never index devices by position; the others need a slot for every device so
  // nodeAt can store a node per position.
  if (!options.physical) g.m_deviceNode.assign(devices.devices->size(), -1);
  // The node of a key at a device: a device's own id is found by its position without hashing.
  auto nodeAt = [&](const std::string& key, int pos, const model::Device* d) {
    // Only a device's own id goes through the position cache; attachment keys and unknown devices
    // are looked up by hash.
    if (!d || key != d->id) return g.addNode(key, pos);
    int& n = g.m_deviceNode[pos];
    if (n < 0) n = g.addNode(key, pos);
    return n;
  };
  for (int ci = 0; ci < static_cast<int>(cables.size()); ++ci) {
    const model::Cable& c = cables[ci];
    if (options.physical) {
      g.addEdge(g.addNode(c.from.deviceId), g.addNode(c.to.deviceId), ci);
      continue;
    }
    // Positions from ends must line up with the cable list by index.
    const int fromPos = ends ? (*ends)[ci].first : devices.position(c.from.deviceId);
    const int toPos = ends ? (*ends)[ci].second : devices.position(c.to.deviceId);
    const model::Device* from = fromPos < 0 ? nullptr : &(*devices.devices)[fromPos];
    const model::Device* to = toPos < 0 ? nullptr : &(*devices.devices)[toPos];
    if (!options.ignorePower) {
      auto off = [](const model::Device* d, int port) {
        // A switched-off device drops its cables, except a server's port 1, which stays connected.
        return d && !model::isOn(*d) && !(d->type == model::DeviceType::SERVER && port == 1);
      };
      if (off(from, c.from.portIndex) || off(to, c.to.portIndex)) continue;
    }
    // An end device or an unmanaged switch attaches with its own id to any VLAN: no list needed.
    auto plainEnd = [](const model::Device* d, int port) { return !d || attachesAsItself(*d, port); };
    const bool fromPlain = plainEnd(from, c.from.portIndex), toPlain = plainEnd(to, c.to.portIndex);
    // When both ends attach as themselves, the cable is a single edge between the two device ids.
    if (fromPlain && toPlain) {
      g.addEdge(nodeAt(c.from.deviceId, fromPos, from), nodeAt(c.to.deviceId, toPos, to), ci);
      continue;
    }
    auto fa = fromPlain ? std::vector<Attachment>{{0, c.from.deviceId, false}}
                        : portAttachments(from, c.from.deviceId, c.from.portIndex, vlans);
    auto ta = toPlain ? std::vector<Attachment>{{0, c.to.deviceId, false}}
                      : portAttachments(to, c.to.deviceId, c.to.portIndex, vlans);
    // Otherwise every matching pair of attachments gets its own edge, all carrying the same cable
    // index.
    for (const auto& a : fa)
      for (const auto& b : ta)
        if (attachmentsMatch(a, b)) g.addEdge(nodeAt(a.key, fromPos, from), nodeAt(b.key, toPos, to), ci);
  }
  return g;
}

}  // namespace orv::engine
