/*
 * Tests `gradeResults` end to end. Three students each open the same test task in a fresh
 * `ScriptRunner`, do their work through action lines and hand in a sealed result in a temporary
 * folder. One result is then unsealed, its points edited and sealed again, to check that grading
 * again ignores the stored score and flags the difference. The same test checks the CSV form and
 * that a result is refused when graded against a different task file.
 */
#include "cli/grade.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include <unistd.h>

#include "app/envelope.h"
#include "cli/script.h"
#include "model/json.h"
#include "model/task_file.h"

namespace orv::cli {
namespace {

namespace fs = std::filesystem;

// There is no error check, so a missing file gives an empty string.
std::string readAll(const fs::path& p) {
  std::ifstream f(p, std::ios::binary);
  std::ostringstream ss;
  ss << f.rdbuf();
  return ss.str();
}

// Three students hand in the same task: one solves it, one half, one edits the score in the file.
TEST(Grade, RegradesTheNetworkInsideEachResultAndFlagsAnEditedScore) {
  // The process id keeps separate test processes out of each other's folder.
  const fs::path dir = fs::temp_directory_path() / ("orv-grade-" + std::to_string(::getpid()));
  fs::create_directories(dir);
  const std::string task = std::string(ORV_TEST_DATA) + "/pcs.orvtask";
  // Each student gets a separate application, so no state is shared between hand-ins.
  auto handIn = [&](const std::string& name, const std::vector<std::string>& work) {
    app::GlobalSettingsProvider settings;
    app::Application app(settings, i18n::Lang::En, 7);
    std::ostringstream out, err;
    ScriptRunner runner(app, out, err);
    EXPECT_TRUE(runner.runLine("task open " + task)) << err.str();
    for (const auto& line : work)
      EXPECT_TRUE(runner.runLine(line)) << line << err.str();
    const std::string path = (dir / (name + ".orvresult")).string();
    // Every student hands in with class 4A to a file named after them.
    EXPECT_TRUE(runner.runLine("task submit " + name + " 4A " + path)) << err.str();
    return path;
  };
  // Places a switch, cables both PCs to it and pings between them.
  const std::vector<std::string> solve{"place switch 250 100", "connect PC-1:eth0 Switch-1:Fa0/1",
                                       "connect PC-2:eth0 Switch-1:Fa0/2", "ping PC-1 PC-2"};
  const std::string anna = handIn("Anna", solve);
  // `wait 61` runs past the task's time limit before the hand-in.
  const std::string bram = handIn("Bram", {"place switch 250 100", "wait 61"});
  // Cas hands in without doing any work.
  const std::string cas = handIn("Cas", {});
  auto recordOf = [](const std::string& path) {
    const app::Unsealed opened = app::unseal(readAll(path), app::envelopeKey());
    EXPECT_TRUE(opened.ok());
    return *model::parseJson(opened.json);
  };
  // Each default is the opposite of the expected value, so a missing field fails the check.
  EXPECT_FALSE(recordOf(anna).boolOr("overTime", true));
  EXPECT_TRUE(recordOf(bram).boolOr("overTime", false)) << "handed in after the one-minute limit";
  // Cas gives himself full marks outside the program.
  const app::Unsealed opened = app::unseal(readAll(cas), app::envelopeKey());
  ASSERT_TRUE(opened.ok());
  Value record = *model::parseJson(opened.json);
  record.asObject().set("points", 30);
  // The record is sealed again with the same key, so the file still opens and only its points
  // differ.
  std::ofstream(cas, std::ios::binary) << app::seal(model::writeContainer(record), app::envelopeKey());

  std::ostringstream out, err;
  // Status 0 shows that every file was graded, Cas's included; disagreeing is not an error.
  EXPECT_EQ(gradeResults(task, {anna, bram, cas}, false, out, err), 0) << err.str();
  EXPECT_EQ(out.str(),
            "Anna.orvresult: Anna (4A) 30/30, stored 30/30, 1 taken from the result\n"
            "Bram.orvresult: Bram (4A) 10/30, stored 10/30, 1 taken from the result\n"
            "Cas.orvresult: Cas (4A) 0/30, stored 30/30, 1 taken from the result  DISAGREES\n");
  std::ostringstream csv;
  EXPECT_EQ(gradeResults(task, {cas}, true, csv, err), 0);
  EXPECT_EQ(csv.str(), "file,name,class,points,stored,max,from_result,disagrees\nCas.orvresult,Cas,4A,0,30,30,1,yes\n");
  // A result of another task is refused.
  std::ostringstream refused, why;
  // Anna's result belongs to the pcs task, so grading it against the lockdown exam fails with
  // status 1.
  EXPECT_EQ(gradeResults(std::string(ORV_TEST_DATA) + "/lockdown.orvexam", {anna}, false, refused, why), 1);
  EXPECT_NE(why.str().find("belongs to another task"), std::string::npos) << why.str();
  fs::remove_all(dir);
}

}  // namespace
}  // namespace orv::cli
