#pragma once
// The three themes and their dark variants: palette, style sheet and the canvas colours.
#include <QColor>
#include <QString>

class QApplication;

namespace orv::ui {

struct ThemeColors {
  QString name;  // "it", "scifi" or "orv"
  bool dark = false;
  QColor window, panel, base, text, mutedText, border;
  QColor accent, accent2, accent3;
  QColor canvas, canvasWhite, canvasGray, canvasDark, grid;
  bool dotGrid = false;  // dots instead of lines
  int buttonRadius = 0;  // corner radius of buttons
  int inputRadius = 0;
  int deviceRadius = 0;
};

/// The theme shown for a stored value: one of the three, else "it".
QString effectiveTheme(const QString& stored);
ThemeColors themeColors(const QString& theme, bool dark);
/// The canvas colour of a background choice ("grid-light", "white", "gray", "dark").
QColor canvasColor(const ThemeColors& t, const QString& choice);
QString styleSheet(const ThemeColors& t);
/// The contrast ratio of two colours, from 1 (the same) to 21 (black on white).
double contrastRatio(const QColor& a, const QColor& b);
/// White or a near-black, whichever reads better on `background`.
QColor readableOn(const QColor& background);
/// Puts palette and style sheet of the theme on the whole program.
void applyTheme(QApplication& app, const ThemeColors& t);

}  // namespace orv::ui
