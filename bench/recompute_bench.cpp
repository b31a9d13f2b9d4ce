// The recompute driver on one tab of 100, 500, 1,000 and 5,000 devices, and on 5,000 devices as ten
// linked tabs.
#include <benchmark/benchmark.h>

#include "engine/network_state.h"
#include "network_generator.h"

namespace {

void runRecompute(benchmark::State& st, const std::vector<orv::model::Tab>& tabs) {
  orv::model::Settings settings;
  orv::engine::RecomputeInput in;
  in.tabs = &tabs;
  in.activeTabId = tabs.front().id;
  in.settings = &settings;
  std::size_t devices = 0, assigned = 0;
  // As after an edit in the program: the previous state and the tab's DHCP leases are at hand, and
  // replacing the state is part of the cost.
  orv::engine::NetworkState last = orv::engine::recomputeNetwork(in);
  const orv::engine::DhcpLeaseStore leases =
      orv::engine::updatedLeaseStore({}, last.assignments, tabs.front().doc.devices);
  in.dhcpLeases = &leases;
  in.previous = &last;
  for (auto _ : st) {
    auto state = orv::engine::recomputeNetwork(in);
    devices = state.devices.size();
    assigned = state.assignments.size();
    benchmark::DoNotOptimize(state);
    last = std::move(state);
  }
  st.counters["devices"] = static_cast<double>(devices);
  st.counters["assigned"] = static_cast<double>(assigned);
}

void BM_Recompute(benchmark::State& st) {
  orv::model::IdCounters ids;
  std::vector<orv::model::Tab> tabs{orv::bench::generateTab(static_cast<int>(st.range(0)), 0, ids)};
  runRecompute(st, tabs);
}
BENCHMARK(BM_Recompute)->Arg(100)->Arg(500)->Arg(1000)->Arg(5000)->Unit(benchmark::kMicrosecond);

void BM_RecomputeDhcp(benchmark::State& st) {
  // Every PC asks for its address: a server on each router's first subnet hands them out there and, through
  // the router's relays, in its other subnets; a consumer router serves the first subnet too.
  orv::model::IdCounters ids;
  std::vector<orv::model::Tab> tabs{orv::bench::generateTab(static_cast<int>(st.range(0)), 0, ids, true)};
  runRecompute(st, tabs);
}
BENCHMARK(BM_RecomputeDhcp)->Arg(500)->Arg(5000)->Unit(benchmark::kMicrosecond);

void BM_RecomputeLinkedTabs(benchmark::State& st) {
  runRecompute(st, orv::bench::generateLinkedTabs(10, 500));
}
BENCHMARK(BM_RecomputeLinkedTabs)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
