#pragma once
// A device's command prompt on screen: the lines in a monospace view, the prompt text and the input
// line below; Enter runs, arrow keys browse the history, Tab completes, Ctrl+C stops a watched ping.
#include <QWidget>
#include <string>

class QLabel;
class QLineEdit;
class QPlainTextEdit;

namespace orv::app {
class Application;
}

namespace orv::ui {

class PromptView : public QWidget {
  Q_OBJECT
 public:
  PromptView(app::Application& app, std::string deviceId, QWidget* parent = nullptr);
  ~PromptView() override;
  /// Shows the prompt as it is now (the clock or the device changed).
  void refresh();
  QLineEdit* inputField() const { return m_input; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  app::Application& m_app;
  std::string m_id;
  QPlainTextEdit* m_screen = nullptr;
  QLabel* m_prompt = nullptr;
  QLineEdit* m_input = nullptr;
  int m_shownLines = -1;
  QString m_shownText;
};

}  // namespace orv::ui
