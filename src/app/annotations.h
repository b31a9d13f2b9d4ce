#pragma once
// Frames and text boxes on the shown tab: drawing, typing, resizing and their style.
#include <optional>
#include <string>
#include <string_view>

#include "app/part_context.h"
#include "app/selection_clipboard.h"
#include "app/workspaces.h"
#include "base/value.h"

namespace orv::app {

class Annotations {
 public:
  Annotations(PartContext& ctx, const Workspaces& workspaces, SelectionClipboard& selection);

  std::optional<std::string> drawFrame(model::Point press, model::Point release);
  std::optional<std::string> frameAroundSelection();
  /// A new text box, selected; typing into it is an interaction that `finishTextEditing` ends.
  std::optional<std::string> addTextBox(model::Point at);
  bool setAnnotationText(std::string_view id, std::string_view text);
  /// Ends typing in a text box; a text box left empty is removed.
  void finishTextEditing(std::string_view id);
  bool setAnnotationRect(std::string_view id, model::Rect r);
  /// Sets a style field on the selected annotations of a kind ("shape" or "text").
  bool setAnnotationStyle(std::string_view kind, std::string_view field, const Value& value);

 private:
  const model::Document& document() const { return m_workspaces.activeTab().doc; }

  PartContext& m_ctx;
  const Workspaces& m_workspaces;
  SelectionClipboard& m_selection;
};

}  // namespace orv::app
