/*
 * Brings opened files into the workspaces and produces the sealed texts that saving writes.
 * openNetworkFile checks the .orv extension and the envelope and goes through openDocument, which
 * picks the shown workspace or a new one. openResultNetwork rebuilds a bare network from a
 * handed-in result. Both end in placeTabs, which applies the tab limit, gives each tab a fresh id,
 * redirects TAB-port links, marks the tabs saved, hands them to Workspaces and reports devices
 * still booting.
 */
#include "app/files.h"

#include <map>

#include "app/envelope.h"
#include "base/text.h"

namespace orv::app {

Files::Files(PartContext& ctx, Workspaces& workspaces) : m_ctx(ctx), m_workspaces(workspaces) {}

bool Files::openDocument(const model::ReadResult& read, std::string_view name,
                         const AskNewWorkspace& askNew) {
  using Kind = model::ReadResult::Kind;
  if (read.kind == Kind::Refused) {
    m_ctx.warn(read.error);
    return false;
  }
  // The tabs the file brings, with the ids the file gave them.
  std::vector<model::ReadTab> incoming;
  // A single network becomes one tab named after the file. It has no file id, so no link is
  // redirected to it.
  if (read.kind == Kind::Network)
    incoming.push_back({std::nullopt, std::string(name), read.network});
  else
    incoming = read.tabs;
  const bool workspaceFile = read.kind == Kind::Workspace;

  // Where they go: a pristine program takes them without asking; otherwise the user chooses.
  const bool wasPristine = m_workspaces.pristine();
  // In a pristine program a workspace file goes to a new workspace, and a network goes to the
  // shown one with replacePristine set.
  bool newWorkspace = workspaceFile;
  if (!wasPristine) {
    // Without an asker the file kind decides, as in the pristine case; an empty answer cancels the
    // open.
    std::optional<bool> choice =
        askNew ? askNew(workspaceFile, incoming.size()) : std::optional<bool>(workspaceFile);
    if (!choice) return false;
    newWorkspace = *choice;
  }
  return placeTabs(incoming, newWorkspace, wasPristine, name);
}

bool Files::placeTabs(const std::vector<model::ReadTab>& incoming, bool newWorkspace, bool replacePristine,
                      std::string_view name) {
  // The limit applies only when adding to the shown workspace. For example, max 8 with 6 tabs
  // leaves room 2, so a 3-tab file gets the room message and a single tab the full one.
  if (!newWorkspace && !replacePristine) {
    const int max = m_ctx.settings().maxTabsPerWorkspace;
    const int room = max - static_cast<int>(m_workspaces.active().tabs.size());
    const int adding = static_cast<int>(incoming.size());
    if (adding > room) {
      if (adding == 1 || room <= 0)
        m_ctx.warn({"app.werkmapZitVol", {{"max", std::to_string(max)}}, {}});
      else
        m_ctx.warn({"app.openenInWerkmapLuktNiet",
                    {{"room", std::to_string(room)},
                     {"adding", std::to_string(adding)},
                     {"max", std::to_string(max)}},
                    {}});
      return false;
    }
  }

  // Fresh tab ids; TAB-port links that named a tab of the same file follow them.
  std::map<std::string, std::string> renamed;
  std::vector<model::Tab> tabs;
  for (const auto& in : incoming) {
    model::Tab tab;
    tab.id = m_ctx.ids().newTab();
    if (in.id) renamed[*in.id] = tab.id;
    tab.name = in.name;
    tab.doc = in.doc;
    tabs.push_back(std::move(tab));
  }
  for (auto& tab : tabs) {
    for (std::size_t i = 0; i < tab.doc.devices.size(); ++i) {
      if (!tab.doc.devices[i].tabPort) continue;
      // A link naming a tab outside this file is not in the map and stays unchanged.
      for (auto& link : tab.doc.devices.mut(i).tabPort->links)
        if (auto it = renamed.find(link); it != renamed.end()) link = it->second;
    }
    // The saved copy is taken after the links are rewritten, so each new tab starts without
    // unsaved changes.
    tab.saved = tab.doc;
  }
  m_workspaces.addOpenedTabs(std::move(tabs), newWorkspace, replacePristine, name);
  // Devices saved while booting finish booting.
  std::vector<std::string> booting;
  // Only the active tab is scanned, once addOpenedTabs has placed the new tabs.
  for (const auto& d : m_workspaces.activeTab().doc.devices)
    if (d.powerState == std::optional<std::string>("booting")) booting.push_back(d.id);
  m_ctx.devicesBooting(booting);
  return true;
}

bool Files::openNetworkFile(std::string_view fileName, std::string_view fileText,
                            const AskNewWorkspace& askNew) {
  if (m_workspaces.examRefused()) return false;
  std::string base(fileName);
  if (auto slash = base.find_last_of("/\\"); slash != std::string::npos) base = base.substr(slash + 1);
  // The extension check ignores case, so "Net.ORV" passes and names the tab "Net".
  if (base.size() < 4 || toLower(base.substr(base.size() - 4)) != ".orv") {
    m_ctx.warn({"app.konHetBestandNiet3", {{"NETWORK_FILE_EXTENSION", "orv"}}, {}});
    return false;
  }
  const Unsealed opened = unseal(fileText, envelopeKey());
  if (!opened.ok()) {
    m_ctx.warn({opened.failure == Unsealed::Failure::Legacy ? "app.ditIsEenOuder" : "app.konHetBestandNiet4",
                {},
                {}});
    return false;
  }
  return openDocument(model::readDocument(opened.json), base.substr(0, base.size() - 4), askNew);
}

bool Files::openResultNetwork(const Value& result) {
  if (m_workspaces.examRefused()) return false;
  // Only the network itself: whatever else a result holds stays out of the tab.
  Object root{{"version", 1}};
  if (const Value* network = result.get("network"))
    for (const char* field : {"devices", "cables", "annotations"})
      if (const Value* v = network->get(field)) root.set(field, *v);
  const model::ReadResult read = model::readDocumentValue(Value(std::move(root)));
  if (read.kind != model::ReadResult::Kind::Network) {
    m_ctx.warn({"task.regradeNoNetwork", {}, {}});
    return false;
  }
  const Value* student = result.get("student");
  const std::string name = student ? trim(student->stringOr("name")) : std::string();
  const std::string className = student ? trim(student->stringOr("className")) : std::string();
  std::string tabName = name;
  // Name and class give "Sam (4A)", a class alone gives "(4A)", and neither gives an empty name.
  if (!className.empty()) tabName += (name.empty() ? "(" : " (") + className + ")";
  return placeTabs({{std::nullopt, tabName, read.network}}, false, false, tabName);
}

std::string Files::networkFileText(std::string_view tabId) const {
  const model::Tab* tab = m_workspaces.findTab(tabId);
  // An unknown tab id gives empty text, as does an unknown workspace id below.
  return tab ? seal(model::writeTabDocument(tab->doc), envelopeKey()) : std::string();
}

std::string Files::workspaceFileText(std::string_view workspaceId) const {
  for (const auto& ws : m_workspaces.all()) {
    if (ws.workspace.id != workspaceId) continue;
    std::vector<model::NamedTab> tabs;
    for (const auto& t : ws.tabs)
      tabs.push_back({t.id, t.name, &t.doc});
    return seal(model::writeWorkspaceDocument(tabs), envelopeKey());
  }
  return {};
}

void Files::tabSaved(std::string_view tabId) {
  m_workspaces.markTabSaved(tabId);
  m_ctx.notice({"app.netwerkOpgeslagen", {}, {}});
}

void Files::workspaceSaved(std::string_view workspaceId) {
  m_ctx.notice({"app.werkmapOpgeslagen", {}, {}});
  m_workspaces.markWorkspaceSaved(workspaceId);
}

std::string Files::exportActiveTab() const {
  return model::writeJsonExport(m_workspaces.activeTab().doc);
}

}  // namespace orv::app
