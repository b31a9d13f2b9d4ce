/*
 * Builds the capture lines of the DHCP exchange behind one assignment, all sharing the hops of a
 * single client-to-server path. The path is taken straight through the graph, or else assembled
 * from the client to the relay plus the relay's forwarded route to the server. The server's
 * address comes from several sources in turn, and the lease store from before the pass chooses the
 * shape of the exchange: a full four-message exchange, a cached-address Request and ACK, or a
 * Request, a NAK and then the full exchange.
 */
#include "engine/dhcp_handshake.h"

#include <cstdio>

#include "engine/addressing.h"
#include "engine/delivery.h"
#include "model/ports.h"

namespace orv::engine {

using model::Device;
using model::DeviceType;

std::vector<DhcpLine> dhcpHandshake(const NetworkState& state, const DhcpAssignment& a,
                                    const DhcpLeaseStore& store, const std::function<std::uint32_t()>& xid) {
  std::vector<DhcpLine> lines;
  const std::string clientId = keyDeviceId(a.clientKey);
  const Device* client = state.device(clientId);
  const Device* server = state.device(a.serverId);
  if (!client || !server) return lines;
  // The way to the server: through its own segment, or to the relay and on along the relay's routes.
  auto path = state.graph.firstPath({a.clientKey}, deviceKeys(*server));
  // The relay route is tried only when there is no direct path and the assignment names a relay.
  // Both legs must exist; if either is missing, `path` stays empty and no lines are returned.
  if (!path && !a.relayKey.empty()) {
    const Device* relay = state.device(keyDeviceId(a.relayKey));
    std::string serverAddress;
    // When the server has no effective configuration, the address stays empty and is passed to
    // `forwardedPath` as it is.
    if (auto eff = effectiveIpConfig(*server, state.assignments)) serverAddress = eff->ipAddress;
    if (relay)
      if (auto toRelay = state.graph.firstPath({a.clientKey}, {a.relayKey}))
        if (auto on = forwardedPath(state, *relay, a.relayKey, serverAddress, *server)) {
          path = std::move(toRelay);
          path->insert(path->end(), on->begin(), on->end());
        }
  }
  if (!path) return lines;
  const std::vector<Hop> hops = hopsFrom(state, clientId, *path);
  const std::string clientMac = model::deviceMac(a.clientKey), serverMac = model::deviceMac(server->id);
  // A WCD server shows the assignment's gateway as its address. Other servers fall through to the
  // two look-ups below.
  std::string serverIp = server->type == DeviceType::WCD ? a.gateway : std::string();
  // `devicePosition` may return -1, and `effective` may be shorter than the device list, so both
  // bounds are checked before indexing.
  if (serverIp.empty())
    if (const int pos = state.devicePosition(server->id);
        pos >= 0 && static_cast<std::size_t>(pos) < state.effective.size())
      if (const auto& eff = state.effective[pos]) serverIp = eff->ipAddress;
  if (serverIp.empty())
    if (auto eff = effectiveIpConfig(*server, state.assignments)) serverIp = eff->ipAddress;
  // Each call draws a new id from `xid` and writes it as "0x" plus eight hex digits. For example,
  // 255 becomes "0x000000ff"; the 11-byte buffer holds those ten characters and the terminator.
  auto newXid = [&] {
    char buffer[11];
    std::snprintf(buffer, sizeof buffer, "0x%08x", static_cast<unsigned>(xid()));
    return std::string(buffer);
  };
  auto fromClient = [&](Message info) {
    lines.push_back({"0.0.0.0", "255.255.255.255", clientMac, "FF:FF:FF:FF:FF:FF", std::move(info), hops});
  };
  // Server lines are unicast to the assigned address and the client's MAC.
  auto fromServer = [&](Message info) {
    lines.push_back({serverIp, a.ipAddress, serverMac, clientMac, std::move(info), hops});
  };
  auto ack = [&](const std::string& id) {
    // The gateway and DNS parts are there only when set.
    fromServer({"app.dhcpAckLine",
                {{"address", a.ipAddress},
                 {"mask", a.subnetMask},
                 {"xid", id},
                 {"label", server->label},
                 {"gateway", a.gateway},
                 {"dns", a.dns}},
                {{"gatewayPart", a.gateway.empty() ? "" : "app.gateway"},
                 {"dnsPart", a.dns.empty() ? "" : "app.dns"}}});
  };
  // All four messages of one full exchange share a single transaction id.
  auto fullExchange = [&] {
    const std::string id = newXid();
    fromClient(Message::literal("DHCP Discover - Transaction ID " + id + " (" + client->label + ")"));
    fromServer(Message::literal("DHCP Offer " + a.ipAddress + " - Transaction ID " + id + " (" +
                                server->label + ")"));
    fromClient(Message::literal("DHCP Request - Requested IP " + a.ipAddress + " - Transaction ID " + id));
    ack(id);
  };
  // The cache holds the address the client had before this pass. Without one, the client starts
  // from Discover.
  const auto cached = store.cache.find(a.clientKey);
  if (cached == store.cache.end()) {
    fullExchange();
    return lines;
  }
  const std::string id = newXid();
  // The client first asks again for the address it held, using a fresh id.
  fromClient({"app.dhcpRequestRequestedIp",
              {{"cached", cached->second}, {"xid", id}, {"label", client->label}},
              {}});
  // When the cached address is the one assigned, the exchange is two lines: this Request and the
  // ACK, under the same id.
  if (cached->second == a.ipAddress) {
    ack(id);
    return lines;
  }
  // The server refuses the cached address: another client holds it here, or it does not belong here.
  std::string reason = "app.nietGeldigInDit", holderText;
  // The leases at this server are searched for another client holding the cached address. The map
  // is ordered, so the first holder by client key is named. With no holder, the default reason
  // stays.
  if (auto leases = store.leases.find(server->id); leases != store.leases.end())
    for (const auto& [holderKey, address] : leases->second)
      if (address == cached->second && holderKey != a.clientKey) {
        const Device* holder = state.device(keyDeviceId(holderKey));
        const std::string mac = model::deviceMac(holderKey);
        reason = "app.inUseBy";
        // When the holder device no longer exists, only its MAC is shown.
        holderText = holder ? holder->label + ", " + mac : mac;
        break;
      }
  Message nak{"app.dhcpNakTransactionId",
              {{"cached", cached->second}, {"xid", id}, {"label", server->label}, {"holder", holderText}},
              {{"reason", reason}}};
  // The NAK is broadcast. The full exchange that follows draws a new id, so this case yields six
  // lines.
  lines.push_back({serverIp, "255.255.255.255", serverMac, "FF:FF:FF:FF:FF:FF", std::move(nak), hops});
  fullExchange();
  return lines;
}

}  // namespace orv::engine
