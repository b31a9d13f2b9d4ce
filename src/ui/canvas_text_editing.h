#pragma once
// Typing in place on the canvas: into a text box, or into a frame's label. The typing ends when the
// editor loses the focus or on Escape (and on Enter for a label).
#include <QPointF>
#include <string>

namespace orv::app {
class Application;
}

namespace orv::ui {

class CanvasView;
class TextEditor;

class TextEditing {
 public:
  TextEditing(CanvasView& view, app::Application& app);
  ~TextEditing();

  /// The text box or frame being typed into, or empty.
  const std::string& editingId() const { return m_editing; }
  /// Whether a canvas point lies on the editor.
  bool onEditor(QPointF scene) const;
  /// Ends the typing, if any.
  void finish();
  /// Starts typing into a text box or a frame's label.
  void edit(const std::string& id);
  /// Places a new text box at a canvas point and starts typing into it.
  void addTextBox(QPointF at);

 private:
  CanvasView& m_view;
  app::Application& m_app;
  std::string m_editing;
  TextEditor* m_editor = nullptr;  // at most one at a time
};

}  // namespace orv::ui
