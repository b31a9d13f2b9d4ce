// The traffic on the canvas: the dots of a running ping that loop along its path, and the single dot of
// a flash, each following the drawn routes of the cables on its way.
#include "ui/canvas_view.h"

#include <QLineF>
#include <algorithm>
#include <cmath>

#include "app/application.h"
#include "ui/canvas_items.h"

namespace orv::ui {

QPointF CanvasView::Path::at(double distance) const {
  if (points.empty()) return {};
  if (distance <= 0) return points.front();
  for (std::size_t i = 1; i < points.size(); ++i)
    if (distance <= lengths[i]) {
      const double seg = lengths[i] - lengths[i - 1];
      const double t = seg > 0 ? (distance - lengths[i - 1]) / seg : 0;
      return points[i - 1] + (points[i] - points[i - 1]) * t;
    }
  return points.back();
}

CanvasView::Path CanvasView::trafficPath(const std::vector<engine::Hop>& hops) const {
  // Each hop follows its cable's drawn route in the hop's direction; routes are joined through the device
  // between them, and points on one straight line are merged.
  std::vector<QPointF> pts;
  auto push = [&pts](QPointF p) {
    if (!pts.empty() && QLineF(pts.back(), p).length() < 0.5) return;
    if (pts.size() >= 2) {
      const QPointF a = pts[pts.size() - 2], b = pts.back();
      const double cross = (b.x() - a.x()) * (p.y() - b.y()) - (b.y() - a.y()) * (p.x() - b.x());
      const double dot = (b.x() - a.x()) * (p.x() - b.x()) + (b.y() - a.y()) * (p.y() - b.y());
      if (std::fabs(cross) < 1e-6 && dot >= 0) pts.pop_back();
    }
    pts.push_back(p);
  };
  const model::Document& doc = m_app.document();
  for (const auto& h : hops) {
    const model::Cable* c = doc.findCable(h.cable);
    CableItem* item = cableItem(h.cable);
    std::vector<QPointF> route;
    if (c && item) {
      route = item->look().points;
      if (c->to.deviceId == h.fromDeviceId && c->from.deviceId != h.fromDeviceId)
        std::reverse(route.begin(), route.end());
    } else {
      // A hop without a drawn cable (a Wi-Fi link): the straight line between the two devices.
      const model::Device* a = doc.findDevice(h.fromDeviceId);
      const model::Device* b = doc.findDevice(h.toDeviceId);
      if (!a || !b) continue;
      route = {QPointF(a->x, a->y), QPointF(b->x, b->y)};
    }
    if (!pts.empty() && !route.empty() && QLineF(pts.back(), route.front()).length() >= 0.5)
      if (const model::Device* via = doc.findDevice(h.fromDeviceId)) push(QPointF(via->x, via->y));
    for (const QPointF& p : route)
      push(p);
  }
  Path path;
  path.points = std::move(pts);
  double total = 0;
  for (std::size_t i = 0; i < path.points.size(); ++i) {
    if (i > 0) total += QLineF(path.points[i - 1], path.points[i]).length();
    path.lengths.push_back(total);
  }
  return path;
}

double CanvasView::trafficSeconds(const Path& path, double speed) const {
  const std::string& setting = m_app.settings().packetAnimationSpeed;
  const double factor = setting == "slow" ? 2 : setting == "fast" ? 0.5 : 1.1;
  return std::max(0.3, path.length() / 300 * factor * speed);
}

void CanvasView::updateTraffic() {
  std::vector<TrafficItem::Dot> dots;
  std::optional<QPointF> stop;
  bool moving = false;
  const bool off = m_app.settings().packetAnimationSpeed == "off";
  const std::int64_t wall = m_app.wallClockMs ? m_app.wallClockMs() : m_app.nowMs();
  if (const app::PingRun* run = m_app.pingRun(); run && !off && !run->traceroute && !run->hops.empty()) {
    if (m_runPathId != run->id) {
      m_runPathId = run->id;
      m_runPath = trafficPath(run->hops);
    }
    if (!run->doneAt(m_app.nowMs()) && m_runPath.points.size() >= 2) {
      // Two dots loop along the path, half a period apart.
      const double period = trafficSeconds(m_runPath, 1) * 1000;
      const double phase =
          std::fmod(std::max<double>(0, static_cast<double>(wall - run->startWallMs)), period) / period;
      for (double offset : {0.0, 0.5}) {
        const double t = std::fmod(phase + offset, 1.0);
        dots.push_back({m_runPath.at(t * m_runPath.length()), QColor("#16a34a"), 6});
      }
      moving = true;
    }
    if (!run->blockedDeviceId.empty())
      if (const model::Device* d = m_app.document().findDevice(run->blockedDeviceId))
        stop = QPointF(d->x, d->y);
  }
  if (const app::Flash* flash = m_app.flash(); flash && !off) {
    if (m_flashPathId != flash->id) {
      m_flashPathId = flash->id;
      m_flashPath = trafficPath(flash->hops);
    }
    if (m_flashPath.points.size() >= 2) {
      const double duration = trafficSeconds(m_flashPath, flash->speed) * 1000;
      const double t = std::clamp(static_cast<double>(wall - flash->startWallMs) / duration, 0.0, 1.0);
      dots.push_back(
          {m_flashPath.at(t * m_flashPath.length()), QColor(QString::fromStdString(flash->color)), 6});
      moving = moving || t < 1;
    }
  }
  m_traffic->setDots(std::move(dots), stop);
  // Nothing runs while nothing moves.
  if (moving && !m_frameTimer.isActive()) m_frameTimer.start();
  if (!moving && m_frameTimer.isActive()) m_frameTimer.stop();
}

}  // namespace orv::ui
