/*
 * Puts a device's console on screen and passes typed lines to it. The console itself, with its
 * log, prompt, history and completion, is kept by the application under the device id, and the
 * view holds only the text it last showed. The constructor builds the widgets and filters the
 * input's keys; eventFilter takes Enter, the arrow keys and Tab. refresh redraws from the console
 * whenever it is called, and the destructor closes the console in the application.
 */
#include "ui/console_view.h"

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
#include "base/text.h"

namespace orv::ui {

ConsoleView::ConsoleView(app::Application& app, std::string deviceId, QWidget* parent)
    : QWidget(parent), m_app(app), m_id(std::move(deviceId)) {
  setObjectName("consoleView");
  const QFont mono = QFontDatabase::systemFont(QFontDatabase::FixedFont);
  // A console looks like one in light and dark mode alike.
  setStyleSheet(
      "QPlainTextEdit#consoleLog, QLineEdit#consoleInput, QLabel#consolePrompt { background: #0c0c0c; "
      "color: #d4d4d4; border: none; }"
      // The prompt lines up with the log's text, which sits inside the document margin.
      "QLabel#consolePrompt { padding-left: 2px; }");
  auto* layout = new QVBoxLayout(this);
  layout->setSpacing(0);
  m_log = new QPlainTextEdit(this);
  m_log->setObjectName("consoleLog");
  m_log->setReadOnly(true);
  m_log->setFont(mono);
  layout->addWidget(m_log, 1);
  auto* row = new QHBoxLayout;
  m_prompt = new QLabel(this);
  m_prompt->setObjectName("consolePrompt");
  m_prompt->setFont(mono);
  m_input = new QLineEdit(this);
  m_input->setObjectName("consoleInput");
  m_input->setFont(mono);
  m_prompt->setBuddy(m_input);
  row->addWidget(m_prompt);
  row->addWidget(m_input, 1);
  layout->addLayout(row);
  // The filter sees the input's key presses before the line edit does, so Enter, the arrow keys
  // and Tab can be taken over; consuming Tab also keeps focus from leaving the input.
  m_input->installEventFilter(this);
  setFocusProxy(m_input);
  refresh();
}

ConsoleView::~ConsoleView() {
  // A console starts over each time its window opens.
  m_app.closeConsole(m_id);
}

bool ConsoleView::eventFilter(QObject* watched, QEvent* event) {
  if (watched != m_input || event->type() != QEvent::KeyPress) return QWidget::eventFilter(watched, event);
  auto* key = static_cast<QKeyEvent*>(event);
  config::RouterConsole* c = m_app.routerConsole(m_id);
  // Without a console for this device the key is not consumed, and the line edit handles it as
  // usual.
  if (!c) return false;
  if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
    const std::string line = m_input->text().toStdString();
    // After help the line stays for the student to finish, without its "?".
    const std::string trimmed = trim(line);
    // For the input "show ip ?" the trimmed text ends in "?", so the input keeps "show ip " while
    // the whole untrimmed line is still submitted.
    const bool help = !trimmed.empty() && trimmed.back() == '?';
    m_input->setText(help ? QString::fromStdString(trimmed.substr(0, trimmed.size() - 1)) : QString());
    m_app.consoleSubmit(m_id, line);
    refresh();
    return true;
  }
  if (key->key() == Qt::Key_Up || key->key() == Qt::Key_Down) {
    // When the history has nothing further the input is left as it was; the key is consumed either
    // way.
    if (auto text = key->key() == Qt::Key_Up ? c->historyUp() : c->historyDown())
      m_input->setText(QString::fromStdString(*text));
    return true;
  }
  if (key->key() == Qt::Key_Tab) {
    if (auto text = c->complete(m_input->text().toStdString()))
      m_input->setText(QString::fromStdString(*text));
    return true;
  }
  return false;
}

void ConsoleView::refresh() {
  config::RouterConsole* c = m_app.routerConsole(m_id);
  if (!c) return;
  QStringList lines;
  for (const auto& l : c->log())
    lines << QString::fromStdString(l);
  const QString text = lines.join('\n');
  // Only a changed log replaces the text and jumps to the bottom, so a refresh with nothing new
  // keeps the reader's scroll position.
  if (text != m_shown) {
    m_shown = text;
    m_log->setPlainText(text);
    m_log->verticalScrollBar()->setValue(m_log->verticalScrollBar()->maximum());
  }
  // While a ping runs the prompt is hidden and nothing can be typed.
  const bool ready = !c->pingPending();
  m_prompt->setVisible(ready);
  m_prompt->setText(QString::fromStdString(c->prompt()));
  // Focus is given back only when the input turns from disabled to enabled, as at the end of a
  // ping, and only while the view is visible.
  const bool wasEnabled = m_input->isEnabled();
  m_input->setEnabled(ready);
  if (!wasEnabled && ready && isVisible()) m_input->setFocus();
}

}  // namespace orv::ui
