// orv: the headless ORV-tool command for teachers' scripts and for testing whole behaviours.
#include <filesystem>
#include <fstream>
#include <iostream>
#include <optional>
#include <random>
#include <sstream>

#include "app/application.h"
#include "app/envelope.h"
#include "app/settings_provider.h"
#include "base/text.h"
#include "cli/script.h"
#include "model/json.h"
#include "model/serialize.h"
#include "cli/grade.h"

namespace {

// The same text serves usage errors on stderr and help on stdout.
constexpr const char* kUsage =
    "usage:\n"
    "  orv info FILE\n"
    "  orv export FILE [-o OUT]\n"
    "  orv seal FILE.json -o OUT\n"
    "  orv run [FILE] [--lang nl|en|de] [--settings S.json] (-e LINE)... [SCRIPT]\n"
    "  orv grade TASK RESULT... [--csv]\n";

// Status 2 marks a usage error, apart from 1 for a file or content error.
int usage() {
  std::cerr << kUsage;
  return 2;
}

bool readFile(const std::string& path, std::string& out) {
  // Binary mode keeps the bytes as they are, so any \r stays in the text for later steps to
  // handle.
  std::ifstream f(path, std::ios::binary);
  if (!f) return false;
  std::ostringstream ss;
  ss << f.rdbuf();
  out = ss.str();
  return true;
}

// A program file's JSON text: sealed files are opened, plain JSON (an export) is taken as it is.
bool readDocumentText(const std::string& path, std::string& json) {
  std::string text;
  if (!readFile(path, text)) {
    std::cerr << "orv: cannot read '" << path << "'\n";
    return false;
  }
  // Leading blanks are skipped before the seal marker is checked; 12 is the length of the compared
  // marker.
  std::size_t start = text.find_first_not_of(" \t\r\n");
  if (start != std::string::npos && text.compare(start, 12, "ORV-SECURE-1") == 0) {
    // Sealed text is opened with the built-in envelope key, and a failure prints its reason in
    // English.
    const auto opened = orv::app::unseal(text, orv::app::envelopeKey());
    if (!opened.ok()) {
      std::cerr << "orv: " << path << ": " << orv::i18n::translate(orv::i18n::Lang::En, opened.message())
                << "\n";
      return false;
    }
    json = opened.json;
    return true;
  }
  // Text without the marker is passed on unchanged; whether it is JSON is for the caller to find
  // out.
  json = std::move(text);
  return true;
}

std::vector<std::string> splitLines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string l; std::getline(in, l);) {
    // The \r of a CRLF line end is dropped so script lines compare cleanly.
    if (!l.empty() && l.back() == '\r') l.pop_back();
    lines.push_back(l);
  }
  return lines;
}

std::string i18nText(const orv::Message& m) {
  return orv::i18n::translate(orv::i18n::Lang::En, m);
}

int cmdInfo(const std::vector<std::string>& args) {
  // Exactly one file argument is accepted.
  if (args.size() != 1) return usage();
  std::string text;
  if (!readDocumentText(args[0], text)) return 1;
  // The text is read as JSON once: tasks, exams and results say what they hold in short, anything else
  // is read as a network or workspace document.
  const std::optional<orv::Value> v = orv::model::parseJson(text);
  // Text that is not JSON, or JSON that is not an object, skips the short summaries and goes to
  // the document reader.
  if (v && v->isObject()) {
    const std::string format = v->stringOr("format");
    if (format == "orv-task") {
      const orv::Value* meta = v->get("metadata");
      const orv::Value* rules = v->get("validationRules");
      // The metadata's type word starts the line, or "task" when it is missing; no metadata prints
      // an empty title, and missing or non-array rules count as 0.
      std::cout << (meta ? meta->stringOr("type", "task") : "task") << " " << args[0] << ": \""
                << (meta ? meta->stringOr("title") : "") << "\", "
                << (rules && rules->isArray() ? rules->asArray().size() : 0) << " rules\n";
      return 0;
    }
    if (format == "orv-result") {
      const orv::Value* student = v->get("student");
      const orv::Value* task = v->get("task");
      const orv::Value* points = v->get("points");
      const orv::Value* max = v->get("maxPoints");
      // Points and maximum that are missing or not numbers print as 0.
      std::cout << "result " << args[0] << ": " << (student ? student->stringOr("name") : "") << " ("
                << (student ? student->stringOr("className") : "") << "), \""
                << (task ? task->stringOr("title") : "") << "\", "
                << (points && points->isNumber() ? points->asInt() : 0) << " of "
                << (max && max->isNumber() ? max->asInt() : 0) << " points\n";
      return 0;
    }
  }
  // Parsed JSON is reused; when parsing failed, `readDocument` gets the raw text and decides.
  auto read = v ? orv::model::readDocumentValue(*v) : orv::model::readDocument(text);
  using Kind = orv::model::ReadResult::Kind;
  if (read.kind == Kind::Refused) {
    std::cerr << "orv: " << args[0] << ": " << i18nText(read.error) << "\n";
    return 1;
  }
  if (read.kind == Kind::Network) {
    std::cout << "network " << args[0] << "\n";
    // A single network prints as one tab with id "-", named after the file without its extension.
    orv::cli::printTab(std::cout, "-", std::filesystem::path(args[0]).stem().string(), read.network);
  } else {
    std::cout << "workspace " << args[0] << ": " << read.tabs.size() << " tabs\n";
    for (const auto& t : read.tabs)
      orv::cli::printTab(std::cout, t.id.value_or("-"), t.name, t.doc);
  }
  return 0;
}

int cmdExport(const std::vector<std::string>& args) {
  std::string in, out;
  // `-o` takes the next argument, the first other argument is the input, and any further one is a
  // usage error.
  for (std::size_t i = 0; i < args.size(); ++i) {
    if (args[i] == "-o" && i + 1 < args.size())
      out = args[++i];
    else if (in.empty())
      in = args[i];
    else
      return usage();
  }
  if (in.empty()) return usage();
  std::string text;
  if (!readDocumentText(in, text)) return 1;
  auto v = orv::model::parseJson(text);
  if (!v) {
    std::cerr << "orv: " << in << ": " << i18nText({"app.konHetBestandNiet", {}, {}}) << "\n";
    return 1;
  }
  // The JSON is written again with an indent of 2 and a final newline, so a sealed input comes out
  // as readable plain JSON.
  std::string json = orv::model::writeJson(*v, 2) + "\n";
  if (out.empty()) {
    std::cout << json;
  } else {
    // `trunc` replaces any file already at OUT.
    std::ofstream f(out, std::ios::binary | std::ios::trunc);
    if (!(f << json)) {
      std::cerr << "orv: cannot write '" << out << "'\n";
      return 1;
    }
  }
  return 0;
}

int cmdSeal(const std::vector<std::string>& args) {
  // Only the form FILE -o OUT, in that order, is accepted.
  if (args.size() != 3 || args[1] != "-o") return usage();
  std::string text;
  // The input is read raw, without the unsealing that `info` and `export` do.
  if (!readFile(args[0], text)) {
    std::cerr << "orv: cannot read '" << args[0] << "'\n";
    return 1;
  }
  auto v = orv::model::parseJson(text);
  if (!v) {
    std::cerr << "orv: " << args[0] << ": " << i18nText({"app.konHetBestandNiet", {}, {}}) << "\n";
    return 1;
  }
  // Tasks and results are sealed compact, networks and workspaces indented.
  const std::string format = v->isObject() ? v->stringOr("format") : std::string();
  const bool compact = format == "orv-task" || format == "orv-result";
  // -1 gives compact output for tasks and results, 2 an indent of two for everything else.
  const std::string json = orv::model::writeJson(*v, compact ? -1 : 2);
  if (auto error = orv::app::writeFileAtomically(args[2], orv::app::seal(json, orv::app::envelopeKey()))) {
    std::cerr << "orv: cannot write '" << args[2] << "': " << *error << "\n";
    return 1;
  }
  return 0;
}

int cmdRun(const std::vector<std::string>& args) {
  std::string file, settingsFile, script;
  // English is the default when `--lang` is not given.
  orv::i18n::Lang lang = orv::i18n::Lang::En;
  std::vector<std::string> lines;
  std::vector<std::string> positional;
  for (std::size_t i = 0; i < args.size(); ++i) {
    // Each `-e` adds one action line in order; these run before any script lines.
    if (args[i] == "-e" && i + 1 < args.size()) {
      lines.push_back(args[++i]);
    } else if (args[i] == "--lang" && i + 1 < args.size()) {
      auto l = orv::i18n::parseLang(args[++i]);
      if (!l) {
        std::cerr << "orv: --lang takes nl, en or de\n";
        return 2;
      }
      lang = *l;
    } else if (args[i] == "--settings" && i + 1 < args.size()) {
      settingsFile = args[++i];
    } else if (!args[i].empty() && args[i][0] == '-') {
      return usage();
    } else {
      positional.push_back(args[i]);
    }
  }
  // FILE is a document; SCRIPT is a text of action lines. The first argument is the document when it
  // is sealed, is named ".orv" or ".json", or its text starts with "{": such a file that cannot be read
  // as a document is refused with the reason, never run as a script.
  for (const auto& p : positional) {
    std::string text;
    if (!readFile(p, text)) {
      std::cerr << "orv: cannot read '" << p << "'\n";
      return 1;
    }
    const std::size_t start = text.find_first_not_of(" \t\r\n");
    const bool sealed = start != std::string::npos && text.compare(start, 12, "ORV-SECURE-1") == 0;
    const std::string ext = orv::toLower(std::filesystem::path(p).extension().string());
    const bool looksLikeDocument =
        sealed || ext == ".orv" || ext == ".json" || (start != std::string::npos && text[start] == '{');
    // A document-like argument becomes FILE only while neither FILE nor a script is set: `run
    // net.orv s.txt` opens net.orv and runs s.txt, but in `run s.txt net.orv` s.txt is the script
    // and net.orv is a usage error.
    if (file.empty() && script.empty() && looksLikeDocument) {
      file = p;
    } else if (script.empty()) {
      script = p;
      // The script's lines come after any `-e` lines.
      for (auto& l : splitLines(text))
        lines.push_back(l);
    } else {
      return usage();
    }
  }

  // Settings are kept in a MemoryStore; a `--settings` file's text is stored under `kSettingsKey`
  // before `load` reads it.
  orv::app::MemoryStore store;
  if (!settingsFile.empty()) {
    std::string text;
    if (!readFile(settingsFile, text)) {
      std::cerr << "orv: cannot read '" << settingsFile << "'\n";
      return 1;
    }
    store.values[orv::app::kSettingsKey] = text;
  }
  orv::app::GlobalSettingsProvider settings(&store);
  settings.load();
  // The seed comes from `random_device`, so it changes from run to run.
  orv::app::Application app(settings, lang, std::random_device{}());
  // Times of what a run creates (files, folders, capture records) start on a fixed day, so that a run
  // prints the same every time.
  app.epochMs = [&app] { return std::int64_t{1788249600000} + app.nowMs(); };  // 2026-09-01 08:00 UTC
  if (!file.empty()) {
    std::string text;
    if (!readDocumentText(file, text)) return 1;
    // The already unsealed text is read as a document, and a refusal is printed in the run's
    // chosen language, unlike `info`, which prints in English.
    auto read = orv::model::readDocument(text);
    if (read.kind == orv::model::ReadResult::Kind::Refused) {
      std::cerr << "orv: " << file << ": " << orv::i18n::translate(lang, read.error) << "\n";
      return 1;
    }
    // The file's name without its extension is passed as the document's name.
    app.openDocument(read, std::filesystem::path(file).stem().string());
  }
  orv::cli::ScriptRunner runner(app, std::cout, std::cerr);
  // The runner's status, 0 or 2 when a line stopped the run, is the command's exit status.
  return runner.runLines(lines);
}

int cmdGrade(const std::vector<std::string>& args) {
  bool csv = false;
  std::vector<std::string> files;
  for (const auto& a : args) {
    if (a == "--csv")
      csv = true;
    else
      files.push_back(a);
  }
  // A task and at least one result are needed; `--csv` may stand anywhere among them.
  if (files.size() < 2) return usage();
  return orv::cli::gradeResults(files[0], {files.begin() + 1, files.end()}, csv, std::cout, std::cerr);
}

}  // namespace

int main(int argc, char** argv) {
  // No command at all is a usage error.
  if (argc < 2) return usage();
  std::string cmd = argv[1];
  std::vector<std::string> args(argv + 2, argv + argc);
  if (cmd == "info") return cmdInfo(args);
  if (cmd == "export") return cmdExport(args);
  if (cmd == "seal") return cmdSeal(args);
  if (cmd == "run") return cmdRun(args);
  if (cmd == "grade") return cmdGrade(args);
  // Help goes to stdout with status 0, unlike a usage error.
  if (cmd == "--help" || cmd == "-h" || cmd == "help") {
    std::cout << kUsage;
    return 0;
  }
  std::cerr << "orv: unknown command '" << cmd << "'\n";
  return usage();
}
