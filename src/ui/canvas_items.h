#pragma once
// The drawn items of the canvas. Each holds a look: everything it draws, worked out from the document and
// the network state, so an item is only repainted when its look changes.
#include <QColor>
#include <QGraphicsItem>
#include <QPainterPath>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

#include "model/catalog.h"
#include "model/document.h"

namespace orv::ui {

struct PortLook {
  QPointF pos;  // from the device centre
  QColor color;
  model::PortSide side = model::PortSide::Bottom;
  bool sfp = false;
  QString badges;
  QString badgesAbove;  // on the face of a switch the VLAN and link badges sit above the port
  bool operator==(const PortLook&) const = default;
};

struct DeviceLook {
  std::string id;
  model::DeviceType type = model::DeviceType::PC;
  std::string role;
  QString label;
  QPointF centre;
  QSizeF body;
  QColor color, power, fill, text, selection;
  int radius = 10;
  bool selected = false;
  bool conflict = false;     // the red warning triangle at the top right
  QString info;              // the address line under the name, empty when not shown
  bool infoMissing = false;  // "No IP", drawn in red
  std::vector<PortLook> ports;
  bool operator==(const DeviceLook&) const = default;
};

class DeviceItem : public QGraphicsItem {
 public:
  explicit DeviceItem(DeviceLook look);
  const DeviceLook& look() const { return m_look; }
  /// Takes a new look; repaints only when it differs.
  void setLook(DeviceLook look);
  QRectF boundingRect() const override;
  QPainterPath shape() const override;
  void paint(QPainter* p, const QStyleOptionGraphicsItem* option, QWidget* widget) override;
  QRectF bodyRect() const;
  /// The power dot in item coordinates.
  QRectF powerDot() const;
  /// Where the conflict triangle is drawn, in item coordinates.
  QRectF conflictMark() const;
  int paintCount = 0;
  unsigned generation = 0;  // the last drawing pass that saw the device

 private:
  DeviceLook m_look;
  QRectF m_bounds;
};

struct CableLookData {
  std::vector<QPointF> points;  // the route, from `from` to `to`
  QColor color;
  double width = 4;
  int stripe = 0;  // 0 none, 1 dashed, 2 solid
  bool selected = false;
  QColor selection;
  bool operator==(const CableLookData&) const = default;
};

class CableItem : public QGraphicsItem {
 public:
  CableItem(std::string id, CableLookData look);
  const std::string& id() const { return m_id; }
  const CableLookData& look() const { return m_look; }
  void setLook(CableLookData look);
  QRectF boundingRect() const override;
  QPainterPath shape() const override;
  void paint(QPainter* p, const QStyleOptionGraphicsItem* option, QWidget* widget) override;
  QPainterPath route() const;
  int paintCount = 0;
  unsigned generation = 0;

 private:
  std::string m_id;
  CableLookData m_look;
  QPainterPath m_shape;
};

struct AnnotationLook {
  std::string kind;  // "shape" or "text"
  QRectF rect;
  QString text;
  QColor fill, stroke, labelColor, textColor, background, border, selection;
  double fillOpacity = 0.35, strokeWidth = 2, radius = 8;
  QString strokeStyle, fontFamily;
  int fontSize = 14;
  bool bold = false, italic = false, hasBackground = true, hasBorder = false;
  bool selected = false;
  bool editing = false;
  bool operator==(const AnnotationLook&) const = default;
};

class AnnotationItem : public QGraphicsItem {
 public:
  AnnotationItem(std::string id, AnnotationLook look);
  const std::string& id() const { return m_id; }
  const AnnotationLook& look() const { return m_look; }
  void setLook(AnnotationLook look);
  QRectF boundingRect() const override;
  /// A frame is picked at its border and label; a text box anywhere on it.
  QPainterPath shape() const override;
  void paint(QPainter* p, const QStyleOptionGraphicsItem* option, QWidget* widget) override;
  /// Where the frame's label or the box's text is written.
  QRectF textRect() const;
  QFont font() const;

 private:
  std::string m_id;
  AnnotationLook m_look;
};

}  // namespace orv::ui

namespace orv::ui {

/// The travelling dots of a running ping and of the flash, and a ping's stop sign.
class TrafficItem : public QGraphicsItem {
 public:
  struct Dot {
    QPointF pos;
    QColor color;
    double radius = 6;
    bool operator==(const Dot&) const = default;
  };
  TrafficItem();
  /// Moves the dots; only the places they leave and reach are repainted.
  void setDots(std::vector<Dot> dots, std::optional<QPointF> stopSign);
  const std::vector<Dot>& dots() const { return m_dots; }
  int paintCount = 0;
  QRectF boundingRect() const override;
  void paint(QPainter* p, const QStyleOptionGraphicsItem* option, QWidget* widget) override;

 private:
  std::vector<Dot> m_dots;
  std::optional<QPointF> m_stop;
};

}  // namespace orv::ui
