#include "config/console.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "model/catalog.h"
#include "model/operations.h"

namespace orv::config {
namespace {

// An enterprise router as the toolbox places it, in a console in English.
struct ConsoleFixture {
  model::Document doc;
  model::IdCounters ids;
  model::Device router;
  CommandTrees trees;
  std::unique_ptr<RouterConsole> console;
  ConsoleFixture() {
    model::Settings settings;
    model::PlacementContext ctx;
    ctx.settings = &settings;
    auto r = model::placeDevice(doc, *model::findToolboxItem("enterprise-router"), 100, 100, ctx, ids);
    router = *doc.findDevice(r.id);
    router.label = "R1";
    console = std::make_unique<RouterConsole>(router, i18n::Lang::En, trees);
  }
  std::vector<std::string> type(const std::string& line) {
    const std::size_t before = console->log().size();
    const ConsoleResult r = console->submit(line, router, 25);
    if (r.hostname) router.label = *r.hostname;
    return {console->log().begin() + static_cast<long>(before), console->log().end()};
  }
};

// Typed lines ("> ...") each followed by exactly the lines the console adds.
TEST(Console, Transcript) {
  ConsoleFixture f;
  std::ifstream in(std::string(ORV_TEST_DATA) + "/console.transcript");
  ASSERT_TRUE(in);
  std::vector<std::pair<std::string, std::vector<std::string>>> steps;
  std::string line;
  while (std::getline(in, line)) {
    if (line.rfind("#", 0) == 0 && steps.empty()) continue;
    if (line.rfind("> ", 0) == 0)
      steps.push_back({line.substr(2), {}});
    else if (!steps.empty())
      steps.back().second.push_back(line);
  }
  for (const auto& [typed, expected] : steps) {
    const auto got = f.type(typed);
    std::ostringstream a, b;
    for (const auto& l : got)
      a << l << "\n";
    for (const auto& l : expected)
      b << l << "\n";
    EXPECT_EQ(a.str(), b.str()) << "after > " << typed;
  }
}

TEST(Console, ClearingCountersNamesTheListOrEveryList) {
  ConsoleFixture f;
  f.type("enable");
  EXPECT_EQ(f.console->submit("clear access-list counters 101", f.router, 25).clearCounters,
            std::optional<std::string>("101"));
  EXPECT_EQ(f.console->submit("clear access-list counters", f.router, 25).clearCounters,
            std::optional<std::string>(""));
  EXPECT_FALSE(f.console->submit("write", f.router, 25).clearCounters);
}

TEST(Console, PingRunsInEveryModeAndItsLinesComeAtTheEnd) {
  ConsoleFixture f;
  f.type("enable");
  f.type("conf t");
  const ConsoleResult r = f.console->submit("ping 10.0.0.1", f.router, 25);
  ASSERT_TRUE(r.ping);
  EXPECT_EQ(r.ping->target, "10.0.0.1");
  EXPECT_TRUE(f.console->pingPending());
  EXPECT_FALSE(f.console->submit("hostname X", f.router, 25).hostname) << "input waits for the ping";
  f.console->pingFinished({"Pinging 10.0.0.1 with 32 bytes of data:"});
  EXPECT_EQ(f.console->log().back(), "Pinging 10.0.0.1 with 32 bytes of data:");
  EXPECT_TRUE(f.console->submit("do tracert 10.0.0.2", f.router, 25).ping->trace);
}

}  // namespace
}  // namespace orv::config
