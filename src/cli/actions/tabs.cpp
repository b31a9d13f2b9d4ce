/*
 * Carries out the tab and workspace lines: info, a listing as the tab strip shows it, and the tab
 * and workspace commands. tab and workspace are built the same way. new and rename act on the
 * active item, duplicate and close act on a named item or else the active one, and switch needs a
 * name. Names are resolved through c.tabNamed or c.workspaceNamed, which yield null on failure.
 * new and duplicate print the name of whichever item is active afterwards.
 */
#include "cli/actions/tabs.h"

#include "cli/script.h"

namespace orv::cli {

bool runInfo(ActionContext& c, const Words& w) {
  if (w.size() != 1) return c.fail("usage: info");
  printTab(c.out(), c.app().activeTab().id, c.app().activeTab().name, c.app().document());
  return true;
}

bool runTabs(ActionContext& c, const Words& w) {
  if (w.size() != 1) return c.fail("usage: tabs");
  // As the tab strip shows them: the shown ones marked, a dot after unsaved changes.
  app::Application& app = c.app();
  // The shown workspace and tab are marked by comparing ids.
  const std::string& shownWs = app.activeWorkspace().workspace.id;
  const std::string& shownTab = app.activeTab().id;
  for (const auto& ws : app.workspaces()) {
    c.out() << (ws.workspace.id == shownWs ? "* " : "  ") << ws.workspace.name
            << (app.workspaceUnsaved(ws) ? " •" : "") << "\n";
    for (const auto& t : ws.tabs)
      c.out() << (t.id == shownTab ? "  * " : "    ") << t.name << (app.tabUnsaved(t) ? " •" : "") << "\n";
  }
  return true;
}

bool runTab(ActionContext& c, const Words& w) {
  const std::string usage = "usage: tab new | rename NAME | duplicate [NAME] | close [NAME] | switch NAME";
  // Every form has either two or three words.
  if (w.size() < 2 || w.size() > 3) return c.fail(usage);
  app::Application& app = c.app();
  const std::string& what = w[1];
  const bool named = w.size() == 3;
  // new takes no name, so `tab new X` falls through to the usage message.
  if (what == "new" && !named) {
    if (app.newTab()) c.out() << app.activeTab().name << "\n";
    return true;
  }
  if (what == "rename" && named) {
    app.renameTab(app.activeTab().id, w[2]);
    return true;
  }
  if (what == "duplicate" || what == "close" || (what == "switch" && named)) {
    // Without a name, duplicate and close act on the active tab.
    const model::Tab* tab = named ? c.tabNamed(w[2]) : &app.activeTab();
    if (!tab) return false;
    // The id is copied so the calls below do not read through tab once the tabs change.
    const std::string id = tab->id;
    if (what == "duplicate") {
      // The name printed is that of whichever tab is active after duplicateTab.
      if (app.duplicateTab(id)) c.out() << app.activeTab().name << "\n";
    } else if (what == "close") {
      app.removeTab(id);
    } else {
      app.switchTab(id);
    }
    return true;
  }
  return c.fail(usage);
}

bool runWorkspace(ActionContext& c, const Words& w) {
  const std::string usage =
      "usage: workspace new | rename NAME | duplicate [NAME] | close [NAME] | switch NAME";
  if (w.size() < 2 || w.size() > 3) return c.fail(usage);
  app::Application& app = c.app();
  const std::string& what = w[1];
  const bool named = w.size() == 3;
  if (what == "new" && !named) {
    if (app.newWorkspace()) c.out() << app.activeWorkspace().workspace.name << "\n";
    return true;
  }
  if (what == "rename" && named) {
    app.renameWorkspace(app.activeWorkspace().workspace.id, w[2]);
    return true;
  }
  if (what == "duplicate" || what == "close" || (what == "switch" && named)) {
    // Without a name, duplicate and close act on the active workspace; switch always needs a name.
    const app::WorkspaceState* ws = named ? c.workspaceNamed(w[2]) : &app.activeWorkspace();
    if (!ws) return false;
    // The id is copied so the calls below do not read through ws once the workspaces change.
    const std::string id = ws->workspace.id;
    if (what == "duplicate") {
      if (app.duplicateWorkspace(id)) c.out() << app.activeWorkspace().workspace.name << "\n";
    } else if (what == "close") {
      app.removeWorkspace(id);
    } else {
      app.switchWorkspace(id);
    }
    return true;
  }
  return c.fail(usage);
}

}  // namespace orv::cli
