/*
 * Draws two rows of chips, workspaces above and the active workspace's tabs below, and keeps them
 * in step with the application. Each change notice starts a zero-delay timer, so rebuild runs once
 * after a burst of changes. rebuild matches the number of chips to the model, sets each chip's
 * name, state and tooltips, then calls fitTabs to choose the visible tabs, which in turn calls
 * layoutLinks to route the cables drawn under the tab row between tabs whose tab ports list each
 * other. Chips report clicks, renames, closes and menus through signals, which the strip turns
 * into application calls or its own close signals; the cables answer hover, click and tooltip
 * events.
 */
#include "ui/tab_strip.h"
#include "ui/widget_text.h"

#include <QContextMenuEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QStyle>
#include <QToolButton>
#include <QToolTip>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>
#include <map>

#include "app/application.h"

namespace orv::ui {

namespace {

QString qs(const std::string& s) {
  return QString::fromStdString(s);
}

constexpr int kTabRowHeight = 30;

}  // namespace

// ---- Chip name ----

ChipName::ChipName(QWidget* parent) : QLabel(parent) {
  setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
}

QSize ChipName::minimumSizeHint() const {
  // Room for a few letters and the ellipsis; the layout shares out the rest.
  const QFontMetrics fm(font());
  const QSize full = QLabel::minimumSizeHint();
  // This is the smaller of the label's own minimum and the width of two letters and an ellipsis,
  // so a name shorter than that is never padded out.
  return {std::min(full.width(), fm.horizontalAdvance(QStringLiteral("Ne\u2026")) + 2), full.height()};
}

bool ChipName::elided() const {
  // This is true when the full text is wider than the space inside the margins, which is exactly
  // when paintEvent cuts it.
  return fontMetrics().horizontalAdvance(text()) > contentsRect().width();
}

void ChipName::paintEvent(QPaintEvent*) {
  QPainter p(this);
  const QRect r = contentsRect();
  p.setPen(palette().color(foregroundRole()));
  p.setFont(font());
  // At every paint the text is cut with an ellipsis to the current width, in place of the label's
  // own drawing.
  p.drawText(r, static_cast<int>(alignment()), fontMetrics().elidedText(text(), Qt::ElideRight, r.width()));
}

void ChipName::resizeEvent(QResizeEvent* e) {
  QLabel::resizeEvent(e);
  // The full name becomes the tooltip only while it is cut.
  setToolTip(elided() ? text() : QString());
}

// ---- Chip ----

Chip::Chip(bool workspace, QWidget* parent) : QFrame(parent), m_workspace(workspace) {
  setObjectName(workspace ? "workspaceChip" : "tabChip");
  // The object name and the "chip" property let the style sheet tell workspace chips from tab
  // chips.
  setProperty("chip", workspace ? "workspace" : "tab");
  setAttribute(Qt::WA_StyledBackground);
  setCursor(Qt::PointingHandCursor);
  auto* layout = new QHBoxLayout(this);
  layout->setContentsMargins(10, 3, 4, 3);
  layout->setSpacing(4);
  m_label = new ChipName(this);
  m_label->setObjectName("chipName");
  m_marker = new QLabel("•", this);
  m_marker->setObjectName("unsavedMarker");
  m_editor = new QLineEdit(this);
  m_editor->setObjectName("chipEditor");
  m_editor->hide();
  // The filter lets Escape cancel the rename and lets losing focus apply it.
  m_editor->installEventFilter(this);
  connect(m_editor, &QLineEdit::returnPressed, this, [this] { endRename(true); });
  layout->addWidget(m_label);
  layout->addWidget(m_editor);
  layout->addWidget(m_marker);
  // Only workspace chips get a count label; setCountText does nothing on tab chips.
  if (workspace) {
    m_count = new QLabel(this);
    m_count->setObjectName("chipCount");
    layout->addWidget(m_count);
  }
  m_close = new QToolButton(this);
  m_close->setObjectName("chipClose");
  m_close->setText("×");
  m_close->setAutoRaise(true);
  // Clicking the close button leaves keyboard focus where it is.
  m_close->setFocusPolicy(Qt::NoFocus);
  m_close->setFixedSize(18, 18);
  connect(m_close, &QToolButton::clicked, this, [this] { emit closeClicked(); });
  layout->addWidget(m_close);
}

void Chip::set(const std::string& id, const QString& name, bool active, bool unsaved, bool closable,
               const QString& tooltip, const QString& closeTip) {
  m_id = id;
  m_name = name;
  m_label->setText(name);
  m_label->setToolTip(m_label->elided() ? name : QString());
  // changed is also true the first time, when the property was never set, so a new chip is
  // polished once.
  const bool changed = property("active").toBool() != active || !property("active").isValid();
  setProperty("active", active);
  m_marker->setVisible(unsaved);
  m_marker->setToolTip(tooltip);
  m_close->setVisible(closable);
  m_close->setToolTip(closeTip);
  m_close->setAccessibleName(closeTip);
  // When the active state is unchanged, the restyle below is skipped.
  if (!changed) return;
  // The colours and weight of the name, marker, count and close button hang on the chip's state: they
  // are worked out again with it, or a chip that was active keeps its light text on a light background.
  style()->unpolish(this);
  style()->polish(this);
  for (QWidget* child : findChildren<QWidget*>()) {
    child->style()->unpolish(child);
    child->style()->polish(child);
  }
  // The name's size changes with its weight: the chip and the row measure it again.
  layout()->invalidate();
  updateGeometry();
  update();
}

void Chip::setCountText(const QString& text) {
  if (m_count) m_count->setText(text);
}

void Chip::startRename() {
  m_editor->setText(m_name);
  // The editor is at least 90 pixels wide, or the label's width plus 24: a 100-pixel name gets a
  // 124-pixel editor.
  m_editor->setMinimumWidth(std::max(90, m_label->width() + 24));
  m_label->hide();
  m_editor->show();
  m_editor->setFocus();
  m_editor->selectAll();
}

bool Chip::renaming() const {
  return m_editor->isVisible();
}

void Chip::endRename(bool apply) {
  // This returns at once when the editor is already hidden, so a focus-out that follows Return or
  // Escape does not emit renamed a second time.
  if (!m_editor->isVisible()) return;
  const QString text = m_editor->text();
  m_editor->hide();
  m_label->show();
  if (apply) emit renamed(text);
}

bool Chip::eventFilter(QObject* watched, QEvent* event) {
  if (watched == m_editor) {
    // Escape is consumed here and the typed name is discarded.
    if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
      endRename(false);
      return true;
    }
    // Clicking elsewhere keeps the typed name, as Return does.
    if (event->type() == QEvent::FocusOut) endRename(true);
  }
  return QFrame::eventFilter(watched, event);
}

void Chip::mousePressEvent(QMouseEvent* e) {
  // While the chip is being renamed, a press on it does not switch to it.
  if (e->button() == Qt::LeftButton && !renaming()) emit clicked();
  QFrame::mousePressEvent(e);
}

void Chip::mouseDoubleClickEvent(QMouseEvent* e) {
  // A double click is preceded by a press, so the chip is switched to before the rename starts.
  if (e->button() == Qt::LeftButton) startRename();
}

void Chip::contextMenuEvent(QContextMenuEvent* e) {
  emit menuRequested(e->globalPos());
  e->accept();
}

// ---- Strip ----

TabStrip::TabStrip(app::Application& app, QWidget* parent) : QFrame(parent), m_app(app) {
  setObjectName("tabStrip");
  setAttribute(Qt::WA_StyledBackground);
  setMouseTracking(true);
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(8, 6, 8, 0);
  outer->setSpacing(4);
  m_workspaceRow = new QWidget(this);
  m_workspaceLayout = new QHBoxLayout(m_workspaceRow);
  m_workspaceLayout->setContentsMargins(0, 0, 0, 0);
  m_workspaceLayout->setSpacing(6);
  m_tabRow = new QWidget(this);
  m_tabRow->setObjectName("tabRow");
  // layoutLinks starts the cables 30 pixels below this row's top and measures how far they reach
  // past the row against kTabRowHeight.
  m_tabRow->setFixedHeight(kTabRowHeight);
  m_tabLayout = new QHBoxLayout(m_tabRow);
  m_tabLayout->setContentsMargins(0, 0, 0, 0);
  m_tabLayout->setSpacing(2);
  outer->addWidget(m_workspaceRow);
  outer->addWidget(m_tabRow);
  m_newWorkspace = new QToolButton(m_workspaceRow);
  m_newWorkspace->setObjectName("newWorkspace");
  m_newWorkspace->setText("+");
  m_newWorkspace->setAutoRaise(true);
  connect(m_newWorkspace, &QToolButton::clicked, this, [this] { m_app.newWorkspace(); });
  m_newTab = new QToolButton(m_tabRow);
  m_newTab->setObjectName("newTab");
  m_newTab->setText("+");
  m_newTab->setAutoRaise(true);
  connect(m_newTab, &QToolButton::clicked, this, [this] { m_app.newTab(); });
  m_workspaceLayout->addWidget(m_newWorkspace);
  m_workspaceLayout->addStretch(1);
  m_tabLayout->addWidget(m_newTab);
  // The stretch keeps the chips packed to the left; new chips are inserted ahead of the plus
  // button.
  m_tabLayout->addStretch(1);
  // As a tab bar does: arrows at the end when the tabs do not all fit.
  auto arrow = [this](const char* name, Qt::ArrowType type, int step) {
    auto* b = new QToolButton(m_tabRow);
    b->setObjectName(name);
    b->setArrowType(type);
    b->setAutoRaise(true);
    b->setFocusPolicy(Qt::NoFocus);
    b->hide();
    connect(b, &QToolButton::clicked, this, [this, step] {
      // m_firstTab is only floored here; fitTabs clamps it to the last tab and pulls it back when
      // the end is already in view.
      m_firstTab = std::max(0, m_firstTab + step);
      fitTabs(false);
    });
    m_tabLayout->addWidget(b);
    return b;
  };
  m_scrollLeft = arrow("tabsLeft", Qt::LeftArrow, -1);
  m_scrollRight = arrow("tabsRight", Qt::RightArrow, 1);

  // A single-shot timer with zero interval merges many change notices into one rebuild, which runs
  // when the event loop next turns.
  m_pending.setSingleShot(true);
  m_pending.setInterval(0);
  connect(&m_pending, &QTimer::timeout, this, [this] { rebuild(); });
  // The listener is removed in the destructor, so the application stops calling into the strip
  // once it is gone.
  m_listener = m_app.addChangeListener([this] { refresh(); });
  rebuild();
}

TabStrip::~TabStrip() {
  m_app.removeChangeListener(m_listener);
}

void TabStrip::refresh() {
  m_pending.start();
}

Chip* TabStrip::tabChip(const std::string& tabId) const {
  for (Chip* c : m_tabChips)
    if (c->id() == tabId) return c;
  return nullptr;
}

Chip* TabStrip::workspaceChip(const std::string& workspaceId) const {
  for (Chip* c : m_workspaceChips)
    if (c->id() == workspaceId) return c;
  return nullptr;
}

void TabStrip::rebuild() {
  // Neither a drag nor typing a new name is disturbed: the chips follow when it ends.
  if (m_app.interacting()) {
    // While the application reports an interaction, the rebuild is tried again every 150
    // milliseconds until the interaction ends.
    m_pending.start(150);
    return;
  }
  // No retry is set for a rename: an applied rename calls refresh from its handler, and otherwise
  // the next change notice rebuilds.
  for (Chip* c : m_workspaceChips)
    if (c->renaming()) return;
  for (Chip* c : m_tabChips)
    if (c->renaming()) return;
  auto t = [this](const Message& m) { return qs(m_app.text(m)); };
  const auto& workspaces = m_app.workspaces();
  const std::string activeWs = m_app.activeWorkspace().workspace.id;
  const std::string activeTab = m_app.activeTab().id;

  // Chips are matched by position, and only the surplus is deleted or the shortfall created. A
  // chip's id comes from set, so each handler reads the id at the time of the signal, not the id
  // the chip had when it was created.
  auto resize = [this](std::vector<Chip*>& chips, std::size_t n, bool workspace, QHBoxLayout* layout) {
    while (chips.size() > n) {
      delete chips.back();
      chips.pop_back();
    }
    while (chips.size() < n) {
      auto* chip = new Chip(workspace, workspace ? m_workspaceRow : m_tabRow);
      // A new chip goes at index chips.size(), after the existing chips and before the plus
      // button.
      layout->insertWidget(static_cast<int>(chips.size()), chip);
      connect(chip, &Chip::clicked, this, [this, chip] {
        chip->isWorkspace() ? m_app.switchWorkspace(chip->id()) : m_app.switchTab(chip->id());
      });
      connect(chip, &Chip::renamed, this, [this, chip](const QString& name) {
        chip->isWorkspace() ? m_app.renameWorkspace(chip->id(), name.toStdString())
                            : m_app.renameTab(chip->id(), name.toStdString());
        // This refresh runs the rebuild that was skipped while the chip was being renamed.
        refresh();
      });
      connect(chip, &Chip::closeClicked, this, [this, chip] {
        if (chip->isWorkspace())
          emit closeWorkspaceRequested(qs(chip->id()), false);
        else
          emit closeTabRequested(qs(chip->id()), false);
      });
      connect(chip, &Chip::menuRequested, this, [this, chip](QPoint global) { chipMenu(chip, global); });
      chips.push_back(chip);
    }
  };
  resize(m_workspaceChips, workspaces.size(), true, m_workspaceLayout);
  for (std::size_t i = 0; i < workspaces.size(); ++i) {
    const auto& ws = workspaces[i];
    const std::size_t n = ws.tabs.size();
    // A workspace's close button shows only when there is more than one workspace; tabs follow the
    // same rule within the active workspace.
    m_workspaceChips[i]->set(ws.workspace.id, qs(ws.workspace.name), ws.workspace.id == activeWs,
                             m_app.workspaceUnsaved(ws), workspaces.size() > 1,
                             t({"app.onopgeslagenWijzigingenInDeze", {}, {}}),
                             t({"app.werkmapSluiten", {}, {}}));
    m_workspaceChips[i]->setCountText(QString::number(n));
    // One tab has its own singular text; every other count, zero included, uses the n form.
    m_workspaceChips[i]->setToolTip(n == 1 ? t({"app.eenTabbladHernoemen", {}, {}})
                                           : t({"app.nTabbladenHernoemen", {{"n", std::to_string(n)}}, {}}));
  }
  m_newWorkspace->setToolTip(t({"app.nieuweWerkmap", {}, {}}));

  const auto& tabs = m_app.activeWorkspace().tabs;
  resize(m_tabChips, tabs.size(), false, m_tabLayout);
  for (std::size_t i = 0; i < tabs.size(); ++i)
    m_tabChips[i]->set(tabs[i].id, qs(tabs[i].name), tabs[i].id == activeTab, m_app.tabUnsaved(tabs[i]),
                       tabs.size() > 1, t({"app.onopgeslagenWijzigingen", {}, {}}),
                       t({"app.tabbladSluiten", {}, {}}));
  m_newTab->setToolTip(t({"app.nieuwTabblad", {}, {}}));
  // After a rebuild the active tab is brought into view.
  fitTabs(true);
}

void TabStrip::fitTabs(bool keepActiveInView) {
  const int n = static_cast<int>(m_tabChips.size());
  // What a tab needs when room is short: its whole name up to a modest width, at least its shortest form.
  auto need = [](Chip* c) {
    // The 2 is the layout spacing. A chip wanting 200 with a minimum of 40 needs min(200, max(40,
    // 90)) + 2 = 92; a chip wanting 60 needs 62.
    return std::min(c->sizeHint().width(), std::max(c->minimumSizeHint().width(), 90)) + 2;
  };
  // Room is the row width less the plus button and 8 pixels; the arrows' width is taken off only
  // when the arrows show.
  const int room = m_tabRow->width() - m_newTab->sizeHint().width() - 8;
  // Shortened names go first; arrows only when even the shortest forms do not fit.
  int total = 0;
  for (Chip* c : m_tabChips)
    total += c->minimumSizeHint().width() + 2;
  // A single tab never overflows; it is left to shrink to its shortest form.
  const bool overflow = n > 1 && total > room;
  int first = 0, last = n - 1;
  if (overflow) {
    const int arrows = m_scrollLeft->sizeHint().width() + m_scrollRight->sizeHint().width() + 4;
    // lastFrom packs tabs from index from into the room beside the arrows and gives the last one
    // that fits. It returns at least from, so a single over-wide tab is still shown alone.
    auto lastFrom = [&](int from) {
      int used = 0, i = from;
      while (i < n && used + need(m_tabChips[static_cast<std::size_t>(i)]) <= room - arrows)
        used += need(m_tabChips[static_cast<std::size_t>(i++)]);
      return std::max(from, i - 1);
    };
    first = std::clamp(m_firstTab, 0, n - 1);
    // Never leave room unused at the end by scrolling too far.
    while (first > 0 && lastFrom(first - 1) == n - 1)
      --first;
    if (keepActiveInView) {
      const std::string active = m_app.activeTab().id;
      int shown = 0;
      for (int i = 0; i < n; ++i)
        if (m_tabChips[static_cast<std::size_t>(i)]->id() == active) shown = i;
      // The active tab comes into view from the left by moving first to it, or from the right by
      // advancing first until lastFrom reaches it.
      if (shown < first) first = shown;
      while (lastFrom(first) < shown)
        ++first;
    }
    last = lastFrom(first);
  }
  // The clamped start is stored, so the arrows step from what is actually shown.
  m_firstTab = first;
  for (int i = 0; i < n; ++i)
    m_tabChips[static_cast<std::size_t>(i)]->setVisible(i >= first && i <= last);
  m_scrollLeft->setVisible(overflow);
  m_scrollRight->setVisible(overflow);
  m_scrollLeft->setEnabled(first > 0);
  m_scrollRight->setEnabled(last < n - 1);
  // Activating the layout now gives the chips their geometry before layoutLinks reads their
  // centres.
  layout()->activate();
  layoutLinks();
  update();
}

void TabStrip::chipMenu(Chip* chip, QPoint global) {
  auto t = [this](const Message& m) { return qs(m_app.text(m)); };
  // Menu items read "&" as a shortcut marker; names and texts show it as written.
  auto item = [&](const Message& m) { return mnemonicSafe(t(m)); };
  const bool workspace = chip->isWorkspace();
  const std::string id = chip->id();
  QString name;
  // last blocks deleting the only workspace, or the only tab of the active workspace.
  bool last = false;
  if (workspace) {
    for (const auto& ws : m_app.workspaces())
      if (ws.workspace.id == id) name = qs(ws.workspace.name);
    last = m_app.workspaces().size() <= 1;
  } else if (const model::Tab* tab = m_app.findTab(id)) {
    name = qs(tab->name);
    last = m_app.activeWorkspace().tabs.size() <= 1;
  }
  QMenu menu(this);
  menu.setObjectName("chipMenu");
  menu.setToolTipsVisible(true);
  QAction* heading =
      menu.addAction(item({workspace ? "app.werkmap3" : "app.tabblad", {{"name", name.toStdString()}}, {}}));
  heading->setEnabled(false);
  menu.addSeparator();
  QAction* duplicate = menu.addAction(item({"app.dupliceren", {}, {}}));
  duplicate->setObjectName("duplicate");
  connect(duplicate, &QAction::triggered, this,
          [this, workspace, id] { workspace ? m_app.duplicateWorkspace(id) : m_app.duplicateTab(id); });
  QAction* rename = menu.addAction(item({"app.naamWijzigen", {}, {}}));
  rename->setObjectName("rename");
  connect(rename, &QAction::triggered, this, [this, workspace, id] {
    // The chip is found by id when the action fires, since a rebuild during the menu may have
    // moved ids between chips.
    if (Chip* c = workspace ? workspaceChip(id) : tabChip(id)) c->startRename();
  });
  menu.addSeparator();
  QAction* del = menu.addAction(item({"app.verwijderen", {}, {}}));
  del->setObjectName("delete");
  del->setEnabled(!last);
  if (last) del->setToolTip(t({workspace ? "app.deLaatsteWerkmapKan" : "app.hetLaatsteTabbladVan", {}, {}}));
  connect(del, &QAction::triggered, this, [this, workspace, id] {
    // true marks a request from the menu's delete; a chip's close button sends false.
    if (workspace)
      emit closeWorkspaceRequested(qs(id), true);
    else
      emit closeTabRequested(qs(id), true);
  });
  // exec blocks until the menu closes, and the actions' handlers run inside it.
  menu.exec(global);
}

// ---- Links between tabs ----

void TabStrip::layoutLinks() {
  // Old links are dropped first, so the early return leaves none to paint.
  m_links.clear();
  const auto& s = m_app.settings();
  auto* outer = static_cast<QVBoxLayout*>(layout());
  if (!s.showTabPortLinks) {
    // Without links the bottom margin is 4 pixels, the same minimum used when cables are shown.
    outer->setContentsMargins(8, 6, 8, 4);
    return;
  }
  const auto& tabs = m_app.activeWorkspace().tabs;
  // A tab's first TAB_PORT device is its port; a tab without one takes part in no link.
  auto tabPortOf = [&](const model::Tab& tab) -> const model::Device* {
    for (const auto& d : tab.doc.devices)
      if (d.type == model::DeviceType::TAB_PORT) return &d;
    return nullptr;
  };
  auto find = [&](const std::string& id) -> const model::Tab* {
    for (const auto& t : tabs)
      if (t.id == id) return &t;
    return nullptr;
  };
  auto lists = [&](const model::Device* port, const std::string& tabId) {
    return port && port->tabPort &&
           std::find(port->tabPort->links.begin(), port->tabPort->links.end(), tabId) !=
               port->tabPort->links.end();
  };
  // Each pair is keyed by its two ids in sorted order, so A listing B and B listing A give a
  // single link.
  std::map<std::pair<std::string, std::string>, Link> pairs;
  for (const auto& tab : tabs) {
    const model::Device* port = tabPortOf(tab);
    if (!port || !port->tabPort) continue;
    for (const auto& other : port->tabPort->links) {
      if (other == tab.id) continue;
      const model::Tab* o = find(other);
      if (!o || !tabPortOf(*o)) continue;
      auto key = std::minmax(tab.id, other);
      if (pairs.count({key.first, key.second})) continue;
      Link link;
      link.a = key.first;
      link.b = key.second;
      // Task wins over everything when either tab is a task tab; otherwise the link is Active when
      // both ports list each other and Pending when only one does.
      const bool both = lists(port, other) && lists(tabPortOf(*o), tab.id);
      const bool task = m_app.guard && (m_app.guard->isTaskTab(tab.id) || m_app.guard->isTaskTab(other));
      link.status = task ? Link::Status::Task : both ? Link::Status::Active : Link::Status::Pending;
      const std::string a = tab.name, b = o->name;
      Message tip = task   ? Message{"app.tabLinkTask", {{"a", a}, {"b", b}}, {}}
                    : both ? Message{"app.tabLinkActive", {{"a", a}, {"b", b}}, {}}
                           : Message{"app.tabLinkPending", {{"a", a}, {"b", b}}, {}};
      link.tooltip = qs(m_app.text(tip)) + '\n' + qs(m_app.text({"app.tabLinkOpen", {}, {}}));
      pairs[{key.first, key.second}] = std::move(link);
    }
  }
  // Where each tab's label centre is.
  std::map<std::string, double> centre;
  std::map<std::string, int> order;
  for (std::size_t i = 0; i < m_tabChips.size(); ++i) {
    if (m_tabChips[i]->isHidden()) continue;  // scrolled out of view
    // Chip geometry is relative to the tab row; adding the row's position gives strip coordinates,
    // which paintEvent draws in.
    const QRect g = m_tabChips[i]->geometry().translated(m_tabRow->pos());
    centre[m_tabChips[i]->id()] = g.center().x();
    order[m_tabChips[i]->id()] = static_cast<int>(i);
  }
  std::vector<Link> links;
  // Only links whose two tabs are both in view are laid out.
  for (auto& [key, link] : pairs)
    if (centre.count(link.a) && centre.count(link.b)) links.push_back(link);
  // Ends at each tab, side by side: first those leading left (nearest first), then right (farthest first).
  std::map<std::string, std::vector<std::size_t>> ends;
  for (std::size_t i = 0; i < links.size(); ++i) {
    ends[links[i].a].push_back(i);
    ends[links[i].b].push_back(i);
  }
  std::map<std::pair<std::size_t, std::string>, double> endX;
  for (auto& [tabId, list] : ends) {
    const double here = centre[tabId];
    auto otherX = [&](std::size_t i) { return centre[links[i].a == tabId ? links[i].b : links[i].a]; };
    std::sort(list.begin(), list.end(), [&](std::size_t x, std::size_t y) {
      const double ox = otherX(x), oy = otherX(y);
      const bool lx = ox < here, ly = oy < here;
      if (lx != ly) return lx;
      if (lx) return ox > oy;  // left: nearest first
      return ox > oy;          // right: farthest first
    });
    // Ends sit 7 pixels apart, centred on the label: three ends at a centre of 100 land at 93, 100
    // and 107.
    const double width = 7.0 * (static_cast<double>(list.size()) - 1);
    for (std::size_t k = 0; k < list.size(); ++k)
      endX[{list[k], tabId}] = here - width / 2 + 7.0 * static_cast<double>(k);
  }
  // Lanes, shortest cable first, each in the lowest lane it does not overlap.
  std::vector<std::size_t> byLength(links.size());
  for (std::size_t i = 0; i < links.size(); ++i)
    byLength[i] = i;
  auto span = [&](std::size_t i) {
    double x1 = endX[{i, links[i].a}], x2 = endX[{i, links[i].b}];
    return std::pair(std::min(x1, x2), std::max(x1, x2));
  };
  // A stable sort keeps links of equal length in the order of their pair keys.
  std::stable_sort(byLength.begin(), byLength.end(), [&](std::size_t x, std::size_t y) {
    return span(x).second - span(x).first < span(y).second - span(y).first;
  });
  std::vector<std::vector<std::pair<double, double>>> lanes;
  std::vector<int> laneOf(links.size(), 0);
  for (std::size_t i : byLength) {
    auto [lo, hi] = span(i);
    int lane = 0;
    for (;; ++lane) {
      // A new lane is added when every existing lane overlaps, so the loop always ends.
      if (lane == static_cast<int>(lanes.size())) lanes.emplace_back();
      bool overlaps = false;
      for (auto [a, b] : lanes[static_cast<std::size_t>(lane)])
        overlaps = overlaps || !(hi + 4 < a || lo - 4 > b);
      if (!overlaps) break;
    }
    lanes[static_cast<std::size_t>(lane)].emplace_back(lo, hi);
    laneOf[i] = lane;
  }
  const double top = m_tabRow->y();
  int deepest = -1;
  for (std::size_t i = 0; i < links.size(); ++i) {
    const double x1 = endX[{i, links[i].a}], x2 = endX[{i, links[i].b}];
    // Lane 0 runs 35 pixels below the row top, 5 below the chips' bottom at 30, and each further
    // lane runs 4 pixels lower.
    const double y = top + 35 + 4.0 * laneOf[i];
    links[i].path = {{x1, top + 30}, {x1, y}, {x2, y}, {x2, top + 30}};
    deepest = std::max(deepest, laneOf[i]);
  }
  // With lanes up to 1 the depth is 35 + 4 + 4 - 30 = 13 pixels, which becomes the bottom margin
  // so the strip grows to hold the cables.
  m_linkDepth = deepest < 0 ? 0 : 35 + 4 * deepest + 4 - kTabRowHeight;
  outer->setContentsMargins(8, 6, 8, std::max(4, m_linkDepth));
  m_links = std::move(links);
}

void TabStrip::paintEvent(QPaintEvent* e) {
  QFrame::paintEvent(e);
  if (m_links.empty()) return;
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  for (std::size_t i = 0; i < m_links.size(); ++i) {
    const Link& link = m_links[i];
    const bool hover = static_cast<int>(i) == m_hoverLink;
    QColor color = link.status == Link::Status::Active    ? QColor("#22c55e")
                   : link.status == Link::Status::Pending ? QColor("#f59e0b")
                                                          : palette().color(QPalette::PlaceholderText);
    QPen pen(color, hover ? 2.5 : 1.6);
    if (link.status != Link::Status::Active) {
      pen.setStyle(Qt::CustomDashLine);
      // The dash pattern is in pen widths, so dividing by the width keeps dashes of 4 and gaps of
      // 3 pixels at either thickness.
      pen.setDashPattern({4 / pen.widthF(), 3 / pen.widthF()});
    }
    // Rounded corners of at most 3 units where the cable turns into its lane.
    QPainterPath path;
    const auto& pts = link.path;
    path.moveTo(pts[0]);
    for (std::size_t k = 1; k + 1 < pts.size(); ++k) {
      const QPointF a = pts[k - 1], b = pts[k], c = pts[k + 1];
      // The radius is at most half of each adjoining segment, so the 5-pixel drop into lane 0
      // rounds by 2.5.
      const double r = std::min({3.0, QLineF(a, b).length() / 2, QLineF(b, c).length() / 2});
      // in and out lie r back along each segment; the 1e-9 floor avoids a division by zero when
      // two points coincide.
      const QPointF in = b + (a - b) * (r / std::max(1e-9, QLineF(a, b).length()));
      const QPointF out = b + (c - b) * (r / std::max(1e-9, QLineF(b, c).length()));
      path.lineTo(in);
      path.quadTo(b, out);
    }
    path.lineTo(pts.back());
    p.setPen(pen);
    p.setBrush(Qt::NoBrush);
    p.drawPath(path);
    p.setPen(Qt::NoPen);
    p.setBrush(color);
    const double r = hover ? 3 : 2.4;
    // A dot marks each end of the cable under its tab.
    p.drawEllipse(pts.front(), r, r);
    p.drawEllipse(pts.back(), r, r);
  }
}

int TabStrip::linkAt(QPoint pos) const {
  for (std::size_t i = 0; i < m_links.size(); ++i) {
    const auto& pts = m_links[i].path;
    for (std::size_t k = 1; k < pts.size(); ++k) {
      // Each segment's box is widened by 4 pixels on every side so the thin runs can be hit; where
      // boxes meet, the first link wins.
      const QRectF seg = QRectF(pts[k - 1], pts[k]).normalized().adjusted(-4, -4, 4, 4);
      if (seg.contains(pos)) return static_cast<int>(i);
    }
  }
  return -1;
}

void TabStrip::mouseMoveEvent(QMouseEvent* e) {
  const int hover = linkAt(e->pos());
  // The strip repaints only when the hovered link changes.
  if (hover != m_hoverLink) {
    m_hoverLink = hover;
    setCursor(hover >= 0 ? Qt::PointingHandCursor : Qt::ArrowCursor);
    update();
  }
  QFrame::mouseMoveEvent(e);
}

void TabStrip::mousePressEvent(QMouseEvent* e) {
  const int i = linkAt(e->pos());
  if (i < 0 || e->button() != Qt::LeftButton) {
    QFrame::mousePressEvent(e);
    return;
  }
  const Link link = m_links[static_cast<std::size_t>(i)];
  const std::string shown = m_app.activeTab().id;
  // When the shown tab is one end of the link, its port is requested without switching tabs.
  if (shown == link.a || shown == link.b) {
    emit tabPortRequested(qs(shown));
    return;
  }
  // Otherwise the strip switches to the end with the lower id and requests its port only when the
  // switch succeeded.
  if (m_app.switchTab(link.a)) emit tabPortRequested(qs(link.a));
}

void TabStrip::resizeEvent(QResizeEvent* e) {
  QFrame::resizeEvent(e);
  // After a resize the active tab is kept in view.
  fitTabs(true);
}

bool TabStrip::event(QEvent* e) {
  if (e->type() == QEvent::ToolTip) {
    auto* help = static_cast<QHelpEvent*>(e);
    // Tooltips over a cable show the link's text; elsewhere the normal tooltips apply.
    const int i = linkAt(help->pos());
    if (i >= 0) {
      QToolTip::showText(help->globalPos(), m_links[static_cast<std::size_t>(i)].tooltip, this);
      return true;
    }
  }
  return QFrame::event(e);
}

}  // namespace orv::ui
