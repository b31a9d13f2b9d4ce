#pragma once
// The operations that change a network document. Each works on the document it is given and leaves
// it untouched when it refuses; the caller keeps the previous document for undo.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/message.h"
#include "model/catalog.h"
#include "model/document.h"
#include "model/settings.h"

namespace orv::model {

/// The identifier counters of a program run: "d" numbers for devices, cables and annotations, tab and
/// workspace numbers.
struct IdCounters {
  std::int64_t nextD = 1;
  std::int64_t nextTab = 2;
  std::int64_t nextWorkspace = 2;

  std::string newD() { return "d" + std::to_string(nextD++); }
  std::string newTab() { return "tab" + std::to_string(nextTab++); }
  std::string newWorkspace() { return "ws" + std::to_string(nextWorkspace++); }
  /// Raises the "d" counter above every "d" + number id of the document; numbers too large for the
  /// counter to go past are ignored.
  void raiseAbove(const Document& doc);
};

struct OpResult {
  bool changed = false;
  Message message;  // the refusal shown as a warning notice, when there is one
  std::string id;   // the new device, cable or annotation
  static OpResult refused(Message m) { return {false, std::move(m), {}}; }
};

/// Places a device of a toolbox item at (x, y): refused when the tab is full or for a second TAB port.
OpResult placeDevice(Document& doc, const ToolboxItem& item, double x, double y, const PlacementContext& ctx,
                     IdCounters& ids);
/// The label a new device of this prefix gets: prefix, "-" and one more than the labels already using it.
std::string nextLabel(const Document& doc, std::string_view prefix);

/// Whether deleting these devices removes a sniffer that sits between two devices that stay, so the
/// user is asked whether to restore the connection.
bool deletionAsksSnifferRestore(const Document& doc, const std::vector<std::string>& ids);
/// Removes the devices and every cable that touches them; with restore, a removed sniffer between two
/// remaining devices leaves one untyped cable between them.
OpResult deleteDevices(Document& doc, const std::vector<std::string>& ids, bool restoreSniffer,
                       IdCounters& counters);

/// Lays a cable; silently refused when a port is taken or missing, the pair is already joined or both
/// ends are on one device.
OpResult connectPorts(Document& doc, const PortRef& a, const PortRef& b, std::optional<std::string> kind,
                      IdCounters& ids);
enum class CableEnd { From, To };
/// Moves one end to a free port that is not on the device at the other end; the kind stays, the
/// waypoints go.
OpResult moveCableEnd(Document& doc, std::string_view cableId, CableEnd end, const PortRef& target);
OpResult setCableKind(Document& doc, const std::vector<std::string>& ids, std::optional<std::string> kind);
OpResult deleteCables(Document& doc, const std::vector<std::string>& ids);
OpResult setCableWaypoints(Document& doc, std::string_view id, std::optional<std::vector<Point>> points);

/// Renames a device; ignored when the name is empty or longer than `maxLength` characters.
OpResult renameDevice(Document& doc, std::string_view id, std::string_view label, int maxLength);

enum class PowerAction { On, Off, Restart };
/// Power transitions; the ids of devices that started booting are returned in `booted`.
OpResult setPower(Document& doc, const std::vector<std::string>& ids, PowerAction action,
                  std::vector<std::string>* booted = nullptr);
OpResult togglePower(Document& doc, std::string_view id, std::vector<std::string>* booted = nullptr);
/// A booting device whose boot timer ran out becomes on.
OpResult finishBoot(Document& doc, std::string_view id);

/// Takes the label, configuration and type-specific fields of `edited` (a working copy of the device);
/// when the number of ports changes every cable end is remapped and cables to lost ports are deleted.
OpResult applyDeviceSettings(Document& doc, std::string_view id, const Device& edited, bool snapping);

/// Places a sniffer at (x, y) and splits the cable into In and Out halves.
OpResult insertSnifferOnCable(Document& doc, std::string_view cableId, double x, double y,
                              const PlacementContext& ctx, IdCounters& ids);

/// Characters as the window counts them (UTF-16 code units).
std::size_t textLength(std::string_view s);
/// The text cut to at most `maxUnits` characters as the window counts them, never inside a character.
std::string cutText(std::string_view s, std::size_t maxUnits);

}  // namespace orv::model
