#include "cli/actions/action_table.h"

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <set>
#include <sstream>

#include "cli/script.h"

namespace orv::cli {
namespace {

// The entries of the README's list of action lines: the fenced block after "Action lines of `orv run`".
// An entry starts at the start of a line and its usage text ends where two blanks lead to its description;
// indented lines continue a description.
std::vector<std::string> readmeUsages() {
  std::ifstream f(ORV_README);
  std::vector<std::string> usages;
  bool inSection = false, inBlock = false;
  for (std::string line; std::getline(f, line);) {
    if (!inSection) {
      inSection = line.find("Action lines of `orv run`") != std::string::npos;
      continue;
    }
    if (line.rfind("```", 0) == 0) {
      if (inBlock) break;
      inBlock = true;
      continue;
    }
    if (!inBlock || line.empty() || line[0] == ' ') continue;
    std::string usage = line.substr(0, line.find("  "));
    usage.erase(usage.find_last_not_of(' ') + 1);
    usages.push_back(usage);
  }
  return usages;
}

TEST(ActionTable, TheReadmeListsExactlyTheTablesLines) {
  const std::vector<std::string> documented = readmeUsages();
  ASSERT_FALSE(documented.empty()) << "no list of action lines found in " << ORV_README;
  std::map<std::string, int> inReadme;
  for (const auto& u : documented)
    ++inReadme[u];
  std::set<std::string> inTable;
  for (const auto& action : actionTable())
    for (const auto& u : action.usage) {
      inTable.insert(u);
      EXPECT_EQ(inReadme.count(u), 1u) << "'" << u << "' (" << action.verb << ") is not in the README's list";
    }
  for (const auto& [u, times] : inReadme) {
    EXPECT_TRUE(inTable.count(u)) << "the README lists '" << u << "', which the table does not have";
    EXPECT_EQ(times, 1) << "the README lists '" << u << "' " << times << " times";
  }
}

TEST(ActionTable, EachVerbHasOneEntryThatItsUsageTextsStartWith) {
  const std::vector<Action> table = actionTable();
  std::set<std::string> verbs;
  for (const auto& action : table) {
    EXPECT_TRUE(verbs.insert(action.verb).second) << "'" << action.verb << "' has two entries";
    EXPECT_NE(action.run, nullptr) << action.verb;
    EXPECT_FALSE(action.usage.empty()) << action.verb;
    for (const auto& u : action.usage)
      EXPECT_TRUE(u == action.verb || u.rfind(action.verb + " ", 0) == 0)
          << "'" << u << "' does not start with '" << action.verb << "'";
    EXPECT_EQ(findAction(table, action.verb), &action);
  }
  EXPECT_EQ(findAction(table, "frobnicate"), nullptr);
}

TEST(ActionTable, TheRunnerKnowsEveryVerbOfTheTable) {
  // Each verb alone either runs or stops the run with its own complaint, never as an unknown action.
  for (const auto& action : actionTable()) {
    app::GlobalSettingsProvider settings;
    app::Application app(settings, i18n::Lang::En, 1);
    std::ostringstream out, err;
    ScriptRunner runner(app, out, err);
    runner.runLine(action.verb);
    EXPECT_EQ(err.str().find("unknown action"), std::string::npos) << action.verb << ": " << err.str();
  }
}

}  // namespace
}  // namespace orv::cli
