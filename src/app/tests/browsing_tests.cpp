// The devices' web browsers: the 550 ms start, a newer navigation voiding an older one, the visit in the
// action log and the capture records of the name look-up and the request.
#include <gtest/gtest.h>

#include "app/application.h"
#include "i18n/catalog.h"

namespace orv::app {
namespace {

// PC-1 (10.0.0.10, DNS 10.0.0.53) with a DNS server and a web server on one switch.
struct Browsers : ::testing::Test {
  // Members are built in declaration order, so the store exists before the settings provider takes
  // its address, and the settings exist before the application reads them.
  MemoryStore store;
  GlobalSettingsProvider settings{&store};
  Application app{settings, i18n::Lang::En, 7};
  std::string pc, sw, dns, web;

  void SetUp() override {
    pc = *app.placeDevice("pc", 100, 300);
    sw = *app.placeDevice("switch", 300, 100);
    dns = *app.placeDevice("server-dns", 500, 300);
    web = *app.placeDevice("server-web", 700, 300);
    // Ports 0, 1 and 2 of the switch take PC-1, the DNS server and the web server, each on its own
    // port 0; ASSERT_TRUE stops SetUp at the first refused cable.
    for (const auto& [id, port] : {std::pair{pc, 0}, {dns, 1}, {web, 2}})
      ASSERT_TRUE(app.connectPorts({id, 0, {}}, {sw, port, {}}));
    // Giving PC-1 a DNS address is what lets a typed host name be looked up at 10.0.0.53.
    configure(pc, "10.0.0.10", [](model::Device& d) { d.config.dns = "10.0.0.53"; });
    configure(dns, "10.0.0.53", [](model::Device& d) {
      // The DNS server's firewall is on with one rule letting UDP port 53 through, so the query
      // and its response pass.
      d.config.firewall = Object{{"enabled", true}, {"rules", Array{allow("UDP", "53")}}};
      d.config.serverRoles->asObject().set(
          "dnsRecords", Array{Object{{"hostname", "www.school.test"}, {"ipAddress", "10.0.0.80"}}});
    });
    configure(web, "10.0.0.80", [](model::Device& d) {
      // Only TCP port 80 is allowed on the web server, and the navigation to port 8080 in a later
      // test ends in "fail".
      d.config.firewall = Object{{"enabled", true}, {"rules", Array{allow("TCP", "80")}}};
    });
    app.advanceClock(60000);  // everything booted
  }
  static Value allow(const char* protocol, const char* port) {
    return Object{{"id", "r"}, {"name", ""}, {"protocol", protocol}, {"port", port}, {"action", "allow"}};
  }
  template <typename F>
  void configure(const std::string& id, const char* ip, F&& more) {
    // The stored device is copied, edited and handed back whole through applyDeviceSettings.
    model::Device d = *app.document().findDevice(id);
    d.config.ipMode = "static";
    d.config.ipAddress = ip;
    d.config.subnetMask = "255.255.255.0";
    more(d);
    app.applyDeviceSettings(id, d);
  }
  std::vector<std::string> infos(const char* protocol) const {
    std::vector<std::string> out;
    for (const auto& r : app.captures().records())
      if (r.protocol == protocol) out.push_back(i18n::translate(i18n::Lang::En, r.info));
    return out;
  }
};

TEST_F(Browsers, ANavigationLoadsFor550MsThenShowsThePageAndWritesItsTraffic) {
  EXPECT_FALSE(app.navigateBrowser(pc, "   ")) << "an empty address starts nothing";
  ASSERT_TRUE(app.navigateBrowser(pc, "www.school.test"));
  EXPECT_EQ(app.browserView(pc).outcome.status, "loading");
  // At 549 ms the page is still loading; the one further millisecond reaches the 550 ms start.
  app.advanceClock(549);
  EXPECT_EQ(app.browserView(pc).outcome.status, "loading");
  app.advanceClock(1);
  EXPECT_EQ(app.browserView(pc).outcome.status, "webpage");
  // Both the query and the response of the name look-up are recorded by the time the page shows.
  EXPECT_EQ(infos("DNS"),
            (std::vector<std::string>{"Standard query A www.school.test",
                                      "Standard query response A www.school.test \u2192 10.0.0.80"}));
  EXPECT_TRUE(infos("HTTP").empty()) << "the request follows 650 ms later";
  // The HTTP request and reply appear 1200 ms after navigating: 550 plus 650.
  app.advanceClock(650);
  // The Host field carries the web server's device label, not the name that was typed.
  auto webLabel = app.document().findDevice(web)->label;
  EXPECT_EQ(infos("HTTP"), (std::vector<std::string>{"GET / HTTP/1.1 (Host: " + webLabel + ")",
                                                     "HTTP/1.1 200 OK (text/html)"}));
  ASSERT_FALSE(app.actionLog().empty());
  const ActionEntry& visit = app.actionLog().back();
  EXPECT_EQ(visit.kind, "browse");
  EXPECT_EQ(visit.targetLabel, "www.school.test");
  EXPECT_EQ(visit.targetAddress, "10.0.0.80");
}

TEST_F(Browsers, ANewerNavigationMakesTheOlderOneVoid) {
  // The first navigation would finish at 550 ms and the second, started at 300 ms, at 850 ms, so
  // at 600 ms nothing has shown yet.
  app.navigateBrowser(pc, "10.0.0.80");
  app.advanceClock(300);
  app.navigateBrowser(pc, "10.0.0.80:8080");
  app.advanceClock(300);
  EXPECT_EQ(app.browserView(pc).outcome.status, "loading") << "the first navigation's result is void";
  app.advanceClock(5000);
  EXPECT_EQ(app.browserView(pc).outcome.status, "fail");
  EXPECT_EQ(app.browserView(pc).address, "10.0.0.80:8080");
  // A refused page is no visit, and its request gets no answer.
  EXPECT_TRUE(app.actionLog().empty());
  // A single HTTP record also shows that the voided first navigation wrote no traffic.
  EXPECT_EQ(infos("HTTP").size(), 1u);
  EXPECT_TRUE(infos("DNS").empty()) << "an address is not looked up";
}

TEST_F(Browsers, AClosedBrowserStartsIdleAndItsTimersWriteNothing) {
  app.navigateBrowser(pc, "10.0.0.80");
  // Closing before the 550 ms have passed resets the browser, and its pending timers then change
  // nothing.
  app.closeBrowser(pc);
  app.advanceClock(5000);
  EXPECT_EQ(app.browserView(pc).outcome.status, "idle");
  EXPECT_TRUE(infos("HTTP").empty());
}

TEST_F(Browsers, ADeletedIndexPageAnswers404UntilThePageOrTheRoleIsSavedAgain) {
  // Each browse waits 2000 ms, past both the 550 ms load and the 650 ms after it.
  auto browse = [&] {
    app.navigateBrowser(pc, "10.0.0.80");
    app.advanceClock(2000);
    return app.browserView(pc).outcome;
  };
  model::Device d = *app.document().findDevice(web);
  // Two paths are marked deleted; the index page is what the web server needs, and the other path
  // shows what saving the role leaves alone.
  d.fsDeletedPaths = Array{"c:\\inetpub\\wwwroot\\index.html", "c:\\orvos\\temp"};
  app.applyDeviceSettings(web, d);
  EXPECT_EQ(browse().message.key, "dev.http404");
  // Saved unchanged, the page stays deleted.
  ASSERT_TRUE(app.saveDeviceSettings(web, *app.document().findDevice(web)));
  EXPECT_EQ(browse().message.key, "dev.http404");
  d = *app.document().findDevice(web);
  // Saving new page content through the role brings index.html back and takes only its path out of
  // fsDeletedPaths.
  d.config.serverRoles->asObject().set("webHtml", "<p>Nieuw</p>");
  ASSERT_TRUE(app.saveDeviceSettings(web, d));
  EXPECT_EQ(browse().html, "<p>Nieuw</p>");
  EXPECT_EQ(*app.document().findDevice(web)->fsDeletedPaths, Value(Array{"c:\\orvos\\temp"}));
}

}  // namespace
}  // namespace orv::app
