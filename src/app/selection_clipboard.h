#pragma once
// What is selected on the shown tab, the program-wide clipboard, and the edits that act on a selection:
// copy, cut, paste, delete and moving.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/part_context.h"
#include "app/workspaces.h"
#include "model/editing.h"

namespace orv::app {

struct Selection {
  std::vector<std::string> devices, cables, annotations;
  bool empty() const { return devices.empty() && cables.empty() && annotations.empty(); }
  bool operator==(const Selection&) const = default;
};

class SelectionClipboard {
 public:
  SelectionClipboard(PartContext& ctx, const Workspaces& workspaces);

  const Selection& selection() const { return m_selection; }
  void setSelection(Selection s);
  /// Forgets the selection without telling anyone (another tab is shown).
  void clear() { m_selection = {}; }
  /// Drops what no longer exists on the shown tab from the selection.
  void prune();
  const model::Clipboard& clipboard() const { return m_clipboard; }

  /// Copies the selected devices and the cables between them.
  bool copySelection();
  /// Copies, then deletes the selected devices.
  bool cutSelection(bool restoreSniffer);
  /// Pastes 20 units right and down of the clipboard, or centred on a point.
  bool paste(std::optional<model::Point> centre);
  /// Deletes the selection through the delete checks.
  bool deleteSelection(bool restoreSniffer);
  bool deleteItems(const Selection& items, bool restoreSniffer);
  /// Moves devices (by centre) and annotations (by top left); devices the task keeps in place stay.
  bool moveItems(const std::vector<model::Placement>& devices,
                 const std::vector<model::Placement>& annotations);
  /// Whether the task keeps this device in place (the first such drag shows why).
  bool positionFixed(std::string_view deviceId);

 private:
  PartContext& m_ctx;
  const Workspaces& m_workspaces;
  Selection m_selection;
  model::Clipboard m_clipboard;
  bool m_fixedShown = false;
};

}  // namespace orv::app
