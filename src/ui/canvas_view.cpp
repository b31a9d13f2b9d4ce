/*
 * Hosts the network canvas as a QGraphicsView. It builds the scene and the overlay widgets, owns
 * the selection, cable, frame, text and pan/zoom tools, and sends pointer, key and focus events to
 * them through the shared PointerDrag. A press records the pointer state in m_drag and chooses a
 * tool by what lies under the pointer. Moves and releases then dispatch on m_drag.kind, which the
 * tools set; a release resets it to None before the tool runs. The view redraws itself through
 * sync() on each application change, through a listener added in the constructor and removed in
 * the destructor.
 */
#include "ui/canvas_view.h"

#include <QGraphicsRectItem>
#include <QGraphicsScene>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QToolTip>
#include <cmath>

#include "app/application.h"
#include "ui/annotation_style_bar.h"
#include "ui/canvas_cable_tool.h"
#include "ui/canvas_frame_tool.h"
#include "ui/canvas_items.h"
#include "ui/canvas_pan_zoom.h"
#include "ui/canvas_selection_tool.h"
#include "ui/canvas_text_editing.h"

namespace orv::ui {

namespace {

// The scene rectangle is fixed at 200000 by 200000 units, centred on the origin.
constexpr double kSceneExtent = 100000;

QString qs(const std::string& s) {
  return QString::fromStdString(s);
}

}  // namespace

CanvasView::CanvasView(app::Application& app, QWidget* parent) : QGraphicsView(parent), m_app(app) {
  setObjectName("canvas");
  auto* scene = new QGraphicsScene(this);
  scene->setSceneRect(-kSceneExtent, -kSceneExtent, 2 * kSceneExtent, 2 * kSceneExtent);
  scene->setItemIndexMethod(QGraphicsScene::BspTreeIndex);
  setScene(scene);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setFrameShape(QFrame::NoFrame);
  setRenderHint(QPainter::Antialiasing);
  // With no anchors, zooming and resizing do not shift the view on their own; the pan/zoom tool
  // places it.
  setTransformationAnchor(QGraphicsView::NoAnchor);
  setResizeAnchor(QGraphicsView::NoAnchor);
  setViewportUpdateMode(QGraphicsView::SmartViewportUpdate);
  setMouseTracking(true);
  setAcceptDrops(true);
  setFocusPolicy(Qt::StrongFocus);
  setContextMenuPolicy(Qt::DefaultContextMenu);

  m_emptyHint = new QLabel(this);
  m_emptyHint->setObjectName("canvasEmptyHint");
  m_emptyHint->setAlignment(Qt::AlignCenter);
  m_emptyHint->setWordWrap(true);
  // The hint ignores the mouse, so presses over it reach the canvas.
  m_emptyHint->setAttribute(Qt::WA_TransparentForMouseEvents);
  m_warnings = new QLabel(this);
  m_warnings->setObjectName("canvasWarnings");
  m_warnings->setAttribute(Qt::WA_TransparentForMouseEvents);
  // Plain text, so warning messages are never read as rich text.
  m_warnings->setTextFormat(Qt::PlainText);
  m_zoomBadge = new QPushButton(this);
  m_zoomBadge->setObjectName("zoomBadge");
  m_zoomBadge->setCursor(Qt::PointingHandCursor);
  m_zoomBadge->setFocusPolicy(Qt::NoFocus);
  connect(m_zoomBadge, &QPushButton::clicked, this, [this] { zoomReset(); });
  m_ipTable = new QPushButton(this);
  m_ipTable->setObjectName("ipTableButton");
  m_ipTable->setCursor(Qt::PointingHandCursor);
  m_ipTable->setFocusPolicy(Qt::TabFocus);
  connect(m_ipTable, &QPushButton::clicked, this, [this] {
    // Without a guard, the IP table is always allowed.
    if (!m_app.guard || m_app.guard->ipTableAllowed()) emit ipTableRequested();
  });

  m_styleBar = new AnnotationStyleBar(m_app, this);

  m_traffic = new TrafficItem;
  scene->addItem(m_traffic);
  // A 16 ms interval gives about 60 frames a second. updateTraffic starts and stops this timer, so
  // it runs only while something moves.
  m_frameTimer.setInterval(16);
  m_frameTimer.setTimerType(Qt::PreciseTimer);
  connect(&m_frameTimer, &QTimer::timeout, this, [this] { updateTraffic(); });

  // The tools are built before the first sync, because sync reads the cable tool and the text
  // editing. All the tools share m_drag.
  m_selectionTool = std::make_unique<SelectionTool>(*this, m_app, m_drag);
  m_cableTool = std::make_unique<CableTool>(*this, m_app, m_drag);
  m_frameTool = std::make_unique<FrameTool>(*this, m_app, m_drag);
  m_textEditing = std::make_unique<TextEditing>(*this, m_app);
  m_panZoom = std::make_unique<PanZoomTool>(*this, m_drag);

  setTransform(QTransform());
  m_listener = m_app.addChangeListener([this] { sync(); });
  retranslate();
  sync();
  zoomReset();
}

CanvasView::~CanvasView() {
  // Removed so that the application no longer calls sync on a destroyed view.
  m_app.removeChangeListener(m_listener);
}

void CanvasView::retranslate() {
  m_emptyHint->setText(qs(m_app.text({"app.sleepApparatenVanuitDe", {}, {}})));
  m_ipTable->setText(qs(m_app.text({"app.genereerIpTabel", {}, {}})));
  if (m_styleBar) m_styleBar->retranslate();
  const QString noIp = qs(m_app.text({"app.geenIp", {}, {}}));
  if (noIp != m_noIpText) {
    m_noIpText = noIp;
    // The no-IP text is built into the device looks, so a changed translation needs a sync. The
    // sync is skipped while no listener is registered.
    if (m_listener) sync();
  }
  updateOverlays();
}

void CanvasView::setColors(const ThemeColors& colors, const QString& background, bool grid) {
  m_colors = colors;
  m_background = canvasColor(colors, background);
  // The grid is drawn only with the "grid-light" background.
  m_grid = grid && background == "grid-light";
  // Overlays in the theme's colours.
  const QString muted = colors.mutedText.name();
  m_emptyHint->setStyleSheet(
      QString("QLabel#canvasEmptyHint { color: %1; font-size: 15px; background: transparent; }")
          .arg(m_background.lightness() < 110 ? QColor("#94a3b8").name() : muted));
  m_warnings->setStyleSheet(
      "QLabel#canvasWarnings { color: #b91c1c; background: rgba(254, 226, 226, 235); border: 1px solid "
      "#fca5a5;"
      " border-radius: 6px; padding: 6px 10px; font-weight: 600; }");
  // The cached background would still show the old colour or grid, so it is dropped.
  resetCachedContent();
  viewport()->update();
  for (auto& [id, item] : m_devices)
    item->update();
  sync();
}

void CanvasView::resetEditing() {
  // A half-done drag, cable, frame or rubber band ends without effect; typing is finished.
  m_textEditing->finish();
  m_selectionTool->reset();
  m_cableTool->reset();
  m_frameTool->reset();
  // The outline of a rubber band or frame is owned here. Deleting a null pointer does nothing.
  delete m_drag.outline;
  m_drag.outline = nullptr;
  m_drag.kind = PointerDrag::Kind::None;
  // A drawing tool falls back to Select, and toolDone tells the listeners.
  if (m_tool != Tool::Select) {
    setTool(Tool::Select);
    emit toolDone();
  }
}

QPointF CanvasView::portPos(const std::string& deviceId, int port) const {
  const model::Device* d = m_app.document().findDevice(deviceId);
  if (!d) return {};
  const auto geometry = model::portGeometry(*d);
  // A port outside the geometry gives the device centre. An unknown device gives the point (0, 0).
  if (port < 0 || port >= static_cast<int>(geometry.size())) return {d->x, d->y};
  return {d->x + geometry[port].dx, d->y + geometry[port].dy};
}

DeviceItem* CanvasView::deviceItem(const std::string& id) const {
  auto it = m_devices.find(id);
  return it == m_devices.end() ? nullptr : it->second;
}

CableItem* CanvasView::cableItem(const std::string& id) const {
  auto it = m_cables.find(id);
  return it == m_cables.end() ? nullptr : it->second;
}

AnnotationItem* CanvasView::annotationItem(const std::string& id) const {
  auto it = m_annotations.find(id);
  return it == m_annotations.end() ? nullptr : it->second;
}

void CanvasView::drawBackground(QPainter* painter, const QRectF& rect) {
  painter->fillRect(rect, m_background.isValid() ? m_background : QColor(Qt::white));
  if (!m_grid) return;
  const double g = model::kGrid;
  // The start is floored to a multiple of the grid. For example, with a grid of 20, a left edge of
  // -35 starts at -40, so the lines stay fixed while panning.
  const double left = std::floor(rect.left() / g) * g, top = std::floor(rect.top() / g) * g;
  QColor line = m_colors.grid.isValid() ? m_colors.grid : QColor("#e5e7eb");
  // Below 70% zoom the lines fade to 60% of their alpha.
  if (m_zoom < 0.7) line.setAlphaF(line.alphaF() * 0.6);
  if (m_colors.dotGrid) {
    // Dividing by the zoom keeps the dots about 2 pixels wide on screen at any zoom.
    painter->setPen(QPen(line.darker(115), 2.0 / m_zoom, Qt::SolidLine, Qt::RoundCap));
    QVector<QPointF> dots;
    for (double x = left; x <= rect.right(); x += g)
      for (double y = top; y <= rect.bottom(); y += g)
        dots.append(QPointF(x, y));
    painter->drawPoints(dots.data(), static_cast<int>(dots.size()));
    return;
  }
  QVector<QLineF> lines;
  for (double x = left; x <= rect.right(); x += g)
    lines.append(QLineF(x, rect.top(), x, rect.bottom()));
  for (double y = top; y <= rect.bottom(); y += g)
    lines.append(QLineF(rect.left(), y, rect.right(), y));
  // Axis-parallel hairlines need no antialiasing; drawn without it they are crisp and much cheaper.
  painter->save();
  painter->setRenderHint(QPainter::Antialiasing, false);
  // A width of 0 gives a cosmetic one-pixel pen at every zoom.
  painter->setPen(QPen(line, 0));
  painter->drawLines(lines);
  painter->restore();
}

// ---- Overlays ----

void CanvasView::updateOverlays() {
  const model::Document& doc = m_app.document();
  m_emptyHint->setVisible(doc.devices.empty() && doc.cables.empty() && doc.annotations.empty());
  const auto& warnings = m_app.network().warnings;
  QStringList lines;
  // At most three warnings are listed. With five warnings, a fourth line reports the two others.
  for (std::size_t i = 0; i < warnings.size() && i < 3; ++i)
    lines << "⚠ " + qs(m_app.text(warnings[i]));
  if (warnings.size() > 3)
    lines << qs(m_app.text({"app.enNogAndereConflicten", {{"v", std::to_string(warnings.size() - 3)}}, {}}));
  m_warnings->setText(lines.join('\n'));
  m_warnings->setVisible(!lines.isEmpty());
  m_ipTable->setVisible(!m_app.guard || m_app.guard->ipTableAllowed());
  m_zoomBadge->setText(qs(m_app.text(
      {"app.zoom", {{"round", std::to_string(static_cast<int>(std::lround(m_zoom * 100)))}}, {}})));
  layoutOverlays();
}

void CanvasView::layoutOverlays() {
  const int w = width(), h = height();
  // The hint is a 520 by 80 box centred in the view.
  m_emptyHint->setGeometry(w / 2 - 260, h / 2 - 40, 520, 80);
  m_zoomBadge->adjustSize();
  m_zoomBadge->move(w - m_zoomBadge->width() - 12, h - m_zoomBadge->height() - 12);
  m_ipTable->adjustSize();
  m_ipTable->move(w - m_ipTable->width() - 12, 12);
  // Leaves room for the zoom badge on the same bottom edge, but never narrows below 200 pixels.
  m_warnings->setMaximumWidth(std::max(200, w - m_zoomBadge->width() - 48));
  m_warnings->adjustSize();
  m_warnings->move(12, h - m_warnings->height() - 12);
  if (m_styleBar && m_styleBar->isVisible()) m_styleBar->move((w - m_styleBar->width()) / 2, 10);
}

void CanvasView::resizeEvent(QResizeEvent* e) {
  QGraphicsView::resizeEvent(e);
  layoutOverlays();
}

// ---- Tools ----

void CanvasView::setTool(Tool tool) {
  m_tool = tool;
  viewport()->setCursor(tool == Tool::Select ? Qt::ArrowCursor : Qt::CrossCursor);
}

void CanvasView::setDeviceInfo(bool on) {
  if (m_deviceInfo == on) return;
  m_deviceInfo = on;
  sync();
}

bool CanvasView::editingText() const {
  return !m_textEditing->editingId().empty();
}

void CanvasView::editAnnotation(const std::string& id) {
  m_textEditing->edit(id);
}

std::optional<std::string> CanvasView::pickedCable() const {
  return m_cableTool->picked();
}

void CanvasView::deleteSelection() {
  m_selectionTool->deleteSelection();
}

void CanvasView::cutSelection() {
  m_selectionTool->cutSelection();
}

// ---- Events to the tools ----

void CanvasView::mousePressEvent(QMouseEvent* e) {
  // Takes the keyboard focus, so Escape and the pan keys reach this view after a click.
  setFocus(Qt::MouseFocusReason);
  if (editingText()) {
    // A press on the editor types; anywhere else it ends the typing first.
    if (m_textEditing->onEditor(mapToScene(e->pos()))) {
      QGraphicsView::mousePressEvent(e);
      return;
    }
    // Clearing the focus item fires the editor's focus-out event, which ends the typing before the
    // press is handled below.
    scene()->setFocusItem(nullptr);
  }
  m_drag.pressView = m_drag.lastView = e->pos();
  m_drag.pressScene = mapToScene(e->pos());
  // Shift is read once at the press and held for the whole drag.
  m_drag.shift = e->modifiers() & Qt::ShiftModifier;
  const QPointF at = m_drag.pressScene;
  if (e->button() == Qt::RightButton) {
    // A drag with the right button pans; without one its release opens the menu.
    m_drag.kind = PointerDrag::Kind::RightPress;
    return;
  }
  // A left press while space is held pans, like a middle press.
  if (e->button() == Qt::MiddleButton || (e->button() == Qt::LeftButton && m_panZoom->spaceHeld())) {
    m_panZoom->startDrag();
    return;
  }
  if (e->button() != Qt::LeftButton) return;
  if (m_tool == Tool::Frame) {
    m_frameTool->startFrame();
    return;
  }
  if (m_tool == Tool::Text) {
    // The text tool acts once: it returns to Select before the box is placed.
    setTool(Tool::Select);
    emit toolDone();
    m_textEditing->addTextBox(at);
    return;
  }
  // What lies under the pointer chooses the tool, in this order.
  if (!m_drag.shift)
    if (auto port = portAt(at)) {
      m_cableTool->press(*port);
      return;
    }
  if (DeviceItem* d = deviceAt(at)) {
    m_selectionTool->pressDevice(d->look().id);
    return;
  }
  if (CableItem* c = cableAt(at)) {
    m_selectionTool->pressCable(c->id());
    return;
  }
  // Resize handles are checked before frame bodies, so a handle on a frame resizes instead of
  // selecting the frame.
  if (m_frameTool->pressResizeHandle(at)) return;
  if (AnnotationItem* a = annotationAt(at)) {
    m_selectionTool->pressAnnotation(a->id());
    return;
  }
  // A press on empty canvas starts a rubber band.
  m_selectionTool->startRubberBand();
}

void CanvasView::mouseMoveEvent(QMouseEvent* e) {
  const QPointF scene = mapToScene(e->pos());
  // The step is measured from the last move, not from the press; panning moves by this step.
  const QPoint step = e->pos() - m_drag.lastView;
  m_drag.lastView = e->pos();
  switch (m_drag.kind) {
    case PointerDrag::Kind::Press:
    case PointerDrag::Kind::Move:
      m_selectionTool->dragTo(scene, e->globalPosition().toPoint());
      return;
    case PointerDrag::Kind::Cable:
      m_cableTool->dragTo(scene);
      return;
    case PointerDrag::Kind::Rubber:
    case PointerDrag::Kind::Frame:
      // The outline may be null, so only an existing outline is resized.
      if (m_drag.outline) m_drag.outline->setRect(QRectF(m_drag.pressScene, scene).normalized());
      return;
    case PointerDrag::Kind::Resize:
      m_frameTool->resizeTo(scene);
      return;
    case PointerDrag::Kind::RightPress:
      // A right drag becomes a pan once its Manhattan distance passes 4. For example, a move of
      // (3, 2) gives 5 and starts panning.
      if ((e->pos() - m_drag.pressView).manhattanLength() > 4) m_panZoom->startDrag();
      return;
    case PointerDrag::Kind::Pan:
      m_panZoom->dragBy(step);
      return;
    case PointerDrag::Kind::None:
      break;
  }
  // Hover cursors are shown only in Select mode, with no drag, no held space and no typing.
  if (m_tool != Tool::Select || m_panZoom->spaceHeld() || editingText()) {
    QGraphicsView::mouseMoveEvent(e);
    return;
  }
  viewport()->setCursor(portAt(scene)     ? Qt::CrossCursor
                        : deviceAt(scene) ? Qt::SizeAllCursor
                                          : Qt::ArrowCursor);
}

void CanvasView::mouseReleaseEvent(QMouseEvent* e) {
  const QPointF scene = mapToScene(e->pos());
  const PointerDrag::Kind drag = m_drag.kind;
  // The kind is reset before dispatch, so every drag ends here even if its tool does nothing.
  m_drag.kind = PointerDrag::Kind::None;
  switch (drag) {
    case PointerDrag::Kind::Move:
      m_selectionTool->finishMove(e->globalPosition().toPoint());
      break;
    case PointerDrag::Kind::Cable:
      m_cableTool->release(portAt(scene));
      break;
    case PointerDrag::Kind::Rubber:
      m_selectionTool->finishRubberBand();
      break;
    case PointerDrag::Kind::Frame:
      m_frameTool->finishFrame(scene);
      break;
    case PointerDrag::Kind::Pan:
      m_panZoom->finishDrag();
      break;
    case PointerDrag::Kind::Resize:
      m_frameTool->finishResize();
      break;
    case PointerDrag::Kind::RightPress:
      // A right press that never moved far enough to pan opens the menu at the release point.
      showContextMenu(e->pos());
      break;
    default:
      QGraphicsView::mouseReleaseEvent(e);
      break;
  }
}

void CanvasView::mouseDoubleClickEvent(QMouseEvent* e) {
  const QPointF scene = mapToScene(e->pos());
  if (e->button() != Qt::LeftButton || editingText()) {
    QGraphicsView::mouseDoubleClickEvent(e);
    return;
  }
  // A double-click on a port does nothing.
  if (portAt(scene)) return;
  if (DeviceItem* d = deviceAt(scene)) {
    emit deviceActivated(qs(d->look().id));
    return;
  }
  if (AnnotationItem* a = annotationAt(scene)) editAnnotation(a->id());
}

void CanvasView::wheelEvent(QWheelEvent* e) {
  m_panZoom->wheel(e);
}

void CanvasView::keyPressEvent(QKeyEvent* e) {
  if (editingText()) {
    QGraphicsView::keyPressEvent(e);
    return;
  }
  // The pan/zoom tool gets the first chance at keys such as space.
  if (m_panZoom->keyPress(e)) return;
  // Escape steps back one level: leave a drawing tool, else cancel a cable being drawn, else clear
  // the selection.
  if (e->key() == Qt::Key_Escape) {
    if (m_tool != Tool::Select) {
      setTool(Tool::Select);
      emit toolDone();
    } else if (m_drag.kind == PointerDrag::Kind::Cable) {
      m_cableTool->cancel();
    } else {
      m_app.setSelection({});
    }
    e->accept();
    return;
  }
  QGraphicsView::keyPressEvent(e);
}

void CanvasView::keyReleaseEvent(QKeyEvent* e) {
  m_panZoom->keyRelease(e);
  QGraphicsView::keyReleaseEvent(e);
}

void CanvasView::focusOutEvent(QFocusEvent* e) {
  m_panZoom->focusLost();
  QGraphicsView::focusOutEvent(e);
}

void CanvasView::contextMenuEvent(QContextMenuEvent* e) {
  // The menu opens on release of the right button (a drag with it pans); the keyboard's menu key opens
  // it at once.
  if (e->reason() == QContextMenuEvent::Keyboard) showContextMenu(e->pos());
  e->accept();
}

bool CanvasView::viewportEvent(QEvent* e) {
  if (e->type() == QEvent::ToolTip) {
    auto* help = static_cast<QHelpEvent*>(e);
    const QString tip = tooltipAt(mapToScene(help->pos()));
    if (tip.isEmpty())
      QToolTip::hideText();
    else
      QToolTip::showText(help->globalPos(), tip, viewport());
    // Tooltips are handled here in full. An empty tip hides any tooltip that is shown.
    return true;
  }
  return QGraphicsView::viewportEvent(e);
}

}  // namespace orv::ui
