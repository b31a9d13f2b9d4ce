// One ping between far-apart devices of a generated network.
#include <benchmark/benchmark.h>

#include "engine/network_state.h"
#include "engine/ping.h"
#include "network_generator.h"

namespace {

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
  const std::string target = state.device(last)->config.ipAddress.value_or("");
  bool ok = false;
  for (auto _ : st) {
    auto r = orv::engine::ping(state, settings, first, target, [] { return 1; });
    ok = r.outcome.ok;
    benchmark::DoNotOptimize(r);
  }
  st.counters["ok"] = ok ? 1 : 0;
}
BENCHMARK(BM_PingFarApart)->Arg(100)->Arg(500)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
