#pragma once
// Frames on the canvas: the frame tool draws a new frame with a drag, and the handle at the lower right of
// a selected frame or text box resizes it.
#include <QPointF>
#include <QRectF>
#include <string>

namespace orv::app {
class Application;
}

namespace orv::ui {

class CanvasView;
struct PointerDrag;

class FrameTool {
 public:
  FrameTool(CanvasView& view, app::Application& app, PointerDrag& drag);

  /// A press with the frame tool: the outline of the new frame follows the pointer.
  void startFrame();
  void finishFrame(QPointF scene);
  /// A press on the resize handle of a selected frame or text box starts resizing it; false when the
  /// press is elsewhere.
  bool pressResizeHandle(QPointF scene);
  void resizeTo(QPointF scene);
  void finishResize();
  /// A half-done resize ends where it is.
  void reset();

 private:
  CanvasView& m_view;
  app::Application& m_app;
  PointerDrag& m_drag;
  std::string m_resizing;
  QRectF m_resizeStart;
};

}  // namespace orv::ui
