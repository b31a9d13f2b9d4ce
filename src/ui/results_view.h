#pragma once
// The teacher's view of handed-in results: the files that could not be read, a list of the students by
// class and name with their scores, and the details of the one selected, whose network can be opened.
#include <QDialog>
#include <QString>
#include <QStringList>
#include <vector>

#include "base/message.h"
#include "base/value.h"
#include "i18n/catalog.h"

class QEvent;
class QGridLayout;
class QLabel;
class QPushButton;
class QScrollArea;
class QSplitter;
class QTableWidget;

namespace orv::app {
class Application;
}

namespace orv::ui {

/// A file that could not be read as a result, and why.
struct ResultFileError {
  QString fileName;
  Message reason;
};

/// What reading a set of result files gave.
struct ReadResults {
  std::vector<Value> results;
  std::vector<ResultFileError> errors;
};

class ResultsView : public QDialog {
  Q_OBJECT
 public:
  ResultsView(app::Application& app, std::vector<Value> results, std::vector<ResultFileError> errors,
              QWidget* parent = nullptr);

  /// Reads result files as the open dialog gives them, each on its own. A file is named by its base name
  /// and ".orvresult"; one that cannot be read at all "could not be read".
  static ReadResults readFiles(const QStringList& paths);
  /// "{file name}: {reason}" per file, in the language.
  static QStringList errorLines(const std::vector<ResultFileError>& errors, i18n::Lang lang);
  /// "Could not open a result." with the error lines below it, for when no file could be read.
  static Message noneReadMessage(const std::vector<ResultFileError>& errors, i18n::Lang lang);
  /// Reads the files and shows them in a new view (deleted when closed); when none could be read, shows
  /// the warning instead and gives nothing. No paths: nothing happens.
  static ResultsView* openFiles(app::Application& app, const QStringList& paths, QWidget* parent);

  /// Shows every text in the current language.
  void retranslate();

  QTableWidget* table() const { return m_table; }
  QLabel* errorLabel() const { return m_errors; }
  QWidget* detail() const { return m_detail; }
  QPushButton* viewNetworkButton() const { return m_viewNetwork; }
  /// The record of a row of the table.
  const Value& resultAt(int row) const { return m_results[m_order[static_cast<std::size_t>(row)]]; }

 protected:
  void changeEvent(QEvent* event) override;

 private:
  QString text(const Message& m) const;
  QString text(const char* key) const;
  /// The table: headings, rows and widths.
  void fillTable();
  /// The details of the selected row.
  void showDetail();
  void openNetwork();
  /// Colours that read well on the current palette (lighter in dark mode).
  QColor passColor() const;
  QColor failColor() const;

  app::Application& m_app;
  i18n::Lang m_shownLang;
  std::vector<Value> m_results;
  std::vector<std::size_t> m_order;  // indices into m_results, as the rows show them
  std::vector<ResultFileError> m_errorList;
  bool m_severalTasks = false;

  QLabel* m_errors = nullptr;
  QSplitter* m_splitter = nullptr;
  QTableWidget* m_table = nullptr;
  QScrollArea* m_detailScroll = nullptr;
  QWidget* m_detail = nullptr;
  QLabel* m_student = nullptr;
  QLabel* m_task = nullptr;
  QLabel* m_score = nullptr;
  QLabel* m_started = nullptr;
  QLabel* m_submitted = nullptr;
  QLabel* m_overTime = nullptr;
  QWidget* m_rules = nullptr;
  QGridLayout* m_rulesLayout = nullptr;
  QPushButton* m_viewNetwork = nullptr;
  QLabel* m_version = nullptr;
  QPushButton* m_close = nullptr;
};

}  // namespace orv::ui
