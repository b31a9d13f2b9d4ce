/*
 * Keeps the program's workspaces, each an ordered list of tabs with a remembered active tab, plus
 * the index of the shown workspace. Every change tells the context what happened: showTab (and
 * with it tabShown) when the shown tab changes, recompute when tabs of the shown workspace change
 * in a way that affects its network, and otherwise notifyChanged. Tab ids go to tabsDropped before
 * those tabs leave the lists. In exam mode, examRefused posts a warning and stops adding,
 * switching, duplicating and removing workspaces, while removeTab refuses only the exam's task
 * tabs.
 */
#include "app/workspaces.h"

#include <algorithm>

#include "base/text.h"
#include "model/serialize.h"

namespace orv::app {

// Tries the base, then numbers from 2 upward until `taken` rejects a candidate. For example, if
// "Werkmap 2" is taken but "Werkmap 2 (2)" is free, it returns "Werkmap 2 (2)".
std::string freeName(const std::string& base, const std::function<bool(const std::string&)>& taken) {
  if (!taken(base)) return base;
  for (int n = 2;; ++n)
    if (std::string c = base + " (" + std::to_string(n) + ")"; !taken(c)) return c;
}

// The first workspace and tab get the fixed ids "ws1" and "tab1" rather than ids from the id
// source. Setting saved to the empty doc makes the starting tab count as not unsaved.
Workspaces::Workspaces(PartContext& ctx) : m_ctx(ctx) {
  WorkspaceState ws;
  ws.workspace = {"ws1", ctx.text({"app.werkmap1", {}, {}})};
  model::Tab tab;
  tab.id = "tab1";
  tab.workspaceId = "ws1";
  tab.name = ctx.text({"app.netwerk1", {}, {}});
  tab.saved = tab.doc;
  ws.activeTabId = tab.id;
  ws.tabs.push_back(std::move(tab));
  m_workspaces.push_back(std::move(ws));
}

// Falls back to the first tab when the remembered id matches none. This relies on a workspace
// never being left without tabs, which removeTab enforces by refusing to remove the last one.
const model::Tab& Workspaces::activeTab() const {
  const auto& ws = m_workspaces[m_active];
  for (const auto& t : ws.tabs)
    if (t.id == ws.activeTabId) return t;
  return ws.tabs.front();
}

// The const_cast is sound here because this overload is only reachable through a non-const object.
model::Tab& Workspaces::activeTabMut() {
  return const_cast<model::Tab&>(activeTab());
}

// Searches every workspace, not only the shown one, and returns null for an unknown id.
const model::Tab* Workspaces::findTab(std::string_view tabId) const {
  for (const auto& ws : m_workspaces)
    for (const auto& t : ws.tabs)
      if (t.id == tabId) return &t;
  return nullptr;
}

model::Tab* Workspaces::findTabMut(std::string_view tabId) {
  return const_cast<model::Tab*>(findTab(tabId));
}

bool Workspaces::inShownWorkspace(std::string_view tabId) const {
  const auto& tabs = m_workspaces[m_active].tabs;
  return std::any_of(tabs.begin(), tabs.end(), [&](const model::Tab& t) { return t.id == tabId; });
}

bool Workspaces::tabUnsaved(const model::Tab& tab) const {
  return !model::sameUnsavedSnapshot(tab.saved, tab.doc);
}

bool Workspaces::workspaceUnsaved(const WorkspaceState& ws) const {
  return std::any_of(ws.tabs.begin(), ws.tabs.end(), [this](const model::Tab& t) { return tabUnsaved(t); });
}

// Notifies even when the id matches no tab.
void Workspaces::markTabSaved(std::string_view tabId) {
  if (model::Tab* t = findTabMut(tabId)) t->saved = t->doc;
  m_ctx.notifyChanged();
}

void Workspaces::markWorkspaceSaved(std::string_view workspaceId) {
  for (auto& ws : m_workspaces)
    if (ws.workspace.id == workspaceId)
      for (auto& t : ws.tabs)
        t.saved = t.doc;
  m_ctx.notifyChanged();
}

// Needs exactly one workspace with one tab, no devices, cables or annotations in it, and no
// difference from its saved snapshot.
bool Workspaces::pristine() const {
  if (m_workspaces.size() != 1 || m_workspaces[0].tabs.size() != 1) return false;
  const model::Tab& t = m_workspaces[0].tabs[0];
  return t.doc.devices.empty() && t.doc.cables.empty() && t.doc.annotations.empty() && !tabUnsaved(t);
}

// Without an edit guard, or outside exam mode, this refuses nothing and posts nothing.
bool Workspaces::examRefused() {
  const EditGuard* guard = m_ctx.editGuard();
  if (!guard || !guard->examMode()) return false;
  m_ctx.warn({"app.jeBentBezigMet", {}, {}});
  return true;
}

// A fresh id comes from the context's id source. The saved snapshot is taken from the still-empty
// doc.
model::Tab Workspaces::makeTab(std::string workspaceId, std::string name) {
  model::Tab tab;
  tab.id = m_ctx.ids().newTab();
  tab.workspaceId = std::move(workspaceId);
  tab.name = std::move(name);
  tab.saved = tab.doc;
  return tab;
}

// Sets the shown workspace and its remembered tab before calling tabShown, so the context sees the
// new state.
void Workspaces::showTab(std::size_t workspace, std::string tabId) {
  m_active = workspace;
  m_workspaces[workspace].activeTabId = std::move(tabId);
  m_ctx.tabShown();
}

bool Workspaces::workspaceNameTaken(const std::string& name) const {
  return std::any_of(m_workspaces.begin(), m_workspaces.end(),
                     [&](const WorkspaceState& w) { return w.workspace.name == name; });
}

// The default name counts existing tabs and does not check for clashes. With three tabs the new
// one is "Netwerk 4", even if a tab with that name already exists.
bool Workspaces::newTab() {
  if (examRefused()) return false;
  WorkspaceState& ws = m_workspaces[m_active];
  const int max = m_ctx.settings().maxTabsPerWorkspace;
  if (static_cast<int>(ws.tabs.size()) >= max) {
    m_ctx.warn({"app.werkmapZitVol", {{"max", std::to_string(max)}}, {}});
    return false;
  }
  // "Netwerk" in every language, as the tab names of the program's files have it.
  model::Tab tab = makeTab(ws.workspace.id, "Netwerk " + std::to_string(ws.tabs.size() + 1));
  // The id is copied before the tab is moved into the list.
  std::string id = tab.id;
  ws.tabs.push_back(std::move(tab));
  showTab(m_active, id);
  return true;
}

bool Workspaces::newWorkspace() {
  if (examRefused()) return false;
  WorkspaceState ws;
  ws.workspace.id = m_ctx.ids().newWorkspace();
  // The catalog name is numbered by workspace count plus one. freeName adds a suffix if that name
  // is already in use, for example after a workspace was removed.
  ws.workspace.name =
      freeName(m_ctx.text({"app.werkmap", {{"v", std::to_string(m_workspaces.size() + 1)}}, {}}),
               [this](const std::string& n) { return workspaceNameTaken(n); });
  model::Tab tab = makeTab(ws.workspace.id, m_ctx.text({"app.netwerk1", {}, {}}));
  ws.activeTabId = tab.id;
  ws.tabs.push_back(std::move(tab));
  m_workspaces.push_back(std::move(ws));
  showTab(m_workspaces.size() - 1, m_workspaces.back().activeTabId);
  return true;
}

// Returns false without any warning for the already-shown tab or an unknown id. The exam check
// runs only once a real switch is about to happen.
bool Workspaces::switchTab(std::string_view tabId) {
  if (tabId == activeTab().id) return false;
  for (std::size_t w = 0; w < m_workspaces.size(); ++w)
    for (const auto& t : m_workspaces[w].tabs)
      if (t.id == tabId) {
        if (examRefused()) return false;
        showTab(w, t.id);
        return true;
      }
  return false;
}

bool Workspaces::switchWorkspace(std::string_view workspaceId) {
  for (std::size_t w = 0; w < m_workspaces.size(); ++w) {
    if (m_workspaces[w].workspace.id != workspaceId) continue;
    if (w == m_active) return false;
    if (examRefused()) return false;
    const auto& ws = m_workspaces[w];
    // The remembered id may no longer match a tab, so the first tab is the fallback.
    bool remembered = std::any_of(ws.tabs.begin(), ws.tabs.end(),
                                  [&](const model::Tab& t) { return t.id == ws.activeTabId; });
    showTab(w, remembered ? ws.activeTabId : ws.tabs.front().id);
    return true;
  }
  return false;
}

// Renaming to the current name returns false and notifies nothing.
bool Workspaces::renameTab(std::string_view tabId, std::string_view name) {
  const std::string n = trim(name);
  if (n.empty()) return false;
  for (auto& ws : m_workspaces)
    for (auto& t : ws.tabs)
      if (t.id == tabId && t.name != n) {
        t.name = n;
        // Renaming a tab in the shown workspace triggers a full recompute. Renaming a tab
        // elsewhere only notifies.
        if (&ws == &m_workspaces[m_active])
          m_ctx.recompute();  // devices of joined tabs carry their tab's name
        else
          m_ctx.notifyChanged();
        return true;
      }
  return false;
}

bool Workspaces::renameWorkspace(std::string_view workspaceId, std::string_view name) {
  const std::string n = trim(name);
  if (n.empty()) return false;
  for (auto& ws : m_workspaces)
    if (ws.workspace.id == workspaceId && ws.workspace.name != n) {
      ws.workspace.name = n;
      m_ctx.notifyChanged();
      return true;
    }
  return false;
}

bool Workspaces::duplicateTab(std::string_view tabId) {
  for (std::size_t w = 0; w < m_workspaces.size(); ++w) {
    WorkspaceState& ws = m_workspaces[w];
    auto it =
        std::find_if(ws.tabs.begin(), ws.tabs.end(), [&](const model::Tab& t) { return t.id == tabId; });
    if (it == ws.tabs.end()) continue;
    if (examRefused()) return false;
    const int max = m_ctx.settings().maxTabsPerWorkspace;
    if (static_cast<int>(ws.tabs.size()) >= max) {
      m_ctx.warn({"app.werkmapZitVol", {{"max", std::to_string(max)}}, {}});
      return false;
    }
    // Name clashes are checked only against tabs of the same workspace.
    auto taken = [&](const std::string& n) {
      return std::any_of(ws.tabs.begin(), ws.tabs.end(), [&](const model::Tab& t) { return t.name == n; });
    };
    // " (Kopie)" in every language; further copies are numbered.
    std::string name = it->name + " (Kopie)";
    // Once "X (Kopie)" is taken, names come from the catalog's "app.kopie" with n = 2, 3, and so
    // on, until one is free.
    for (int n = 2; taken(name); ++n)
      name = m_ctx.text({"app.kopie", {{"base", it->name}, {"n", std::to_string(n)}}, {}});
    model::Tab copy = makeTab(ws.workspace.id, name);
    // Only the network is copied. The saved snapshot stays the empty one from makeTab, not the
    // original's.
    copy.doc = it->doc;
    std::string id = copy.id;
    // The copy goes directly after the original and is then shown.
    ws.tabs.insert(it + 1, std::move(copy));
    showTab(w, id);
    return true;
  }
  return false;
}

bool Workspaces::duplicateWorkspace(std::string_view workspaceId) {
  for (std::size_t w = 0; w < m_workspaces.size(); ++w) {
    if (m_workspaces[w].workspace.id != workspaceId) continue;
    if (examRefused()) return false;
    const WorkspaceState& original = m_workspaces[w];
    WorkspaceState ws;
    ws.workspace.id = m_ctx.ids().newWorkspace();
    // The name is built while `original` still refers into m_workspaces. The insert further down
    // can reallocate the list and leave that reference dangling.
    std::string name = original.workspace.name + " (Kopie)";
    for (int n = 2; workspaceNameTaken(name); ++n)
      name = m_ctx.text({"app.kopie", {{"base", original.workspace.name}, {"n", std::to_string(n)}}, {}});
    ws.workspace.name = name;
    // Each copied tab keeps its name but gets a fresh id and the new workspace's id.
    for (const auto& t : original.tabs) {
      model::Tab copy = makeTab(ws.workspace.id, t.name);
      copy.doc = t.doc;
      ws.tabs.push_back(std::move(copy));
    }
    ws.activeTabId = ws.tabs.front().id;
    // The copy goes directly after the original, so it sits at index w + 1 and is shown at its
    // first tab.
    m_workspaces.insert(m_workspaces.begin() + static_cast<std::ptrdiff_t>(w) + 1, std::move(ws));
    showTab(w + 1, m_workspaces[w + 1].activeTabId);
    return true;
  }
  return false;
}

bool Workspaces::removeTab(std::string_view tabId) {
  for (std::size_t w = 0; w < m_workspaces.size(); ++w) {
    WorkspaceState& ws = m_workspaces[w];
    auto it =
        std::find_if(ws.tabs.begin(), ws.tabs.end(), [&](const model::Tab& t) { return t.id == tabId; });
    if (it == ws.tabs.end()) continue;
    // The last tab of a workspace is always refused, even outside exam mode.
    if (ws.tabs.size() <= 1) {
      m_ctx.warn({"app.hetLaatsteTabbladVan", {}, {}});
      return false;
    }
    const EditGuard* guard = m_ctx.editGuard();
    if (guard && guard->examMode() && guard->isTaskTab(tabId)) {
      m_ctx.warn({"app.jeBentBezigMet", {}, {}});
      return false;
    }
    // `shown` means the tab is on screen. `remembered` means it is its workspace's remembered tab,
    // whether or not that workspace is shown.
    const bool shown = w == m_active && ws.activeTabId == tabId;
    const bool remembered = ws.activeTabId == tabId;
    const std::size_t index = static_cast<std::size_t>(it - ws.tabs.begin());
    // The context hears of the drop while the tab still exists.
    m_ctx.tabsDropped({std::string(tabId)});
    ws.tabs.erase(it);
    // The neighbour before the removed tab becomes remembered. For tabs A, B, C, removing B gives
    // A, and removing A gives B, which has moved to index 0.
    if (remembered) ws.activeTabId = ws.tabs[index > 0 ? index - 1 : 0].id;
    if (shown)
      showTab(w, ws.activeTabId);
    else if (w == m_active)
      m_ctx.recompute();  // the shown network may have joined the removed tab
    else
      m_ctx.notifyChanged();
    return true;
  }
  return false;
}

bool Workspaces::removeWorkspace(std::string_view workspaceId) {
  for (std::size_t w = 0; w < m_workspaces.size(); ++w) {
    if (m_workspaces[w].workspace.id != workspaceId) continue;
    if (m_workspaces.size() <= 1) {
      m_ctx.warn({"app.deLaatsteWerkmapKan", {}, {}});
      return false;
    }
    if (examRefused()) return false;
    std::vector<std::string> dropped;
    for (const auto& t : m_workspaces[w].tabs)
      dropped.push_back(t.id);
    m_ctx.tabsDropped(dropped);
    const bool shown = w == m_active;
    m_workspaces.erase(m_workspaces.begin() + static_cast<std::ptrdiff_t>(w));
    if (shown) {
      // After removing the shown workspace, the first remaining one is shown at its remembered
      // tab.
      showTab(0, m_workspaces[0].activeTabId);
    } else {
      // The shown index moves down if an earlier workspace was removed. With shown index 2,
      // removing index 0 makes it 1.
      if (m_active > w) --m_active;
      m_ctx.notifyChanged();
    }
    return true;
  }
  return false;
}

void Workspaces::addOpenedTabs(std::vector<model::Tab> tabs, bool newWorkspace, bool replacePristine,
                               std::string_view name) {
  std::size_t target;
  if (newWorkspace) {
    WorkspaceState ws;
    // When replacing the pristine program, the new workspace keeps workspace 0's id and takes that
    // slot. Its name is not suffixed because every other workspace is being dropped.
    ws.workspace.id = replacePristine ? m_workspaces[0].workspace.id : m_ctx.ids().newWorkspace();
    const std::string base =
        name.empty() ? m_ctx.text({"app.werkmap", {{"v", std::to_string(m_workspaces.size() + 1)}}, {}})
                     : std::string(name);
    ws.workspace.name = replacePristine
                            ? base
                            : freeName(base, [this](const std::string& n) { return workspaceNameTaken(n); });
    if (replacePristine) {
      std::vector<std::string> dropped;
      // All tabs of every workspace are reported as dropped, since the whole pristine program is
      // replaced.
      for (const auto& w : m_workspaces)
        for (const auto& t : w.tabs)
          dropped.push_back(t.id);
      m_ctx.tabsDropped(dropped);
      m_workspaces[0] = std::move(ws);
      target = 0;
    } else {
      m_workspaces.push_back(std::move(ws));
      target = m_workspaces.size() - 1;
    }
  } else {
    target = m_active;
    if (replacePristine) {
      // The empty tab makes room for the opened one.
      m_ctx.tabsDropped({m_workspaces[target].tabs[0].id});
      m_workspaces[target].tabs.clear();
    }
  }
  WorkspaceState& ws = m_workspaces[target];
  std::string firstId;
  for (auto& tab : tabs) {
    tab.workspaceId = ws.workspace.id;
    // An empty name becomes the default tab name. Names are made unique within the target
    // workspace, including among the tabs just added.
    tab.name = freeName(tab.name.empty() ? m_ctx.text({"app.netwerk1", {}, {}}) : tab.name,
                        [&](const std::string& n) {
                          return std::any_of(ws.tabs.begin(), ws.tabs.end(),
                                             [&](const model::Tab& t) { return t.name == n; });
                        });
    // The first added tab is the one shown afterwards.
    if (firstId.empty()) firstId = tab.id;
    ws.tabs.push_back(std::move(tab));
  }
  // The counter moves past every id in all open tabs.
  for (const auto& w : m_workspaces)
    for (const auto& tab : w.tabs)
      m_ctx.ids().raiseAbove(tab.doc);
  showTab(target, firstId);
}

}  // namespace orv::app
