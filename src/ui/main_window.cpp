/*
 * Builds the main window around the toolbox, tab strip, canvas and task panel, and wires them to
 * the application. Canvas drags show the toolbox as a delete zone, toolbox clicks place devices or
 * pick annotation tools, and device activation opens a window for each device. Application changes
 * call updateFromApp, settings changes call applySettings and language changes call retranslate;
 * the destructor unregisters these again. The IP table dialog and the device windows are created
 * on first use and kept for reuse. The active task's options can lock the device-info toggle, hide
 * the OPTIONS menu or hide the IP table.
 */
#include "ui/main_window.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLocale>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/application.h"
#include "app/device_tabs.h"
#include "app/language.h"
#include "i18n/catalog.h"
#include "model/catalog.h"
#include "ui/canvas_view.h"
#include "ui/device_window.h"
#include "ui/ip_table_window.h"
#include "ui/notice_area.h"
#include "ui/results_view.h"
#include "ui/tab_strip.h"
#include "ui/task_panel.h"
#include "ui/theme.h"
#include "ui/toolbox.h"
#include "ui/widget_text.h"

namespace orv::ui {

// retranslate and applySettings run once at the end, so the window starts with its texts and theme
// without waiting for a change event.
MainWindow::MainWindow(app::Application& app, app::LanguageService& language, QWidget* parent)
    : QMainWindow(parent), m_app(app), m_language(language) {
  setObjectName("mainWindow");
  setWindowTitle(QString::fromUtf8(kWindowTitle));
  resize(1366, 800);
  setMinimumSize(1080, 680);
  auto* central = new QWidget(this);
  central->setObjectName("centralArea");
  auto* row = new QHBoxLayout(central);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(0);
  m_toolbox = new Toolbox(m_app, central);
  auto* column = new QVBoxLayout;
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  m_tabStrip = new TabStrip(m_app, central);
  m_canvas = new CanvasView(m_app, central);
  column->addWidget(m_tabStrip);
  column->addWidget(m_canvas, 1);
  m_taskPanel = new TaskPanel(m_app, central);
  row->addWidget(m_toolbox);
  row->addLayout(column, 1);
  row->addWidget(m_taskPanel);
  setCentralWidget(central);

  buildMenus();
  setUpFileQuestions();
  connectCanvas();
  connectTabStrip();
  // The listener handles are kept so the destructor can remove them; otherwise the application
  // could later call into a destroyed window.
  m_changeListener = m_app.addChangeListener([this] { updateFromApp(); });
  m_notices = new NoticeArea(m_app, this);
  m_language.onChanged = [this](i18n::Lang l) {
    m_app.setLanguage(l);
    retranslate();
  };
  m_settingsListener = m_app.settingsProvider().addListener([this] { applySettings(); });
  retranslate();
  applySettings();
}

// Removes the listeners and clears the callbacks set on shared objects, so none of them can reach
// this window after it is gone.
MainWindow::~MainWindow() {
  m_app.removeChangeListener(m_changeListener);
  m_app.settingsProvider().removeListener(m_settingsListener);
  m_language.onChanged = nullptr;
  m_app.notices().onChanged = nullptr;
  delete m_notices;
}

QString MainWindow::txt(const char* key) const {
  return QString::fromStdString(i18n::translate(m_app.language(), key));
}

QString MainWindow::buttonText(const char* key) const {
  return mnemonicSafe(txt(key));
}

void MainWindow::retranslate() {
  setWindowTitle(QString::fromUtf8(kWindowTitle));
  // The default QLocale follows the program's language, so locale-aware formatting elsewhere
  // matches it.
  QLocale::setDefault(QLocale(QString::fromUtf8(i18n::localeName(m_app.language()).data())));
  retranslateMenus();
  if (m_notices) m_notices->refresh();
  m_toolbox->retranslate();
  m_canvas->retranslate();
  m_tabStrip->retranslate();
  m_taskPanel->retranslate();
  if (m_resultsView) m_resultsView->retranslate();
  for (const auto& [id, w] : m_deviceWindows)
    if (w) w->retranslate();
  // updateFromApp reapplies the task options, whose lock tooltip is translated text.
  updateFromApp();
}

void MainWindow::applySettings() {
  const auto& s = m_app.settings();
  const QString theme = effectiveTheme(QString::fromStdString(s.activeTheme));
  const ThemeColors colors = themeColors(theme, s.darkMode);
  // Restyling the whole program is costly; only a change of theme or mode does it.
  if (theme != m_appliedTheme || static_cast<int>(s.darkMode) != m_appliedDark) {
    m_appliedTheme = theme;
    m_appliedDark = s.darkMode;
    // qobject_cast gives null when the instance is not a QApplication; the theme is then not
    // applied.
    if (auto* qapp = qobject_cast<QApplication*>(QApplication::instance())) applyTheme(*qapp, colors);
    // The SciFi theme's accent band fills the room its style sheet leaves left of the menus.
    m_band->setVisible(theme == "scifi");
    m_band->setGeometry(0, 0, 34, menuBar()->height());
  }
  // Canvas colours, the toolbox, the tab strip and the menus are updated on every settings change,
  // not only when the theme changes.
  m_canvas->setColors(colors, QString::fromStdString(s.canvasBgColor), s.gridVisible);
  m_toolbox->applySettings();
  m_tabStrip->refresh();
  applyMenuSettings(theme);
}

void MainWindow::updateFromApp() {
  updateEditActions();
  applyTaskOptions();
  if (m_ipTableWindow && m_ipTableWindow->isVisible()) m_ipTableWindow->refresh();
}

ResultsView* MainWindow::resultsView() const {
  return m_resultsView;
}

void MainWindow::applyTaskOptions() {
  // While a task's tab is shown, its options hold: device info forced on or off, the OPTIONS menu and
  // the IP table perhaps away.
  const auto options = m_app.tasks().appOptions();
  // With no options, or with any value other than "on" or "off", device info is free and follows
  // the user's own choice. For example, "off" leaves it unchecked and disabled.
  const std::string info = options ? options->stringOr("deviceInfo", "free") : "free";
  const bool forced = info == "on" || info == "off";
  const bool wanted = forced ? info == "on" : m_userDeviceInfo;
  if (m_deviceInfo->isChecked() != wanted) {
    // QSignalBlocker suppresses the toggled signal for this change made from code.
    const QSignalBlocker block(m_deviceInfo);
    m_deviceInfo->setChecked(wanted);
  }
  m_canvas->setDeviceInfo(wanted);
  m_deviceInfo->setEnabled(!forced);
  m_deviceInfo->setToolTip(forced ? txt("common.lockedByTeacher") : QString());
  // The menu shows when no task options apply, or when optionsMenu is missing or true.
  m_optionsMenu->menuAction()->setVisible(!options || options->boolOr("optionsMenu", true));
  if (m_ipTableWindow && m_ipTableWindow->isVisible() && !m_app.guard->ipTableAllowed()) m_ipTableWindow->hide();
}

void MainWindow::connectCanvas() {
  // The canvas and the toolbox work together.
  connect(m_toolbox, &Toolbox::itemClicked, this, [this](const QString& key) { toolboxClicked(key); });
  // A point counts as over the delete zone when, mapped into the toolbox, it falls inside the
  // toolbox's rectangle.
  m_canvas->overDeleteZone = [this](QPoint global) {
    return m_toolbox->rect().contains(m_toolbox->mapFromGlobal(global));
  };
  connect(m_canvas, &CanvasView::moveStarted, this,
          [this](const QString& what) { m_toolbox->showDeleteZone(true, what); });
  connect(m_canvas, &CanvasView::moveHover, this, [this](bool over) { m_toolbox->setDeleteHover(over); });
  connect(m_canvas, &CanvasView::moveEnded, this, [this] { m_toolbox->showDeleteZone(false); });
  connect(m_canvas, &CanvasView::ipTableRequested, this, [this] { openIpTable(); });
  connect(m_canvas, &CanvasView::deviceActivated, this, [this](const QString& id) {
    if (openDeviceWindow) openDeviceWindow(id.toStdString());
  });
  // Gives true to restore the connection, false to remove everything, and nullopt for cancel or
  // Escape.
  askSnifferRestore = [this]() -> std::optional<bool> {
    QMessageBox box(QMessageBox::Question, txt("app.snifferVerwijderen"), txt("app.hoeWilJeDe"),
                    QMessageBox::NoButton, this);
    QPushButton* restore =
        box.addButton(mnemonicSafe(txt("app.verbindingHerstellen") + " (" + txt("app.aanbevolen") + ")"),
                      QMessageBox::AcceptRole);
    QPushButton* all = box.addButton(buttonText("app.allesVerwijderen"), QMessageBox::DestructiveRole);
    QPushButton* cancel = box.addButton(buttonText("app.annuleren"), QMessageBox::RejectRole);
    box.setDefaultButton(restore);
    box.setEscapeButton(cancel);
    box.exec();
    if (box.clickedButton() == restore) return true;
    if (box.clickedButton() == all) return false;
    return std::nullopt;
  };
  m_canvas->askSnifferRestore = [this] { return askSnifferRestore(); };
  // Several settings windows may be open at once, one per device.
  openDeviceWindow = [this](const std::string& id) {
    const model::Device* d = m_app.document().findDevice(id);
    // Returns false and opens nothing for an unknown id or for a device with no tabs under the
    // current settings.
    if (!d || app::deviceWindowTabs(*d, m_app.settings()).empty()) return false;
    QPointer<DeviceWindow>& w = m_deviceWindows[id];
    // A window is reused only while it still exists and belongs to the active tab. QPointer turns
    // null once a window is deleted, and a window from another tab is replaced by a new one.
    if (!w || w->tabId() != m_app.activeTab().id) {
      w = new DeviceWindow(m_app, id, this);
      const int type = static_cast<int>(d->type);
      // The last size chosen for this device type is reused for new windows of the same type.
      if (auto it = m_deviceWindowSizes.find(type); it != m_deviceWindowSizes.end()) w->resize(it->second);
      connect(w, &DeviceWindow::sizeChosen, this,
              [this, type](QSize size) { m_deviceWindowSizes[type] = size; });
    }
    w->show();
    w->raise();
    w->activateWindow();
    return true;
  };
}

void MainWindow::toolboxClicked(const QString& key) {
  if (key == "annotation-shape") {
    m_canvas->setTool(CanvasView::Tool::Frame);
    return;
  }
  if (key == "annotation-text") {
    m_canvas->setTool(CanvasView::Tool::Text);
    return;
  }
  // Any other key is a device type. It is placed at a point chosen from the visible canvas area
  // and the existing devices, and a successful placement selects the new device alone.
  const QRectF view = m_canvas->visibleRect();
  const model::Point p = model::clickPlacementPoint(view.left(), view.top(), view.width(), view.height(),
                                                    m_app.document().devices);
  if (auto id = m_app.placeDevice(key.toStdString(), p.x, p.y)) m_app.setSelection({{*id}, {}, {}});
}

DeviceWindow* MainWindow::deviceWindow(const std::string& deviceId) const {
  auto it = m_deviceWindows.find(deviceId);
  // Returns null for an unknown id and, through QPointer, for a window already deleted.
  return it == m_deviceWindows.end() ? nullptr : it->second.data();
}

void MainWindow::openIpTable() {
  // Created once and then reused; refreshing before show makes it reflect the current network.
  if (!m_ipTableWindow) m_ipTableWindow = new IpTableWindow(m_app, this);
  m_ipTableWindow->refresh();
  m_ipTableWindow->show();
  m_ipTableWindow->raise();
  m_ipTableWindow->activateWindow();
}

}  // namespace orv::ui
