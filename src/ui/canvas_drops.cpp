// Drops from the toolbox onto the canvas: a device where it is dropped (a sniffer dropped on a cable goes
// between its ends), a frame, or a text box to type into.
#include "ui/canvas_view.h"

#include <QDragEnterEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QMimeData>
#include <cstring>

#include "app/application.h"
#include "ui/canvas_text_editing.h"

namespace orv::ui {

namespace {

constexpr const char* kMimePrefix = "orvstudio-toolbox:";

}  // namespace

void CanvasView::dragEnterEvent(QDragEnterEvent* e) {
  if (e->mimeData()->text().startsWith(kMimePrefix))
    e->acceptProposedAction();
  else
    e->ignore();
}

void CanvasView::dragMoveEvent(QDragMoveEvent* e) {
  if (e->mimeData()->text().startsWith(kMimePrefix))
    e->acceptProposedAction();
  else
    e->ignore();
}

void CanvasView::dropEvent(QDropEvent* e) {
  const QString text = e->mimeData()->text();
  if (!text.startsWith(kMimePrefix)) return;
  e->acceptProposedAction();
  dropItem(text.mid(static_cast<int>(strlen(kMimePrefix))), mapToScene(e->position().toPoint()));
}

void CanvasView::dropItem(const QString& itemKey, QPointF at) {
  const std::string key = itemKey.toStdString();
  if (key == "annotation-shape") {
    m_app.drawFrame({at.x(), at.y()}, {at.x(), at.y()});
    return;
  }
  if (key == "annotation-text") {
    m_textEditing->addTextBox(at);
    return;
  }
  if (key == "sniffer")
    if (auto near = cableNear(at, 14)) {
      auto [cableId, point, horizontal] = *near;
      const double y = horizontal ? point.y() - 46 : point.y();
      if (auto id = m_app.insertSnifferOnCable(cableId, point.x(), y)) m_app.setSelection({{*id}, {}, {}});
      return;
    }
  if (auto id = m_app.placeDevice(key, at.x(), at.y())) m_app.setSelection({{*id}, {}, {}});
}

}  // namespace orv::ui
