/*
 * Every edit copies the shown tab's document, changes the copy through a model function, and hands
 * it to the context's commit only when that function reports a change; otherwise its message is
 * warned and nothing is returned. A drawn frame and a new text box become the whole selection.
 * Adding a text box opens an interaction that finishTextEditing closes, removing the box if its
 * text is blank.
 */
#include "app/annotations.h"

#include "base/text.h"

namespace orv::app {

using model::Document;

Annotations::Annotations(PartContext& ctx, const Workspaces& workspaces, SelectionClipboard& selection)
    : m_ctx(ctx), m_workspaces(workspaces), m_selection(selection) {}

std::optional<std::string> Annotations::drawFrame(model::Point press, model::Point release) {
  Document next = document();
  const model::Settings& s = m_ctx.settings();
  auto r = model::addFrame(next, press, release, s.maxShapesPerTab, s.snappingEnabled, m_ctx.ids());
  if (!r.changed) {
    m_ctx.warn(r.message);
    return std::nullopt;
  }
  m_ctx.commit(std::move(next));
  m_selection.setSelection({{}, {}, {r.id}});
  return r.id;
}

// Unlike drawFrame, this leaves the selection as it was, so the framed devices stay selected.
std::optional<std::string> Annotations::frameAroundSelection() {
  Document next = document();
  auto r = model::addFrameAround(next, m_selection.selection().devices, m_ctx.settings().maxShapesPerTab,
                                 m_ctx.ids());
  if (!r.changed) {
    m_ctx.warn(r.message);
    return std::nullopt;
  }
  m_ctx.commit(std::move(next));
  return r.id;
}

std::optional<std::string> Annotations::addTextBox(model::Point at) {
  Document next = document();
  const model::Settings& s = m_ctx.settings();
  auto r = model::addTextBox(next, at, s.maxTextsPerTab, s.snappingEnabled, m_ctx.ids());
  if (!r.changed) {
    m_ctx.warn(r.message);
    return std::nullopt;
  }
  // Adding the box and typing into it are recorded as one change when typing ends.
  m_ctx.beginInteraction();
  m_ctx.commit(std::move(next));
  m_selection.setSelection({{}, {}, {r.id}});
  return r.id;
}

// Returns false without committing when the model reports no change; otherwise it returns commit's
// own result.
bool Annotations::setAnnotationText(std::string_view id, std::string_view text) {
  Document next = document();
  if (!model::setAnnotationText(next, id, text).changed) return false;
  return m_ctx.commit(std::move(next));
}

void Annotations::finishTextEditing(std::string_view id) {
  for (const auto& a : document().annotations)
    if (a.id == id && a.kind == "text" && trim(a.text).empty()) {
      Document next = document();
      model::deleteAnnotations(next, {std::string(id)});
      m_ctx.commit(std::move(next));
      break;
    }
  // This runs whether or not a box was removed, so removing an empty box falls inside the same
  // recorded change that added it.
  m_ctx.endInteraction();
}

bool Annotations::setAnnotationRect(std::string_view id, model::Rect r) {
  Document next = document();
  if (!model::setAnnotationRect(next, id, r).changed) return false;
  return m_ctx.commit(std::move(next));
}

bool Annotations::setAnnotationStyle(std::string_view kind, std::string_view field, const Value& value) {
  Document next = document();
  if (!model::setAnnotationStyle(next, m_selection.selection().annotations, kind, field, value).changed)
    return false;
  return m_ctx.commit(std::move(next));
}

}  // namespace orv::app
