#pragma once
// Workspaces and their tabs: which exist, which is shown, their names and whether they hold unsaved work.
#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "app/part_context.h"
#include "model/document.h"

namespace orv::app {

struct WorkspaceState {
  model::Workspace workspace;
  std::vector<model::Tab> tabs;
  std::string activeTabId;
};

class Workspaces {
 public:
  /// Starts with the first workspace "ws1" holding the first tab "tab1".
  explicit Workspaces(PartContext& ctx);

  const std::vector<WorkspaceState>& all() const { return m_workspaces; }
  const WorkspaceState& active() const { return m_workspaces[m_active]; }
  std::size_t activeIndex() const { return m_active; }
  const model::Tab& activeTab() const;
  model::Tab& activeTabMut();
  const model::Tab* findTab(std::string_view tabId) const;
  model::Tab* findTabMut(std::string_view tabId);
  /// Whether a tab belongs to the shown workspace (its network is the derived one).
  bool inShownWorkspace(std::string_view tabId) const;

  bool tabUnsaved(const model::Tab& tab) const;
  bool workspaceUnsaved(const WorkspaceState& ws) const;
  /// The tab's content counts as saved from now on.
  void markTabSaved(std::string_view tabId);
  void markWorkspaceSaved(std::string_view workspaceId);
  /// One workspace with one empty tab and nothing unsaved.
  bool pristine() const;

  // A refusal posts its message as a warning notice and changes nothing.
  bool newTab();
  bool newWorkspace();
  /// Shows a tab (of any workspace).
  bool switchTab(std::string_view tabId);
  /// Shows a workspace at its remembered tab.
  bool switchWorkspace(std::string_view workspaceId);
  /// Renames to the trimmed text; an empty text changes nothing.
  bool renameTab(std::string_view tabId, std::string_view name);
  bool renameWorkspace(std::string_view workspaceId, std::string_view name);
  bool duplicateTab(std::string_view tabId);
  bool duplicateWorkspace(std::string_view workspaceId);
  /// Removes a tab (the unsaved question is the caller's).
  bool removeTab(std::string_view tabId);
  bool removeWorkspace(std::string_view workspaceId);
  /// In an exam no workspace or tab may be added, switched or opened: posts why.
  bool examRefused();

  /// Puts opened tabs (with fresh ids) into the program and shows the first: into a new workspace named
  /// after `name`, or the shown one. In the pristine program they replace the empty tab (or workspace).
  void addOpenedTabs(std::vector<model::Tab> tabs, bool newWorkspace, bool replacePristine,
                     std::string_view name);

 private:
  model::Tab makeTab(std::string workspaceId, std::string name);
  void showTab(std::size_t workspace, std::string tabId);
  bool workspaceNameTaken(const std::string& name) const;

  PartContext& m_ctx;
  std::vector<WorkspaceState> m_workspaces;
  std::size_t m_active = 0;
};

/// "name", else "name (2)", "name (3)", ... the first one not taken.
std::string freeName(const std::string& base, const std::function<bool(const std::string&)>& taken);

}  // namespace orv::app
