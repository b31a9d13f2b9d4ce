#pragma once
// An enterprise router's console on screen: the log in a monospace view, the prompt and the input line;
// Enter runs (a line ending in "?" shows help), arrow keys browse the history, Tab completes a keyword.
#include <QWidget>
#include <string>

class QLabel;
class QLineEdit;
class QPlainTextEdit;

namespace orv::app {
class Application;
}

namespace orv::ui {

class ConsoleView : public QWidget {
  Q_OBJECT
 public:
  ConsoleView(app::Application& app, std::string deviceId, QWidget* parent = nullptr);
  ~ConsoleView() override;
  void refresh();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  app::Application& m_app;
  std::string m_id;
  QPlainTextEdit* m_log = nullptr;
  QLabel* m_prompt = nullptr;
  QLineEdit* m_input = nullptr;
  QString m_shown;
};

}  // namespace orv::ui
