// The desktop of the Desktop tab: the icons, one window per application (only the active one shows),
// the missing-program dialog, the start menu, the taskbar and a server's bar of unapplied changes.
#include <QDateTime>
#include <QTimeZone>
#include <QEvent>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QMouseEvent>
#include <QPushButton>
#include <QStackedWidget>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include "app/application.h"
#include "engine/network_state.h"
#include "ui/desktop_apps.h"
#include "ui/desktop_icons.h"
#include "ui/desktop_view.h"
#include "ui/device_window.h"
#include "ui/explorer_view.h"
#include "ui/prompt_view.h"
#include "ui/theme.h"
#include "ui/widget_text.h"

namespace orv::ui {

namespace {

QString qs(const std::string& s) {
  return QString::fromStdString(s);
}

// Linear search by key. It returns a pointer into apps, valid only while that vector lives, or
// null when no app has the key.
const orvos::DesktopApp* findApp(const std::vector<orvos::DesktopApp>& apps, const std::string& key) {
  for (const auto& a : apps)
    if (a.key == key) return &a;
  return nullptr;
}

}  // namespace

// Builds the desktop page from top to bottom: the bar of unapplied changes, the area for icons and
// windows with its two overlays, and the taskbar. The widgets it keeps are stored in members that
// the update methods fill in later; applyColors styles them by object name.
QWidget* DesktopView::buildDesktopScreen() {
  auto* page = new QWidget;
  page->setObjectName("screenDesktop");
  auto* layout = new QVBoxLayout(page);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);

  m_applyBar = new QFrame(page);
  m_applyBar->setObjectName("applyBar");
  auto* applyRow = new QHBoxLayout(m_applyBar);
  applyRow->setContentsMargins(10, 6, 10, 6);
  m_applyText = new QLabel(m_applyBar);
  m_applyText->setObjectName("applyText");
  m_applyText->setWordWrap(true);
  m_applyButton = new QPushButton(m_applyBar);
  m_applyButton->setObjectName("applyButton");
  // The button saves the device window's changes; updateApplyBar decides when the bar shows.
  connect(m_applyButton, &QPushButton::clicked, this, [this] { m_window.save(); });
  applyRow->addWidget(m_applyText, 1);
  applyRow->addWidget(m_applyButton);
  // Hidden until updateApplyBar finds a server with unsaved changes.
  m_applyBar->hide();
  layout->addWidget(m_applyBar);

  // The area above the taskbar: the icons or the window shown, with the start menu and the dialog on top.
  auto* host = new QWidget(page);
  // All three children share cell 0, 0 of this grid, so the overlays lie over the area; raise() in
  // the update methods keeps the overlay shown on top.
  auto* grid = new QGridLayout(host);
  grid->setContentsMargins(0, 0, 0, 0);
  // The stack holds the icon list as its first page and one frame per open window, added by
  // makeWindow.
  m_area = new QStackedWidget(host);
  m_area->setObjectName("desktopArea");
  m_icons = new QListWidget(m_area);
  m_icons->setObjectName("desktopIcons");
  m_icons->setViewMode(QListView::IconMode);
  m_icons->setFlow(QListView::TopToBottom);
  m_icons->setWrapping(true);
  m_icons->setMovement(QListView::Static);
  m_icons->setResizeMode(QListView::Adjust);
  m_icons->setIconSize(QSize(48, 48));
  // A first guess; updateIcons replaces it with a size fitted to the names.
  m_icons->setGridSize(QSize(112, 100));
  m_icons->setWordWrap(true);
  m_icons->setFrameShape(QFrame::NoFrame);
  m_icons->setSelectionMode(QAbstractItemView::SingleSelection);
  // Double-click or Enter opens; a click only selects.
  connect(m_icons, &QListWidget::itemDoubleClicked, this,
          [this](QListWidgetItem* item) { openApp(item->data(Qt::UserRole).toString().toStdString()); });
  // The filter catches Enter on the list (see eventFilter); each item's Qt::UserRole data holds
  // its app key, set in updateIcons.
  m_icons->installEventFilter(this);
  m_area->addWidget(m_icons);
  grid->addWidget(m_area, 0, 0);

  m_dialogOverlay = new QWidget(host);
  m_dialogOverlay->setObjectName("dialogOverlay");
  // A plain QWidget paints a stylesheet background only with WA_StyledBackground; here that
  // background dims what lies under the dialog.
  m_dialogOverlay->setAttribute(Qt::WA_StyledBackground);
  m_dialogOverlay->setStyleSheet("QWidget#dialogOverlay { background: rgba(0, 0, 0, 70); }");
  {
    auto* outer = new QVBoxLayout(m_dialogOverlay);
    auto* card = new QFrame(m_dialogOverlay);
    card->setObjectName("missingDialog");
    // A fixed width lets the wrapped text take the height it needs.
    card->setFixedWidth(440);
    auto* box = new QVBoxLayout(card);
    box->setContentsMargins(18, 14, 18, 14);
    m_dialogTitle = new QLabel(card);
    m_dialogTitle->setObjectName("dialogTitle");
    m_dialogTitle->setTextFormat(Qt::PlainText);
    QFont bold = m_dialogTitle->font();
    bold.setBold(true);
    m_dialogTitle->setFont(bold);
    m_dialogText = new QLabel(card);
    m_dialogText->setObjectName("dialogText");
    m_dialogText->setWordWrap(true);
    m_dialogText->setTextFormat(Qt::PlainText);
    m_dialogClose = new QPushButton(card);
    m_dialogClose->setObjectName("dialogClose");
    // Closing goes through the session; updateDialog then hides the overlay.
    connect(m_dialogClose, &QPushButton::clicked, this, [this] { m_app.desktops().closeDialog(m_id); });
    box->addWidget(m_dialogTitle);
    box->addWidget(m_dialogText);
    box->addWidget(m_dialogClose, 0, Qt::AlignRight);
    // Stretch 1 above and 2 below puts the card a third of the way down rather than in the middle.
    outer->addStretch(1);
    auto* row = new QHBoxLayout;
    row->addStretch(1);
    row->addWidget(card);
    row->addStretch(1);
    outer->addLayout(row);
    outer->addStretch(2);
  }
  m_dialogOverlay->hide();
  grid->addWidget(m_dialogOverlay, 0, 0);

  m_startOverlay = new QWidget(host);
  m_startOverlay->setObjectName("startOverlay");
  // The filter closes the menu on a press outside it.
  m_startOverlay->installEventFilter(this);
  {
    auto* outer = new QVBoxLayout(m_startOverlay);
    outer->setContentsMargins(4, 4, 4, 4);
    // The stretch above pushes the menu to the bottom, next to the taskbar, and AlignLeft keeps it
    // under the start button.
    outer->addStretch(1);
    m_startMenu = new QFrame(m_startOverlay);
    m_startMenu->setObjectName("startMenu");
    m_startMenu->setMinimumWidth(260);
    // The layout stays empty here; updateStartMenu fills it and reaches it through
    // m_startMenu->layout().
    new QVBoxLayout(m_startMenu);
    outer->addWidget(m_startMenu, 0, Qt::AlignLeft);
  }
  m_startOverlay->hide();
  grid->addWidget(m_startOverlay, 0, 0);
  layout->addWidget(host, 1);

  m_taskbar = new QFrame(page);
  m_taskbar->setObjectName("taskbar");
  auto* bar = new QHBoxLayout(m_taskbar);
  bar->setContentsMargins(6, 4, 10, 4);
  bar->setSpacing(6);
  m_start = new QToolButton(m_taskbar);
  m_start->setObjectName("startButton");
  m_start->setCheckable(true);
  m_start->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
  m_start->setIconSize(QSize(18, 18));
  // The click toggles the session's start-menu flag rather than the button's own check state,
  // which updateTaskbar resets from the session.
  connect(m_start, &QToolButton::clicked, this,
          [this] { m_app.desktops().setStartMenu(m_id, !m_app.desktops().session(m_id).startMenu); });
  bar->addWidget(m_start);
  // Task buttons go into their own layout so that updateTaskbar can insert them by index, ahead of
  // the stretch and the labels.
  m_taskButtons = new QHBoxLayout;
  m_taskButtons->setSpacing(4);
  bar->addLayout(m_taskButtons);
  bar->addStretch(1);
  m_domain = new QLabel(m_taskbar);
  m_domain->setObjectName("taskbarDomain");
  m_domain->setTextFormat(Qt::PlainText);
  m_address = new QLabel(m_taskbar);
  m_address->setObjectName("taskbarAddress");
  m_clock = new QLabel(m_taskbar);
  m_clock->setObjectName("taskbarClock");
  for (QLabel* l : {m_domain, m_address, m_clock})
    bar->addWidget(l);
  layout->addWidget(m_taskbar);
  return page;
}

// Derives the desktop's colours from the active theme and dark mode and restyles every screen with
// one stylesheet on this view, keyed by object names. In dark mode the background runs from a much
// darker accent to the panel colour; otherwise it runs between two lighter accents. It also
// repaints the start and power icons, so m_power and m_recPower, built by the other screens, must
// already exist.
void DesktopView::applyColors() {
  const model::Settings& s = m_app.settings();
  const ThemeColors c = themeColors(effectiveTheme(qs(s.activeTheme)), s.darkMode);
  const QColor top = c.dark ? c.accent.darker(260) : c.accent.lighter(175);
  const QColor bottom = c.dark ? c.panel : c.accent.lighter(140);
  // Icon names and the off and booting screens' text use a colour readable on the top of the
  // gradient.
  const QColor iconText = readableOn(top);
  const QColor bar = c.dark ? c.window.darker(130) : QColor("#1f2937");
  // %1 to %9 are filled in order by the arg call below: top, bottom, icon text, taskbar, panel,
  // text, border, base and window colours.
  const QString sheet = QString(
      "QWidget#screenDesktop, QWidget#screenOff, QWidget#screenBooting, QWidget#screenSignIn {"
      " background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 %1, stop:1 %2); }"
      "QWidget#screenOff QLabel, QWidget#screenBooting QLabel { color: %3; font-size: 14px; }"
      "QWidget#screenRecovery { background: #1e3a8a; } QWidget#screenRecovery QLabel { color: #f8fafc; }"
      "QListWidget#desktopIcons { background: transparent; color: %3; }"
      "QListWidget#desktopIcons::item { border-radius: 6px; padding: 4px; }"
      "QListWidget#desktopIcons::item:selected { background: rgba(255, 255, 255, 70); color: %3; }"
      "QFrame#taskbar { background: %4; } QFrame#taskbar QLabel { color: #f1f5f9; padding: 0 4px; }"
      "QFrame#taskbar QToolButton { color: #f1f5f9; background: transparent; border: none; border-radius: 4px;"
      " padding: 4px 8px; }"
      "QFrame#taskbar QToolButton:hover { background: rgba(255, 255, 255, 40); }"
      "QFrame#taskbar QToolButton:checked { background: rgba(255, 255, 255, 70); }"
      "QFrame#startMenu, QFrame#signInCard, QFrame#missingDialog { background: %5; color: %6; border: 1px solid %7;"
      " border-radius: 8px; }"
      "QFrame#startMenu QToolButton { text-align: left; border: none; padding: 4px 6px; border-radius: 4px; }"
      "QFrame#startMenu QToolButton:hover { background: %8; }"
      "QFrame[appWindow=\"true\"] { background: %5; border: 1px solid %7; }"
      "QFrame#titleBar { background: %9; } QFrame#titleBar QLabel { color: %6; font-weight: bold; }"
      "QFrame#applyBar { background: #fef3c7; } QFrame#applyBar QLabel { color: #78350f; }")
                            .arg(top.name(), bottom.name(), iconText.name(), bar.name(), c.panel.name(),
                                 c.text.name(), c.border.name(), c.base.name(), c.window.name());
  // The sheet sits on this view, so it reaches every page in m_screens and every window frame.
  setStyleSheet(sheet);
  m_start->setIcon(startIcon(QColor("#60a5fa")));
  m_power->setIcon(powerIcon(iconText));
  m_recPower->setIcon(powerIcon(QColor("#f8fafc")));
}

// Handles events for the start overlay and the icon list, both of which install this view as their
// filter.
bool DesktopView::eventFilter(QObject* watched, QEvent* event) {
  // A press outside the start menu closes it.
  if (watched == m_startOverlay && event->type() == QEvent::MouseButtonPress) {
    const auto* e = static_cast<QMouseEvent*>(event);
    // The press position is in overlay coordinates, the same as the menu's geometry, since the
    // menu is the overlay's child.
    if (!m_startMenu->geometry().contains(e->position().toPoint())) m_app.desktops().setStartMenu(m_id, false);
    // The press is consumed whether or not it closes the menu.
    return true;
  }
  if (watched == m_icons && event->type() == QEvent::KeyPress) {
    const auto* e = static_cast<QKeyEvent*>(event);
    // Enter opens the selected icon, as a double-click does; with no current item the key passes
    // on.
    if ((e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) && m_icons->currentItem()) {
      openApp(m_icons->currentItem()->data(Qt::UserRole).toString().toStdString());
      return true;
    }
  }
  return QWidget::eventFilter(watched, event);
}

// The session opens the app. If its window is already the page shown, its content takes focus
// here; otherwise updateWindows gives it focus when it switches to it.
void DesktopView::openApp(const std::string& appKey) {
  m_app.desktops().open(m_id, appKey);
  if (auto it = m_windows.find(appKey); it != m_windows.end() && m_area->currentWidget() == it->second.frame)
    it->second.content->setFocus();
}

// Null when the app has no open window.
QWidget* DesktopView::appWindow(const std::string& appKey) const {
  auto it = m_windows.find(appKey);
  return it == m_windows.end() ? nullptr : it->second.content;
}

// Gives a form's container only for the window shown on the desktop screen, so a form is placed
// only where it can be seen. It returns null otherwise or for an unknown key.
QWidget* DesktopView::formHolder(const std::string& key) const {
  if (m_screen != orvos::Screen::Desktop) return nullptr;
  auto it = m_windows.find(m_activeShown);
  if (it == m_windows.end()) return nullptr;
  auto h = it->second.holders.find(key);
  return h == it->second.holders.end() ? nullptr : h->second;
}

// updateWindows runs on every screen, so windows close when the desktop is not shown; the other
// updates run only on the desktop. placeForms runs last, once the holders match the windows.
void DesktopView::updateDesktop() {
  updateWindows();
  if (m_screen == orvos::Screen::Desktop) {
    updateIcons();
    updateTaskbar();
    updateStartMenu();
    updateDialog();
    updateApplyBar();
  }
  m_window.placeForms();
}

void DesktopView::updateIcons() {
  const model::Device* d = device();
  if (!d) return;
  const auto apps = orvos::desktopApps(*d);
  // The signature is the app keys joined with commas, e.g. "browser,terminal,"; the list is
  // rebuilt only when it changes.
  std::string signature;
  for (const auto& a : apps)
    signature += a.key + ",";
  if (signature == m_iconsFor) return;
  m_iconsFor = signature;
  // The selection is remembered by key so it survives the rebuild.
  const QString selected = m_icons->currentItem() ? m_icons->currentItem()->data(Qt::UserRole).toString() : QString();
  m_icons->clear();
  // Each name fits its cell: the longest word on one line, two lines in all.
  const QFontMetrics fm(m_icons->font());
  // With a widest word of 90 pixels the width becomes 114; words narrower than 76 pixels keep the
  // minimum of 100.
  int width = 100;
  for (const auto& a : apps)
    for (const QString& word : t(a.titleKey.c_str()).split(' '))
      width = std::max(width, fm.horizontalAdvance(word) + 24);
  // The height allows for the 48-pixel icon, two lines of text and 24 of margin: 48 + 2 × 16 + 24
  // = 104 with a line spacing of 16.
  m_icons->setGridSize(QSize(width, m_icons->iconSize().height() + 2 * fm.lineSpacing() + 24));
  for (const auto& a : apps) {
    auto* item = new QListWidgetItem(desktopAppIcon(a.key), t(a.titleKey.c_str()), m_icons);
    item->setData(Qt::UserRole, qs(a.key));
    item->setToolTip(t("orv.dubbelklikOmTeOpenen"));
    item->setTextAlignment(Qt::AlignHCenter | Qt::AlignTop);
    // One size for every cell, so that icons line up whether their name takes one line or two.
    item->setSizeHint(m_icons->gridSize() - QSize(4, 4));
    if (qs(a.key) == selected) m_icons->setCurrentItem(item);
  }
}

// Matches the window frames to the session's open apps, then shows the active window or the icons.
// When the desktop is not shown, the open list is taken as empty, so every window closes.
void DesktopView::updateWindows() {
  const auto& s = m_app.desktops().session(m_id);
  const bool desktopShown = m_screen == orvos::Screen::Desktop;
  const std::vector<std::string> open = desktopShown ? s.open : std::vector<std::string>{};
  // Windows that closed go, with what they showed; forms go back to their tabs first.
  for (auto it = m_windows.begin(); it != m_windows.end();) {
    if (std::find(open.begin(), open.end(), it->first) == open.end()) {
      QFrame* frame = it->second.frame;
      // The web browser starts empty when it opens again.
      if (it->first == "browser")
        QTimer::singleShot(0, this, [this] { m_app.closeBrowser(m_id); });
      // Erasing before placeForms means formHolder can no longer find this window's holders; the
      // frame pointer was copied first.
      it = m_windows.erase(it);
      // The frame's object name is its app key, set in makeWindow.
      if (m_activeShown == frame->objectName().toStdString()) m_activeShown.clear();
      m_window.placeForms();
      m_area->removeWidget(frame);
      frame->hide();
      // deleteLater frees the frame once control returns to the event loop.
      frame->deleteLater();
    } else {
      ++it;
    }
  }
  const model::Device* d = device();
  // Apps newly in the open list get a frame, in the order of that list.
  for (const auto& key : open)
    if (!m_windows.count(key)) m_windows[key] = makeWindow(key);
  // Only the active window shows, unless it is minimized.
  const std::string shown = desktopShown && !s.active.empty() && !s.minimized.count(s.active) ? s.active : std::string();
  m_activeShown = shown;
  // With no window to show, the icon list is the page.
  QWidget* target = m_icons;
  if (auto it = m_windows.find(shown); it != m_windows.end()) target = it->second.frame;
  const bool changed = m_area->currentWidget() != target;
  m_area->setCurrentWidget(target);
  // Focus moves only when the page actually changes and the view is visible, so a refresh that
  // shows the same window leaves focus where it is.
  if (changed && isVisible() && target != m_icons) {
    auto& w = m_windows[shown];
    w.content->setFocus();
  }
  // Titles follow the device and the language; only the window shown follows every change (the others
  // catch up when they show).
  const auto apps = d ? orvos::desktopApps(*d) : std::vector<orvos::DesktopApp>{};
  for (auto& [key, w] : m_windows) {
    // The title reads as program, dash, translated name; a key with no app in the list keeps its
    // old title.
    if (const auto* a = findApp(apps, key)) w.title->setText(qs(a->program) + " \u2014 " + t(a->titleKey.c_str()));
    if (key == shown) {
      // Only the shown window's content refreshes, through whichever of the two casts matches.
      if (auto* content = qobject_cast<AppContent*>(w.content)) content->refresh();
      if (auto* prompt = qobject_cast<PromptView*>(w.content)) prompt->refresh();
    }
    // Tooltips are reset on every pass, so they follow a language change.
    for (auto* b : w.frame->findChildren<QToolButton*>("minimizeButton"))
      b->setToolTip(t("orv.minimaliseren"));
    for (auto* b : w.frame->findChildren<QToolButton*>("closeWindowButton"))
      b->setToolTip(t("orv.sluiten"));
  }
}

// Builds a frame with a title bar (icon, title, minimize and close) above the app's content and
// adds it to the area's stack without showing it. updateWindows sets the title text.
DesktopWindowFrame DesktopView::makeWindow(const std::string& appKey) {
  DesktopWindowFrame w;
  w.frame = new QFrame(m_area);
  // updateWindows reads the app key back from this name.
  w.frame->setObjectName(qs(appKey));
  // The QFrame[appWindow="true"] rule in applyColors matches this property.
  w.frame->setProperty("appWindow", true);
  auto* layout = new QVBoxLayout(w.frame);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  auto* titleBar = new QFrame(w.frame);
  titleBar->setObjectName("titleBar");
  auto* row = new QHBoxLayout(titleBar);
  row->setContentsMargins(8, 3, 4, 3);
  auto* icon = new QLabel(titleBar);
  icon->setPixmap(desktopAppIcon(appKey).pixmap(QSize(18, 18)));
  w.title = new QLabel(titleBar);
  w.title->setObjectName("windowTitle");
  w.title->setTextFormat(Qt::PlainText);
  auto* minimize = new QToolButton(titleBar);
  minimize->setObjectName("minimizeButton");
  minimize->setText(QStringLiteral("\u2013"));
  minimize->setAutoRaise(true);
  auto* close = new QToolButton(titleBar);
  close->setObjectName("closeWindowButton");
  close->setText(QStringLiteral("\u2715"));
  close->setAutoRaise(true);
  // Both buttons act through the session; updateWindows then hides or removes the frame.
  connect(minimize, &QToolButton::clicked, this, [this, appKey] { m_app.desktops().minimize(m_id, appKey); });
  connect(close, &QToolButton::clicked, this, [this, appKey] { m_app.desktops().closeWindow(m_id, appKey); });
  row->addWidget(icon);
  row->addWidget(w.title, 1);
  row->addWidget(minimize);
  row->addWidget(close);
  layout->addWidget(titleBar);
  // makeAppContent fills w.holders through the reference, so the holders are listed under this
  // frame.
  w.content = makeAppContent(appKey, w);
  w.content->setParent(w.frame);
  layout->addWidget(w.content, 1);
  m_area->addWidget(w.frame);
  return w;
}

// Chooses the content for an app key. holder() makes an empty padded container and records it
// under a form key in frame.holders, where formHolder finds it.
QWidget* DesktopView::makeAppContent(const std::string& appKey, DesktopWindowFrame& frame) {
  auto holder = [&](const std::string& form) {
    auto* h = new QWidget;
    auto* l = new QVBoxLayout(h);
    l->setContentsMargins(8, 8, 8, 8);
    frame.holders[form] = h;
    return h;
  };
  if (appKey == "terminal") return new PromptView(m_app, m_id);
  if (appKey == "browser") return holder("browser");
  if (appKey == "explorer") return new ExplorerView(m_app, m_id);
  if (appKey == "control") return new ControlPanel(m_app, m_window, holder("network"), holder("firewall"));
  if (appKey == "servermgr") {
    std::vector<std::pair<std::string, QWidget*>> tabs;
    // Only forms that the device window has get a tab, in this fixed order.
    for (const char* key : {"general", "role-web", "role-dns", "role-dhcp"})
      if (m_window.form(key)) tabs.emplace_back(key, holder(key));
    return new ServerManager(m_app, m_window, std::move(tabs));
  }
  // Any other key gets a SlotApp.
  return new SlotApp(m_app, appKey);
}

// The clock timer also calls this every 15 seconds, so it returns early off the desktop.
void DesktopView::updateTaskbar() {
  const model::Device* d = device();
  if (!d || m_screen != orvos::Screen::Desktop) return;
  const auto& s = m_app.desktops().session(m_id);
  m_start->setText(mnemonicSafe(t("orv.start")));
  m_start->setChecked(s.startMenu);
  // One button per open window, in opening order.
  const auto apps = orvos::desktopApps(*d);
  // Buttons for windows that are no longer open are removed first.
  for (auto it = m_taskButtonFor.begin(); it != m_taskButtonFor.end();) {
    if (std::find(s.open.begin(), s.open.end(), it->first) == s.open.end()) {
      it->second->hide();
      it->second->deleteLater();
      it = m_taskButtonFor.erase(it);
    } else {
      ++it;
    }
  }
  int index = 0;
  for (const auto& key : s.open) {
    // A reference into the map: operator[] adds a null entry for a new key, which the next lines
    // fill.
    QToolButton*& b = m_taskButtonFor[key];
    if (!b) {
      b = new QToolButton(m_taskbar);
      b->setObjectName(qs("task_" + key));
      b->setCheckable(true);
      b->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
      b->setIcon(desktopAppIcon(key));
      b->setIconSize(QSize(16, 16));
      connect(b, &QToolButton::clicked, this, [this, key] { m_app.desktops().taskbarClick(m_id, key); });
    }
    // Inserting at the running index also moves existing buttons, so their order follows s.open.
    m_taskButtons->insertWidget(index++, b);
    if (const auto* a = findApp(apps, key)) b->setText(mnemonicSafe(t(a->titleKey.c_str())));
    // Checked only for the window actually shown.
    b->setChecked(s.active == key && !s.minimized.count(key));
  }
  // The domain or workgroup, the address and the time.
  const std::string domain = orvos::domainShown(*d);
  if (domain.empty()) {
    m_domain->setText(t("orv.workgroupCaps"));
    m_domain->setToolTip(t("orv.werkgroep2"));
  } else {
    m_domain->setText(qs(domain));
    m_domain->setToolTip(t({"orv.lidVan", {{"domain", domain}}, {}}));
  }
  const engine::NetworkState& net = m_app.network();
  const int at = net.devicePosition(m_id);
  // The address shows only when the position lies inside effective and its entry is set; a
  // position of -1 or a null entry shows the no-address text.
  if (at >= 0 && at < static_cast<int>(net.effective.size()) && net.effective[at]) {
    m_address->setText(qs(net.effective[at]->ipAddress));
    m_address->setToolTip(QString());
  } else {
    m_address->setText(t("orv.geenIp"));
    m_address->setToolTip(t("orv.geenIpAdres"));
  }
  // Local time is UTC plus the offset, formatted in UTC so no system zone is applied: an offset of
  // 120 minutes adds 7200 seconds, so 10:00 UTC shows 12:00.
  const QDateTime local = QDateTime::fromMSecsSinceEpoch(m_app.epochNowMs(), QTimeZone::utc())
                              .addSecs(static_cast<qint64>(m_app.utcOffsetMinutes()) * 60);
  m_clock->setText(local.toString("HH:mm"));
}

// Shows or hides the menu on each call but rebuilds its contents only when the signature changes.
void DesktopView::updateStartMenu() {
  const model::Device* d = device();
  if (!d) return;
  const auto& s = m_app.desktops().session(m_id);
  m_startOverlay->setVisible(s.startMenu);
  // updateDialog runs after this in updateDesktop, so its overlay ends up above the menu when both
  // show.
  if (s.startMenu) m_startOverlay->raise();
  const auto who = m_app.desktops().signedIn(m_id);
  const bool locked = powerLocked();
  // m_iconsFor is part of the signature, so updateIcons must run first, as it does in
  // updateDesktop.
  const std::string signature = orvos::userLine(*d, who, m_app.language()) + "|" + m_iconsFor + "|" +
                                (locked ? "L" : "") + d->label;
  if (signature == m_startMenuFor) return;
  m_startMenuFor = signature;
  // The cast holds because buildDesktopScreen gave the menu a QVBoxLayout.
  auto* layout = static_cast<QVBoxLayout*>(m_startMenu->layout());
  clearLayout(layout);
  auto* user = new QLabel(qs(orvos::userLine(*d, who, m_app.language())), m_startMenu);
  user->setObjectName("startUser");
  user->setTextFormat(Qt::PlainText);
  QFont bold = user->font();
  bold.setBold(true);
  user->setFont(bold);
  layout->addWidget(user);
  auto* line = new QFrame(m_startMenu);
  line->setFrameShape(QFrame::HLine);
  layout->addWidget(line);
  for (const auto& a : orvos::desktopApps(*d)) {
    auto* b = new QToolButton(m_startMenu);
    b->setObjectName(qs("startApp_" + a.key));
    b->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    b->setIcon(desktopAppIcon(a.key));
    b->setIconSize(QSize(28, 28));
    b->setText(mnemonicSafe(t(a.titleKey.c_str()) + "\n" + qs(a.program)));
    b->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    const std::string key = a.key;
    connect(b, &QToolButton::clicked, this, [this, key] { openApp(key); });
    layout->addWidget(b);
  }
  auto* line2 = new QFrame(m_startMenu);
  line2->setFrameShape(QFrame::HLine);
  layout->addWidget(line2);
  auto* actions = new QHBoxLayout;
  // Sign-out is offered only when someone is signed in.
  if (who) {
    auto* out = new QPushButton(mnemonicSafe(t("orv.afmelden")), m_startMenu);
    out->setObjectName("startSignOut");
    connect(out, &QPushButton::clicked, this, [this] { m_app.desktops().signOut(m_id); });
    actions->addWidget(out);
  }
  auto* restart = new QPushButton(mnemonicSafe(t("orv.opnieuwOpstarten2")), m_startMenu);
  restart->setObjectName("startRestart");
  // Both power actions act on this device only.
  connect(restart, &QPushButton::clicked, this, [this] { m_app.setPower({m_id}, model::PowerAction::Restart); });
  auto* shutDown = new QPushButton(mnemonicSafe(t("orv.afsluiten")), m_startMenu);
  shutDown->setObjectName("startShutDown");
  connect(shutDown, &QPushButton::clicked, this, [this] { m_app.setPower({m_id}, model::PowerAction::Off); });
  for (QPushButton* b : {restart, shutDown}) {
    // Under the power lock both buttons stay disabled, and the tooltip gives the reason.
    b->setEnabled(!locked);
    if (locked) b->setToolTip(t("orv.deAanUitKnop"));
  }
  // Dutch in every language, as the power button's.
  if (!locked) shutDown->setToolTip(qs(d->label + " afsluiten"));
  actions->addWidget(restart);
  actions->addWidget(shutDown);
  layout->addLayout(actions);
}

// The overlay follows the session's optional dialog; the dialog's title is shown as it is, and its
// text is translated.
void DesktopView::updateDialog() {
  const auto& s = m_app.desktops().session(m_id);
  m_dialogOverlay->setVisible(s.dialog.has_value());
  if (!s.dialog) return;
  m_dialogOverlay->raise();
  m_dialogTitle->setText(qs(s.dialog->title));
  m_dialogText->setText(t(s.dialog->text));
  m_dialogClose->setText(mnemonicSafe(t("orv.sluiten")));
  // This runs on every update while the dialog is open, so focus keeps going back to the close
  // button.
  if (isVisible()) m_dialogClose->setFocus();
}

void DesktopView::updateApplyBar() {
  const model::Device* d = device();
  // Shown only for servers whose device window has unsaved changes; a missing device hides it.
  const bool show = d && d->type == model::DeviceType::SERVER && m_window.dirty();
  m_applyBar->setVisible(show);
  // The texts are set on every call, so they follow a language change.
  m_applyText->setText(t("orv.erZijnWijzigingenIn"));
  m_applyButton->setText(mnemonicSafe(t("orv.wijzigingenToepassen")));
}

}  // namespace orv::ui
