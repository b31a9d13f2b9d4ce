/*
 * Handles two pointer drags that share the view's PointerDrag. To draw a new frame, startFrame
 * adds a dashed outline at the press point; finishFrame removes it, asks the application for a
 * frame between the press and release points, and switches the view back to the Select tool. To
 * resize, pressResizeHandle finds a selected annotation whose lower-right handle was hit, records
 * its rect and opens an interaction; resizeTo sets a new rect on each move, and finishResize or
 * reset closes the interaction.
 */
#include "ui/canvas_frame_tool.h"

#include <QGraphicsRectItem>
#include <QGraphicsScene>
#include <QPen>
#include <cmath>

#include "app/application.h"
#include "model/editing.h"
#include "ui/canvas_items.h"
#include "ui/canvas_pointer_drag.h"
#include "ui/canvas_view.h"

namespace orv::ui {

FrameTool::FrameTool(CanvasView& view, app::Application& app, PointerDrag& drag)
    : m_view(view), m_app(app), m_drag(drag) {}

void FrameTool::startFrame() {
  m_drag.kind = PointerDrag::Kind::Frame;
  m_drag.outline =
      m_view.scene()->addRect(QRectF(m_drag.pressScene, QSizeF(0, 0)),
                              QPen(QColor("#2563eb"), 0, Qt::DashLine), QColor(219, 234, 254, 90));
  // Z 40 keeps the outline above the cable tool's line at 30 and the traffic dots at 25.
  m_drag.outline->setZValue(40);
}

void FrameTool::finishFrame(QPointF scene) {
  delete m_drag.outline;
  m_drag.outline = nullptr;
  m_app.drawFrame({m_drag.pressScene.x(), m_drag.pressScene.y()}, {scene.x(), scene.y()});
  m_view.setTool(CanvasView::Tool::Select);
  emit m_view.toolDone();
}

bool FrameTool::pressResizeHandle(QPointF scene) {
  const app::Selection sel = m_app.selection();
  for (const auto& id : sel.annotations)
    if (AnnotationItem* a = m_view.annotationItem(id)) {
      const QRectF r = a->look().rect;
      // The hit square runs from 4 units inside to 9 units outside the lower-right corner, so it
      // covers the 7x7 handle that AnnotationItem paints at right-2, bottom-2 with some margin.
      if (QRectF(r.right() - 4, r.bottom() - 4, 13, 13).contains(scene)) {
        m_resizing = id;
        m_resizeStart = r;
        m_drag.kind = PointerDrag::Kind::Resize;
        m_app.beginInteraction();
        return true;
      }
    }
  return false;
}

void FrameTool::resizeTo(QPointF scene) {
  // Only the right and bottom edges follow the pointer's offset from the press; the top-left
  // corner stays. For example, right 200, press at x 198 and pointer at x 250 give right 252.
  double right = m_resizeStart.right() + scene.x() - m_drag.pressScene.x();
  double bottom = m_resizeStart.bottom() + scene.y() - m_drag.pressScene.y();
  if (m_app.settings().snappingEnabled) {
    // With snapping, the moved edges are rounded to the nearest multiple of model::kGrid. The
    // width and height follow from the snapped edges, so they need not be multiples of the grid
    // when the top-left corner is off it.
    right = std::round(right / model::kGrid) * model::kGrid;
    bottom = std::round(bottom / model::kGrid) * model::kGrid;
  }
  m_app.setAnnotationRect(m_resizing, {m_resizeStart.x(), m_resizeStart.y(), right - m_resizeStart.x(),
                                       bottom - m_resizeStart.y()});
}

void FrameTool::finishResize() {
  m_app.endInteraction();
}

void FrameTool::reset() {
  // Only a resize opened an interaction (a frame drag does not), so only that case closes one.
  if (m_drag.kind == PointerDrag::Kind::Resize) m_app.endInteraction();
}

}  // namespace orv::ui
