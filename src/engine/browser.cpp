/*
 * Turns text typed into a device's browser into a BrowserNavigation. That navigation holds a page,
 * a device web interface or a failure message, plus the request path to animate. navigateBrowser
 * builds one Navigator per call. Its decide step checks for an address conflict, then tries
 * provider keywords, listed internet sites, IPv4 literals and finally DNS names. Each branch asks
 * the delivery layer whether a TCP request gets through and records the hops it took. When the
 * local network cannot carry a request, the ORV port's webFetch or dnsLookup callbacks, if set,
 * get a chance before the failure stands. browserFailMessage turns delivery reason codes into
 * catalogue messages.
 */
#include "engine/browser.h"

#include <cctype>

#include "base/text.h"
#include "engine/filters.h"
#include "engine/ipv4.h"
#include "engine/ping.h"

namespace orv::engine {

using model::Device;
using model::DeviceType;

namespace {

// Address of the provider's portal; portal() both delivers to it and uses it as the request's
// label and target address.
constexpr const char* kProviderPortal = "203.0.113.254";

// Every field but status and message keeps its default, so a failed outcome carries no address,
// device or title.
BrowserOutcome fail(Message m) {
  BrowserOutcome o;
  o.status = "fail";
  o.message = std::move(m);
  return o;
}

// A catalogue key with no parameters and no key parameters.
Message plain(const char* key) {
  return {key, {}, {}};
}

// The target goes in as a plain parameter, so it shows as typed rather than being looked up as a
// key.
Message ipConflict(const std::string& target) {
  return {"dev.ipConflictHetIp", {{"targetLabel", target}}, {}};
}

// Only the site's stored address is trimmed; `address` is compared as given, so callers pass it
// already trimmed. Non-object entries are skipped and the first match wins.
const Value* siteWithAddress(const Array& sites, const std::string& address) {
  for (const auto& s : sites)
    if (s.isObject() && trim(s.stringOr("ipAddress")) == address) return &s;
  return nullptr;
}

// A missing serverRoles object or a missing webEnabled flag both count as not a web server.
bool webServer(const Device& d) {
  return d.type == DeviceType::SERVER && d.config.serverRoles &&
         d.config.serverRoles->boolOr("webEnabled", false);
}

// Empty when effectiveIpConfig yields no configuration for the device.
std::string ownAddress(const NetworkState& state, const Device& d) {
  auto eff = effectiveIpConfig(d, state.assignments);
  return eff ? eff->ipAddress : std::string();
}

// The device whose effective address is `address`, first in device order.
const Device* deviceWithAddress(const NetworkState& state, const std::string& address) {
  // Matching is on parsed numbers, so two spellings of one address match. An unparsable address
  // finds no device.
  const auto wanted = parseIpv4(address);
  if (!wanted) return nullptr;
  for (std::size_t i = 0; i < state.devices.size(); ++i) {
    // state.effective is read by device index. A device past its end counts as having no address.
    const auto& eff = i < state.effective.size() ? state.effective[i] : std::nullopt;
    if (eff && parseIpv4(eff->ipAddress) == wanted) return &state.devices[i];
  }
  return nullptr;
}

// The hops a request travelled: up to the device that stopped it.
std::vector<Hop> travelled(const DeliveryOutcome& o) {
  // A delivery that never found a path has no hops, so nothing is animated.
  if (!o.hops) return {};
  std::vector<Hop> hops = *o.hops;
  // A block on the outgoing request keeps only the hops before the blocking hop, e.g. hopIndex 2
  // of 5 keeps hops 0 and 1. A reply-side block keeps the whole path, because the request did
  // arrive.
  if (o.block && !o.block->reply && static_cast<std::size_t>(o.block->hopIndex) < hops.size())
    hops.resize(static_cast<std::size_t>(o.block->hopIndex));
  return hops;
}

// Holds references to the caller's state, site list, browser device and ORV callbacks, so it must
// not outlive the navigateBrowser call that makes it.
class Navigator {
 public:
  Navigator(const NetworkState& state, const Array& sites, const Device& browser,
            const OrvPortRequests& orvPort)
      : m_state(state), m_sites(sites), m_browser(browser), m_orvPort(orvPort) {
    // The source address is fixed once, before any branch runs, so even a failed navigation
    // reports it.
    m_nav.sourceAddress = ownAddress(state, browser);
  }

  // m_nav is moved out, so each Navigator serves a single run.
  BrowserNavigation run(const std::string& typed) {
    m_nav.outcome = decide(typed);
    return std::move(m_nav);
  }

 private:
  // Records the request that a delivery carried.
  void sent(const DeliveryOutcome& o, const std::string& label, const std::string& address) {
    m_nav.requestSent = o.hops.has_value();
    m_nav.hops = travelled(o);
    m_nav.delivery = o;
    m_nav.targetLabel = label;
    m_nav.targetAddress = address;
  }

  // Order matters. A conflict on the browser's own address fails everything. Keywords and exact
  // site addresses are matched on the whole normalised text. Only then is the text split into host
  // and port.
  BrowserOutcome decide(const std::string& typed) {
    const std::string trimmed = trim(typed);
    // The conflict message is labelled with the trimmed text as typed, not the normalised form.
    if (hasConflict(m_state, {m_browser.id}, "")) return fail(ipConflict(trimmed));
    const std::string l = normalName(typed);
    if (l == "internet" || l == "wcd") return portal();
    // The whole normalised text must equal a site address, so a site address followed by a port or
    // path is not matched here.
    if (const Value* site = siteWithAddress(m_sites, l)) return internetSite(*site);
    // Host and port: the port is the digits after the first ":", a path after "/" does not matter.
    const std::size_t cut = l.find_first_of(":/");
    const std::string host = l.substr(0, cut);
    int port = 80;
    if (cut != std::string::npos && l[cut] == ':') {
      std::size_t n = cut + 1;
      // At most five digits are read, so "host:123456" gives port 12345. A colon with no digits
      // after it leaves the port at 80.
      while (n < l.size() && n - cut <= 5 && std::isdigit(static_cast<unsigned char>(l[n])))
        ++n;
      if (n > cut + 1 && n - cut - 1 <= 5) port = std::stoi(l.substr(cut + 1, n - cut - 1));
    }
    if (isValidIpv4(host)) {
      // A conflict on the typed target address itself fails before any delivery is tried.
      if (hasConflict(m_state, {}, host)) return fail(ipConflict(trimmed));
      // No site list is passed: bare site addresses were already matched above, so only
      // network-owned addresses classify here.
      const ResolvedTarget t = resolveTarget(m_state, host, {});
      using Kind = ResolvedTarget::Kind;
      // Only the consumer-router WAN branch keeps the typed port, because port forwards depend on
      // it. Device interfaces are always asked on port 80. Anything else goes to address().
      switch (t.kind) {
        case Kind::ConsumerRouterWan:
          return consumerRouterWan(t, port);
        case Kind::SwitchManagement:
        case Kind::RouterInterface:
        case Kind::ServerManagement:
          return deviceInterface(t, host);
        default:
          return address(host, port);
      }
    }
    // A name: looked up by the browser's DNS servers.
    NameResolution name = resolveName(m_state, m_sites, m_browser.id, host);
    // The ORV port's lookup is consulted only when the browser's DNS servers are unreachable. Its
    // answer replaces the local result only when it gives one.
    if (name.reason == "dns-unreachable" && m_orvPort.dnsLookup)
      if (auto remote = m_orvPort.dnsLookup(host)) name = *remote;
    // "no-dns" and "dns-unreachable" get their own keys. Any other reason for a name not being
    // found shows the domain-not-found key.
    if (!name.found())
      return fail(plain(name.reason == "no-dns"            ? "dev.dezeSiteKanNiet3"
                        : name.reason == "dns-unreachable" ? "dev.dezeSiteKanNiet4"
                                                           : "dev.sitedomeinNietGevonden"));
    // The look-up is recorded before the conflict check, so the capture shows the DNS exchange
    // even when navigation then fails.
    m_nav.resolvedName = host;
    m_nav.resolvedAddress = name.address;
    if (hasConflict(m_state, {}, name.address)) return fail(ipConflict(host));
    // A resolved name skips resolveTarget, so its address is matched only against internet sites
    // and then against devices' own effective addresses.
    if (const Value* site = siteWithAddress(m_sites, trim(name.address))) return internetSite(*site);
    return address(trim(name.address), port);
  }

  // "internet" or "wcd": the provider's portal behind the first WAN port that carries the request.
  BrowserOutcome portal() {
    // The provider's gateway behind the first WAN port that carries the request.
    auto o = reachInternet(m_state, m_browser.id, kProviderPortal, {"TCP", "80"});
    // On success only the address is needed for the portal status. sent() records the hops for the
    // animation.
    if (o && o->ok) {
      sent(*o, kProviderPortal, kProviderPortal);
      BrowserOutcome out;
      out.status = "internet-portal";
      out.address = kProviderPortal;
      return out;
    }
    // The ORV port's reply, when there is one, replaces both a failed local path and a missing
    // one. The failed local delivery is then not recorded.
    if (auto reply = fetch(kProviderPortal, 80)) return *reply;
    // No outcome at all is reported as having no physical path to the provider.
    if (!o) return fail(plain("dev.geenFysiekPadNaar"));
    sent(*o, kProviderPortal, kProviderPortal);
    // The target is the catalogue key for the internet, hence targetIsKey is true.
    return fail(browserFailMessage(m_state, *o, "dev.hetInternet", true));
  }

  // Same pattern as portal(), but labelled with the site's trimmed name, and the site id goes into
  // the outcome.
  BrowserOutcome internetSite(const Value& site) {
    const std::string address = trim(site.stringOr("ipAddress"));
    const std::string name = trim(site.stringOr("name"));
    auto o = reachInternet(m_state, m_browser.id, address, {"TCP", "80"});
    if (o && o->ok) {
      sent(*o, name, address);
      BrowserOutcome out;
      out.status = "internet-site";
      out.siteId = site.stringOr("id");
      out.siteName = name;
      out.address = address;
      return out;
    }
    if (auto reply = fetch(address, 80)) return *reply;
    // No local outcome and no ORV reply give the site's no-connection message.
    if (!o) return fail(plain("dev.geenVerbindingMetHet"));
    sent(*o, name, address);
    return fail(browserFailMessage(m_state, *o, name, false));
  }

  // A consumer router's WAN address: the router itself, or the host it forwards to.
  BrowserOutcome consumerRouterWan(const ResolvedTarget& t, int port) {
    const Device* router = m_state.device(t.deviceId);
    // The target is rebuilt with an empty last field, keeping kind, device, node key and address.
    const ResolvedTarget target{
        ResolvedTarget::Kind::ConsumerRouterWan, t.deviceId, t.nodeKey, t.address, {}};
    // The typed port goes as text, so wanSideAccess can match it against port forwards.
    DeliveryOutcome o = deliverTo(m_state, m_browser.id, target, {"TCP", std::to_string(port)});
    // handledBy names the router or the forward/DMZ host that took the request. An empty value
    // falls back to the router.
    const Device* handler = m_state.device(o.handledBy.empty() ? t.deviceId : o.handledBy);
    if (!o.ok) {
      // The failure names the device that blocked the request when known, else the handler, else
      // the router.
      const Device* named = !o.blockedDeviceId.empty() ? m_state.device(o.blockedDeviceId) : handler;
      const std::string label = named ? named->label : router->label;
      sent(o, label, t.address);
      return fail(browserFailMessage(m_state, o, label, false));
    }
    // A forwarded request names the host with how it got there.
    std::string suffix;
    // The suffix keys tell how a forwarded request reached its host. A request the router answers
    // itself has none.
    if (o.via == "forward") suffix = "dev.viaPortForwarding";
    if (o.via == "dmz") suffix = "dev.viaDeDmzHost";
    sent(o, handler->label, t.address);
    // Without a suffix, the label fills `param` directly. With one, label and suffix key become
    // separate parameters, and `param` is a template that joins them.
    auto titled = [&](const char* key, const char* param) {
      if (suffix.empty()) return Message{key, {{param, handler->label}}, {}};
      return Message{key,
                     {{"handlerLabel", handler->label}},
                     {{"handlerSuffix", suffix}, {param, "={handlerLabel}{handlerSuffix}"}}};
    };
    BrowserOutcome out;
    out.deviceId = handler->id;
    out.address = t.address;
    // Only the typed ports 80 and 443 on the router itself open its web GUI. Other ports fall
    // through to the generic "ok".
    if (handler->type == DeviceType::ROUTER_CONSUMER && (port == 80 || port == 443)) {
      out.status = "router-webgui";
      return out;
    }
    // The port checked is the one the request arrived on after forwarding. A forward from 8080 to
    // internal port 80 therefore still serves the page.
    if (webServer(*handler) && portNumber(o.targetPort) == 80) {
      // A deleted index page gives a 404 titled with the handler, suffix included.
      if (indexPageDeleted(*handler)) return fail(titled("dev.http404", "label"));
      out.status = "webpage";
      out.title = titled("={t}", "t");
      out.html = handler->config.serverRoles->stringOr("webHtml");
      return out;
    }
    out.status = "ok";
    out.title = titled("={t}", "t");
    return out;
  }

  // A switch's management address, a routing device's interface or a server's management port.
  BrowserOutcome deviceInterface(const ResolvedTarget& t, const std::string& host) {
    const Device* owner = m_state.device(t.deviceId);
    // Device interfaces are always asked on TCP 80, whatever port was typed.
    DeliveryOutcome o = deliverTo(m_state, m_browser.id, t, {"TCP", "80"});
    // Recorded before the success check, so a blocked request still animates up to where it
    // stopped.
    sent(o, owner->label, t.address);
    if (!o.ok) return fail(browserFailMessage(m_state, o, owner->label, false));
    BrowserOutcome out;
    out.deviceId = owner->id;
    out.address = t.address;
    using Kind = ResolvedTarget::Kind;
    // Server management wins first. A switch owner shows the switch GUI even when reached through
    // a router interface such as an SVI.
    if (t.kind == Kind::ServerManagement) {
      out.status = "server-management-webgui";
    } else if (t.kind == Kind::SwitchManagement || owner->type == DeviceType::SWITCH) {
      out.status = "switch-webgui";
    } else if (owner->type == DeviceType::FIREWALL) {
      out.status = "firewall-status";
      // portIndex is the port of the interface whose key matches the target node. The last match
      // wins, and it stays -1 when none does.
      for (const auto& i : forwardingInterfaces(*owner, m_state.assignments))
        if (i.key == t.nodeKey) out.portIndex = i.port;
    } else {
      out.status = "enterprise-router-webgui";
      // Only the enterprise-router GUI keeps the typed host.
      out.host = host;
    }
    return out;
  }

  // An address that is no special interface: the device that holds it answers.
  BrowserOutcome address(const std::string& a, int port) {
    // An address no device holds can still be answered by the ORV port's web fetch.
    const Device* d = deviceWithAddress(m_state, a);
    if (!d) {
      if (auto reply = fetch(a, port)) return *reply;
      return fail(plain("dev.ditAdresKanNiet"));
    }
    const ResolvedTarget t{ResolvedTarget::Kind::Device, d->id, {}, a, {}};
    // Delivery is checked on TCP 80. The typed port reaches only webAnswer below.
    DeliveryOutcome o = deliverTo(m_state, m_browser.id, t, {"TCP", "80"});
    sent(o, d->label, a);
    if (!o.ok) return fail(browserFailMessage(m_state, o, d->label, false));
    BrowserOutcome out;
    out.deviceId = d->id;
    out.address = a;
    // Access points, printers and consumer routers show their GUI on any typed port.
    switch (d->type) {
      case DeviceType::ACCESS_POINT:
        out.status = "ap-webgui";
        return out;
      case DeviceType::PRINTER:
        out.status = "printer-webgui";
        return out;
      case DeviceType::ROUTER_CONSUMER:
        out.status = "router-webgui";
        return out;
      default:
        break;
    }
    if (webServer(*d)) {
      // webAnswer decides by the typed port whether the server refuses, is firewalled, lacks the
      // page or serves HTML.
      const WebAnswer answer = webAnswer(m_state, *d, port);
      switch (answer.kind) {
        case WebAnswer::Kind::Refused:
          return fail(
              {"dev.verbindingGeweigerdOpPoort2", {{"port", std::to_string(port)}, {"label", d->label}}, {}});
        case WebAnswer::Kind::FirewallBlocked:
          return fail({"dev.isWelBereikbaarMaar", {{"targetLabel", d->label}}, {}});
        case WebAnswer::Kind::NotFound:
          return fail({"dev.http404", {{"label", d->label}}, {}});
        default:
          out.status = "webpage";
          out.title = Message::literal(d->label);
          out.html = answer.html;
          out.deviceId = d->id;
          return out;
      }
    }
    // A device with no web role answers with a plain page titled by its label.
    out.status = "ok";
    out.title = Message::literal(d->label);
    return out;
  }

  // The web fetch over an ORV port, when it can send.
  std::optional<BrowserOutcome> fetch(const std::string& a, int port) {
    if (!m_orvPort.webFetch) return std::nullopt;
    auto reply = m_orvPort.webFetch(a, port);
    if (!reply) return std::nullopt;
    BrowserOutcome out;
    // A failed reply goes through browserFailMessage with a delivery outcome that carries only its
    // reason. "unknown-host" is labelled with the typed address, since there is no target label.
    if (!reply->ok) {
      DeliveryOutcome o;
      o.reason = reply->reason;
      return fail(
          browserFailMessage(m_state, o, reply->reason == "unknown-host" ? a : reply->targetLabel, false));
    }
    // "page" maps to the plain "ok" status, and "webpage" keeps its HTML. Both are titled as
    // reached through the ORV port.
    if (reply->kind == "webpage" || reply->kind == "page") {
      out.status = reply->kind == "webpage" ? "webpage" : "ok";
      out.title = {"dev.viaOrvPoort2", {{"targetLabel", reply->targetLabel}}, {}};
      out.html = reply->html;
      out.address = a;
      return out;
    }
    if (reply->kind == "internet-site") {
      out.status = "internet-site";
      out.siteName = reply->targetLabel;
      out.address = a;
      return out;
    }
    if (reply->kind == "internet-portal") {
      out.status = "internet-portal";
      out.address = a;
      return out;
    }
    // A refusal names the typed port and the remote label.
    if (reply->kind == "refused")
      return fail({"dev.verbindingGeweigerdOpPoort",
                   {{"port", std::to_string(port)}, {"targetLabel", reply->targetLabel}},
                   {}});
    // Any other reply kind gives the unknown-error message.
    return fail(plain("dev.onbekendeFout"));
  }

  const NetworkState& m_state;
  const Array& m_sites;
  const Device& m_browser;
  const OrvPortRequests& m_orvPort;
  // Filled step by step by sent() and decide(), then moved out by run().
  BrowserNavigation m_nav;
};

}  // namespace

Message browserFailMessage(const NetworkState& state, const DeliveryOutcome& o, const std::string& target,
                           bool targetIsKey) {
  // Each delivery reason code maps to one catalogue key. The codes are all distinct, so at most
  // one row matches.
  static constexpr std::pair<const char*, const char*> kKeys[] = {
      {"no-physical-path", "dev.geenFysiekeVerbindingKabel"},
      {"network-loop", "dev.eenNetwerklusLegtDit"},
      {"vlan-blocked", "dev.zitInEenAnder"},
      {"no-ip-source", "dev.ditApparaatHeeftZelf"},
      {"no-ip-target", "dev.heeftGeenGeldigIp"},
      {"different-subnet", "dev.zitInEenAnder2"},
      {"nat-blocked", "dev.zitAchterEenRouter"},
      {"no-gateway-route", "dev.geenGeldigeRouteNaar"},
      {"device-off", "dev.ditApparaatOfStaat"},
      {"path-device-off", "dev.eenApparaatOpDe"},
      {"firewall-blocked", "dev.isWelBereikbaarMaar"},
      {"forward-target-unreachable", "dev.deRouterStuurtDit"},
      {"firewall-device-blocked", "dev.firewallBetween"},
      {"acl-blocked", "dev.verbindingGeweigerdHoudtHet"},
      {"acl-reply-blocked", "dev.timeOutHetVerzoek"},
      {"no-nat", "dev.ditApparaatHeeftEen"},
      {"no-route", "dev.doelhostNietBereikbaarEen"},
      {"unknown-host", "dev.dezeSiteKanNiet"},
      {"peer-unreachable", "dev.dezeSiteKanNiet2"},
      {"ip-conflict", "dev.ipConflictHetIp"},
      {"no-return-route", "dev.hetVerzoekKomtAan"},
  };
  // A reason not in the table, including an empty one, keeps the unknown-error key.
  const char* key = "dev.onbekendeFout";
  for (const auto& [reason, k] : kKeys)
    if (o.reason == reason) key = k;
  Message m{key, {}, {}};
  // With targetIsKey, the target is stored as a key parameter, so it is itself translated.
  if (targetIsKey)
    m.keyParams.emplace_back("targetLabel", target);
  else
    m.params.emplace_back("targetLabel", target);
  // The blocking firewall's label is added only when its device is found. The "who" key then
  // differs between a named firewall and an unnamed one.
  if (o.reason == "firewall-device-blocked") {
    const Device* firewall = o.blockedDeviceId.empty() ? nullptr : state.device(o.blockedDeviceId);
    if (firewall) m.params.emplace_back("label", firewall->label);
    m.keyParams.emplace_back("who", firewall ? "dev.firewall2" : "dev.eenFirewall");
  }
  // ACL failures get their block text from withAclBlockText, using the delivery's block details.
  if (o.reason == "acl-blocked" || o.reason == "acl-reply-blocked")
    m = withAclBlockText(m, "aclBlockText", o.block);
  return m;
}

BrowserNavigation navigateBrowser(const NetworkState& state, const Array& sites, const std::string& deviceId,
                                  const std::string& typed, const OrvPortRequests& orvPort) {
  const Device* browser = state.device(deviceId);
  // An unknown browser device gives a navigation with no source address, no hops and the
  // unknown-error message.
  if (!browser) {
    BrowserNavigation nav;
    nav.outcome = fail(plain("dev.onbekendeFout"));
    return nav;
  }
  return Navigator(state, sites, *browser, orvPort).run(typed);
}

// Returns nothing for an unknown client or when none of its DNS servers is reachable over UDP 53.
std::optional<DnsExchange> dnsExchange(const NetworkState& state, const Array& sites,
                                       const std::string& clientId, const std::string& name) {
  const Device* client = state.device(clientId);
  if (!client) return std::nullopt;
  const ProtocolSpec dns{"UDP", "53"};
  for (const auto& server : dnsServersOf(state, *client)) {
    std::optional<DeliveryOutcome> reach;
    // A server address held by a network device is delivered to directly. Any other server address
    // is treated as an internet address.
    if (const Device* d = deviceWithAddress(state, server))
      reach = deliverTo(state, clientId, {ResolvedTarget::Kind::Device, d->id, {}, server, {}}, dns);
    else
      reach = reachInternet(state, clientId, server, dns);
    // Unreachable servers are skipped, so the first reachable server in the client's order is the
    // one reported.
    if (!reach || !reach->ok) continue;
    DnsExchange x;
    x.clientAddress = ownAddress(state, *client);
    x.serverAddress = server;
    x.hops = reach->hops ? *reach->hops : std::vector<Hop>{};
    const DnsAnswer a = queryDnsServer(state, sites, clientId, server, name);
    // The answer stays empty unless the server finds the name, so a reachable server without the
    // name still gives an exchange.
    if (a.kind == DnsAnswer::Kind::Found) x.answer = a.address;
    return x;
  }
  return std::nullopt;
}

bool indexPageDeleted(const Device& server) {
  // The path to compare against is stored in lower case, and stored paths are lowered before
  // comparing.
  static const std::string kIndex = "c:\\inetpub\\wwwroot\\index.html";
  if (!server.fsDeletedPaths || !server.fsDeletedPaths->isArray()) return false;
  for (const auto& v : server.fsDeletedPaths->asArray()) {
    if (!v.isString()) continue;
    std::string key = toLower(v.asString());
    // A trailing backslash is stripped, so deleting "C:\inetpub\" becomes "c:\inetpub". That is a
    // prefix of the index path followed by a backslash, and it counts as deleting the page.
    if (key.size() > 3 && key.back() == '\\') key.pop_back();
    if (kIndex == key || kIndex.rfind(key + "\\", 0) == 0) return true;
  }
  return false;
}

}  // namespace orv::engine
