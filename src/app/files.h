#pragma once
// Files: opening network and workspace files with their checks and placement, the sealed texts that
// saving writes, and the JSON export.
#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/part_context.h"
#include "app/workspaces.h"
#include "base/value.h"
#include "model/serialize.h"

namespace orv::app {

/// Where an opened file goes when the program is not pristine: true for a new workspace, nothing to
/// cancel.
using AskNewWorkspace = std::function<std::optional<bool>(bool workspace, std::size_t tabs)>;

class Files {
 public:
  Files(PartContext& ctx, Workspaces& workspaces);

  /// Puts what a file held into the program: into the pristine program without asking, otherwise into the
  /// shown workspace or a new one as `askNew` answers. Opened tabs get fresh ids, unique names and start
  /// clean; the first is shown.
  bool openDocument(const model::ReadResult& read, std::string_view name, const AskNewWorkspace& askNew);
  /// Opens the text of a ".orv" file (a network or a workspace) with every check and its message.
  bool openNetworkFile(std::string_view fileName, std::string_view fileText, const AskNewWorkspace& askNew);
  /// Adds the network a handed-in result holds as a new, clean tab of the shown workspace, named by the
  /// student and the class ("Sam (4A)"), within the tab limit and not in exam mode.
  bool openResultNetwork(const Value& result);
  /// The sealed file texts of a tab and of a workspace.
  std::string networkFileText(std::string_view tabId) const;
  std::string workspaceFileText(std::string_view workspaceId) const;
  /// After a successful write: the written state counts as saved, with the notice.
  void tabSaved(std::string_view tabId);
  void workspaceSaved(std::string_view workspaceId);
  std::string exportActiveTab() const;

 private:
  /// Puts the tabs of a file into the shown workspace (within the tab limit, unless they replace the
  /// pristine tab) or into a new one.
  bool placeTabs(const std::vector<model::ReadTab>& incoming, bool newWorkspace, bool replacePristine,
                 std::string_view name);

  PartContext& m_ctx;
  Workspaces& m_workspaces;
};

}  // namespace orv::app
