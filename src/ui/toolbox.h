#pragma once
// The toolbox at the left of the canvas: device categories, the cable picker and the colour legend. While
// devices are moved it turns into a drop zone that deletes them.
#include <QFrame>
#include <map>
#include <vector>

class QCheckBox;
class QComboBox;
class QLabel;
class QScrollArea;
class QToolButton;
class QVBoxLayout;
class QGridLayout;

namespace orv::app {
class Application;
}

namespace orv::ui {

class Toolbox : public QFrame {
  Q_OBJECT
 public:
  Toolbox(app::Application& app, QWidget* parent = nullptr);
  ~Toolbox() override;

  void retranslate();
  /// Lays the categories out as the `toolboxLayout` setting says.
  void applySettings();
  /// Shows the delete drop zone (with the words for what is moved) or the categories again.
  void showDeleteZone(bool on, const QString& what = {});
  void setDeleteHover(bool hover);
  bool deleteZoneShown() const;
  QToolButton* itemButton(const QString& key) const;
  QCheckBox* autoCable() const { return m_auto; }
  QComboBox* cableKind() const { return m_kind; }
  QLabel* deleteZone() const { return m_deleteZone; }

 signals:
  /// A toolbox item was clicked: place it at the centre (devices) or start its drawing tool.
  void itemClicked(const QString& key);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  struct Category {
    QString key;
    QToolButton* header = nullptr;
    QWidget* body = nullptr;
    QGridLayout* grid = nullptr;
    std::vector<QToolButton*> items;
  };
  void rebuildLayout();
  void toggleCategory(int index);
  void updateCableSection();
  void applyItemTexts();
  void fitItemText(QToolButton* b);

  app::Application& m_app;
  QString m_layout;
  std::vector<Category> m_categories;
  std::map<QString, QToolButton*> m_items;
  QWidget* m_list = nullptr;
  QScrollArea* m_scroll = nullptr;
  QVBoxLayout* m_listLayout = nullptr;
  QWidget* m_fixed = nullptr;  // cable picker and legend
  QLabel* m_cableTitle = nullptr;
  QCheckBox* m_auto = nullptr;
  QLabel* m_kindLabel = nullptr;
  QComboBox* m_kind = nullptr;
  std::vector<QLabel*> m_legend;
  QLabel* m_oobLegend = nullptr;
  QLabel* m_deleteZone = nullptr;
  QString m_deleteWhat;
  int m_listener = 0;
  QPoint m_pressPos;
  QToolButton* m_pressed = nullptr;
};

}  // namespace orv::ui
