#pragma once
// The IP table: every address of the network with its segment, and the conflicts.
#include <QDialog>

class QCheckBox;
class QLabel;
class QPushButton;
class QTableWidget;

namespace orv::app {
class Application;
}

namespace orv::ui {

class IpTableWindow : public QDialog {
  Q_OBJECT
 public:
  IpTableWindow(app::Application& app, QWidget* parent = nullptr);

  /// Reads the network again.
  void refresh();
  QTableWidget* table() const { return m_table; }
  QCheckBox* advancedBox() const { return m_advanced; }
  QCheckBox* domainBox() const { return m_domain; }
  QLabel* conflictLine() const { return m_conflicts; }
  QLabel* emptyText() const { return m_empty; }

 private:
  app::Application& m_app;
  QCheckBox* m_advanced;
  QCheckBox* m_domain;
  QLabel* m_conflicts;
  QLabel* m_empty;
  QTableWidget* m_table;
  QPushButton* m_close;
};

}  // namespace orv::ui
