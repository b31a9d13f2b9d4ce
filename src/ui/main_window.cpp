#include "ui/main_window.h"

#include <QAbstractSpinBox>
#include <QActionGroup>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QEvent>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextEdit>
#include <QVBoxLayout>
#include <QWidgetAction>

#include "app/application.h"
#include "app/device_tabs.h"
#include "app/envelope.h"
#include "app/language.h"
#include "i18n/catalog.h"
#include "model/catalog.h"
#include "ui/canvas_view.h"
#include "ui/device_window.h"
#include "ui/ip_table_window.h"
#include "ui/notice_area.h"
#include "ui/tab_strip.h"
#include "ui/theme.h"
#include "ui/toolbox.h"

namespace orv::ui {

namespace {

// A small flag for the language menu, drawn so no image files are needed.
QIcon flagIcon(i18n::Lang lang) {
  QPixmap pm(24, 16);
  pm.fill(Qt::white);
  QPainter p(&pm);
  if (lang == i18n::Lang::Nl) {
    p.fillRect(0, 0, 24, 5, QColor("#ae1c28"));
    p.fillRect(0, 11, 24, 5, QColor("#21468b"));
  } else if (lang == i18n::Lang::De) {
    p.fillRect(0, 0, 24, 5, QColor("#000000"));
    p.fillRect(0, 5, 24, 6, QColor("#dd0000"));
    p.fillRect(0, 11, 24, 5, QColor("#ffce00"));
  } else {
    p.fillRect(0, 0, 24, 16, QColor("#012169"));
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(Qt::white, 3));
    p.drawLine(0, 0, 24, 16);
    p.drawLine(24, 0, 0, 16);
    p.setPen(QPen(QColor("#c8102e"), 1));
    p.drawLine(0, 0, 24, 16);
    p.drawLine(24, 0, 0, 16);
    p.fillRect(9, 0, 6, 16, Qt::white);
    p.fillRect(0, 5, 24, 6, Qt::white);
    p.fillRect(10, 0, 4, 16, QColor("#c8102e"));
    p.fillRect(0, 6, 24, 4, QColor("#c8102e"));
  }
  p.setPen(QColor(0, 0, 0, 60));
  p.drawRect(0, 0, 23, 15);
  return QIcon(pm);
}

const char* const kThemeOrder[] = {"it", "scifi", "orv"};
const char* const kCanvasChoices[] = {"grid-light", "white", "gray", "dark"};
const char* const kCanvasKeys[] = {"menu.view.bg.gridLight", "menu.view.bg.white", "menu.view.bg.gray",
                                   "menu.view.bg.dark"};

// A name made fit for a file: path separators and reserved characters become "-".
QString cleanFileName(const QString& name, const QString& fallback) {
  QString out;
  bool inRun = false;
  for (const QChar c : name.trimmed()) {
    if (QString("\\/:*?\"<>|").contains(c) || c.unicode() < 32) {
      if (!inRun) out += '-';
      inRun = true;
    } else {
      out += c;
      inRun = false;
    }
  }
  out = out.trimmed();
  if (out.isEmpty() || out == "." || out == "..") return fallback;
  return out;
}

}  // namespace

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
  row->addWidget(m_toolbox);
  row->addLayout(column, 1);
  setCentralWidget(central);

  buildMenus();
  buildEditing();
  m_notices = new NoticeArea(m_app, this);
  m_language.onChanged = [this](i18n::Lang l) {
    m_app.setLanguage(l);
    retranslate();
  };
  m_settingsListener = m_app.settingsProvider().addListener([this] { applySettings(); });
  retranslate();
  applySettings();
}

MainWindow::~MainWindow() {
  m_app.removeChangeListener(m_changeListener);
  m_app.settingsProvider().removeListener(m_settingsListener);
  m_language.onChanged = nullptr;
  m_app.notices().onChanged = nullptr;
  delete m_notices;
}

bool MainWindow::eventFilter(QObject* watched, QEvent* event) {
  if (watched == menuBar() && event->type() == QEvent::Resize)
    m_band->setGeometry(0, 0, 34, menuBar()->height());
  return QMainWindow::eventFilter(watched, event);
}

QString MainWindow::txt(const char* key) const {
  return QString::fromStdString(i18n::translate(m_app.language(), key));
}

QLabel* MainWindow::addSection(QMenu* menu) {
  auto* label = new QLabel(menu);
  label->setObjectName("menuSection");
  auto* action = new QWidgetAction(menu);
  action->setDefaultWidget(label);
  action->setEnabled(false);
  menu->addAction(action);
  return label;
}

void MainWindow::setSetting(const char* key, bool value) {
  m_app.settingsProvider().updateSettings(Object{{key, value}});
}

void MainWindow::setSetting(const char* key, const QString& value) {
  m_app.settingsProvider().updateSettings(Object{{key, value.toStdString()}});
}

void MainWindow::buildMenus() {
  QMenuBar* bar = menuBar();
  m_band = new QWidget(bar);
  m_band->setObjectName("menuBand");
  m_band->setFixedWidth(34);
  m_band->setMinimumHeight(24);
  m_band->setAttribute(Qt::WA_StyledBackground);
  m_band->hide();
  bar->installEventFilter(this);

  m_fileMenu = bar->addMenu(QString());
  m_fileMenu->setObjectName("fileMenu");
  m_editMenu = bar->addMenu(QString());
  m_editMenu->setObjectName("editMenu");
  m_viewMenu = bar->addMenu(QString());
  m_viewMenu->setObjectName("viewMenu");
  m_viewMenu->setToolTipsVisible(true);
  m_grid = m_viewMenu->addAction(QString(), this, [this](bool on) { setSetting("gridVisible", on); });
  m_grid->setCheckable(true);
  m_snapping = m_viewMenu->addAction(QString(), this, [this](bool on) { setSetting("snappingEnabled", on); });
  m_snapping->setCheckable(true);

  // The canvas background is a choice list inside the menu row.
  auto* bgRow = new QWidget(m_viewMenu);
  auto* bgLayout = new QHBoxLayout(bgRow);
  bgLayout->setContentsMargins(41, 4, 12, 4);
  m_canvasBgLabel = new QLabel(bgRow);
  m_canvasBg = new QComboBox(bgRow);
  m_canvasBg->setObjectName("canvasBgChoice");
  for (int i = 0; i < 4; ++i)
    m_canvasBg->addItem(QString(), QString(kCanvasChoices[i]));
  m_canvasBgLabel->setBuddy(m_canvasBg);
  bgLayout->addWidget(m_canvasBgLabel);
  bgLayout->addWidget(m_canvasBg, 1);
  connect(m_canvasBg, qOverload<int>(&QComboBox::activated), this,
          [this](int i) { setSetting("canvasBgColor", m_canvasBg->itemData(i).toString()); });
  auto* bgAction = new QWidgetAction(m_viewMenu);
  bgAction->setDefaultWidget(bgRow);
  m_viewMenu->addAction(bgAction);

  m_viewMenu->addSeparator();
  m_toolboxSection = addSection(m_viewMenu);
  auto* layoutGroup = new QActionGroup(this);
  m_compact =
      m_viewMenu->addAction(QString(), this, [this] { setSetting("toolboxLayout", QString("compact")); });
  m_expanded =
      m_viewMenu->addAction(QString(), this, [this] { setSetting("toolboxLayout", QString("expanded")); });
  for (QAction* a : {m_compact, m_expanded}) {
    a->setCheckable(true);
    layoutGroup->addAction(a);
  }

  m_viewMenu->addSeparator();
  m_darkMode = m_viewMenu->addAction(QString(), this, [this](bool on) { setSetting("darkMode", on); });
  m_darkMode->setObjectName("darkModeAction");
  m_darkMode->setCheckable(true);

  m_viewMenu->addSeparator();
  m_themeSection = addSection(m_viewMenu);
  auto* themeGroup = new QActionGroup(this);
  for (const char* value : kThemeOrder) {
    QString v = value;
    QAction* a = m_viewMenu->addAction(QString(), this, [this, v] { setSetting("activeTheme", v); });
    a->setObjectName(QString("theme_") + value);
    a->setCheckable(true);
    themeGroup->addAction(a);
    m_themes[v] = a;
  }

  m_optionsMenu = bar->addMenu(QString());
  m_optionsMenu->setObjectName("optionsMenu");
  m_languageMenu = m_optionsMenu->addMenu(QString());
  m_languageMenu->setObjectName("languageMenu");
  m_languageMenu->setToolTipsVisible(true);
  for (i18n::Lang lang : i18n::kLanguages) {
    QAction* a = m_languageMenu->addAction(flagIcon(lang), QString::fromUtf8(i18n::langName(lang).data()));
    a->setObjectName(QString("language_") + i18n::langCode(lang).data());
    a->setCheckable(true);
    const std::string code(i18n::langCode(lang));
    connect(a, &QAction::triggered, this, [this, code] { m_language.setLanguage(code); });
    m_languages.push_back(a);
  }
}

void MainWindow::retranslate() {
  setWindowTitle(QString::fromUtf8(kWindowTitle));
  QLocale::setDefault(QLocale(QString::fromUtf8(i18n::localeName(m_app.language()).data())));
  m_viewMenu->setTitle(txt("menu.view"));
  m_grid->setText(txt("menu.view.grid"));
  m_snapping->setText(txt("menu.view.snapping"));
  m_canvasBgLabel->setText(txt("menu.view.canvasBg"));
  for (int i = 0; i < 4; ++i)
    m_canvasBg->setItemText(i, txt(kCanvasKeys[i]));
  m_toolboxSection->setText(txt("menu.view.toolboxLayout"));
  m_compact->setText(txt("menu.view.compact"));
  m_compact->setToolTip(txt("menu.view.compact.tip"));
  m_expanded->setText(txt("menu.view.expanded"));
  m_expanded->setToolTip(txt("menu.view.expanded.tip"));
  m_darkMode->setText(txt("menu.view.darkMode"));
  m_themeSection->setText(txt("menu.view.theme"));
  m_themes["it"]->setText(txt("menu.view.theme.orv"));
  m_themes["scifi"]->setText("SciFi");
  m_themes["orv"]->setText("IT");
  m_themes["it"]->setToolTip(txt("menu.view.theme.hint.it"));
  m_themes["scifi"]->setToolTip(txt("menu.view.theme.hint.scifi"));
  m_themes["orv"]->setToolTip(txt("menu.view.theme.hint.orv"));
  m_optionsMenu->setTitle(txt("menu.options"));
  m_languageMenu->setTitle(txt("language.title"));
  for (std::size_t i = 0; i < m_languages.size(); ++i) {
    const bool current = i18n::kLanguages[i] == m_app.language();
    m_languages[i]->setChecked(current);
    m_languages[i]->setEnabled(!current);
    m_languages[i]->setToolTip(current ? txt("language.current") : QString());
  }
  if (m_notices) m_notices->refresh();
  m_fileMenu->setTitle(txt("menu.file"));
  m_new->setText(txt("menu.file.new"));
  m_newWorkspace->setText(txt("menu.file.newWorkspace"));
  m_exportJson->setText(txt("menu.file.exportJson"));
  m_open->setText(txt("menu.file.open"));
  m_openWorkspace->setText(txt("menu.file.openWorkspace"));
  m_saveTab->setText(txt("menu.file.saveTab"));
  m_saveWorkspace->setText(txt("menu.file.saveWorkspace"));
  m_exportSection->setText(txt("menu.file.exportImport"));
  m_exit->setText(txt("menu.file.exit"));
  m_convert->setText(txt("menu.file.convertOld") + '\t' + txt("menu.file.comingSoon"));
  m_editMenu->setTitle(txt("menu.edit"));
  m_undo->setText(txt("menu.edit.undo"));
  m_redo->setText(txt("menu.edit.redo"));
  m_cut->setText(txt("menu.edit.cut"));
  m_copy->setText(txt("menu.edit.copy"));
  m_paste->setText(txt("menu.edit.paste"));
  m_delete->setText(txt("menu.edit.delete"));
  m_zoomIn->setText(txt("menu.view.zoomIn"));
  m_zoomOut->setText(txt("menu.view.zoomOut"));
  m_zoomReset->setText(txt("menu.view.zoomReset"));
  m_deviceInfo->setText(txt("menu.options.deviceInfo"));
  m_toolbox->retranslate();
  m_canvas->retranslate();
  m_tabStrip->retranslate();
  updateEditActions();
}

void MainWindow::applySettings() {
  const auto& s = m_app.settings();
  const QString theme = effectiveTheme(QString::fromStdString(s.activeTheme));
  const ThemeColors colors = themeColors(theme, s.darkMode);
  // Restyling the whole program is costly; only a change of theme or mode does it.
  if (theme != m_appliedTheme || static_cast<int>(s.darkMode) != m_appliedDark) {
    m_appliedTheme = theme;
    m_appliedDark = s.darkMode;
    if (auto* qapp = qobject_cast<QApplication*>(QApplication::instance())) applyTheme(*qapp, colors);
    // The SciFi theme's accent band fills the room its style sheet leaves left of the menus.
    m_band->setVisible(theme == "scifi");
    m_band->setGeometry(0, 0, 34, menuBar()->height());
  }
  m_canvas->setColors(colors, QString::fromStdString(s.canvasBgColor), s.gridVisible);
  m_toolbox->applySettings();
  m_tabStrip->refresh();
  m_grid->setChecked(s.gridVisible);
  m_snapping->setChecked(s.snappingEnabled);
  for (int i = 0; i < 4; ++i)
    if (s.canvasBgColor == kCanvasChoices[i]) m_canvasBg->setCurrentIndex(i);
  (s.toolboxLayout == "expanded" ? m_expanded : m_compact)->setChecked(true);
  m_darkMode->setChecked(s.darkMode);
  m_themes[theme]->setChecked(true);
}

void MainWindow::buildEditing() {
  auto shortcut = [](QAction* a, std::initializer_list<QKeySequence> keys) {
    a->setShortcuts(QList<QKeySequence>(keys));
    a->setShortcutContext(Qt::WindowShortcut);
  };
  // FILE (opening and saving files come with the document files).
  m_new = m_fileMenu->addAction(QString(), this, [this] { m_app.newTab(); });
  m_new->setObjectName("newTabAction");
  m_newWorkspace = m_fileMenu->addAction(QString(), this, [this] { m_app.newWorkspace(); });
  m_newWorkspace->setObjectName("newWorkspaceAction");
  m_open = m_fileMenu->addAction(QString(), this, [this] { openFile(); });
  m_open->setObjectName("openAction");
  shortcut(m_open, {QKeySequence(Qt::CTRL | Qt::Key_O)});
  m_openWorkspace = m_fileMenu->addAction(QString(), this, [this] { openFile(); });
  m_fileMenu->addSeparator();
  m_saveTab = m_fileMenu->addAction(QString(), this, [this] { saveTab(m_app.activeTab().id); });
  m_saveTab->setObjectName("saveTabAction");
  shortcut(m_saveTab, {QKeySequence(Qt::CTRL | Qt::Key_S)});
  m_saveWorkspace =
      m_fileMenu->addAction(QString(), this, [this] { saveWorkspace(m_app.activeWorkspace().workspace.id); });
  m_saveWorkspace->setObjectName("saveWorkspaceAction");
  shortcut(m_saveWorkspace, {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S)});
  m_fileMenu->addSeparator();
  m_exportSection = addSection(m_fileMenu);
  m_exportJson = m_fileMenu->addAction(QString(), this, [this] {
    const QString suggested =
        cleanFileName(QString::fromStdString(m_app.activeTab().name), "netwerk") + ".json";
    const QString path =
        askSavePath(txt("app.netwerkExporterenAlsJson"), suggested, txt("app.jsonBestand") + " (*.json)");
    if (path.isEmpty()) return;
    if (auto error = app::writeFileAtomically(path.toStdString(), m_app.exportActiveTab())) {
      m_app.showWarning({"app.opslaanMislukt", {{"reason", *error}}, {}});
      return;
    }
    m_app.showNotice({"app.netwerkGeexporteerdAlsJson", {}, {}});
  });
  // Converting files of older versions is announced but not offered.
  m_convert = m_fileMenu->addAction(QString());
  m_convert->setObjectName("convertAction");
  m_convert->setEnabled(false);
  m_fileMenu->addSeparator();
  m_exit = m_fileMenu->addAction(QString(), this, [this] { close(); });
  m_exit->setObjectName("exitAction");
  shortcut(m_exit, {QKeySequence(Qt::CTRL | Qt::Key_Q)});

  askSavePath = [this](const QString& title, const QString& suggested, const QString& filter) {
    return QFileDialog::getSaveFileName(this, title, suggested, filter);
  };
  askOpenPath = [this](const QString& title, const QString& filter) {
    return QFileDialog::getOpenFileName(this, title, QString(), filter);
  };
  askExit = [this] {
    QMessageBox box(QMessageBox::Warning, QString::fromUtf8(kWindowTitle),
                    txt("app.jeHebtOnopgeslagenWijzigingen"), QMessageBox::NoButton, this);
    QPushButton* save = box.addButton(txt("app.opslaanAfsluiten"), QMessageBox::AcceptRole);
    QPushButton* leave = box.addButton(txt("app.afsluitenZonderOpslaan"), QMessageBox::DestructiveRole);
    QPushButton* stay = box.addButton(txt("app.sluiten"), QMessageBox::RejectRole);
    stay->setToolTip(txt("app.terugNaarHetNetwerk"));
    box.setDefaultButton(save);
    box.setEscapeButton(stay);
    box.exec();
    if (box.clickedButton() == save) return 0;
    if (box.clickedButton() == leave) return 1;
    return 2;
  };

  // EDIT.
  m_undo = m_editMenu->addAction(QString(), this, [this] { m_app.undo(); });
  m_undo->setObjectName("undoAction");
  shortcut(m_undo, {QKeySequence(Qt::CTRL | Qt::Key_Z)});
  m_redo = m_editMenu->addAction(QString(), this, [this] { m_app.redo(); });
  m_redo->setObjectName("redoAction");
  shortcut(m_redo, {QKeySequence(Qt::CTRL | Qt::Key_Y), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z)});
  m_editMenu->addSeparator();
  m_cut = m_editMenu->addAction(QString(), this, [this] {
    if (!typingInField()) m_canvas->cutSelection();
  });
  m_cut->setObjectName("cutAction");
  shortcut(m_cut, {QKeySequence(Qt::CTRL | Qt::Key_X)});
  m_copy = m_editMenu->addAction(QString(), this, [this] {
    if (!typingInField()) m_app.copySelection();
  });
  m_copy->setObjectName("copyAction");
  shortcut(m_copy, {QKeySequence(Qt::CTRL | Qt::Key_C)});
  m_paste = m_editMenu->addAction(QString(), this, [this] {
    if (!typingInField()) m_app.paste();
  });
  m_paste->setObjectName("pasteAction");
  shortcut(m_paste, {QKeySequence(Qt::CTRL | Qt::Key_V)});
  m_delete = m_editMenu->addAction(QString(), this, [this] {
    if (!typingInField() && !m_app.selection().empty()) m_canvas->deleteSelection();
  });
  m_delete->setObjectName("deleteAction");
  shortcut(m_delete, {QKeySequence(Qt::Key_Delete), QKeySequence(Qt::Key_Backspace)});

  // VIEW: zoom.
  m_viewMenu->addSeparator();
  m_zoomIn = m_viewMenu->addAction(QString(), this, [this] { m_canvas->zoomIn(); });
  m_zoomIn->setObjectName("zoomInAction");
  shortcut(m_zoomIn, {QKeySequence(Qt::CTRL | Qt::Key_Plus), QKeySequence(Qt::CTRL | Qt::Key_Equal),
                      QKeySequence(QKeyCombination(Qt::ControlModifier | Qt::KeypadModifier, Qt::Key_Plus))});
  m_zoomOut = m_viewMenu->addAction(QString(), this, [this] { m_canvas->zoomOut(); });
  m_zoomOut->setObjectName("zoomOutAction");
  shortcut(m_zoomOut,
           {QKeySequence(Qt::CTRL | Qt::Key_Minus), QKeySequence(Qt::CTRL | Qt::Key_Underscore),
            QKeySequence(QKeyCombination(Qt::ControlModifier | Qt::KeypadModifier, Qt::Key_Minus))});
  m_zoomReset = m_viewMenu->addAction(QString(), this, [this] { m_canvas->zoomReset(); });
  m_zoomReset->setObjectName("zoomResetAction");
  shortcut(m_zoomReset, {QKeySequence(Qt::CTRL | Qt::Key_0),
                         QKeySequence(QKeyCombination(Qt::ControlModifier | Qt::KeypadModifier, Qt::Key_0))});
  m_zoomStatus = addSection(m_viewMenu);
  m_zoomStatus->setObjectName("zoomStatus");
  connect(m_canvas, &CanvasView::zoomChanged, this, [this] { updateEditActions(); });

  // OPTIONS: device info, for this run of the program.
  m_deviceInfo = new QAction(this);
  m_deviceInfo->setObjectName("deviceInfoAction");
  m_deviceInfo->setCheckable(true);
  m_deviceInfo->setChecked(true);
  connect(m_deviceInfo, &QAction::toggled, this, [this](bool on) { m_canvas->setDeviceInfo(on); });
  m_optionsMenu->insertAction(m_languageMenu->menuAction(), m_deviceInfo);
  m_optionsMenu->insertSeparator(m_languageMenu->menuAction());

  // The canvas, toolbox and tab bar work together.
  connect(m_toolbox, &Toolbox::itemClicked, this, [this](const QString& key) { toolboxClicked(key); });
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
  connect(m_tabStrip, &TabStrip::closeTabRequested, this,
          [this](const QString& id, bool del) { closeTab(id.toStdString(), del); });
  connect(m_tabStrip, &TabStrip::closeWorkspaceRequested, this,
          [this](const QString& id, bool del) { closeWorkspace(id.toStdString(), del); });
  connect(m_tabStrip, &TabStrip::tabPortRequested, this, [this](const QString&) {
    for (const auto& d : m_app.document().devices)
      if (d.type == model::DeviceType::TAB_PORT && openDeviceWindow) openDeviceWindow(d.id);
  });

  askUnsaved = [this](const QString& text, bool del) {
    QMessageBox box(QMessageBox::Warning, QString::fromUtf8(kWindowTitle), text, QMessageBox::NoButton, this);
    QPushButton* save = box.addButton(txt(del ? "app.opslaanEnVerwijderen" : "app.opslaanEnSluiten"),
                                      QMessageBox::AcceptRole);
    QPushButton* discard = box.addButton(txt("app.sluitenZonderOpslaan"), QMessageBox::DestructiveRole);
    QPushButton* cancel = box.addButton(txt(del ? "app.sluiten" : "app.annuleren"), QMessageBox::RejectRole);
    if (del) cancel->setToolTip(txt("app.terugNietsVerwijderen"));
    box.setDefaultButton(cancel);
    box.setEscapeButton(cancel);
    box.exec();
    if (box.clickedButton() == save) return 0;
    if (box.clickedButton() == discard) return 1;
    return 2;
  };
  askSnifferRestore = [this]() -> std::optional<bool> {
    QMessageBox box(QMessageBox::Question, txt("app.snifferVerwijderen"), txt("app.hoeWilJeDe"),
                    QMessageBox::NoButton, this);
    QPushButton* restore = box.addButton(txt("app.verbindingHerstellen") + " (" + txt("app.aanbevolen") + ")",
                                         QMessageBox::AcceptRole);
    QPushButton* all = box.addButton(txt("app.allesVerwijderen"), QMessageBox::DestructiveRole);
    QPushButton* cancel = box.addButton(txt("app.annuleren"), QMessageBox::RejectRole);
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
    if (!d || app::deviceWindowTabs(*d, m_app.settings()).empty()) return false;
    QPointer<DeviceWindow>& w = m_deviceWindows[id];
    if (!w || w->tabId() != m_app.activeTab().id) w = new DeviceWindow(m_app, id, this);
    w->show();
    w->raise();
    w->activateWindow();
    return true;
  };
  m_changeListener = m_app.addChangeListener([this] { updateEditActions(); });
}

bool MainWindow::typingInField() const {
  QWidget* w = QApplication::focusWidget();
  if (m_canvas->editingText()) return true;
  return qobject_cast<QLineEdit*>(w) || qobject_cast<QTextEdit*>(w) || qobject_cast<QPlainTextEdit*>(w) ||
         qobject_cast<QAbstractSpinBox*>(w);
}

void MainWindow::updateEditActions() {
  const bool idle = !m_app.interacting();
  m_undo->setEnabled(idle && m_app.canUndo());
  m_redo->setEnabled(idle && m_app.canRedo());
  const bool devices = !m_app.selection().devices.empty();
  m_cut->setEnabled(devices);
  m_copy->setEnabled(devices);
  m_paste->setEnabled(!m_app.clipboard().empty());
  m_delete->setEnabled(!m_app.selection().empty());
  const int percent = static_cast<int>(std::lround(m_canvas->zoom() * 100));
  m_zoomStatus->setText(QString::fromStdString(
      i18n::translate(m_app.language(), {"menu.view.zoom", {{"percent", std::to_string(percent)}}, {}})));
  if (m_ipTableWindow && m_ipTableWindow->isVisible()) m_ipTableWindow->refresh();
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
  const QRectF view = m_canvas->visibleRect();
  const model::Point p = model::clickPlacementPoint(view.left(), view.top(), view.width(), view.height(),
                                                    m_app.document().devices);
  if (auto id = m_app.placeDevice(key.toStdString(), p.x, p.y)) m_app.setSelection({{*id}, {}, {}});
}

void MainWindow::closeTab(const std::string& tabId, bool deleteWording) {
  const model::Tab* tab = m_app.findTab(tabId);
  if (!tab) return;
  const auto& tabs = m_app.activeWorkspace().tabs;
  if (tabs.size() <= 1 &&
      std::any_of(tabs.begin(), tabs.end(), [&](const model::Tab& t) { return t.id == tabId; })) {
    m_app.removeTab(tabId);  // refused with its notice
    return;
  }
  if (m_app.tabUnsaved(*tab)) {
    const QString text = QString::fromStdString(i18n::translate(
        m_app.language(),
        {deleteWording ? "app.closeTabDelete" : "app.closeTabClose", {{"name", tab->name}}, {}}));
    const int answer = askUnsaved(text, deleteWording);
    // Saving closes only when the save succeeds.
    if (answer == 2 || (answer == 0 && !saveTab(tabId))) return;
  }
  m_app.removeTab(tabId);
}

void MainWindow::closeWorkspace(const std::string& workspaceId, bool deleteWording) {
  for (const auto& ws : m_app.workspaces()) {
    if (ws.workspace.id != workspaceId) continue;
    if (m_app.workspaces().size() > 1 && m_app.workspaceUnsaved(ws)) {
      const QString text = QString::fromStdString(i18n::translate(
          m_app.language(), {deleteWording ? "app.closeWorkspaceDelete" : "app.closeWorkspaceClose",
                             {{"name", ws.workspace.name}},
                             {}}));
      const std::string id = workspaceId;
      const int answer = askUnsaved(text, deleteWording);
      if (answer == 2 || (answer == 0 && !saveWorkspace(id))) return;
    }
    m_app.removeWorkspace(workspaceId);
    return;
  }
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
  const std::string text = f.readAll().toStdString();
  m_app.openNetworkFile(
      QFileInfo(path).fileName().toStdString(), text, [this](bool workspace, std::size_t tabs) {
        QMessageBox box(QMessageBox::Question,
                        txt(workspace ? "menu.file.openWorkspace" : "app.netwerkOpenen"),
                        txt(workspace ? "app.werkmapSamenvoegenVraag" : "app.netwerkToevoegenVraag"),
                        QMessageBox::NoButton, this);
        const QString explain =
            workspace ? (tabs == 1 ? txt("app.mergeTabs1")
                                   : QString::fromStdString(
                                         m_app.text({"app.mergeTabsN", {{"n", std::to_string(tabs)}}, {}}))) +
                            "\n" + txt("app.opentAlsAparteTweede")
                      : txt("app.komtAlsNieuwTabblad") + "\n" + txt("app.erKomtEenNieuwe");
        box.setInformativeText(explain + "\n\n" + txt("app.jeHuidigeTabbladenBlijven"));
        QPushButton* current =
            box.addButton(txt(workspace ? "app.jaSamenvoegen" : "app.jaToevoegen"), QMessageBox::YesRole);
        QPushButton* separate = box.addButton(
            txt(workspace ? "app.neeAparteWerkmap" : "app.neeNieuweWerkmap"), QMessageBox::NoRole);
        QPushButton* cancel = box.addButton(txt("app.annuleren"), QMessageBox::RejectRole);
        box.setDefaultButton(current);
        box.setEscapeButton(cancel);
        box.exec();
        if (box.clickedButton() == current) return std::optional<bool>(false);
        if (box.clickedButton() == separate) return std::optional<bool>(true);
        return std::optional<bool>();
      });
}

bool MainWindow::saveTab(const std::string& tabId) {
  const QString path = askSavePath(txt("app.netwerkOpslaan"), txt("app.fileNameTab") + ".orv",
                                   txt("app.netwerkSimulatorBestand") + " (*.orv)");
  if (path.isEmpty()) return false;
  QString target = path;
  if (!target.endsWith(".orv", Qt::CaseInsensitive)) target += ".orv";
  const std::string text = m_app.networkFileText(tabId);
  if (auto error = app::writeFileAtomically(target.toStdString(), text)) {
    m_app.showWarning({"app.opslaanMislukt", {{"reason", *error}}, {}});
    return false;
  }
  m_app.tabSaved(tabId);
  return true;
}

bool MainWindow::saveWorkspace(const std::string& workspaceId) {
  QString name;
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

void MainWindow::closeEvent(QCloseEvent* e) {
  bool unsaved = false;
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
    if (all.size() > 1) {
      for (const auto& ws : all)
        if (m_app.workspaceUnsaved(ws)) saves.emplace_back(ws.workspace.id, true);
    } else if (all[0].tabs.size() > 1) {
      saves.emplace_back(all[0].workspace.id, true);
    } else {
      saves.emplace_back(all[0].tabs[0].id, false);
    }
    for (const auto& [id, whole] : saves)
      if (!(whole ? saveWorkspace(id) : saveTab(id))) {
        e->ignore();
        return;
      }
  }
  e->accept();
}

DeviceWindow* MainWindow::deviceWindow(const std::string& deviceId) const {
  auto it = m_deviceWindows.find(deviceId);
  return it == m_deviceWindows.end() ? nullptr : it->second.data();
}

void MainWindow::openIpTable() {
  if (!m_ipTableWindow) m_ipTableWindow = new IpTableWindow(m_app, this);
  m_ipTableWindow->refresh();
  m_ipTableWindow->show();
  m_ipTableWindow->raise();
  m_ipTableWindow->activateWindow();
}

}  // namespace orv::ui
