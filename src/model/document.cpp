/*
 * Looks up records in a document by id, by port or by label, and maps device types to their text
 * tags. The lookups scan their lists in order and return the first match or null. The mut*
 * variants hand out a record the caller may change, and the find* variants only read.
 */
#include "model/document.h"

#include "base/text.h"

namespace orv::model {

namespace {
// Indexed by the numeric value of DeviceType, so this list must keep the enum's order and length.
constexpr std::string_view kTags[] = {
    "PC",       "LAPTOP",       "PRINTER", "SERVER", "SWITCH",   "ROUTER_CONSUMER", "ROUTER_ENTERPRISE",
    "FIREWALL", "ACCESS_POINT", "SNIFFER", "WCD",    "TAB_PORT", "ORV_PORT"};
}

std::string_view typeTag(DeviceType type) {
  return kTags[static_cast<int>(type)];
}

// The match is exact and case-sensitive, so "pc" yields nothing.
std::optional<DeviceType> parseTypeTag(std::string_view tag) {
  for (int i = 0; i < static_cast<int>(std::size(kTags)); ++i)
    if (kTags[i] == tag) return static_cast<DeviceType>(i);
  return std::nullopt;
}

const Device* Document::findDevice(std::string_view id) const {
  for (const auto& d : devices)
    if (d.id == id) return &d;
  return nullptr;
}

// Matching reads through the shared view, and only the found record goes through mut(i). The other
// records therefore stay shared with copies of the document.
Device* Document::mutDevice(std::string_view id) {
  for (std::size_t i = 0; i < devices.size(); ++i)
    if (devices[i].id == id) return &devices.mut(i);
  return nullptr;
}

Cable* Document::mutCable(std::string_view id) {
  for (std::size_t i = 0; i < cables.size(); ++i)
    if (cables[i].id == id) return &cables.mut(i);
  return nullptr;
}

Annotation* Document::mutAnnotation(std::string_view id) {
  for (std::size_t i = 0; i < annotations.size(); ++i)
    if (annotations[i].id == id) return &annotations.mut(i);
  return nullptr;
}

const Cable* Document::findCable(std::string_view id) const {
  for (const auto& c : cables)
    if (c.id == id) return &c;
  return nullptr;
}

// Either end of a cable may sit on the port, so both are checked. The first cable in list order
// wins.
const Cable* Document::cableAt(std::string_view deviceId, int portIndex) const {
  for (const auto& c : cables) {
    if ((c.from.deviceId == deviceId && c.from.portIndex == portIndex) ||
        (c.to.deviceId == deviceId && c.to.portIndex == portIndex))
      return &c;
  }
  return nullptr;
}

// Both sides are trimmed and lowercased, so " Router " finds "router". A blank label matches the
// first device whose label is blank.
const Device* Document::findByLabel(std::string_view label) const {
  std::string want = toLower(trim(label));
  for (const auto& d : devices)
    if (toLower(trim(d.label)) == want) return &d;
  return nullptr;
}

// Each call builds a new object, so callers can change the style they get without affecting other
// frames.
Object defaultShapeStyle() {
  return Object{{"fillColor", "#dbeafe"}, {"fillOpacity", 0.35},     {"strokeColor", "#2563eb"},
                {"strokeWidth", 2},       {"strokeStyle", "dashed"}, {"cornerRadius", 8},
                {"labelColor", "#1e40af"}};
}

Object defaultTextStyle() {
  return Object{{"color", "#0f172a"},
                {"fontFamily", "sans"},
                {"fontSize", 14},
                {"bold", false},
                {"italic", false},
                {"background", true},
                {"backgroundColor", "#fef9c3"},
                {"border", false},
                {"borderColor", "#f59e0b"}};
}

}  // namespace orv::model
