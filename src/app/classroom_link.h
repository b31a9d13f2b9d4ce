#pragma once
// The classroom link as the program holds it: one link engine for the whole program, driving the host's
// link service when the program runs in the native host, with its time-outs on the simulated clock.
#include <memory>

#include "app/host_bridge.h"
#include "app/part_context.h"
#include "link/link_engine.h"

namespace orv::app {

class ClassroomLink {
 public:
  explicit ClassroomLink(PartContext& ctx);

  /// Links through the host's link service (none: linking is not available).
  void attach(link::LinkHost* host);
  /// Links through the host bridge's link service, when it carries one; its events reach the link.
  void attach(HostBridge& bridge);
  link::LinkEngine& engine() { return *m_engine; }
  const link::LinkState& state() const { return m_engine->state(); }

  std::optional<std::int64_t> nextEventMs() const { return m_engine->nextTimerMs(); }
  bool runTimers() { return m_engine->runTimers(); }

 private:
  PartContext& m_ctx;
  std::unique_ptr<link::LinkHost> m_bridgeHost;
  std::unique_ptr<link::LinkEngine> m_engine;
};

}  // namespace orv::app
