// The menu bar of the main window: building the FILE, EDIT, VIEW and OPTIONS menus with their shortcuts,
// their texts in the current language, and the states of their items.
#include "ui/main_window.h"

#include <QAbstractSpinBox>
#include <QActionGroup>
#include <QApplication>
#include <QComboBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <QWidgetAction>
#include <cmath>

#include "app/application.h"
#include "app/language.h"
#include "i18n/catalog.h"
#include "ui/canvas_view.h"
#include "ui/widget_text.h"

namespace orv::ui {

namespace {

// A small flag for the language menu, drawn so no image files are needed.
QIcon flagIcon(i18n::Lang lang) {
  // The pixmap starts white, so white areas need no painting of their own.
  QPixmap pm(24, 16);
  pm.fill(Qt::white);
  QPainter p(&pm);
  // Three horizontal bands: the top and bottom are painted, and the middle is left from the white
  // fill.
  if (lang == i18n::Lang::Nl) {
    p.fillRect(0, 0, 24, 5, QColor("#ae1c28"));
    p.fillRect(0, 11, 24, 5, QColor("#21468b"));
  } else if (lang == i18n::Lang::De) {
    // Three bands of 5, 6 and 5 rows cover the full 16-pixel height.
    p.fillRect(0, 0, 24, 5, QColor("#000000"));
    p.fillRect(0, 5, 24, 6, QColor("#dd0000"));
    p.fillRect(0, 11, 24, 5, QColor("#ffce00"));
  } else {
    // Drawn in layers: the background, thick diagonals, thin diagonals over them, then a wide
    // cross and a narrower cross on top, so the later fills cover the middle of the earlier lines.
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
  // A translucent outline. The rectangle is 23 by 15 because a one-pixel pen draws one pixel past
  // the given size, so it ends on the pixmap's last row and column.
  p.setPen(QColor(0, 0, 0, 60));
  p.drawRect(0, 0, 23, 15);
  return QIcon(pm);
}

// Sets the order of the theme items in the VIEW menu. Each value also becomes part of its item's
// object name and its key in m_themes.
const char* const kThemeOrder[] = {"it", "scifi", "orv"};
// Parallel to kCanvasKeys by index: entry i is the stored setting value and kCanvasKeys[i] is its
// text key. The loops over them count to 4, so both arrays and those loops must change together.
const char* const kCanvasChoices[] = {"grid-light", "white", "gray", "dark"};
const char* const kCanvasKeys[] = {"menu.view.bg.gridLight", "menu.view.bg.white", "menu.view.bg.gray",
                                   "menu.view.bg.dark"};

}  // namespace

bool MainWindow::eventFilter(QObject* watched, QEvent* event) {
  // Keeps m_band at the bar's left edge and stretches it to the bar's height on every resize. The
  // width 34 matches setFixedWidth in buildMenus.
  if (watched == menuBar() && event->type() == QEvent::Resize)
    m_band->setGeometry(0, 0, 34, menuBar()->height());
  // The event is passed on, so the menu bar still handles its own resize.
  return QMainWindow::eventFilter(watched, event);
}

QLabel* MainWindow::addSection(QMenu* menu) {
  // The label is owned by the menu. Its object name lets a style sheet style it as a section
  // heading.
  auto* label = new QLabel(menu);
  label->setObjectName("menuSection");
  auto* action = new QWidgetAction(menu);
  action->setDefaultWidget(label);
  // The row is disabled so it cannot be triggered as an item. The label is returned so
  // retranslateMenus can set its text.
  action->setEnabled(false);
  menu->addAction(action);
  return label;
}

void MainWindow::setSetting(const char* key, bool value) {
  // Each call sends a single key to the settings provider.
  m_app.settingsProvider().updateSettings(Object{{key, value}});
}

void MainWindow::setSetting(const char* key, const QString& value) {
  m_app.settingsProvider().updateSettings(Object{{key, value.toStdString()}});
}

void MainWindow::buildMenus() {
  // Every shortcut gets the window context, Qt::WindowShortcut. The key text shown in the menus is
  // set separately in retranslateMenus.
  auto shortcut = [](QAction* a, std::initializer_list<QKeySequence> keys) {
    a->setShortcuts(QList<QKeySequence>(keys));
    a->setShortcutContext(Qt::WindowShortcut);
  };
  QMenuBar* bar = menuBar();
  m_band = new QWidget(bar);
  m_band->setObjectName("menuBand");
  m_band->setFixedWidth(34);
  m_band->setMinimumHeight(24);
  m_band->setAttribute(Qt::WA_StyledBackground);
  m_band->hide();
  // The filter follows the bar's resizes so eventFilter can keep m_band sized.
  bar->installEventFilter(this);

  // All titles and item texts start empty, and retranslateMenus fills them in.
  m_fileMenu = bar->addMenu(QString());
  m_fileMenu->setObjectName("fileMenu");
  m_editMenu = bar->addMenu(QString());
  m_editMenu->setObjectName("editMenu");
  m_viewMenu = bar->addMenu(QString());
  m_viewMenu->setObjectName("viewMenu");
  m_viewMenu->setToolTipsVisible(true);
  // addAction with a functor connects to triggered, which fires only on the user's choice.
  // applyMenuSettings can therefore set the check marks without writing the settings back.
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
  // activated fires only on the user's pick, not on setCurrentIndex in applyMenuSettings, so
  // syncing the list never writes the setting.
  connect(m_canvasBg, qOverload<int>(&QComboBox::activated), this,
          [this](int i) { setSetting("canvasBgColor", m_canvasBg->itemData(i).toString()); });
  auto* bgAction = new QWidgetAction(m_viewMenu);
  bgAction->setDefaultWidget(bgRow);
  m_viewMenu->addAction(bgAction);

  m_viewMenu->addSeparator();
  m_toolboxSection = addSection(m_viewMenu);
  // A QActionGroup is exclusive by default, so checking one layout unchecks the other. The theme
  // group below works the same way.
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
    // v is captured by value so each item writes its own theme, and m_themes stores the item under
    // the same value for applyMenuSettings.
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
  // m_languages is filled in i18n::kLanguages order, which retranslateMenus relies on when it
  // compares the two by index.
  for (i18n::Lang lang : i18n::kLanguages) {
    QAction* a = m_languageMenu->addAction(flagIcon(lang), QString::fromUtf8(i18n::langName(lang).data()));
    a->setObjectName(QString("language_") + i18n::langCode(lang).data());
    a->setCheckable(true);
    const std::string code(i18n::langCode(lang));
    connect(a, &QAction::triggered, this, [this, code] { m_language.setLanguage(code); });
    m_languages.push_back(a);
  }

  // FILE (opening and saving files come with the document files).
  m_new = m_fileMenu->addAction(QString(), this, [this] { m_app.newTab(); });
  m_new->setObjectName("newTabAction");
  m_newWorkspace = m_fileMenu->addAction(QString(), this, [this] { m_app.newWorkspace(); });
  m_newWorkspace->setObjectName("newWorkspaceAction");
  m_open = m_fileMenu->addAction(QString(), this, [this] { openFile(); });
  m_open->setObjectName("openAction");
  shortcut(m_open, {QKeySequence(Qt::CTRL | Qt::Key_O)});
  m_openWorkspace = m_fileMenu->addAction(QString(), this, [this] { openFile(); });
  m_openTask = m_fileMenu->addAction(QString(), this, [this] { openTask(); });
  m_openTask->setObjectName("openTaskAction");
  m_fileMenu->addSeparator();
  // Saves the tab that is active when the item is used, not the one active at build time.
  m_saveTab = m_fileMenu->addAction(QString(), this, [this] { saveTab(m_app.activeTab().id); });
  m_saveTab->setObjectName("saveTabAction");
  shortcut(m_saveTab, {QKeySequence(Qt::CTRL | Qt::Key_S)});
  m_saveWorkspace =
      m_fileMenu->addAction(QString(), this, [this] { saveWorkspace(m_app.activeWorkspace().workspace.id); });
  m_saveWorkspace->setObjectName("saveWorkspaceAction");
  shortcut(m_saveWorkspace, {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S)});
  m_fileMenu->addSeparator();
  m_exportSection = addSection(m_fileMenu);
  m_exportJson = m_fileMenu->addAction(QString(), this, [this] { exportJson(); });
  // Converting files of older versions is announced but not offered.
  m_convert = m_fileMenu->addAction(QString());
  m_convert->setObjectName("convertAction");
  m_convert->setEnabled(false);
  m_fileMenu->addSeparator();
  // Goes through close(), so closeEvent asks about unsaved work just as the window's own close
  // button does.
  m_exit = m_fileMenu->addAction(QString(), this, [this] { close(); });
  m_exit->setObjectName("exitAction");
  shortcut(m_exit, {QKeySequence(Qt::CTRL | Qt::Key_Q)});

  // EDIT.
  m_undo = m_editMenu->addAction(QString(), this, [this] { m_app.undo(); });
  m_undo->setObjectName("undoAction");
  shortcut(m_undo, {QKeySequence(Qt::CTRL | Qt::Key_Z)});
  m_redo = m_editMenu->addAction(QString(), this, [this] { m_app.redo(); });
  m_redo->setObjectName("redoAction");
  // Redo answers both Ctrl Y and Ctrl Shift Z.
  shortcut(m_redo, {QKeySequence(Qt::CTRL | Qt::Key_Y), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z)});
  m_editMenu->addSeparator();
  m_cut = m_editMenu->addAction(QString(), this, [this] {
    // While the user is typing in a field or in the canvas's text editing, the item does nothing,
    // leaving the key to the text.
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
    // Delete also needs a non-empty selection.
    if (!typingInField() && !m_app.selection().empty()) m_canvas->deleteSelection();
  });
  m_delete->setObjectName("deleteAction");
  // Backspace deletes as well.
  shortcut(m_delete, {QKeySequence(Qt::Key_Delete), QKeySequence(Qt::Key_Backspace)});

  // VIEW: zoom.
  m_viewMenu->addSeparator();
  m_zoomIn = m_viewMenu->addAction(QString(), this, [this] { m_canvas->zoomIn(); });
  m_zoomIn->setObjectName("zoomInAction");
  // Three sequences: Ctrl with the plus key, Ctrl with "=" for the same key pressed without Shift,
  // and the keypad plus, which carries KeypadModifier.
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
  // The zoom percentage shows as a disabled section row, and updateEditActions sets its text.
  m_zoomStatus = addSection(m_viewMenu);
  m_zoomStatus->setObjectName("zoomStatus");
  // A zoom change refreshes the window through updateFromApp, the same path an application change
  // takes.
  connect(m_canvas, &CanvasView::zoomChanged, this, [this] { updateFromApp(); });

  // OPTIONS: device info, for this run of the program.
  m_deviceInfo = new QAction(this);
  m_deviceInfo->setObjectName("deviceInfoAction");
  m_deviceInfo->setCheckable(true);
  // It is checked before the connect below, so this first state does not run the lambda. It
  // matches m_userDeviceInfo's default of true.
  m_deviceInfo->setChecked(true);
  connect(m_deviceInfo, &QAction::toggled, this, [this](bool on) {
    // Records the user's choice besides showing it on the canvas.
    m_userDeviceInfo = on;
    m_canvas->setDeviceInfo(on);
  });
  // Inserting before the language submenu's action puts this item and its separator above the
  // submenu.
  m_optionsMenu->insertAction(m_languageMenu->menuAction(), m_deviceInfo);
  m_optionsMenu->insertSeparator(m_languageMenu->menuAction());
  // TEACHER: the results handed in (creating tasks comes with the creator).
  m_teacherMenu = bar->addMenu(QString());
  m_teacherMenu->setObjectName("teacherMenu");
  m_openResults = m_teacherMenu->addAction(QString(), this, [this] { openResults(); });
  m_openResults->setObjectName("openResultsAction");
}

void MainWindow::retranslateMenus() {
  // buttonText is used for titles and items. txt is used for section labels, list items and
  // tooltips, where an "&" marks no shortcut.
  m_viewMenu->setTitle(buttonText("menu.view"));
  m_grid->setText(buttonText("menu.view.grid"));
  m_snapping->setText(buttonText("menu.view.snapping"));
  m_canvasBgLabel->setText(buttonText("menu.view.canvasBg"));
  for (int i = 0; i < 4; ++i)
    m_canvasBg->setItemText(i, txt(kCanvasKeys[i]));
  m_toolboxSection->setText(txt("menu.view.toolboxLayout"));
  m_compact->setText(buttonText("menu.view.compact"));
  m_compact->setToolTip(txt("menu.view.compact.tip"));
  m_expanded->setText(buttonText("menu.view.expanded"));
  m_expanded->setToolTip(txt("menu.view.expanded.tip"));
  m_darkMode->setText(buttonText("menu.view.darkMode"));
  m_themeSection->setText(txt("menu.view.theme"));
  m_themes["it"]->setText(buttonText("menu.view.theme.orv"));
  m_themes["scifi"]->setText("SciFi");
  m_themes["orv"]->setText("IT");
  m_themes["it"]->setToolTip(txt("menu.view.theme.hint.it"));
  m_themes["scifi"]->setToolTip(txt("menu.view.theme.hint.scifi"));
  m_themes["orv"]->setToolTip(txt("menu.view.theme.hint.orv"));
  m_optionsMenu->setTitle(buttonText("menu.options"));
  m_languageMenu->setTitle(buttonText("language.title"));
  // The current language is checked and disabled so it cannot be picked again, and only that item
  // gets a tooltip. The loop relies on m_languages having the same order as kLanguages.
  for (std::size_t i = 0; i < m_languages.size(); ++i) {
    const bool current = i18n::kLanguages[i] == m_app.language();
    m_languages[i]->setChecked(current);
    m_languages[i]->setEnabled(!current);
    m_languages[i]->setToolTip(current ? txt("language.current") : QString());
  }
  m_fileMenu->setTitle(buttonText("menu.file"));
  m_new->setText(buttonText("menu.file.new"));
  m_newWorkspace->setText(buttonText("menu.file.newWorkspace"));
  m_exportJson->setText(buttonText("menu.file.exportJson"));
  m_open->setText(buttonText("menu.file.open"));
  m_openWorkspace->setText(buttonText("menu.file.openWorkspace"));
  m_openTask->setText(buttonText("menu.file.openTask"));
  m_teacherMenu->setTitle(buttonText("menu.teacher"));
  m_openResults->setText(buttonText("menu.teacher.openResults"));
  m_saveTab->setText(buttonText("menu.file.saveTab"));
  m_saveWorkspace->setText(buttonText("menu.file.saveWorkspace"));
  m_exportSection->setText(txt("menu.file.exportImport"));
  m_exit->setText(buttonText("menu.file.exit"));
  // The tab puts the "coming soon" text in the shortcut column.
  m_convert->setText(buttonText("menu.file.convertOld") + '\t' + buttonText("menu.file.comingSoon"));
  m_editMenu->setTitle(buttonText("menu.edit"));
  m_undo->setText(buttonText("menu.edit.undo"));
  m_redo->setText(buttonText("menu.edit.redo"));
  m_cut->setText(buttonText("menu.edit.cut"));
  m_copy->setText(buttonText("menu.edit.copy"));
  m_paste->setText(buttonText("menu.edit.paste"));
  m_delete->setText(buttonText("menu.edit.delete"));
  m_zoomIn->setText(buttonText("menu.view.zoomIn"));
  m_zoomOut->setText(buttonText("menu.view.zoomOut"));
  m_zoomReset->setText(buttonText("menu.view.zoomReset"));
  m_deviceInfo->setText(buttonText("menu.options.deviceInfo"));
  // A tab in an item's text puts what follows in the shortcut column, in place of Qt's own wording.
  const std::pair<QAction*, const char*> keys[] = {
      {m_open, "Ctrl O"},          {m_saveTab, "Ctrl S"}, {m_saveWorkspace, "Ctrl Shift S"},
      {m_exit, "Ctrl Q / Alt F4"}, {m_undo, "Ctrl Z"},    {m_redo, "Ctrl Y"},
      {m_cut, "Ctrl X"},           {m_copy, "Ctrl C"},    {m_paste, "Ctrl V"},
      {m_delete, "Delete"},        {m_zoomIn, "Ctrl +"},  {m_zoomOut, "Ctrl -"},
      {m_zoomReset, "Ctrl 0"}};
  // The texts above must be set first. Each pass appends to the current text, so each call starts
  // from fresh texts rather than adding a second key column. For example, "Open" becomes "Open", a
  // tab, then keysText("Ctrl O").
  for (const auto& [action, shown] : keys)
    action->setText(action->text() + '\t' + keysText(shown));
}

void MainWindow::applyMenuSettings(const QString& theme) {
  // setChecked and setCurrentIndex emit neither triggered nor activated, so none of this writes
  // the settings back.
  const auto& s = m_app.settings();
  m_grid->setChecked(s.gridVisible);
  m_snapping->setChecked(s.snappingEnabled);
  for (int i = 0; i < 4; ++i)
    if (s.canvasBgColor == kCanvasChoices[i]) m_canvasBg->setCurrentIndex(i);
  (s.toolboxLayout == "expanded" ? m_expanded : m_compact)->setChecked(true);
  m_darkMode->setChecked(s.darkMode);
  // The theme passed in is checked, not the stored one.
  m_themes[theme]->setChecked(true);
}

bool MainWindow::typingInField() const {
  QWidget* w = QApplication::focusWidget();
  // The canvas's own text editing counts as typing even when no text widget has focus.
  if (m_canvas->editingText()) return true;
  // A null focus widget casts to null for every type, so having nothing focused counts as not
  // typing.
  return qobject_cast<QLineEdit*>(w) || qobject_cast<QTextEdit*>(w) || qobject_cast<QPlainTextEdit*>(w) ||
         qobject_cast<QAbstractSpinBox*>(w);
}

void MainWindow::updateEditActions() {
  // Undo and redo are off while an interaction runs.
  const bool idle = !m_app.interacting();
  m_undo->setEnabled(idle && m_app.canUndo());
  m_redo->setEnabled(idle && m_app.canRedo());
  // Cut and copy need devices in the selection, delete needs any selection, and paste needs a
  // non-empty clipboard.
  const bool devices = !m_app.selection().devices.empty();
  m_cut->setEnabled(devices);
  m_copy->setEnabled(devices);
  m_paste->setEnabled(!m_app.clipboard().empty());
  m_delete->setEnabled(!m_app.selection().empty());
  // The zoom is a factor rounded to a whole percent: 1.5 shows 150 and 0.333 shows 33.
  const int percent = static_cast<int>(std::lround(m_canvas->zoom() * 100));
  // The text comes straight from i18n::translate with the percent filled in.
  m_zoomStatus->setText(QString::fromStdString(
      i18n::translate(m_app.language(), {"menu.view.zoom", {{"percent", std::to_string(percent)}}, {}})));
}

}  // namespace orv::ui
