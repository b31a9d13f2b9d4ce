// Opening and saving a workspace of 5,000 devices (ten linked tabs of 500) as the FILE menu does: unseal,
// read, place into the program and recompute the shown tab; and the sealed text that saving writes.
#include <benchmark/benchmark.h>

#include <memory>

#include "app/application.h"
#include "app/envelope.h"
#include "model/serialize.h"
#include "network_generator.h"

namespace {

std::string sealedWorkspace() {
  const auto tabs = orv::bench::generateLinkedTabs(10, 500);
  std::vector<orv::model::NamedTab> named;
  for (const auto& t : tabs)
    named.push_back({t.id, t.name, &t.doc});
  return orv::app::seal(orv::model::writeWorkspaceDocument(named), orv::app::envelopeKey());
}

void BM_OpenWorkspace5000(benchmark::State& st) {
  const std::string text = sealedWorkspace();
  for (auto _ : st) {
    orv::app::MemoryStore store;
    orv::app::GlobalSettingsProvider settings{&store};
    auto app = std::make_unique<orv::app::Application>(settings, orv::i18n::Lang::En, 1);
    if (!app->openNetworkFile("bench.orv", text)) st.SkipWithError("not opened");
    benchmark::DoNotOptimize(app->network().devices.size());
    st.PauseTiming();  // closing the program is not part of opening
    app.reset();
    st.ResumeTiming();
  }
}

void BM_SaveWorkspace5000(benchmark::State& st) {
  const std::string text = sealedWorkspace();
  orv::app::MemoryStore store;
  orv::app::GlobalSettingsProvider settings{&store};
  orv::app::Application app{settings, orv::i18n::Lang::En, 1};
  app.openNetworkFile("bench.orv", text);
  for (auto _ : st)
    benchmark::DoNotOptimize(app.workspaceFileText(app.activeWorkspace().workspace.id));
}

BENCHMARK(BM_OpenWorkspace5000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SaveWorkspace5000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
