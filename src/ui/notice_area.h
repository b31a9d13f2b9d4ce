#pragma once
// The notices at the bottom right: a frameless top-level window above every window and dialog of the
// program, showing the application's notice list.
#include <QTimer>
#include <QWidget>
#include <cstdint>

namespace orv::app {
class Application;
}

namespace orv::ui {

class NoticeArea : public QWidget {
  Q_OBJECT
 public:
  /// `anchor` is the window whose bottom right corner the notices keep to.
  NoticeArea(app::Application& app, QWidget* anchor);

  /// Rebuilds the list from the application's notices and places the area.
  void refresh();
  void reposition();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  void scheduleExpiry();
  std::int64_t now() const;

  app::Application& m_app;
  QWidget* m_anchor;
  QTimer m_expiry;
  bool m_placing = false;
};

}  // namespace orv::ui
