/*
 * Splits action lines into words, prints a tab's contents, and drives `ScriptRunner`, which sends
 * each line to the table entry named by its first word. The runner owns an `ActionContext` that
 * holds the current line and the output streams. `runLine` stores the trimmed line there before
 * splitting it, so actions and failures see that text. At construction the runner points the
 * application's notice callback at `out`, so notices appear among the action output. `runLines`
 * stops at the first line whose action returns false.
 */
#include "cli/script.h"

#include "base/text.h"
#include "model/json.h"
#include "model/ports.h"
#include "model/serialize.h"

namespace orv::cli {

namespace {

// Numbers take the JSON writer's form, so coordinates print the way they are written in JSON.
std::string numberText(double v) {
  return model::writeJson(Value(v));
}

std::string endText(const model::Document& doc, const model::PortRef& p) {
  const model::Device* d = doc.findDevice(p.deviceId);
  // A cable end whose device is not found prints the raw device id and port number instead of
  // label and port name.
  if (!d) return p.deviceId + ":" + std::to_string(p.portIndex);
  return d->label + ":" + model::portName(*d, p.portIndex);
}

}  // namespace

void printTab(std::ostream& out, const std::string& id, const std::string& name, const model::Document& doc) {
  out << "tab " << id << " \"" << name << "\": " << doc.devices.size() << " devices, " << doc.cables.size()
      << " cables, " << doc.annotations.size() << " annotations\n";
  for (const auto& d : doc.devices)
    out << "  device " << d.id << " " << model::typeTag(d.type) << " " << d.label << "\n";
  for (const auto& c : doc.cables)
    out << "  cable " << c.id << " " << endText(doc, c.from) << " - " << endText(doc, c.to) << " "
        << c.kind.value_or("untyped") << "\n";
  for (const auto& a : doc.annotations)
    out << "  " << (a.kind == "shape" ? "frame " : "text ") << a.id << " \"" << annotationName(a) << "\" at "
        << numberText(a.x) << " " << numberText(a.y) << ", " << numberText(a.width) << " × "
        << numberText(a.height) << "\n";
}

std::vector<std::string> splitWords(std::string_view line) {
  // A word that starts with a double quote runs to the closing quote (the quotes are dropped). Inside
  // other words quotes are kept, and blanks within quotes, braces or brackets do not split, so JSON
  // values stay whole: set R enterpriseRouter={"interfaces": {}}.
  std::vector<std::string> words;
  std::size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && (line[i] == ' ' || line[i] == '\t'))
      ++i;
    if (i >= line.size()) break;
    std::string word;
    if (line[i] == '"') {
      ++i;
      while (i < line.size() && line[i] != '"')
        word += line[i++];
      // An unclosed quote takes the rest of the line.
      if (i < line.size()) ++i;
      // Text right after the closing quote belongs to the same word.
      while (i < line.size() && line[i] != ' ' && line[i] != '\t')
        word += line[i++];
      words.push_back(word);
      continue;
    }
    // `depth` counts braces and brackets opened outside strings; a blank splits only at depth 0
    // outside a string, and a stray closer never drives the depth below 0.
    int depth = 0;
    bool inString = false;
    while (i < line.size()) {
      char c = line[i];
      if (!inString && depth == 0 && (c == ' ' || c == '\t')) break;
      if (inString) {
        // A backslash and the character after it are both copied, so an escaped quote does not end
        // the string.
        if (c == '\\' && i + 1 < line.size()) {
          word += c;
          c = line[++i];
        } else if (c == '"') {
          inString = false;
        }
      } else if (c == '"') {
        inString = true;
      } else if (c == '{' || c == '[') {
        ++depth;
      } else if ((c == '}' || c == ']') && depth > 0) {
        --depth;
      }
      word += c;
      ++i;
    }
    words.push_back(word);
  }
  return words;
}

ScriptRunner::ScriptRunner(app::Application& app, std::ostream& out, std::ostream& err)
    : m_context(app, out, err), m_actions(actionTable()) {
  // Every notice and warning the window would show is printed.
  app.onNotice = [a = &app, o = &out](const app::Notice& n) { *o << a->text(n.message) << "\n"; };
}

int ScriptRunner::runLines(const std::vector<std::string>& lines) {
  for (const auto& l : lines)
    if (!runLine(l)) return 2;
  return 0;
}

bool ScriptRunner::runLine(std::string_view line) {
  // The context gets the trimmed line before anything is skipped, so even blank and comment lines
  // set it.
  m_context.startLine(trim(line));
  const std::string& text = m_context.line();
  // Empty lines and lines starting with # succeed without output.
  if (text.empty() || text[0] == '#') return true;
  const Words w = splitWords(text);
  if (w.empty()) return true;
  const Action* action = findAction(m_actions, w[0]);
  // An unknown first word fails through the context, which stops the run.
  if (!action) return m_context.fail("unknown action '" + w[0] + "'");
  return action->run(m_context, w);
}

}  // namespace orv::cli
