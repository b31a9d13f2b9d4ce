/*
 * Tests the command prompt against a small network: PromptFixture wires a Prompt to a PromptHost
 * whose callbacks record stored devices and started pings, and the tests drive it through setInput
 * and submit, run, the history calls, completion and interrupt while they compare the lines it
 * adds. Most command cases live in a transcript file under ORV_TEST_DATA, and the other tests
 * cover history and Tab completion, a host that refuses to store a change, and a plain user
 * without admin rights.
 */
#include "orvos/prompt.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "base/text.h"
#include "engine/tests/network_builder.h"

namespace orv::orvos {
namespace {

using engine::testing::NetworkBuilder;

// PC-1 (10.0.0.10, DNS 10.0.0.53) and a DNS server that knows www.school.test, on one switch; the
// prompt runs on PC-1 in English with a disk and a fake ping that finishes at once.
struct PromptFixture {
  // The host gets pointers to state and net.settings and lambdas that capture this, so a fixture
  // must stay where it was built.
  NetworkBuilder net;
  std::string pc, dns;
  engine::NetworkState state;
  PromptHistories histories;
  std::vector<std::string> pinged;
  model::Device stored;
  bool refuseStore = false;  // the host refuses every change (a device the teacher locked)
  std::unique_ptr<Prompt> prompt;

  explicit PromptFixture(bool admin = true) {
    pc = net.pc("PC-1", "10.0.0.10");
    net.gateway(pc, "10.0.0.1");
    net.dev(pc).config.dns = "10.0.0.53";
    dns = net.place("server-dns", "DNS-1");
    net.setStatic(dns, "10.0.0.53", "255.255.255.0");
    net.dev(dns).config.firewall = Object{{"enabled", false}, {"rules", Array{}}};
    net.dev(dns).config.serverRoles->asObject().set(
        "dnsRecords", Array{Object{{"hostname", "www.school.test"}, {"ipAddress", "10.0.0.80"}}});
    const std::string sw = net.unmanagedSwitch();
    net.connect(pc, 0, sw, 0);
    net.connect(dns, 0, sw, 1);
    // The state is taken only after every device, address and cable is set up.
    state = net.state();
    PromptHost host;
    host.network = &state;
    host.internetSites = &net.settings.internetSites;
    host.deviceId = pc;
    host.lang = i18n::Lang::En;
    host.account = "PC-1\\user";
    FsContext fs;
    // The prompt's disk starts from PC-1 as found in the state, and stored starts as the same
    // device.
    fs.device = *state.device(pc);
    fs.user = "User";
    fs.admin = admin;
    fs.lang = i18n::Lang::En;
    fs.nowMs = 1796205600000;
    host.fs = fs;
    stored = fs.device;
    // While refuseStore is set, the callback reports failure and leaves stored as it was.
    host.store = [this](const model::Device& d) {
      if (refuseStore) return false;
      stored = d;
      return true;
    };
    // Each ping or trace is recorded, and its 1-based position in the list is returned as the run
    // number.
    host.startPing = [this](const std::string& target, bool trace) {
      pinged.push_back((trace ? "trace " : "ping ") + target);
      return static_cast<int>(pinged.size());
    };
    // The current run reports the number of the latest start, which matches the number startPing
    // returned, and a single line naming it.
    host.currentRun = [this]() -> std::optional<PromptRun> {
      if (pinged.empty()) return std::nullopt;
      return PromptRun{static_cast<int>(pinged.size()), {"(" + pinged.back() + ")"}, true};
    };
    // The histories live in the fixture, apart from any prompt, so they can outlive the prompt
    // that filled them.
    prompt = std::make_unique<Prompt>(host, histories);
  }
};

// Runs a transcript: typed lines ("> ...") each followed by exactly the lines they add to the screen.
void runTranscript(const std::string& name, PromptFixture& f) {
  // ORV_TEST_DATA is a build definition giving the folder with the transcripts.
  std::ifstream in(std::string(ORV_TEST_DATA) + "/" + name);
  ASSERT_TRUE(in) << name;
  std::vector<std::pair<std::string, std::vector<std::string>>> steps;
  std::string line;
  while (std::getline(in, line)) {
    // A line starting with "> " or a lone ">" opens a step with that input, and any lines before
    // the first step are ignored.
    if (line.rfind("> ", 0) == 0 || line == ">") {
      steps.push_back({line.size() > 2 ? line.substr(2) : "", {}});
    } else if (!steps.empty()) {
      steps.back().second.push_back(line);
    }
  }
  for (auto& [typed, expected] : steps) {
    // Trailing "#end" lines are dropped, so a transcript can end a step with empty lines that
    // would otherwise be hard to see.
    while (!expected.empty() && expected.back() == "#end")
      expected.pop_back();
    const std::size_t before = f.prompt->lines().size();
    f.prompt->setInput(typed);
    f.prompt->submit();
    const auto& lines = f.prompt->lines();
    // std::min guards the start point when the command shrank the screen, and in that case the
    // whole screen is compared instead.
    std::vector<std::string> added(lines.begin() + static_cast<long>(std::min(before, lines.size())),
                                   lines.end());
    if (lines.size() < before) added = lines;
    std::ostringstream got;
    for (const auto& l : added)
      got << l << "\n";
    std::ostringstream want;
    for (const auto& l : expected)
      want << l << "\n";
    EXPECT_EQ(got.str(), want.str()) << "after > " << typed;
  }
}

TEST(Prompt, Transcript) {
  PromptFixture f;
  runTranscript("prompt.transcript", f);
}

TEST(Prompt, HistoryAndCompletion) {
  PromptFixture f;
  Prompt& p = *f.prompt;
  // run puts each command into the history as well.
  for (const char* l : {"hostname", "whoami"})
    p.run(l);
  p.historyUp();
  EXPECT_EQ(p.input(), "whoami");
  p.historyUp();
  p.historyUp();
  // Going up past the oldest entry stays on it.
  EXPECT_EQ(p.input(), "hostname") << "the oldest stays";
  p.historyDown();
  p.historyDown();
  // Going down past the newest entry leaves the input empty.
  EXPECT_EQ(p.input(), "");
  p.setInput("ip");
  p.complete(false);
  EXPECT_EQ(p.input(), "ipconfig");
  p.setInput("t");
  // Repeated Tab steps through the matching commands in alphabetical order.
  p.complete(false);
  EXPECT_EQ(p.input(), "tracert");
  p.complete(false);
  EXPECT_EQ(p.input(), "tree");
  p.complete(false);
  EXPECT_EQ(p.input(), "type");
  // keyTyped ends the completion cycle, so the next Tab starts over on the new input.
  p.keyTyped();
  p.setInput("cd \\Prog");
  p.complete(false);
  // A folder name with a space is completed with quotes.
  EXPECT_EQ(p.input(), "cd \"\\Program Files\"");
  p.complete(false);
  EXPECT_EQ(p.input(), "cd \"\\Program Files (x86)\"");
  p.keyTyped();
  p.setInput("cd \\Prog");
  p.complete(true);
  EXPECT_EQ(p.input(), "cd \"\\Program Files (x86)\"") << "Shift+Tab starts from the last";
  // The history belongs to the device and account and outlives the prompt.
  Prompt again(PromptHost(), f.histories);
  EXPECT_EQ(f.histories.at(historyKey(f.pc, "PC-1\\user")).size(), 2u);
  p.setInput("dir");
  p.interrupt();
  // Interrupt echoes the prompt and the pending input followed by ^C, then clears the input.
  EXPECT_EQ(p.lines().back(), "C:\\Users\\User>dir^C");
  EXPECT_EQ(p.input(), "");
}

TEST(Prompt, AChangeTheHostRefusesIsNotReportedAsDone) {
  PromptFixture f;
  auto run = [&](const std::string& line) {
    const std::size_t before = f.prompt->lines().size();
    f.prompt->setInput(line);
    f.prompt->submit();
    return std::vector<std::string>(f.prompt->lines().begin() + static_cast<long>(before), f.prompt->lines().end());
  };
  // Written before the host starts refusing, so the copy below has a source file.
  run("echo hoi > note.txt");
  f.refuseStore = true;
  const auto made = run("md Test");
  // A refused store is reported as access denied instead of as done.
  EXPECT_TRUE(std::find(made.begin(), made.end(), "Access is denied.") != made.end());
  const auto copied = run("copy note.txt kopie.txt");
  EXPECT_TRUE(std::find(copied.begin(), copied.end(), "Access is denied.") != copied.end());
  for (const auto& line : copied)
    EXPECT_EQ(line.find("1 file(s) copied"), std::string::npos) << line;
  // stored still holds the device from before the refusal, so the folder must be missing from it.
  FsContext ctx;
  ctx.device = f.stored;
  ctx.user = "User";
  ctx.lang = i18n::Lang::En;
  EXPECT_FALSE(lookup(ctx, "C:\\Test")) << "nothing was made";
}

TEST(Prompt, APlainUserCannotRepairOrWriteProtectedFolders) {
  PromptFixture f(false);
  Prompt& p = *f.prompt;
  const std::size_t before = p.lines().size();
  p.run("md \"C:\\Program Files\\X\"");
  p.run("sfc /scannow");
  const std::vector<std::string> added(p.lines().begin() + static_cast<long>(before), p.lines().end());
  // Each command echoes the prompt line with the input, then its message, then an empty line.
  EXPECT_EQ(added, (std::vector<std::string>{"C:\\Users\\User>md \"C:\\Program Files\\X\"",
                                             "Access denied (administrator rights required).", "",
                                             "C:\\Users\\User>sfc /scannow",
                                             "You must be an administrator to use sfc.", ""}));
}

}  // namespace
}  // namespace orv::orvos
