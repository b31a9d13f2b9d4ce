#pragma once
// orv grade: handed-in results graded again against their task.
#include <ostream>
#include <string>
#include <vector>

namespace orv::cli {

/// Grades each result file again (its network with the task's settings; verdicts that need the
/// student's actions come from the file) and prints one line per file, or CSV; 1 when a file could not
/// be graded, else 0.
int gradeResults(const std::string& taskPath, const std::vector<std::string>& resultPaths, bool csv,
                 std::ostream& out, std::ostream& err);

}  // namespace orv::cli
