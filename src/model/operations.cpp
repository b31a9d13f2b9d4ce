/*
 * Carries out the changes a user makes to one network document: placing, deleting and wiring
 * devices, moving, retyping and routing cables, renaming, power changes, settings edits and
 * splitting a cable with a sniffer. Each operation first checks its conditions with the const
 * finders and returns an OpResult with changed false and the document untouched when one fails.
 * Only after that does it write, through mut, mutDevice or mutCable. New device and cable ids all
 * come from the one "d" counter of IdCounters. portFree and restorableBridge are shared by the
 * wiring and the deletion operations.
 */
#include "model/operations.h"

#include <algorithm>
#include <limits>
#include <set>

#include "base/text.h"
#include "model/ports.h"

namespace orv::model {

namespace {

// Linear search, used as a set test over the id lists the operations receive.
bool contains(const std::vector<std::string>& ids, std::string_view id) {
  return std::find(ids.begin(), ids.end(), id) != ids.end();
}

// A port is taken when any cable has it at either end, matched by device id and port index
// together; moveCableEnd passes its own cable as ignoreCable so that cable is not counted.
bool portFree(const Document& doc, const PortRef& p, std::string_view ignoreCable = {}) {
  for (const auto& c : doc.cables) {
    if (c.id == ignoreCable) continue;
    if ((c.from.deviceId == p.deviceId && c.from.portIndex == p.portIndex) ||
        (c.to.deviceId == p.deviceId && c.to.portIndex == p.portIndex))
      return false;
  }
  return true;
}

// The cable in a sniffer port and the port at its far end.
std::optional<std::pair<const Cable*, PortRef>> farEnd(const Document& doc, std::string_view deviceId,
                                                       int port) {
  const Cable* c = doc.cableAt(deviceId, port);
  if (!c) return std::nullopt;
  // The far end is whichever end of the cable is not this device's port.
  bool fromHere = c->from.deviceId == deviceId && c->from.portIndex == port;
  return std::pair{c, fromHere ? c->to : c->from};
}

struct SnifferBridge {
  PortRef in;
  PortRef out;
};

// A bridge is offered only for a sniffer with cables in both In (0) and Out (1) whose far ends are
// on two different existing devices, neither of them being deleted. Example: PC d1, sniffer d2 and
// switch d3 in a line; deleting d2 alone gives the bridge from d1's port to d3's port, while
// deleting d2 and d3 gives none.
std::optional<SnifferBridge> restorableBridge(const Document& doc, const Device& sniffer,
                                              const std::vector<std::string>& deleted) {
  if (sniffer.type != DeviceType::SNIFFER) return std::nullopt;
  auto a = farEnd(doc, sniffer.id, 0);
  auto b = farEnd(doc, sniffer.id, 1);
  if (!a || !b) return std::nullopt;
  const PortRef& pa = a->second;
  const PortRef& pb = b->second;
  // Both far ends on one device would need a cable with both ends on one device, which
  // connectPorts refuses too.
  if (pa.deviceId == pb.deviceId) return std::nullopt;
  if (!doc.findDevice(pa.deviceId) || !doc.findDevice(pb.deviceId)) return std::nullopt;
  if (contains(deleted, pa.deviceId) || contains(deleted, pb.deviceId)) return std::nullopt;
  return SnifferBridge{pa, pb};
}

}  // namespace

// Counts UTF-16 units from UTF-8: continuation bytes are skipped and lead bytes of 0xF0 or above
// count two, so "ab" is 2 and "a" followed by a four-byte character is 3.
std::size_t textLength(std::string_view s) {
  std::size_t n = 0;
  for (std::size_t i = 0; i < s.size(); ++i) {
    auto c = static_cast<unsigned char>(s[i]);
    if ((c & 0xC0) == 0x80) continue;  // continuation byte
    n += c >= 0xF0 ? 2 : 1;            // characters beyond the basic plane take two units
  }
  return n;
}

// Steps over whole characters by the length its lead byte gives and stops before the first one
// that would pass maxUnits. Example: maxUnits 3 and "ab" then a four-byte character; after "ab"
// units is 2, the next width 2 would make 4, so "ab" is returned.
std::string cutText(std::string_view s, std::size_t maxUnits) {
  std::size_t units = 0, i = 0;
  while (i < s.size()) {
    const auto c = static_cast<unsigned char>(s[i]);
    const std::size_t len = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC0 ? 2 : 1;
    const std::size_t width = c >= 0xF0 ? 2 : 1;
    if (units + width > maxUnits) break;
    units += width;
    // std::min keeps a sequence cut short at the end of the text from stepping past it.
    i = std::min(s.size(), i + len);
  }
  return std::string(s.substr(0, i));
}

// After this, newD cannot hand out an id already in the document. Example: ids d7 and d12 with
// nextD 5 leave nextD at 13.
void IdCounters::raiseAbove(const Document& doc) {
  auto see = [this](std::string_view id) {
    auto n = numberAfterPrefix(id, "d");
    // Numbers at the top of the int64 range are skipped so that n + 1 and later nextD++ cannot
    // overflow.
    if (!n || *n >= std::numeric_limits<std::int64_t>::max() - 1) return;
    if (*n + 1 > nextD) nextD = *n + 1;
  };
  for (const auto& d : doc.devices)
    see(d.id);
  for (const auto& c : doc.cables)
    see(c.id);
  for (const auto& a : doc.annotations)
    see(a.id);
}

// Counts the labels that start with prefix and "-" rather than reading their numbers, so PC-1 and
// PC-2 give PC-3.
std::string nextLabel(const Document& doc, std::string_view prefix) {
  std::string start = std::string(prefix) + "-";
  std::size_t count = 0;
  for (const auto& d : doc.devices)
    if (startsWith(d.label, start)) ++count;
  return start + std::to_string(count + 1);
}

OpResult placeDevice(Document& doc, const ToolboxItem& item, double x, double y, const PlacementContext& ctx,
                     IdCounters& ids) {
  // Without settings in the context, a default-constructed Settings supplies the device limit and
  // snapping.
  static const Settings kDefaults;
  const Settings& s = ctx.settings ? *ctx.settings : kDefaults;
  // An item without a type is refused with an empty message, so no warning is shown.
  if (!item.type) return OpResult::refused({});
  if (static_cast<int>(doc.devices.size()) >= s.maxDevicesPerTab)
    return OpResult::refused({"app.ditTabbladZitVol",
                              {{"max", std::to_string(s.maxDevicesPerTab)}},
                              {{"where", "app.hetMaximumStelJe"}}});
  // A document holds at most one TAB port.
  if (*item.type == DeviceType::TAB_PORT &&
      std::any_of(doc.devices.begin(), doc.devices.end(),
                  [](const Device& d) { return d.type == DeviceType::TAB_PORT; }))
    return OpResult::refused({"app.erStaatAlEen", {}, {}});

  Device d = buildDevice(item, ctx);
  d.id = ids.newD();
  d.label = nextLabel(doc, item.namePrefix);
  Point p = s.snappingEnabled ? snapPosition(d, x, y) : Point{x, y};
  d.x = p.x;
  d.y = p.y;
  // The id is copied before d is moved into the list.
  std::string id = d.id;
  doc.devices.push_back(std::move(d));
  return {true, {}, id};
}

// Passing the whole id list means a sniffer whose neighbour is deleted too does not ask.
bool deletionAsksSnifferRestore(const Document& doc, const std::vector<std::string>& ids) {
  for (const auto& id : ids)
    if (const Device* d = doc.findDevice(id); d && restorableBridge(doc, *d, ids)) return true;
  return false;
}

OpResult deleteDevices(Document& doc, const std::vector<std::string>& ids, bool restoreSniffer,
                       IdCounters& counters) {
  // Bridges are found before anything is erased, because farEnd needs the sniffer cables that the
  // cable erase below removes.
  std::vector<SnifferBridge> bridges;
  bool any = false;
  for (const auto& id : ids) {
    const Device* d = doc.findDevice(id);
    if (!d) continue;
    any = true;
    if (restoreSniffer)
      if (auto b = restorableBridge(doc, *d, ids)) bridges.push_back(*b);
  }
  // When no id names an existing device, nothing changes.
  if (!any) return {};
  doc.devices.eraseIf([&](const Device& d) { return contains(ids, d.id); });
  doc.cables.eraseIf(
      [&](const Cable& c) { return contains(ids, c.from.deviceId) || contains(ids, c.to.deviceId); });
  for (const auto& b : bridges) {
    // Erasing the sniffer's cables freed both ports; the check keeps any port from getting a
    // second cable.
    if (!portFree(doc, b.in) || !portFree(doc, b.out)) continue;
    Cable c;
    c.id = counters.newD();
    // Ends are rebuilt from device id and port index only, and kind and waypoints stay unset.
    c.from = PortRef{b.in.deviceId, b.in.portIndex, {}};
    c.to = PortRef{b.out.deviceId, b.out.portIndex, {}};
    doc.cables.push_back(std::move(c));
  }
  return {true, {}, {}};
}

OpResult connectPorts(Document& doc, const PortRef& a, const PortRef& b, std::optional<std::string> kind,
                      IdCounters& ids) {
  if (a.deviceId == b.deviceId) return {};
  const Device* da = doc.findDevice(a.deviceId);
  const Device* db = doc.findDevice(b.deviceId);
  // hasPort checks the index against each device's own ports.
  if (!da || !db || !hasPort(*da, a.portIndex) || !hasPort(*db, b.portIndex)) return {};
  // A port already joined, including to the other port, is taken, so a second cable between the
  // same pair is refused here.
  if (!portFree(doc, a) || !portFree(doc, b)) return {};
  Cable c;
  c.id = ids.newD();
  c.from = PortRef{a.deviceId, a.portIndex, {}};
  c.to = PortRef{b.deviceId, b.portIndex, {}};
  c.kind = std::move(kind);
  std::string id = c.id;
  doc.cables.push_back(std::move(c));
  return {true, {}, id};
}

OpResult moveCableEnd(Document& doc, std::string_view cableId, CableEnd end, const PortRef& target) {
  const Cable* cable = doc.findCable(cableId);
  if (!cable) return {};
  const PortRef& moving = end == CableEnd::From ? cable->from : cable->to;
  const PortRef& other = end == CableEnd::From ? cable->to : cable->from;
  // Moving onto the device at the other end would join a device to itself.
  if (target.deviceId == other.deviceId) return {};
  // Moving an end onto the port it already has is no change.
  if (moving.deviceId == target.deviceId && moving.portIndex == target.portIndex) return {};
  const Device* d = doc.findDevice(target.deviceId);
  if (!d || !hasPort(*d, target.portIndex) || !portFree(doc, target, cableId)) return {};
  // The writable cable is fetched only once every check has passed, so a refused move leaves the
  // document as it was.
  Cable* changed = doc.mutCable(cableId);
  (end == CableEnd::From ? changed->from : changed->to) = PortRef{target.deviceId, target.portIndex, {}};
  // Waypoints are cleared once an end moves.
  changed->waypoints.reset();
  return {true, {}, {}};
}

OpResult setCableKind(Document& doc, const std::vector<std::string>& ids, std::optional<std::string> kind) {
  bool changed = false;
  for (std::size_t i = 0; i < doc.cables.size(); ++i) {
    // Cables already of this kind are left unwritten, so changed stays false when no cable
    // differs; a nullopt kind clears the kind.
    if (!contains(ids, doc.cables[i].id) || doc.cables[i].kind == kind) continue;
    doc.cables.mut(i).kind = kind;
    changed = true;
  }
  return {changed, {}, {}};
}

OpResult deleteCables(Document& doc, const std::vector<std::string>& ids) {
  // eraseIf returns how many cables went, so unknown ids give changed false.
  auto n = doc.cables.eraseIf([&](const Cable& c) { return contains(ids, c.id); });
  return {n > 0, {}, {}};
}

OpResult setCableWaypoints(Document& doc, std::string_view id, std::optional<std::vector<Point>> points) {
  for (std::size_t i = 0; i < doc.cables.size(); ++i) {
    if (doc.cables[i].id != id) continue;
    // Unknown id or identical points change nothing; nullopt clears the route.
    if (doc.cables[i].waypoints == points) return {};
    doc.cables.mut(i).waypoints = std::move(points);
    return {true, {}, {}};
  }
  return {};
}

OpResult renameDevice(Document& doc, std::string_view id, std::string_view label, int maxLength) {
  const Device* d = doc.findDevice(id);
  // A negative maxLength counts as 0, refusing every name; the stored label is the one given, not
  // the trimmed one.
  if (!d || trim(label).empty() || textLength(label) > static_cast<std::size_t>(std::max(0, maxLength)) ||
      d->label == label)
    return {};
  doc.mutDevice(id)->label = std::string(label);
  return {true, {}, {}};
}

namespace {

bool applyPower(Device& d, PowerAction action, std::vector<std::string>* booted) {
  // A device without a power state counts as on.
  const std::string state = d.powerState.value_or("on");
  std::string next = state;
  switch (action) {
    case PowerAction::On:
      if (state == "off") next = "booting";
      break;
    case PowerAction::Off:
      next = "off";
      break;
    case PowerAction::Restart:
      next = "booting";
      break;
  }
  // Example: off with On gives booting and is reported; on with On, or booting with On, is
  // unchanged; booting with Restart is unchanged but still reported in booted.
  if (next == state) {
    // A restart of a booting device starts its boot timer again; "on" leaves a booting device alone.
    if (action == PowerAction::Restart && booted) booted->push_back(d.id);
    return false;
  }
  d.powerState = next;
  if (next == "booting" && booted) booted->push_back(d.id);
  return true;
}

}  // namespace

OpResult setPower(Document& doc, const std::vector<std::string>& ids, PowerAction action,
                  std::vector<std::string>* booted) {
  bool changed = false;
  for (std::size_t i = 0; i < doc.devices.size(); ++i)
    if (contains(ids, doc.devices[i].id)) {
      // A device whose state stays is not made this document's own.
      Device copy = doc.devices[i];
      // The power change is made on a copy and written back through mut only when the state moves.
      if (applyPower(copy, action, booted)) {
        doc.devices.mut(i) = std::move(copy);
        changed = true;
      }
    }
  return {changed, {}, {}};
}

OpResult togglePower(Document& doc, std::string_view id, std::vector<std::string>* booted) {
  Device* d = doc.mutDevice(id);
  if (!d) return {};
  // Only off toggles to On, which gives booting; on and booting both go to off.
  const bool off = d->powerState && *d->powerState == "off";
  return {applyPower(*d, off ? PowerAction::On : PowerAction::Off, booted), {}, {}};
}

OpResult finishBoot(Document& doc, std::string_view id) {
  const Device* d = doc.findDevice(id);
  // Only a booting device changes, so a timer running out on a device switched off meanwhile does
  // nothing.
  if (!d || d->powerState != std::optional<std::string>("booting")) return {};
  doc.mutDevice(id)->powerState = "on";
  return {true, {}, {}};
}

OpResult applyDeviceSettings(Document& doc, std::string_view id, const Device& edited, bool snapping) {
  const Device* d = doc.findDevice(id);
  if (!d) return {};
  // Identity, type, position and power state always come from the stored device, whatever the
  // edited copy holds.
  Device next = edited;
  next.id = d->id;
  next.type = d->type;
  next.x = d->x;
  next.y = d->y;
  next.powerState = d->powerState;
  // An edit identical to the stored device is no change.
  if (next == *d) return {};

  const int oldCount = portCount(*d);
  const int newCount = portCount(next);
  const bool isSwitch = d->type == DeviceType::SWITCH;
  // The defaults 8 and 0 match those portCount uses for switches.
  const int oldCopper = d->portCount.value_or(8), newCopper = next.portCount.value_or(8);
  const int oldSfp = d->sfpPortCount.value_or(0), newSfp = next.sfpPortCount.value_or(0);
  // A switch remaps also when only its copper and SFP split changes with the same total.
  const bool remap = oldCount != newCount || (isSwitch && (oldCopper != newCopper || oldSfp != newSfp));
  if (remap) {
    // Where an old port index lands, or -1 when the port is gone.
    auto mapIndex = [&](int i) -> int {
      if (i < 0) return i;
      if (isSwitch) {
        if (i < oldCopper) return i < newCopper ? i : -1;
        int k = i - oldCopper;
        return k < oldSfp && k < newSfp ? newCopper + k : -1;
      }
      return i < newCount ? i : -1;
    };
    std::vector<std::string> lost;
    for (std::size_t i = 0; i < doc.cables.size(); ++i) {
      const Cable& c = doc.cables[i];
      if (c.from.deviceId != d->id && c.to.deviceId != d->id) continue;
      Cable moved = c;
      bool gone = false;
      for (PortRef* end : {&moved.from, &moved.to}) {
        if (end->deviceId != d->id) continue;
        int m = mapIndex(end->portIndex);
        // Only a real port index can be lost; negative ones stay as they are.
        if (m < 0 && end->portIndex >= 0)
          gone = true;
        else
          end->portIndex = m;
      }
      // A cable with either end on a lost port is deleted whole; deletion waits until after the
      // loop so the indices used inside it stay valid.
      if (gone)
        lost.push_back(c.id);
      else if (!(moved == c))
        doc.cables.mut(i) = std::move(moved);
    }
    doc.cables.eraseIf([&](const Cable& c) { return contains(lost, c.id); });
    // snapPosition is given the edited device with its new ports.
    if (snapping) {
      Point p = snapPosition(next, next.x, next.y);
      next.x = p.x;
      next.y = p.y;
    }
  }
  *doc.mutDevice(id) = std::move(next);
  return {true, {}, {}};
}

OpResult insertSnifferOnCable(Document& doc, std::string_view cableId, double x, double y,
                              const PlacementContext& ctx, IdCounters& ids) {
  const Cable* old = doc.findCable(cableId);
  const ToolboxItem* item = findToolboxItem("sniffer");
  if (!old || !item) return {};
  Cable original = *old;
  // The work is done on a copy, so when placeDevice refuses, doc is untouched and its refusal
  // message is handed back.
  Document next = doc;
  OpResult placed = placeDevice(next, *item, x, y, ctx, ids);
  if (!placed.changed) return placed;
  next.cables.eraseIf([&](const Cable& c) { return c.id == cableId; });
  // The old cable becomes two new cables, the old from end to the sniffer's In (0) and its Out (1)
  // to the old to end; kind and waypoints are not carried over.
  Cable a;
  a.id = ids.newD();
  a.from = original.from;
  a.to = PortRef{placed.id, 0, {}};
  Cable b;
  b.id = ids.newD();
  b.from = PortRef{placed.id, 1, {}};
  b.to = original.to;
  next.cables.push_back(std::move(a));
  next.cables.push_back(std::move(b));
  doc = std::move(next);
  return {true, {}, placed.id};
}

}  // namespace orv::model
