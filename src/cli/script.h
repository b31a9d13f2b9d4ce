#pragma once
// The action lines of `orv run`: each line is one user action on the application, printed as the
// program would show it.
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "app/application.h"

namespace orv::cli {

/// Splits a line into words; double quotes keep blanks inside one word.
std::vector<std::string> splitWords(std::string_view line);

/// A tab as `orv info` prints it: a heading with the counts, then one line per device, cable, frame and
/// text box.
void printTab(std::ostream& out, const std::string& id, const std::string& name, const model::Document& doc);

class ScriptRunner {
 public:
  ScriptRunner(app::Application& app, std::ostream& out, std::ostream& err);

  /// Runs one line; false when the run must stop (unknown line, label, port or field).
  bool runLine(std::string_view line);
  /// Runs the lines in order; the exit status: 0, or 2 when a line stopped the run.
  int runLines(const std::vector<std::string>& lines);

 private:
  bool fail(const std::string& what);
  const model::Device* device(const std::string& label);
  bool portRef(const std::string& text, model::PortRef& out);
  bool number(const std::string& text, double& out);
  /// A device, a frame (by its label), a text box (by its text) or the cable at LABEL:PORT, added to
  /// the selection.
  bool item(const std::string& label, app::Selection& into);
  const model::Tab* tabNamed(const std::string& name);
  const app::WorkspaceState* workspaceNamed(const std::string& name);
  /// Prints "NAME ID" of a frame or text box that exists.
  void printAnnotation(const std::string& id);

  bool doPlace(const std::vector<std::string>& w);
  bool doConnect(const std::vector<std::string>& w);
  bool doDisconnect(const std::vector<std::string>& w);
  bool doSet(const std::vector<std::string>& w, bool window = false);
  bool doPrinter(const std::vector<std::string>& w);
  bool doCapture(const std::vector<std::string>& w);
  bool doPower(const std::vector<std::string>& w);
  bool doRename(const std::vector<std::string>& w);
  bool doDelete(const std::vector<std::string>& w);
  bool doSetting(const std::vector<std::string>& w);
  bool doWait(const std::vector<std::string>& w);
  bool doShow(const std::vector<std::string>& w);
  bool doExport(const std::vector<std::string>& w);
  bool doState(const std::vector<std::string>& w);
  bool doIpTable(const std::vector<std::string>& w);
  bool doPing(const std::vector<std::string>& w);
  bool doInfo(const std::vector<std::string>& w);
  bool doTabs(const std::vector<std::string>& w);
  bool doTab(const std::vector<std::string>& w);
  bool doWorkspace(const std::vector<std::string>& w);
  bool doUndo(const std::vector<std::string>& w);
  bool doSelect(const std::vector<std::string>& w);
  bool doClipboard(const std::vector<std::string>& w);
  bool doPaste(const std::vector<std::string>& w);
  bool doDeleteSelection(const std::vector<std::string>& w);
  bool doMove(const std::vector<std::string>& w);
  bool doFrame(const std::vector<std::string>& w);
  bool doFrameAround(const std::vector<std::string>& w);
  bool doText(const std::vector<std::string>& w);
  bool doStyle(const std::vector<std::string>& w);

  app::Application& m_app;
  std::ostream& m_out;
  std::ostream& m_err;
  std::string m_line;
  int m_lineNo = 0;
};

}  // namespace orv::cli
