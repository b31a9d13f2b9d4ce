#pragma once
// The action lines of `orv run`: each line is one user action on the application, printed as the
// program would show it. The lines themselves are in the table of cli/actions/action_table.h.
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "app/application.h"
#include "cli/actions/action_table.h"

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
  ActionContext m_context;
  std::vector<Action> m_actions;
};

}  // namespace orv::cli
