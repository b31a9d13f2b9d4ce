#pragma once
// The packet analyzer of one device: the capture records it sees, with recording, clearing, protocol
// chips and search.
#include <QWidget>
#include <map>
#include <string>

class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;
class QToolButton;

namespace orv::app {
class Application;
}

namespace orv::ui {

class AnalyzerPanel : public QWidget {
  Q_OBJECT
 public:
  AnalyzerPanel(app::Application& app, std::string observerId, QWidget* parent = nullptr);
  ~AnalyzerPanel() override;
  void refresh();
  void retranslate();
  /// Wide enough for every column with typical values and a readable Info column.
  QSize sizeHint() const override;
  QTableWidget* table() const { return m_table; }
  QPushButton* recordButton() const { return m_record; }
  QPushButton* clearButton() const { return m_clear; }
  QLabel* status() const { return m_status; }
  QLabel* count() const { return m_count; }
  QLabel* emptyText() const { return m_empty; }
  QLineEdit* search() const { return m_search; }
  QToolButton* chip(const QString& protocol) const;

 private:
  app::Application& m_app;
  std::string m_observer;
  QLabel* m_description = nullptr;
  QPushButton* m_record = nullptr;
  QPushButton* m_clear = nullptr;
  QLabel* m_status = nullptr;
  QLabel* m_count = nullptr;
  QLineEdit* m_search = nullptr;
  std::map<QString, QToolButton*> m_chips;
  QTableWidget* m_table = nullptr;
  QLabel* m_empty = nullptr;
  int m_listener = 0;
  std::uint64_t m_shownSignature = 0;
};

}  // namespace orv::ui
