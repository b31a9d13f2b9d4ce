/*
 * Draws each device type's icon with painter calls into any square, and builds the toolbox's icons
 * from those drawings. Every shape function works in a 24 × 24 coordinate box that Box scales onto
 * the target rectangle, so positions, stroke widths and corner radii all grow with the same
 * factor. paintDeviceIcon picks the shape by device type and adds a role badge on servers,
 * serverIconRole decides which badge a server shows, and toolboxIcon paints into a
 * double-resolution pixmap and takes a server's role from the item key. paintDeviceIcon saves and
 * restores the painter, so callers keep their pen, brush and hints.
 */
#include "ui/device_icons.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <cmath>

#include "model/catalog.h"
#include "model/document.h"

namespace orv::ui {

namespace {

// Round caps and joins keep line ends and corners soft at any scale.
QPen pen(const QColor& c, double w) {
  QPen p(c, w);
  p.setCapStyle(Qt::RoundCap);
  p.setJoinStyle(Qt::RoundJoin);
  return p;
}

// Coordinates in a 24 × 24 box mapped onto the square.
struct Box {
  QRectF r;
  // One box unit in pixels, taken from the width alone: a 48-wide rectangle gives 2, so pt(12, 12)
  // lies 24 pixels right of and below its top-left corner; on a rectangle that is not square the
  // drawing stays square at the width's scale.
  double s() const { return r.width() / 24.0; }
  QPointF pt(double x, double y) const { return {r.left() + x * s(), r.top() + y * s()}; }
  QRectF rect(double x, double y, double w, double h) const { return {pt(x, y), QSizeF(w * s(), h * s())}; }
};

void monitor(QPainter& p, const Box& b, const QColor& c) {
  const double s = b.s();
  p.setPen(pen(c, 1.8 * s));
  // The fill is the icon colour lightened to 185 %, the same pale body most shapes use.
  p.setBrush(c.lighter(185));
  p.drawRoundedRect(b.rect(2.5, 3, 19, 13), 1.5 * s, 1.5 * s);
  p.drawLine(b.pt(12, 16), b.pt(12, 19.5));
  p.drawLine(b.pt(7.5, 20.5), b.pt(16.5, 20.5));
}

void laptop(QPainter& p, const Box& b, const QColor& c) {
  const double s = b.s();
  p.setPen(pen(c, 1.8 * s));
  p.setBrush(c.lighter(185));
  p.drawRoundedRect(b.rect(4.5, 4.5, 15, 10.5), 1.2 * s, 1.2 * s);
  QPainterPath base;
  base.moveTo(b.pt(2, 19.5));
  base.lineTo(b.pt(22, 19.5));
  base.lineTo(b.pt(20, 16.5));
  base.lineTo(b.pt(4, 16.5));
  base.closeSubpath();
  p.drawPath(base);
}

void printer(QPainter& p, const Box& b, const QColor& c) {
  const double s = b.s();
  p.setPen(pen(c, 1.8 * s));
  p.setBrush(Qt::white);
  p.drawRect(b.rect(7, 3, 10, 6));
  p.setBrush(c.lighter(185));
  p.drawRoundedRect(b.rect(3, 9, 18, 8), 1.5 * s, 1.5 * s);
  p.setBrush(Qt::white);
  p.drawRect(b.rect(7, 14, 10, 7));
  p.drawLine(b.pt(9, 17), b.pt(15, 17));
}

void serverRack(QPainter& p, const Box& b, const QColor& c) {
  const double s = b.s();
  p.setPen(pen(c, 1.8 * s));
  p.setBrush(c.lighter(185));
  // Three stacked units, each 5.3 units tall at a 6.3 step so a one-unit gap separates them; the
  // light and the slot sit at the unit's middle, 3 + 2.65 = 5.65 plus the step.
  for (int i = 0; i < 3; ++i) {
    p.drawRoundedRect(b.rect(4, 3 + i * 6.3, 16, 5.3), 1 * s, 1 * s);
    // The solid brush for the light is undone before the next unit, which must get the pale fill
    // again.
    p.save();
    p.setBrush(c);
    p.drawEllipse(b.pt(7, 5.65 + i * 6.3), 0.6 * s, 0.6 * s);
    p.restore();
    p.drawLine(b.pt(11, 5.65 + i * 6.3), b.pt(17, 5.65 + i * 6.3));
  }
}

// A small badge at the lower right of a server icon.
void roleBadge(QPainter& p, const Box& b, const QColor& c, std::string_view role) {
  const double s = b.s();
  // The badge fills the lower-right quarter of the box, from 12 to 24 on both axes, over the
  // rack's lower units.
  QRectF badge = b.rect(12, 12, 12, 12);
  p.setPen(pen(Qt::white, 1.2 * s));
  p.setBrush(c);
  p.drawEllipse(badge);
  // The glyph gets its own 24-unit box inset 2.2 outer units on each side, so one inner unit is
  // (12 − 4.4) / 24 ≈ 0.32 outer units and its strokes shrink to match.
  Box inner{badge.adjusted(2.2 * s, 2.2 * s, -2.2 * s, -2.2 * s)};
  const double t = inner.s();
  p.setPen(pen(Qt::white, 1.9 * t));
  p.setBrush(Qt::NoBrush);
  // A role string not listed here leaves just the filled circle.
  if (role == "web") {
    p.drawEllipse(inner.rect(3, 3, 18, 18));
    p.drawEllipse(inner.rect(8, 3, 8, 18));
    p.drawLine(inner.pt(3, 12), inner.pt(21, 12));
  } else if (role == "dns") {
    p.drawLine(inner.pt(4, 6), inner.pt(20, 6));
    p.drawLine(inner.pt(4, 12), inner.pt(20, 12));
    p.drawLine(inner.pt(4, 18), inner.pt(14, 18));
  } else if (role == "dhcp") {
    p.drawLine(inner.pt(4, 8), inner.pt(20, 8));
    p.drawLine(inner.pt(15, 3), inner.pt(20, 8));
    p.drawLine(inner.pt(20, 16), inner.pt(4, 16));
    p.drawLine(inner.pt(9, 21), inner.pt(4, 16));
  } else if (role == "file") {
    QPainterPath f;
    f.moveTo(inner.pt(3, 6));
    f.lineTo(inner.pt(9, 6));
    f.lineTo(inner.pt(11, 8.5));
    f.lineTo(inner.pt(21, 8.5));
    f.lineTo(inner.pt(21, 19));
    f.lineTo(inner.pt(3, 19));
    f.closeSubpath();
    p.drawPath(f);
  } else if (role == "ad") {
    p.drawEllipse(inner.rect(9, 2, 6, 6));
    p.drawEllipse(inner.rect(2, 15, 6, 6));
    p.drawEllipse(inner.rect(16, 15, 6, 6));
    p.drawLine(inner.pt(12, 8), inner.pt(12, 11.5));
    p.drawLine(inner.pt(5, 15), inner.pt(5, 11.5));
    p.drawLine(inner.pt(19, 15), inner.pt(19, 11.5));
    p.drawLine(inner.pt(5, 11.5), inner.pt(19, 11.5));
  } else if (role == "print") {
    p.drawRect(inner.rect(7, 3, 10, 5));
    p.drawRect(inner.rect(3, 8, 18, 8));
    p.drawRect(inner.rect(7, 13, 10, 8));
  } else if (role == "backup") {
    // Arc angles are in sixteenths of a degree: it starts at 30° and sweeps 300°, leaving a 60°
    // gap where the two arrowhead strokes sit.
    p.drawArc(inner.rect(4, 4, 16, 16), 30 * 16, 300 * 16);
    p.drawLine(inner.pt(17, 3), inner.pt(19.5, 7));
    p.drawLine(inner.pt(19.5, 7), inner.pt(15, 8));
  }
}

void switchIcon(QPainter& p, const Box& b, const QColor& c) {
  const double s = b.s();
  p.setPen(pen(c, 1.8 * s));
  p.setBrush(c.lighter(185));
  p.drawRoundedRect(b.rect(2, 6, 20, 12), 2 * s, 2 * s);
  p.drawLine(b.pt(6, 10), b.pt(16, 10));
  p.drawLine(b.pt(13.5, 8), b.pt(16, 10));
  p.drawLine(b.pt(18, 14), b.pt(8, 14));
  p.drawLine(b.pt(10.5, 16), b.pt(8, 14));
}

void consumerRouter(QPainter& p, const Box& b, const QColor& c) {
  const double s = b.s();
  p.setPen(pen(c, 1.8 * s));
  p.setBrush(c.lighter(185));
  p.drawRoundedRect(b.rect(2, 12, 20, 8), 2 * s, 2 * s);
  p.drawLine(b.pt(6, 12), b.pt(4, 4));
  p.drawLine(b.pt(18, 12), b.pt(20, 4));
  p.setBrush(c);
  for (double x : {7.0, 10.5, 14.0})
    p.drawEllipse(b.pt(x, 16), 0.9 * s, 0.9 * s);
}

void enterpriseRouter(QPainter& p, const Box& b, const QColor& c) {
  const double s = b.s();
  p.setPen(pen(c, 1.8 * s));
  p.setBrush(c.lighter(185));
  p.drawEllipse(b.rect(2, 5, 20, 14));
  p.setBrush(Qt::NoBrush);
  // Four arrows, two in and two out.
  p.drawLine(b.pt(7, 9.5), b.pt(11, 11));
  p.drawLine(b.pt(17, 14.5), b.pt(13, 13));
  p.drawLine(b.pt(13, 11), b.pt(17, 9.5));
  p.drawLine(b.pt(11, 13), b.pt(7, 14.5));
  p.drawLine(b.pt(15.2, 9), b.pt(17, 9.5));
  p.drawLine(b.pt(8.8, 15), b.pt(7, 14.5));
}

void firewall(QPainter& p, const Box& b, const QColor& c) {
  const double s = b.s();
  p.setPen(pen(c, 1.6 * s));
  p.setBrush(c.lighter(175));
  p.drawRect(b.rect(3, 4, 18, 16));
  for (double y : {8.0, 12.0, 16.0})
    p.drawLine(b.pt(3, y), b.pt(21, y));
  // Brick joints: rows are 4 units high from y = 4, and even rows start at x = 9, odd rows at 6,
  // every 6 units; row 0 gets joints at 9 and 15, row 1 at 6, 12 and 18, so the rows are
  // staggered.
  for (int row = 0; row < 4; ++row) {
    const double y = 4 + row * 4;
    const double off = row % 2 == 0 ? 9 : 6;
    for (double x = off; x < 21; x += 6)
      p.drawLine(b.pt(x, y), b.pt(x, y + 4));
  }
}

void accessPoint(QPainter& p, const Box& b, const QColor& c) {
  const double s = b.s();
  p.setPen(pen(c, 1.9 * s));
  p.setBrush(Qt::NoBrush);
  // Each arc is centred on (12, 15) with radius 4, 7.5 or 11 units; the corner goes through pt
  // while the size is scaled by hand, and 45° to 135° keeps only the upper quarter of each circle.
  for (double r : {4.0, 7.5, 11.0})
    p.drawArc(QRectF(b.pt(12 - r, 15 - r), QSizeF(2 * r * s, 2 * r * s)), 45 * 16, 90 * 16);
  p.setBrush(c);
  p.drawEllipse(b.pt(12, 15), 1.6 * s, 1.6 * s);
  p.setBrush(c.lighter(185));
  p.drawRoundedRect(b.rect(5, 18.5, 14, 3.5), 1.5 * s, 1.5 * s);
}

void sniffer(QPainter& p, const Box& b, const QColor& c) {
  const double s = b.s();
  p.setPen(pen(c, 2 * s));
  p.setBrush(c.lighter(185));
  p.drawEllipse(b.rect(3, 3, 13, 13));
  p.drawLine(b.pt(14, 14), b.pt(21, 21));
  p.setPen(pen(c, 1.4 * s));
  p.drawLine(b.pt(6, 11), b.pt(8, 8));
  p.drawLine(b.pt(8, 8), b.pt(10, 11));
  p.drawLine(b.pt(10, 11), b.pt(13, 7));
}

void cloud(QPainter& p, const Box& b, const QColor& c) {
  const double s = b.s();
  p.setPen(pen(c, 1.8 * s));
  p.setBrush(c.lighter(185));
  QPainterPath path;
  path.moveTo(b.pt(6, 18));
  path.cubicTo(b.pt(1.5, 18), b.pt(1.5, 11.5), b.pt(6, 11.5));
  path.cubicTo(b.pt(6.5, 6), b.pt(14, 5), b.pt(15.5, 9.5));
  path.cubicTo(b.pt(20.5, 8.5), b.pt(23, 13), b.pt(20.5, 16));
  path.cubicTo(b.pt(20, 17.5), b.pt(19, 18), b.pt(18, 18));
  path.closeSubpath();
  p.drawPath(path);
}

void tabPort(QPainter& p, const Box& b, const QColor& c) {
  const double s = b.s();
  p.setPen(pen(c, 1.8 * s));
  p.setBrush(c.lighter(185));
  p.drawRoundedRect(b.rect(2, 7, 20, 10), 1.5 * s, 1.5 * s);
  p.setBrush(c);
  for (double x : {5.0, 9.5, 14.0})
    p.drawRect(b.rect(x, 10.5, 3, 3));
  p.setBrush(Qt::NoBrush);
  p.drawLine(b.pt(19, 9.5), b.pt(19, 14.5));
}

void orvPort(QPainter& p, const Box& b, const QColor& c) {
  const double s = b.s();
  p.setPen(pen(c, 2 * s));
  p.setBrush(Qt::NoBrush);
  p.drawRoundedRect(b.rect(2.5, 8.5, 11, 7), 3.5 * s, 3.5 * s);
  p.drawRoundedRect(b.rect(10.5, 8.5, 11, 7), 3.5 * s, 3.5 * s);
}

void frameTool(QPainter& p, const Box& b, const QColor& c) {
  const double s = b.s();
  QPen dashed = pen(c, 1.8 * s);
  dashed.setStyle(Qt::DashLine);
  p.setPen(dashed);
  // A fixed translucent fill, not derived from the colour passed in.
  p.setBrush(QColor(219, 234, 254, 160));
  p.drawRoundedRect(b.rect(3, 5, 18, 14), 2 * s, 2 * s);
}

void textTool(QPainter& p, const Box& b, const QColor& c) {
  const double s = b.s();
  p.setPen(Qt::NoPen);
  p.setBrush(QColor("#fef9c3"));
  p.drawRoundedRect(b.rect(3, 5, 18, 14), 2 * s, 2 * s);
  p.setPen(pen(c, 2 * s));
  p.drawLine(b.pt(8, 9), b.pt(16, 9));
  p.drawLine(b.pt(12, 9), b.pt(12, 16));
}

}  // namespace

std::string_view serverIconRole(const model::Device& d) {
  // Only a server that has a serverRoles object can have a role icon.
  if (d.type != model::DeviceType::SERVER || !d.config.serverRoles) return {};
  static constexpr std::pair<const char*, const char*> kRoles[] = {
      {"webEnabled", "web"}, {"dnsEnabled", "dns"},     {"dhcpEnabled", "dhcp"},    {"fileEnabled", "file"},
      {"adEnabled", "ad"},   {"printEnabled", "print"}, {"backupEnabled", "backup"}};
  std::string_view found;
  int count = 0;
  for (const auto& [field, role] : kRoles) {
    const Value* v = d.config.serverRoles->get(field);
    // A flag counts only when it is a boolean set to true; missing fields or other value types are
    // ignored.
    if (v && v->isBool() && v->asBool()) {
      found = role;
      ++count;
    }
  }
  // Exactly one enabled role picks that badge; none or several give the generic server. With web
  // and dns both true the count is 2 and the result is empty. The view points at string literals,
  // so it stays valid after the device changes.
  return count == 1 ? found : std::string_view();
}

void paintDeviceIcon(QPainter& p, model::DeviceType type, std::string_view role, const QRectF& r,
                     const QColor& color) {
  using T = model::DeviceType;
  p.save();
  p.setRenderHint(QPainter::Antialiasing);
  Box b{r};
  // There is no default case, so a type not listed draws nothing.
  switch (type) {
    case T::PC:
      monitor(p, b, color);
      break;
    case T::LAPTOP:
      laptop(p, b, color);
      break;
    case T::PRINTER:
      printer(p, b, color);
      break;
    case T::SERVER:
      serverRack(p, b, color);
      // The badge is 15 % darker than the rack so it stands apart from the rack's own colour.
      if (!role.empty()) roleBadge(p, b, color.darker(115), role);
      break;
    case T::SWITCH:
      switchIcon(p, b, color);
      break;
    case T::ROUTER_CONSUMER:
      consumerRouter(p, b, color);
      break;
    case T::ROUTER_ENTERPRISE:
      enterpriseRouter(p, b, color);
      break;
    case T::FIREWALL:
      firewall(p, b, color);
      break;
    case T::ACCESS_POINT:
      accessPoint(p, b, color);
      break;
    case T::SNIFFER:
      sniffer(p, b, color);
      break;
    case T::WCD:
      cloud(p, b, color);
      break;
    case T::TAB_PORT:
      tabPort(p, b, color);
      break;
    case T::ORV_PORT:
      orvPort(p, b, color);
      break;
  }
  p.restore();
}

QIcon toolboxIcon(std::string_view itemKey, int size) {
  // The pixmap has twice the pixels and a device pixel ratio of 2, so painting in logical
  // coordinates 0 to size gives a sharp icon on high-density screens; size 28 makes a 56 × 56
  // pixmap.
  QPixmap pm(size * 2, size * 2);
  pm.setDevicePixelRatio(2);
  // A transparent start means keys that match nothing yield an empty icon.
  pm.fill(Qt::transparent);
  QPainter p(&pm);
  p.setRenderHint(QPainter::Antialiasing);
  const QRectF r(0, 0, size, size);
  // The two annotation tools have fixed colours; any other key needs a toolbox item with a device
  // type.
  if (itemKey == "annotation-shape") {
    frameTool(p, Box{r}, QColor("#2563eb"));
  } else if (itemKey == "annotation-text") {
    textTool(p, Box{r}, QColor("#0f172a"));
  } else if (const model::ToolboxItem* item = model::findToolboxItem(itemKey); item && item->type) {
    std::string_view role;
    // The role is the part after the seven characters of "server-": "server-web" gives "web",
    // while "server-generic" gets no badge.
    if (itemKey.substr(0, 7) == "server-" && itemKey != "server-generic") role = itemKey.substr(7);
    const model::TypeInfo& info = model::typeInfo(*item->type);
    // The type's colour string is converted as Latin-1 into a QColor.
    paintDeviceIcon(p, *item->type, role, r,
                    QColor(QString::fromLatin1(info.color.data(), info.color.size())));
  }
  return QIcon(pm);
}

}  // namespace orv::ui
