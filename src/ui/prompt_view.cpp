/*
 * Shows one device's prompt and feeds keys back to it; the prompt is looked up in the application
 * by device id on every use. User edits in the input line are copied into the prompt as they
 * happen. Special keys are caught by the event filter, which calls the prompt and then refresh.
 * refresh copies the prompt's lines, prompt text, enabled state and input back into the widgets.
 * When the prompt is gone, both the filter and refresh do nothing, and destroying the view closes
 * the device's prompt.
 */
#include "ui/prompt_view.h"

#include <QEvent>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QVBoxLayout>

#include "app/application.h"

namespace orv::ui {

namespace {

QString qs(const std::string& s) {
  return QString::fromStdString(s);
}

}  // namespace

PromptView::PromptView(app::Application& app, std::string deviceId, QWidget* parent)
    : QWidget(parent), m_app(app), m_id(std::move(deviceId)) {
  setObjectName("promptView");
  const QFont mono = QFontDatabase::systemFont(QFontDatabase::FixedFont);
  auto* layout = new QVBoxLayout(this);
  m_screen = new QPlainTextEdit(this);
  m_screen->setObjectName("promptScreen");
  m_screen->setReadOnly(true);
  m_screen->setFont(mono);
  // A click on the console types into the prompt line, as in a real console.
  m_screen->setFocusPolicy(Qt::ClickFocus);
  // A console looks like one in light and dark mode alike.
  setStyleSheet(
      "QPlainTextEdit#promptScreen, QLineEdit#promptInput, QLabel#promptText { background: #0c0c0c; "
      "color: #d4d4d4; border: none; }");
  layout->setSpacing(0);
  layout->addWidget(m_screen, 1);
  auto* row = new QHBoxLayout;
  m_prompt = new QLabel(this);
  m_prompt->setObjectName("promptText");
  m_prompt->setFont(mono);
  m_input = new QLineEdit(this);
  m_input->setObjectName("promptInput");
  m_input->setFont(mono);
  m_prompt->setBuddy(m_input);
  row->addWidget(m_prompt);
  row->addWidget(m_input, 1);
  layout->addLayout(row);
  m_input->installEventFilter(this);
  // Only user edits fire textEdited, so text set by refresh or by the filter is not sent back to
  // the prompt.
  connect(m_input, &QLineEdit::textEdited, this, [this](const QString& text) {
    if (orvos::Prompt* p = m_app.prompt(m_id)) p->setInput(text.toStdString());
  });
  setFocusProxy(m_input);
  m_screen->setFocusProxy(m_input);
  refresh();
}

// The view's lifetime bounds the prompt: the application's prompt for this device is closed with
// it.
PromptView::~PromptView() {
  m_app.closePrompt(m_id);
}

bool PromptView::eventFilter(QObject* watched, QEvent* event) {
  if (watched != m_input || event->type() != QEvent::KeyPress) return QWidget::eventFilter(watched, event);
  auto* key = static_cast<QKeyEvent*>(event);
  orvos::Prompt* p = m_app.prompt(m_id);
  // Without a prompt, returning false lets the line edit handle the key as usual.
  if (!p) return false;
  bool handled = true;
  if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
    // The line's current text is handed over before submitting, so the prompt runs exactly what is
    // shown.
    p->setInput(m_input->text().toStdString());
    p->submit();
  } else if (key->key() == Qt::Key_Up) {
    p->historyUp();
  } else if (key->key() == Qt::Key_Down) {
    p->historyDown();
  } else if (key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab) {
    // Passes true for Backtab or Shift+Tab and false for plain Tab. Handling Tab here also keeps
    // focus from leaving the line.
    p->complete(key->key() == Qt::Key_Backtab || (key->modifiers() & Qt::ShiftModifier));
  } else if (key->key() == Qt::Key_C && (key->modifiers() & Qt::ControlModifier) &&
             !m_input->hasSelectedText()) {
    // With a selection, Ctrl+C is left to the line edit, which copies it.
    p->interrupt();
  } else {
    handled = false;
    // Every other key except a lone Shift is still reported to the prompt, and the line edit types
    // it.
    if (key->key() != Qt::Key_Shift) p->keyTyped();
  }
  if (handled) {
    // Submit, history and completion change the prompt's input, so the line is rewritten from it.
    // Returning true stops the line edit from also acting on the key.
    m_input->setText(qs(p->input()));
    refresh();
  }
  return handled;
}

void PromptView::refresh() {
  orvos::Prompt* p = m_app.prompt(m_id);
  if (!p) return;
  QStringList lines;
  for (const auto& l : p->lines())
    lines << qs(l);
  if (auto watched = p->watchedLines())
    for (const auto& l : *watched)
      lines << qs(l);
  const QString text = lines.join('\n');
  // Replacing the text only when it changed keeps the scroll position and any selection between
  // refreshes. A change scrolls to the last line.
  if (text != m_shownText) {
    m_shownText = text;
    m_screen->setPlainText(text);
    m_screen->verticalScrollBar()->setValue(m_screen->verticalScrollBar()->maximum());
  }
  // While a ping runs here the prompt text is hidden and nothing can be typed.
  m_prompt->setVisible(p->inputEnabled());
  m_prompt->setText(qs(p->promptText()));
  const bool wasEnabled = m_input->isEnabled();
  m_input->setEnabled(p->inputEnabled());
  // Typing goes on where it stopped when a ping ends.
  if (!wasEnabled && m_input->isEnabled() && isVisible()) m_input->setFocus();
  // Compared first because setText moves the cursor to the end, which would disturb typing in the
  // middle of the line.
  if (p->input() != m_input->text().toStdString()) m_input->setText(qs(p->input()));
}

}  // namespace orv::ui
