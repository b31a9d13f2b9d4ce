#pragma once
// Panning and zooming the canvas by hand: the wheel (with Ctrl it zooms), dragging with Space held or with
// the right or middle button, and the arrow and WASD keys, which keep panning while held.
#include <QPoint>
#include <QTimer>
#include <set>

class QKeyEvent;
class QWheelEvent;

namespace orv::ui {

class CanvasView;
struct PointerDrag;

class PanZoomTool {
 public:
  PanZoomTool(CanvasView& view, PointerDrag& drag);

  void wheel(QWheelEvent* e);
  /// A pan key or Space: true when the key was taken.
  bool keyPress(QKeyEvent* e);
  void keyRelease(QKeyEvent* e);
  void focusLost();
  /// Space held: a drag with the left button pans.
  bool spaceHeld() const { return m_spaceHeld; }
  /// The pointer's drag pans the canvas from now on.
  void startDrag();
  void dragBy(QPoint step);
  void finishDrag();

 private:
  void tick();

  CanvasView& m_view;
  PointerDrag& m_drag;
  bool m_spaceHeld = false;
  // Key panning: 40 units at once, then 700 units per second while held.
  std::set<int> m_keys;
  QTimer m_timer;
  qint64 m_last = 0;
};

}  // namespace orv::ui
