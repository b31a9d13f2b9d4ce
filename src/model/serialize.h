#pragma once
// The plain-text forms of a network document: tab and workspace documents, the JSON export, the
// unsaved-changes snapshot, and reading them back with their acceptance rules.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/message.h"
#include "base/value.h"
#include "model/document.h"

namespace orv::model {

Value deviceToValue(const Device& d);
/// A device record when it passes the reading rules (text id, known type, text label, finite x and y,
/// object config); sizes that drive work are clamped to their ranges.
std::optional<Device> deviceFromValue(const Value& v);
Value cableToValue(const Cable& c);
std::optional<Cable> cableFromValue(const Value& v);
Value annotationToValue(const Annotation& a);
std::optional<Annotation> annotationFromValue(const Value& v);

/// The default restrictions record of a task; a document writes its restrictions only when they differ.
Value defaultRestrictions();
/// The restrictions with every field of the wrong type replaced by its default.
Value normalizeRestrictions(const Value& v);

/// {version 1, devices, cables, annotations, [restrictions], [taskDraft]} as a Value.
Value tabDocumentValue(const Document& doc);
std::string writeTabDocument(const Document& doc);
struct NamedTab {
  std::string id;
  std::string name;
  const Document* doc;
};
Value workspaceDocumentValue(const std::vector<NamedTab>& tabs);
std::string writeWorkspaceDocument(const std::vector<NamedTab>& tabs);
/// The JSON export of a tab: {version 1, devices, cables, annotations}.
std::string writeJsonExport(const Document& doc);
/// The compact form compared against a tab's saved snapshot; booting devices count as on.
std::string unsavedSnapshot(const Document& doc);
/// Whether two documents have the same compact snapshot: shared records count as the same without being
/// written, so comparing a tab with its saved state costs only what changed.
bool sameUnsavedSnapshot(const Document& a, const Document& b);

struct ReadTab {
  std::optional<std::string> id;  // the id the file gave the tab, if any
  std::string name;
  Document doc;
};

/// What a file held: one network, or the tabs of a workspace, or the message that refuses it.
struct ReadResult {
  enum class Kind { Network, Workspace, Refused } kind = Kind::Refused;
  Document network;
  std::vector<ReadTab> tabs;
  Message error;
};

ReadResult readDocument(std::string_view text);
ReadResult readDocumentValue(const Value& root);

}  // namespace orv::model
