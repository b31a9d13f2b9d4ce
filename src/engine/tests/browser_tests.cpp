/*
 * Tests navigateBrowser and dnsExchange, which turn text typed into a PC's browser into a page
 * outcome or a failure message over the built network. The LocalWeb and Home fixtures build a LAN
 * with web and DNS servers, or a consumer router with a WAN port, and their go() helpers read
 * fresh state on every call, so edits to net between calls take effect. Expected messages are
 * compared after translation to English, which checks the message key and its parameters together.
 * OrvPortRequests carries optional callbacks for name look-ups and web fetches over an ORV port,
 * and the tests show their answers used where the local network gives none.
 */
#include "engine/browser.h"

#include <gtest/gtest.h>

#include "engine/tests/network_builder.h"
#include "i18n/catalog.h"

namespace orv::engine {
namespace {

using testing::NetworkBuilder;

// Renders a message through the built-in catalog in English, so expectations read as plain text
// rather than keys and parameter lists.
std::string english(const Message& m) {
  return i18n::translate(i18n::Catalog::builtIn(), i18n::Lang::En, m);
}

// Builds a single allow rule for one protocol and port; every rule made here shares the id "r" and
// an empty name.
Value allow(const char* protocol, const char* port) {
  return Object{{"id", "r"}, {"name", ""}, {"protocol", protocol}, {"port", port}, {"action", "allow"}};
}

// PC-1 (10.0.0.10) on a switch with a web server Web-1 (10.0.0.80, TCP 80 open) and a DNS server DNS-1
// (10.0.0.53, UDP 53 open) that knows www.school.test.
struct LocalWeb {
  NetworkBuilder net;
  std::string pc, web, dns, sw;
  LocalWeb() {
    pc = net.pc("PC-1", "10.0.0.10");
    web = net.place("server-web", "Web-1");
    net.setStatic(web, "10.0.0.80", "255.255.255.0");
    // Web-1's firewall is on and allows only TCP 80.
    net.dev(web).config.firewall = Object{{"enabled", true}, {"rules", Array{allow("TCP", "80")}}};
    // This html is what a successful navigation to Web-1 returns as outcome.html.
    net.dev(web).config.serverRoles->asObject().set("webHtml", "<h1>School</h1>");
    dns = net.place("server-dns", "DNS-1");
    net.setStatic(dns, "10.0.0.53", "255.255.255.0");
    // DNS-1 allows only UDP 53, so a browser request to its address is blocked by its firewall.
    net.dev(dns).config.firewall = Object{{"enabled", true}, {"rules", Array{allow("UDP", "53")}}};
    Object& roles = net.dev(dns).config.serverRoles->asObject();
    roles.set("dnsEnabled", true);
    roles.set("dnsRecords", Array{Object{{"hostname", "www.school.test"}, {"ipAddress", "10.0.0.80"}}});
    sw = net.unmanagedSwitch();
    // Eight ports leave room for the printer and PC-2 that a later test cables to ports 3 and 4.
    net.dev(sw).portCount = 8;
    net.connect(pc, 0, sw, 0);
    net.connect(web, 0, sw, 1);
    net.connect(dns, 0, sw, 2);
    // PC-1 uses DNS-1 for names; clearing this field makes every name fail while typed addresses
    // still work.
    net.dev(pc).config.dns = "10.0.0.53";
  }
  BrowserNavigation go(const std::string& typed, const OrvPortRequests& orv = {}) {
    // State is built anew on each call, and the builder's internet site list is passed along; orv
    // defaults to no callbacks.
    return navigateBrowser(net.state(), net.settings.internetSites, pc, typed, orv);
  }
};

// A bare address, a full URL with scheme, port 80 and path, and the name in mixed case all open
// Web-1, with its label as the title. Another port on Web-1 is refused by name. DNS-1 runs no web
// service and its firewall blocks the request. Unknown names and unowned addresses each get their
// own message.
TEST(Browser, AnAddressOrANameOpensTheWebServerPageOnPort80Only) {
  LocalWeb n;
  const struct {
    const char* typed;
    const char* status;
    const char* text;  // the title, or the failure message
  } cases[] = {
      {"10.0.0.80", "webpage", "Web-1"},
      {"http://10.0.0.80:80/index.html", "webpage", "Web-1"},
      {"WWW.School.Test", "webpage", "Web-1"},
      {"10.0.0.80:8080", "fail",
       "Connection refused: no web service runs on port 8080 on Web-1 (only HTTP on port 80)."},
      {"www.school.test:8080", "fail",
       "Connection refused: no web service runs on port 8080 on Web-1 (only HTTP on port 80)."},
      // No web service, and a host firewall without TCP 80 blocks even the connected page.
      {"10.0.0.53", "fail",
       "DNS-1 is reachable, but the firewall of that device blocks this traffic (no matching \"Allow\" "
       "rule)."},
      {"www.elders.test", "fail", "Site domain not found."},
      {"www.school.test.", "fail", "Site domain not found."},  // a trailing dot is part of the name
      {"10.0.0.99", "fail", "This address cannot be resolved to a known device."},
  };
  for (const auto& c : cases) {
    const BrowserNavigation nav = n.go(c.typed);
    EXPECT_EQ(nav.outcome.status, c.status) << c.typed;
    // The message holds the text of a failure, and the title holds it for a page.
    EXPECT_EQ(english(c.status == std::string("fail") ? nav.outcome.message : nav.outcome.title), c.text)
        << c.typed;
  }
  const BrowserNavigation page = n.go("www.school.test");
  EXPECT_EQ(page.outcome.html, "<h1>School</h1>");
  EXPECT_EQ(page.resolvedName, "www.school.test");
  EXPECT_EQ(page.resolvedAddress, "10.0.0.80");
  EXPECT_TRUE(page.requestSent);
  EXPECT_EQ(page.targetLabel, "Web-1");
  // Two hops match the two cables from PC-1 through the switch to Web-1.
  EXPECT_EQ(page.hops.size(), 2u);
  // A typed address skips the DNS look-up, so resolvedName stays empty.
  EXPECT_TRUE(n.go("10.0.0.80").resolvedName.empty()) << "an address is not looked up";
}

// Each block builds its own fixture and breaks one thing, so failures do not carry over from one
// block to the next.
TEST(Browser, EachNameFailureHasItsOwnMessage) {
  {
    LocalWeb n;  // no DNS server configured: the name fails, the address still works
    n.net.dev(n.pc).config.dns = "";
    EXPECT_EQ(english(n.go("www.school.test").outcome.message),
              "This site can't be reached: no DNS server is configured on this PC, so the name cannot be "
              "looked up.");
    EXPECT_EQ(n.go("10.0.0.80").outcome.status, "webpage");
  }
  {
    LocalWeb n;  // the DNS server's firewall without UDP 53
    // An enabled firewall with no rules drops the UDP 53 query, which shows up as an unreachable
    // DNS server.
    n.net.dev(n.dns).config.firewall = Object{{"enabled", true}, {"rules", Array{}}};
    EXPECT_EQ(english(n.go("www.school.test").outcome.message),
              "This site can't be reached: the configured DNS server is unreachable.");
    // The look-up over an ORV port replaces an unreachable result when it gives one.
    OrvPortRequests orv;
    // The callback answers with Web-1's address, and that answer replaces the unreachable result,
    // so the page opens.
    orv.dnsLookup = [](const std::string&) { return NameResolution{"10.0.0.80", {}}; };
    EXPECT_EQ(n.go("www.school.test", orv).outcome.status, "webpage");
  }
  {
    LocalWeb n;  // the index page deleted from the server's disk
    // Deleting the wwwroot folder counts index.html as missing, which gives an HTTP 404 message
    // naming the full path.
    n.net.dev(n.web).fsDeletedPaths = Array{"C:\\inetpub\\wwwroot"};
    EXPECT_EQ(english(n.go("10.0.0.80").outcome.message),
              "HTTP 404 Not Found: Web-1 has no website (C:\\inetpub\\wwwroot\\index.html is missing).");
  }
}

// A printer answers with its web interface status and its device id. A PC with its firewall off
// answers even on port 8080 with the plain "ok" page titled by its label.
TEST(Browser, OtherDevicesAnswerWithTheirWebInterfaceOrTheConnectedPage) {
  LocalWeb n;
  const std::string printer = n.net.place("printer", "Printer-1");
  n.net.setStatic(printer, "10.0.0.90", "255.255.255.0");
  n.net.connect(printer, 0, n.sw, 3);
  const std::string other = n.net.pc("PC-2", "10.0.0.11");
  n.net.connect(other, 0, n.sw, 4);
  n.net.dev(other).config.firewall = Object{{"enabled", false}, {"rules", Array{}}};
  const BrowserNavigation p = n.go("10.0.0.90");
  EXPECT_EQ(p.outcome.status, "printer-webgui");
  EXPECT_EQ(p.outcome.deviceId, printer);
  const BrowserNavigation pc = n.go("10.0.0.11:8080");
  EXPECT_EQ(pc.outcome.status, "ok");
  EXPECT_EQ(english(pc.outcome.title), "PC-2");
  // An IP conflict stops the navigation with the typed text.
  n.net.setStatic(other, "10.0.0.80", "255.255.255.0");
  const BrowserNavigation conflict = n.go(" 10.0.0.80 ");
  EXPECT_EQ(conflict.outcome.status, "fail");
  EXPECT_EQ(conflict.outcome.message.key, "dev.ipConflictHetIp");
  EXPECT_EQ(conflict.outcome.message.params,
            (std::vector<std::pair<std::string, std::string>>{{"targetLabel", "10.0.0.80"}}));
}

// PC-1 behind a consumer router whose WAN side is cabled to a WAN port.
struct Home {
  NetworkBuilder net;
  std::string router, pc, wan;
  // PC-1 sits on router port 1, the LAN side, and uses the router's LAN address as both gateway
  // and DNS server; withWan false leaves port 0 uncabled and puts no WAN port on the canvas.
  explicit Home(bool withWan = true) {
    router = net.place("router", "Home");
    pc = net.pc("PC-1", "192.168.1.10");
    net.gateway(pc, "192.168.1.1");
    net.dev(pc).config.dns = "192.168.1.1";
    net.connect(pc, 0, router, 1);
    if (withWan) {
      wan = net.place("wcd", "WAN-1");
      net.connect(router, 0, wan, 0);
    }
  }
  BrowserNavigation go(const std::string& typed) {
    return navigateBrowser(net.state(), net.settings.internetSites, pc, typed);
  }
};

// The keyword "internet" and " WCD " (spaces trimmed) open the portal. A site name is resolved
// through the router, an address picks its site by id, and the router's LAN address opens its web
// interface.
TEST(Browser, TheInternetIsReachedThroughTheWanPort) {
  {
    Home home;
    EXPECT_EQ(home.go("internet").outcome.status, "internet-portal");
    EXPECT_EQ(home.go(" WCD ").outcome.status, "internet-portal");
    const BrowserNavigation site = home.go("www.orv-school.nl");
    EXPECT_EQ(site.outcome.status, "internet-site");
    EXPECT_EQ(site.outcome.siteId, "site-school");
    EXPECT_EQ(site.resolvedName, "www.orv-school.nl") << "the router forwarded the name";
    EXPECT_EQ(home.go("http://198.51.100.30/").outcome.siteId, "site-nieuws");
    EXPECT_EQ(home.go("192.168.1.1").outcome.status, "router-webgui");
  }
  {
    // Without a WAN port, the keyword, an internet address and a site name fail in three different
    // ways; the name fails first because the router's WAN side has no address.
    Home home(false);  // no WAN port at all
    EXPECT_EQ(english(home.go("internet").outcome.message),
              "No physical path to a WAN port (ISP connection) found.");
    EXPECT_EQ(english(home.go("198.51.100.20").outcome.message),
              "No connection to the internet: there is no WAN port (ISP connection) on the canvas.");
    // The name cannot even be looked up: the router's WAN side has no address.
    EXPECT_EQ(home.go("www.orv-school.nl").outcome.message.key, "dev.dezeSiteKanNiet4");
  }
  {
    Home home;  // a wrong gateway: the failure names the internet
    // A gateway other than the router's LAN address makes the failure point at the route to the
    // internet.
    home.net.gateway(home.pc, "192.168.1.254");
    EXPECT_EQ(
        english(home.go("internet").outcome.message),
        "No valid route to the internet: check that the gateway of the LAN device is really set to the IP of "
        "the router.");
  }
  {
    Home home;  // the PC without an address
    // Clearing the PC's address is reported before any path question.
    home.net.setStatic(home.pc, "", "");
    EXPECT_EQ(english(home.go("internet").outcome.message),
              "This device does not have a valid IP address itself.");
  }
}

TEST(Browser, AnAccessListThatStopsTheRequestIsNamedInTheMessage) {
  NetworkBuilder net;
  const std::string pc = net.pc("PC-1", "10.0.0.10");
  net.gateway(pc, "10.0.0.1");
  const std::string web = net.place("server-web", "Web-1");
  net.setStatic(web, "192.168.10.5", "255.255.255.0");
  net.gateway(web, "192.168.10.1");
  // Web-1's own firewall is off, so only the access list can stop the request.
  net.dev(web).config.firewall = Object{{"enabled", false}, {"rules", Array{}}};
  const std::string router = net.place("enterprise-router", "R1");
  net.routerInterface(router, "GigabitEthernet0/0", "10.0.0.1", "255.255.255.0", false);
  net.routerInterface(router, "GigabitEthernet0/1", "192.168.10.1", "255.255.255.0", false);
  net.connect(pc, 0, router, 0);
  net.connect(web, 0, router, 1);
  EXPECT_EQ(navigateBrowser(net.state(), {}, pc, "192.168.10.5").outcome.status, "webpage");
  net.dev(router).enterpriseRouter->asObject().set(
      "accessLists",
      Array{Object{{"number", 1}, {"action", "deny"}, {"network", "10.0.0.10"}, {"wildcard", "0.0.0.0"}}});
  // The access group refers to the list by its number written as a string, under the "in"
  // direction.
  net.interfaceField(router, "GigabitEthernet0/0", "accessGroup", Object{{"in", "1"}});
  const BrowserNavigation nav = navigateBrowser(net.state(), {}, pc, "192.168.10.5");
  EXPECT_EQ(nav.outcome.status, "fail");
  EXPECT_EQ(
      english(nav.outcome.message),
      "Connection refused: access-list 1 (rule 10) on R1 GigabitEthernet0/0 in blocks the traffic to Web-1 "
      "(administratively prohibited).");
  EXPECT_TRUE(nav.requestSent);
  // The request was sent but stopped after the first hop, at the router.
  EXPECT_EQ(nav.hops.size(), 1u) << "the request stops at the router";
}

TEST(Browser, AForwardedRequestNamesTheHostAndHowItGotThere) {
  NetworkBuilder net;
  const std::string router = net.place("router", "Home");
  const std::string wan = net.place("wcd", "WAN-1");
  const std::string sw = net.unmanagedSwitch("Outside");
  net.connect(wan, 0, sw, 0);
  net.connect(router, 0, sw, 1);
  const std::string outsider = net.pc("Outsider", "203.0.113.50");
  net.connect(outsider, 0, sw, 2);
  const std::string web = net.place("server-web", "Web-1");
  net.setStatic(web, "192.168.1.20", "255.255.255.0");
  net.gateway(web, "192.168.1.1");
  net.dev(web).config.firewall = Object{{"enabled", true}, {"rules", Array{allow("TCP", "80")}}};
  net.connect(web, 0, router, 1);
  net.dev(router).config.routerNat = Object{{"dmzHostIp", ""},
                                            {"portForwards", Array{Object{{"id", "f1"},
                                                                          {"externalPort", "8080"},
                                                                          {"internalPort", "80"},
                                                                          {"internalIp", "192.168.1.20"},
                                                                          {"protocol", "TCP"}}}}};
  auto go = [&](const char* typed) { return navigateBrowser(net.state(), {}, outsider, typed); };
  EXPECT_EQ(go("203.0.113.1").outcome.status, "router-webgui");
  const BrowserNavigation forwarded = go("203.0.113.1:8080");
  EXPECT_EQ(forwarded.outcome.status, "webpage");
  EXPECT_EQ(english(forwarded.outcome.title), "Web-1 (via Port Forwarding)");
  // The path here is lower-case and names the file itself, yet the page still counts as missing,
  // and the message gives the path in its usual form.
  net.dev(web).fsDeletedPaths = Array{"c:\\inetpub\\wwwroot\\index.html"};
  EXPECT_EQ(english(go("203.0.113.1:8080").outcome.message),
            "HTTP 404 Not Found: Web-1 (via Port Forwarding) has no website "
            "(C:\\inetpub\\wwwroot\\index.html is missing).");
  EXPECT_EQ(go("203.0.113.1:81").outcome.status, "fail") << "the router's own firewall";
}

TEST(Browser, ARepliedFetchOverTheOrvPortDecidesForAnUnknownAddress) {
  LocalWeb n;
  OrvPortRequests orv;
  // The first field of a reply tells whether the far side answered; an unanswered reply carries an
  // error code instead of a status, and "unknown-host" turns into the no-device message. Titles of
  // answered pages get "(via ORV port)" appended.
  orv.webFetch = [](const std::string& address, int port) -> std::optional<PeerWebReply> {
    if (address == "10.9.9.9") return PeerWebReply{true, "webpage", "Remote-Web", "<p>far</p>", {}};
    if (port == 81) return PeerWebReply{true, "refused", "Remote-PC", {}, {}};
    return PeerWebReply{false, {}, {}, {}, "unknown-host"};
  };
  const BrowserNavigation far = n.go("10.9.9.9", orv);
  EXPECT_EQ(english(far.outcome.title), "Remote-Web (via ORV port)");
  EXPECT_EQ(far.outcome.html, "<p>far</p>");
  EXPECT_EQ(english(n.go("10.9.9.8:81", orv).outcome.message),
            "Connection refused: no web service runs on port 81 on Remote-PC.");
  EXPECT_EQ(english(n.go("10.9.9.8", orv).outcome.message),
            "This site can't be reached: there is no device with the address 10.9.9.8 behind the ORV port.");
}

TEST(Browser, TheNameLookUpGoesToTheFirstDnsServerItReaches) {
  LocalWeb n;
  n.net.dev(n.pc).config.dns = "10.0.0.99";  // no device holds it
  n.net.dev(n.pc).config.extra.set("dns2", "10.0.0.53");
  const NetworkState st = n.net.state();
  const auto x = dnsExchange(st, {}, n.pc, "www.school.test");
  ASSERT_TRUE(x);
  EXPECT_EQ(x->serverAddress, "10.0.0.53");
  EXPECT_EQ(x->clientAddress, "10.0.0.10");
  EXPECT_EQ(x->answer, std::optional<std::string>("10.0.0.80"));
  EXPECT_EQ(x->hops.size(), 2u);
  // The exchange is dereferenced unchecked: an unknown name still gives an exchange, only with an
  // empty answer.
  EXPECT_FALSE(dnsExchange(st, {}, n.pc, "nope.test")->answer);
}

}  // namespace
}  // namespace orv::engine
