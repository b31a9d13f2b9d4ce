// Memory of the undo history: the bytes one recorded edit of one device adds on a 500-device tab, and the
// peak resident memory of the whole process with a 5,000-device workspace after 100 recorded edits on each
// of its ten tabs.
#include <benchmark/benchmark.h>
#include <malloc.h>
#include <sys/resource.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <string>

#include "app/application.h"
#include "network_generator.h"

namespace {

// Live heap bytes, counted by the allocation functions below.
std::atomic<long long> g_liveBytes{0};

}  // namespace

void* operator new(std::size_t n) {
  void* p = std::malloc(n ? n : 1);
  if (!p) throw std::bad_alloc();
  g_liveBytes += static_cast<long long>(malloc_usable_size(p));
  return p;
}
void operator delete(void* p) noexcept {
  if (!p) return;
  g_liveBytes -= static_cast<long long>(malloc_usable_size(p));
  std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
  operator delete(p);
}

namespace {

using orv::app::Application;

// Opens tabs into a fresh program as the FILE menu would.
void open(Application& app, std::vector<orv::model::Tab> tabs) {
  orv::model::ReadResult read;
  if (tabs.size() == 1) {
    read.kind = orv::model::ReadResult::Kind::Network;
    read.network = std::move(tabs[0].doc);
  } else {
    read.kind = orv::model::ReadResult::Kind::Workspace;
    for (auto& t : tabs)
      read.tabs.push_back({t.id, t.name, std::move(t.doc)});
  }
  app.openDocument(read, "Bench");
}

// One recorded edit of one device: a settings window saves a new name.
void renameOne(Application& app, std::size_t index, int n) {
  const auto& d = app.document().devices[index % app.document().devices.size()];
  orv::model::Device edited = d;
  edited.label = "Renamed " + std::to_string(n);
  app.applyDeviceSettings(d.id, edited);
}

void BM_HistoryBytesPerEdit(benchmark::State& st) {
  orv::app::MemoryStore store;
  orv::app::GlobalSettingsProvider settings{&store};
  Application app{settings, orv::i18n::Lang::En, 1};
  orv::model::IdCounters ids;
  open(app, {orv::bench::generateTab(static_cast<int>(st.range(0)), 0, ids)});
  renameOne(app, 0, 0);  // the network state and caches are at their size
  const long long before = g_liveBytes;
  int n = 1;
  for (auto _ : st)
    renameOne(app, static_cast<std::size_t>(n) * 7, n), ++n;
  const long long added = g_liveBytes - before;
  st.counters["bytes_per_edit"] = static_cast<double>(added) / static_cast<double>(n - 1);
  st.counters["entries"] = static_cast<double>(app.history(app.activeTab().id)->past.size());
}
// At most 99 edits, so that every one stays in the history (it keeps 100).
BENCHMARK(BM_HistoryBytesPerEdit)->Arg(500)->Iterations(90)->Unit(benchmark::kMillisecond);

void BM_PeakMemoryTenTabsHundredEdits(benchmark::State& st) {
  for (auto _ : st) {
    orv::app::MemoryStore store;
    orv::app::GlobalSettingsProvider settings{&store};
    Application app{settings, orv::i18n::Lang::En, 1};
    open(app, orv::bench::generateLinkedTabs(10, 500));
    const auto tabs = app.activeWorkspace().tabs;
    for (const auto& t : tabs) {
      app.switchTab(t.id);
      for (int n = 0; n < 100; ++n)
        renameOne(app, static_cast<std::size_t>(n) * 13, n);
    }
    benchmark::DoNotOptimize(app.history(tabs.back().id));
  }
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  st.counters["peak_rss_MB"] = static_cast<double>(usage.ru_maxrss) / 1024.0;
}
BENCHMARK(BM_PeakMemoryTenTabsHundredEdits)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
