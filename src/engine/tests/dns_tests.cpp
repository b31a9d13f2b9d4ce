/*
 * Tests name resolution and web answers in the engine. It covers how typed names are normalised,
 * and how a PC asks its configured DNS servers. It also covers how a consumer router answers
 * internet names from the site list once its WAN side has an address, how ping falls back to a
 * look-up over the ORV port, and how a web server answers by port and firewall. Each block builds
 * a fresh DnsNetwork, so power, firewall and config changes in one block never reach the next.
 */
#include "engine/dns.h"

#include <gtest/gtest.h>

#include "engine/ping.h"
#include "engine/tests/network_builder.h"
#include "i18n/catalog.h"

namespace orv::engine {
namespace {

using testing::NetworkBuilder;

TEST(Dns, NamesAreComparedInTheirNormalForm) {
  const struct {
    const char* typed;
    const char* normal;
  } cases[] = {
      {"  WWW.School.Local ", "www.school.local"},
      {"http://www.school.local/", "www.school.local"},
      {"HTTPS://site.nl//", "site.nl"},
      {"ftp://site.nl", "ftp://site.nl"},
      {"name.", "name."},
      {"", ""},
  };
  // Streaming the typed text names the failing case in the test output.
  for (const auto& c : cases)
    EXPECT_EQ(normalName(c.typed), c.normal) << c.typed;
}

// PC-1 (10.0.0.10) and two DNS servers on one switch: DNS-1 (10.0.0.53) knows www.school.local.
struct DnsNetwork {
  NetworkBuilder net;
  std::string pc, dns1, dns2;
  DnsNetwork() {
    pc = net.pc("PC-1", "10.0.0.10");
    dns1 = server("DNS-1", "10.0.0.53", "www.school.local", "10.0.0.80");
    dns2 = server("DNS-2", "10.0.0.54", "intranet.school.local", "10.0.0.81");
    const std::string sw = net.unmanagedSwitch();
    net.connect(pc, 0, sw, 0);
    net.connect(dns1, 0, sw, 1);
    net.connect(dns2, 0, sw, 2);
    // The primary server goes in config.dns and the second in the extra key "dns2". This order
    // makes DNS-1 the one asked first in the resolution test.
    net.dev(pc).config.dns = "10.0.0.53";
    net.dev(pc).config.extra.set("dns2", "10.0.0.54");
  }
  // Places a DNS server with a static address, the DNS role on and exactly one record. Its
  // firewall allows UDP 53, because a firewall without that rule makes the server unreachable for
  // look-ups (see the third block below).
  std::string server(const char* label, const char* ip, const char* host, const char* address) {
    const std::string id = net.place("server-dns", label);
    net.setStatic(id, ip, "255.255.255.0");
    net.dev(id).config.firewall = Object{
        {"enabled", true},
        {"rules",
         Array{Object{
             {"id", "r"}, {"name", "DNS (53)"}, {"protocol", "UDP"}, {"port", "53"}, {"action", "allow"}}}}};
    Object& roles = net.dev(id).config.serverRoles->asObject();
    roles.set("dnsEnabled", true);
    roles.set("dnsRecords", Array{Object{{"hostname", host}, {"ipAddress", address}}});
    return id;
  }
  // Passes an empty internet site list, so only the two LAN servers can answer.
  NameResolution resolve(const char* name) { return resolveName(net.state(), {}, pc, name); }
};

// Once a server answers, its answer is final, even "not-found". The next server is tried only when
// the first cannot be reached. "dns-unreachable" means no configured server could be asked.
// "no-dns" means no usable server address is configured at all.
TEST(Dns, TheFirstServerThatAnswersDecides) {
  {
    DnsNetwork n;
    EXPECT_EQ(n.resolve("WWW.School.local").address, "10.0.0.80");
    EXPECT_EQ(n.resolve("intranet.school.local").reason, "not-found") << "DNS 1 answers: DNS 2 is not asked";
  }
  {
    DnsNetwork n;  // DNS 1 switched off: DNS 2 answers
    // With DNS-1 off, DNS-2 answers, and a name only DNS-1 knows is now not found.
    n.net.power(n.dns1, false);
    EXPECT_EQ(n.resolve("intranet.school.local").address, "10.0.0.81");
    EXPECT_EQ(n.resolve("www.school.local").reason, "not-found");
  }
  {
    DnsNetwork n;  // both firewalls without a UDP 53 rule
    for (const auto& id : {n.dns1, n.dns2})
      n.net.dev(id).config.firewall = Object{{"enabled", true}, {"rules", Array{}}};
    EXPECT_EQ(n.resolve("www.school.local").reason, "dns-unreachable");
  }
  {
    // DNS-1 is still powered but has its role off, and dns2 points at an address no device holds.
    // Neither server can answer, so the result is unreachable rather than not-found.
    DnsNetwork n;  // the DNS role off, an address no device holds
    n.net.dev(n.dns1).config.serverRoles->asObject().set("dnsEnabled", false);
    n.net.dev(n.pc).config.extra.set("dns2", "10.0.0.99");
    EXPECT_EQ(n.resolve("www.school.local").reason, "dns-unreachable");
  }
  {
    DnsNetwork n;
    // An empty primary and a second entry that does not parse leave no server address, which gives
    // "no-dns".
    n.net.dev(n.pc).config.dns = "";
    n.net.dev(n.pc).config.extra.set("dns2", "not an address");
    EXPECT_EQ(n.resolve("www.school.local").reason, "no-dns");
  }
}

// With both servers off, a plain ping reports the unreachable DNS server. The second ping passes
// an OrvPortRequests whose dnsLookup answers the name, and ping then targets that address instead
// of failing.
TEST(Dns, PingOffersANameNoDnsServerCanBeAskedAboutToTheOrvPort) {
  DnsNetwork n;
  for (const auto& id : {n.dns1, n.dns2})
    n.net.power(id, false);
  const NetworkState st = n.net.state();
  const PingResult local = ping(st, n.net.settings, n.pc, "www.school.local", [] { return 1; });
  EXPECT_EQ(i18n::translate(i18n::Lang::En, local.lines.back()),
            "Could not find destination host (DNS server unreachable).");
  OrvPortRequests orv;
  orv.dnsLookup = [](const std::string& name) {
    // The stub answers only this one name and returns nullopt for every other.
    return name == "www.school.local" ? std::optional<NameResolution>({"10.0.0.54", {}}) : std::nullopt;
  };
  const PingResult remote = ping(
      st, n.net.settings, n.pc, "www.school.local", [] { return 1; }, orv);
  EXPECT_EQ(remote.targetAddress, "10.0.0.54") << "the answer of the look-up over the link";
}

TEST(Dns, AConsumerRouterForwardsInternetNamesWhileItsWanSideHasAnAddress) {
  NetworkBuilder net;
  const std::string router = net.place("router", "Home");
  const std::string pc = net.pc("PC-1", "192.168.1.10");
  net.gateway(pc, "192.168.1.1");
  net.dev(pc).config.dns = "192.168.1.1";
  net.connect(pc, 0, router, 1);
  // Before the WAN port is connected, the router has no WAN address, so it cannot forward the
  // question.
  EXPECT_EQ(resolveName(net.state(), net.settings.internetSites, pc, "www.orv-school.nl").reason,
            "dns-unreachable")
      << "no WAN address yet";
  const std::string wan = net.place("wcd", "WAN-1");
  net.connect(router, 0, wan, 0);
  const NetworkState st = net.state();
  // After the WAN link, a name in internetSites resolves to its address. A name missing from the
  // list gives not-found, not unreachable.
  EXPECT_EQ(resolveName(st, net.settings.internetSites, pc, "www.orv-school.nl").address, "198.51.100.20");
  EXPECT_EQ(resolveName(st, net.settings.internetSites, pc, "www.elders.nl").reason, "not-found");
  // A name in ping resolves and the ping goes to the site.
  const PingResult r = ping(st, net.settings, pc, "www.orv-school.nl", [] { return 1; });
  EXPECT_EQ(r.targetAddress, "198.51.100.20");
  const PingResult unknown = ping(st, net.settings, pc, "www.elders.nl", [] { return 1; });
  // An unknown name ends the ping after two lines, the second being the unknown-name message.
  ASSERT_EQ(unknown.lines.size(), 2u);
  EXPECT_EQ(i18n::translate(i18n::Lang::En, unknown.lines[1]),
            "Could not find destination host (unknown name).");
}

TEST(Web, AWebServerServesItsPageOnPort80Only) {
  NetworkBuilder net;
  const std::string web = net.place("server-web", "Web-1");
  net.dev(web).config.serverRoles->asObject().set("webHtml", "<h1>Hallo</h1>");
  const std::string pc = net.place("pc", "PC-1");
  auto answer = [&](const std::string& id, int port) {
    return webAnswer(net.state(), *net.state().device(id), port);
  };
  // Placed with its firewall on and no rules: the page is blocked until TCP 80 is allowed.
  EXPECT_EQ(answer(web, 80).kind, WebAnswer::Kind::FirewallBlocked);
  net.dev(web).config.firewall = Object{
      {"enabled", true},
      {"rules",
       Array{Object{
           {"id", "r"}, {"name", "HTTP (80)"}, {"protocol", "TCP"}, {"port", "80"}, {"action", "allow"}}}}};
  const WebAnswer page = answer(web, 80);
  EXPECT_EQ(page.kind, WebAnswer::Kind::Page);
  EXPECT_EQ(page.html, "<h1>Hallo</h1>");
  // With the rule in place, any port other than 80 is refused by the web service itself. A device
  // without the web role answers Connected instead of a page.
  EXPECT_EQ(answer(web, 8080).kind, WebAnswer::Kind::Refused);
  EXPECT_EQ(answer(pc, 8080).kind, WebAnswer::Kind::Connected) << "a device without the web service";
}

}  // namespace
}  // namespace orv::engine
