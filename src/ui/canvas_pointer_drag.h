#pragma once
// What one press of the mouse on the canvas is doing, shared by the view's event dispatch and the tools:
// the kind of drag, where it began, and the rectangle it draws.
#include <QPoint>
#include <QPointF>
#include <string>

class QGraphicsRectItem;

namespace orv::ui {

/// A port under the pointer.
struct PortHit {
  std::string deviceId;
  int port = -1;
};

struct PointerDrag {
  enum class Kind { None, Press, Move, Cable, Rubber, Frame, Pan, RightPress, Resize };
  Kind kind = Kind::None;
  QPointF pressScene;
  QPoint pressView;
  QPoint lastView;
  bool shift = false;
  // The rubber band or the frame being drawn; one at a time, so they share it.
  QGraphicsRectItem* outline = nullptr;
};

}  // namespace orv::ui
