#pragma once
// The web browser's address resolution: which page, device web interface or error a typed address
// gives, and the traffic it sends (the path to animate, the HTTP request and the name look-up).
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "base/message.h"
#include "engine/delivery.h"
#include "engine/dns.h"
#include "engine/network_state.h"

namespace orv::engine {

/// The result of one navigation. `status` is one of "idle", "loading", "ok", "webpage", "internet-site",
/// "internet-portal", the device web interfaces ("router-webgui", "switch-webgui",
/// "enterprise-router-webgui", "server-management-webgui", "printer-webgui", "ap-webgui",
/// "firewall-status") and "fail".
struct BrowserOutcome {
  std::string status = "idle";
  Message title;                 // ok, webpage
  std::string address;           // ok, internet-site, internet-portal
  std::string html;              // webpage
  std::string siteId, siteName;  // internet-site
  std::string deviceId;          // the device web interfaces
  std::string host;              // enterprise-router-webgui: the typed host
  int portIndex = -1;            // firewall-status
  Message message;               // fail
  bool operator==(const BrowserOutcome&) const = default;
};

/// One navigation with the traffic it sent.
struct BrowserNavigation {
  BrowserOutcome outcome;
  /// The path of the HTTP request (cut where a filter stopped it); empty when none was sent.
  std::vector<Hop> hops;
  bool requestSent = false;
  std::string sourceAddress, targetAddress;
  std::string targetLabel;  // the Host of the request
  DeliveryOutcome delivery;
  /// A name resolved by DNS on the way (for the name look-up's capture lines).
  std::string resolvedName, resolvedAddress;
};

/// Navigates the browser of `deviceId` to a typed address.
BrowserNavigation navigateBrowser(const NetworkState& state, const Array& internetSites,
                                  const std::string& deviceId, const std::string& typed,
                                  const OrvPortRequests& orvPort = {});

/// The browser's message for a failed delivery to a target: a label, a name or an address, or with
/// `targetIsKey` a catalogue key ("the internet").
Message browserFailMessage(const NetworkState& state, const DeliveryOutcome& outcome,
                           const std::string& target, bool targetIsKey = false);

/// The name look-up as the capture shows it: the first of the client's DNS servers that it reaches, the
/// path there and the answer.
struct DnsExchange {
  std::string clientAddress, serverAddress;
  std::vector<Hop> hops;
  std::optional<std::string> answer;  // none: no such name
};
std::optional<DnsExchange> dnsExchange(const NetworkState& state, const Array& internetSites,
                                       const std::string& clientId, const std::string& name);

/// Whether the index page of a web server was deleted from its disk (it answers with 404).
bool indexPageDeleted(const model::Device& server);

}  // namespace orv::engine
