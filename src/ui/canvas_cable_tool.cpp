/*
 * Turns a press on a port into a dashed rubber-band line and, on release, asks the application
 * either to connect two ports or to move one end of an existing cable. press records where the
 * line starts (the pressed port, or the fixed end of a picked-up cable), marks the shared
 * PointerDrag as a cable drag and opens an application interaction. dragTo moves the line's free
 * end. release, cancel or reset remove the line and close the interaction. The PointerDrag is
 * shared with the view, so the drag kind written here is what reset and picked read later.
 */
#include "ui/canvas_cable_tool.h"

#include <QGraphicsLineItem>
#include <QGraphicsScene>
#include <QPen>

#include "app/application.h"
#include "ui/canvas_items.h"
#include "ui/canvas_view.h"

namespace orv::ui {

CableTool::CableTool(CanvasView& view, app::Application& app, PointerDrag& drag)
    : m_view(view), m_app(app), m_drag(drag) {}

void CableTool::press(const PortHit& port) {
  const model::Cable* c = m_app.document().cableAt(port.deviceId, port.port);
  m_picked.clear();
  if (c) {
    // Pressing a port that has a cable picks that end up.
    m_picked = c->id;
    // The picked end is `from` only when both device and port match the press; otherwise the press
    // was on the `to` end. The other end becomes m_start, so the line is drawn from the end that
    // stays put.
    m_pickedFrom = c->from.deviceId == port.deviceId && c->from.portIndex == port.port;
    const model::PortRef& fixed = m_pickedFrom ? c->to : c->from;
    m_start = PortHit{fixed.deviceId, fixed.portIndex};
  } else {
    m_start = port;
  }
  m_drag.kind = PointerDrag::Kind::Cable;
  // Balanced by endInteraction in release or cancel, or in reset while the drag kind is still
  // Cable.
  m_app.beginInteraction();
  const QPointF start = m_view.portPos(m_start->deviceId, m_start->port);
  m_line = m_view.scene()->addLine(QLineF(start, m_drag.pressScene),
                                   QPen(QColor("#64748b"), 3, Qt::DashLine, Qt::RoundCap));
  m_line->setZValue(30);
  // The cable whose end is held is dimmed to 0.35 while the line is shown; release and reset set
  // it back to full opacity.
  if (CableItem* item = m_view.cableItem(m_picked)) item->setOpacity(0.35);
}

void CableTool::dragTo(QPointF scene) {
  if (m_line) m_line->setLine(QLineF(m_line->line().p1(), scene));
}

void CableTool::release(const std::optional<PortHit>& target) {
  delete m_line;
  m_line = nullptr;
  // Copied before m_picked is cleared, because the move below still needs the id.
  const std::string picked = m_picked;
  if (CableItem* item = m_view.cableItem(picked)) item->setOpacity(1);
  m_picked.clear();
  // A release off any port, or on the same device as the start, changes nothing. For example,
  // dragging from port 2 of a switch onto port 5 of the same switch connects nothing.
  if (target && m_start && target->deviceId != m_start->deviceId) {
    const model::PortRef port{target->deviceId, target->port, {}};
    if (!picked.empty())
      m_app.moveCableEnd(picked, m_pickedFrom ? model::CableEnd::From : model::CableEnd::To, port);
    else
      m_app.connectPorts({m_start->deviceId, m_start->port, {}}, port);
  }
  m_start.reset();
  m_app.endInteraction();
}

void CableTool::cancel() {
  delete m_line;
  m_line = nullptr;
  m_drag.kind = PointerDrag::Kind::None;
  m_picked.clear();
  m_app.endInteraction();
}

void CableTool::reset() {
  // The dimmed cable and the open interaction exist only while a cable drag is active, so only
  // then are they undone.
  if (m_drag.kind == PointerDrag::Kind::Cable) {
    if (CableItem* item = m_view.cableItem(m_picked)) item->setOpacity(1);
    m_app.endInteraction();
  }
  delete m_line;
  m_line = nullptr;
  m_picked.clear();
  m_start.reset();
}

std::optional<std::string> CableTool::picked() const {
  // Only during a cable drag and while an existing cable's end is held; a new cable being drawn
  // gives nothing.
  if (m_drag.kind == PointerDrag::Kind::Cable && !m_picked.empty()) return m_picked;
  return std::nullopt;
}

void CableTool::forget(const std::string& cableId) {
  if (m_picked == cableId) m_picked.clear();
}

}  // namespace orv::ui
