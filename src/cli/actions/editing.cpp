/*
 * Carries out the canvas editing lines: undo and redo, the selection, the clipboard, a finished
 * drag, frames, text boxes and annotation styles. Items are resolved through c.item, c.device and
 * c.number, which return false on bad words, and each handler then calls the matching Application
 * method. paste, frame, frame-around and text print what they created. style works by swapping the
 * selection for the moment and then putting it back.
 */
#include "cli/actions/editing.h"

#include "model/json.h"
#include "model/operations.h"

namespace orv::cli {

// With nothing to undo or redo the menu item is disabled: nothing happens.
bool runUndo(ActionContext& c, const Words& w) {
  if (w.size() != 1) return c.fail("usage: undo");
  c.app().undo();
  return true;
}

bool runRedo(ActionContext& c, const Words& w) {
  if (w.size() != 1) return c.fail("usage: redo");
  c.app().redo();
  return true;
}

// `select` with no further words builds an empty selection and sets it.
bool runSelect(ActionContext& c, const Words& w) {
  app::Selection s;
  for (std::size_t i = 1; i < w.size(); ++i)
    if (!c.item(w[i], s)) return false;
  c.app().setSelection(std::move(s));
  return true;
}

bool runCopy(ActionContext& c, const Words& w) {
  if (w.size() != 1) return c.fail("usage: copy");
  c.app().copySelection();
  return true;
}

bool runCut(ActionContext& c, const Words& w) {
  if (w.size() > 2 || (w.size() == 2 && w[1] != "restore")) return c.fail("usage: cut [restore]");
  // The only extra word allowed is "restore", which is passed as true.
  c.app().cutSelection(w.size() == 2);
  return true;
}

bool runPaste(ActionContext& c, const Words& w) {
  // Either `paste` or `paste X Y`; the two numbers give a centre for the pasted copies.
  if (w.size() != 1 && w.size() != 3) return c.fail("usage: paste [X Y]");
  std::optional<model::Point> centre;
  if (w.size() == 3) {
    model::Point p;
    if (!c.number(w[1], p.x) || !c.number(w[2], p.y)) return false;
    centre = p;
  }
  app::Application& app = c.app();
  // If paste reports false, nothing is printed and the line still succeeds.
  if (!app.paste(centre)) return true;
  // The copies are selected.
  for (const auto& id : app.selection().devices)
    if (const model::Device* d = app.document().findDevice(id)) c.out() << d->label << " " << id << "\n";
  return true;
}

bool runDeleteSelection(ActionContext& c, const Words& w) {
  if (w.size() > 2 || (w.size() == 2 && w[1] != "restore"))
    return c.fail("usage: delete-selection [restore]");
  c.app().deleteSelection(w.size() == 2);
  return true;
}

bool runMove(ActionContext& c, const Words& w) {
  if (w.size() != 4) return c.fail("usage: move LABEL X Y");
  app::Selection s;
  model::Placement p;
  if (!c.item(w[1], s) || !c.number(w[2], p.x) || !c.number(w[3], p.y)) return false;
  // Any cable among the resolved items makes the line fail.
  if (!s.cables.empty()) return c.fail("a cable cannot be moved");
  // One finished drag: a device by its centre, a frame or text box by its top left corner.
  app::Application& app = c.app();
  // Devices take precedence over frames and text boxes when the selection holds both.
  if (!s.devices.empty()) {
    p.id = s.devices.front();
    // A device with a fixed position is left where it is, and the line still returns true.
    if (!app.positionFixed(p.id)) app.moveItems({p}, {});
  } else {
    p.id = s.annotations.front();
    app.moveItems({}, {p});
  }
  return true;
}

bool runFrame(ActionContext& c, const Words& w) {
  if (w.size() != 5) return c.fail("usage: frame X1 Y1 X2 Y2");
  model::Point press, release;
  if (!c.number(w[1], press.x) || !c.number(w[2], press.y) || !c.number(w[3], release.x) ||
      !c.number(w[4], release.y))
    return false;
  // The press and release points are passed to drawFrame unchanged; an id is printed only when a
  // frame results.
  if (auto id = c.app().drawFrame(press, release)) c.printAnnotation(*id);
  return true;
}

bool runFrameAround(ActionContext& c, const Words& w) {
  if (w.size() < 2) return c.fail("usage: frame-around LABEL ...");
  app::Selection s;
  for (std::size_t i = 1; i < w.size(); ++i) {
    const model::Device* d = c.device(w[i]);
    if (!d) return false;
    s.devices.push_back(d->id);
  }
  // The listed devices replace the current selection and remain selected afterwards, unlike in
  // runStyle.
  c.app().setSelection(std::move(s));
  if (auto id = c.app().frameAroundSelection()) c.printAnnotation(*id);
  return true;
}

bool runText(ActionContext& c, const Words& w) {
  if (w.size() < 3) return c.fail("usage: text X Y [TEXT ...]");
  model::Point at;
  if (!c.number(w[1], at.x) || !c.number(w[2], at.y)) return false;
  std::string text;
  for (std::size_t i = 3; i < w.size(); ++i)
    text += (i > 3 ? " " : "") + w[i];
  app::Application& app = c.app();
  auto id = app.addTextBox(at);
  // If addTextBox yields no id, there is nothing to fill and the line succeeds silently.
  if (!id) return true;
  app.setAnnotationText(*id, text);
  app.finishTextEditing(*id);  // a box left empty goes away
  c.printAnnotation(*id);
  return true;
}

bool runStyle(ActionContext& c, const Words& w) {
  if (w.size() != 4 || (w[1] != "shape" && w[1] != "text"))
    return c.fail("usage: style shape|text FIELD VALUE");
  // The default style object decides both which field names exist and what kind of value each one
  // takes.
  const Object defaults = w[1] == "shape" ? model::defaultShapeStyle() : model::defaultTextStyle();
  const Value* def = defaults.find(w[2]);
  if (!def) return c.fail("unknown " + w[1] + " style field '" + w[2] + "'");
  Value value;
  if (def->isString()) {
    value = w[3];
  } else {
    auto parsed = model::parseJson(w[3]);
    // The value's kind must match the default's kind. A field whose default is a number rejects
    // `true`, and one whose default is a bool rejects `3`.
    if (!parsed || parsed->isNumber() != def->isNumber() || parsed->isBool() != def->isBool())
      return c.fail("the value of " + w[2] + " has the wrong kind");
    value = *parsed;
  }
  // Every frame or text box of the kind, as if all of them were selected; the selection stays.
  app::Application& app = c.app();
  // The current selection is copied first, so it can be restored after the style has been applied
  // to every matching annotation.
  const app::Selection before = app.selection();
  app::Selection all;
  for (const auto& a : app.document().annotations)
    if (a.kind == w[1]) all.annotations.push_back(a.id);
  app.setSelection(std::move(all));
  app.setAnnotationStyle(w[1], w[2], value);
  app.setSelection(before);
  return true;
}

}  // namespace orv::cli
