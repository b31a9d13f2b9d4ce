// The main window's FILE actions: opening a network or workspace file, saving a tab or a workspace,
// exporting the shown network as JSON, and the unsaved-work question on exit, with the dialogs they ask.
#include "ui/main_window.h"

#include <QCloseEvent>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QPushButton>

#include "app/application.h"
#include "app/envelope.h"
#include "ui/results_view.h"
#include "ui/submit_dialog.h"
#include "ui/task_panel.h"

namespace orv::ui {

namespace {

// A name made fit for a file: path separators and reserved characters become "-".
QString cleanFileName(const QString& name, const QString& fallback) {
  // Builds the name one character at a time. inRun collapses a run of unwanted characters into a
  // single "-", so "a//b" gives "a-b" and "x: y" gives "x- y".
  QString out;
  bool inRun = false;
  for (const QChar c : name.trimmed()) {
    // Besides the listed separators and reserved characters, every control character below code 32
    // is replaced too.
    if (QString("\\/:*?\"<>|").contains(c) || c.unicode() < 32) {
      if (!inRun) out += '-';
      inRun = true;
    } else {
      out += c;
      inRun = false;
    }
  }
  out = out.trimmed();
  // An empty result or one made only of dots would name no usable file, so the caller's fallback
  // is used. A name of only spaces ends here as well.
  if (out.isEmpty() || out == "." || out == "..") return fallback;
  return out;
}

}  // namespace

bool MainWindow::saveTaskResult() {
  const QString path = askSavePath(txt("app.resultaatOpslaan"), QString::fromStdString(m_app.tasks().resultFileName()),
                                   txt("app.resultaat") + " (*.orvresult)");
  // An empty path means the dialog was cancelled, so nothing is written and the result stays
  // unsaved.
  if (path.isEmpty()) return false;
  // The result JSON is passed through app::seal with app::envelopeKey() and written by
  // writeFileAtomically, which returns an error text when the write fails.
  if (auto error = app::writeFileAtomically(path.toStdString(), app::seal(m_app.tasks().resultJson(), app::envelopeKey()))) {
    m_app.showWarning({"app.opslaanMislukt", {{"reason", *error}}, {}});
    return false;
  }
  // The result is marked saved only after the write succeeded, so a failed save leaves the task's
  // unsaved state as it was.
  m_app.tasks().markResultSaved();
  m_app.showNotice({"app.resultaatOpgeslagenLeverHet", {}, {}});
  return true;
}

void MainWindow::openResults() {
  // Opening results is refused while an exam runs, before any dialog is shown.
  if (m_app.tasks().examMode()) {
    m_app.showWarning({"app.jeBentBezigMet", {}, {}});
    return;
  }
  const QStringList paths = askOpenPaths(txt("app.resultatenOpenen"), txt("app.resultaat") + " (*.orvresult)");
  if (paths.isEmpty()) return;
  // m_resultsView is a QPointer, so it is null once the previous view has been destroyed. A view
  // that still exists is closed before the new one takes its place in the field.
  if (m_resultsView) m_resultsView->close();
  m_resultsView = ResultsView::openFiles(m_app, paths, this);
}

void MainWindow::openTask() {
  if (m_app.tasks().examMode()) {
    m_app.showWarning({"app.jeBentBezigMet", {}, {}});
    return;
  }
  // Task and exam extensions share one filter, and telling them apart is left to openTaskFile.
  const QString path = askOpenPath(txt("app.opdrachtOpenen"), txt("app.opdrachtOfToets") + " (*.orvtask *.orvexam)");
  if (path.isEmpty()) return;
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly)) {
    // A file that cannot be opened is reported with a reason text from the catalog, and nothing is
    // passed on.
    m_app.showWarning({"app.couldNotOpenTask", {{"reason", m_app.text({"eng.hetBestandIsBeschadigd", {}, {}})}}, {}});
    return;
  }
  // Only the file name without its folder and the whole contents reach the application.
  m_app.openTaskFile(QFileInfo(path).fileName().toStdString(), f.readAll().toStdString());
}

// Fills the replaceable questions with real dialogs. It dereferences m_taskPanel, so the task
// panel must exist before this runs, and tests may overwrite any of these afterwards.
void MainWindow::setUpFileQuestions() {
  askSavePath = [this](const QString& title, const QString& suggested, const QString& filter) {
    return QFileDialog::getSaveFileName(this, title, suggested, filter);
  };
  askOpenPath = [this](const QString& title, const QString& filter) {
    return QFileDialog::getOpenFileName(this, title, QString(), filter);
  };
  askOpenPaths = [this](const QString& title, const QString& filter) {
    return QFileDialog::getOpenFileNames(this, title, QString(), filter);
  };
  m_taskPanel->askStudent = [this] { return SubmitDialog::ask(m_app, this); };
  m_taskPanel->askYesNo = [this](const QString& text) {
    // Any answer other than Yes, including closing the box, counts as no.
    return QMessageBox::question(this, QString::fromUtf8(kWindowTitle), text) == QMessageBox::Yes;
  };
  m_taskPanel->saveResult = [this] { return saveTaskResult(); };
  askExit = [this] {
    QMessageBox box(QMessageBox::Warning, QString::fromUtf8(kWindowTitle),
                    txt("app.jeHebtOnopgeslagenWijzigingen"), QMessageBox::NoButton, this);
    QPushButton* save = box.addButton(buttonText("app.opslaanAfsluiten"), QMessageBox::AcceptRole);
    QPushButton* leave =
        box.addButton(buttonText("app.afsluitenZonderOpslaan"), QMessageBox::DestructiveRole);
    QPushButton* stay = box.addButton(buttonText("app.sluiten"), QMessageBox::RejectRole);
    stay->setToolTip(txt("app.terugNaarHetNetwerk"));
    box.setDefaultButton(save);
    box.setEscapeButton(stay);
    box.exec();
    if (box.clickedButton() == save) return 0;
    if (box.clickedButton() == leave) return 1;
    // Anything other than the save or leave button, such as Escape, which clicks the stay button,
    // returns 2, so closeEvent keeps the window open.
    return 2;
  };
}

void MainWindow::openFile() {
  const QString filter = txt("app.netwerkSimulatorBestand") + " (*.orv)";
  const QString path = askOpenPath(txt("app.netwerkOpenen"), filter);
  if (path.isEmpty()) return;
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly)) {
    m_app.showWarning({"app.konHetBestandNiet4", {}, {}});
    return;
  }
  // The whole file is read into one string, and the application decides whether it holds one
  // network or a workspace.
  const std::string text = f.readAll().toStdString();
  // openNetworkFile asks through this callback, passing whether the file is a workspace and how
  // many tabs it has. The answer is false to add to the current workspace, true to open it
  // separately, and empty to cancel.
  m_app.openNetworkFile(
      QFileInfo(path).fileName().toStdString(), text, [this](bool workspace, std::size_t tabs) {
        QMessageBox box(QMessageBox::Question,
                        txt(workspace ? "menu.file.openWorkspace" : "app.netwerkOpenen"),
                        txt(workspace ? "app.werkmapSamenvoegenVraag" : "app.netwerkToevoegenVraag"),
                        QMessageBox::NoButton, this);
        // The merge text is singular for one tab. For 3 tabs, the "mergeTabsN" text is filled with
        // n = "3".
        const QString explain =
            workspace ? (tabs == 1 ? txt("app.mergeTabs1")
                                   : QString::fromStdString(
                                         m_app.text({"app.mergeTabsN", {{"n", std::to_string(tabs)}}, {}}))) +
                            "\n" + txt("app.opentAlsAparteTweede")
                      : txt("app.komtAlsNieuwTabblad") + "\n" + txt("app.erKomtEenNieuwe");
        box.setInformativeText(explain + "\n\n" + txt("app.jeHuidigeTabbladenBlijven"));
        QPushButton* current = box.addButton(buttonText(workspace ? "app.jaSamenvoegen" : "app.jaToevoegen"),
                                             QMessageBox::YesRole);
        QPushButton* separate = box.addButton(
            buttonText(workspace ? "app.neeAparteWerkmap" : "app.neeNieuweWerkmap"), QMessageBox::NoRole);
        QPushButton* cancel = box.addButton(buttonText("app.annuleren"), QMessageBox::RejectRole);
        box.setDefaultButton(current);
        box.setEscapeButton(cancel);
        box.exec();
        // The Yes button adds to what is already open, which the callback reports as false,
        // meaning not separate.
        if (box.clickedButton() == current) return std::optional<bool>(false);
        if (box.clickedButton() == separate) return std::optional<bool>(true);
        // Cancel, Escape or closing the box yields an empty optional.
        return std::optional<bool>();
      });
}

bool MainWindow::saveTab(const std::string& tabId) {
  const QString path = askSavePath(txt("app.netwerkOpslaan"), txt("app.fileNameTab") + ".orv",
                                   txt("app.netwerkSimulatorBestand") + " (*.orv)");
  if (path.isEmpty()) return false;
  QString target = path;
  // The extension is added only when it is missing, compared case-insensitively: "net" becomes
  // "net.orv" and "net.ORV" is kept as it is.
  if (!target.endsWith(".orv", Qt::CaseInsensitive)) target += ".orv";
  const std::string text = m_app.networkFileText(tabId);
  if (auto error = app::writeFileAtomically(target.toStdString(), text)) {
    m_app.showWarning({"app.opslaanMislukt", {{"reason", *error}}, {}});
    return false;
  }
  // The tab is marked saved only after a successful write, so the unsaved marker stays after a
  // cancel or a failure.
  m_app.tabSaved(tabId);
  return true;
}

bool MainWindow::saveWorkspace(const std::string& workspaceId) {
  QString name;
  // Looks up the workspace's name by id. With no match the name stays empty, and cleanFileName
  // falls back to the translated default.
  for (const auto& ws : m_app.workspaces())
    if (ws.workspace.id == workspaceId) name = QString::fromStdString(ws.workspace.name);
  const QString path =
      askSavePath(txt("app.netwerkOpslaan"), cleanFileName(name, txt("app.fileNameWorkspace")) + ".orv",
                  txt("app.netwerkSimulatorBestand") + " (*.orv)");
  if (path.isEmpty()) return false;
  QString target = path;
  if (!target.endsWith(".orv", Qt::CaseInsensitive)) target += ".orv";
  if (auto error = app::writeFileAtomically(target.toStdString(), m_app.workspaceFileText(workspaceId))) {
    m_app.showWarning({"app.opslaanMislukt", {{"reason", *error}}, {}});
    return false;
  }
  m_app.workspaceSaved(workspaceId);
  return true;
}

void MainWindow::exportJson() {
  const QString suggested =
      cleanFileName(QString::fromStdString(m_app.activeTab().name), "netwerk") + ".json";
  const QString path =
      askSavePath(txt("app.netwerkExporterenAlsJson"), suggested, txt("app.jsonBestand") + " (*.json)");
  if (path.isEmpty()) return;
  // Unlike the network saves, no ".json" is appended when the chosen path lacks it.
  if (auto error = app::writeFileAtomically(path.toStdString(), m_app.exportActiveTab())) {
    m_app.showWarning({"app.opslaanMislukt", {{"reason", *error}}, {}});
    return;
  }
  m_app.showNotice({"app.netwerkGeexporteerdAlsJson", {}, {}});
}

void MainWindow::closeEvent(QCloseEvent* e) {
  bool unsaved = false;
  // The window closes without a question when no workspace has unsaved work.
  for (const auto& ws : m_app.workspaces())
    unsaved = unsaved || m_app.workspaceUnsaved(ws);
  if (!unsaved) {
    e->accept();
    return;
  }
  const int answer = askExit();
  if (answer == 2) {
    e->ignore();
    return;
  }
  if (answer == 0) {
    // Every workspace with unsaved work is saved; one workspace of one tab is saved as a network.
    std::vector<std::pair<std::string, bool>> saves;  // id, whole workspace
    const auto& all = m_app.workspaces();
    // With several workspaces only the unsaved ones are saved, each as a whole workspace. For
    // example, three workspaces of which one is unsaved give one saveWorkspace call.
    if (all.size() > 1) {
      for (const auto& ws : all)
        if (m_app.workspaceUnsaved(ws)) saves.emplace_back(ws.workspace.id, true);
    } else if (all[0].tabs.size() > 1) {
      // Reaching this point means the only workspace is the unsaved one, so it is saved without
      // checking again.
      saves.emplace_back(all[0].workspace.id, true);
    } else {
      // A single workspace with a single tab is saved through saveTab, which writes a network file
      // rather than a workspace file.
      saves.emplace_back(all[0].tabs[0].id, false);
    }
    // Each save asks for its own path. The first cancelled or failed save stops the loop and keeps
    // the window open, while files saved before it stay written.
    for (const auto& [id, whole] : saves)
      if (!(whole ? saveWorkspace(id) : saveTab(id))) {
        e->ignore();
        return;
      }
  }
  // Reached on answer 1, which exits without saving, and after every save has succeeded.
  e->accept();
}

}  // namespace orv::ui
