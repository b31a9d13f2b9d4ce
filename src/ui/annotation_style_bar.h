#pragma once
// The style choices of the selected frames and text boxes, shown above the canvas while any is selected.
#include <QFrame>
#include <vector>

class QToolButton;

namespace orv::app {
class Application;
}

namespace orv::ui {

class AnnotationStyleBar : public QFrame {
  Q_OBJECT
 public:
  AnnotationStyleBar(app::Application& app, QWidget* parent = nullptr);
  ~AnnotationStyleBar() override;
  /// Shows the choices for the kinds among the selected annotations (hidden when none is selected).
  void refresh();
  void retranslate();
  QToolButton* button(const char* name) const;

 private:
  QToolButton* addMenuButton(const char* name);
  void fillMenus();

  app::Application& m_app;
  std::vector<QToolButton*> m_shapeButtons;
  std::vector<QToolButton*> m_textButtons;
  QWidget* m_separator = nullptr;
  int m_listener = 0;
};

}  // namespace orv::ui
