#include "ui/canvas_view.h"

#include <QApplication>
#include <QDateTime>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGraphicsLineItem>
#include <QGraphicsRectItem>
#include <QGraphicsScene>
#include <QGraphicsTextItem>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMimeData>
#include <QPushButton>
#include <QScrollBar>
#include <QTextCursor>
#include <QTextDocument>
#include <QToolTip>
#include <QVBoxLayout>
#include <cmath>
#include <unordered_map>

#include "app/application.h"
#include "engine/addressing.h"
#include "engine/links.h"
#include "i18n/catalog.h"
#include "model/cabling.h"
#include "model/editing.h"
#include "model/ports.h"
#include "ui/annotation_style_bar.h"
#include "ui/canvas_items.h"
#include "ui/device_icons.h"

namespace orv::ui {

namespace {

constexpr double kSceneExtent = 100000;
constexpr const char* kMimePrefix = "orvstudio-toolbox:";

const QColor kRed("#dc2626"), kOrange("#f59e0b"), kGreen("#16a34a"), kBlue("#2563eb");

QString qs(const std::string& s) {
  return QString::fromStdString(s);
}

// Typing into a text box or a frame's label; ends when it loses the focus or on Escape (and on Enter for a
// label).
class TextEditor : public QGraphicsTextItem {
 public:
  std::function<void()> onFinish;
  bool singleLine = false;

 protected:
  void focusOutEvent(QFocusEvent* e) override {
    QGraphicsTextItem::focusOutEvent(e);
    finish();
  }
  void keyPressEvent(QKeyEvent* e) override {
    if (e->key() == Qt::Key_Escape ||
        (singleLine && (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter))) {
      finish();
      return;
    }
    QGraphicsTextItem::keyPressEvent(e);
  }

 private:
  void finish() {
    if (auto f = std::move(onFinish)) {
      onFinish = nullptr;
      f();
    }
  }
};

TextEditor* g_editor = nullptr;  // at most one editor exists at a time

}  // namespace

double nextZoomStep(double zoom) {
  for (double s : kZoomSteps)
    if (s > zoom + 1e-9) return s;
  return 2;
}

double previousZoomStep(double zoom) {
  double best = 0.5;
  for (double s : kZoomSteps)
    if (s < zoom - 1e-9) best = s;
  return best;
}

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
  m_emptyHint->setAttribute(Qt::WA_TransparentForMouseEvents);
  m_warnings = new QLabel(this);
  m_warnings->setObjectName("canvasWarnings");
  m_warnings->setAttribute(Qt::WA_TransparentForMouseEvents);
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
    if (!m_app.guard || m_app.guard->ipTableAllowed()) emit ipTableRequested();
  });

  m_styleBar = new AnnotationStyleBar(m_app, this);

  m_traffic = new TrafficItem;
  scene->addItem(m_traffic);
  m_frameTimer.setInterval(16);
  m_frameTimer.setTimerType(Qt::PreciseTimer);
  connect(&m_frameTimer, &QTimer::timeout, this, [this] { updateTraffic(); });

  m_panTimer.setInterval(16);
  connect(&m_panTimer, &QTimer::timeout, this, [this] { panTick(); });

  setTransform(QTransform());
  m_listener = m_app.addChangeListener([this] { sync(); });
  retranslate();
  sync();
  zoomReset();
}

CanvasView::~CanvasView() {
  m_app.removeChangeListener(m_listener);
  if (g_editor) {
    g_editor->onFinish = nullptr;
    g_editor = nullptr;
  }
}

void CanvasView::retranslate() {
  m_emptyHint->setText(qs(m_app.text({"app.sleepApparatenVanuitDe", {}, {}})));
  m_ipTable->setText(qs(m_app.text({"app.genereerIpTabel", {}, {}})));
  if (m_styleBar) m_styleBar->retranslate();
  updateOverlays();
}

void CanvasView::setColors(const ThemeColors& colors, const QString& background, bool grid) {
  m_colors = colors;
  m_background = canvasColor(colors, background);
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
  resetCachedContent();
  viewport()->update();
  for (auto& [id, item] : m_devices)
    item->update();
  sync();
}

// ---- Drawing from the state ----

QColor CanvasView::color(std::string_view hex) {
  // The few colours of devices, ports and cables are parsed once.
  auto it = m_colorCache.find(hex);
  if (it != m_colorCache.end()) return it->second;
  QColor c(QString::fromLatin1(hex.data(), static_cast<int>(hex.size())));
  m_colorCache.emplace(std::string(hex), c);
  return c;
}

void CanvasView::resetEditing() {
  // A half-done drag, cable, frame or rubber band ends without effect; typing is finished.
  if (g_editor) scene()->setFocusItem(nullptr);
  if (m_drag == Drag::Move || m_drag == Drag::Cable || m_drag == Drag::Resize) {
    if (CableItem* item = cableItem(m_pickedCable)) item->setOpacity(1);
    m_app.endInteraction();
    if (m_drag == Drag::Move) emit moveEnded();
  }
  delete m_rubberLine;
  m_rubberLine = nullptr;
  delete m_rubberRect;
  m_rubberRect = nullptr;
  m_drag = Drag::None;
  m_pickedCable.clear();
  m_cableStart.reset();
  m_moveStartDevices.clear();
  m_moveStartAnnotations.clear();
  if (m_tool != Tool::Select) {
    setTool(Tool::Select);
    emit toolDone();
  }
}

void CanvasView::sync() {
  if (m_shownTab != m_app.activeTab().id) {
    m_shownTab = m_app.activeTab().id;
    resetEditing();
  }
  const model::Document& doc = m_app.document();
  const engine::NetworkState& st = m_app.network();
  const model::Settings& s = m_app.settings();
  const app::Selection& sel = m_app.selection();
  auto selected = [](const std::vector<std::string>& ids, const std::string& id) {
    return std::find(ids.begin(), ids.end(), id) != ids.end();
  };
  const bool dark = m_colors.dark || m_background.lightness() < 110;
  const QColor fill = dark ? QColor("#1e293b") : QColor("#ffffff");
  const QColor text = dark ? QColor("#e2e8f0") : QColor("#0f172a");
  const QColor selection("#3b82f6");

  // The engine's answers (cable looks, port colours and badges) only change when the network is
  // recomputed; moving devices or changing the selection reuses them.
  const bool reuse = m_cacheRevision == m_app.networkRevision() && m_cacheDeviceInfo == m_deviceInfo;
  if (!reuse) {
    m_cableLooks.clear();
    m_portLooks.clear();
    m_cacheRevision = m_app.networkRevision();
    m_cacheDeviceInfo = m_deviceInfo;
  }
  std::unordered_map<std::string_view, std::vector<std::pair<int, const model::Cable*>>> cablesAt;
  for (const auto& c : doc.cables) {
    if (!m_cableLooks.count(c.id))
      m_cableLooks[c.id] = {engine::cableLook(st, c, s.showNetworkWarnings),
                            !engine::cableProblemOf(st, c).empty()};
    cablesAt[c.from.deviceId].emplace_back(c.from.portIndex, &c);
    cablesAt[c.to.deviceId].emplace_back(c.to.portIndex, &c);
  }
  auto cableIn = [&](const std::string& deviceId, int port) -> const model::Cable* {
    auto it = cablesAt.find(deviceId);
    if (it == cablesAt.end()) return nullptr;
    for (const auto& [p, c] : it->second)
      if (p == port) return c;
    return nullptr;
  };
  // Where each device's ports are, for the cables.
  std::unordered_map<std::string_view, std::pair<QPointF, std::vector<model::PortGeometry>>> ports;
  ports.reserve(doc.devices.size());

  // Devices.
  ++m_generation;
  for (const auto& d : doc.devices) {
    DeviceLook look;
    look.id = d.id;
    look.type = d.type;
    look.role = std::string(serverIconRole(d));
    look.label = qs(d.label);
    look.centre = QPointF(d.x, d.y);
    const model::BodySize body = model::bodySize(d);
    look.body = QSizeF(body.width, body.height);
    look.color = color(model::deviceColor(d));
    const std::string power = d.powerState.value_or("on");
    look.power = power == "off" ? kRed : power == "booting" ? kOrange : kGreen;
    look.fill = fill;
    look.text = text;
    look.selection = selection;
    look.radius = std::clamp(m_colors.deviceRadius, 8, 22);
    look.selected = selected(sel.devices, d.id);
    auto& [centre, geometry] = ports[d.id];
    centre = look.centre;
    geometry = model::portGeometry(d);
    const bool oob = d.type == model::DeviceType::SERVER && engine::enabledOobManagement(d);
    auto cached = m_portLooks.find(d.id);
    if (cached != m_portLooks.end()) look.ports = cached->second;
    for (int i = 0; cached == m_portLooks.end() && i < static_cast<int>(geometry.size()); ++i) {
      PortLook port;
      if (d.type == model::DeviceType::SERVER && i == 1 && !oob) {
        look.ports.push_back(
            {QPointF(geometry[i].dx, geometry[i].dy), Qt::transparent, geometry[i].side, false, {}, {}});
        continue;
      }
      port.pos = QPointF(geometry[i].dx, geometry[i].dy);
      port.side = geometry[i].side;
      port.sfp = model::isSfpPort(d, i);
      const engine::PortState ps = engine::portState(st, d, i);
      if (d.type == model::DeviceType::SERVER && i == 1) {
        port.color = kBlue;
      } else if (ps == engine::PortState::None) {
        port.color = kRed;
      } else if (const model::Cable* c = cableIn(d.id, i)) {
        // A port takes its cable's colour; a cable without signal leaves its ports orange.
        const CableInfo& info = m_cableLooks[c->id];
        const std::string_view name = info.look.colorName();
        if (info.problem)
          port.color = kOrange;
        else if (name == "red" || name == "blue")
          port.color = color(info.look.color);
        else
          port.color = ps == engine::PortState::Active ? kGreen : kOrange;
      } else {
        port.color = ps == engine::PortState::Active ? kGreen : kOrange;
      }
      const auto badges = engine::portBadges(st, d, i, m_deviceInfo, s.showCableInterfaceLabels);
      QStringList below, above;
      for (const auto& b : badges) {
        // On a switch's face the port number goes under the port, the other badges above it.
        const QString badge = qs(b);
        const bool number = !badge.isEmpty() && (badge[0].isDigit() ||
                                                 (badge.size() > 1 && badge[0] == 'S' && badge[1].isDigit()));
        (port.side == model::PortSide::Face && !number ? above : below) << badge;
      }
      port.badges = below.join(' ');
      port.badgesAbove = above.join(' ');
      look.ports.push_back(std::move(port));
    }
    if (cached == m_portLooks.end()) m_portLooks[d.id] = look.ports;
    auto it = m_devices.find(d.id);
    if (it == m_devices.end()) {
      auto* item = new DeviceItem(std::move(look));
      item->setZValue(10);
      item->generation = m_generation;
      scene()->addItem(item);
      m_devices[d.id] = item;
    } else {
      it->second->generation = m_generation;
      it->second->setLook(std::move(look));
    }
  }
  for (auto it = m_devices.begin(); it != m_devices.end();) {
    if (it->second->generation == m_generation) {
      ++it;
      continue;
    }
    delete it->second;
    it = m_devices.erase(it);
  }

  // Cables.
  auto portAt = [&](const model::PortRef& p) -> std::optional<QPointF> {
    auto it = ports.find(p.deviceId);
    if (it == ports.end()) return std::nullopt;
    const auto& [centre, geometry] = it->second;
    if (p.portIndex < 0 || p.portIndex >= static_cast<int>(geometry.size())) return centre;
    return centre + QPointF(geometry[p.portIndex].dx, geometry[p.portIndex].dy);
  };
  for (const auto& c : doc.cables) {
    const auto a = portAt(c.from), b = portAt(c.to);
    if (!a || !b) continue;
    CableLookData look;
    look.points.push_back(*a);
    if (c.waypoints)
      for (const auto& w : *c.waypoints)
        look.points.emplace_back(w.x, w.y);
    look.points.push_back(*b);
    const engine::CableLook& cl = m_cableLooks[c.id].look;
    look.color = color(cl.color);
    look.width = cl.width;
    look.stripe = static_cast<int>(cl.stripe);
    look.selected = selected(sel.cables, c.id);
    look.selection = selection;
    auto it = m_cables.find(c.id);
    if (it == m_cables.end()) {
      auto* item = new CableItem(c.id, std::move(look));
      item->setZValue(0);
      item->generation = m_generation;
      scene()->addItem(item);
      m_cables[c.id] = item;
    } else {
      it->second->generation = m_generation;
      it->second->setLook(std::move(look));
    }
  }
  for (auto it = m_cables.begin(); it != m_cables.end();) {
    if (it->second->generation == m_generation) {
      ++it;
      continue;
    }
    if (m_pickedCable == it->first) m_pickedCable.clear();
    delete it->second;
    it = m_cables.erase(it);
  }

  // Frames and text boxes.
  std::set<std::string> seen;
  for (const auto& a : doc.annotations) {
    AnnotationLook look;
    look.kind = a.kind;
    look.rect = QRectF(a.x, a.y, a.width, a.height);
    look.text = qs(a.kind == "shape" ? a.label : a.text);
    auto color = [&](const char* field, const char* fallback) {
      const Value* v = a.style.find(field);
      QColor c = v && v->isString() ? QColor(qs(v->asString())) : QColor();
      return c.isValid() ? c : QColor(fallback);
    };
    auto number = [&](const char* field, double fallback) {
      const Value* v = a.style.find(field);
      return v && v->isNumber() ? v->asDouble() : fallback;
    };
    auto flag = [&](const char* field, bool fallback) {
      const Value* v = a.style.find(field);
      return v && v->isBool() ? v->asBool() : fallback;
    };
    auto word = [&](const char* field, const char* fallback) {
      const Value* v = a.style.find(field);
      return v && v->isString() ? qs(v->asString()) : QString(fallback);
    };
    look.fill = color("fillColor", "#dbeafe");
    look.fillOpacity = number("fillOpacity", 0.35);
    look.stroke = color("strokeColor", "#2563eb");
    look.strokeWidth = number("strokeWidth", 2);
    look.strokeStyle = word("strokeStyle", "dashed");
    look.radius = number("cornerRadius", 8);
    look.labelColor = color("labelColor", "#1e40af");
    look.textColor = color("color", "#0f172a");
    look.fontFamily = word("fontFamily", "sans");
    look.fontSize = static_cast<int>(number("fontSize", 14));
    look.bold = flag("bold", false);
    look.italic = flag("italic", false);
    look.hasBackground = flag("background", true);
    look.background = color("backgroundColor", "#fef9c3");
    look.hasBorder = flag("border", false);
    look.border = color("borderColor", "#f59e0b");
    look.selected = selected(sel.annotations, a.id);
    look.selection = selection;
    look.editing = m_editing == a.id;
    seen.insert(a.id);
    auto it = m_annotations.find(a.id);
    if (it == m_annotations.end()) {
      auto* item = new AnnotationItem(a.id, std::move(look));
      item->setZValue(a.kind == "shape" ? -10 : 20);
      scene()->addItem(item);
      m_annotations[a.id] = item;
    } else {
      it->second->setLook(std::move(look));
    }
  }
  for (auto it = m_annotations.begin(); it != m_annotations.end();) {
    if (seen.count(it->first)) {
      ++it;
      continue;
    }
    delete it->second;
    it = m_annotations.erase(it);
  }
  updateOverlays();
  updateTraffic();
}

// ---- Traffic ----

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

QPointF CanvasView::portPos(const std::string& deviceId, int port) const {
  const model::Device* d = m_app.document().findDevice(deviceId);
  if (!d) return {};
  const auto geometry = model::portGeometry(*d);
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

std::optional<std::string> CanvasView::pickedCable() const {
  if (m_drag == Drag::Cable && !m_pickedCable.empty()) return m_pickedCable;
  return std::nullopt;
}

void CanvasView::drawBackground(QPainter* painter, const QRectF& rect) {
  painter->fillRect(rect, m_background.isValid() ? m_background : QColor(Qt::white));
  if (!m_grid) return;
  const double g = model::kGrid;
  const double left = std::floor(rect.left() / g) * g, top = std::floor(rect.top() / g) * g;
  QColor line = m_colors.grid.isValid() ? m_colors.grid : QColor("#e5e7eb");
  if (m_zoom < 0.7) line.setAlphaF(line.alphaF() * 0.6);
  if (m_colors.dotGrid) {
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
  painter->setPen(QPen(line, 0));
  painter->drawLines(lines);
}

// ---- Overlays ----

void CanvasView::updateOverlays() {
  const model::Document& doc = m_app.document();
  m_emptyHint->setVisible(doc.devices.empty() && doc.cables.empty() && doc.annotations.empty());
  const auto& warnings = m_app.network().warnings;
  QStringList lines;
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
  m_emptyHint->setGeometry(w / 2 - 260, h / 2 - 40, 520, 80);
  m_zoomBadge->adjustSize();
  m_zoomBadge->move(w - m_zoomBadge->width() - 12, h - m_zoomBadge->height() - 12);
  m_ipTable->adjustSize();
  m_ipTable->move(w - m_ipTable->width() - 12, 12);
  m_warnings->setMaximumWidth(std::max(200, w - m_zoomBadge->width() - 48));
  m_warnings->adjustSize();
  m_warnings->move(12, h - m_warnings->height() - 12);
  if (m_styleBar && m_styleBar->isVisible()) m_styleBar->move((w - m_styleBar->width()) / 2, 10);
}

void CanvasView::resizeEvent(QResizeEvent* e) {
  QGraphicsView::resizeEvent(e);
  layoutOverlays();
}

// ---- Zoom and pan ----

QRectF CanvasView::visibleRect() const {
  return mapToScene(viewport()->rect()).boundingRect();
}

void CanvasView::panBy(double dx, double dy) {
  horizontalScrollBar()->setValue(horizontalScrollBar()->value() +
                                  static_cast<int>(std::lround(dx * m_zoom)));
  verticalScrollBar()->setValue(verticalScrollBar()->value() + static_cast<int>(std::lround(dy * m_zoom)));
}

void CanvasView::setZoom(double zoom, std::optional<QPointF> about) {
  zoom = std::clamp(zoom, 0.5, 2.0);
  const QPointF anchorView = about ? *about : QPointF(viewport()->width() / 2.0, viewport()->height() / 2.0);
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
  const QPoint origin = mapFromScene(QPointF(0, 0));
  horizontalScrollBar()->setValue(horizontalScrollBar()->value() + origin.x());
  verticalScrollBar()->setValue(verticalScrollBar()->value() + origin.y());
  updateOverlays();
  emit zoomChanged(m_zoom);
}

void CanvasView::wheelEvent(QWheelEvent* e) {
  if (e->modifiers() & Qt::ControlModifier) {
    // Upward wheel movement zooms in; a line counts 16.
    double d = e->pixelDelta().isNull() ? -e->angleDelta().y() / 120.0 * QApplication::wheelScrollLines() * 16
                                        : -e->pixelDelta().y();
    d = std::clamp(d, -50.0, 50.0);
    setZoom(m_zoom * std::exp(-0.004 * d), e->position());
    e->accept();
    return;
  }
  QPointF d = e->pixelDelta().isNull()
                  ? QPointF(e->angleDelta()) / 120.0 * QApplication::wheelScrollLines() * 16
                  : QPointF(e->pixelDelta());
  if (e->modifiers() & Qt::ShiftModifier && d.x() == 0) d = QPointF(d.y(), 0);
  panBy(-d.x() / m_zoom, -d.y() / m_zoom);
  e->accept();
}

namespace {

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

void CanvasView::keyPressEvent(QKeyEvent* e) {
  if (editingText()) {
    QGraphicsView::keyPressEvent(e);
    return;
  }
  const bool plain = !(e->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier));
  if (plain && !panDirection(e->key()).isNull()) {
    if (!e->isAutoRepeat() && !m_panKeys.count(e->key())) {
      m_panKeys.insert(e->key());
      const QPointF d = panDirection(e->key()) * 40;
      panBy(d.x(), d.y());
      m_panLast = QDateTime::currentMSecsSinceEpoch();
      // The held-key speed starts after a short pause, as a typed key's repeat would.
      if (!m_panTimer.isActive()) m_panTimer.start();
    }
    e->accept();
    return;
  }
  if (e->key() == Qt::Key_Space && plain) {
    if (!e->isAutoRepeat()) {
      m_spaceHeld = true;
      viewport()->setCursor(Qt::OpenHandCursor);
    }
    e->accept();
    return;
  }
  if (e->key() == Qt::Key_Escape) {
    if (m_tool != Tool::Select) {
      setTool(Tool::Select);
      emit toolDone();
    } else if (m_drag == Drag::Cable) {
      delete m_rubberLine;
      m_rubberLine = nullptr;
      m_drag = Drag::None;
      m_pickedCable.clear();
      m_app.endInteraction();
    } else {
      m_app.setSelection({});
    }
    e->accept();
    return;
  }
  QGraphicsView::keyPressEvent(e);
}

void CanvasView::keyReleaseEvent(QKeyEvent* e) {
  if (!e->isAutoRepeat()) {
    if (m_panKeys.erase(e->key()) && m_panKeys.empty()) m_panTimer.stop();
    if (e->key() == Qt::Key_Space) {
      m_spaceHeld = false;
      viewport()->unsetCursor();
    }
  }
  QGraphicsView::keyReleaseEvent(e);
}

void CanvasView::focusOutEvent(QFocusEvent* e) {
  m_spaceHeld = false;
  m_panKeys.clear();
  m_panTimer.stop();
  QGraphicsView::focusOutEvent(e);
}

void CanvasView::panTick() {
  const qint64 now = QDateTime::currentMSecsSinceEpoch();
  const double dt = std::min<qint64>(50, now - m_panLast) / 1000.0;
  m_panLast = now;
  QPointF dir;
  for (int k : m_panKeys)
    dir += panDirection(k);
  if (dir.isNull()) return;
  panBy(dir.x() * 700 * dt, dir.y() * 700 * dt);
}

// ---- Hit testing ----

std::optional<CanvasView::PortHit> CanvasView::portAt(QPointF scene) const {
  const double reach = 8;
  std::optional<PortHit> best;
  double bestDistance = reach;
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
  for (QGraphicsItem* item : this->scene()->items(scene, Qt::IntersectsItemShape, Qt::DescendingOrder))
    if (auto* d = dynamic_cast<DeviceItem*>(item)) return d;
  return nullptr;
}

CableItem* CanvasView::cableAt(QPointF scene, double tolerance) const {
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
      const double t = len2 > 0 ? std::clamp(QPointF::dotProduct(scene - a, ab) / len2, 0.0, 1.0) : 0.0;
      const QPointF nearest = a + t * ab;
      const double dist = std::hypot(nearest.x() - scene.x(), nearest.y() - scene.y());
      if (dist <= bestDistance) {
        bestDistance = dist;
        best = std::make_tuple(id, nearest, std::fabs(ab.y()) <= std::fabs(ab.x()) * 0.2);
      }
    }
  }
  return best;
}

bool CanvasView::viewportEvent(QEvent* e) {
  if (e->type() == QEvent::ToolTip) {
    auto* help = static_cast<QHelpEvent*>(e);
    const QPointF scene = mapToScene(help->pos());
    QString tip;
    const engine::NetworkState& st = m_app.network();
    if (auto port = portAt(scene)) {
      if (const model::Device* d = st.device(port->deviceId)) {
        const auto& ws = m_app.activeWorkspace();
        tip = qs(m_app.text(engine::portTooltip(st, *d, port->port, &ws.tabs)));
      }
    } else if (DeviceItem* item = deviceAt(scene)) {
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
        const std::string typeLabel = info.labelKey.empty()
                                          ? std::string(info.label)
                                          : m_app.text({std::string(info.labelKey), {}, {}});
        tip = qs(d->label) + " · " + qs(typeLabel);
      }
    } else if (CableItem* cable = cableAt(scene)) {
      if (const model::Cable* c = m_app.document().findCable(cable->id()))
        tip = qs(m_app.text(engine::cableKindText(*c))) + " · " + qs(m_app.text(engine::cableStatus(st, *c)));
    }
    if (tip.isEmpty())
      QToolTip::hideText();
    else
      QToolTip::showText(help->globalPos(), tip, viewport());
    return true;
  }
  return QGraphicsView::viewportEvent(e);
}

// ---- Pointer ----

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
  return !m_editing.empty();
}

void CanvasView::mousePressEvent(QMouseEvent* e) {
  setFocus(Qt::MouseFocusReason);
  if (editingText()) {
    // A press on the editor types; anywhere else it ends the typing first.
    if (g_editor && g_editor->contains(g_editor->mapFromScene(mapToScene(e->pos())))) {
      QGraphicsView::mousePressEvent(e);
      return;
    }
    scene()->setFocusItem(nullptr);
  }
  m_pressView = m_lastView = e->pos();
  m_pressScene = mapToScene(e->pos());
  m_shift = e->modifiers() & Qt::ShiftModifier;
  if (e->button() == Qt::RightButton) {
    m_drag = Drag::RightPress;
    return;
  }
  if (e->button() == Qt::MiddleButton || (e->button() == Qt::LeftButton && m_spaceHeld)) {
    m_drag = Drag::Pan;
    viewport()->setCursor(Qt::ClosedHandCursor);
    return;
  }
  if (e->button() != Qt::LeftButton) return;
  if (m_tool == Tool::Frame) {
    m_drag = Drag::Frame;
    m_rubberRect = scene()->addRect(QRectF(m_pressScene, QSizeF(0, 0)),
                                    QPen(QColor("#2563eb"), 0, Qt::DashLine), QColor(219, 234, 254, 90));
    m_rubberRect->setZValue(40);
    return;
  }
  if (m_tool == Tool::Text) {
    setTool(Tool::Select);
    emit toolDone();
    if (auto id = m_app.addTextBox({m_pressScene.x(), m_pressScene.y()})) {
      m_editing = *id;
      editAnnotation(*id);
    }
    return;
  }
  app::Selection sel = m_app.selection();
  auto toggle = [](std::vector<std::string>& ids, const std::string& id) {
    auto it = std::find(ids.begin(), ids.end(), id);
    if (it == ids.end())
      ids.push_back(id);
    else
      ids.erase(it);
  };
  auto contains = [](const std::vector<std::string>& ids, const std::string& id) {
    return std::find(ids.begin(), ids.end(), id) != ids.end();
  };
  m_pressDevice.clear();
  m_pressAnnotation.clear();
  if (!m_shift) {
    if (auto port = portAt(m_pressScene)) {
      const model::Cable* c = m_app.document().cableAt(port->deviceId, port->port);
      m_pickedCable.clear();
      if (c) {
        // Pressing a port that has a cable picks that end up.
        m_pickedCable = c->id;
        m_pickedFrom = c->from.deviceId == port->deviceId && c->from.portIndex == port->port;
        const model::PortRef& fixed = m_pickedFrom ? c->to : c->from;
        m_cableStart = PortHit{fixed.deviceId, fixed.portIndex};
      } else {
        m_cableStart = *port;
      }
      m_drag = Drag::Cable;
      m_app.beginInteraction();
      const QPointF start = portPos(m_cableStart->deviceId, m_cableStart->port);
      m_rubberLine = scene()->addLine(QLineF(start, m_pressScene),
                                      QPen(QColor("#64748b"), 3, Qt::DashLine, Qt::RoundCap));
      m_rubberLine->setZValue(30);
      if (CableItem* item = cableItem(m_pickedCable)) item->setOpacity(0.35);
      return;
    }
  }
  if (DeviceItem* d = deviceAt(m_pressScene)) {
    const std::string& id = d->look().id;
    if (m_shift) {
      toggle(sel.devices, id);
      m_app.setSelection(sel);
      m_drag = Drag::None;
      return;
    }
    if (!contains(sel.devices, id)) m_app.setSelection({{id}, {}, {}});
    m_pressDevice = id;
    m_drag = Drag::Press;
    return;
  }
  if (CableItem* c = cableAt(m_pressScene)) {
    if (m_shift)
      toggle(sel.cables, c->id());
    else if (!contains(sel.cables, c->id()))
      sel = {{}, {c->id()}, {}};
    m_app.setSelection(sel);
    m_drag = Drag::None;
    return;
  }
  // The handle at the lower right of a selected frame or text box resizes it.
  for (const auto& id : sel.annotations)
    if (AnnotationItem* a = annotationItem(id)) {
      const QRectF r = a->look().rect;
      if (QRectF(r.right() - 4, r.bottom() - 4, 13, 13).contains(m_pressScene)) {
        m_pressAnnotation = id;
        m_resizeStart = r;
        m_drag = Drag::Resize;
        m_app.beginInteraction();
        return;
      }
    }
  if (AnnotationItem* a = annotationAt(m_pressScene)) {
    if (m_shift) {
      toggle(sel.annotations, a->id());
      m_app.setSelection(sel);
      m_drag = Drag::None;
      return;
    }
    if (!contains(sel.annotations, a->id())) m_app.setSelection({{}, {}, {a->id()}});
    m_pressAnnotation = a->id();
    m_drag = Drag::Press;
    return;
  }
  if (!m_shift) m_app.setSelection({});
  m_drag = Drag::Rubber;
  m_rubberRect = scene()->addRect(QRectF(m_pressScene, QSizeF(0, 0)), QPen(QColor("#3b82f6"), 0),
                                  QColor(59, 130, 246, 40));
  m_rubberRect->setZValue(40);
}

void CanvasView::mouseMoveEvent(QMouseEvent* e) {
  const QPointF scene = mapToScene(e->pos());
  const QPoint step = e->pos() - m_lastView;
  m_lastView = e->pos();
  switch (m_drag) {
    case Drag::Press:
      if (std::hypot(scene.x() - m_pressScene.x(), scene.y() - m_pressScene.y()) > model::kDragThreshold) {
        startMove(m_pressScene);
        continueMove(scene, e->globalPosition().toPoint());
      }
      return;
    case Drag::Move:
      continueMove(scene, e->globalPosition().toPoint());
      return;
    case Drag::Cable:
      if (m_rubberLine) m_rubberLine->setLine(QLineF(m_rubberLine->line().p1(), scene));
      return;
    case Drag::Rubber:
    case Drag::Frame:
      if (m_rubberRect) m_rubberRect->setRect(QRectF(m_pressScene, scene).normalized());
      return;
    case Drag::Resize: {
      double right = m_resizeStart.right() + scene.x() - m_pressScene.x();
      double bottom = m_resizeStart.bottom() + scene.y() - m_pressScene.y();
      if (m_app.settings().snappingEnabled) {
        right = std::round(right / model::kGrid) * model::kGrid;
        bottom = std::round(bottom / model::kGrid) * model::kGrid;
      }
      m_app.setAnnotationRect(m_pressAnnotation, {m_resizeStart.x(), m_resizeStart.y(),
                                                  right - m_resizeStart.x(), bottom - m_resizeStart.y()});
      return;
    }
    case Drag::RightPress:
      if ((e->pos() - m_pressView).manhattanLength() > 4) {
        m_drag = Drag::Pan;
        viewport()->setCursor(Qt::ClosedHandCursor);
      }
      return;
    case Drag::Pan:
      panBy(-step.x() / m_zoom, -step.y() / m_zoom);
      return;
    case Drag::None:
      break;
  }
  if (m_tool != Tool::Select || m_spaceHeld || editingText()) {
    QGraphicsView::mouseMoveEvent(e);
    return;
  }
  viewport()->setCursor(portAt(scene)     ? Qt::CrossCursor
                        : deviceAt(scene) ? Qt::SizeAllCursor
                                          : Qt::ArrowCursor);
}

void CanvasView::mouseReleaseEvent(QMouseEvent* e) {
  const QPointF scene = mapToScene(e->pos());
  const Drag drag = m_drag;
  m_drag = Drag::None;
  switch (drag) {
    case Drag::Move:
      finishMove(e->globalPosition().toPoint());
      break;
    case Drag::Cable:
      finishCable(scene);
      break;
    case Drag::Rubber: {
      QRectF r = m_rubberRect ? m_rubberRect->rect() : QRectF();
      delete m_rubberRect;
      m_rubberRect = nullptr;
      if (r.width() > 1 || r.height() > 1) selectInRubber(r, true);
      break;
    }
    case Drag::Frame: {
      delete m_rubberRect;
      m_rubberRect = nullptr;
      m_app.drawFrame({m_pressScene.x(), m_pressScene.y()}, {scene.x(), scene.y()});
      setTool(Tool::Select);
      emit toolDone();
      break;
    }
    case Drag::Pan:
      viewport()->setCursor(m_spaceHeld ? Qt::OpenHandCursor : Qt::ArrowCursor);
      break;
    case Drag::Resize:
      m_app.endInteraction();
      break;
    case Drag::RightPress:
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
  if (portAt(scene)) return;
  if (DeviceItem* d = deviceAt(scene)) {
    emit deviceActivated(qs(d->look().id));
    return;
  }
  if (AnnotationItem* a = annotationAt(scene)) editAnnotation(a->id());
}

QString CanvasView::movingWhat() const {
  std::vector<std::string> parts;
  const std::size_t annotations = m_moveStartAnnotations.size();
  if (annotations == 1) {
    const std::string& id = m_moveStartAnnotations.begin()->first;
    const AnnotationItem* item = annotationItem(id);
    parts.push_back(
        m_app.text({item && item->look().kind == "text" ? "app.hetTekstvak" : "app.hetKader", {}, {}}));
  } else if (annotations > 1) {
    parts.push_back(m_app.text({"app.nAnnotations", {{"n", std::to_string(annotations)}}, {}}));
  }
  const std::size_t devices = m_moveStartDevices.size();
  if (devices == 1)
    parts.push_back(m_app.text({"app.hetApparaat", {}, {}}));
  else if (devices > 1)
    parts.push_back(m_app.text({"app.nDevices", {{"n", std::to_string(devices)}}, {}}));
  std::string joined;
  for (std::size_t i = 0; i < parts.size(); ++i)
    joined += (i ? m_app.text({"app.andSeparator", {}, {}}) : std::string()) + parts[i];
  return qs(joined);
}

void CanvasView::startMove(QPointF) {
  const model::Document& doc = m_app.document();
  const app::Selection& sel = m_app.selection();
  std::vector<std::string> devices, annotations;
  const bool pressedSelected =
      (!m_pressDevice.empty() && std::count(sel.devices.begin(), sel.devices.end(), m_pressDevice)) ||
      (!m_pressAnnotation.empty() &&
       std::count(sel.annotations.begin(), sel.annotations.end(), m_pressAnnotation));
  if (pressedSelected) {
    devices = sel.devices;
    annotations = sel.annotations;
  } else if (!m_pressDevice.empty()) {
    devices = {m_pressDevice};
  } else {
    annotations = {m_pressAnnotation};
  }
  // A frame carries the devices whose centre lies in it and the annotations wholly inside it.
  const std::vector<std::string> frames = annotations;
  for (const auto& id : frames) {
    const model::Annotation* frame = nullptr;
    for (const auto& a : doc.annotations)
      if (a.id == id && a.kind == "shape") frame = &a;
    if (!frame) continue;
    const QRectF r(frame->x, frame->y, frame->width, frame->height);
    for (const auto& d : doc.devices)
      if (r.contains(QPointF(d.x, d.y)) && !std::count(devices.begin(), devices.end(), d.id))
        devices.push_back(d.id);
    for (const auto& a : doc.annotations)
      if (a.id != id && r.contains(QRectF(a.x, a.y, a.width, a.height)) &&
          !std::count(annotations.begin(), annotations.end(), a.id))
        annotations.push_back(a.id);
  }
  m_moveStartDevices.clear();
  m_moveStartAnnotations.clear();
  for (const auto& id : devices)
    if (const model::Device* d = doc.findDevice(id); d && !m_app.positionFixed(id))
      m_moveStartDevices[id] = QPointF(d->x, d->y);
  for (const auto& a : doc.annotations)
    if (std::count(annotations.begin(), annotations.end(), a.id))
      m_moveStartAnnotations[a.id] = QPointF(a.x, a.y);
  m_drag = Drag::Move;
  m_overDelete = false;
  m_app.beginInteraction();
  emit moveStarted(movingWhat());
}

void CanvasView::continueMove(QPointF scene, QPoint global) {
  QPointF delta = scene - m_pressScene;
  const model::Document& doc = m_app.document();
  const bool snapping = m_app.settings().snappingEnabled;
  // Devices stay within the visible part of the canvas.
  const QRectF visible = visibleRect();
  double minDx = -1e18, maxDx = 1e18, minDy = -1e18, maxDy = 1e18;
  for (const auto& [id, start] : m_moveStartDevices) {
    const model::Device* d = doc.findDevice(id);
    if (!d) continue;
    const model::BodySize b = model::bodySize(*d);
    minDx = std::max(minDx, visible.left() + b.width / 2 - start.x());
    maxDx = std::min(maxDx, visible.right() - b.width / 2 - start.x());
    minDy = std::max(minDy, visible.top() + b.height / 2 - start.y());
    maxDy = std::min(maxDy, visible.bottom() - b.height / 2 - start.y());
  }
  if (minDx <= maxDx) delta.setX(std::clamp(delta.x(), minDx, maxDx));
  if (minDy <= maxDy) delta.setY(std::clamp(delta.y(), minDy, maxDy));
  std::vector<model::Placement> devices, annotations;
  for (const auto& [id, start] : m_moveStartDevices) {
    const model::Device* d = doc.findDevice(id);
    if (!d) continue;
    model::Point p{start.x() + delta.x(), start.y() + delta.y()};
    if (snapping) p = model::snapPosition(*d, p.x, p.y);
    devices.push_back({id, p.x, p.y});
  }
  for (const auto& [id, start] : m_moveStartAnnotations) {
    double x = start.x() + delta.x(), y = start.y() + delta.y();
    if (snapping) {
      x = std::round(x / model::kGrid) * model::kGrid;
      y = std::round(y / model::kGrid) * model::kGrid;
    }
    annotations.push_back({id, x, y});
  }
  m_app.moveItems(devices, annotations);
  const bool over = overDeleteZone && overDeleteZone(global);
  if (over != m_overDelete) {
    m_overDelete = over;
    emit moveHover(over);
  }
}

void CanvasView::finishMove(QPoint global) {
  const bool over = overDeleteZone && overDeleteZone(global);
  if (over) {
    app::Selection items;
    for (const auto& [id, p] : m_moveStartDevices)
      items.devices.push_back(id);
    for (const auto& [id, p] : m_moveStartAnnotations)
      items.annotations.push_back(id);
    const std::optional<bool> restore = snifferChoice(items.devices);
    if (!restore || !m_app.deleteItems(items, *restore)) {
      // Refused or cancelled: everything goes back to where the drag started.
      std::vector<model::Placement> devices, annotations;
      for (const auto& [id, p] : m_moveStartDevices)
        devices.push_back({id, p.x(), p.y()});
      for (const auto& [id, p] : m_moveStartAnnotations)
        annotations.push_back({id, p.x(), p.y()});
      m_app.moveItems(devices, annotations);
    }
  }
  m_app.endInteraction();
  m_moveStartDevices.clear();
  m_moveStartAnnotations.clear();
  m_overDelete = false;
  emit moveEnded();
}

void CanvasView::finishCable(QPointF scene) {
  delete m_rubberLine;
  m_rubberLine = nullptr;
  const std::string picked = m_pickedCable;
  if (CableItem* item = cableItem(picked)) item->setOpacity(1);
  m_pickedCable.clear();
  auto target = portAt(scene);
  if (target && m_cableStart && target->deviceId != m_cableStart->deviceId) {
    const model::PortRef port{target->deviceId, target->port, {}};
    if (!picked.empty())
      m_app.moveCableEnd(picked, m_pickedFrom ? model::CableEnd::From : model::CableEnd::To, port);
    else
      m_app.connectPorts({m_cableStart->deviceId, m_cableStart->port, {}}, port);
  }
  m_cableStart.reset();
  m_app.endInteraction();
}

void CanvasView::selectInRubber(const QRectF& r, bool add) {
  app::Selection sel = add ? m_app.selection() : app::Selection{};
  const model::Document& doc = m_app.document();
  auto push = [](std::vector<std::string>& ids, const std::string& id) {
    if (!std::count(ids.begin(), ids.end(), id)) ids.push_back(id);
  };
  for (const auto& d : doc.devices) {
    const model::Rect b = model::deviceBox(d);
    if (r.intersects(QRectF(b.x, b.y, b.width, b.height))) push(sel.devices, d.id);
  }
  for (const auto& a : doc.annotations) {
    const QRectF box(a.x, a.y, a.width, a.height);
    if (!r.intersects(box)) continue;
    if (a.kind == "shape" && box.contains(r)) continue;  // drawn wholly inside the frame
    push(sel.annotations, a.id);
  }
  m_app.setSelection(sel);
}

// ---- Text boxes and frame labels ----

void CanvasView::editAnnotation(const std::string& id) {
  AnnotationItem* item = annotationItem(id);
  if (!item) return;
  if (g_editor) scene()->setFocusItem(nullptr);  // ends the previous typing
  const bool fresh = m_app.interacting() && m_editing == id;
  if (!fresh) m_app.beginInteraction();
  m_editing = id;
  auto* editor = new TextEditor;
  g_editor = editor;
  editor->singleLine = item->look().kind == "shape";
  editor->setFont(item->font());
  editor->setDefaultTextColor(item->look().kind == "shape" ? item->look().labelColor
                                                           : item->look().textColor);
  editor->setPlainText(item->look().text);
  editor->setTextWidth(item->textRect().width());
  editor->document()->setDocumentMargin(0);
  editor->setPos(item->mapToScene(item->textRect().topLeft()) - QPointF(0, 2));
  editor->setZValue(50);
  editor->setTextInteractionFlags(Qt::TextEditorInteraction);
  scene()->addItem(editor);
  QObject::connect(editor->document(), &QTextDocument::contentsChanged, this, [this, editor, id] {
    const std::string text = editor->toPlainText().toStdString();
    m_app.setAnnotationText(id, text);
  });
  editor->onFinish = [this, editor, id] {
    m_editing.clear();
    g_editor = nullptr;
    editor->deleteLater();
    editor->hide();
    m_app.finishTextEditing(id);
    sync();
  };
  sync();
  editor->setFocus();
  QTextCursor cursor = editor->textCursor();
  cursor.select(QTextCursor::Document);
  editor->setTextCursor(cursor);
}

// ---- Drops from the toolbox ----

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
    if (auto id = m_app.addTextBox({at.x(), at.y()})) {
      m_editing = *id;
      editAnnotation(*id);
    }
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

// ---- Right-click menu ----

void CanvasView::contextMenuEvent(QContextMenuEvent* e) {
  // The menu opens on release of the right button (a drag with it pans); the keyboard's menu key opens
  // it at once.
  if (e->reason() == QContextMenuEvent::Keyboard) showContextMenu(e->pos());
  e->accept();
}

std::optional<bool> CanvasView::snifferChoice(const std::vector<std::string>& devices) const {
  if (!m_app.deletionAsksSnifferRestore(devices)) return false;
  return askSnifferRestore ? askSnifferRestore() : std::optional<bool>(true);
}

void CanvasView::deleteSelection() {
  if (auto restore = snifferChoice(m_app.selection().devices)) m_app.deleteSelection(*restore);
}

void CanvasView::cutSelection() {
  if (auto restore = snifferChoice(m_app.selection().devices)) m_app.cutSelection(*restore);
}

void CanvasView::showContextMenu(QPoint viewPos) {
  const QPointF scene = mapToScene(viewPos);
  app::Selection sel = m_app.selection();
  auto contains = [](const std::vector<std::string>& ids, const std::string& id) {
    return std::find(ids.begin(), ids.end(), id) != ids.end();
  };
  if (DeviceItem* d = deviceAt(scene)) {
    if (!contains(sel.devices, d->look().id)) m_app.setSelection({{d->look().id}, {}, {}});
  } else if (CableItem* c = cableAt(scene)) {
    if (!contains(sel.cables, c->id())) m_app.setSelection({{}, {c->id()}, {}});
  } else if (AnnotationItem* a = annotationAt(scene)) {
    if (!contains(sel.annotations, a->id())) m_app.setSelection({{}, {}, {a->id()}});
  }
  sel = m_app.selection();
  const model::Document& doc = m_app.document();
  auto t = [this](const char* key) { return qs(m_app.text({key, {}, {}})); };
  QMenu menu(this);
  menu.setObjectName("canvasMenu");
  menu.setToolTipsVisible(true);
  auto dot = [](const QColor& c) {
    QPixmap pm(24, 24);
    pm.setDevicePixelRatio(2);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(c);
    p.drawEllipse(QRectF(2, 2, 8, 8));
    return QIcon(pm);
  };
  const std::vector<std::string> devices = sel.devices;
  if (devices.size() == 1) {
    const model::Device* d = doc.findDevice(devices[0]);
    const std::string power = d ? d->powerState.value_or("on") : "on";
    const char* key = power == "off"       ? "app.uitgeschakeld"
                      : power == "booting" ? "app.opstarten"
                                           : "app.ingeschakeld";
    QAction* a = menu.addAction(dot(power == "off"       ? kRed
                                    : power == "booting" ? kOrange
                                                         : kGreen),
                                t("app.aanUitZetten") + '\t' + t(key));
    a->setObjectName("powerToggle");
    const bool locked = m_app.taskLocksEnforced && !engine::powerLockRefusal(doc, devices).empty();
    a->setEnabled(!locked);
    if (locked) a->setToolTip(qs(m_app.text(engine::powerLockRefusal(doc, devices))));
    const std::string id = devices[0];
    connect(a, &QAction::triggered, this, [this, id] { m_app.togglePower(id); });
    menu.addSeparator();
  } else if (devices.size() > 1) {
    QAction* frame = menu.addAction(t("app.kaderZoneOmSelectie"));
    frame->setObjectName("frameAroundSelection");
    connect(frame, &QAction::triggered, this, [this] { m_app.frameAroundSelection(); });
    bool anyOff = false, anyNotOff = false;
    for (const auto& id : devices)
      if (const model::Device* d = doc.findDevice(id)) {
        const bool off = d->powerState == std::optional<std::string>("off");
        anyOff = anyOff || off;
        anyNotOff = anyNotOff || !off;
      }
    QAction* on = menu.addAction(t("app.selectieAanZetten"));
    on->setObjectName("selectionOn");
    on->setEnabled(anyOff);
    connect(on, &QAction::triggered, this,
            [this, devices] { m_app.setPower(devices, model::PowerAction::On); });
    QAction* off = menu.addAction(t("app.selectieUitZetten"));
    off->setObjectName("selectionOff");
    off->setEnabled(anyNotOff);
    connect(off, &QAction::triggered, this,
            [this, devices] { m_app.setPower(devices, model::PowerAction::Off); });
    menu.addSeparator();
  } else if (!sel.cables.empty()) {
    static const std::pair<const char*, const char*> kKinds[] = {
        {"cat-straight", "app.catRecht"}, {"cat-cross", "app.catGekruist"}, {"fiber", "app.glasvezel"}};
    const std::vector<std::string> cables = sel.cables;
    for (const auto& [kind, key] : kKinds) {
      bool has = false;
      for (const auto& id : cables)
        if (const model::Cable* c = doc.findCable(id); c && c->kind == std::optional<std::string>(kind))
          has = true;
      QAction* a = menu.addAction(t(key) + (has ? QString("\t✓") : QString()));
      a->setObjectName(QString("cableKind_") + kind);
      const std::string k = kind;
      connect(a, &QAction::triggered, this, [this, cables, k] { m_app.setCableKind(cables, k); });
    }
    menu.addSeparator();
  }
  QAction* cut = menu.addAction(t("app.knippen") + "\tCtrl+X");
  cut->setEnabled(!devices.empty());
  connect(cut, &QAction::triggered, this, [this] { cutSelection(); });
  QAction* copy = menu.addAction(t("app.kopieren") + "\tCtrl+C");
  copy->setEnabled(!devices.empty());
  connect(copy, &QAction::triggered, this, [this] { m_app.copySelection(); });
  QAction* paste = menu.addAction(t("app.plakken") + "\tCtrl+V");
  paste->setObjectName("pasteHere");
  paste->setEnabled(!m_app.clipboard().empty());
  connect(paste, &QAction::triggered, this, [this, scene] {
    m_app.paste(model::Point{scene.x(), scene.y()});
  });
  menu.addSeparator();
  QAction* del = menu.addAction(t("app.verwijderen") + '\t' + t("app.delete"));
  del->setObjectName("deleteSelection");
  del->setEnabled(!sel.empty());
  connect(del, &QAction::triggered, this, [this] { deleteSelection(); });
  menu.addSeparator();
  QAction* props = menu.addAction(t("app.eigenschappen"));
  props->setObjectName("properties");
  const bool oneDevice = devices.size() == 1 && sel.cables.empty();
  const bool oneCable = sel.cables.size() == 1 && devices.empty();
  props->setEnabled(oneDevice || oneCable);
  const QPoint global = viewport()->mapToGlobal(viewPos);
  connect(props, &QAction::triggered, this, [this, oneDevice, sel, global] {
    if (oneDevice)
      emit deviceActivated(qs(sel.devices[0]));
    else
      showCableProperties(sel.cables[0], global);
  });
  menu.exec(global);
}

void CanvasView::showCableProperties(const std::string& cableId, QPoint globalPos) {
  const model::Cable* c = m_app.document().findCable(cableId);
  if (!c) return;
  const engine::NetworkState& st = m_app.network();
  auto end = [&](const model::PortRef& p) {
    const model::Device* d = m_app.document().findDevice(p.deviceId);
    return d ? qs(d->label + " - " + model::portName(*d, p.portIndex)) : QString();
  };
  auto t = [this](const Message& m) { return qs(m_app.text(m)); };
  auto* dialog = new QDialog(this);
  dialog->setObjectName("cableProperties");
  dialog->setAttribute(Qt::WA_DeleteOnClose);
  dialog->setWindowTitle(t({"app.kabelEigenschappen", {}, {}}));
  auto* layout = new QVBoxLayout(dialog);
  auto* form = new QFormLayout;
  form->setLabelAlignment(Qt::AlignRight);
  auto row = [&](const char* key, const QString& value, const char* name) {
    auto* label = new QLabel(value, dialog);
    label->setObjectName(name);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    label->setWordWrap(true);
    label->setMinimumWidth(260);
    form->addRow(t({key, {}, {}}) + ':', label);
  };
  row("app.kabelVan", end(c->from), "from");
  row("app.kabelNaar", end(c->to), "to");
  row("ui.type", t(engine::cableKindText(*c)), "type");
  row("ui.status", t(engine::cableStatus(st, *c)), "status");
  row("app.kabelRoutering", t({c->waypoints ? "app.kabelHandmatig" : "app.kabelAutomatisch", {}, {}}),
      "routing");
  layout->addLayout(form);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, dialog);
  buttons->button(QDialogButtonBox::Close)->setText(t({"ui.sluiten", {}, {}}));
  connect(buttons, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
  layout->addWidget(buttons);
  dialog->adjustSize();
  dialog->move(globalPos + QPoint(12, 12));
  dialog->show();
}

}  // namespace orv::ui
