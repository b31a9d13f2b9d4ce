#pragma once
// Editing steps of the canvas beyond devices and cables: frames and text boxes, moving, the clipboard.
// Like the other operations each works on the document it is given and leaves it untouched when it
// refuses.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "model/operations.h"

namespace orv::model {

inline constexpr double kFrameClickWidth = 320, kFrameClickHeight = 200;
inline constexpr double kFrameMinWidth = 80, kFrameMinHeight = 60;
inline constexpr double kTextBoxWidth = 200, kTextBoxHeight = 60;
/// A pointer that travelled no more than this is a click, not a drag.
inline constexpr double kDragThreshold = 4;

struct Rect {
  double x = 0, y = 0, width = 0, height = 0;
  bool operator==(const Rect&) const = default;
};

/// The box of a device's body on the canvas.
Rect deviceBox(const Device& d);

/// Draws a frame from a press point to a release point: a press that did not travel more than the drag
/// threshold places a 320 × 200 frame centred on it; otherwise the rectangle (snapped to the grid when
/// snapping is on) grows to at least 80 × 60. The label is "Zone" and the next frame number.
OpResult addFrame(Document& doc, Point press, Point release, int maxFrames, bool snapping, IdCounters& ids);
/// A frame 30 units around the devices' bodies (54 above them, room for the label), snapped outwards.
OpResult addFrameAround(Document& doc, const std::vector<std::string>& deviceIds, int maxFrames,
                        IdCounters& ids);
/// An empty 200 × 60 text box whose top left corner is the point (snapped when snapping is on).
OpResult addTextBox(Document& doc, Point at, int maxTexts, bool snapping, IdCounters& ids);
OpResult setAnnotationText(Document& doc, std::string_view id, std::string_view text);
OpResult setAnnotationRect(Document& doc, std::string_view id, Rect r);
/// Sets one style field on every listed annotation of the given kind ("shape" or "text").
OpResult setAnnotationStyle(Document& doc, const std::vector<std::string>& ids, std::string_view kind,
                            std::string_view field, const Value& value);
OpResult deleteAnnotations(Document& doc, const std::vector<std::string>& ids);

struct Placement {
  std::string id;
  double x = 0, y = 0;
};
/// Puts devices and annotations at new positions (devices by their centre, annotations by their top
/// left corner).
OpResult moveItems(Document& doc, const std::vector<Placement>& devices,
                   const std::vector<Placement>& annotations);

/// The program's clipboard: copies of devices and of the cables between them.
struct Clipboard {
  std::vector<Device> devices;
  std::vector<Cable> cables;
  bool empty() const { return devices.empty(); }
};
Clipboard copyDevices(const Document& doc, const std::vector<std::string>& deviceIds);

struct PasteOptions {
  int maxDevices = 100;
  bool snapping = true;
  bool taskTab = false;         // copies carry no teacher lock
  std::optional<Point> centre;  // paste centred on this point instead of 20 right and down
};
struct PasteResult {
  OpResult op;
  std::vector<std::string> deviceIds;  // the pasted devices
  Point offset;                        // how far the copies moved from the clipboard
};
/// Pastes the clipboard: new ids and labels, at most one TAB port (only when the tab has none), the
/// cables between pasted devices except those to a TAB port. Refused when the devices do not fit.
PasteResult pasteDevices(Document& doc, const Clipboard& clip, const PasteOptions& options, IdCounters& ids);
/// The label a pasted copy gets: its label without a trailing "-" and digits, "-" and one more than the
/// highest number already used after that base.
std::string pasteLabel(const Document& doc, std::string_view label);
/// Moves the clipboard by an offset so that repeated pastes cascade.
void shiftClipboard(Clipboard& clip, Point offset);

/// Whether two documents differ at most in where devices stand; the devices that moved are listed.
bool sameExceptPositions(const Document& a, const Document& b, std::vector<std::string>* moved);

/// Whether two documents are the same as far as saving goes (a booting device counts as on).
bool sameSnapshot(const Document& a, const Document& b);

}  // namespace orv::model
