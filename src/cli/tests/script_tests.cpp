/*
 * Tests the script runner. A parameterized test replays each transcript file in the test data
 * folder and compares each step's printed output exactly; it can also rewrite the files instead of
 * comparing them. Other tests check that bad lines stop a run, how lines are split into words, and
 * that output follows the chosen language. A transcript is read into a header and steps, each line
 * is expanded for $DATA and $TMP, and all steps run against one application, so state carries over
 * from step to step.
 */
#include "cli/script.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <unistd.h>

namespace orv::cli {
namespace {

// A transcript holds typed lines ("> ...") each followed by the exact lines they print.
struct Transcript {
  std::string header;                                      // the comment lines before the first step
  std::vector<std::pair<std::string, std::string>> steps;  // line, expected output
};

// A "> " prefix starts a step, later lines are its expected output with their newlines put back,
// and lines before the first step form the header.
Transcript readTranscript(const std::filesystem::path& p) {
  std::ifstream f(p);
  Transcript t;
  for (std::string line; std::getline(f, line);) {
    if (line.rfind("> ", 0) == 0)
      t.steps.push_back({line.substr(2), ""});
    else if (!t.steps.empty())
      t.steps.back().second += line + "\n";
    else
      t.header += line + "\n";
  }
  return t;
}

class TranscriptTest : public ::testing::TestWithParam<std::string> {};

TEST_P(TranscriptTest, PrintsExactlyTheExpectedLines) {
  Transcript t = readTranscript(std::filesystem::path(ORV_TEST_DATA) / GetParam());
  ASSERT_FALSE(t.steps.empty());
  app::GlobalSettingsProvider settings;
  // The same seed 42 is used for every transcript, so runs repeat exactly.
  app::Application app(settings, i18n::Lang::En, 42);
  std::ostringstream out, err;
  ScriptRunner runner(app, out, err);
  // ORV_UPDATE_TRANSCRIPTS=1 writes what the lines print back into the file, to review with git diff.
  const bool update = std::getenv("ORV_UPDATE_TRANSCRIPTS") != nullptr;
  // `actual` rebuilds the file: the header, then each step with what it prints now.
  std::string actual = t.header;
  // $DATA names this folder of test files, $TMP a fresh folder for files a line writes.
  const std::filesystem::path tmp =
      std::filesystem::temp_directory_path() / ("orv-transcript-" + std::to_string(::getpid()));
  std::filesystem::create_directories(tmp);
  auto expand = [&](std::string line) {
    // The search goes on after the inserted value, so a value that contains the name is not
    // expanded again.
    for (const auto& [name, value] : {std::pair<std::string, std::string>{"$DATA", ORV_TEST_DATA},
                                      std::pair<std::string, std::string>{"$TMP", tmp.string()}})
      for (std::size_t at = line.find(name); at != std::string::npos; at = line.find(name, at + value.size()))
        line.replace(at, name.size(), value);
    return line;
  };
  for (const auto& [line, expected] : t.steps) {
    // Output is cleared for each step so it is compared only with its own lines; `err` is not
    // cleared, so a failure message also shows earlier errors.
    out.str("");
    // Every transcript line must succeed, even in update mode.
    EXPECT_TRUE(runner.runLine(expand(line))) << line << "\n" << err.str();
    if (!update) {
      EXPECT_EQ(out.str(), expected) << "after > " << line;
    }
    actual += "> " + line + "\n" + out.str();
  }
  // The file is written back only in update mode, in binary so its line ends stay \n.
  if (update) std::ofstream(std::filesystem::path(ORV_TEST_DATA) / GetParam(), std::ios::binary) << actual;
  std::filesystem::remove_all(tmp);
}

INSTANTIATE_TEST_SUITE_P(Cli, TranscriptTest,
                         ::testing::Values("placement.transcript", "editing.transcript", "links.transcript",
                                           "ping.transcript", "workspace.transcript", "canvas.transcript",
                                           "windows.transcript", "capture.transcript", "dhcp.transcript",
                                           "dhcp_relay.transcript", "firewall.transcript", "acl.transcript", "web.transcript", "prompt.transcript", "console.transcript",
                                           "routers.transcript", "tasks.transcript", "desktops.transcript"),
                         [](const auto& info) { return info.param.substr(0, info.param.find('.')); });

TEST(ScriptRunner, UnknownInputStopsTheRunWithAClearMessage) {
  struct Case {
    const char* line;
    const char* says;
  };
  const Case cases[] = {
      {"frobnicate", "unknown action 'frobnicate'"},
      {"task grade", "no task is running"},
      {"show Nobody", "no device, frame or text box labelled 'Nobody'"},
      {"select PC-1 Nobody", "no device, frame or text box labelled 'Nobody'"},
      {"tab switch Nowhere", "no tab named 'Nowhere'"},
      {"style shape colour=red", "usage: style"},
      {"style text fontSize big", "wrong kind"},
      {"connect PC-1:eth7 PC-1:eth0", "no port 'eth7' on PC-1"},
      {"place teapot", "unknown device item 'teapot'"},
      {"set PC-1 colour=red", "unknown field 'colour'"},
      {"set PC-1 portCount=many", "not JSON"},
      {"setting noSuch=1", "unknown setting 'noSuch'"},
      {"setting toastSeconds=ten", "not JSON"},
      {"setting darkMode=3", "wrong kind"},
      {"power PC-1 sideways", "on, off or restart"},
      {"file save", "usage: file save PATH | file save-workspace PATH | file open PATH [add|new]"},
      {"file open x.orv sideways", "usage: file save PATH"},
      {"file print x.orv", "usage: file save PATH"},
  };
  for (const auto& c : cases) {
    app::GlobalSettingsProvider settings;
    app::Application app(settings, i18n::Lang::En, 1);
    std::ostringstream out, err;
    ScriptRunner runner(app, out, err);
    // A PC is placed first so that labels such as PC-1 exist for the cases.
    ASSERT_TRUE(runner.runLine("place pc"));
    // The bad line must stop the run with status 2 before the second `place pc`; the device count
    // of 1 below confirms it.
    EXPECT_EQ(runner.runLines({c.line, "place pc"}), 2) << c.line;
    EXPECT_NE(err.str().find(c.says), std::string::npos) << c.line << " said: " << err.str();
    EXPECT_EQ(app.document().devices.size(), 1u) << "the run went on after " << c.line;
  }
}

TEST(ScriptRunner, WordsKeepQuotedBlanks) {
  EXPECT_EQ(splitWords(R"(rename "PC 1" "Lokaal 12 PC")"),
            (std::vector<std::string>{"rename", "PC 1", "Lokaal 12 PC"}));
  EXPECT_EQ(splitWords("  a   b "), (std::vector<std::string>{"a", "b"}));
  // Empty quotes still give a word, an empty one.
  EXPECT_EQ(splitWords(R"(x "")"), (std::vector<std::string>{"x", ""}));
}

TEST(ScriptRunner, OutputFollowsTheLanguage) {
  app::GlobalSettingsProvider settings;
  // The limit of 10 devices makes the eleventh `place pc` report a full tab.
  settings.updateSettings(Object{{"maxDevicesPerTab", 10}});
  app::Application app(settings, i18n::Lang::Nl, 1);
  std::ostringstream out, err;
  ScriptRunner runner(app, out, err);
  for (int i = 0; i < 10; ++i)
    runner.runLine("place pc");
  out.str("");
  runner.runLine("place pc");
  Message full{"app.ditTabbladZitVol", {{"max", "10"}}, {{"where", "app.hetMaximumStelJe"}}};
  // The output equals the Dutch text and differs from the English one, so the notice follows the
  // application's language.
  EXPECT_EQ(out.str(), i18n::translate(i18n::Lang::Nl, full) + "\n");
  EXPECT_NE(out.str(), i18n::translate(i18n::Lang::En, full) + "\n");
}

}  // namespace
}  // namespace orv::cli
