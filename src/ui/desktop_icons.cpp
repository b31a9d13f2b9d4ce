/*
 * Builds the simulated desktop's icons by running a drawing callback on a 64-unit square and
 * packing the result into a QIcon at one and two times that size. Each app icon starts with
 * tile(), a rounded gradient square, then draws its symbol in white with pens from line(). The
 * power and start icons draw straight onto a transparent square. Callers pick a symbol by key or
 * pass a colour, and every call paints its icon anew.
 */
#include "ui/desktop_icons.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace orv::ui {

namespace {

constexpr int kSize = 64;  // drawn at this size and scaled by the icon engine

/// A pixmap of the icon's size with a painter prepared for drawing in a 64 × 64 square.
template <typename Draw>
QIcon drawn(Draw draw) {
  QIcon icon;
  // Two pixmaps, 64 and 128 pixels square, let QIcon pick the sharper one on high-density screens;
  // p.scale lets both drawings use the same 64-unit coordinates.
  for (int scale : {1, 2}) {
    QPixmap pm(kSize * scale, kSize * scale);
    // The transparent fill keeps the corners outside the rounded tile clear.
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.scale(scale, scale);
    draw(p);
    // Painting ends before the pixmap is handed to the icon.
    p.end();
    icon.addPixmap(pm);
  }
  return icon;
}

// Draws the rounded 56×56 background, inset by 4 and brighter at the top, fading to c at the
// bottom. It leaves its pen and brush set, so callers set their own before drawing the symbol.
void tile(QPainter& p, const QColor& c) {
  QLinearGradient g(0, 0, 0, kSize);
  g.setColorAt(0, c.lighter(118));
  g.setColorAt(1, c);
  // A faint edge keeps a dark tile apart from a dark desktop.
  p.setPen(QPen(QColor(255, 255, 255, 70), 1.5));
  p.setBrush(g);
  p.drawRoundedRect(QRectF(4, 4, 56, 56), 12, 12);
}

// Round caps and joins soften the ends and corners of the strokes.
QPen line(const QColor& c, double w) {
  QPen pen(c, w);
  pen.setCapStyle(Qt::RoundCap);
  pen.setJoinStyle(Qt::RoundJoin);
  return pen;
}

}  // namespace

QIcon desktopAppIcon(const std::string& key) {
  return drawn([&](QPainter& p) {
    const QColor white(255, 255, 255);
    if (key == "browser") {
      tile(p, QColor("#2563eb"));
      p.setPen(line(white, 3));
      p.setBrush(Qt::NoBrush);
      p.drawEllipse(QRectF(16, 16, 32, 32));
      p.drawEllipse(QRectF(25, 16, 14, 32));
      p.drawLine(QPointF(16, 32), QPointF(48, 32));
    } else if (key == "explorer") {
      tile(p, QColor("#d97706"));
      p.setPen(Qt::NoPen);
      p.setBrush(QColor("#fde68a"));
      QPainterPath folder;
      folder.moveTo(14, 22);
      folder.lineTo(27, 22);
      folder.lineTo(31, 26);
      folder.lineTo(50, 26);
      folder.lineTo(50, 46);
      folder.lineTo(14, 46);
      folder.closeSubpath();
      p.drawPath(folder);
      p.setBrush(white);
      // The front of the folder is drawn over the lower part of the back, leaving the tab and a
      // strip of the back visible above y 30.
      p.drawRect(QRectF(14, 30, 36, 16));
    } else if (key == "control") {
      tile(p, QColor("#0d9488"));
      for (int i = 0; i < 3; ++i) {
        const double y = 21 + i * 11;
        p.setPen(line(white, 3));
        p.drawLine(QPointF(16, y), QPointF(48, y));
        p.setPen(Qt::NoPen);
        p.setBrush(white);
        // Slider knobs: i = 0 gives x 24, i = 1 gives 38 and i = 2 gives 36, on lines at y 21, 32
        // and 43.
        p.drawEllipse(QPointF(i == 1 ? 38 : 24 + i * 6, y), 5, 5);
      }
    } else if (key == "print") {
      tile(p, QColor("#64748b"));
      p.setPen(Qt::NoPen);
      p.setBrush(white);
      p.drawRect(QRectF(22, 14, 20, 12));
      p.drawRoundedRect(QRectF(14, 26, 36, 16), 3, 3);
      p.setBrush(QColor("#e2e8f0"));
      // The lower sheet overlaps the body from y 38 to 42, so it seems to come out of it.
      p.drawRect(QRectF(22, 38, 20, 12));
    } else if (key == "terminal") {
      tile(p, QColor("#1f2937"));
      p.setPen(line(white, 3.5));
      p.drawPolyline(QPolygonF({QPointF(18, 22), QPointF(28, 32), QPointF(18, 42)}));
      p.drawLine(QPointF(32, 43), QPointF(46, 43));
    } else if (key == "events") {
      tile(p, QColor("#be123c"));
      p.setPen(Qt::NoPen);
      p.setBrush(white);
      p.drawRoundedRect(QRectF(18, 14, 28, 36), 3, 3);
      p.setPen(line(QColor("#be123c"), 2.5));
      for (int i = 0; i < 4; ++i)
        p.drawLine(QPointF(23, 22 + i * 7), QPointF(41, 22 + i * 7));
    } else if (key == "servermgr") {
      tile(p, QColor("#334155"));
      p.setPen(Qt::NoPen);
      for (int i = 0; i < 3; ++i) {
        p.setBrush(white);
        p.drawRoundedRect(QRectF(15, 15 + i * 12, 34, 9), 2, 2);
        p.setBrush(QColor("#22c55e"));
        // Each light sits at the vertical centre of its 9-unit row: 15 + 4.5 = 19.5, then 31.5 and
        // 43.5.
        p.drawEllipse(QPointF(43, 19.5 + i * 12), 2.2, 2.2);
      }
    } else if (key == "directory") {
      tile(p, QColor("#7c3aed"));
      p.setPen(line(white, 2.5));
      p.drawLine(QPointF(32, 24), QPointF(20, 40));
      p.drawLine(QPointF(32, 24), QPointF(44, 40));
      p.setPen(Qt::NoPen);
      p.setBrush(white);
      // The circles are drawn after the lines so they cover the line ends.
      p.drawEllipse(QPointF(32, 21), 6, 6);
      p.drawEllipse(QPointF(20, 42), 6, 6);
      p.drawEllipse(QPointF(44, 42), 6, 6);
    } else {
      // An unknown key gets a plain tile with no symbol.
      tile(p, QColor("#6b7280"));
    }
  });
}

QIcon powerIcon(const QColor& color) {
  return drawn([&](QPainter& p) {
    p.setPen(line(color, 5));
    p.setBrush(Qt::NoBrush);
    // Qt arc angles are in sixteenths of a degree. The arc starts at 120° and runs 300°, leaving a
    // 60° gap at the top, centred on 90°, where the stroke from y 8 to 32 sits.
    p.drawArc(QRectF(12, 14, 40, 40), 120 * 16, 300 * 16);
    p.drawLine(QPointF(32, 8), QPointF(32, 32));
  });
}

QIcon startIcon(const QColor& color) {
  return drawn([&](QPainter& p) {
    p.setPen(Qt::NoPen);
    p.setBrush(color);
    for (int i = 0; i < 4; ++i)
      p.drawRoundedRect(QRectF(12 + (i % 2) * 21, 12 + (i / 2) * 21, 19, 19), 3, 3);
  });
}

}  // namespace orv::ui
