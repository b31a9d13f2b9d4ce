/*
 * Stands in for the program around one part under test. Settings come from an in-memory store;
 * ids, a fixed-seed random source and network state are owned here. Every call the part makes back
 * to its surroundings is either answered with a constant or recorded. Tests read events and
 * commits afterwards to check what the part did, in order.
 */
#pragma once
// A context for testing one part alone: settings and ids of its own, and a log of the events the part
// sends to the others.
#include <string>
#include <vector>

#include "app/key_value_store.h"
#include "app/part_context.h"
#include "app/settings_provider.h"

namespace orv::app {

struct FakeContext : PartContext {
  MemoryStore store;
  GlobalSettingsProvider provider{&store};
  model::IdCounters counters;
  // Seeded with 1 so random choices repeat from run to run.
  std::mt19937_64 rng{1};
  engine::NetworkState net;
  // Null means no edit guard applies; a test may point it at a guard of its own.
  const EditGuard* guardPtr = nullptr;
  std::vector<std::string> events;  // "shown", "dropped tab2", "recompute", "warn app.key", ...
  std::vector<model::Document> commits;

  const model::Settings& settings() const override { return provider.settings(); }
  GlobalSettingsProvider& settingsProvider() override { return provider; }
  i18n::Lang language() const override { return i18n::Lang::En; }
  model::IdCounters& ids() override { return counters; }
  std::mt19937_64& random() override { return rng; }
  const EditGuard* editGuard() const override { return guardPtr; }
  bool locksEnforced() const override { return false; }
  // All clocks read zero and the UTC offset is zero, so any time-based output is fixed.
  std::int64_t nowMs() const override { return 0; }
  std::int64_t wallNowMs() const override { return 0; }
  std::int64_t epochNowMs() const override { return 0; }
  int utcOffsetMinutes() const override { return 0; }
  const engine::NetworkState& network() const override { return net; }
  // Every commit is accepted and kept whole, so tests can inspect each document the part produced.
  bool commit(model::Document next) override {
    commits.push_back(std::move(next));
    return true;
  }
  void recompute() override { events.push_back("recompute"); }
  void notifyChanged() override { events.push_back("changed"); }
  void warn(const Message& m) override {
    // An empty message leaves no entry, unlike notice, which logs even an empty key.
    if (!m.empty()) events.push_back("warn " + m.key);
  }
  void notice(const Message& m) override { events.push_back("notice " + m.key); }
  void beginInteraction() override { events.push_back("begin"); }
  void endInteraction() override { events.push_back("end"); }
  void tabShown() override { events.push_back("shown"); }
  void tabsDropped(const std::vector<std::string>& tabIds) override {
    for (const auto& id : tabIds)
      events.push_back("dropped " + id);
  }
  void devicesBooting(const std::vector<std::string>& ids) override {
    for (const auto& id : ids)
      events.push_back("booting " + id);
  }
  void devicesDeleted(const std::vector<std::string>& ids) override {
    for (const auto& id : ids)
      events.push_back("deleted " + id);
  }
};

}  // namespace orv::app
