#pragma once
// The desktop's explorer: This PC, the local disk and the network, a typed address, the tree, the
// listing, the local toolbar and a small text editor. Its place, copied file and messages live in the
// desktop session; every change goes to the device's disk at once.
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>

#include "orvos/fs.h"
#include "ui/desktop_apps.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QStackedWidget;
class QTreeWidget;
class QTreeWidgetItem;
class QHBoxLayout;

namespace orv::ui {

class ExplorerView : public AppContent {
  Q_OBJECT
 public:
  ExplorerView(app::Application& app, std::string deviceId, QWidget* parent = nullptr);
  void refresh() override;

  QTreeWidget* list() const { return m_list; }
  /// Runs a toolbar action by its key ("newFolder", "newFile", "open", "copy", "paste", "rename", "delete").
  void run(const std::string& action);

 private:
  QString t(const char* key) const;
  QString t(const Message& m) const;
  std::optional<orvos::FsItem> selectedItem() const;
  void activate(QTreeWidgetItem* item);
  void openFile(const orvos::FsItem& item);
  void askName(const QString& initial, std::function<void(const std::string&)> done);
  void updateTree(const orvos::FsContext& ctx);
  void updateList();
  void updateCrumbs(const orvos::FsContext& ctx);

  app::Application& m_app;
  std::string m_id;
  QLineEdit* m_address = nullptr;
  QPushButton* m_go = nullptr;
  QHBoxLayout* m_crumbs = nullptr;
  std::string m_crumbsFor;
  std::map<std::string, QPushButton*> m_tools;
  QCheckBox* m_hidden = nullptr;
  QWidget* m_nameRow = nullptr;
  QLineEdit* m_name = nullptr;
  QPushButton* m_nameOk = nullptr;
  QPushButton* m_nameCancel = nullptr;
  std::function<void(const std::string&)> m_nameDone;
  QWidget* m_question = nullptr;
  QLabel* m_questionText = nullptr;
  QPushButton* m_questionYes = nullptr;
  QPushButton* m_questionNo = nullptr;
  std::string m_questionPath;
  QTreeWidget* m_tree = nullptr;
  std::string m_treeFor;
  std::set<std::string> m_expanded;
  QStackedWidget* m_right = nullptr;
  QTreeWidget* m_list = nullptr;
  std::string m_listFor;
  QWidget* m_editor = nullptr;
  QLineEdit* m_editorName = nullptr;
  QPlainTextEdit* m_editorText = nullptr;
  QPushButton* m_editorSave = nullptr;
  QPushButton* m_editorCancel = nullptr;
  std::string m_editorPath;  // the file edited, empty for a new one
  QLabel* m_message = nullptr;
};

}  // namespace orv::ui
