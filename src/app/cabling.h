#pragma once
// Cables on the shown tab: laying them with the toolbox's cable kind, deleting them, moving an end and
// changing their kind.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/part_context.h"
#include "app/workspaces.h"
#include "model/cabling.h"

namespace orv::app {

class Cabling {
 public:
  Cabling(PartContext& ctx, const Workspaces& workspaces);

  /// Lays a cable of the toolbox's kind (or the automatic kind); the new cable's id.
  std::optional<std::string> connectPorts(const model::PortRef& a, const model::PortRef& b);
  bool deleteCables(const std::vector<std::string>& ids);
  bool moveCableEnd(std::string_view cableId, model::CableEnd end, const model::PortRef& target);
  bool setCableKind(const std::vector<std::string>& ids, std::optional<std::string> kind);

  /// The cable kind chosen in the toolbox and its automatic choice.
  const std::string& toolboxCableKind() const { return m_kind; }
  void setToolboxCableKind(std::string kind) { m_kind = std::move(kind); }
  bool toolboxAutoCable() const { return m_auto; }
  void setToolboxAutoCable(bool on) { m_auto = on; }
  /// The automatic choice is not offered on a task's tab while Auto-MDIX is off.
  bool autoCableOffered() const;

 private:
  const model::Document& document() const { return m_workspaces.activeTab().doc; }

  PartContext& m_ctx;
  const Workspaces& m_workspaces;
  std::string m_kind = "cat-straight";
  bool m_auto = false;
};

}  // namespace orv::app
