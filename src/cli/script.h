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

  bool doPlace(const std::vector<std::string>& w);
  bool doConnect(const std::vector<std::string>& w);
  bool doDisconnect(const std::vector<std::string>& w);
  bool doSet(const std::vector<std::string>& w);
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

  app::Application& m_app;
  std::ostream& m_out;
  std::ostream& m_err;
  std::string m_line;
  int m_lineNo = 0;
};

}  // namespace orv::cli
