#pragma once
// The canvas: devices, cables, frames and text boxes of the shown tab, drawn from the network state and
// edited with the mouse and keyboard. Every change goes through the application.
//
// The view draws and hands each event to the tool it belongs to; the tools live in files of their own:
//   canvas_selection_tool   selecting, the rubber band, moving, the toolbox's delete zone, delete and cut
//   canvas_cable_tool       drawing a cable and picking up a cable's end
//   canvas_frame_tool       the frame tool and the resize handle of frames and text boxes
//   canvas_text_editing     typing into text boxes and frame labels
//   canvas_pan_zoom         the wheel, Space/right/middle drag, the pan keys, and the zoom steps
//   canvas_drops            drops from the toolbox
//   canvas_context_menu     the right-click menus and the cable properties
// and the view's own parts: canvas_sync (items from the state), canvas_traffic (the moving dots),
// canvas_hit_test (what lies under a point).
#include <QGraphicsView>
#include <QPointer>
#include <QTimer>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>

#include "engine/delivery.h"
#include "engine/links.h"
#include "model/document.h"
#include "ui/canvas_items.h"
#include "ui/canvas_pointer_drag.h"
#include "ui/theme.h"

class QLabel;
class QPushButton;
class QGraphicsPathItem;

namespace orv::app {
class Application;
}

namespace orv::ui {

class DeviceItem;
class CableItem;
class AnnotationItem;
class SelectionTool;
class CableTool;
class FrameTool;
class TextEditing;
class PanZoomTool;

inline constexpr double kZoomSteps[] = {0.5, 0.67, 0.75, 0.9, 1, 1.1, 1.25, 1.5, 1.75, 2};
double nextZoomStep(double zoom);
double previousZoomStep(double zoom);

class CanvasView : public QGraphicsView {
  Q_OBJECT
 public:
  enum class Tool { Select, Frame, Text };

  CanvasView(app::Application& app, QWidget* parent = nullptr);
  ~CanvasView() override;

  /// Brings the drawing up to date with the application: only items that changed are touched.
  void sync();
  void setColors(const ThemeColors& colors, const QString& background, bool grid);
  void retranslate();

  double zoom() const { return m_zoom; }
  void setZoom(double zoom, std::optional<QPointF> aboutViewPoint = std::nullopt);
  void zoomIn();
  void zoomOut();
  /// 100% with the origin at the top left.
  void zoomReset();
  /// Scrolls the view by a distance in canvas units.
  void panBy(double dx, double dy);
  /// The visible part of the canvas in canvas units.
  QRectF visibleRect() const;

  void setTool(Tool tool);
  Tool tool() const { return m_tool; }
  /// The view option "device info": port numbers and badges.
  void setDeviceInfo(bool on);
  bool deviceInfo() const { return m_deviceInfo; }
  bool editingText() const;

  /// Places a toolbox item as a drop at a canvas point would.
  void dropItem(const QString& itemKey, QPointF scenePos);
  /// Where a port of a device is on the canvas.
  QPointF portPos(const std::string& deviceId, int port) const;
  DeviceItem* deviceItem(const std::string& id) const;
  CableItem* cableItem(const std::string& id) const;
  AnnotationItem* annotationItem(const std::string& id) const;
  QPushButton* ipTableButton() const { return m_ipTable; }
  QPushButton* zoomBadge() const { return m_zoomBadge; }
  QLabel* emptyHint() const { return m_emptyHint; }
  QLabel* warningLines() const { return m_warnings; }
  class AnnotationStyleBar* styleBar() const {
    return m_styleBar;
  }
  /// The end of a cable held by the pointer, if any.
  std::optional<std::string> pickedCable() const;
  /// Deletes or cuts the selection, asking first how to delete a sniffer that sits between two devices.
  void deleteSelection();
  void cutSelection();
  /// Starts typing into a text box or a frame's label.
  void editAnnotation(const std::string& id);
  /// Opens the cable's properties next to a point of the view.
  void showCableProperties(const std::string& cableId, QPoint globalPos);

  /// Whether a global pointer position lies on the toolbox's delete zone (set by the window).
  std::function<bool(QPoint)> overDeleteZone;
  /// Asks how to delete when a network sniffer between two devices is among the devices: true to
  /// restore the connection, false to delete everything, nothing to cancel (set by the window).
  std::function<std::optional<bool>()> askSnifferRestore;

 signals:
  void zoomChanged(double zoom);
  void deviceActivated(const QString& id);
  void ipTableRequested();
  /// A move of devices or annotations started (with the words for what moves) or ended.
  void moveStarted(const QString& what);
  void moveHover(bool overDeleteZone);
  void moveEnded();
  void toolDone();

 protected:
  void drawBackground(QPainter* painter, const QRectF& rect) override;
  void mousePressEvent(QMouseEvent* e) override;
  void mouseMoveEvent(QMouseEvent* e) override;
  void mouseReleaseEvent(QMouseEvent* e) override;
  void mouseDoubleClickEvent(QMouseEvent* e) override;
  void wheelEvent(QWheelEvent* e) override;
  void keyPressEvent(QKeyEvent* e) override;
  void keyReleaseEvent(QKeyEvent* e) override;
  void focusOutEvent(QFocusEvent* e) override;
  void resizeEvent(QResizeEvent* e) override;
  void dragEnterEvent(QDragEnterEvent* e) override;
  void dragMoveEvent(QDragMoveEvent* e) override;
  void dropEvent(QDropEvent* e) override;
  bool viewportEvent(QEvent* e) override;
  void contextMenuEvent(QContextMenuEvent* e) override;

 private:
  std::optional<PortHit> portAt(QPointF scene) const;
  DeviceItem* deviceAt(QPointF scene) const;
  CableItem* cableAt(QPointF scene, double tolerance = 6) const;
  AnnotationItem* annotationAt(QPointF scene) const;
  /// The cable whose drawn route passes within `distance` of a point, with the nearest route point and
  /// whether that part of the route is horizontal.
  std::optional<std::tuple<std::string, QPointF, bool>> cableNear(QPointF scene, double distance) const;
  QString tooltipAt(QPointF scene) const;
  void layoutOverlays();
  void updateOverlays();
  void showContextMenu(QPoint viewPos);
  void resetEditing();
  struct Path {
    std::vector<QPointF> points;
    std::vector<double> lengths;  // running length at each point
    double length() const { return lengths.empty() ? 0 : lengths.back(); }
    QPointF at(double distance) const;
  };
  Path trafficPath(const std::vector<engine::Hop>& hops) const;
  double trafficSeconds(const Path& path, double speed) const;

  app::Application& m_app;
  ThemeColors m_colors;
  QColor m_background;
  bool m_grid = true;
  bool m_deviceInfo = true;
  double m_zoom = 1;
  Tool m_tool = Tool::Select;
  std::map<std::string, DeviceItem*> m_devices;
  std::map<std::string, CableItem*> m_cables;
  std::map<std::string, AnnotationItem*> m_annotations;

  PointerDrag m_drag;
  std::unique_ptr<SelectionTool> m_selectionTool;
  std::unique_ptr<CableTool> m_cableTool;
  std::unique_ptr<FrameTool> m_frameTool;
  std::unique_ptr<TextEditing> m_textEditing;
  std::unique_ptr<PanZoomTool> m_panZoom;

  QLabel* m_emptyHint = nullptr;
  QLabel* m_warnings = nullptr;
  QPushButton* m_zoomBadge = nullptr;
  QPushButton* m_ipTable = nullptr;
  class AnnotationStyleBar* m_styleBar = nullptr;
  int m_listener = 0;
  unsigned m_generation = 0;
  std::string m_shownTab;
  class TrafficItem* m_traffic = nullptr;
  QTimer m_frameTimer;
  int m_runPathId = -1, m_flashPathId = -1;
  Path m_runPath, m_flashPath;

 public:
  /// For tests and the frame benchmark: the dots drawn now.
  const class TrafficItem* trafficItem() const { return m_traffic; }
  bool animating() const { return m_frameTimer.isActive(); }
  /// Places the dots of the running ping and the flash for this moment; the frame timer runs only while
  /// a dot moves.
  void updateTraffic();
  QColor color(std::string_view hex);
  struct CableInfo {
    engine::CableLook look;
    bool problem = false;
  };
  std::uint64_t m_cacheRevision = ~std::uint64_t(0);
  bool m_cacheDeviceInfo = true;
  std::unordered_map<std::string, CableInfo> m_cableLooks;
  std::unordered_map<std::string, std::vector<PortLook>> m_portLooks;
  std::map<std::string, QColor, std::less<>> m_colorCache;
  QString m_noIpText;  // the device-info line of a device without an address, in the current language
};

}  // namespace orv::ui
