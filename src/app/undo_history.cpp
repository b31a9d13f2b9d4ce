/*
 * Keeps one History per tab. record pushes the previous baseline onto past when the document has
 * changed, clears future and makes the document the new baseline. undo and redo move states
 * between past, future and the caller's current document, and the restored state becomes the
 * baseline. While the interaction counter is above zero, record does nothing and undo and redo are
 * refused.
 */
#include "app/undo_history.h"

#include "model/editing.h"

namespace orv::app {

const History* UndoHistory::history(std::string_view tabId) const {
  auto it = m_history.find(tabId);
  return it == m_history.end() ? nullptr : &it->second;
}

void UndoHistory::resetBaseline(const std::string& tabId, const model::Document& doc) {
  m_history[tabId].baseline = doc;
}

void UndoHistory::record(const std::string& tabId, const model::Document& doc) {
  // Changes during an interaction are recorded once endInteraction returns true and the caller
  // records again.
  if (m_interactions > 0) return;
  History& h = m_history[tabId];
  // A document sameSnapshot counts as equal still replaces the baseline, but adds no entry.
  if (model::sameSnapshot(h.baseline, doc)) {
    h.baseline = doc;
    return;
  }
  h.past.push_back(std::move(h.baseline));
  // Keeps at most kUndoLimit entries: the 101st drops the oldest.
  if (h.past.size() > kUndoLimit) h.past.erase(h.past.begin());
  h.future.clear();
  h.baseline = doc;
}

bool UndoHistory::canUndo(std::string_view tabId) const {
  const History* h = history(tabId);
  return h && !h->past.empty() && m_interactions == 0;
}

bool UndoHistory::canRedo(std::string_view tabId) const {
  const History* h = history(tabId);
  return h && !h->future.empty() && m_interactions == 0;
}

std::optional<model::Document> UndoHistory::undo(const std::string& tabId, const model::Document& current) {
  if (!canUndo(tabId)) return std::nullopt;
  // The history exists, because canUndo has already checked it.
  History& h = m_history[tabId];
  // The baseline is the recorded form of the current state.
  model::Document previous = std::move(h.past.back());
  h.past.pop_back();
  h.future.push_back(current);
  h.baseline = previous;
  return previous;
}

std::optional<model::Document> UndoHistory::redo(const std::string& tabId, const model::Document& current) {
  if (!canRedo(tabId)) return std::nullopt;
  History& h = m_history[tabId];
  model::Document next = std::move(h.future.back());
  h.future.pop_back();
  h.past.push_back(current);
  if (h.past.size() > kUndoLimit) h.past.erase(h.past.begin());
  h.baseline = next;
  return next;
}

bool UndoHistory::endInteraction() {
  // Extra end calls keep the counter at zero and return false.
  if (m_interactions == 0) return false;
  return --m_interactions == 0;
}

void UndoHistory::drop(std::string_view tabId) {
  // An unknown tab is ignored.
  if (auto it = m_history.find(tabId); it != m_history.end()) m_history.erase(it);
}

}  // namespace orv::app
