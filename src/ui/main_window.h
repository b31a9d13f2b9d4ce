#pragma once
// The main window of the program: it shows the application state and forwards the user's actions.
#include <QMainWindow>

namespace orv::app {
class Application;
}

namespace orv::ui {

inline constexpr const char* kWindowTitle = "ORV-tool v1.0.0";

class MainWindow : public QMainWindow {
  Q_OBJECT
 public:
  explicit MainWindow(app::Application& app, QWidget* parent = nullptr);

 private:
  app::Application& m_app;
};

}  // namespace orv::ui
