/*
 * Canvas edits on a document: adding, resizing, restyling, deleting and moving frames and text
 * boxes, plus copying and pasting devices. Each edit returns an OpResult whose first field tells
 * whether anything changed. Where a new item is created, its third field carries the new id.
 * Records are changed through the lists' mut accessors only after a comparison shows a real
 * difference, so unchanged records stay shared with earlier snapshots. pasteDevices builds a whole
 * new document and assigns it at the end. The two comparison functions at the bottom rely on that
 * sharing to skip records quickly.
 */
#include "model/editing.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <set>

#include "base/text.h"

namespace orv::model {

namespace {

// Linear scan; duplicate ids in the list make no difference.
bool listed(const std::vector<std::string>& ids, std::string_view id) {
  return std::find(ids.begin(), ids.end(), id) != ids.end();
}

// Used both for the per-kind limits and for numbering new frames.
int countKind(const Document& doc, std::string_view kind) {
  return static_cast<int>(std::count_if(doc.annotations.begin(), doc.annotations.end(),
                                        [&](const Annotation& a) { return a.kind == kind; }));
}

// The limit goes in as text, and the second map names the key of the thing that is full.
Message fullMessage(int max, std::string_view whatKey) {
  return {"app.ditTabbladZitVol2", {{"max", std::to_string(max)}}, {{"what", std::string(whatKey)}}};
}

// std::round sends halves away from zero, so -kGrid/2 snaps to -kGrid.
double snap(double v) {
  return std::round(v / kGrid) * kGrid;
}

// The number is the count of existing frames plus one, so with two frames the new one is "Zone 3".
// After a deletion a number can repeat.
Annotation newFrame(const Document& doc, Rect r, IdCounters& ids) {
  Annotation a;
  a.id = ids.newD();
  a.kind = "shape";
  a.x = r.x;
  a.y = r.y;
  a.width = r.width;
  a.height = r.height;
  a.label = "Zone " + std::to_string(countKind(doc, "shape") + 1);
  a.style = defaultShapeStyle();
  return a;
}

}  // namespace

// The device position is the centre of its body, so the box starts half a body to the left of it
// and half a body above it.
Rect deviceBox(const Device& d) {
  BodySize b = bodySize(d);
  return {d.x - b.width / 2, d.y - b.height / 2, b.width, b.height};
}

// The limit is checked before anything is built, so a full tab is left untouched.
OpResult addFrame(Document& doc, Point press, Point release, int maxFrames, bool snapping, IdCounters& ids) {
  if (countKind(doc, "shape") >= maxFrames)
    return OpResult::refused(fullMessage(maxFrames, "app.kadersZones"));
  Rect r;
  // A short travel counts as a click.
  if (std::hypot(release.x - press.x, release.y - press.y) <= kDragThreshold) {
    r = {press.x - kFrameClickWidth / 2, press.y - kFrameClickHeight / 2, kFrameClickWidth,
         kFrameClickHeight};
    // Only the top left corner snaps, so the frame keeps its 320 × 200 size, but its centre can
    // drift off the press point.
    if (snapping) {
      r.x = snap(r.x);
      r.y = snap(r.y);
    }
  } else {
    // Sorting the corners lets the drag go in any direction.
    double left = std::min(press.x, release.x), right = std::max(press.x, release.x);
    double top = std::min(press.y, release.y), bottom = std::max(press.y, release.y);
    if (snapping) {
      left = snap(left);
      right = snap(right);
      top = snap(top);
      bottom = snap(bottom);
    }
    // The minimum applies after snapping. Without snapping, a drag from (100,100) to (130,120)
    // gives 30 × 20, which grows to 80 × 60 with the top left corner kept.
    r = {left, top, std::max(kFrameMinWidth, right - left), std::max(kFrameMinHeight, bottom - top)};
  }
  Annotation a = newFrame(doc, r, ids);
  std::string id = a.id;
  doc.annotations.push_back(std::move(a));
  return {true, {}, id};
}

OpResult addFrameAround(Document& doc, const std::vector<std::string>& deviceIds, int maxFrames,
                        IdCounters& ids) {
  // These start at the extremes so that the first listed device sets the box. Ids that match no
  // device are ignored.
  double left = std::numeric_limits<double>::max(), top = left;
  double right = std::numeric_limits<double>::lowest(), bottom = right;
  bool any = false;
  for (const auto& d : doc.devices) {
    if (!listed(deviceIds, d.id)) continue;
    Rect b = deviceBox(d);
    left = std::min(left, b.x);
    top = std::min(top, b.y);
    right = std::max(right, b.x + b.width);
    bottom = std::max(bottom, b.y + b.height);
    any = true;
  }
  // With nothing to frame, the result reports no change and gives no refusal, even when the tab is
  // full.
  if (!any) return {};
  if (countKind(doc, "shape") >= maxFrames)
    return OpResult::refused(fullMessage(maxFrames, "app.kadersZones"));
  // floor on the left and top edges and ceil on the right and bottom edges snap outwards, so the
  // margins only grow.
  left = std::floor((left - 30) / kGrid) * kGrid;
  top = std::floor((top - 54) / kGrid) * kGrid;
  right = std::ceil((right + 30) / kGrid) * kGrid;
  bottom = std::ceil((bottom + 30) / kGrid) * kGrid;
  Annotation a = newFrame(doc, {left, top, right - left, bottom - top}, ids);
  std::string id = a.id;
  doc.annotations.push_back(std::move(a));
  return {true, {}, id};
}

// The box starts with empty text.
OpResult addTextBox(Document& doc, Point at, int maxTexts, bool snapping, IdCounters& ids) {
  if (countKind(doc, "text") >= maxTexts) return OpResult::refused(fullMessage(maxTexts, "app.tekstvakken"));
  Annotation a;
  a.id = ids.newD();
  a.kind = "text";
  a.x = snapping ? snap(at.x) : at.x;
  a.y = snapping ? snap(at.y) : at.y;
  a.width = kTextBoxWidth;
  a.height = kTextBoxHeight;
  a.style = defaultTextStyle();
  std::string id = a.id;
  doc.annotations.push_back(std::move(a));
  return {true, {}, id};
}

// Frames keep their text in label and everything else keeps it in text. An unknown id or identical
// text reports no change and leaves the record shared.
OpResult setAnnotationText(Document& doc, std::string_view id, std::string_view text) {
  for (std::size_t i = 0; i < doc.annotations.size(); ++i) {
    const Annotation& a = doc.annotations[i];
    if (a.id != id) continue;
    if ((a.kind == "shape" ? a.label : a.text) == text) return {};
    Annotation& changed = doc.annotations.mut(i);
    (changed.kind == "shape" ? changed.label : changed.text) = std::string(text);
    return {true, {}, {}};
  }
  return {};
}

// The minimum is 80 × 60 for frames and 40 × 24 for text boxes. Only the size is clamped, never
// the position.
OpResult setAnnotationRect(Document& doc, std::string_view id, Rect r) {
  for (std::size_t i = 0; i < doc.annotations.size(); ++i) {
    if (doc.annotations[i].id != id) continue;
    const Annotation& was = doc.annotations[i];
    const double minW = was.kind == "shape" ? kFrameMinWidth : 40,
                 minH = was.kind == "shape" ? kFrameMinHeight : 24;
    r.width = std::max(minW, r.width);
    r.height = std::max(minH, r.height);
    // The comparison uses the clamped size. Shrinking a frame that is already at its minimum
    // therefore counts as no change.
    if (Rect{was.x, was.y, was.width, was.height} == r) return {};
    Annotation& a = doc.annotations.mut(i);
    a.x = r.x;
    a.y = r.y;
    a.width = r.width;
    a.height = r.height;
    return {true, {}, {}};
  }
  return {};
}

// Annotations of another kind are skipped even when listed, and so are those whose field already
// holds the value. The result reports a change if at least one was written.
OpResult setAnnotationStyle(Document& doc, const std::vector<std::string>& ids, std::string_view kind,
                            std::string_view field, const Value& value) {
  bool changed = false;
  for (std::size_t i = 0; i < doc.annotations.size(); ++i) {
    const Annotation& a = doc.annotations[i];
    if (a.kind != kind || !listed(ids, a.id)) continue;
    const Value* was = a.style.find(field);
    if (was && *was == value) continue;
    doc.annotations.mut(i).style.set(field, value);
    changed = true;
  }
  return {changed, {}, {}};
}

OpResult deleteAnnotations(Document& doc, const std::vector<std::string>& ids) {
  // eraseIf returns how many records went, so deleting unknown ids reports no change.
  auto n = doc.annotations.eraseIf([&](const Annotation& a) { return listed(ids, a.id); });
  return {n > 0, {}, {}};
}

OpResult moveItems(Document& doc, const std::vector<Placement>& devices,
                   const std::vector<Placement>& annotations) {
  bool changed = false;
  for (const auto& p : devices) {
    // The device is found read-only first. mutDevice is called only when the position differs, so
    // a device left in place stays shared.
    const Device* d = doc.findDevice(p.id);
    if (!d || (d->x == p.x && d->y == p.y)) continue;
    Device* moved = doc.mutDevice(p.id);
    moved->x = p.x;
    moved->y = p.y;
    changed = true;
  }
  // Every annotation with the placement's id is moved, not only the first one.
  for (const auto& p : annotations)
    for (std::size_t i = 0; i < doc.annotations.size(); ++i) {
      const Annotation& a = doc.annotations[i];
      if (a.id != p.id || (a.x == p.x && a.y == p.y)) continue;
      Annotation& moved = doc.annotations.mut(i);
      moved.x = p.x;
      moved.y = p.y;
      changed = true;
    }
  return {changed, {}, {}};
}

// Devices come in document order, not in the order of the ids given.
Clipboard copyDevices(const Document& doc, const std::vector<std::string>& deviceIds) {
  Clipboard clip;
  std::set<std::string, std::less<>> taken;
  for (const auto& d : doc.devices)
    if (listed(deviceIds, d.id)) {
      clip.devices.push_back(d);
      taken.insert(d.id);
    }
  // Only cables with both ends among the copied devices go along. A cable to a device left behind
  // is dropped.
  for (const auto& c : doc.cables)
    if (taken.count(c.from.deviceId) && taken.count(c.to.deviceId)) clip.cables.push_back(c);
  return clip;
}

namespace {

// The label without a trailing "-" and digits.
std::string labelBase(std::string_view label) {
  // Trailing digits are stripped first. The "-" is removed only if digits followed it and
  // something precedes it, so "PC-3" gives "PC", while "PC3", "PC-" and "-5" stay as they are.
  std::size_t end = label.size();
  while (end > 0 && label[end - 1] >= '0' && label[end - 1] <= '9')
    --end;
  if (end < label.size() && end > 0 && label[end - 1] == '-') return std::string(label.substr(0, end - 1));
  return std::string(label);
}

}  // namespace

std::string pasteLabel(const Document& doc, std::string_view label) {
  const std::string base = labelBase(label);
  const std::string start = base + "-";
  long long highest = 0;
  for (const auto& d : doc.devices) {
    // Only labels of the form base-digits count. For base "PC" with "PC-1", "PC-7" and "PC-x"
    // present, the result is "PC-8". With no match the result is "PC-1".
    if (!startsWith(d.label, start)) continue;
    std::string_view rest = std::string_view(d.label).substr(start.size());
    // Skipping more than 15 digits keeps std::stoll within long long range.
    if (rest.empty() || rest.size() > 15 ||
        !std::all_of(rest.begin(), rest.end(), [](char c) { return c >= '0' && c <= '9'; }))
      continue;
    highest = std::max(highest, std::stoll(std::string(rest)));
  }
  return start + std::to_string(highest + 1);
}

PasteResult pasteDevices(Document& doc, const Clipboard& clip, const PasteOptions& options, IdCounters& ids) {
  PasteResult result;
  const bool tabHasTabPort = std::any_of(doc.devices.begin(), doc.devices.end(),
                                         [](const Device& d) { return d.type == DeviceType::TAB_PORT; });
  // A TAB port is taken only when the tab has none and no earlier clipboard entry was already
  // taken. All other devices are taken.
  std::vector<const Device*> taking;
  bool tabPortTaken = tabHasTabPort;
  for (const auto& d : clip.devices) {
    if (d.type == DeviceType::TAB_PORT) {
      if (tabPortTaken) continue;
      tabPortTaken = true;
    }
    taking.push_back(&d);
  }
  if (taking.empty()) return result;
  const int adding = static_cast<int>(taking.size());
  const int room = options.maxDevices - static_cast<int>(doc.devices.size());
  if (adding > room) {
    const std::string max = std::to_string(options.maxDevices);
    // A single device, or a tab already at or over the limit, gets the plain "tab full" message.
    // Otherwise the message states how many fit and how many were asked for.
    if (adding == 1 || room <= 0)
      result.op =
          OpResult::refused({"app.ditTabbladZitVol", {{"max", max}}, {{"where", "app.hetMaximumStelJe"}}});
    else
      result.op = OpResult::refused(
          {"app.plakkenLuktNietEr",
           {{"room", std::to_string(room)}, {"adding", std::to_string(adding)}, {"max", max}},
           {{"where", "app.hetMaximumStelJe"}}});
    return result;
  }

  // By default every copy lands 20 right and 20 down from its clipboard position.
  Point offset{20, 20};
  if (options.centre) {
    // The box spans device centres, not bodies. The offset moves the middle of that box onto the
    // requested point, and snapping rounds the offset itself to the grid.
    double left = std::numeric_limits<double>::max(), top = left;
    double right = std::numeric_limits<double>::lowest(), bottom = right;
    for (const Device* d : taking) {
      left = std::min(left, d->x);
      right = std::max(right, d->x);
      top = std::min(top, d->y);
      bottom = std::max(bottom, d->y);
    }
    offset = {options.centre->x - (left + right) / 2, options.centre->y - (top + bottom) / 2};
    if (options.snapping) offset = {snap(offset.x), snap(offset.y)};
  }

  // Labels are computed against next, which already holds the copies pasted so far. With "PC-1" in
  // the tab, two pasted copies of it become "PC-2" and "PC-3".
  Document next = doc;
  std::map<std::string, std::string, std::less<>> newIds;
  std::set<std::string, std::less<>> tabPorts;
  for (const Device* original : taking) {
    Device d = *original;
    d.id = ids.newD();
    d.label = pasteLabel(next, original->label);
    d.x += offset.x;
    d.y += offset.y;
    if (options.centre && options.snapping) {
      Point p = snapPosition(d, d.x, d.y);
      d.x = p.x;
      d.y = p.y;
    }
    if (options.taskTab) d.studentLock.reset();
    // A pasted TAB port starts with no links or ports. Its original id is remembered so that
    // cables to it are left out below.
    if (d.type == DeviceType::TAB_PORT) {
      d.portCount = 0;
      if (!d.tabPort) d.tabPort = TabPortInfo{};
      d.tabPort->links.clear();
      tabPorts.insert(original->id);
    }
    newIds[original->id] = d.id;
    result.deviceIds.push_back(d.id);
    next.devices.push_back(std::move(d));
  }
  // Cables whose ends were not pasted are skipped, for example those to a TAB port dropped above.
  // Waypoints move by the same offset as the devices.
  for (const auto& c : clip.cables) {
    auto from = newIds.find(c.from.deviceId), to = newIds.find(c.to.deviceId);
    if (from == newIds.end() || to == newIds.end()) continue;
    if (tabPorts.count(c.from.deviceId) || tabPorts.count(c.to.deviceId)) continue;
    Cable copy = c;
    copy.id = ids.newD();
    copy.from.deviceId = from->second;
    copy.to.deviceId = to->second;
    if (copy.waypoints)
      for (auto& p : *copy.waypoints) {
        p.x += offset.x;
        p.y += offset.y;
      }
    next.cables.push_back(std::move(copy));
  }
  // The document changes only here, in one assignment, after every copy is built.
  doc = std::move(next);
  result.op = {true, {}, {}};
  // The offset is returned for shiftClipboard, so the next paste lands one step further on.
  result.offset = offset;
  return result;
}

void shiftClipboard(Clipboard& clip, Point offset) {
  for (auto& d : clip.devices) {
    d.x += offset.x;
    d.y += offset.y;
  }
  for (auto& c : clip.cables)
    if (c.waypoints)
      for (auto& p : *c.waypoints) {
        p.x += offset.x;
        p.y += offset.y;
      }
}

bool sameExceptPositions(const Document& a, const Document& b, std::vector<std::string>* moved) {
  // Device lists are compared position by position, so a reordering counts as a difference.
  // Everything except devices must match exactly.
  if (a.devices.size() != b.devices.size() || a.cables != b.cables || a.annotations != b.annotations ||
      a.restrictions != b.restrictions || a.taskDraft != b.taskDraft)
    return false;
  for (std::size_t i = 0; i < a.devices.size(); ++i) {
    // A shared record is the same on both sides, so it needs no field comparison.
    if (a.devices.sharesWith(b.devices, i)) continue;
    const Device& x = a.devices[i];
    const Device& y = b.devices[i];
    if (x.x == y.x && x.y == y.y) {
      if (!(x == y)) return false;
      continue;
    }
    // The record is compared again with b's position copied into it, so any other difference
    // fails. Ids pushed to moved before a later mismatch stay in the list.
    Device placed = x;
    placed.x = y.x;
    placed.y = y.y;
    if (!(placed == y)) return false;
    if (moved) moved->push_back(y.id);
  }
  return true;
}

bool sameSnapshot(const Document& a, const Document& b) {
  if (a.cables != b.cables || a.annotations != b.annotations || a.restrictions != b.restrictions ||
      a.taskDraft != b.taskDraft || a.devices.size() != b.devices.size())
    return false;
  // Only "booting" is mapped to "on". An absent state and "on" still compare as different.
  auto power = [](const Device& d) {
    return d.powerState == std::optional<std::string>("booting") ? std::optional<std::string>("on")
                                                                 : d.powerState;
  };
  for (std::size_t i = 0; i < a.devices.size(); ++i) {
    if (a.devices.sharesWith(b.devices, i)) continue;
    const Device& x = a.devices[i];
    const Device& y = b.devices[i];
    if (power(x) != power(y)) return false;
    // When the states differ only by booting, the rest of the record is compared with x's state
    // copied into y.
    if (x.powerState == y.powerState) {
      if (!(x == y)) return false;
      continue;
    }
    Device yy = y;
    yy.powerState = x.powerState;
    if (!(x == yy)) return false;
  }
  return true;
}

}  // namespace orv::model
