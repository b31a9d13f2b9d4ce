/*
 * Builds the side toolbox: collapsible categories of item buttons from model::toolbox(), a cable
 * section with an auto checkbox, a kind list and a colour legend, and an overlay delete zone. The
 * constructor creates every widget once. retranslate fills the texts, and rebuildLayout puts
 * buttons in a two-column tile grid ("compact") or one-column bars ("expanded"). fitItemText wraps
 * or shrinks each label to its button. The cable section follows the application through a change
 * listener that the destructor removes. Item buttons emit itemClicked on a click, and eventFilter
 * turns a left-button drag into a text drag of the item key.
 */
#include "ui/toolbox.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDrag>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollArea>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

#include "app/application.h"
#include "engine/addressing.h"
#include "model/catalog.h"
#include "ui/device_icons.h"
#include "ui/widget_text.h"

namespace orv::ui {

namespace {

QIcon cableSample(const char* kind) {
  // 88x24 pixels at ratio 2 make a 44x12 logical icon, matching the kind list's icon size. Each
  // kind gets a 5-wide grey line; "cat-cross" adds a white dashed stripe, "fiber" a solid white
  // one, and any other kind stays plain.
  QPixmap pm(88, 24);
  pm.setDevicePixelRatio(2);
  pm.fill(Qt::transparent);
  QPainter p(&pm);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(QPen(QColor("#64748b"), 5, Qt::SolidLine, Qt::RoundCap));
  p.drawLine(QPointF(4, 6), QPointF(40, 6));
  if (QString(kind) == "cat-cross") {
    QPen stripe(Qt::white, 1.4, Qt::CustomDashLine);
    stripe.setDashPattern({3, 3});
    p.setPen(stripe);
    p.drawLine(QPointF(4, 6), QPointF(40, 6));
  } else if (QString(kind) == "fiber") {
    p.setPen(QPen(Qt::white, 1.4));
    p.drawLine(QPointF(4, 6), QPointF(40, 6));
  }
  return QIcon(pm);
}

// The cable kind list: arrow up or down opens it and moves the highlight (round at the ends), Enter or
// Space chooses, Escape closes.
class KindList : public QComboBox {
 public:
  using QComboBox::QComboBox;

 protected:
  // Up or Down on the closed box opens the popup and moves only the highlight. The current item
  // changes only on Enter or Space in the popup.
  void keyPressEvent(QKeyEvent* e) override {
    if (e->key() == Qt::Key_Up || e->key() == Qt::Key_Down) {
      showPopup();
      step(e->key() == Qt::Key_Down ? 1 : -1);
      return;
    }
    QComboBox::keyPressEvent(e);
  }
  void showPopup() override {
    QComboBox::showPopup();
    view()->installEventFilter(this);
  }
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched == view() && event->type() == QEvent::KeyPress) {
      auto* e = static_cast<QKeyEvent*>(event);
      if (e->key() == Qt::Key_Up || e->key() == Qt::Key_Down) {
        step(e->key() == Qt::Key_Down ? 1 : -1);
        return true;
      }
      if (e->key() == Qt::Key_Space || e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
        // Takes the highlighted row as the current item. When it differs, currentIndexChanged
        // fires and the constructor's handler stores the new kind in the application.
        setCurrentIndex(view()->currentIndex().row());
        hidePopup();
        return true;
      }
    }
    return QComboBox::eventFilter(watched, event);
  }

 private:
  // Moves the highlight one row and wraps around. With 3 kinds, Up from row 0 gives ((0-1)%3+3)%3
  // = 2, and Down from 2 gives 0. Without a valid highlight, it starts from the current item.
  void step(int by) {
    const int n = count();
    const int row = view()->currentIndex().isValid() ? view()->currentIndex().row() : currentIndex();
    view()->setCurrentIndex(model()->index(((row + by) % n + n) % n, 0));
  }
};

// kKinds and kKindKeys are parallel: index i holds the stored cable kind and the text key of its
// label. retranslate and updateCableSection both loop over exactly three entries.
constexpr const char* kKinds[] = {"cat-straight", "cat-cross", "fiber"};
constexpr const char* kKindKeys[] = {"app.catRecht", "app.catGekruist", "app.glasvezel"};

}  // namespace

Toolbox::Toolbox(app::Application& app, QWidget* parent) : QFrame(parent), m_app(app) {
  setObjectName("toolbox");
  // This fixed width is also what fitItemText estimates from before buttons are laid out.
  setFixedWidth(230);
  setAttribute(Qt::WA_StyledBackground);
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  outer->setSpacing(0);

  m_scroll = new QScrollArea(this);
  m_scroll->setObjectName("toolboxScroll");
  m_scroll->setWidgetResizable(true);
  m_scroll->setFrameShape(QFrame::NoFrame);
  m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  m_list = new QWidget;
  m_list->setObjectName("toolboxList");
  m_listLayout = new QVBoxLayout(m_list);
  m_listLayout->setContentsMargins(8, 8, 8, 8);
  m_listLayout->setSpacing(4);
  m_scroll->setWidget(m_list);
  outer->addWidget(m_scroll, 1);

  for (const auto& category : model::toolbox()) {
    Category c;
    c.key = QString::fromLatin1(category.key.data(), static_cast<int>(category.key.size()));
    c.header = new QToolButton(m_list);
    c.header->setObjectName("toolboxCategory_" + c.key);
    c.header->setProperty("toolboxHeader", true);
    c.header->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    c.header->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    c.header->setCheckable(true);
    // The index is taken before push_back, so it equals this category's final position and the
    // header's handler toggles the right one.
    const int index = static_cast<int>(m_categories.size());
    connect(c.header, &QToolButton::clicked, this, [this, index] { toggleCategory(index); });
    c.body = new QWidget(m_list);
    c.grid = new QGridLayout(c.body);
    c.grid->setContentsMargins(0, 2, 0, 6);
    c.grid->setSpacing(4);
    for (const auto& item : category.items) {
      const QString key = QString::fromLatin1(item.key.data(), static_cast<int>(item.key.size()));
      auto* b = new QToolButton(c.body);
      b->setObjectName("toolboxItem_" + key);
      b->setProperty("toolboxItem", true);
      b->setProperty("itemKey", key);
      b->setIcon(toolboxIcon(item.key, 28));
      b->setIconSize(QSize(28, 28));
      // With the Ignored width policy, the grid sizes tiles without their label's size hint;
      // fitItemText then fits the text to whatever width each tile gets.
      b->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
      // Routes each item's events through Toolbox::eventFilter, for drag starts and for refitting
      // the label on resize.
      b->installEventFilter(this);
      connect(b, &QToolButton::clicked, this, [this, key] { emit itemClicked(key); });
      c.items.push_back(b);
      // Keyed by item key. A duplicate key leaves only the last button in the map, while both stay
      // in their category.
      m_items[key] = b;
    }
    m_listLayout->addWidget(c.header);
    m_listLayout->addWidget(c.body);
    m_categories.push_back(c);
  }
  // The trailing stretch keeps categories packed at the top. rebuildLayout inserts the fixed
  // section just before it in the expanded layout.
  m_listLayout->addStretch(1);

  // Cable picker and legend.
  m_fixed = new QWidget(this);
  m_fixed->setObjectName("toolboxFixed");
  auto* fixed = new QVBoxLayout(m_fixed);
  fixed->setContentsMargins(10, 8, 10, 10);
  fixed->setSpacing(5);
  m_cableTitle = new QLabel(m_fixed);
  m_cableTitle->setObjectName("toolboxSectionTitle");
  auto* row = new QHBoxLayout;
  m_auto = new QCheckBox("auto", m_fixed);
  m_auto->setObjectName("autoCable");
  // Writes the flag to the application first, then refreshes the section so the kind list's
  // visibility follows.
  connect(m_auto, &QCheckBox::toggled, this, [this](bool on) {
    m_app.setToolboxAutoCable(on);
    updateCableSection();
  });
  row->addWidget(m_cableTitle, 1);
  row->addWidget(m_auto);
  fixed->addLayout(row);
  m_kindLabel = new QLabel(m_fixed);
  m_kind = new KindList(m_fixed);
  m_kind->setObjectName("cableKind");
  m_kind->setIconSize(QSize(44, 12));
  for (const char* kind : kKinds)
    m_kind->addItem(cableSample(kind), QString(), QString(kind));
  m_kindLabel->setBuddy(m_kind);
  connect(m_kind, qOverload<int>(&QComboBox::currentIndexChanged), this,
          [this](int i) { m_app.setToolboxCableKind(m_kind->itemData(i).toString().toStdString()); });
  fixed->addWidget(m_kindLabel);
  fixed->addWidget(m_kind);
  fixed->addSpacing(6);
  const QColor colors[] = {QColor("#dc2626"), QColor("#f59e0b"), QColor("#16a34a")};
  for (const QColor& c : colors) {
    auto* l = new QLabel(m_fixed);
    // The colour is kept on the label so retranslate can rebuild the swatch and text together.
    l->setProperty("legendColor", c.name());
    l->setWordWrap(true);
    m_legend.push_back(l);
    fixed->addWidget(l);
  }
  m_oobLegend = new QLabel(m_fixed);
  m_oobLegend->setWordWrap(true);
  fixed->addWidget(m_oobLegend);
  outer->addWidget(m_fixed);

  // A child of the toolbox but in no layout, so showDeleteZone can place it over the whole
  // toolbox. Its own sheet changes the look through the dynamic hover property.
  m_deleteZone = new QLabel(this);
  m_deleteZone->setObjectName("deleteZone");
  m_deleteZone->setAlignment(Qt::AlignCenter);
  m_deleteZone->setWordWrap(true);
  m_deleteZone->setStyleSheet(
      "QLabel#deleteZone { background: rgba(254, 226, 226, 240); color: #991b1b; border: 2px dashed #dc2626;"
      " border-radius: 10px; font-size: 15px; font-weight: 600; padding: 16px; }"
      "QLabel#deleteZone[hover=\"true\"] { background: #fecaca; border: 3px solid #dc2626; }");
  m_deleteZone->hide();

  // Keeps the cable section in step with application changes. The handle is removed in the
  // destructor so no call reaches a destroyed toolbox.
  m_listener = m_app.addChangeListener([this] { updateCableSection(); });
  updateCableSection();
  // retranslate stores each item's label property, which fitItemText reads whenever the layout is
  // built or a tile is resized.
  retranslate();
  applySettings();
}

Toolbox::~Toolbox() {
  m_app.removeChangeListener(m_listener);
}

QToolButton* Toolbox::itemButton(const QString& key) const {
  auto it = m_items.find(key);
  // Returns nullptr for an unknown key.
  return it == m_items.end() ? nullptr : it->second;
}

void Toolbox::retranslate() {
  auto t = [this](std::string_view key) {
    return QString::fromStdString(m_app.text({std::string(key), {}, {}}));
  };
  const auto& categories = model::toolbox();
  // Categories and items are matched to model::toolbox() by position, and only as far as both
  // lists reach.
  for (std::size_t i = 0; i < categories.size() && i < m_categories.size(); ++i) {
    m_categories[i].header->setText(mnemonicSafe(t(categories[i].titleKey)));
    for (std::size_t j = 0; j < categories[i].items.size(); ++j) {
      const auto& item = categories[i].items[j];
      const QString label = item.labelKey.empty()
                                ? QString::fromUtf8(item.label.data(), static_cast<int>(item.label.size()))
                                : t(item.labelKey);
      QToolButton* b = m_categories[i].items[j];
      // The full label is stored here; the visible text is derived from it by fitItemText, which
      // may wrap or shrink it.
      b->setProperty("label", label);
      b->setToolTip(QString::fromStdString(
          m_app.text({"ui.sleepNaarHetWerkvlak", {{"label", label.toStdString()}}, {}})));
      b->setAccessibleName(label);
    }
  }
  applyItemTexts();
  m_cableTitle->setText(t("ui.kabelOmTeTrekken"));
  m_auto->setToolTip(t("ui.kabelAutoUitleg"));
  m_kindLabel->setText(mnemonicSafe(t("ui.kabelsoort")));
  for (int i = 0; i < 3; ++i)
    m_kind->setItemText(i, t(kKindKeys[i]));
  const char* legendKeys[] = {"app.geenVerbinding", "app.linkActiefGeenIp",
                              "app.actieveDataverbindingLanWan"};
  for (int i = 0; i < 3; ++i) {
    // The translated text is HTML-escaped because the label renders it inside rich text next to
    // the coloured square.
    m_legend[i]->setText(
        QString("<span style=\"color:%1; font-size:14px\">■</span>&nbsp; %2")
            .arg(m_legend[i]->property("legendColor").toString(), t(legendKeys[i]).toHtmlEscaped()));
  }
  m_oobLegend->setText(QString("<span style=\"color:#2563eb; font-size:14px\">■</span>&nbsp; %1")
                           .arg(t("ui.oobLegend").toHtmlEscaped()));
  // While the delete zone is in use, m_deleteWhat is non-null and its text is rebuilt in the new
  // language, keeping the current hover state.
  if (!m_deleteWhat.isNull()) setDeleteHover(m_deleteZone->property("hover").toBool());
}

void Toolbox::applySettings() {
  // Any stored value other than "expanded" means compact. The layout is rebuilt only when this
  // value changes.
  const QString layout =
      QString::fromStdString(m_app.settings().toolboxLayout) == "expanded" ? "expanded" : "compact";
  if (layout == m_layout) return;
  m_layout = layout;
  rebuildLayout();
}

void Toolbox::rebuildLayout() {
  const bool compact = m_layout == "compact";
  // Texts are refitted first for the new layout; before buttons have a size, fitItemText uses an
  // estimated width.
  applyItemTexts();
  setProperty("layout", m_layout);
  for (std::size_t i = 0; i < m_categories.size(); ++i) {
    Category& c = m_categories[i];
    for (QToolButton* b : c.items)
      c.grid->removeWidget(b);
    for (std::size_t j = 0; j < c.items.size(); ++j) {
      QToolButton* b = c.items[j];
      if (compact) {
        b->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
        b->setMinimumHeight(76);
        c.grid->addWidget(b, static_cast<int>(j / 2), static_cast<int>(j % 2));
      } else {
        b->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        b->setMinimumHeight(38);
        c.grid->addWidget(b, static_cast<int>(j), 0);
      }
    }
    // Compact: only the first category open; expanded: all open.
    const bool open = compact ? i == 0 : true;
    c.header->setChecked(open);
    c.header->setArrowType(open ? Qt::DownArrow : Qt::RightArrow);
    c.body->setVisible(open);
  }
  // The cable picker and legend stay fixed below the list in the compact layout and follow the
  // categories in the expanded one.
  auto* outer = static_cast<QVBoxLayout*>(layout());
  // m_fixed can sit in either layout, so it is removed from both before being placed again.
  outer->removeWidget(m_fixed);
  m_listLayout->removeWidget(m_fixed);
  if (compact) {
    outer->addWidget(m_fixed);
  } else {
    // count() - 1 puts it just before the trailing stretch added in the constructor.
    m_listLayout->insertWidget(m_listLayout->count() - 1, m_fixed);
  }
  m_fixed->show();
}

namespace {

// The label on at most `lines` lines no wider than `room`, broken after a space or a hyphen; empty when it
// does not fit.
QString wrapLabel(const QString& label, const QFontMetrics& fm, int room, int lines) {
  // A label that fits on one line is returned as it is, even when two lines are allowed.
  if (fm.horizontalAdvance(label) <= room) return label;
  if (lines < 2) return QString();
  QString best;
  int bestWidth = -1;
  // Tries each space or hyphen as the break. left(i + 1) keeps a hyphen at the end of the first
  // line; a space is trimmed away.
  for (qsizetype i = 0; i + 1 < label.size(); ++i) {
    if (label[i] != ' ' && label[i] != '-') continue;
    const QString first = label.left(i + 1).trimmed();
    const QString rest = label.mid(i + 1).trimmed();
    const int width = fm.horizontalAdvance(first);
    // The longest first line that fits keeps the two lines balanced under the icon.
    if (width <= room && fm.horizontalAdvance(rest) <= room && width > bestWidth) {
      best = first + '\n' + rest;
      bestWidth = width;
    }
  }
  // Empty when no break gives two lines that both fit, or when the label has no space or hyphen.
  return best;
}

}  // namespace

void Toolbox::applyItemTexts() {
  for (auto& [key, b] : m_items)
    fitItemText(b);
}

void Toolbox::fitItemText(QToolButton* b) {
  // A tile holds its label on at most two lines; a wide bar on one, beside the icon. A label that fits in
  // neither way at the toolbox's font gets a smaller one rather than being cut.
  const bool compact = m_layout == "compact";
  const QString label = b->property("label").toString();
  int width = b->width();
  // Before the button has a real size, the width is estimated. It is the toolbox width minus 16
  // for the list margins and minus the scrollbar width. A compact tile then takes half of what is
  // left after the 4px spacing. With a 14px scrollbar, 230 - 16 - 14 = 200, so a tile gets 98.
  if (!b->isVisible() || width <= 0) {
    const int list = this->width() - 16 - style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    width = compact ? (list - 4) / 2 : list;
  }
  // 12px go to padding and frame; bars also lose the icon width plus a 6px gap. A 98px tile leaves
  // 86px, and a 200px bar with a 28px icon leaves 154px.
  const int room = width - 12 - (compact ? 0 : b->iconSize().width() + 6);
  QFont font = m_list->font();
  const qreal smallest = std::min<qreal>(6.5, font.pointSizeF());
  QString text;
  // Steps down by 0.5pt from the list font's size to 6.5pt, or only the starting size when that is
  // smaller. It stops at the first size where wrapLabel returns text.
  for (qreal size = font.pointSizeF(); text.isEmpty() && size >= smallest; size -= 0.5) {
    font.setPointSizeF(size);
    text = wrapLabel(label, QFontMetrics(font), room, compact ? 2 : 1);
  }
  // If nothing fits even at the smallest size tried, the full label is shown at that size.
  if (text.isEmpty()) text = label;
  b->setFont(font);
  b->setText(mnemonicSafe(text));
}

void Toolbox::toggleCategory(int index) {
  const bool compact = m_layout == "compact";
  Category& c = m_categories[static_cast<std::size_t>(index)];
  // The new state comes from the body's visibility before any category is closed.
  const bool open = !c.body->isVisible();
  // Compact works as an accordion: every category closes, then the clicked one takes the toggled
  // state, so clicking an open one leaves all of them closed. Expanded toggles only the clicked
  // one.
  if (compact)
    for (auto& other : m_categories) {
      other.body->setVisible(false);
      other.header->setChecked(false);
      other.header->setArrowType(Qt::RightArrow);
    }
  c.body->setVisible(open);
  c.header->setChecked(open);
  c.header->setArrowType(open ? Qt::DownArrow : Qt::RightArrow);
}

void Toolbox::updateCableSection() {
  // The checkbox follows the application's flag. A change made here emits toggled, and the
  // constructor's handler writes the same value back.
  if (m_auto->isChecked() != m_app.toolboxAutoCable()) m_auto->setChecked(m_app.toolboxAutoCable());
  const bool offered = m_app.autoCableOffered();
  // The kind list is hidden only when auto cabling is both offered and switched on; when it is not
  // offered, a stored true flag has no effect.
  const bool automatic = offered && m_app.toolboxAutoCable();
  m_auto->setVisible(offered);
  m_kind->setVisible(!automatic);
  m_kindLabel->setVisible(!automatic);
  // Selects the entry whose item data equals the stored kind. A kind that matches no entry leaves
  // the selection as it is.
  for (int i = 0; i < 3; ++i)
    if (m_kind->itemData(i).toString().toStdString() == m_app.toolboxCableKind() &&
        m_kind->currentIndex() != i)
      m_kind->setCurrentIndex(i);
  bool oob = false;
  // The oob legend shows only when at least one server in the document passes
  // engine::enabledOobManagement.
  for (const auto& d : m_app.document().devices)
    oob = oob || (d.type == model::DeviceType::SERVER && engine::enabledOobManagement(d));
  m_oobLegend->setVisible(oob);
}

bool Toolbox::deleteZoneShown() const {
  return m_deleteZone->isVisible();
}

void Toolbox::showDeleteZone(bool on, const QString& what) {
  // A null name marks the zone as unused; retranslate checks this before rebuilding the zone's
  // text.
  m_deleteWhat = on ? what : QString();
  if (!on) {
    m_deleteZone->hide();
    return;
  }
  // Covers the toolbox with an 8px inset and is raised above the list and the fixed section.
  m_deleteZone->setGeometry(rect().adjusted(8, 8, -8, -8));
  setDeleteHover(false);
  m_deleteZone->show();
  m_deleteZone->raise();
}

void Toolbox::setDeleteHover(bool hover) {
  m_deleteZone->setProperty("hover", hover);
  m_deleteZone->setText(
      "🗑\n" + (hover ? QString::fromStdString(m_app.text(
                              {"ui.loslatenOmTeVerwijderen", {{"what", m_deleteWhat.toStdString()}}, {}}))
                        : QString::fromStdString(m_app.text({"ui.sleepHierheenOmTe", {}, {}}))));
  // Unpolish and polish make the style sheet apply the [hover="true"] rule again after the dynamic
  // property changed.
  m_deleteZone->style()->unpolish(m_deleteZone);
  m_deleteZone->style()->polish(m_deleteZone);
}

bool Toolbox::eventFilter(QObject* watched, QEvent* event) {
  auto* b = qobject_cast<QToolButton*>(watched);
  // Only item buttons are handled here; every other watched object goes straight to QFrame.
  if (!b || !b->property("toolboxItem").toBool()) return QFrame::eventFilter(watched, event);
  // The label is fitted again to the width the tile really got.
  if (event->type() == QEvent::Resize && !b->property("label").toString().isEmpty()) fitItemText(b);
  if (event->type() == QEvent::MouseButtonPress) {
    auto* e = static_cast<QMouseEvent*>(event);
    if (e->button() == Qt::LeftButton) {
      // The press position and button are recorded so a later move on the same button can measure
      // the drag distance.
      m_pressPos = e->pos();
      m_pressed = b;
    }
  } else if (event->type() == QEvent::MouseMove && m_pressed == b) {
    auto* e = static_cast<QMouseEvent*>(event);
    // A drag starts once the left button is held and the move from the press point reaches the
    // platform's drag distance. The pending press is cleared and the button's sunken look removed
    // first.
    if ((e->buttons() & Qt::LeftButton) &&
        (e->pos() - m_pressPos).manhattanLength() >= QApplication::startDragDistance()) {
      m_pressed = nullptr;
      b->setDown(false);
      auto* drag = new QDrag(b);
      auto* mime = new QMimeData;
      // The drop target receives plain text: the "orvstudio-toolbox:" prefix followed by the item
      // key.
      mime->setText("orvstudio-toolbox:" + b->property("itemKey").toString());
      drag->setMimeData(mime);
      drag->setPixmap(b->icon().pixmap(QSize(36, 36)));
      // 18,18 is the centre of the 36px drag image, so the cursor holds it in the middle.
      drag->setHotSpot(QPoint(18, 18));
      // exec runs until the drop ends. The move is then consumed, so the button does not see it.
      drag->exec(Qt::CopyAction);
      return true;
    }
  } else if (event->type() == QEvent::MouseButtonRelease) {
    // Any release ends the pending press, so a move without a new press starts no drag.
    m_pressed = nullptr;
  }
  return QFrame::eventFilter(watched, event);
}

}  // namespace orv::ui
