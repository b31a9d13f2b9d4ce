#pragma once
// The hand-in of a task: the student's name and class, both required.
#include <QDialog>
#include <optional>

#include "tasks/session.h"

class QLabel;
class QLineEdit;

namespace orv::app {
class Application;
}

namespace orv::ui {

class SubmitDialog : public QDialog {
  Q_OBJECT
 public:
  SubmitDialog(app::Application& app, QWidget* parent = nullptr);
  /// The trimmed name and class once Submit was accepted.
  tasks::Student student() const;
  /// Asks and returns the student, none when cancelled.
  static std::optional<tasks::Student> ask(app::Application& app, QWidget* parent);

 protected:
  void accept() override;

 private:
  app::Application& m_app;
  QLineEdit* m_name = nullptr;
  QLineEdit* m_class = nullptr;
  QLabel* m_refusal = nullptr;
};

}  // namespace orv::ui
