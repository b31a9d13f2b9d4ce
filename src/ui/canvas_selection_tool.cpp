/*
 * Handles picking, rubber-band selection, moving and drag-to-delete for canvas items. A press
 * updates the application's selection and sets the shared PointerDrag kind. A Press becomes a Move
 * only once the pointer passes kDragThreshold, when startMove records each moving item's start
 * position. continueMove places every item at its start plus one clamped, optionally snapped
 * offset. finishMove keeps that result or, over the delete zone, deletes the items or puts them
 * back. The beginInteraction in startMove is always paired with endInteraction in finishMove or
 * reset.
 */
#include "ui/canvas_selection_tool.h"

#include <QGraphicsRectItem>
#include <QGraphicsScene>
#include <algorithm>
#include <cmath>

#include "app/application.h"
#include "model/editing.h"
#include "ui/canvas_items.h"
#include "ui/canvas_pointer_drag.h"
#include "ui/canvas_view.h"

namespace orv::ui {

namespace {

// Adds the id when absent and removes it when present, as a Shift click needs.
void toggle(std::vector<std::string>& ids, const std::string& id) {
  auto it = std::find(ids.begin(), ids.end(), id);
  if (it == ids.end())
    ids.push_back(id);
  else
    ids.erase(it);
}

bool contains(const std::vector<std::string>& ids, const std::string& id) {
  return std::find(ids.begin(), ids.end(), id) != ids.end();
}

}  // namespace

SelectionTool::SelectionTool(CanvasView& view, app::Application& app, PointerDrag& drag)
    : m_view(view), m_app(app), m_drag(drag) {}

// ---- Press ----

void SelectionTool::pressDevice(const std::string& id) {
  // Both press ids are cleared first so startMove sees only the item from this press.
  m_pressDevice.clear();
  m_pressAnnotation.clear();
  app::Selection sel = m_app.selection();
  // With Shift the press only toggles membership; kind None stops it from ever becoming a move.
  if (m_drag.shift) {
    toggle(sel.devices, id);
    m_app.setSelection(sel);
    m_drag.kind = PointerDrag::Kind::None;
    return;
  }
  // An unselected device replaces the selection; an already selected one keeps the whole
  // selection, so the group can be dragged together.
  if (!contains(sel.devices, id)) m_app.setSelection({{id}, {}, {}});
  m_pressDevice = id;
  m_drag.kind = PointerDrag::Kind::Press;
}

void SelectionTool::pressCable(const std::string& id) {
  app::Selection sel = m_app.selection();
  // Cables are never dragged: the press only changes the selection, and without Shift an already
  // selected cable leaves the selection as it was.
  if (m_drag.shift)
    toggle(sel.cables, id);
  else if (!contains(sel.cables, id))
    sel = {{}, {id}, {}};
  m_app.setSelection(sel);
  m_drag.kind = PointerDrag::Kind::None;
}

void SelectionTool::pressAnnotation(const std::string& id) {
  m_pressDevice.clear();
  m_pressAnnotation.clear();
  app::Selection sel = m_app.selection();
  if (m_drag.shift) {
    toggle(sel.annotations, id);
    m_app.setSelection(sel);
    m_drag.kind = PointerDrag::Kind::None;
    return;
  }
  if (!contains(sel.annotations, id)) m_app.setSelection({{}, {}, {id}});
  m_pressAnnotation = id;
  m_drag.kind = PointerDrag::Kind::Press;
}

// ---- Rubber band ----

void SelectionTool::startRubberBand() {
  // Without Shift the band starts a new selection; with Shift it adds to the current one.
  if (!m_drag.shift) m_app.setSelection({});
  m_drag.kind = PointerDrag::Kind::Rubber;
  // The zero-width pen stays one pixel wide at any zoom; the outline's rect is read back in
  // finishRubberBand.
  m_drag.outline = m_view.scene()->addRect(QRectF(m_drag.pressScene, QSizeF(0, 0)),
                                           QPen(QColor("#3b82f6"), 0), QColor(59, 130, 246, 40));
  m_drag.outline->setZValue(40);
}

void SelectionTool::finishRubberBand() {
  QRectF r = m_drag.outline ? m_drag.outline->rect() : QRectF();
  delete m_drag.outline;
  m_drag.outline = nullptr;
  // A band no more than a pixel wide and tall counts as a click on empty space and adds nothing.
  if (r.width() > 1 || r.height() > 1) selectInRubber(r, true);
}

void SelectionTool::selectInRubber(const QRectF& r, bool add) {
  app::Selection sel = add ? m_app.selection() : app::Selection{};
  const model::Document& doc = m_app.document();
  // push skips ids already present, since the band may add to an existing selection.
  auto push = [](std::vector<std::string>& ids, const std::string& id) {
    if (!std::count(ids.begin(), ids.end(), id)) ids.push_back(id);
  };
  for (const auto& d : doc.devices) {
    const model::Rect b = model::deviceBox(d);
    // Any overlap with a device's box selects it; the box need not be enclosed.
    if (r.intersects(QRectF(b.x, b.y, b.width, b.height))) push(sel.devices, d.id);
  }
  for (const auto& a : doc.annotations) {
    const QRectF box(a.x, a.y, a.width, a.height);
    if (!r.intersects(box)) continue;
    // A frame is skipped when the band lies wholly inside it, so a band drawn within a frame picks
    // only what is inside.
    if (a.kind == "shape" && box.contains(r)) continue;  // drawn wholly inside the frame
    push(sel.annotations, a.id);
  }
  m_app.setSelection(sel);
}

// ---- Moving ----

void SelectionTool::dragTo(QPointF scene, QPoint global) {
  if (m_drag.kind == PointerDrag::Kind::Press) {
    const QPointF press = m_drag.pressScene;
    // Below the threshold the press stays a click; the first movement past it starts the move and
    // applies the current position at once.
    if (std::hypot(scene.x() - press.x(), scene.y() - press.y()) > model::kDragThreshold) {
      startMove();
      continueMove(scene, global);
    }
    return;
  }
  continueMove(scene, global);
}

// Builds the status text from translated pieces, annotations first and then devices, joined by a
// separator; one item gets a singular phrase, several get a count, so two devices and one text box
// give the text-box phrase, the separator, then the count with n = 2.
QString SelectionTool::movingWhat() const {
  std::vector<std::string> parts;
  const std::size_t annotations = m_moveStartAnnotations.size();
  if (annotations == 1) {
    const std::string& id = m_moveStartAnnotations.begin()->first;
    const AnnotationItem* item = m_view.annotationItem(id);
    parts.push_back(
        m_app.text({item && item->look().kind == "text" ? "app.hetTekstvak" : "app.hetKader", {}, {}}));
  } else if (annotations > 1) {
    parts.push_back(m_app.text({"app.nAnnotations", {{"n", std::to_string(annotations)}}, {}}));
  }
  const std::size_t devices = m_moveStartDevices.size();
  if (devices == 1)
    parts.push_back(m_app.text({"app.hetApparaat", {}, {}}));
  else if (devices > 1)
    parts.push_back(m_app.text({"app.nDevices", {{"n", std::to_string(devices)}}, {}}));
  std::string joined;
  for (std::size_t i = 0; i < parts.size(); ++i)
    joined += (i ? m_app.text({"app.andSeparator", {}, {}}) : std::string()) + parts[i];
  return QString::fromStdString(joined);
}

void SelectionTool::startMove() {
  const model::Document& doc = m_app.document();
  const app::Selection& sel = m_app.selection();
  std::vector<std::string> devices, annotations;
  // When the pressed item is in the selection the whole selection moves; otherwise only the
  // pressed item does.
  const bool pressedSelected =
      (!m_pressDevice.empty() && std::count(sel.devices.begin(), sel.devices.end(), m_pressDevice)) ||
      (!m_pressAnnotation.empty() &&
       std::count(sel.annotations.begin(), sel.annotations.end(), m_pressAnnotation));
  if (pressedSelected) {
    devices = sel.devices;
    annotations = sel.annotations;
  } else if (!m_pressDevice.empty()) {
    devices = {m_pressDevice};
  } else {
    annotations = {m_pressAnnotation};
  }
  // A frame carries the devices whose centre lies in it and the annotations wholly inside it.
  const std::vector<std::string> frames = annotations;
  for (const auto& id : frames) {
    const model::Annotation* frame = nullptr;
    for (const auto& a : doc.annotations)
      if (a.id == id && a.kind == "shape") frame = &a;
    if (!frame) continue;
    const QRectF r(frame->x, frame->y, frame->width, frame->height);
    for (const auto& d : doc.devices)
      if (r.contains(QPointF(d.x, d.y)) && !std::count(devices.begin(), devices.end(), d.id))
        devices.push_back(d.id);
    for (const auto& a : doc.annotations)
      if (a.id != id && r.contains(QRectF(a.x, a.y, a.width, a.height)) &&
          !std::count(annotations.begin(), annotations.end(), a.id))
        annotations.push_back(a.id);
  }
  m_moveStartDevices.clear();
  m_moveStartAnnotations.clear();
  // Devices with a fixed position are left out, so they neither move nor count toward the
  // visible-area clamp.
  for (const auto& id : devices)
    if (const model::Device* d = doc.findDevice(id); d && !m_app.positionFixed(id))
      m_moveStartDevices[id] = QPointF(d->x, d->y);
  // Walking the document keeps only annotation ids that still exist.
  for (const auto& a : doc.annotations)
    if (std::count(annotations.begin(), annotations.end(), a.id))
      m_moveStartAnnotations[a.id] = QPointF(a.x, a.y);
  m_drag.kind = PointerDrag::Kind::Move;
  m_overDelete = false;
  m_app.beginInteraction();
  emit m_view.moveStarted(movingWhat());
}

void SelectionTool::continueMove(QPointF scene, QPoint global) {
  QPointF delta = scene - m_drag.pressScene;
  const model::Document& doc = m_app.document();
  const bool snapping = m_app.settings().snappingEnabled;
  // Devices stay within the visible part of the canvas.
  const QRectF visible = m_view.visibleRect();
  // Each device narrows the allowed offset so its body stays visible: visible left 0, body width
  // 80 and start x 100 give minDx = 0 + 40 - 100 = -60.
  double minDx = -1e18, maxDx = 1e18, minDy = -1e18, maxDy = 1e18;
  for (const auto& [id, start] : m_moveStartDevices) {
    const model::Device* d = doc.findDevice(id);
    if (!d) continue;
    const model::BodySize b = model::bodySize(*d);
    minDx = std::max(minDx, visible.left() + b.width / 2 - start.x());
    maxDx = std::min(maxDx, visible.right() - b.width / 2 - start.x());
    minDy = std::max(minDy, visible.top() + b.height / 2 - start.y());
    maxDy = std::min(maxDy, visible.bottom() - b.height / 2 - start.y());
  }
  // When the group is wider or taller than the view the range is empty and that axis is left
  // unclamped.
  if (minDx <= maxDx) delta.setX(std::clamp(delta.x(), minDx, maxDx));
  if (minDy <= maxDy) delta.setY(std::clamp(delta.y(), minDy, maxDy));
  std::vector<model::Placement> devices, annotations;
  for (const auto& [id, start] : m_moveStartDevices) {
    const model::Device* d = doc.findDevice(id);
    if (!d) continue;
    model::Point p{start.x() + delta.x(), start.y() + delta.y()};
    // Snapping is applied per item after the shared offset, so items may end up at slightly
    // different offsets.
    if (snapping) p = model::snapPosition(*d, p.x, p.y);
    devices.push_back({id, p.x, p.y});
  }
  for (const auto& [id, start] : m_moveStartAnnotations) {
    double x = start.x() + delta.x(), y = start.y() + delta.y();
    if (snapping) {
      x = std::round(x / model::kGrid) * model::kGrid;
      y = std::round(y / model::kGrid) * model::kGrid;
    }
    annotations.push_back({id, x, y});
  }
  m_app.moveItems(devices, annotations);
  // Without an overDeleteZone callback the move is never over the zone; moveHover is emitted only
  // when the state flips.
  const bool over = m_view.overDeleteZone && m_view.overDeleteZone(global);
  if (over != m_overDelete) {
    m_overDelete = over;
    emit m_view.moveHover(over);
  }
}

void SelectionTool::finishMove(QPoint global) {
  const bool over = m_view.overDeleteZone && m_view.overDeleteZone(global);
  if (over) {
    app::Selection items;
    for (const auto& [id, p] : m_moveStartDevices)
      items.devices.push_back(id);
    for (const auto& [id, p] : m_moveStartAnnotations)
      items.annotations.push_back(id);
    const std::optional<bool> restore = snifferChoice(items.devices);
    // An empty choice means the user cancelled; in that case, or when deleteItems returns false,
    // the items go back to their start positions.
    if (!restore || !m_app.deleteItems(items, *restore)) {
      // Refused or cancelled: everything goes back to where the drag started.
      std::vector<model::Placement> devices, annotations;
      for (const auto& [id, p] : m_moveStartDevices)
        devices.push_back({id, p.x(), p.y()});
      for (const auto& [id, p] : m_moveStartAnnotations)
        annotations.push_back({id, p.x(), p.y()});
      m_app.moveItems(devices, annotations);
    }
  }
  m_app.endInteraction();
  m_moveStartDevices.clear();
  m_moveStartAnnotations.clear();
  m_overDelete = false;
  emit m_view.moveEnded();
}

void SelectionTool::reset() {
  // endInteraction and moveEnded are sent only when a move had begun, to match startMove's
  // beginInteraction.
  if (m_drag.kind == PointerDrag::Kind::Move) {
    m_app.endInteraction();
    emit m_view.moveEnded();
  }
  m_moveStartDevices.clear();
  m_moveStartAnnotations.clear();
}

// ---- Delete and cut ----

std::optional<bool> SelectionTool::snifferChoice(const std::vector<std::string>& devices) const {
  // When no sniffer question applies, false is the restore choice; otherwise the view's callback
  // asks, and with no callback restore defaults to true.
  if (!m_app.deletionAsksSnifferRestore(devices)) return false;
  return m_view.askSnifferRestore ? m_view.askSnifferRestore() : std::optional<bool>(true);
}

void SelectionTool::deleteSelection() {
  if (auto restore = snifferChoice(m_app.selection().devices)) m_app.deleteSelection(*restore);
}

void SelectionTool::cutSelection() {
  if (auto restore = snifferChoice(m_app.selection().devices)) m_app.cutSelection(*restore);
}

}  // namespace orv::ui
