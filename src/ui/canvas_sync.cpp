// Drawing the canvas from the state: the items of the devices, cables, frames and text boxes of the shown
// tab, brought up to date with the application; only items that changed are touched.
#include "ui/canvas_view.h"

#include <QGraphicsScene>
#include <algorithm>
#include <set>
#include <unordered_map>

#include "app/application.h"
#include "engine/addressing.h"
#include "engine/ipv4.h"
#include "engine/links.h"
#include "model/cabling.h"
#include "model/ports.h"
#include "ui/canvas_cable_tool.h"
#include "ui/canvas_colors.h"
#include "ui/canvas_items.h"
#include "ui/canvas_text_editing.h"
#include "ui/device_icons.h"

namespace orv::ui {

namespace {

// Converts a standard string to the QString that the items take, for labels, addresses and badges.
QString qs(const std::string& s) {
  return QString::fromStdString(s);
}

// Devices that carry one address of their own show it under their name; switches, WAN ports, firewalls,
// TAB ports, sniffers and enterprise routers have none or several.
bool showsAddressLine(model::DeviceType type) {
  using T = model::DeviceType;
  // Every device type other than these six shows the line. The check also depends on device info
  // being switched on in sync().
  return type != T::WCD && type != T::SWITCH && type != T::FIREWALL && type != T::TAB_PORT &&
         type != T::SNIFFER && type != T::ROUTER_ENTERPRISE;
}

}  // namespace

// ---- Drawing from the state ----

QColor CanvasView::color(std::string_view hex) {
  // The few colours of devices, ports and cables are parsed once.
  auto it = m_colorCache.find(hex);
  if (it != m_colorCache.end()) return it->second;
  // A hex that does not parse gives an invalid QColor. That colour is cached as well, so it is
  // parsed only once and comes back invalid every time.
  QColor c(QString::fromLatin1(hex.data(), static_cast<int>(hex.size())));
  m_colorCache.emplace(std::string(hex), c);
  return c;
}

// Runs on every application change through the change listener, and directly after a colour or
// device-info change. Devices come first because cables take their end points from the port
// positions gathered in the device pass.
void CanvasView::sync() {
  // On a tab switch, half-done drags and typing end, so they do not carry over to items of the
  // previous tab.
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
  // The look is dark when the theme says so or when the canvas background is dim. For example, a
  // black background has lightness 0, which is below 110.
  const bool dark = m_colors.dark || m_background.lightness() < 110;
  const QColor fill = dark ? QColor("#1e293b") : QColor("#ffffff");
  const QColor text = dark ? QColor("#e2e8f0") : QColor("#0f172a");
  const QColor selection("#3b82f6");

  // The engine's answers (cable looks, port colours and badges) only change when the network is
  // recomputed; moving devices or changing the selection reuses them.
  const bool reuse = m_cacheRevision == m_app.networkRevision() && m_cacheDeviceInfo == m_deviceInfo;
  // Clearing both caches makes the loops below rebuild every cable look and every port look from
  // the current network.
  if (!reuse) {
    m_cableLooks.clear();
    m_portLooks.clear();
    m_cacheRevision = m_app.networkRevision();
    m_cacheDeviceInfo = m_deviceInfo;
  }
  // Maps a device id to its (port, cable) pairs. The string_view keys point into the document's
  // own strings, so the map is only valid during this call.
  std::unordered_map<std::string_view, std::vector<std::pair<int, const model::Cable*>>> cablesAt;
  for (const auto& c : doc.cables) {
    if (!m_cableLooks.count(c.id))
      m_cableLooks[c.id] = {engine::cableLook(st, c, s.showNetworkWarnings),
                            !engine::cableProblemOf(st, c).empty()};
    // Both ends are filed, so a cable is found from either of its devices.
    cablesAt[c.from.deviceId].emplace_back(c.from.portIndex, &c);
    cablesAt[c.to.deviceId].emplace_back(c.to.portIndex, &c);
  }
  // Returns the first cable listed on that port of that device, or nullptr when no cable is
  // plugged in there.
  auto cableIn = [&](const std::string& deviceId, int port) -> const model::Cable* {
    auto it = cablesAt.find(deviceId);
    if (it == cablesAt.end()) return nullptr;
    for (const auto& [p, c] : it->second)
      if (p == port) return c;
    return nullptr;
  };
  // Where each device's ports are, for the cables.
  std::unordered_map<std::string_view, std::pair<QPointF, std::vector<model::PortGeometry>>> ports;
  // Keys are string_views of the document's device ids. portAt below uses them to place cable
  // ends.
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
    // A missing power state counts as on. Any value other than "off" or "booting" shows green.
    look.power = power == "off" ? kStatusRed : power == "booting" ? kStatusOrange : kStatusGreen;
    look.fill = fill;
    look.text = text;
    look.selection = selection;
    // The theme's radius is clamped to the range 8 to 22. For example, a radius of 30 is drawn as
    // 22.
    look.radius = std::clamp(m_colors.deviceRadius, 8, 22);
    look.selected = selected(sel.devices, d.id);
    look.conflict = s.showNetworkWarnings && st.conflictDeviceIds.count(d.id) > 0;
    if (m_deviceInfo && showsAddressLine(d.type)) {
      if (const auto ip = engine::effectiveIpConfig(d, st.assignments)) {
        look.info = qs(ip->ipAddress) + '/' + QString::number(engine::maskPrefixLength(ip->subnetMask));
      } else {
        look.info = m_noIpText;
        look.infoMissing = true;
      }
    }
    auto& [centre, geometry] = ports[d.id];
    centre = look.centre;
    geometry = model::portGeometry(d);
    // A server's port 1 counts as a live port only when out-of-band management is enabled.
    const bool oob = d.type == model::DeviceType::SERVER && engine::enabledOobManagement(d);
    auto cached = m_portLooks.find(d.id);
    // With a cached entry the loop condition is false from the start, so no port look is rebuilt.
    if (cached != m_portLooks.end()) look.ports = cached->second;
    for (int i = 0; cached == m_portLooks.end() && i < static_cast<int>(geometry.size()); ++i) {
      PortLook port;
      // The hidden port is still added, transparent and without badges, so that look.ports[i]
      // keeps matching geometry[i] for the ports after it.
      if (d.type == model::DeviceType::SERVER && i == 1 && !oob) {
        look.ports.push_back(
            {QPointF(geometry[i].dx, geometry[i].dy), Qt::transparent, geometry[i].side, false, {}, {}});
        continue;
      }
      port.pos = QPointF(geometry[i].dx, geometry[i].dy);
      port.side = geometry[i].side;
      port.sfp = model::isSfpPort(d, i);
      const engine::PortState ps = engine::portState(st, d, i);
      // The colour rules apply in order: a server's port 1 is blue, a port without state is red,
      // then the cable rules below, and otherwise green when active and orange when not.
      if (d.type == model::DeviceType::SERVER && i == 1) {
        port.color = kStatusBlue;
      } else if (ps == engine::PortState::None) {
        port.color = kStatusRed;
      } else if (const model::Cable* c = cableIn(d.id, i)) {
        // A port takes its cable's colour; a cable without signal leaves its ports orange.
        const CableInfo& info = m_cableLooks[c->id];
        const std::string_view name = info.look.colorName();
        // A cable problem makes the port orange. Only a red or blue cable passes its own colour
        // on. Any other cable colour falls back to the port's state.
        if (info.problem)
          port.color = kStatusOrange;
        else if (name == "red" || name == "blue")
          port.color = color(info.look.color);
        else
          port.color = ps == engine::PortState::Active ? kStatusGreen : kStatusOrange;
      } else {
        port.color = ps == engine::PortState::Active ? kStatusGreen : kStatusOrange;
      }
      const auto badges = engine::portBadges(st, d, i, m_deviceInfo, s.showCableInterfaceLabels);
      QStringList below, above;
      for (const auto& b : badges) {
        // On a switch's face the port number goes under the port, the other badges above it.
        const QString badge = qs(b);
        // A badge counts as a number when it starts with a digit, or with 'S' followed by a digit,
        // such as "3" or "S1". A badge like "eth0" is not a number. On any side other than Face,
        // every badge goes below the port.
        const bool number = !badge.isEmpty() && (badge[0].isDigit() ||
                                                 (badge.size() > 1 && badge[0] == 'S' && badge[1].isDigit()));
        (port.side == model::PortSide::Face && !number ? above : below) << badge;
      }
      port.badges = below.join(' ');
      port.badgesAbove = above.join(' ');
      look.ports.push_back(std::move(port));
    }
    // Stored after building, so the next sync at the same network revision copies the looks
    // instead of asking the engine again.
    if (cached == m_portLooks.end()) m_portLooks[d.id] = look.ports;
    auto it = m_devices.find(d.id);
    if (it == m_devices.end()) {
      // The scene owns the new item; m_devices keeps a raw pointer to it. Z value 10 places
      // devices above cables (0) and frames (-10) and below text boxes (20).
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
  // Sweeps the devices that were not marked in this pass.
  for (auto it = m_devices.begin(); it != m_devices.end();) {
    if (it->second->generation == m_generation) {
      ++it;
      continue;
    }
    // Deleting a graphics item also removes it from its scene, and the map entry is erased with
    // it, so no dangling pointer stays behind.
    delete it->second;
    it = m_devices.erase(it);
  }

  // Cables.
  auto portAt = [&](const model::PortRef& p) -> std::optional<QPointF> {
    auto it = ports.find(p.deviceId);
    if (it == ports.end()) return std::nullopt;
    const auto& [centre, geometry] = it->second;
    // A port index outside the device's geometry falls back to the device centre, matching
    // portPos.
    if (p.portIndex < 0 || p.portIndex >= static_cast<int>(geometry.size())) return centre;
    return centre + QPointF(geometry[p.portIndex].dx, geometry[p.portIndex].dy);
  };
  for (const auto& c : doc.cables) {
    const auto a = portAt(c.from), b = portAt(c.to);
    // A cable with an end on an unknown device is skipped. Its old item keeps an old generation
    // and is swept below.
    if (!a || !b) continue;
    CableLookData look;
    look.points.push_back(*a);
    // The points run from the from-port, through the waypoints, to the to-port. trafficPath
    // reverses this list for hops that run the other way.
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
    // The cable tool is told about the removed id before its item is deleted.
    m_cableTool->forget(it->first);
    delete it->second;
    it = m_cables.erase(it);
  }

  // Frames and text boxes.
  std::set<std::string> seen;
  for (const auto& a : doc.annotations) {
    AnnotationLook look;
    look.kind = a.kind;
    look.rect = QRectF(a.x, a.y, a.width, a.height);
    // A frame (kind "shape") shows its label; a text box shows its text.
    look.text = qs(a.kind == "shape" ? a.label : a.text);
    // Takes a style field only when it is a string that parses to a valid colour. Otherwise it
    // uses the fallback, so a value like "nonsense" draws with the default.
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
    // A fractional size is truncated, so 14.7 becomes 14.
    look.fontSize = static_cast<int>(number("fontSize", 14));
    look.bold = flag("bold", false);
    look.italic = flag("italic", false);
    look.hasBackground = flag("background", true);
    look.background = color("backgroundColor", "#fef9c3");
    look.hasBorder = flag("border", false);
    look.border = color("borderColor", "#f59e0b");
    look.selected = selected(sel.annotations, a.id);
    look.selection = selection;
    look.editing = m_textEditing->editingId() == a.id;
    seen.insert(a.id);
    auto it = m_annotations.find(a.id);
    if (it == m_annotations.end()) {
      auto* item = new AnnotationItem(a.id, std::move(look));
      // The z value is set only when the item is created. Frames lie under cables at -10, and text
      // boxes lie above devices at 20.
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
  // Runs last, because the overlays read the document and the traffic dots follow the cable items
  // built above.
  updateOverlays();
  updateTraffic();
}

}  // namespace orv::ui
