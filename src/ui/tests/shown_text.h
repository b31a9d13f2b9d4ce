#pragma once
// What a button, menu item or tab shows of its text.
#include <QString>

namespace orv::ui {

/// "&&" shows as one ampersand; a single "&" is not shown and only underlines the next letter.
inline QString shownText(const QString& text) {
  QString out;
  for (qsizetype i = 0; i < text.size(); ++i) {
    if (text[i] == '&') {
      if (i + 1 >= text.size()) continue;
      ++i;
      if (text[i] != '&') {
        out += text[i];
        continue;
      }
    }
    out += text[i];
  }
  return out;
}

/// True when the text shows every ampersand it holds, so none was taken as a shortcut marker.
inline bool showsAllAmpersands(const QString& text) {
  return shownText(text) == QString(text).replace("&&", "&");
}

}  // namespace orv::ui
