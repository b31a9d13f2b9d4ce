/*
 * Holds one link engine whose clocks and texts come from the part context, and rebuilds it on
 * every attach. Attaching a bridge that carries a link service sends the engine's host commands
 * through the bridge and forwards the bridge's events to the engine. A bridge without that service
 * leaves an engine with no host.
 */
#include "app/classroom_link.h"

namespace orv::app {

namespace {

// The host bridge's commands as the link engine asks them.
class BridgeLinkHost : public link::LinkHost {
 public:
  explicit BridgeLinkHost(HostBridge& bridge) : m_bridge(bridge) {}
  void command(const std::string& name, const Value& args, std::function<void(link::HostAnswer)> done) override {
    auto answer = [done](const HostResult& r) { done({r.ok, r.value, r.failure}); };
    // Only connect_to_peer waits asynchronously; every other command is answered before command
    // returns.
    if (name == "connect_to_peer")
      m_bridge.callAsync(name, args, answer);
    else
      answer(m_bridge.call(name, args));
  }

 private:
  HostBridge& m_bridge;
};

}  // namespace

ClassroomLink::ClassroomLink(PartContext& ctx) : m_ctx(ctx) {
  attach(nullptr);
}

void ClassroomLink::attach(HostBridge& bridge) {
  if (!bridge.linkAvailable()) return attach(nullptr);
  m_bridgeHost = std::make_unique<BridgeLinkHost>(bridge);
  attach(m_bridgeHost.get());
  bridge.onEvent = [this](const std::string& name, const Value& payload) { m_engine->hostEvent(name, payload); };
}

void ClassroomLink::attach(link::LinkHost* host) {
  m_engine = std::make_unique<link::LinkEngine>(
      host, [this] { return m_ctx.nowMs(); }, [this] { return m_ctx.epochNowMs(); },
      [this](const Message& m) { return m_ctx.text(m); });
  m_engine->onChanged = [this] { m_ctx.notifyChanged(); };
}

}  // namespace orv::app
