#include "cli/actions/files.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>

#include "app/envelope.h"

namespace orv::cli {

namespace {

// As the window saves: a failed write says why and leaves the unsaved marker as it was.
bool written(app::Application& app, const std::string& path, const std::string& text) {
  if (auto error = app::writeFileAtomically(path, text)) {
    app.showWarning({"app.opslaanMislukt", {{"reason", *error}}, {}});
    return false;
  }
  return true;
}

}  // namespace

bool runFile(ActionContext& c, const Words& w) {
  const std::string usage = "usage: file save PATH | file save-workspace PATH | file open PATH [add|new]";
  if (w.size() < 3) return c.fail(usage);
  app::Application& app = c.app();
  const std::string& what = w[1];
  const std::string& path = w[2];
  if (what == "save" && w.size() == 3) {
    const std::string tabId = app.activeTab().id;
    if (written(app, path, app.networkFileText(tabId))) app.tabSaved(tabId);
    return true;
  }
  if (what == "save-workspace" && w.size() == 3) {
    const std::string wsId = app.activeWorkspace().workspace.id;
    if (written(app, path, app.workspaceFileText(wsId))) app.workspaceSaved(wsId);
    return true;
  }
  if (what == "open" && (w.size() == 3 || (w.size() == 4 && (w[3] == "add" || w[3] == "new")))) {
    const std::optional<std::string> text = readTextFile(path);
    if (!text) {
      app.showWarning({"app.konHetBestandNiet4", {}, {}});
      return true;
    }
    // The line answers the placement question the window asks when the program is not pristine: add to
    // (or merge with) the shown workspace, or open as a new workspace.
    const bool asNewWorkspace = w.size() == 4 && w[3] == "new";
    app.openNetworkFile(std::filesystem::path(path).filename().string(), *text,
                        [asNewWorkspace](bool, std::size_t) { return std::optional<bool>(asNewWorkspace); });
    return true;
  }
  return c.fail(usage);
}

bool runExport(ActionContext& c, const Words& w) {
  if (w.size() != 2) return c.fail("usage: export FILE");
  std::ofstream f(w[1], std::ios::binary | std::ios::trunc);
  if (!f) return c.fail("cannot write '" + w[1] + "'");
  f << c.app().exportActiveTab() << "\n";
  if (!f) return c.fail("cannot write '" + w[1] + "'");
  return true;
}

}  // namespace orv::cli
