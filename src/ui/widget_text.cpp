/*
 * Helpers for putting catalogue texts on widgets: escaping "&", writing key names per platform,
 * making plain wrapping labels and emptying layouts that are rebuilt.
 */
#include "ui/widget_text.h"

#include <QLabel>
#include <QLayout>

namespace orv::ui {

QString mnemonicSafe(QString text) {
  // No catalogue text carries a shortcut marker of its own, so every "&" is meant literally.
  return text.replace('&', QStringLiteral("&&"));
}

QString keysText(const char* keys) {
  QString text = QString::fromUtf8(keys);
#ifdef Q_OS_MACOS
  text.replace("Ctrl", QString::fromUtf8("\u2318"));
  // On macOS the " / Alt F4" alternative is dropped from the shown keys.
  text.replace(" / Alt F4", QString());
#endif
  return text;
}

QLabel* plainWrappedLabel(QWidget* parent, const char* objectName) {
  auto* l = new QLabel(parent);
  l->setTextFormat(Qt::PlainText);
  l->setWordWrap(true);
  if (objectName) l->setObjectName(objectName);
  return l;
}

void clearLayout(QLayout* layout) {
  // takeAt(0) returns null once the layout is empty, which ends the loop.
  while (QLayoutItem* item = layout->takeAt(0)) {
    if (QWidget* gone = item->widget()) {
      // Hiding first removes the widget from view at once, since deleteLater only frees it after
      // the current event.
      gone->hide();
      gone->deleteLater();
    }
    if (QLayout* inner = item->layout()) clearLayout(inner);
    delete item;
  }
}

}  // namespace orv::ui
