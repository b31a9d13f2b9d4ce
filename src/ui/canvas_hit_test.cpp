// What lies under a point of the canvas (ports, devices, cables, frames and text boxes), for the view's
// event dispatch, the tools and the menus, and the tooltip that names it.
#include "ui/canvas_view.h"

#include <QGraphicsScene>
#include <cmath>

#include "app/application.h"
#include "engine/addressing.h"
#include "engine/links.h"
#include "model/catalog.h"
#include "ui/canvas_items.h"

namespace orv::ui {

namespace {

QString qs(const std::string& s) {
  return QString::fromStdString(s);
}

}  // namespace

// Returns the drawn port nearest to the point within 8 units. Because the comparison is <=, a
// later port found at the same distance replaces an earlier one. For example, ports 3 and 6 units
// away give the one at 3.
std::optional<PortHit> CanvasView::portAt(QPointF scene) const {
  const double reach = 8;
  std::optional<PortHit> best;
  double bestDistance = reach;
  // The 80x80 box only gathers candidate devices. Port positions are offsets from the device
  // centre, so each port is placed in the scene before measuring.
  for (QGraphicsItem* item : this->scene()->items(QRectF(scene.x() - 40, scene.y() - 40, 80, 80))) {
    auto* d = dynamic_cast<DeviceItem*>(item);
    if (!d) continue;
    const auto& look = d->look();
    for (int i = 0; i < static_cast<int>(look.ports.size()); ++i) {
      if (look.ports[i].color.alpha() == 0) continue;  // not drawn
      const QPointF p = look.centre + look.ports[i].pos;
      const double dist = std::hypot(p.x() - scene.x(), p.y() - scene.y());
      if (dist <= bestDistance) {
        bestDistance = dist;
        best = PortHit{look.id, i};
      }
    }
  }
  return best;
}

DeviceItem* CanvasView::deviceAt(QPointF scene) const {
  // Items come topmost first, so where devices overlap, the one drawn on top wins.
  for (QGraphicsItem* item : this->scene()->items(scene, Qt::IntersectsItemShape, Qt::DescendingOrder))
    if (auto* d = dynamic_cast<DeviceItem*>(item)) return d;
  return nullptr;
}

CableItem* CanvasView::cableAt(QPointF scene, double tolerance) const {
  // A square 2*tolerance wide around the point is tested against each cable's shape, which is
  // already a widened stroke, so a click near a line still hits it.
  const QRectF area(scene.x() - tolerance, scene.y() - tolerance, 2 * tolerance, 2 * tolerance);
  for (QGraphicsItem* item : this->scene()->items(area, Qt::IntersectsItemShape, Qt::DescendingOrder))
    if (auto* c = dynamic_cast<CableItem*>(item)) return c;
  return nullptr;
}

AnnotationItem* CanvasView::annotationAt(QPointF scene) const {
  for (QGraphicsItem* item : this->scene()->items(scene, Qt::IntersectsItemShape, Qt::DescendingOrder))
    if (auto* a = dynamic_cast<AnnotationItem*>(item)) return a;
  return nullptr;
}

// Projects the point onto every cable segment and returns the closest cable within the given
// distance, with the nearest point on it and whether that segment is nearly horizontal. For
// example, segment (0,0)-(100,0) and point (50,10) give t 0.5, nearest point (50,0) and distance
// 10.
std::optional<std::tuple<std::string, QPointF, bool>> CanvasView::cableNear(QPointF scene,
                                                                            double distance) const {
  std::optional<std::tuple<std::string, QPointF, bool>> best;
  double bestDistance = distance;
  for (const auto& [id, item] : m_cables) {
    const auto& pts = item->look().points;
    for (std::size_t i = 1; i < pts.size(); ++i) {
      const QPointF a = pts[i - 1], b = pts[i];
      const QPointF ab = b - a;
      const double len2 = QPointF::dotProduct(ab, ab);
      // t is clamped to [0,1], so a point beyond a segment's end is measured to that end. A
      // zero-length segment is measured from its start.
      const double t = len2 > 0 ? std::clamp(QPointF::dotProduct(scene - a, ab) / len2, 0.0, 1.0) : 0.0;
      const QPointF nearest = a + t * ab;
      const double dist = std::hypot(nearest.x() - scene.x(), nearest.y() - scene.y());
      if (dist <= bestDistance) {
        bestDistance = dist;
        // A segment counts as horizontal when its vertical change is at most a fifth of its
        // horizontal change, e.g. dx 100 and dy 20. The drop code lifts a sniffer 46 units above
        // such a cable.
        best = std::make_tuple(id, nearest, std::fabs(ab.y()) <= std::fabs(ab.x()) * 0.2);
      }
    }
  }
  return best;
}

// Checks a port first, then a device (its power dot, or else its label and type), then a cable. It
// returns an empty string anywhere else.
QString CanvasView::tooltipAt(QPointF scene) const {
  QString tip;
  const engine::NetworkState& st = m_app.network();
  if (auto port = portAt(scene)) {
    if (const model::Device* d = st.device(port->deviceId)) {
      const auto& ws = m_app.activeWorkspace();
      tip = qs(m_app.text(engine::portTooltip(st, *d, port->port, &ws.tabs)));
    }
  } else if (DeviceItem* item = deviceAt(scene)) {
    // The point is mapped into item coordinates because powerDot is local to the item. The dot is
    // grown by 3 units on each side to make it easier to hover.
    if (item->powerDot().adjusted(-3, -3, 3, 3).contains(item->mapFromScene(scene))) {
      const model::Device* d = m_app.document().findDevice(item->look().id);
      const std::string power = d ? d->powerState.value_or("on") : "on";
      tip = qs(m_app.text({power == "off"       ? "app.uitgeschakeld"
                           : power == "booting" ? "app.opstarten"
                                                : "app.ingeschakeld",
                           {},
                           {}}));
    } else if (const model::Device* d = m_app.document().findDevice(item->look().id)) {
      const auto& info = model::typeInfo(d->type);
      // A type with no label key shows its fixed label untranslated.
      const std::string typeLabel =
          info.labelKey.empty() ? std::string(info.label) : m_app.text({std::string(info.labelKey), {}, {}});
      tip = qs(d->label) + " · " + qs(typeLabel);
    }
  } else if (CableItem* cable = cableAt(scene)) {
    if (const model::Cable* c = m_app.document().findCable(cable->id()))
      tip = qs(m_app.text(engine::cableKindText(*c))) + " · " + qs(m_app.text(engine::cableStatus(st, *c)));
  }
  return tip;
}

}  // namespace orv::ui
