/*
 * Turns a stored theme name and a dark flag into a ThemeColors set, then turns that set into the
 * Qt palette, the application style sheet and the font stretch for the whole program. themeColors
 * fills the colours, corner radii and grid style. styleSheet and the file-local editorSheet put
 * those values into Qt style sheet text. applyTheme installs palette, sheet and font on the
 * QApplication. contrastRatio and readableOn choose text colours by luminance, so text on the
 * accent stays legible whatever the accent; canvasColor maps a canvas background choice onto the
 * set's canvas fields.
 */
#include "ui/theme.h"

#include <QApplication>
#include <QFont>
#include <QPalette>
#include <QStyleFactory>
#include <algorithm>
#include <cmath>

// The icons live in a resource of this static library, which must be brought in by hand.
static void initUiResources() {
  // Runs on every applyTheme call, before the style sheet is set, because the sheet's menu
  // indicators load images from :/orv/resources. The macro sits at global scope, outside orv::ui,
  // because it declares the resource's init function there.
  Q_INIT_RESOURCE(ui);
}

namespace orv::ui {

// Any other stored value, unknown or malformed, falls back to "it". Callers can therefore compare
// the result with the three names and need no default case.
QString effectiveTheme(const QString& stored) {
  if (stored == "it" || stored == "scifi" || stored == "orv") return stored;
  return "it";
}

// Starts from a default ThemeColors, with radii 0 and dotGrid false, so "it" keeps square corners
// and a line grid. The name is normalised first, so an unknown theme gets the "it" colours and
// t.name == "it". Each branch sets the accents and any radii, then the light or dark surfaces.
ThemeColors themeColors(const QString& theme, bool dark) {
  ThemeColors t;
  t.name = effectiveTheme(theme);
  t.dark = dark;
  // The same in every theme and mode; it backs only the "dark" choice in canvasColor.
  t.canvasDark = QColor("#1e293b");
  if (t.name == "it") {
    t.accent = QColor("#1f6fb5");
    t.accent2 = QColor("#0e4f8a");
    t.accent3 = QColor("#5b9bd5");
    if (!dark) {
      t.window = QColor("#f3f6f9");
      t.panel = QColor("#e8eef4");
      t.base = QColor("#ffffff");
      t.text = QColor("#1b2631");
      t.mutedText = QColor("#5d6d7e");
      t.border = QColor("#b8c6d4");
      t.canvas = QColor("#ffffff");
      t.grid = QColor("#e3e9ef");
    } else {
      t.window = QColor("#17202a");
      t.panel = QColor("#1f2b38");
      t.base = QColor("#0f1720");
      t.text = QColor("#e5ecf3");
      t.mutedText = QColor("#98a9ba");
      t.border = QColor("#34495e");
      // Dark mode overrides only the main accent here; accent2 and accent3 keep the values set
      // above for both modes.
      t.accent = QColor("#4a9be0");
      t.canvas = QColor("#101a24");
      t.grid = QColor("#1f2d3b");
    }
  } else if (t.name == "scifi") {
    t.accent = QColor("#e8870e");
    t.accent2 = QColor("#9b6fc3");
    t.accent3 = QColor("#f2c14e");
    // 999 works as a pill value. styleSheet turns any buttonRadius of 999 or more into 14px,
    // editorSheet caps chips at min(999,14) = 14, and toolbox tiles get clamp(999,6,12) = 12.
    t.buttonRadius = 999;
    t.inputRadius = 12;
    t.deviceRadius = 24;
    if (!dark) {
      t.window = QColor("#fbf5ec");
      t.panel = QColor("#f4e9da");
      t.base = QColor("#fffdf9");
      t.text = QColor("#2d2235");
      t.mutedText = QColor("#6f6177");
      t.border = QColor("#dcc7ad");
      t.canvas = QColor("#fffaf2");
      t.grid = QColor("#efe1cc");
    } else {
      t.window = QColor("#1d1724");
      t.panel = QColor("#271f30");
      t.base = QColor("#15101b");
      t.text = QColor("#f3e9dc");
      t.mutedText = QColor("#b4a4bf");
      t.border = QColor("#4a3b57");
      t.canvas = QColor("#19131f");
      t.grid = QColor("#2d2337");
    }
  } else {  // "orv": the calm base palette
    t.accent = QColor("#2563eb");
    t.accent2 = QColor("#1e40af");
    t.accent3 = QColor("#60a5fa");
    // Only this branch turns dotGrid on; "it" and "scifi" keep the default line grid.
    t.dotGrid = true;
    t.buttonRadius = 6;
    t.inputRadius = 6;
    t.deviceRadius = 10;
    if (!dark) {
      t.window = QColor("#f1f5f9");
      t.panel = QColor("#e2e8f0");
      t.base = QColor("#ffffff");
      t.text = QColor("#0f172a");
      t.mutedText = QColor("#64748b");
      t.border = QColor("#cbd5e1");
      t.canvas = QColor("#f8fafc");
      t.grid = QColor("#cbd5e1");
    } else {
      t.window = QColor("#0f172a");
      t.panel = QColor("#1e293b");
      t.base = QColor("#0b1220");
      t.text = QColor("#e2e8f0");
      t.mutedText = QColor("#94a3b8");
      t.border = QColor("#334155");
      // As in "it", dark mode replaces only the main accent, not accent2 or accent3.
      t.accent = QColor("#3b82f6");
      t.canvas = QColor("#111827");
      t.grid = QColor("#334155");
    }
  }
  // These two depend only on the dark flag, not on the theme, so the "white" and "gray" canvas
  // choices look the same in all three themes.
  t.canvasWhite = dark ? QColor("#1f2937") : QColor("#ffffff");
  t.canvasGray = dark ? QColor("#27303d") : QColor("#e5e7eb");
  return t;
}

// Any choice other than "white", "gray" or "dark", including "grid-light", falls through to the
// theme's own canvas colour.
QColor canvasColor(const ThemeColors& t, const QString& choice) {
  if (choice == "white") return t.canvasWhite;
  if (choice == "gray") return t.canvasGray;
  if (choice == "dark") return t.canvasDark;
  return t.canvas;
}

// Uses relative luminance. Each 0..1 channel is linearised: divided by 12.92 at or below 0.03928,
// otherwise raised as ((v+0.055)/1.055)^2.4. The channels are weighted 0.2126/0.7152/0.0722 and
// summed. Alpha is ignored. The ratio puts the lighter colour on top, so argument order does not
// matter. Example: white (1.0) against black (0.0) gives 1.05/0.05 = 21.
double contrastRatio(const QColor& a, const QColor& b) {
  auto luminance = [](const QColor& c) {
    auto channel = [](double v) { return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
    return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) + 0.0722 * channel(c.blueF());
  };
  const double la = luminance(a), lb = luminance(b);
  return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// Ties go to white. Example: on a background equal to the dark colour, that colour scores exactly
// 1, so white is returned.
QColor readableOn(const QColor& background) {
  const QColor white("#ffffff"), dark("#0f172a");
  return contrastRatio(white, background) >= contrastRatio(dark, background) ? white : dark;
}

namespace {

// The editor around the canvas: toolbox, tab strip and chips.
QString editorSheet(const ThemeColors& t) {
  // Chips take at most 14px: "scifi" 999 becomes 14, "orv" keeps 6 and "it" keeps 0.
  const QString chipRadius = QString::number(std::min(t.buttonRadius, 14));
  // In dark mode the hover is the panel lightened to 130%; in light mode it is the panel darkened
  // to 104%.
  const QColor hover = t.dark ? t.panel.lighter(130) : t.panel.darker(104);
  // Text on the accent: white or the dark text colour, whichever stands out more (orange and light blue
  // accents need dark text).
  const QColor onAccent = readableOn(t.accent);
  // The unsaved marker sits on the base colour (shown tab, workspace chips) or on the panel (other tabs);
  // a light accent such as orange is darkened (lightened in dark mode) until it stands out on both.
  QColor marker = t.accent;
  // At most 12 steps of 112% each. The loop stops as soon as the marker reaches 3:1 against both
  // base and panel, so an accent that already does is used unchanged. One that never does keeps
  // the twelfth step.
  for (int i = 0; i < 12 && std::min(contrastRatio(marker, t.base), contrastRatio(marker, t.panel)) < 3.0;
       ++i)
    marker = t.dark ? marker.lighter(112) : marker.darker(112);
  QColor countOnAccent = onAccent;
  // The active chip's count badge uses the on-accent colour at alpha 60 of 255. It is written out
  // as #AARRGGBB below so the sheet keeps the transparency.
  countOnAccent.setAlpha(60);
  // The placeholders map as follows: %1 panel, %2 border, %3 text, %4 hover, %5 base, %6 tile
  // radius clamped to 6..12, %7 accent, %8 chip radius, %9 muted text, %10 on-accent text, %11
  // translucent badge, %12 unsaved marker. All twelve go through one arg call, so %1 is never
  // matched inside %10 to %12.
  return QString(
             " QFrame#toolbox { background: %1; border-right: 1px solid %2; }"
             " QWidget#toolboxList, QWidget#toolboxFixed { background: %1; }"
             " QWidget#toolboxFixed { border-top: 1px solid %2; }"
             " QScrollArea#toolboxScroll { background: %1; }"
             " QToolButton[toolboxHeader=\"true\"] { border: none; border-radius: 6px; padding: 5px 6px;"
             " font-weight: 600; color: %3; background: transparent; text-align: left; }"
             " QToolButton[toolboxHeader=\"true\"]:hover { background: %4; }"
             " QToolButton[toolboxItem=\"true\"] { background: %5; color: %3; border: 1px solid %2;"
             " border-radius: %6px; padding: 4px; }"
             " QToolButton[toolboxItem=\"true\"]:hover { border-color: %7; background: %4; }"
             " QToolButton[toolboxItem=\"true\"]:pressed { background: %7; color: %10; }"
             " QToolButton[toolboxItem=\"true\"]:focus { border: 2px solid %7; }"
             " QLabel#toolboxSectionTitle { font-weight: 600; color: %3; }"
             " QFrame#tabStrip { background: %1; border-bottom: 1px solid %2; }"
             " QFrame[chip=\"workspace\"] { background: %5; border: 1px solid %2; border-radius: %8px; }"
             " QFrame[chip=\"workspace\"]:hover { border-color: %7; }"
             " QFrame[chip=\"workspace\"][active=\"true\"] { background: %7; border-color: %7; }"
             " QFrame[chip=\"workspace\"][active=\"true\"] QLabel { color: %10; }"
             " QFrame[chip=\"workspace\"][active=\"true\"] QToolButton { color: %10; }"
             " QLabel#chipCount { background: %4; color: %9; border-radius: 8px; padding: 0px 6px;"
             " font-size: 8pt; font-weight: 600; }"
             " QFrame[chip=\"workspace\"][active=\"true\"] QLabel#chipCount { background: %11; color: %10; }"
             " QFrame[chip=\"workspace\"][active=\"true\"] QLabel#unsavedMarker { color: %10; }"
             " QFrame[chip=\"workspace\"][active=\"true\"] QToolButton#chipClose { color: %10; }"
             " QFrame[chip=\"tab\"] { background: transparent; border: 1px solid transparent;"
             " border-bottom: 2px solid transparent; border-top-left-radius: 6px; border-top-right-radius: "
             "6px; }"
             " QFrame[chip=\"tab\"]:hover { background: %4; }"
             " QFrame[chip=\"tab\"][active=\"true\"] { background: %5; border-color: %2;"
             " border-bottom: 2px solid %7; }"
             " QFrame[chip=\"tab\"][active=\"true\"] QLabel#chipName { font-weight: 600; }"
             " QLabel#unsavedMarker { color: %12; font-weight: bold; }"
             " QToolButton#chipClose { border: none; border-radius: 9px; color: %9; font-size: 11pt; }"
             " QToolButton#chipClose:hover { background: #dc2626; color: white; }"
             " QToolButton#newTab, QToolButton#newWorkspace { border: none; border-radius: 6px; color: %9;"
             " font-size: 12pt; font-weight: bold; padding: 0px 7px; }"
             " QToolButton#newTab:hover, QToolButton#newWorkspace:hover { background: %4; color: %7; }"
             " QLineEdit#chipEditor { padding: 1px 4px; }"
             " QFrame#annotationStyleBar { background: %5; border: 1px solid %2; border-radius: 8px; }"
             " QFrame#styleSeparator { background: %2; }"
             " QFrame#annotationStyleBar QToolButton { padding: 3px 6px; border-radius: 5px; color: %3; }"
             " QFrame#annotationStyleBar QToolButton:hover { background: %4; }"
             " QFrame#annotationStyleBar QToolButton:checked { background: %7; color: %10; }"
             " QPushButton#zoomBadge, QPushButton#ipTableButton { background: %5; border: 1px solid %2;"
             " border-radius: %6px; padding: 5px 12px; font-weight: 600; }"
             " QPushButton#zoomBadge:hover, QPushButton#ipTableButton:hover { border-color: %7; }")
      .arg(t.panel.name(), t.border.name(), t.text.name(), hover.name(), t.base.name(),
           QString::number(std::clamp(t.buttonRadius, 6, 12)), t.accent.name(), chipRadius,
           t.mutedText.name(), onAccent.name(), countOnAccent.name(QColor::HexArgb), marker.name());
}

}  // namespace

QString styleSheet(const ThemeColors& t) {
  // Any buttonRadius of 999 or more becomes 14px; otherwise the value is used as pixels, giving
  // 0px for "it" and 6px for "orv".
  const QString radius = t.buttonRadius >= 999 ? "14px" : QString::number(t.buttonRadius) + "px";
  QString menuBar;
  if (t.name == "it") {
    // The "it" bar shades from base at the top to panel at the bottom, over a 2px accent line.
    menuBar = QString(
                  "QMenuBar { background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 %1, stop:1 %2);"
                  " border-bottom: 2px solid %3; }")
                  .arg(t.base.name(), t.panel.name(), t.accent.name());
  } else if (t.name == "scifi") {
    // The accent band on the left is a widget of the main window in the padding left free here.
    menuBar = QString(
                  "QMenuBar { background: %1; border-bottom: 4px solid %2; padding-left: 34px; }"
                  " QWidget#menuBand { background: %3; }")
                  .arg(t.panel.name(), t.accent2.name(), t.accent.name());
  } else {
    // Any other name, which after themeColors can only be "orv", gets a flat panel bar with a thin
    // border.
    menuBar = QString("QMenuBar { background: %1; border-bottom: 1px solid %2; }")
                  .arg(t.panel.name(), t.border.name());
  }
  // %8 is readableOn(accent), so selected menu-bar and menu items stay legible on any accent. The
  // shared rules come after the menu bar rule, and the editor rules come last.
  return menuBar +
         QString(
             " QMenuBar::item { padding: 5px 12px; background: transparent; color: %1; }"
             " QMenuBar::item:selected { background: %2; color: %8; }"
             " QMenu { background: %3; color: %1; border: 1px solid %4; }"
             " QMenu::item { padding: 5px 26px 5px 26px; }"
             " QMenu::item:selected { background: %2; color: %8; }"
             " QMenu::item:disabled { color: %5; }"
             " QMenu::indicator { width: 16px; height: 16px; left: 6px; }"
             " QMenu::indicator:non-exclusive:checked { image: url(:/orv/resources/check_on.svg); }"
             " QMenu::indicator:non-exclusive:unchecked { image: url(:/orv/resources/check_off.svg); }"
             " QMenu::indicator:exclusive:checked { image: url(:/orv/resources/radio_on.svg); }"
             " QMenu::indicator:exclusive:unchecked { image: url(:/orv/resources/radio_off.svg); }"
             " QMenu::separator { height: 1px; background: %4; margin: 4px 8px; }"
             " QLabel#menuSection { color: %5; font-size: 9pt; font-weight: bold; padding: 6px 12px 2px "
             "12px; }"
             " QPushButton { border: 1px solid %4; border-radius: %6; padding: 4px 12px; background: %3; "
             "color: %1; }"
             " QPushButton:hover { border-color: %2; }"
             " QPushButton:default { border: 2px solid %2; }"
             " QLineEdit, QComboBox, QSpinBox { border: 1px solid %4; border-radius: %7px; padding: 3px 6px;"
             " background: %3; color: %1; }"
             " QToolTip { background: %3; color: %1; border: 1px solid %4; }")
             .arg(t.text.name(), t.accent.name(), t.base.name(), t.border.name(), t.mutedText.name(), radius,
                  QString::number(t.inputRadius), readableOn(t.accent).name()) +
         editorSheet(t);
}

// Each call replaces the palette and sheet, so it can run again after the theme or the dark flag
// changes. When the Fusion style cannot be created, the current style stays.
void applyTheme(QApplication& app, const ThemeColors& t) {
  initUiResources();
  if (QStyle* fusion = QStyleFactory::create("Fusion")) app.setStyle(fusion);
  QPalette p;
  p.setColor(QPalette::Window, t.window);
  p.setColor(QPalette::WindowText, t.text);
  p.setColor(QPalette::Base, t.base);
  p.setColor(QPalette::AlternateBase, t.panel);
  p.setColor(QPalette::Text, t.text);
  p.setColor(QPalette::Button, t.panel);
  p.setColor(QPalette::ButtonText, t.text);
  p.setColor(QPalette::ToolTipBase, t.base);
  p.setColor(QPalette::ToolTipText, t.text);
  p.setColor(QPalette::Highlight, t.accent);
  // Highlighted text in the palette is always white here, whereas style-sheet selections pick
  // their text with readableOn.
  p.setColor(QPalette::HighlightedText, QColor("#ffffff"));
  p.setColor(QPalette::Link, t.accent);
  p.setColor(QPalette::PlaceholderText, t.mutedText);
  // These three roles are overridden only in the Disabled group, so disabled text is muted while
  // the active and inactive groups keep t.text.
  p.setColor(QPalette::Disabled, QPalette::Text, t.mutedText);
  p.setColor(QPalette::Disabled, QPalette::WindowText, t.mutedText);
  p.setColor(QPalette::Disabled, QPalette::ButtonText, t.mutedText);
  app.setPalette(p);
  app.setStyleSheet(styleSheet(t));
  QFont f = app.font();
  // Only "scifi" narrows the font. The other branch resets the stretch, so switching away from
  // "scifi" undoes it.
  if (t.name == "scifi") {
    f.setStretch(QFont::SemiCondensed);
  } else {
    f.setStretch(QFont::Unstretched);
  }
  app.setFont(f);
}

}  // namespace orv::ui
