/*
 * A floating bar of style buttons for the selected annotations, with one group for shapes and one
 * for text, each shown only when the selection holds that kind. Every menu entry calls
 * Application::setAnnotationStyle with a kind ("shape" or "text"), a style field and a value.
 * Buttons are found by the object name "style_" plus the field, so addMenuButton must create every
 * name before fillMenus, retranslate and refresh use it; the constructor keeps that order. refresh
 * runs on each application change and centres the bar near the top of its parent.
 */
#include "ui/annotation_style_bar.h"

#include <QHBoxLayout>
#include <QMenu>
#include <QPainter>
#include <QToolButton>

#include "app/application.h"
#include "ui/widget_text.h"

namespace orv::ui {

namespace {

// colorMenu reads exactly eight entries from the palette it is given, so each palette needs at
// least eight colours.
const char* const kFills[] = {"#dbeafe", "#dcfce7", "#fef9c3", "#ffedd5",
                              "#fee2e2", "#f3e8ff", "#e2e8f0", "#ffffff"};
const char* const kStrokes[] = {"#2563eb", "#16a34a", "#f59e0b", "#ea580c",
                                "#dc2626", "#7c3aed", "#0891b2", "#475569"};
const char* const kTexts[] = {"#0f172a", "#334155", "#64748b", "#2563eb",
                              "#16a34a", "#ea580c", "#dc2626", "#7c3aed"};

// 36 by 36 pixels at a device pixel ratio of 2 gives an 18 by 18 logical icon; the faint outline
// keeps the white swatch visible.
QIcon swatch(const QString& color) {
  QPixmap pm(36, 36);
  pm.setDevicePixelRatio(2);
  pm.fill(Qt::transparent);
  QPainter p(&pm);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(QPen(QColor(0, 0, 0, 70), 1));
  p.setBrush(QColor(color));
  p.drawRoundedRect(QRectF(1.5, 1.5, 15, 15), 3, 3);
  return QIcon(pm);
}

// 56 by 36 pixels at ratio 2 gives 28 by 18 logical. A negative radius draws a line; zero or more
// draws a 22 by 12 box with corner radius radius / 2, so the menu values 0, 8 and 20 show as 0, 4
// and 10.
QIcon lineIcon(double width, Qt::PenStyle style, double radius = -1) {
  QPixmap pm(56, 36);
  pm.setDevicePixelRatio(2);
  pm.fill(Qt::transparent);
  QPainter p(&pm);
  p.setRenderHint(QPainter::Antialiasing);
  QPen pen(QColor("#334155"), width, style);
  p.setPen(pen);
  if (radius >= 0) {
    p.drawRoundedRect(QRectF(3, 3, 22, 12), radius / 2, radius / 2);
  } else {
    p.drawLine(QPointF(2, 9), QPointF(26, 9));
  }
  return QIcon(pm);
}

QString t(app::Application& app, const char* key) {
  return QString::fromStdString(app.text({key, {}, {}}));
}

}  // namespace

AnnotationStyleBar::AnnotationStyleBar(app::Application& app, QWidget* parent) : QFrame(parent), m_app(app) {
  setObjectName("annotationStyleBar");
  // Without this attribute a style sheet would not paint the frame's background.
  setAttribute(Qt::WA_StyledBackground);
  auto* layout = new QHBoxLayout(this);
  layout->setContentsMargins(6, 4, 6, 4);
  layout->setSpacing(2);
  // The order of the names sets the button order in the layout; the separator added next splits
  // the shape group from the text group.
  for (const char* name :
       {"fillColor", "strokeColor", "labelColor", "strokeWidth", "cornerRadius", "strokeStyle"})
    m_shapeButtons.push_back(addMenuButton(name));
  m_separator = new QFrame(this);
  m_separator->setObjectName("styleSeparator");
  m_separator->setFixedSize(1, 20);
  layout->addWidget(m_separator);
  for (const char* name :
       {"color", "fontFamily", "fontSize", "bold", "italic", "backgroundColor", "borderColor"})
    m_textButtons.push_back(addMenuButton(name));
  fillMenus();
  m_listener = m_app.addChangeListener([this] { refresh(); });
  retranslate();
  refresh();
}

AnnotationStyleBar::~AnnotationStyleBar() {
  m_app.removeChangeListener(m_listener);
}

// Returns nullptr when no child has that object name.
QToolButton* AnnotationStyleBar::button(const char* name) const {
  return findChild<QToolButton*>(QString("style_") + name);
}

QToolButton* AnnotationStyleBar::addMenuButton(const char* name) {
  auto* b = new QToolButton(this);
  b->setObjectName(QString("style_") + name);
  b->setAutoRaise(true);
  b->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
  b->setFocusPolicy(Qt::TabFocus);
  layout()->addWidget(b);
  return b;
}

void AnnotationStyleBar::fillMenus() {
  auto set = [this](const char* kind, const char* field, Value value) {
    m_app.setAnnotationStyle(kind, field, value);
  };
  // A swatch sets the field to the hex string. With a toggle, it first sets the toggle to true,
  // for example turning the background on, and a "—" entry is added that only sets the toggle to
  // false and leaves the colour stored.
  auto colorMenu = [&](QToolButton* b, const char* kind, const char* field, const char* const* colors,
                       const char* toggle = nullptr) {
    auto* menu = new QMenu(b);
    for (int i = 0; i < 8; ++i) {
      const QString c = colors[i];
      QAction* a = menu->addAction(swatch(c), c);
      connect(a, &QAction::triggered, this, [=] {
        if (toggle) set(kind, toggle, true);
        set(kind, field, c.toStdString());
      });
    }
    if (toggle) {
      menu->addSeparator();
      QAction* off = menu->addAction("—");
      off->setObjectName("off");
      connect(off, &QAction::triggered, this, [=] { set(kind, toggle, false); });
    }
    b->setMenu(menu);
    b->setPopupMode(QToolButton::InstantPopup);
  };
  colorMenu(button("fillColor"), "shape", "fillColor", kFills);
  colorMenu(button("strokeColor"), "shape", "strokeColor", kStrokes);
  colorMenu(button("labelColor"), "shape", "labelColor", kTexts);
  colorMenu(button("color"), "text", "color", kTexts);
  colorMenu(button("backgroundColor"), "text", "backgroundColor", kFills, "background");
  colorMenu(button("borderColor"), "text", "borderColor", kStrokes, "border");

  // Each entry's text is the string, or the number as formatted by QString::number, for example 8
  // gives "8". The same text is stored as the action's data, which retranslate compares to find
  // entries to rename.
  auto choiceMenu = [&](QToolButton* b, std::vector<std::pair<QIcon, Value>> choices, const char* kind,
                        const char* field) {
    auto* menu = new QMenu(b);
    for (auto& [icon, value] : choices) {
      Value v = value;
      QString text = v.isString() ? QString::fromStdString(v.asString()) : QString::number(v.asDouble());
      QAction* a = menu->addAction(icon, text);
      a->setData(text);
      connect(a, &QAction::triggered, this, [=] { set(kind, field, v); });
    }
    b->setMenu(menu);
    b->setPopupMode(QToolButton::InstantPopup);
  };
  choiceMenu(button("strokeWidth"),
             {{lineIcon(1, Qt::SolidLine), Value(1)},
              {lineIcon(2, Qt::SolidLine), Value(2)},
              {lineIcon(4, Qt::SolidLine), Value(4)}},
             "shape", "strokeWidth");
  choiceMenu(button("cornerRadius"),
             {{lineIcon(1.5, Qt::SolidLine, 0), Value(0)},
              {lineIcon(1.5, Qt::SolidLine, 8), Value(8)},
              {lineIcon(1.5, Qt::SolidLine, 20), Value(20)}},
             "shape", "cornerRadius");
  choiceMenu(button("strokeStyle"),
             {{lineIcon(2, Qt::SolidLine), Value("solid")},
              {lineIcon(2, Qt::DashLine), Value("dashed")},
              {lineIcon(2, Qt::DotLine), Value("dotted")}},
             "shape", "strokeStyle");
  choiceMenu(button("fontFamily"),
             {{QIcon(), Value("sans")}, {QIcon(), Value("mono")}, {QIcon(), Value("serif")}}, "text",
             "fontFamily");
  choiceMenu(button("fontSize"),
             {{QIcon(), Value(12)},
              {QIcon(), Value(14)},
              {QIcon(), Value(16)},
              {QIcon(), Value(20)},
              {QIcon(), Value(24)}},
             "text", "fontSize");
  // Bold and italic are checkable buttons without menus; clicked passes the new checked state. The
  // std::string copy keeps the field name alive inside the lambda.
  for (const char* flag : {"bold", "italic"}) {
    QToolButton* b = button(flag);
    b->setCheckable(true);
    const std::string field = flag;
    connect(b, &QToolButton::clicked, this, [=](bool on) { set("text", field.c_str(), on); });
  }
}

void AnnotationStyleBar::retranslate() {
  auto name = [this](const char* button, const char* key) {
    this->button(button)->setText(mnemonicSafe(t(m_app, key)));
  };
  name("fillColor", "app.stijlVulling");
  name("strokeColor", "app.stijlLijn");
  name("labelColor", "app.stijlLabel");
  name("strokeWidth", "app.stijlLijndikte");
  name("cornerRadius", "app.stijlHoeken");
  name("strokeStyle", "app.stijlLijnsoort");
  name("color", "app.stijlTekstkleur");
  name("fontFamily", "app.stijlLettertype");
  name("fontSize", "app.stijlGrootte");
  name("bold", "app.stijlVet");
  name("italic", "app.stijlCursief");
  name("backgroundColor", "app.stijlAchtergrond");
  name("borderColor", "app.stijlRand");
  // The bold and italic buttons are drawn in the style they set.
  QFont bold = button("bold")->font();
  bold.setBold(true);
  button("bold")->setFont(bold);
  QFont italic = button("italic")->font();
  italic.setItalic(true);
  button("italic")->setFont(italic);
  // Menu entries that are words rather than values.
  const std::pair<const char*, const char*> words[] = {
      {"solid", "app.stijlDoorgetrokken"}, {"dashed", "app.stijlGestreept"},
      {"dotted", "app.stijlGestippeld"},   {"sans", "app.stijlSchreefloos"},
      {"mono", "app.stijlMono"},           {"serif", "app.stijlSchreef"},
      {"0", "app.stijlHoekRecht"},         {"8", "app.stijlHoekAfgerond"},
      {"20", "app.stijlHoekRond"}};
  // Entries are matched on their stored data, not their shown text, so renaming survives any
  // number of retranslations; strokeWidth and fontSize keep their numbers.
  for (const char* b : {"strokeStyle", "fontFamily", "cornerRadius"})
    for (QAction* a : button(b)->menu()->actions())
      for (const auto& [value, key] : words)
        if (a->data().toString() == value) a->setText(mnemonicSafe(t(m_app, key)));
}

// Only document annotations whose id is in the selection count. A button is checked when any
// selected text annotation has that flag set to a boolean true.
void AnnotationStyleBar::refresh() {
  bool shapes = false, texts = false;
  bool bold = false, italic = false;
  const auto& sel = m_app.selection().annotations;
  for (const auto& a : m_app.document().annotations) {
    if (std::find(sel.begin(), sel.end(), a.id) == sel.end()) continue;
    if (a.kind == "shape") shapes = true;
    if (a.kind == "text") {
      texts = true;
      const Value* b = a.style.find("bold");
      const Value* i = a.style.find("italic");
      bold = bold || (b && b->isBool() && b->asBool());
      italic = italic || (i && i->isBool() && i->asBool());
    }
  }
  for (QToolButton* b : m_shapeButtons)
    b->setVisible(shapes);
  for (QToolButton* b : m_textButtons)
    b->setVisible(texts);
  m_separator->setVisible(shapes && texts);
  button("bold")->setChecked(bold);
  button("italic")->setChecked(italic);
  // The bar is hidden when no selected annotation is a shape or text. When visible, adjustSize
  // fits it to the buttons still shown, it is centred 10 pixels below its parent's top edge, and
  // it is raised above its siblings.
  setVisible(shapes || texts);
  if (isVisible()) {
    adjustSize();
    if (parentWidget()) move((parentWidget()->width() - width()) / 2, 10);
    raise();
  }
}

}  // namespace orv::ui
