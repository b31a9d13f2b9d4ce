#pragma once
// Drawing cables on the canvas: a drag from a free port draws a new cable to the port where it is
// released; a drag from a port that has a cable picks up that end and moves it to another port.
#include <QPointF>
#include <optional>
#include <string>

#include "ui/canvas_pointer_drag.h"

class QGraphicsLineItem;

namespace orv::app {
class Application;
}

namespace orv::ui {

class CanvasView;

class CableTool {
 public:
  CableTool(CanvasView& view, app::Application& app, PointerDrag& drag);

  /// A press on a port: a new cable starts there, or the cable in it is picked up by this end.
  void press(const PortHit& port);
  void dragTo(QPointF scene);
  /// Released on a port of another device the cable is connected there; anywhere else nothing changes.
  void release(const std::optional<PortHit>& target);
  /// Escape: the cable in hand is let go.
  void cancel();
  /// A half-drawn cable ends without effect.
  void reset();
  /// The cable whose end is held, if any.
  std::optional<std::string> picked() const;
  /// The cable is gone from the drawing.
  void forget(const std::string& cableId);

 private:
  CanvasView& m_view;
  app::Application& m_app;
  PointerDrag& m_drag;
  std::optional<PortHit> m_start;  // the port a new cable starts at, or the fixed end of a picked-up one
  std::string m_picked;
  bool m_pickedFrom = false;  // the picked-up end is the cable's `from`
  QGraphicsLineItem* m_line = nullptr;
};

}  // namespace orv::ui
