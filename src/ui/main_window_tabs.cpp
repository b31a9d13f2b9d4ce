// The main window's handling of tabs and workspaces: closing or deleting one from the tab bar, asking
// first whether to save unsaved work, and the tab port's settings.
#include "ui/main_window.h"

#include <QMessageBox>
#include <QPushButton>

#include "app/application.h"
#include "i18n/catalog.h"
#include "ui/tab_strip.h"

namespace orv::ui {

// Connects the tab strip's three requests to this window and sets askUnsaved. closeTab and
// closeWorkspace both call askUnsaved, and it is only set here.
void MainWindow::connectTabStrip() {
  connect(m_tabStrip, &TabStrip::closeTabRequested, this,
          [this](const QString& id, bool del) { closeTab(id.toStdString(), del); });
  connect(m_tabStrip, &TabStrip::closeWorkspaceRequested, this,
          [this](const QString& id, bool del) { closeWorkspace(id.toStdString(), del); });
  // The strip's argument is ignored. A window is requested for each device of type TAB_PORT in the
  // document, and for none when openDeviceWindow is empty.
  connect(m_tabStrip, &TabStrip::tabPortRequested, this, [this](const QString&) {
    for (const auto& d : m_app.document().devices)
      if (d.type == model::DeviceType::TAB_PORT && openDeviceWindow) openDeviceWindow(d.id);
  });
  // Returns 0 for save, 1 for close without saving and 2 for anything else, so closing the box
  // itself also counts as cancel.
  askUnsaved = [this](const QString& text, bool del) {
    QMessageBox box(QMessageBox::Warning, QString::fromUtf8(kWindowTitle), text, QMessageBox::NoButton, this);
    QPushButton* save = box.addButton(buttonText(del ? "app.opslaanEnVerwijderen" : "app.opslaanEnSluiten"),
                                      QMessageBox::AcceptRole);
    QPushButton* discard =
        box.addButton(buttonText("app.sluitenZonderOpslaan"), QMessageBox::DestructiveRole);
    QPushButton* cancel =
        box.addButton(buttonText(del ? "app.sluiten" : "app.annuleren"), QMessageBox::RejectRole);
    if (del) cancel->setToolTip(txt("app.terugNietsVerwijderen"));
    // Cancel is both the default and the escape button, so Enter or Escape never saves or discards
    // work.
    box.setDefaultButton(cancel);
    box.setEscapeButton(cancel);
    box.exec();
    if (box.clickedButton() == save) return 0;
    if (box.clickedButton() == discard) return 1;
    return 2;
  };
}

// Asks about unsaved work only when the tab can really go. Every path that gets past the checks
// ends in removeTab.
void MainWindow::closeTab(const std::string& tabId, bool deleteWording) {
  const model::Tab* tab = m_app.findTab(tabId);
  if (!tab) return;
  const auto& tabs = m_app.activeWorkspace().tabs;
  // The last tab of the active workspace skips the save question and goes straight to removeTab. A
  // tab in another workspace is not caught by this check.
  if (tabs.size() <= 1 &&
      std::any_of(tabs.begin(), tabs.end(), [&](const model::Tab& t) { return t.id == tabId; })) {
    m_app.removeTab(tabId);  // refused with its notice
    return;
  }
  if (m_app.tabUnsaved(*tab)) {
    const QString text = QString::fromStdString(i18n::translate(
        m_app.language(),
        {deleteWording ? "app.closeTabDelete" : "app.closeTabClose", {{"name", tab->name}}, {}}));
    // Answer 1 falls through to removal without saving. Answer 2, or a save that fails, keeps the
    // tab.
    const int answer = askUnsaved(text, deleteWording);
    // Saving closes only when the save succeeds.
    if (answer == 2 || (answer == 0 && !saveTab(tabId))) return;
  }
  m_app.removeTab(tabId);
}

void MainWindow::closeWorkspace(const std::string& workspaceId, bool deleteWording) {
  // Looks the id up in the list; an unknown id does nothing.
  for (const auto& ws : m_app.workspaces()) {
    if (ws.workspace.id != workspaceId) continue;
    // With a single workspace no question is asked, and removeWorkspace alone decides what
    // happens.
    if (m_app.workspaces().size() > 1 && m_app.workspaceUnsaved(ws)) {
      const QString text = QString::fromStdString(i18n::translate(
          m_app.language(), {deleteWording ? "app.closeWorkspaceDelete" : "app.closeWorkspaceClose",
                             {{"name", ws.workspace.name}},
                             {}}));
      const std::string id = workspaceId;
      const int answer = askUnsaved(text, deleteWording);
      // Same rule as for tabs: cancel or a failed save keeps the workspace, and discard (1)
      // removes it unsaved.
      if (answer == 2 || (answer == 0 && !saveWorkspace(id))) return;
    }
    m_app.removeWorkspace(workspaceId);
    // Stops at the first match, so at most one workspace is removed per call.
    return;
  }
}

}  // namespace orv::ui
