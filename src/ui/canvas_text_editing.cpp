/*
 * Lays a QGraphicsTextItem over a text box or a frame's label while the user types, and sends each
 * change of its text to the application as it happens. The editor's onFinish runs once, on focus
 * loss, on Escape, or on Enter for a label; it clears the editing state, tells the application
 * that typing ended, and redraws. finish() only drops the scene's focus item, and the editor's
 * focus-out event then ends the typing. At most one editor exists at a time, held in m_editor.
 */
#include "ui/canvas_text_editing.h"

#include <QGraphicsScene>
#include <QGraphicsTextItem>
#include <QKeyEvent>
#include <QTextCursor>
#include <QTextDocument>
#include <functional>

#include "app/application.h"
#include "ui/canvas_items.h"
#include "ui/canvas_view.h"

namespace orv::ui {

// The editor item laid over the text box or label while typing.
class TextEditor : public QGraphicsTextItem {
 public:
  std::function<void()> onFinish;
  bool singleLine = false;

 protected:
  void focusOutEvent(QFocusEvent* e) override {
    QGraphicsTextItem::focusOutEvent(e);
    finish();
  }
  void keyPressEvent(QKeyEvent* e) override {
    if (e->key() == Qt::Key_Escape ||
        (singleLine && (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter))) {
      finish();
      return;
    }
    QGraphicsTextItem::keyPressEvent(e);
  }

 private:
  void finish() {
    // The callback is moved out before it is called, so a second focus-out or key press after
    // finishing does nothing.
    if (auto f = std::move(onFinish)) {
      onFinish = nullptr;
      f();
    }
  }
};

TextEditing::TextEditing(CanvasView& view, app::Application& app) : m_view(view), m_app(app) {}

TextEditing::~TextEditing() {
  if (m_editor) {
    // The callback is cleared so that a later focus-out of the editor cannot call back into this
    // destroyed object.
    m_editor->onFinish = nullptr;
    m_editor = nullptr;
  }
}

bool TextEditing::onEditor(QPointF scene) const {
  return m_editor && m_editor->contains(m_editor->mapFromScene(scene));
}

void TextEditing::finish() {
  if (m_editor) m_view.scene()->setFocusItem(nullptr);
}

void TextEditing::addTextBox(QPointF at) {
  if (auto id = m_app.addTextBox({at.x(), at.y()})) {
    m_editing = *id;
    edit(*id);
  }
}

void TextEditing::edit(const std::string& id) {
  AnnotationItem* item = m_view.annotationItem(id);
  if (!item) return;
  finish();  // ends the previous typing
  // After addTextBox, the application is already interacting and m_editing already holds this id,
  // so no second interaction is begun.
  const bool fresh = m_app.interacting() && m_editing == id;
  if (!fresh) m_app.beginInteraction();
  m_editing = id;
  auto* editor = new TextEditor;
  m_editor = editor;
  editor->singleLine = item->look().kind == "shape";
  editor->setFont(item->font());
  editor->setDefaultTextColor(item->look().kind == "shape" ? item->look().labelColor
                                                           : item->look().textColor);
  editor->setPlainText(item->look().text);
  editor->setTextWidth(item->textRect().width());
  editor->document()->setDocumentMargin(0);
  editor->setPos(item->mapToScene(item->textRect().topLeft()) - QPointF(0, 2));
  editor->setZValue(50);
  editor->setTextInteractionFlags(Qt::TextEditorInteraction);
  m_view.scene()->addItem(editor);
  QObject::connect(editor->document(), &QTextDocument::contentsChanged, &m_view, [&app = m_app, editor, id] {
    const std::string text = editor->toPlainText().toStdString();
    app.setAnnotationText(id, text);
  });
  editor->onFinish = [this, editor, id] {
    m_editing.clear();
    m_editor = nullptr;
    // Hidden right away because deleteLater removes the item only once control returns to the
    // event loop.
    editor->deleteLater();
    editor->hide();
    m_app.finishTextEditing(id);
    m_view.sync();
  };
  m_view.sync();
  editor->setFocus();
  QTextCursor cursor = editor->textCursor();
  cursor.select(QTextCursor::Document);
  editor->setTextCursor(cursor);
}

}  // namespace orv::ui
