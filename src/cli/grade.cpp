/*
 * Grades handed-in result files again against one task. The task file is read and opened first;
 * then each result is read, opened with the same envelope key and passed to `tasks::regrade`
 * together with the task record. Each graded file produces one line, either readable text or a CSV
 * row under a header that is printed once. A result that cannot be read, opened or regraded gets
 * an English message on `err`, sets the exit status to 1, and the loop moves on to the next file.
 * Only a task file that cannot be read or opened stops the whole run.
 */
#include "cli/grade.h"

#include <filesystem>
#include <fstream>
#include <sstream>

#include "app/envelope.h"
#include "cli/actions/action_context.h"
#include "i18n/catalog.h"
#include "tasks/regrade.h"

namespace orv::cli {

namespace {

// Every message printed by this command is in English.
std::string english(const Message& m) {
  return i18n::translate(i18n::Lang::En, m);
}

// A CSV field, quoted when it holds a comma, a quote or a line break.
std::string csvField(const std::string& text) {
  // A field without a comma, quote or line break passes through unchanged.
  if (text.find_first_of(",\"\r\n") == std::string::npos) return text;
  std::string out = "\"";
  // Each quote inside a quoted field is doubled: a"b becomes "a""b".
  for (char c : text)
    out += c == '"' ? std::string("\"\"") : std::string(1, c);
  return out + "\"";
}

}  // namespace

int gradeResults(const std::string& taskPath, const std::vector<std::string>& resultPaths, bool csv,
                 std::ostream& out, std::ostream& err) {
  // The task and the results go into one list, so index 0 is the task and every index from 1 on is
  // a result.
  std::vector<std::string> files{taskPath};
  files.insert(files.end(), resultPaths.begin(), resultPaths.end());
  const app::EnvelopeKey key = app::envelopeKey();
  auto fileName = [](const std::string& path) { return std::filesystem::path(path).filename().string(); };
  std::string text;
  if (auto read = readTextFile(files[0])) {
    text = std::move(*read);
  } else {
    err << "orv: cannot read '" << files[0] << "'\n";
    return 1;
  }
  // Only the file name, not its folder, goes along with the text.
  const model::ContainerRead task = app::openTaskFileText(fileName(files[0]), text, key);
  if (!task.ok) {
    err << "orv: " << files[0] << ": " << english(task.error) << "\n";
    return 1;
  }
  int status = 0;
  // The header is printed even when no result can be graded.
  if (csv) out << "file,name,class,points,stored,max,from_result,disagrees\n";
  for (std::size_t i = 1; i < files.size(); ++i) {
    const std::string& path = files[i];
    Message refusal;
    std::optional<tasks::Regraded> r;
    const std::optional<std::string> read = readTextFile(path);
    if (!read) {
      refusal = Message::literal("cannot read the file");
    } else {
      const model::ContainerRead result = app::openResultFileText(fileName(path), *read, key);
      if (!result.ok)
        refusal = result.error;
      else
        r = tasks::regrade(task.record, result.record, &refusal);
    }
    if (!r) {
      err << "orv: " << path << ": " << english(refusal) << "\n";
      status = 1;
      continue;
    }
    if (csv) {
      // The columns follow the header order, and `takenFromResult` is printed as a number.
      out << csvField(fileName(path)) << "," << csvField(r->name) << "," << csvField(r->className) << ","
                << r->points << "," << r->storedPoints << "," << r->maxPoints << "," << r->takenFromResult << ","
                << (r->disagrees() ? "yes" : "no") << "\n";
    } else {
      out << fileName(path) << ": " << r->name << " (" << r->className << ") " << r->points << "/"
                << r->maxPoints << ", stored " << r->storedPoints << "/" << r->maxPoints;
      // The count taken from the result appears only when it is not zero.
      if (r->takenFromResult) out << ", " << r->takenFromResult << " taken from the result";
      // Two blanks set the DISAGREES flag apart from the totals.
      out << (r->disagrees() ? "  DISAGREES" : "") << "\n";
    }
  }
  // The status is 0 only when every result was graded.
  return status;
}


}  // namespace orv::cli
