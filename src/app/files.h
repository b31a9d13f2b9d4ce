#pragma once
// Files: opening network and workspace files with their checks and placement, the sealed texts that
// saving writes, and the JSON export.
#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "app/part_context.h"
#include "app/workspaces.h"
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
  /// The sealed file texts of a tab and of a workspace.
  std::string networkFileText(std::string_view tabId) const;
  std::string workspaceFileText(std::string_view workspaceId) const;
  /// After a successful write: the written state counts as saved, with the notice.
  void tabSaved(std::string_view tabId);
  void workspaceSaved(std::string_view workspaceId);
  std::string exportActiveTab() const;

 private:
  PartContext& m_ctx;
  Workspaces& m_workspaces;
};

}  // namespace orv::app
