/*
 * Installs a key filter on a line edit. The filter runs a callback on Return or keypad Enter and
 * consumes the key. It is parented to the field, so it is deleted with it.
 */
#include "ui/tool_field.h"

#include <QEvent>
#include <QKeyEvent>
#include <QLineEdit>

namespace orv::ui {

namespace {

class EnterFilter : public QObject {
 public:
  EnterFilter(QLineEdit* field, std::function<void()> run) : QObject(field), m_run(std::move(run)) {}

  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() != QEvent::KeyPress) return QObject::eventFilter(watched, event);
    const auto* key = static_cast<QKeyEvent*>(event);
    // Any other key returns false and reaches the field as normal.
    if (key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter) return false;
    m_run();
    return true;
  }

 private:
  std::function<void()> m_run;
};

}  // namespace

void runOnEnter(QLineEdit* field, std::function<void()> run) {
  field->installEventFilter(new EnterFilter(field, std::move(run)));
}

}  // namespace orv::ui
