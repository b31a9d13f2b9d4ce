#pragma once
// The task panel at the right of the canvas while a task's tab is shown: what the task is, the score and
// the time, the restrictions, every rule with its latest verdict, and the hand-in. It folds to a narrow
// strip; its left edge changes its width, which is kept for the user.
#include <QFrame>
#include <QWidget>
#include <functional>
#include <optional>

#include "tasks/session.h"

class QLabel;
class QProgressBar;
class QPushButton;
class QScrollArea;
class QTimer;
class QToolButton;
class QVBoxLayout;

namespace orv::app {
class Application;
}

namespace orv::ui {

inline constexpr const char* kTaskPanelWidthKey = "orvstudio_task_panel_width";
inline constexpr int kTaskPanelMinWidth = 320;
inline constexpr int kTaskPanelFoldedWidth = 44;

class TaskPanelEdge;

class TaskPanel : public QWidget {
  Q_OBJECT
 public:
  explicit TaskPanel(app::Application& app, QWidget* parent = nullptr);
  ~TaskPanel() override;

  /// Follows the application: shown only while a task's tab is shown.
  void refresh();
  void retranslate();
  /// The width for the window's width: the stored one within 320 and 60 % of the window.
  int clampedWidth(int wanted) const;
  void setPanelWidth(int width, bool store);
  int panelWidth() const { return m_width; }

  // The questions and the save, replaceable so tests can answer them.
  /// The student's name and class for the hand-in; none when cancelled.
  std::function<std::optional<tasks::Student>()> askStudent;
  /// A yes/no question.
  std::function<bool(const QString& text)> askYesNo;
  /// Saves the result file (the suggested name and the dialog are the caller's); true when saved.
  std::function<bool()> saveResult;

  /// The hand-in as the Submit button does it.
  void submit();
  /// Closing as the close button does it.
  void closeTask();

 private:
  QString txt(const char* key) const;
  QString txt(const Message& m) const;
  void rebuildBody();
  void updateTimer();
  void applyColors();

  app::Application& m_app;
  int m_listener = 0;
  int m_width = kTaskPanelMinWidth;
  QTimer* m_timer = nullptr;
  TaskPanelEdge* m_edge = nullptr;
  QWidget* m_full = nullptr;    // the unfolded panel
  QWidget* m_folded = nullptr;  // the strip
  QLabel* m_kind = nullptr;
  QLabel* m_testBadge = nullptr;
  QLabel* m_examBadge = nullptr;
  QToolButton* m_fold = nullptr;
  QToolButton* m_close = nullptr;
  QLabel* m_title = nullptr;
  QLabel* m_byline = nullptr;
  QLabel* m_points = nullptr;
  QLabel* m_time = nullptr;
  QProgressBar* m_bar = nullptr;
  QLabel* m_parts = nullptr;
  QScrollArea* m_scroll = nullptr;
  QWidget* m_body = nullptr;
  QVBoxLayout* m_bodyLayout = nullptr;
  QPushButton* m_saveResult = nullptr;
  QPushButton* m_submit = nullptr;
  QLabel* m_submitted = nullptr;
  QToolButton* m_unfold = nullptr;
  QLabel* m_foldedIcon = nullptr;
  QLabel* m_foldedPoints = nullptr;
  QString m_bodyKey;  // what the body shows, to rebuild it only on a change
  QString m_colorsKey;
};

/// The panel's left edge: drag to change the width, double-click for the standard width, arrow keys
/// in steps of 20.
class TaskPanelEdge : public QFrame {
  Q_OBJECT
 public:
  explicit TaskPanelEdge(TaskPanel* panel);

 protected:
  void mousePressEvent(QMouseEvent* e) override;
  void mouseMoveEvent(QMouseEvent* e) override;
  void mouseReleaseEvent(QMouseEvent* e) override;
  void mouseDoubleClickEvent(QMouseEvent* e) override;
  void keyPressEvent(QKeyEvent* e) override;

 private:
  TaskPanel* m_panel;
  std::optional<int> m_pressX;
  int m_pressWidth = 0;
};

}  // namespace orv::ui
