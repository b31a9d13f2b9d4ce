#include "ui/main_window.h"

#include <QLabel>

#include "app/application.h"

namespace orv::ui {

MainWindow::MainWindow(app::Application& app, QWidget* parent) : QMainWindow(parent), m_app(app) {
  setWindowTitle(QString::fromUtf8(kWindowTitle));
  resize(1366, 800);
  setMinimumSize(1080, 680);
  auto* canvas = new QLabel(this);
  canvas->setObjectName("canvasPlaceholder");
  canvas->setAlignment(Qt::AlignCenter);
  setCentralWidget(canvas);
}

}  // namespace orv::ui
