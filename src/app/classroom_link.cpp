#include "app/classroom_link.h"

namespace orv::app {

ClassroomLink::ClassroomLink(PartContext& ctx) : m_ctx(ctx) {
  attach(nullptr);
}

void ClassroomLink::attach(link::LinkHost* host) {
  m_engine = std::make_unique<link::LinkEngine>(
      host, [this] { return m_ctx.nowMs(); }, [this] { return m_ctx.epochNowMs(); },
      [this](const Message& m) { return m_ctx.text(m); });
  m_engine->onChanged = [this] { m_ctx.notifyChanged(); };
}

}  // namespace orv::app
