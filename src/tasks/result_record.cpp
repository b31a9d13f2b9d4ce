/*
 * Builds the record a hand-in writes, and its file name. The record holds the task metadata, each
 * rule's kind, points, verdict and translated detail, the session's totals and times, and the
 * serialized network. regrade reads the task title and createdAt, each rule's kind and passed
 * flag, the network, the points and startedAt back from these same fields.
 */
#include "tasks/result_record.h"

#include "base/text.h"
#include "model/serialize.h"
#include "orvos/fs.h"

namespace orv::tasks {

// ORV_VERSION must be a string literal macro supplied by the build.
std::string programVersionText() {
  return std::string("v") + ORV_VERSION;
}

Value resultRecord(const TaskSession& session, const model::Document& network, i18n::Lang lang) {
  const Value* meta = session.task().get("metadata");
  // Lets a task without metadata still yield every field, each from its stringOr default.
  const Value empty = Object{};
  const Value& m = meta ? *meta : empty;
  std::string school = trim(m.stringOr("authorSchool"));
  // The school falls back to the licence's schoolName only when authorSchool is blank after
  // trimming.
  if (school.empty())
    if (const Value* license = m.get("licenseInfo")) school = license->stringOr("schoolName");
  const Value* limit = m.get("timeLimitMinutes");
  Object task{{"title", m.stringOr("title")},
              {"type", m.stringOr("type", "task")},
              {"author", m.stringOr("author")},
              {"schoolName", school},
              {"createdAt", m.stringOr("createdAt")},
              {"timeLimitMinutes", limit && limit->isNumber() ? *limit : Value()}};
  Array rules;
  const auto& results = session.results();
  const Array& taskRules = session.rules();
  for (std::size_t i = 0; i < taskRules.size(); ++i) {
    const Value& r = taskRules[i];
    // A rule without a result yet, when the results are fewer than the rules, is written as not
    // passed with an empty detail.
    const RuleResult* result = i < results.size() ? &results[i] : nullptr;
    rules.push_back(Object{{"description", r.stringOr("description")},
                           {"kind", r.stringOr("kind")},
                           {"points", rulePoints(r)},
                           {"passed", result && result->passed},
                           {"detail", result ? i18n::translate(lang, result->detail) : std::string()}});
  }
  Array devices, cables, annotations;
  for (const auto& d : network.devices)
    devices.push_back(model::deviceToValue(d));
  for (const auto& c : network.cables)
    cables.push_back(model::cableToValue(c));
  for (const auto& a : network.annotations)
    annotations.push_back(model::annotationToValue(a));
  const Totals t = session.totals();
  // Without a student the name and class are written as empty strings.
  const auto student = session.student().value_or(Student{});
  return Object{{"format", "orv-result"},
                {"version", 1},
                {"student", Object{{"name", trim(student.name)}, {"className", trim(student.className)}}},
                {"task", std::move(task)},
                {"startedAt", orvos::isoTime(session.startedAtMs())},
                {"submittedAt", orvos::isoTime(session.submittedAtMs().value_or(session.now()))},
                {"overTime", session.overTime()},
                {"points", t.points},
                {"maxPoints", t.maxPoints},
                {"rules", std::move(rules)},
                {"network", Object{{"devices", std::move(devices)},
                                   {"cables", std::move(cables)},
                                   {"annotations", std::move(annotations)}}},
                {"appVersion", programVersionText()}};
}

// Only consecutive forbidden characters merge into a single "-". For example "4a//B:" becomes
// "4a-B-", while "a / b" becomes "a - b" because the spaces end the run.
std::string fileNamePart(const std::string& text) {
  std::string out;
  bool inRun = false;
  for (char c : trim(text)) {
    if (std::string_view("\\/:*?\"<>|").find(c) != std::string_view::npos) {
      if (!inRun) out += '-';
      inRun = true;
    } else {
      out += c;
      inRun = false;
    }
  }
  return out;
}

// Blank parts and their separators are dropped. For example class "", name "Jan" and title "Les 1"
// give "Jan - Les 1.orvresult", and three blank parts give just ".orvresult".
std::string resultFileName(const std::string& className, const std::string& name, const std::string& title) {
  std::string out;
  for (const auto& part : {fileNamePart(className), fileNamePart(name), fileNamePart(title)})
    if (!part.empty()) out += (out.empty() ? "" : " - ") + part;
  return out + ".orvresult";
}

}  // namespace orv::tasks
