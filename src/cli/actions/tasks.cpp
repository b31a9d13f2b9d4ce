/*
 * Handles the `task` action line: `open` reads a task file and hands it to the application,
 * `grade` prints the running task's totals and one PASS/FAIL line per rule, and `submit` records
 * the student, seals the result record and writes it to a path. Each branch checks both its
 * subcommand and its exact word count, so a wrong count is not taken by that branch. Grading and
 * hand-in share one running-task check. Problems the user would see in the window are shown as
 * warnings and return true so the script goes on, while usage errors return through `fail`, which
 * stops the run.
 */
#include "cli/actions/tasks.h"

#include <filesystem>
#include <fstream>
#include <iterator>

#include "app/envelope.h"
#include "tasks/grading.h"

namespace orv::cli {

bool runTask(ActionContext& c, const Words& w) {
  const std::string usage = "usage: task open FILE | task grade | task submit NAME CLASS PATH";
  // With fewer than two words there is no subcommand, so the whole usage text is the failure.
  if (w.size() < 2) return c.fail(usage);
  app::Application& app = c.app();
  const tasks::TaskSession& session = app.taskSession();
  if (w[1] == "open" && w.size() == 3) {
    const std::optional<std::string> text = readTextFile(w[2]);
    // A file that cannot be read becomes a warning, not a failure, so the script keeps running
    // after it.
    if (!text) {
      app.showWarning({"app.couldNotOpenTask", {{"reason", app.text({"eng.hetBestandIsBeschadigd", {}, {}})}}, {}});
      return true;
    }
    // Only the file name without its folder is passed along with the text; when opening returns
    // false, the line ends with no output and still counts as run.
    if (!app.openTaskFile(std::filesystem::path(w[2]).filename().string(), *text)) return true;
    const Value* meta = session.task().get("metadata");
    const std::size_t rules = session.rules().size();
    // A missing metadata object prints an empty title, and the count picks singular or plural: 3
    // rules print "Title (3 rules)", 1 prints "Title (1 rule)".
    c.out() << (meta ? meta->stringOr("title") : std::string()) << " (" << rules
            << (rules == 1 ? " rule)" : " rules)") << "\n";
    return true;
  }
  // Grade and submit both need a running task; `open` with the wrong number of words also ends
  // here when no task runs.
  if (!session.running()) return c.fail("task: no task is running");
  if (w[1] == "grade" && w.size() == 2) {
    const tasks::Totals t = session.totals();
    std::ostream& out = c.out();
    out << t.points << "/" << t.maxPoints << "\n" << app.text(tasks::partsLine(t)) << "\n";
    if (const auto timer = session.timer()) out << app.text(timer->text) << "\n";
    const auto& results = session.results();
    const Array& rules = session.rules();
    for (std::size_t i = 0; i < rules.size(); ++i) {
      // The results may be shorter than the rules, so a rule without a result prints FAIL and no
      // detail.
      const tasks::RuleResult* r = i < results.size() ? &results[i] : nullptr;
      out << (r && r->passed ? "PASS" : "FAIL") << " " << rules[i].stringOr("id") << " "
          << tasks::rulePoints(rules[i]);
      const std::string detail = r ? app.text(r->detail) : std::string();
      if (!detail.empty()) out << " " << detail;
      out << "\n";
    }
    return true;
  }
  if (w[1] == "submit" && w.size() == 5) {
    // A second hand-in is a failure and stops the run, not a warning.
    if (session.submitted()) return c.fail("task: the task has been handed in already");
    // A refusal for this name and class is only shown, and nothing is submitted.
    if (Message refusal = app.tasks().refuseHandIn(w[2], w[3]); !refusal.empty()) {
      app.showWarning(refusal);
      return true;
    }
    app.tasks().submit(tasks::Student{w[2], w[3]});
    // The result JSON is sealed with the envelope key and written atomically to PATH. When the
    // write fails, the submit has already happened, but the result is not marked saved.
    if (auto error = app::writeFileAtomically(w[4], app::seal(app.tasks().resultJson(), app::envelopeKey()))) {
      app.showWarning({"app.opslaanMislukt", {{"reason", *error}}, {}});
      return true;
    }
    // The result is marked saved only after the file is on disk.
    app.tasks().markResultSaved();
    app.showNotice({"app.resultaatOpgeslagenLeverHet", {}, {}});
    return true;
  }
  return c.fail(usage);
}

}  // namespace orv::cli
