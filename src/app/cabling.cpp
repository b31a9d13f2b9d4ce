/*
 * Every edit copies the active tab's document, applies a model operation to the copy and commits
 * it only when the operation reports a change. A refused or no-op edit therefore leaves the
 * document as it was. Laying and moving cables ask the edit guard first, when one exists, and a
 * refusal is shown as a warning.
 */
#include "app/cabling.h"

namespace orv::app {

using model::Document;

Cabling::Cabling(PartContext& ctx, const Workspaces& workspaces) : m_ctx(ctx), m_workspaces(workspaces) {}

bool Cabling::autoCableOffered() const {
  const EditGuard* guard = m_ctx.editGuard();
  // Withheld only when a guard exists, the shown tab is one of its task tabs and Auto-MDIX is off
  // in the settings.
  return !(guard && guard->isTaskTab(m_workspaces.activeTab().id) && !m_ctx.settings().autoMdix);
}

std::optional<std::string> Cabling::connectPorts(const model::PortRef& a, const model::PortRef& b) {
  const model::Device* da = document().findDevice(a.deviceId);
  const model::Device* db = document().findDevice(b.deviceId);
  if (!da || !db) return std::nullopt;
  if (const EditGuard* guard = m_ctx.editGuard())
    if (Message m = guard->refuseLayCables(m_workspaces.activeTab().id); !m.empty()) {
      if (document().cableAt(a.deviceId, a.portIndex) || document().cableAt(b.deviceId, b.portIndex))
        return std::nullopt;  // a taken port refuses silently first
      m_ctx.warn(m);
      return std::nullopt;
    }
  // The automatic kind needs both the toolbox switch and autoCableOffered; otherwise the toolbox's
  // kind is laid.
  std::string kind =
      m_auto && autoCableOffered() ? model::autoCableKind(*da, a.portIndex, *db, b.portIndex) : m_kind;
  Document next = document();
  auto r = model::connectPorts(next, a, b, kind, m_ctx.ids());
  if (!r.changed) return std::nullopt;
  m_ctx.commit(std::move(next));
  return r.id;
}

bool Cabling::deleteCables(const std::vector<std::string>& ids) {
  Document next = document();
  if (!model::deleteCables(next, ids).changed) return false;
  return m_ctx.commit(std::move(next));
}

bool Cabling::moveCableEnd(std::string_view cableId, model::CableEnd end, const model::PortRef& target) {
  if (const EditGuard* guard = m_ctx.editGuard()) {
    Message m = guard->refuseLayCables(m_workspaces.activeTab().id);
    // The per-cable refusal is asked only when laying cables is allowed.
    if (m.empty()) m = guard->refuseMoveCable(m_workspaces.activeTab().id, cableId);
    if (!m.empty()) {
      m_ctx.warn(m);
      return false;
    }
  }
  Document next = document();
  if (!model::moveCableEnd(next, cableId, end, target).changed) return false;
  return m_ctx.commit(std::move(next));
}

bool Cabling::setCableKind(const std::vector<std::string>& ids, std::optional<std::string> kind) {
  Document next = document();
  if (!model::setCableKind(next, ids, std::move(kind)).changed) return false;
  return m_ctx.commit(std::move(next));
}

}  // namespace orv::app
