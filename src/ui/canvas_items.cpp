/*
 * Draws the canvas's scene items from precomputed look structs: devices, cables, frames and text
 * boxes, plus one item that paints the moving traffic dots and the stop sign. Each look-based item
 * keeps its current look, and setLook returns early when the new look is equal. Otherwise it calls
 * prepareGeometryChange when bounds or shape could change, stores the look and repaints. Hit
 * shapes are kept apart from the painted bounds: a device is hit on its body plus a margin, a
 * cable on a widened stroke, and a frame only on its border band and label strip, so a click
 * inside a frame finds what lies beneath. The paint methods count their calls in paintCount.
 */
#include "ui/canvas_items.h"

#include <QVarLengthArray>

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPathStroker>
#include <QStyleOptionGraphicsItem>
#include <algorithm>

#include "ui/device_icons.h"

namespace orv::ui {

namespace {

QFont labelFont() {
  QFont f;
  f.setPixelSize(12);
  f.setWeight(QFont::DemiBold);
  return f;
}

QFont infoFont() {
  QFont f;
  f.setPixelSize(11);
  return f;
}

QFont badgeFont() {
  QFont f;
  f.setPixelSize(9);
  f.setWeight(QFont::Bold);
  return f;
}

// Port squares are 10x10, centred on each port's position.
constexpr double kPortSize = 10;

}  // namespace

// ---- Devices ----

DeviceItem::DeviceItem(DeviceLook look) {
  // A device is drawn once into a pixmap of the screen's resolution; moving it only copies that.
  setCacheMode(QGraphicsItem::DeviceCoordinateCache);
  // m_bounds is still null here, so setLook always computes the geometry on this first call.
  setLook(std::move(look));
}

QRectF DeviceItem::bodyRect() const {
  // The body is centred on the item's origin, which setLook moves to look.centre, so all drawing
  // is relative to the centre.
  return {-m_look.body.width() / 2, -m_look.body.height() / 2, m_look.body.width(), m_look.body.height()};
}

QRectF DeviceItem::powerDot() const {
  QRectF b = bodyRect();
  // A 10x10 dot inset 6 units from the body's top-left corner, in item coordinates.
  return {b.left() + 6, b.top() + 6, 10, 10};
}

QRectF DeviceItem::conflictMark() const {
  const QRectF b = bodyRect();
  // The triangle's box reaches 8 units above the body and 8 past its right edge.
  return {b.right() - 12, b.top() - 8, 20, 18};
}

void DeviceItem::setLook(DeviceLook look) {
  // The null-bounds check lets the first call through even when the look equals the default one.
  if (look == m_look && !m_bounds.isNull()) return;
  const bool geometry = look.body != m_look.body || look.label != m_look.label || look.info != m_look.info ||
                        look.ports != m_look.ports || m_bounds.isNull();
  // prepareGeometryChange must come before boundingRect changes so the scene can update its index.
  // A change of colour, selection or position alone skips it and only repaints.
  if (geometry) prepareGeometryChange();
  m_look = std::move(look);
  setPos(m_look.centre);
  if (geometry) {
    // The bounds cover the body with room for the selection glow (8 on each side, 14 on top), the
    // conflict triangle, the text block under the body, and a 60x44 area around each port for its
    // badges.
    QRectF b = bodyRect().adjusted(-8, -14, 8, 8).united(conflictMark().adjusted(-2, -2, 2, 2));
    const double labelWidth = std::max(QFontMetricsF(labelFont()).horizontalAdvance(m_look.label),
                                       QFontMetricsF(infoFont()).horizontalAdvance(m_look.info)) +
                              8;
    // The text block is 34 units tall, or 50 with an info line. Its width is the wider of the two
    // texts plus 8, e.g. label 60 and info 90 give 98.
    b = b.united(QRectF(-labelWidth / 2, b.bottom(), labelWidth, m_look.info.isEmpty() ? 34 : 50));
    for (const auto& p : m_look.ports)
      b = b.united(QRectF(p.pos.x() - 30, p.pos.y() - 22, 60, 44));
    m_bounds = b;
  }
  update();
}

QRectF DeviceItem::boundingRect() const {
  return m_bounds;
}

// Only the body plus 6 units is clickable, so clicks on the label or badges miss the device; ports
// are found separately by portAt.
QPainterPath DeviceItem::shape() const {
  QPainterPath path;
  path.addRect(bodyRect().adjusted(-6, -6, 6, 6));
  return path;
}

void DeviceItem::paint(QPainter* p, const QStyleOptionGraphicsItem*, QWidget*) {
  ++paintCount;
  p->setRenderHint(QPainter::Antialiasing);
  const QRectF body = bodyRect();
  const double r = m_look.radius;
  if (m_look.selected) {
    QColor glow = m_look.selection;
    glow.setAlpha(70);
    p->setPen(QPen(glow, 8));
    p->setBrush(Qt::NoBrush);
    // The glow is drawn first, so the body paints over the inner part of its 8-unit pen.
    p->drawRoundedRect(body.adjusted(-3, -3, 3, 3), r + 3, r + 3);
  }
  // A soft shadow under the body.
  p->setPen(Qt::NoPen);
  p->setBrush(QColor(0, 0, 0, 28));
  p->drawRoundedRect(body.translated(0, 2.5), r, r);
  p->setBrush(m_look.fill);
  p->setPen(QPen(m_look.selected ? m_look.selection : m_look.color, m_look.selected ? 2.5 : 1.8));
  p->drawRoundedRect(body, r, r);

  // The icon: in the middle of most bodies, at the left of an enterprise router, in the corner of a
  // switch whose face holds the ports.
  using T = model::DeviceType;
  QRectF icon;
  if (m_look.type == T::SWITCH)
    icon = QRectF(body.right() - 26, body.top() + 5, 20, 20);
  else if (m_look.type == T::ROUTER_ENTERPRISE)
    icon = QRectF(body.left() + 18, -22, 44, 44);
  else
    icon = QRectF(-24, -30, 48, 48);
  paintDeviceIcon(*p, m_look.type, m_look.role, icon, m_look.color);

  // Power dot.
  p->setPen(QPen(m_look.fill, 1.5));
  p->setBrush(m_look.power);
  p->drawEllipse(powerDot());

  // Ports and their badges.
  p->setFont(badgeFont());
  const QFontMetricsF fm(badgeFont());
  for (const auto& port : m_look.ports) {
    QRectF box(port.pos.x() - kPortSize / 2, port.pos.y() - kPortSize / 2, kPortSize, kPortSize);
    p->setPen(QPen(port.color.darker(140), 1));
    p->setBrush(port.color);
    p->drawRoundedRect(box, 2, 2);
    if (port.sfp) {
      p->setPen(QPen(Qt::white, 1.2));
      p->drawLine(QPointF(box.left() + 2.5, port.pos.y()), QPointF(box.right() - 2.5, port.pos.y()));
    }
    auto tag = [&](const QString& text, bool above) {
      if (text.isEmpty()) return;
      const double w = fm.horizontalAdvance(text) + 6;
      QRectF r;
      // Top-side ports, and the badgesAbove text of any port, put the tag above the port;
      // right-side ports put it to the right; all others put it below. For example, a bottom port
      // at y 20 gets a tag from y 27 to 39.
      if (port.side == model::PortSide::Top || above)
        r = QRectF(port.pos.x() - w / 2, port.pos.y() - 19, w, 12);
      else if (port.side == model::PortSide::Right)
        r = QRectF(port.pos.x() + 8, port.pos.y() - 6, w, 12);
      else
        r = QRectF(port.pos.x() - w / 2, port.pos.y() + 7, w, 12);
      QColor bg = m_look.fill;
      bg.setAlpha(225);
      p->setPen(Qt::NoPen);
      p->setBrush(bg);
      p->drawRoundedRect(r, 3, 3);
      p->setPen(m_look.text);
      p->drawText(r, Qt::AlignCenter, text);
    };
    tag(port.badges, false);
    tag(port.badgesAbove, true);
  }

  // The label under the body (and under badges of bottom ports).
  double labelTop = body.bottom() + 8;
  for (const auto& port : m_look.ports)
    if (port.side == model::PortSide::Bottom)
      labelTop = std::max(labelTop, port.pos.y() + (port.badges.isEmpty() ? 8 : 20));
  p->setFont(labelFont());
  p->setPen(m_look.text);
  const double lw = QFontMetricsF(labelFont()).horizontalAdvance(m_look.label) + 8;
  p->drawText(QRectF(-lw / 2, labelTop, lw, 18), Qt::AlignHCenter | Qt::AlignTop, m_look.label);
  if (!m_look.info.isEmpty()) {
    p->setFont(infoFont());
    // A lighter red on a dark device body, where the usual red is hard to read.
    const QColor red = m_look.fill.lightness() < 128 ? QColor("#f87171") : QColor("#dc2626");
    // The red is used only when the info is marked missing.
    p->setPen(m_look.infoMissing ? red : m_look.text);
    const double iw = QFontMetricsF(infoFont()).horizontalAdvance(m_look.info) + 8;
    p->drawText(QRectF(-iw / 2, labelTop + 16, iw, 16), Qt::AlignHCenter | Qt::AlignTop, m_look.info);
  }

  // A red warning triangle at the top right while the device's address conflicts with another.
  if (m_look.conflict) {
    const QRectF t = conflictMark();
    QPainterPath triangle;
    triangle.moveTo(t.center().x(), t.top());
    triangle.lineTo(t.right(), t.bottom());
    triangle.lineTo(t.left(), t.bottom());
    triangle.closeSubpath();
    p->setPen(QPen(m_look.fill, 1.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p->setBrush(QColor("#dc2626"));
    p->drawPath(triangle);
    p->setPen(QPen(Qt::white, 2, Qt::SolidLine, Qt::RoundCap));
    // The vertical stroke and the point below it form an exclamation mark inside the triangle.
    p->drawLine(QPointF(t.center().x(), t.top() + 6), QPointF(t.center().x(), t.bottom() - 6.5));
    p->drawPoint(QPointF(t.center().x(), t.bottom() - 3));
  }
}

// ---- Cables ----

CableItem::CableItem(std::string id, CableLookData look) : m_id(std::move(id)) {
  setLook(std::move(look));
}

QPainterPath CableItem::route() const {
  QPainterPath path;
  if (m_look.points.empty()) return path;
  path.moveTo(m_look.points.front());
  for (std::size_t i = 1; i < m_look.points.size(); ++i)
    path.lineTo(m_look.points[i]);
  return path;
}

void CableItem::setLook(CableLookData look) {
  // m_shape starts empty, so the first call always builds the shape.
  if (look == m_look && !m_shape.isEmpty()) return;
  prepareGeometryChange();
  m_look = std::move(look);
  QPainterPathStroker stroker;
  // The hit stroke is the line width plus 8 but never under 12, e.g. width 3 gives 12 and width 6
  // gives 14.
  stroker.setWidth(std::max(12.0, m_look.width + 8));
  m_shape = stroker.createStroke(route());
  update();
}

QRectF CableItem::boundingRect() const {
  // The stroke is at least as wide as the selection glow (width plus 8); the extra 4 units leave a
  // margin around it.
  return m_shape.boundingRect().adjusted(-4, -4, 4, 4);
}

QPainterPath CableItem::shape() const {
  return m_shape;
}

void CableItem::paint(QPainter* p, const QStyleOptionGraphicsItem*, QWidget*) {
  ++paintCount;
  p->setRenderHint(QPainter::Antialiasing);
  const QPolygonF line(QList<QPointF>(m_look.points.begin(), m_look.points.end()));
  // Lines drawn with a pen are much cheaper than stroked paths.
  auto stroke = [&](QColor c, double w, bool dashed = false) {
    QPen pen(c, w, Qt::SolidLine, Qt::FlatCap, Qt::RoundJoin);
    // Qt measures dash patterns in pen widths, so dividing by w gives 6-unit dashes and gaps in
    // scene units whatever the width.
    if (dashed) pen.setDashPattern({6 / w, 6 / w});
    p->setPen(pen);
    p->drawPolyline(line);
  };
  // Opaque solid lines go as separate segments with square caps: the raster engine draws those directly
  // instead of through its general stroker, and the caps close the corners as a join would.
  auto segments = [&](QColor c, double w) {
    QVarLengthArray<QLineF, 8> lines;
    for (qsizetype i = 1; i < line.size(); ++i)
      lines.append(QLineF(line[i - 1], line[i]));
    p->setPen(QPen(c, w, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
    p->drawLines(lines.data(), static_cast<int>(lines.size()));
  };
  if (m_look.selected) {
    QColor glow = m_look.selection;
    glow.setAlpha(90);
    stroke(glow, m_look.width + 8);
  }
  segments(m_look.color, m_look.width);
  // Stripe 1 adds a dashed white centre line and stripe 2 a solid one; other values draw no
  // stripe.
  if (m_look.stripe == 1) stroke(Qt::white, 1.5, true);
  if (m_look.stripe == 2) segments(Qt::white, 1.5);
}

// ---- Frames and text boxes ----

AnnotationItem::AnnotationItem(std::string id, AnnotationLook look) : m_id(std::move(id)) {
  setLook(std::move(look));
}

void AnnotationItem::setLook(AnnotationLook look) {
  // A default look has a null rect, so the first call is never skipped.
  if (look == m_look && !m_look.rect.isNull()) return;
  prepareGeometryChange();
  m_look = std::move(look);
  // The item sits at the rect's top-left, so painting and shapes use a local rect starting at the
  // origin.
  setPos(m_look.rect.topLeft());
  update();
}

QRectF AnnotationItem::boundingRect() const {
  // The 6-unit margin covers the 5-unit border band in the shape, the selection outline 3 units
  // out, and the resize handle that reaches 5 units past the corner.
  return QRectF(QPointF(0, 0), m_look.rect.size()).adjusted(-6, -6, 6, 6);
}

QPainterPath AnnotationItem::shape() const {
  QPainterPath path;
  const QRectF r(QPointF(0, 0), m_look.rect.size());
  if (m_look.kind == "text") {
    path.addRect(r);
    return path;
  }
  // The border band and the label strip.
  path.addRect(r.adjusted(-5, -5, 5, 5));
  QPainterPath inner;
  inner.addRect(r.adjusted(5, 26, -5, -5));
  return path.subtracted(inner);
}

QFont AnnotationItem::font() const {
  QFont f;
  if (m_look.kind == "shape") {
    f.setPixelSize(13);
    f.setBold(true);
    return f;
  }
  if (m_look.fontFamily == "mono")
    f.setStyleHint(QFont::Monospace), f.setFamily("DejaVu Sans Mono");
  else if (m_look.fontFamily == "serif")
    f.setStyleHint(QFont::Serif), f.setFamily("DejaVu Serif");
  else
    f.setStyleHint(QFont::SansSerif);
  // The size is clamped to 8..72 pixels, e.g. 100 becomes 72.
  f.setPixelSize(std::clamp(m_look.fontSize, 8, 72));
  f.setBold(m_look.bold);
  f.setItalic(m_look.italic);
  return f;
}

QRectF AnnotationItem::textRect() const {
  const QRectF r(QPointF(0, 0), m_look.rect.size());
  if (m_look.kind == "shape") return QRectF(r.left() + 10, r.top() + 6, std::max(40.0, r.width() - 20), 20);
  return r.adjusted(8, 6, -8, -6);
}

void AnnotationItem::paint(QPainter* p, const QStyleOptionGraphicsItem*, QWidget*) {
  p->setRenderHint(QPainter::Antialiasing);
  const QRectF r(QPointF(0, 0), m_look.rect.size());
  if (m_look.kind == "shape") {
    QColor fill = m_look.fill;
    // fillOpacity is clamped into [0,1] before it becomes the alpha.
    fill.setAlphaF(std::clamp(m_look.fillOpacity, 0.0, 1.0));
    Qt::PenStyle style = m_look.strokeStyle == "dotted"   ? Qt::DotLine
                         : m_look.strokeStyle == "dashed" ? Qt::DashLine
                                                          : Qt::SolidLine;
    QPen pen(m_look.stroke, m_look.strokeWidth, style);
    p->setPen(pen);
    p->setBrush(fill);
    p->drawRoundedRect(r, m_look.radius, m_look.radius);
    if (!m_look.editing) {
      p->setFont(font());
      p->setPen(m_look.labelColor);
      p->drawText(textRect(), Qt::AlignLeft | Qt::AlignVCenter, m_look.text);
    }
  } else {
    p->setPen(m_look.hasBorder ? QPen(m_look.border, 1.5) : Qt::NoPen);
    p->setBrush(m_look.hasBackground ? QBrush(m_look.background) : Qt::NoBrush);
    p->drawRoundedRect(r, 6, 6);
    if (!m_look.editing) {
      p->setFont(font());
      p->setPen(m_look.textColor);
      p->drawText(textRect(), Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, m_look.text);
    }
  }
  if (m_look.selected) {
    QPen sel(m_look.selection, 1.5, Qt::DashLine);
    p->setPen(sel);
    p->setBrush(Qt::NoBrush);
    p->drawRect(r.adjusted(-3, -3, 3, 3));
    p->setBrush(m_look.selection);
    p->setPen(Qt::NoPen);
    p->drawRect(QRectF(r.right() - 2, r.bottom() - 2, 7, 7));  // resize handle
  }
}

}  // namespace orv::ui

namespace orv::ui {

TrafficItem::TrafficItem() {
  setZValue(25);
  // Accepting no buttons lets clicks pass to the items beneath, even though this item's bounds
  // cover the whole canvas.
  setAcceptedMouseButtons(Qt::NoButton);
}

QRectF TrafficItem::boundingRect() const {
  // The whole canvas: the item never moves, and each change repaints only the dots' places.
  return QRectF(-100000, -100000, 200000, 200000);
}

void TrafficItem::setDots(std::vector<Dot> dots, std::optional<QPointF> stopSign) {
  // An unchanged set of dots and stop sign causes no repaint.
  if (dots == m_dots && stopSign == m_stop) return;
  auto area = [](const Dot& d) {
    const double r = d.radius + 3;
    return QRectF(d.pos.x() - r, d.pos.y() - r, 2 * r, 2 * r);
  };
  // This box encloses the stop sign, which is painted 26 units above the point with radius 11 and
  // a 2-unit pen.
  auto stopArea = [](QPointF p) { return QRectF(p.x() - 14, p.y() - 40, 28, 28); };
  // The old areas are marked first, so dots vanish from where they were, then the new areas are
  // marked. The extra 3 units beyond each radius cover the 2-unit white outline.
  for (const auto& d : m_dots)
    update(area(d));
  if (m_stop) update(stopArea(*m_stop));
  m_dots = std::move(dots);
  m_stop = stopSign;
  for (const auto& d : m_dots)
    update(area(d));
  if (m_stop) update(stopArea(*m_stop));
}

void TrafficItem::paint(QPainter* p, const QStyleOptionGraphicsItem*, QWidget*) {
  ++paintCount;
  p->setRenderHint(QPainter::Antialiasing);
  for (const auto& d : m_dots) {
    p->setPen(QPen(Qt::white, 2));
    p->setBrush(d.color);
    p->drawEllipse(d.pos, d.radius, d.radius);
  }
  if (m_stop) {
    // A red stop sign above the device that blocked the request.
    const QPointF c = *m_stop + QPointF(0, -26);
    p->setPen(QPen(Qt::white, 2));
    p->setBrush(QColor("#dc2626"));
    p->drawEllipse(c, 11, 11);
    p->setPen(QPen(Qt::white, 2.5, Qt::SolidLine, Qt::RoundCap));
    p->drawLine(c + QPointF(-5, -5), c + QPointF(5, 5));
    p->drawLine(c + QPointF(5, -5), c + QPointF(-5, 5));
  }
}

}  // namespace orv::ui
