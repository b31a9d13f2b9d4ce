#pragma once
// What every action line's handler works with: the application, where the line prints, the line being
// run, and the lookups the lines share (labels, ports, numbers, items, tabs, workspaces).
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "app/application.h"

namespace orv::cli {

/// The words of an action line; the first is the verb.
using Words = std::vector<std::string>;

/// A frame's label or a text box's text: the name a line refers to it by.
const std::string& annotationName(const model::Annotation& a);
/// The first frame or text box with the name, matched trimmed and without regard to case.
const model::Annotation* findAnnotation(const model::Document& doc, std::string_view name);

/// What is typed into a device after "VERB LABEL": the rest of the line as written (quotes and spaces kept).
std::string typedRest(std::string line);

class ActionContext {
 public:
  ActionContext(app::Application& app, std::ostream& out, std::ostream& err);

  app::Application& app() { return m_app; }
  std::ostream& out() { return m_out; }
  /// The line being run, trimmed, and its number (counted from 1 over every line, comments included).
  const std::string& line() const { return m_line; }
  int lineNo() const { return m_lineNo; }
  void startLine(std::string line);

  /// Prints "orv: line N: WHAT: LINE" on stderr; false, so that a handler can return it.
  bool fail(const std::string& what);
  /// The shown tab's device with the label; fails the line when there is none.
  const model::Device* device(const std::string& label);
  /// LABEL:PORT with the port by name or index.
  bool portRef(const std::string& text, model::PortRef& out);
  /// A JSON number.
  bool number(const std::string& text, double& out);
  /// A device, a frame (by its label), a text box (by its text) or the cable at LABEL:PORT, added to the
  /// selection.
  bool item(const std::string& label, app::Selection& into);
  /// A tab by name: the shown workspace's tabs first, then the others in order.
  const model::Tab* tabNamed(const std::string& name);
  const app::WorkspaceState* workspaceNamed(const std::string& name);
  /// Prints "NAME ID" of a frame or text box that exists.
  void printAnnotation(const std::string& id);

 private:
  app::Application& m_app;
  std::ostream& m_out;
  std::ostream& m_err;
  std::string m_line;
  int m_lineNo = 0;
};

/// The whole text of a file, or nothing when it cannot be read (a folder cannot).
std::optional<std::string> readTextFile(const std::string& path);

}  // namespace orv::cli
