#pragma once
// Selecting and moving on the canvas: a press on a device, cable, frame or text box selects it (Shift adds
// or removes it), a drag over empty canvas selects with a rubber band, and a drag on an item moves it with
// the selection; dropped on the toolbox's delete zone the moved items are deleted. Deleting and cutting the
// selection ask first how to delete a sniffer that sits between two devices.
#include <QPoint>
#include <QPointF>
#include <QRectF>
#include <QString>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace orv::app {
class Application;
}

namespace orv::ui {

class CanvasView;
struct PointerDrag;

class SelectionTool {
 public:
  SelectionTool(CanvasView& view, app::Application& app, PointerDrag& drag);

  void pressDevice(const std::string& id);
  void pressCable(const std::string& id);
  void pressAnnotation(const std::string& id);
  void startRubberBand();
  void finishRubberBand();
  /// The pointer moves after a press on an item: past a small distance the items start to move.
  void dragTo(QPointF scene, QPoint global);
  /// Released over the delete zone the moved items are deleted, else they stay where they are.
  void finishMove(QPoint global);
  /// A half-done move ends where it is.
  void reset();

  /// How to delete `devices`: true to restore the connection through a sniffer, false to delete
  /// everything, nothing when the user cancels.
  std::optional<bool> snifferChoice(const std::vector<std::string>& devices) const;
  void deleteSelection();
  void cutSelection();

 private:
  void startMove();
  void continueMove(QPointF scene, QPoint global);
  void selectInRubber(const QRectF& r, bool add);
  QString movingWhat() const;

  CanvasView& m_view;
  app::Application& m_app;
  PointerDrag& m_drag;
  std::string m_pressDevice;  // the device or frame under the press
  std::string m_pressAnnotation;
  std::map<std::string, QPointF> m_moveStartDevices;
  std::map<std::string, QPointF> m_moveStartAnnotations;
  bool m_overDelete = false;
};

}  // namespace orv::ui
