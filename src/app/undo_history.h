#pragma once
// Undo and redo per tab. Each recorded change keeps the state before it; changes made during an
// interaction (a drag, drawing a cable or a frame, typing in a text box) are recorded once, when it ends.
#include <cstddef>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "model/document.h"

namespace orv::app {

/// A tab's undo history: the states before each recorded change, the undone ones, and the last recorded
/// state.
struct History {
  std::vector<model::Document> past, future;
  model::Document baseline;
};
inline constexpr std::size_t kUndoLimit = 100;

class UndoHistory {
 public:
  const History* history(std::string_view tabId) const;
  /// The tab's current state becomes the recorded one without an entry (a tab is shown, a file opened).
  void resetBaseline(const std::string& tabId, const model::Document& doc);
  /// Records a change of the tab unless an interaction is running or nothing changed.
  void record(const std::string& tabId, const model::Document& doc);
  bool canUndo(std::string_view tabId) const;
  bool canRedo(std::string_view tabId) const;
  /// The state to restore for an undo or redo of the tab whose current state is `current`; the restored
  /// state becomes the baseline.
  std::optional<model::Document> undo(const std::string& tabId, const model::Document& current);
  std::optional<model::Document> redo(const std::string& tabId, const model::Document& current);
  void beginInteraction() { ++m_interactions; }
  /// True when the last running interaction ended (its changes are then to be recorded).
  bool endInteraction();
  bool interacting() const { return m_interactions > 0; }
  /// Forgets a tab's history.
  void drop(std::string_view tabId);

 private:
  std::map<std::string, History, std::less<>> m_history;
  int m_interactions = 0;
};

}  // namespace orv::app
