#include "ui/widget_text.h"

namespace orv::ui {

QString mnemonicSafe(QString text) {
  // No catalogue text carries a shortcut marker of its own, so every "&" is meant literally.
  return text.replace('&', QStringLiteral("&&"));
}

QString keysText(const char* keys) {
  QString text = QString::fromUtf8(keys);
#ifdef Q_OS_MACOS
  text.replace("Ctrl", QString::fromUtf8("\u2318"));
  text.replace(" / Alt F4", QString());
#endif
  return text;
}

}  // namespace orv::ui
