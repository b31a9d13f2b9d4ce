/*
 * Implements the view's zoom and scroll arithmetic, and the hand tool that drives it from the
 * wheel, keys and pointer drags. Zoom is clamped to 0.5–2 and applied as a uniform scale
 * transform. panBy takes scene units and turns them into scroll-bar pixels by multiplying by the
 * current zoom. PanZoomTool routes wheel, key and drag input into panBy and setZoom. Held pan keys
 * are kept in a set, and a 16 ms timer turns them into continuous movement, so keyRelease or
 * focusLost must run to stop it.
 */
#include "ui/canvas_pan_zoom.h"

#include <QApplication>
#include <QDateTime>
#include <QKeyEvent>
#include <QScrollBar>
#include <QWheelEvent>
#include <cmath>

#include "ui/canvas_pointer_drag.h"
#include "ui/canvas_view.h"

namespace orv::ui {

namespace {

// Arrow keys and WASD map to unit directions in scene axes, where y grows downward; any other key
// gives a null point, which callers read as "not a pan key".
QPointF panDirection(int key) {
  switch (key) {
    case Qt::Key_Left:
    case Qt::Key_A:
      return {-1, 0};
    case Qt::Key_Right:
    case Qt::Key_D:
      return {1, 0};
    case Qt::Key_Up:
    case Qt::Key_W:
      return {0, -1};
    case Qt::Key_Down:
    case Qt::Key_S:
      return {0, 1};
    default:
      return {};
  }
}

}  // namespace

// ---- The view's zoom and scroll position ----

double nextZoomStep(double zoom) {
  // Returns the first step above the current zoom; the 1e-9 margin stops a zoom already on a step
  // from matching itself, and with no larger step it returns 2, the upper clamp of setZoom.
  for (double s : kZoomSteps)
    if (s > zoom + 1e-9) return s;
  return 2;
}

// Mirrors nextZoomStep by keeping the last step below the zoom, so with no smaller step the result
// stays at 0.5, the lower clamp.
double previousZoomStep(double zoom) {
  double best = 0.5;
  for (double s : kZoomSteps)
    if (s < zoom - 1e-9) best = s;
  return best;
}

QRectF CanvasView::visibleRect() const {
  return mapToScene(viewport()->rect()).boundingRect();
}

void CanvasView::panBy(double dx, double dy) {
  // Converts scene units to viewport pixels: dx of 10 at zoom 1.5 scrolls 15 pixels, rounded to
  // whole pixels.
  horizontalScrollBar()->setValue(horizontalScrollBar()->value() +
                                  static_cast<int>(std::lround(dx * m_zoom)));
  verticalScrollBar()->setValue(verticalScrollBar()->value() + static_cast<int>(std::lround(dy * m_zoom)));
}

void CanvasView::setZoom(double zoom, std::optional<QPointF> about) {
  zoom = std::clamp(zoom, 0.5, 2.0);
  const QPointF anchorView = about ? *about : QPointF(viewport()->width() / 2.0, viewport()->height() / 2.0);
  // The anchor's scene point is taken before the transform changes; the scroll bars are then
  // shifted by how far it moved on screen, so it stays under the pointer, or under the viewport
  // centre when no point is given.
  const QPointF anchorScene = mapToScene(anchorView.toPoint());
  m_zoom = zoom;
  setTransform(QTransform::fromScale(zoom, zoom));
  const QPointF now = mapFromScene(anchorScene);
  horizontalScrollBar()->setValue(horizontalScrollBar()->value() +
                                  static_cast<int>(std::lround(now.x() - anchorView.x())));
  verticalScrollBar()->setValue(verticalScrollBar()->value() +
                                static_cast<int>(std::lround(now.y() - anchorView.y())));
  updateOverlays();
  emit zoomChanged(m_zoom);
}

void CanvasView::zoomIn() {
  setZoom(nextZoomStep(m_zoom));
}

void CanvasView::zoomOut() {
  setZoom(previousZoomStep(m_zoom));
}

void CanvasView::zoomReset() {
  m_zoom = 1;
  setTransform(QTransform());
  // Unlike setZoom, no anchor is kept: after returning to zoom 1 the view scrolls so the scene
  // origin lands at the viewport's top-left corner.
  const QPoint origin = mapFromScene(QPointF(0, 0));
  horizontalScrollBar()->setValue(horizontalScrollBar()->value() + origin.x());
  verticalScrollBar()->setValue(verticalScrollBar()->value() + origin.y());
  updateOverlays();
  emit zoomChanged(m_zoom);
}

// ---- Panning and zooming by hand ----

PanZoomTool::PanZoomTool(CanvasView& view, PointerDrag& drag) : m_view(view), m_drag(drag) {
  // 16 ms ticks give about 60 pan steps a second; with the view as the connection's context, the
  // connection ends when the view is destroyed.
  m_timer.setInterval(16);
  QObject::connect(&m_timer, &QTimer::timeout, &m_view, [this] { tick(); });
}

void PanZoomTool::wheel(QWheelEvent* e) {
  const double zoom = m_view.zoom();
  if (e->modifiers() & Qt::ControlModifier) {
    // Upward wheel movement zooms in; a line counts 16.
    double d = e->pixelDelta().isNull() ? -e->angleDelta().y() / 120.0 * QApplication::wheelScrollLines() * 16
                                        : -e->pixelDelta().y();
    // The ±50 clamp caps a single event at a factor of about 1.22 either way.
    d = std::clamp(d, -50.0, 50.0);
    m_view.setZoom(zoom * std::exp(-0.004 * d), e->position());
    e->accept();
    return;
  }
  QPointF d = e->pixelDelta().isNull()
                  ? QPointF(e->angleDelta()) / 120.0 * QApplication::wheelScrollLines() * 16
                  : QPointF(e->pixelDelta());
  // With Shift held, purely vertical wheel movement is turned into horizontal scrolling.
  if (e->modifiers() & Qt::ShiftModifier && d.x() == 0) d = QPointF(d.y(), 0);
  // The delta is in viewport pixels; dividing by zoom gives scene units, which panBy multiplies
  // back to the same pixel amount.
  m_view.panBy(-d.x() / zoom, -d.y() / zoom);
  e->accept();
}

bool PanZoomTool::keyPress(QKeyEvent* e) {
  const bool plain = !(e->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier));
  if (plain && !panDirection(e->key()).isNull()) {
    // Repeats and keys already held are ignored: the first press pans 40 units at once, and
    // further motion comes only from the timer.
    if (!e->isAutoRepeat() && !m_keys.count(e->key())) {
      m_keys.insert(e->key());
      const QPointF d = panDirection(e->key()) * 40;
      m_view.panBy(d.x(), d.y());
      m_last = QDateTime::currentMSecsSinceEpoch();
      // The held-key speed starts after a short pause, as a typed key's repeat would.
      if (!m_timer.isActive()) m_timer.start();
    }
    // Still returns true for ignored repeats, so the caller treats them as taken.
    e->accept();
    return true;
  }
  if (e->key() == Qt::Key_Space && plain) {
    if (!e->isAutoRepeat()) {
      m_spaceHeld = true;
      m_view.viewport()->setCursor(Qt::OpenHandCursor);
    }
    e->accept();
    return true;
  }
  return false;
}

void PanZoomTool::keyRelease(QKeyEvent* e) {
  if (e->isAutoRepeat()) return;
  // The timer stops only when a held pan key is released and no other remains.
  if (m_keys.erase(e->key()) && m_keys.empty()) m_timer.stop();
  if (e->key() == Qt::Key_Space) {
    m_spaceHeld = false;
    m_view.viewport()->unsetCursor();
  }
}

// Focus loss can swallow key releases, so held keys and Space are dropped here to keep the timer
// from panning forever.
void PanZoomTool::focusLost() {
  m_spaceHeld = false;
  m_keys.clear();
  m_timer.stop();
}

void PanZoomTool::tick() {
  const qint64 now = QDateTime::currentMSecsSinceEpoch();
  // dt is capped at 50 ms so a late tick can't jump; at 700 units a second a 16 ms tick moves
  // about 11 units, and opposite keys cancel in the sum.
  const double dt = std::min<qint64>(50, now - m_last) / 1000.0;
  m_last = now;
  QPointF dir;
  for (int k : m_keys)
    dir += panDirection(k);
  if (dir.isNull()) return;
  m_view.panBy(dir.x() * 700 * dt, dir.y() * 700 * dt);
}

void PanZoomTool::startDrag() {
  m_drag.kind = PointerDrag::Kind::Pan;
  m_view.viewport()->setCursor(Qt::ClosedHandCursor);
}

void PanZoomTool::dragBy(QPoint step) {
  // The step is in viewport pixels and is negated so the content follows the pointer.
  m_view.panBy(-step.x() / m_view.zoom(), -step.y() / m_view.zoom());
}

void PanZoomTool::finishDrag() {
  // After a pan drag the open hand returns while Space is still held.
  m_view.viewport()->setCursor(m_spaceHeld ? Qt::OpenHandCursor : Qt::ArrowCursor);
}

}  // namespace orv::ui
