#include "ui/main_window.h"

#include <QActionGroup>
#include <QApplication>
#include <QComboBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QWidgetAction>

#include "app/application.h"
#include "app/language.h"
#include "i18n/catalog.h"
#include "ui/notice_area.h"
#include "ui/theme.h"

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

}  // namespace

MainWindow::MainWindow(app::Application& app, app::LanguageService& language, QWidget* parent)
    : QMainWindow(parent), m_app(app), m_language(language) {
  setObjectName("mainWindow");
  setWindowTitle(QString::fromUtf8(kWindowTitle));
  resize(1366, 800);
  setMinimumSize(1080, 680);
  auto* canvas = new QLabel(this);
  canvas->setObjectName("canvasPlaceholder");
  canvas->setAutoFillBackground(true);
  setCentralWidget(canvas);

  buildMenus();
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
  QPalette canvasPalette = centralWidget()->palette();
  canvasPalette.setColor(QPalette::Window, canvasColor(colors, QString::fromStdString(s.canvasBgColor)));
  centralWidget()->setPalette(canvasPalette);
  m_grid->setChecked(s.gridVisible);
  m_snapping->setChecked(s.snappingEnabled);
  for (int i = 0; i < 4; ++i)
    if (s.canvasBgColor == kCanvasChoices[i]) m_canvasBg->setCurrentIndex(i);
  (s.toolboxLayout == "expanded" ? m_expanded : m_compact)->setChecked(true);
  m_darkMode->setChecked(s.darkMode);
  m_themes[theme]->setChecked(true);
}

}  // namespace orv::ui
