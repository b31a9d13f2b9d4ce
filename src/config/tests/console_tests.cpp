/*
 * Tests the router console end to end. A fixture places an enterprise router through the toolbox
 * placement path, copies it and opens an English console on the copy; its run helper writes a new
 * hostname and a changed record back to that copy the way the program does. Transcript tests
 * compare the log lines each typed line adds with files under the test data directory, and the
 * other tests check the flags a submitted line reports and the record the console keeps.
 */
#include "config/console.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "model/catalog.h"
#include "model/json.h"
#include "model/operations.h"

namespace orv::config {
namespace {

// An enterprise router as the toolbox places it, in a console in English.
struct ConsoleFixture {
  model::Document doc;
  model::IdCounters ids;
  model::Device router;
  // Declared before the console, so the console is destroyed before the trees and the router copy.
  CommandTrees trees;
  std::unique_ptr<RouterConsole> console;
  ConsoleFixture() {
    model::Settings settings;
    model::PlacementContext ctx;
    ctx.settings = &settings;
    auto r = model::placeDevice(doc, *model::findToolboxItem("enterprise-router"), 100, 100, ctx, ids);
    // The tests work on this copy, not on the device in the document; its label "R1" shows up in
    // every prompt.
    router = *doc.findDevice(r.id);
    router.label = "R1";
    console = std::make_unique<RouterConsole>(router, i18n::Lang::En, trees);
  }
  // Runs a line and stores what it changed, as the program does.
  ConsoleResult run(const std::string& line) {
    const ConsoleResult r = console->submit(line, router, 25);
    // Only a flagged change replaces the stored record; the undo test relies on this to put an
    // older record back.
    if (r.hostname) router.label = *r.hostname;
    if (r.recordChanged) router.enterpriseRouter = console->record();
    return r;
  }
  std::vector<std::string> type(const std::string& line) {
    // The log length taken first leaves just the lines this one line added, including the echoed
    // prompt and command.
    const std::size_t before = console->log().size();
    run(line);
    return {console->log().begin() + static_cast<long>(before), console->log().end()};
  }
};

// Typed lines ("> ...") each followed by exactly the lines the console adds.
void runTranscript(const std::string& name) {
  ConsoleFixture f;
  std::ifstream in(std::string(ORV_TEST_DATA) + "/" + name);
  ASSERT_TRUE(in) << name;
  std::vector<std::pair<std::string, std::vector<std::string>>> steps;
  std::string line, header;
  while (std::getline(in, line)) {
    // A rfind at position 0 is a prefix test; "#" lines count as header only before the first
    // step, and other lines before it are dropped.
    if (line.rfind("#", 0) == 0 && steps.empty())
      header += line + "\n";
    else if (line.rfind("> ", 0) == 0)
      steps.push_back({line.substr(2), {}});
    else if (!steps.empty())
      steps.back().second.push_back(line);
  }
  // ORV_UPDATE_TRANSCRIPTS=1 writes what the console printed back into the file, to review with git diff.
  const bool update = std::getenv("ORV_UPDATE_TRANSCRIPTS") != nullptr;
  // The file is rebuilt from the header and each typed line with what the console printed, so an
  // update run keeps the layout.
  std::string actual = header;
  for (const auto& [typed, expected] : steps) {
    const auto got = f.type(typed);
    std::ostringstream a, b;
    for (const auto& l : got)
      a << l << "\n";
    for (const auto& l : expected)
      b << l << "\n";
    // In update mode nothing is compared, so the test passes while it rewrites the file.
    if (!update) {
      EXPECT_EQ(a.str(), b.str()) << "after > " << typed;
    }
    actual += "> " + typed + "\n" + a.str();
  }
  // Binary mode writes the newlines unchanged.
  if (update) std::ofstream(std::string(ORV_TEST_DATA) + "/" + name, std::ios::binary) << actual;
}

TEST(Console, Transcript) { runTranscript("console.transcript"); }

// ISAKMP policies and keys, transform sets, crypto maps, their binding and their running configuration.
TEST(Console, IpsecTranscript) { runTranscript("ipsec.transcript"); }

TEST(Console, ClearingCountersNamesTheListOrEveryList) {
  ConsoleFixture f;
  f.type("enable");
  // The optional holds the list number, an empty string for every list, and stays empty for
  // commands that clear nothing.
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
  // Ping runs from configuration mode without "do".
  const ConsoleResult r = f.console->submit("ping 10.0.0.1", f.router, 25);
  ASSERT_TRUE(r.ping);
  EXPECT_EQ(r.ping->target, "10.0.0.1");
  EXPECT_TRUE(f.console->pingPending());
  // While a ping is pending a submitted line has no effect, so the hostname is not reported.
  EXPECT_FALSE(f.console->submit("hostname X", f.router, 25).hostname) << "input waits for the ping";
  // The ping's lines are appended when it finishes, after anything already in the log.
  f.console->pingFinished({"Pinging 10.0.0.1 with 32 bytes of data:"});
  EXPECT_EQ(f.console->log().back(), "Pinging 10.0.0.1 with 32 bytes of data:");
  EXPECT_TRUE(f.console->submit("do tracert 10.0.0.2", f.router, 25).ping->trace);
}

TEST(Console, IpsecRecordsKeepTheirStoredShape) {
  ConsoleFixture f;
  for (const char* line : {"en", "conf t", "crypto isakmp policy 20", "encr aes 192", "hash sha", "auth pre",
                           "group 5", "lifetime 600", "crypto isakmp policy 5", "exit",
                           "crypto isakmp key 6 MiXeD address 0.0.0.0", "crypto ipsec transform-set B esp-3des esp-md5-hmac",
                           "crypto ipsec transform-set A esp-aes 256 esp-sha-hmac", "exit", "crypto map M 20",
                           "crypto map M 10", "set peer 10.0.0.2", "set transform-set A B", "match address VPN-ACL",
                           "crypto map K 1"})
    f.type(line);
  const Value* ipsec = f.console->record().get("ipsec");
  ASSERT_TRUE(ipsec);
  // Policies come out by priority although 20 was typed first, and policy 5 holds the defaults it
  // was given; short words become stored names ("sha" to "sha1", "pre" to "pre-share") and the key
  // keeps its case. Transform sets stay in typed order with tunnel mode, while crypto maps are
  // ordered by name, then sequence number.
  EXPECT_EQ(model::writeJson(*ipsec, -1),
            R"({"isakmpPolicies":[{"priority":5,"encryption":"des","hash":"sha1","authentication":"rsa-sig","group":1,)"
            R"("lifetime":86400},{"priority":20,"encryption":"aes-192","hash":"sha1","authentication":"pre-share",)"
            R"("group":5,"lifetime":600}],"isakmpKeys":[{"address":"0.0.0.0","key":"MiXeD"}],)"
            R"("transformSets":[{"name":"B","encryption":"esp-3des","integrity":"esp-md5-hmac","mode":"tunnel"},)"
            R"({"name":"A","encryption":"esp-aes-256","integrity":"esp-sha-hmac","mode":"tunnel"}],)"
            R"("cryptoMaps":[{"name":"K","seq":1,"transformSets":[]},{"name":"M","seq":10,"transformSets":["A","B"],)"
            R"("peer":"10.0.0.2","matchAcl":"VPN-ACL"},{"name":"M","seq":20,"transformSets":[]}]})");
}

TEST(Console, EmptyListsAndAnEmptyIpsecRecordAreStoredAbsent) {
  ConsoleFixture f;
  // A new router starts with an empty route list; the first change drops empty lists from the
  // record but keeps the modules.
  ASSERT_TRUE(f.console->record().get("staticRoutes")) << "a new router has an empty route list";
  f.type("en");
  f.type("conf t");
  // clearSas is set by crypto changes, by "clear crypto sa" and by an access list, not by a
  // hostname; removing the last policy also removes the ipsec record.
  EXPECT_TRUE(f.run("crypto isakmp policy 10").clearSas);
  EXPECT_TRUE(f.console->record().get("ipsec"));
  EXPECT_FALSE(f.console->record().get("staticRoutes"));
  EXPECT_TRUE(f.console->record().get("modules")) << "the modules stay";
  const ConsoleResult r = f.run("no crypto isakmp policy 10");
  EXPECT_TRUE(r.recordChanged);
  EXPECT_TRUE(r.clearSas);
  EXPECT_FALSE(f.console->record().get("ipsec"));
  EXPECT_FALSE(f.run("hostname R2").clearSas);
  EXPECT_TRUE(f.run("do clear crypto sa").clearSas);
  EXPECT_TRUE(f.run("access-list 101 permit ip any any").clearSas);
}

TEST(Console, TheCopyFollowsTheStoredRecordSoAnUndoIsNotWrittenBack) {
  ConsoleFixture f;
  const auto stored = f.router.enterpriseRouter;
  for (const char* line : {"en", "conf t", "ip route 10.9.0.0 255.255.0.0 10.0.0.1", "crypto isakmp policy 10"})
    f.type(line);
  // Putting the older record back on the device, as an undo would, is picked up by the console on
  // its next line: the policy being edited is gone and the new route list holds only the one
  // route.
  f.router.enterpriseRouter = stored;  // undone in the window
  EXPECT_EQ(f.type("hash md5"), (std::vector<std::string>{"R1(config-isakmp)# hash md5", kInvalidInput}))
      << "the policy being edited is gone";
  EXPECT_TRUE(f.run("ip route 10.8.0.0 255.255.0.0 10.0.0.1").recordChanged);
  const Value* routes = f.console->record().get("staticRoutes");
  ASSERT_TRUE(routes && routes->isArray());
  EXPECT_EQ(routes->asArray().size(), 1u) << "the undone route does not come back";
}

}  // namespace
}  // namespace orv::config
