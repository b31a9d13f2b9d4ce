/*
 * Resolves names typed on a client by querying its DNS servers in order, and answers web requests
 * made to a server device. A query finds the device whose effective address matches the server
 * address. A server with the DNS role answers from its records first, then answers internet site
 * names when it can reach the first public resolver. A consumer router answers site names when it
 * is reached and has a WAN address. Addresses that belong to no device answer only if they are a
 * public resolver or a site and the internet is reachable. Found and not-found answers end a
 * look-up; only an unreachable server lets the next one be tried.
 */
#include "engine/dns.h"

#include "base/text.h"
#include "engine/browser.h"
#include "engine/filters.h"
#include "engine/ipv4.h"

namespace orv::engine {

using model::Device;
using model::DeviceType;

namespace {

// These are the addresses a client may use directly as public resolvers. A DNS server forwards
// only through the first.
constexpr const char* kResolvers[] = {"198.51.100.53", "198.51.100.54"};

// The internet site with a name, by its normal form.
const Value* siteNamed(const Array& sites, const std::string& name) {
  // Site names are compared lowercased and trimmed against an already normalised name; the first
  // match wins.
  for (const auto& s : sites)
    if (s.isObject() && toLower(trim(s.stringOr("name"))) == name) return &s;
  return nullptr;
}

bool isSiteAddress(const Array& sites, const std::string& address) {
  for (const auto& s : sites)
    if (s.isObject() && trim(s.stringOr("ipAddress")) == address) return true;
  return false;
}

// A client's second DNS server: the static field, or what DHCP handed out with the address.
std::string secondDns(const NetworkState& state, const Device& d) {
  // A DHCP client takes `dns2` from the first assignment whose client key is the bare device id,
  // and gets empty when there is none.
  if (d.config.ipMode && *d.config.ipMode == "dhcp") {
    for (const auto& a : state.assignments)
      if (a.clientKey == d.id) return trim(a.dns2);
    return {};
  }
  const Value* v = d.config.extra.find("dns2");
  return v && v->isString() ? trim(v->asString()) : std::string();
}

}  // namespace

std::string normalName(std::string_view typed) {
  std::string s = toLower(trim(typed));
  for (const char* scheme : {"https://", "http://"})
    if (s.rfind(scheme, 0) == 0) {
      s = s.substr(std::string_view(scheme).size());
      break;
    }
  while (!s.empty() && s.back() == '/')
    s.pop_back();
  return s;
}

std::optional<DeliveryOutcome> reachInternet(const NetworkState& state, const std::string& sourceId,
                                             const std::string& address, const ProtocolSpec& protocol) {
  // The internet counts as reachable only when some device is a WCD. Otherwise there is no
  // outcome, and callers here treat that as not reached.
  bool anyPort = false;
  for (const auto& d : state.devices)
    anyPort = anyPort || d.type == DeviceType::WCD;
  if (!anyPort) return std::nullopt;
  ResolvedTarget site;
  site.kind = ResolvedTarget::Kind::InternetSite;
  site.address = address;
  return deliverTo(state, sourceId, site, protocol);
}

DnsAnswer queryDnsServer(const NetworkState& state, const Array& sites, const std::string& clientId,
                         const std::string& serverAddress, const std::string& nameIn) {
  const std::string name = normalName(nameIn);
  const std::string address = trim(serverAddress);
  const ProtocolSpec dns{"UDP", "53"};
  DnsAnswer unreachable;
  auto found = [](std::string a) { return DnsAnswer{DnsAnswer::Kind::Found, std::move(a)}; };
  const DnsAnswer notFound{DnsAnswer::Kind::NotFound, {}};
  // The device that holds the address, first in device order.
  const Device* server = nullptr;
  const auto wanted = parseIpv4(address);
  // An unparseable address skips this search and falls through to the public-server check.
  for (std::size_t i = 0; i < state.devices.size() && wanted && !server; ++i) {
    // A device with no entry in `effective` is treated as having no address.
    const auto& eff = i < state.effective.size() ? state.effective[i] : std::nullopt;
    if (eff && parseIpv4(eff->ipAddress) == wanted) server = &state.devices[i];
  }
  if (server) {
    const bool dnsRole = server->type == DeviceType::SERVER && server->config.serverRoles &&
                         server->config.serverRoles->boolOr("dnsEnabled", false);
    if (dnsRole) {
      // Both delivery on UDP 53 and the server's own firewall must admit the query. Failing either
      // counts as unreachable, so `resolveName` moves on to the next server.
      if (!deliver(state, clientId, server->id, dns).ok || !hostFirewallAdmits(state, *server, dns))
        return unreachable;
      // Local records take precedence over internet sites. A record's address is returned
      // untrimmed, unlike a site's.
      if (const Value* records = server->config.serverRoles->get("dnsRecords"); records && records->isArray())
        for (const auto& r : records->asArray())
          if (r.isObject() && toLower(trim(r.stringOr("hostname"))) == name)
            return found(r.stringOr("ipAddress"));
      // Internet names are forwarded when the server reaches the public resolver.
      if (const Value* site = siteNamed(sites, name))
        if (auto o = reachInternet(state, server->id, kResolvers[0], dns); o && o->ok)
          return found(trim(site->stringOr("ipAddress")));
      // Not-found stops `resolveName` without trying the second server.
      return notFound;
    }
    if (server->type == DeviceType::ROUTER_CONSUMER) {
      // A router without a WAN address from the current assignments counts as unreachable, even
      // when the query arrives.
      if (!deliver(state, clientId, server->id, dns).ok || !routerWanAddress(*server, state.assignments))
        return unreachable;
      if (const Value* site = siteNamed(sites, name)) return found(trim(site->stringOr("ipAddress")));
      return notFound;
    }
    // A device that holds the address but has no DNS role gives no answer.
    return unreachable;
  }
  // The public resolvers and the websites answer from the internet.
  const bool publicServer =
      address == kResolvers[0] || address == kResolvers[1] || isSiteAddress(sites, address);
  if (publicServer)
    if (auto o = reachInternet(state, clientId, address, dns); o && o->ok) {
      if (const Value* site = siteNamed(sites, name)) return found(trim(site->stringOr("ipAddress")));
      return notFound;
    }
  return unreachable;
}

std::vector<std::string> dnsServersOf(const NetworkState& state, const Device& client) {
  std::vector<std::string> servers;
  if (auto eff = effectiveIpConfig(client, state.assignments))
    for (const std::string& s : {trim(eff->dns), secondDns(state, client)})
      if (isValidIpv4(s)) servers.push_back(s);
  return servers;
}

NameResolution resolveName(const NetworkState& state, const Array& sites, const std::string& clientId,
                           const std::string& name) {
  const Device* client = state.device(clientId);
  const std::vector<std::string> servers = client ? dnsServersOf(state, *client) : std::vector<std::string>{};
  if (servers.empty()) return {{}, "no-dns"};
  // Example: the first server is unreachable and the second answers not-found, so the result is
  // "not-found".
  for (const auto& s : servers) {
    const DnsAnswer a = queryDnsServer(state, sites, clientId, s, name);
    if (a.kind == DnsAnswer::Kind::Found) return {a.address, {}};
    if (a.kind == DnsAnswer::Kind::NotFound) return {{}, "not-found"};
  }
  // The look-up over an ORV port comes with the classroom link.
  return {{}, "dns-unreachable"};
}

// A device that is not a web server reports Connected. A web server checks, in order, port 80, its
// firewall for TCP 80, and the index page, before returning its HTML.
WebAnswer webAnswer(const NetworkState& state, const Device& device, int port) {
  const bool web = device.type == DeviceType::SERVER && device.config.serverRoles &&
                   device.config.serverRoles->boolOr("webEnabled", false);
  if (!web) return {WebAnswer::Kind::Connected, {}};
  if (port != 80) return {WebAnswer::Kind::Refused, {}};
  if (!hostFirewallAdmits(state, device, {"TCP", "80"})) return {WebAnswer::Kind::FirewallBlocked, {}};
  if (indexPageDeleted(device)) return {WebAnswer::Kind::NotFound, {}};
  return {WebAnswer::Kind::Page, device.config.serverRoles->stringOr("webHtml")};
}

}  // namespace orv::engine
