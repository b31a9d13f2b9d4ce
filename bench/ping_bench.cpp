// One ping between far-apart devices of a generated network.
#include <benchmark/benchmark.h>

#include "engine/browser.h"
#include "engine/network_state.h"
#include "engine/ping.h"
#include "model/catalog.h"
#include "model/operations.h"
#include "network_generator.h"

namespace {

// Generates a tab of st.range(0) devices, recomputes it once, and times one ping from the first PC
// in device order to the last PC's address; the last iteration's outcome is reported as the ok
// counter.
void BM_PingFarApart(benchmark::State& st) {
  orv::model::IdCounters ids;
  std::vector<orv::model::Tab> tabs{orv::bench::generateTab(static_cast<int>(st.range(0)), 0, ids)};
  orv::model::Settings settings;
  orv::engine::RecomputeInput in;
  in.tabs = &tabs;
  in.activeTabId = tabs.front().id;
  in.settings = &settings;
  auto state = orv::engine::recomputeNetwork(in);
  // The first PC and the last PC of the tab sit in different subnets behind different routers' interfaces.
  std::string first, last;
  for (const auto& d : state.devices)
    if (d.type == orv::model::DeviceType::PC) {
      if (first.empty()) first = d.id;
      last = d.id;
    }
  // The ping is aimed at an address, taken from the last PC's static configuration.
  const std::string target = state.device(last)->config.ipAddress.value_or("");
  bool ok = false;
  for (auto _ : st) {
    // The last argument is a callable that returns 1 on every call, so each iteration gets the
    // same input.
    auto r = orv::engine::ping(state, settings, first, target, [] { return 1; });
    ok = r.outcome.ok;
    benchmark::DoNotOptimize(r);
  }
  st.counters["ok"] = ok ? 1 : 0;
}
BENCHMARK(BM_PingFarApart)->Arg(100)->Arg(500)->Unit(benchmark::kMicrosecond);

// A ping through a chain of five routers, each with a 50-rule extended list bound in and out on both of
// its interfaces, in a tab of 500 devices; the reply meets the lists too (stateless).
void BM_PingThroughFilteredRouters(benchmark::State& st) {
  using namespace orv;
  model::IdCounters ids;
  // Seven devices are added below, two PCs and five routers, so the generated part is asked for
  // seven fewer than st.range(0).
  std::vector<model::Tab> tabs{bench::generateTab(static_cast<int>(st.range(0)) - 7, 0, ids)};
  model::Document& doc = tabs.front().doc;
  model::Settings placement;
  placement.maxDevicesPerTab = 100000;
  model::PlacementContext ctx;
  ctx.settings = &placement;
  // y = -3000 puts the chain above every generated device, whose lowest y is -120 for the first
  // row's routers.
  auto place = [&](const char* item, double x) {
    return model::placeDevice(doc, *model::findToolboxItem(item), x, -3000, ctx, ids).id;
  };
  auto connect = [&](const std::string& a, int pa, const std::string& b, int pb) {
    model::connectPorts(doc, {a, pa, {}}, {b, pb, {}}, std::string("cat-straight"), ids);
  };
  Array rules;
  // 49 deny entries, seq 10 to 490, each for TCP port 22 from one 1.2.3.x host, and a permit for
  // any IP at seq 500 make the 50 rules; the same list serves every router.
  for (int i = 1; i < 50; ++i)
    rules.push_back(Object{{"seq", i * 10},
                           {"action", "deny"},
                           {"protocol", "tcp"},
                           {"source", "1.2.3." + std::to_string(i)},
                           {"sourceWildcard", "0.0.0.0"},
                           {"destination", "0.0.0.0"},
                           {"destinationWildcard", "255.255.255.255"},
                           {"destinationPort", Object{{"op", "eq"}, {"port", 22}}}});
  rules.push_back(Object{{"seq", 500},
                         {"action", "permit"},
                         {"protocol", "ip"},
                         {"source", "0.0.0.0"},
                         {"sourceWildcard", "255.255.255.255"},
                         {"destination", "0.0.0.0"},
                         {"destinationWildcard", "255.255.255.255"}});
  // 172.30.k.0/24 joins router k and router k+1; the PCs sit in 172.30.0.0/24 and 172.30.5.0/24.
  auto net = [](int k) { return "172.30." + std::to_string(k) + "."; };
  const std::string source = place("pc", 0);
  std::string previous = source;
  int previousPort = 0;
  std::vector<std::string> routers;
  for (int k = 0; k < 5; ++k) {
    const std::string r = place("enterprise-router", 200.0 * (k + 1));
    Object groups{{"in", "FILTER"}, {"out", "FILTER"}};
    Array routes;
    for (int far = 0; far <= 5; ++far)
      if (far < k)
        routes.push_back(
            Object{{"prefix", net(far) + "0"}, {"mask", "255.255.255.0"}, {"nextHop", net(k) + "1"}});
      else if (far > k + 1)
        routes.push_back(
            Object{{"prefix", net(far) + "0"}, {"mask", "255.255.255.0"}, {"nextHop", net(k + 1) + "2"}});
    // GigabitEthernet0/0 takes .2 of the net behind it and GigabitEthernet0/1 .1 of the net ahead,
    // both binding FILTER in and out; two RJ45 modules back the two interfaces.
    doc.mutDevice(r)->enterpriseRouter =
        Object{{"interfaces", Object{{"GigabitEthernet0/0", Object{{"ipAddress", net(k) + "2"},
                                                                   {"subnetMask", "255.255.255.0"},
                                                                   {"shutdown", false},
                                                                   {"accessGroup", groups}}},
                                     {"GigabitEthernet0/1", Object{{"ipAddress", net(k + 1) + "1"},
                                                                   {"subnetMask", "255.255.255.0"},
                                                                   {"shutdown", false},
                                                                   {"accessGroup", groups}}}}},
               {"staticRoutes", routes},
               {"extendedAcls", Array{Object{{"id", "FILTER"}, {"rules", rules}}}},
               {"modules", Array{Object{{"connector", "CAT_RJ45"}}, Object{{"connector", "CAT_RJ45"}}}}};
    // Links the source PC's port 0, then each earlier router's port 1, to this router's port 0,
    // forming the chain PC, R0 to R4, PC.
    connect(previous, previousPort, r, 0);
    previous = r;
    previousPort = 1;
    routers.push_back(r);
  }
  const std::string target = place("pc", 1400);
  connect(previous, previousPort, target, 0);
  auto address = [&](const std::string& id, const std::string& ip, const std::string& gw) {
    auto& c = doc.mutDevice(id)->config;
    c.ipMode = "static";
    c.ipAddress = ip;
    c.subnetMask = "255.255.255.0";
    c.gateway = gw;
  };
  address(source, net(0) + "10", net(0) + "2");
  address(target, net(5) + "10", net(5) + "1");
  model::Settings settings;
  settings.enterpriseRoutingMode = "static";
  engine::RecomputeInput in;
  in.tabs = &tabs;
  in.activeTabId = tabs.front().id;
  in.settings = &settings;
  // Recomputed once after all edits; the timed loop only pings over this state.
  auto state = engine::recomputeNetwork(in);
  bool ok = false;
  std::size_t hits = 0;
  for (auto _ : st) {
    auto r = engine::ping(state, settings, source, net(5) + "10", [] { return 1; });
    ok = r.outcome.ok;
    hits = r.outcome.aclHits.size();
    benchmark::DoNotOptimize(r);
  }
  // The counters report the last iteration's success, its number of ACL hits and the device count
  // of the recomputed state.
  st.counters["ok"] = ok ? 1 : 0;
  st.counters["aclHits"] = static_cast<double>(hits);
  st.counters["devices"] = static_cast<double>(state.devices.size());
}
BENCHMARK(BM_PingThroughFilteredRouters)->Arg(500)->Unit(benchmark::kMicrosecond);

}  // namespace

namespace {

// A name looked up at a DNS server next to the browsing PC and the page fetched from a web server behind
// the routers, in a generated tab of 500 devices.
void BM_BrowseByName(benchmark::State& st) {
  orv::model::IdCounters ids;
  std::vector<orv::model::Tab> tabs{orv::bench::generateTab(static_cast<int>(st.range(0)), 0, ids)};
  orv::model::Document& doc = tabs.front().doc;
  std::vector<std::string> pcs;
  for (const auto& d : doc.devices)
    if (d.type == orv::model::DeviceType::PC) pcs.push_back(d.id);
  // pcs[1] and the last PC become the DNS and web servers by a change of type only, keeping their
  // cabling and static addresses.
  orv::model::Device& browser = *doc.mutDevice(pcs.front());
  orv::model::Device& dns = *doc.mutDevice(pcs[1]);
  orv::model::Device& web = *doc.mutDevice(pcs.back());
  dns.type = web.type = orv::model::DeviceType::SERVER;
  // The DNS record points the name at the web server's own address.
  const std::string webIp = web.config.ipAddress.value_or("");
  dns.config.serverRoles = orv::Object{
      {"dnsEnabled", true},
      {"dnsRecords", orv::Array{orv::Object{{"hostname", "www.school.test"}, {"ipAddress", webIp}}}}};
  web.config.serverRoles = orv::Object{{"webEnabled", true}, {"webHtml", "<h1>School</h1>"}};
  // The browser asks the DNS server by its address.
  browser.config.dns = dns.config.ipAddress;
  orv::model::Settings settings;
  orv::engine::RecomputeInput in;
  in.tabs = &tabs;
  in.activeTabId = tabs.front().id;
  in.settings = &settings;
  auto state = orv::engine::recomputeNetwork(in);
  bool ok = false;
  for (auto _ : st) {
    // The site list comes from default Settings; a run counts as ok only when the outcome's status
    // is webpage.
    auto nav = orv::engine::navigateBrowser(state, settings.internetSites, browser.id, "www.school.test");
    ok = nav.outcome.status == "webpage";
    benchmark::DoNotOptimize(nav);
  }
  st.counters["ok"] = ok ? 1 : 0;
}
BENCHMARK(BM_BrowseByName)->Arg(500)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
