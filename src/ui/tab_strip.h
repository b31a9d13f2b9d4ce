#pragma once
// The workspace chips and the tabs of the shown workspace above the canvas, with inline renaming, close
// buttons, unsaved markers, their right-click menus and the patch cables between tabs linked by TAB ports.
#include <QFrame>
#include <QLabel>
#include <QTimer>
#include <string>
#include <vector>

class QHBoxLayout;
class QLineEdit;
class QToolButton;

namespace orv::app {
class Application;
}

namespace orv::ui {

class Chip;

class TabStrip : public QFrame {
  Q_OBJECT
 public:
  TabStrip(app::Application& app, QWidget* parent = nullptr);
  ~TabStrip() override;

  /// Rebuilds the chips from the application (done on the next pass of the event loop after a change).
  void refresh();
  void retranslate() { refresh(); }
  Chip* tabChip(const std::string& tabId) const;
  Chip* workspaceChip(const std::string& workspaceId) const;
  QToolButton* newTabButton() const { return m_newTab; }
  QToolButton* newWorkspaceButton() const { return m_newWorkspace; }
  /// The arrows that bring hidden tabs into view when they do not all fit.
  QToolButton* scrollLeftButton() const { return m_scrollLeft; }
  QToolButton* scrollRightButton() const { return m_scrollRight; }

  struct Link {
    std::string a, b;  // tab ids, sorted
    enum class Status { Active, Pending, Task } status = Status::Active;
    QString tooltip;
    std::vector<QPointF> path;
  };
  const std::vector<Link>& links() const { return m_links; }

 signals:
  /// Closing or deleting a tab or workspace, which may need the unsaved question.
  void closeTabRequested(const QString& tabId, bool deleteWording);
  void closeWorkspaceRequested(const QString& workspaceId, bool deleteWording);
  /// A link cable was clicked: open the TAB port of this tab.
  void tabPortRequested(const QString& tabId);

 protected:
  void paintEvent(QPaintEvent* e) override;
  void mouseMoveEvent(QMouseEvent* e) override;
  void mousePressEvent(QMouseEvent* e) override;
  void resizeEvent(QResizeEvent* e) override;
  bool event(QEvent* e) override;

 private:
  void rebuild();
  void layoutLinks();
  /// Shows as many tabs as fit from the first shown one on, keeping the shown tab in view.
  void fitTabs(bool keepActiveInView);
  void chipMenu(Chip* chip, QPoint global);
  int linkAt(QPoint pos) const;

  app::Application& m_app;
  QWidget* m_workspaceRow = nullptr;
  QHBoxLayout* m_workspaceLayout = nullptr;
  QWidget* m_tabRow = nullptr;
  QHBoxLayout* m_tabLayout = nullptr;
  QToolButton* m_newTab = nullptr;
  QToolButton* m_newWorkspace = nullptr;
  QToolButton* m_scrollLeft = nullptr;
  QToolButton* m_scrollRight = nullptr;
  int m_firstTab = 0;
  std::vector<Chip*> m_workspaceChips;
  std::vector<Chip*> m_tabChips;
  std::vector<Link> m_links;
  int m_hoverLink = -1;
  int m_linkDepth = 0;
  QTimer m_pending;
  int m_listener = 0;
};

/// A chip's name: shortened with "…" when the strip has too little room, the whole name in its tooltip.
class ChipName : public QLabel {
  Q_OBJECT
 public:
  explicit ChipName(QWidget* parent);
  QSize minimumSizeHint() const override;
  /// Whether the name is shown shortened.
  bool elided() const;

 protected:
  void paintEvent(QPaintEvent* e) override;
  void resizeEvent(QResizeEvent* e) override;
};

/// One workspace or tab: its name, markers and close button; double-click renames it in place.
class Chip : public QFrame {
  Q_OBJECT
 public:
  Chip(bool workspace, QWidget* parent);
  void set(const std::string& id, const QString& name, bool active, bool unsaved, bool closable,
           const QString& tooltip, const QString& closeTip);
  const std::string& id() const { return m_id; }
  bool isWorkspace() const { return m_workspace; }
  ChipName* label() const { return m_label; }
  QToolButton* closeButton() const { return m_close; }
  QLineEdit* editor() const { return m_editor; }
  void startRename();
  bool renaming() const;
  void setCountText(const QString& text);

 signals:
  void clicked();
  void renamed(const QString& name);
  void closeClicked();
  void menuRequested(QPoint global);

 protected:
  void mousePressEvent(QMouseEvent* e) override;
  void mouseDoubleClickEvent(QMouseEvent* e) override;
  void contextMenuEvent(QContextMenuEvent* e) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void endRename(bool apply);
  bool m_workspace;
  std::string m_id;
  QString m_name;
  ChipName* m_label;
  QLabel* m_count = nullptr;
  QLabel* m_marker;
  QLineEdit* m_editor;
  QToolButton* m_close;
};

}  // namespace orv::ui
