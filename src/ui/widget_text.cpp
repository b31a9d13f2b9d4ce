#include "ui/widget_text.h"

namespace orv::ui {

QString mnemonicSafe(QString text) {
  // No catalogue text carries a shortcut marker of its own, so every "&" is meant literally.
  return text.replace('&', QStringLiteral("&&"));
}

}  // namespace orv::ui
