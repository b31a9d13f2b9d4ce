// Grading a task of 30 rules after an edit, as the task panel does on every change of its tab.
#include <benchmark/benchmark.h>

#include "engine/network_state.h"
#include "network_generator.h"
#include "tasks/grading.h"

namespace {

// Builds one generated tab and times only tasks::evaluate over 30 rules; st.range(0) is the tab's
// device count, 100 or 500.
void BM_Regrade30Rules(benchmark::State& st) {
  using namespace orv;
  model::IdCounters ids;
  std::vector<model::Tab> tabs{bench::generateTab(static_cast<int>(st.range(0)), 0, ids)};
  model::Settings settings;
  engine::RecomputeInput in;
  in.tabs = &tabs;
  in.activeTabId = tabs.front().id;
  in.settings = &settings;
  in.activeTabRunsTask = true;
  // The state is computed once and shared by every timed evaluation through ctx.network, so
  // recomputation is not part of the measured time.
  const engine::NetworkState state = engine::recomputeNetwork(in);
  std::vector<std::string> pcs, servers, switches;
  // Rules name devices by label, so labels are collected per type in the state's device order.
  for (const auto& d : state.devices) {
    if (d.type == model::DeviceType::PC) pcs.push_back(d.label);
    if (d.type == model::DeviceType::SERVER) servers.push_back(d.label);
    if (d.type == model::DeviceType::SWITCH) switches.push_back(d.label);
  }
  // A mix as teachers write them; the pings are not logged, so each asks whether its target is
  // reachable (the costliest check), and the blocked pings ask the same.
  Array rules;
  // Ids follow the rule count before the push, r0 to r29, and every rule is worth 10 points.
  auto add = [&](Object r) {
    r.set("id", "r" + std::to_string(rules.size()));
    r.set("points", 10);
    rules.push_back(std::move(r));
  };
  const std::string first = pcs.front(), last = pcs.back(), middle = pcs[pcs.size() / 2];
  // Odd i targets the last PC and even i the middle one, so pings 0, 2 and 4 go to the middle and
  // 1 and 3 to the last.
  for (int i = 0; i < 5; ++i) add(Object{{"kind", "ping"}, {"fromLabel", pcs[i]}, {"toLabel", i % 2 ? last : middle}});
  for (int i = 0; i < 3; ++i) add(Object{{"kind", "ping-blocked"}, {"fromLabel", pcs[i + 5]}, {"toLabel", last}});
  // Multiples of 7 modulo the PC count spread the checked devices: indexes 0, 7, 14, 21, 28 and 35
  // on tabs with more than 35 PCs.
  for (int i = 0; i < 6; ++i) add(Object{{"kind", "device-ip"}, {"deviceLabel", pcs[(i * 7) % pcs.size()]}});
  for (int i = 0; i < 4; ++i) add(Object{{"kind", "gateway"}, {"deviceLabel", pcs[(i * 5) % pcs.size()]}, {"gateway", "10.0.0.1"}});
  for (int i = 0; i < 4; ++i)
    add(Object{{"kind", "cable"}, {"fromLabel", pcs[i]}, {"toLabel", switches[i % switches.size()]}});
  add(Object{{"kind", "device-count"}, {"deviceType", "PC"}, {"min", 20}});
  add(Object{{"kind", "device-count"}, {"deviceType", "SERVER"}, {"min", 2}});
  add(Object{{"kind", "firewall-allows"}, {"deviceLabel", servers.front()}, {"protocol", "TCP"}, {"port", "80"}});
  add(Object{{"kind", "server-role"}, {"deviceLabel", servers.front()}, {"role", "dhcpEnabled"}});
  add(Object{{"kind", "power"}, {"deviceLabel", last}, {"state", "on"}});
  add(Object{{"kind", "dhcp"}, {"deviceLabel", middle}});
  add(Object{{"kind", "pc_fs_entry"}, {"deviceLabel", first}, {"path", "C:\\Test"}});
  add(Object{{"kind", "pc_system_healthy"}, {"deviceLabel", first}});
  const std::set<std::string> logged;
  tasks::GradingContext ctx;
  ctx.network = &state;
  ctx.settings = &settings;
  ctx.passedActions = &logged;
  int passed = 0;
  for (auto _ : st) {
    const auto results = tasks::evaluate(rules, ctx);
    // Only the last iteration's passed total is kept for the counter.
    passed = tasks::totals(results).passed;
    benchmark::DoNotOptimize(results);
  }
  st.counters["rules"] = static_cast<double>(rules.size());
  st.counters["passed"] = passed;
}
BENCHMARK(BM_Regrade30Rules)->Arg(100)->Arg(500)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
