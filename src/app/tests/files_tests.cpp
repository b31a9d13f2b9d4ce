// The protected file form and opening network and workspace files.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>

#include "app/application.h"
#include "app/envelope.h"
#include "model/serialize.h"

namespace orv::app {
namespace {

// One key shared by every test below; only the wrong-key case builds a different one.
const EnvelopeKey kKey = envelopeKey();

TEST(Envelope, SealsWithAFreshVectorAndOpensWhatItSealed) {
  const std::string json = R"({"version":1,"devices":[],"cables":[]})";
  // Sealing the same text twice must give different output, since each seal draws a fresh vector.
  const std::string a = seal(json, kKey), b = seal(json, kKey);
  EXPECT_NE(a, b);
  // The sealed form starts with the header line at position zero and ends with a newline.
  EXPECT_EQ(a.rfind("ORV-SECURE-1\n", 0), 0u);
  EXPECT_EQ(a.back(), '\n');
  for (const auto& sealed : {a, b}) {
    const Unsealed u = unseal(sealed, kKey);
    ASSERT_TRUE(u.ok());
    EXPECT_EQ(u.json, json);
  }
  // Texts of every length modulo three: no padding, one '=' and two.
  for (std::string text : {"{}", "{} ", "{}  ", "{}   "}) {
    const std::string sealed = seal(text, kKey);
    EXPECT_EQ(unseal(sealed, kKey).json, text);
    // Padding or a foreign character inside the text fails.
    for (char bad : {'=', '-', '\0'}) {
      std::string broken = sealed;
      // The header "ORV-SECURE-1\n" is 13 characters, so index 20 lies inside the encoded body;
      // each replacement must make unseal report Invalid rather than Legacy or a partial text.
      broken[20] = bad;
      EXPECT_EQ(unseal(broken, kKey).failure, Unsealed::Failure::Invalid) << static_cast<int>(bad);
    }
  }
  // Blank lines around the text are trimmed; a Windows line end after the header is accepted.
  EXPECT_TRUE(unseal("\n\n  " + a + "\n\n", kKey).ok());
  std::string crlf = a;
  // The header text occupies indices 0 to 11, so index 12 is its newline; replacing it with "\r\n"
  // gives a Windows line end.
  crlf.replace(12, 1, "\r\n");
  EXPECT_TRUE(unseal(crlf, kKey).ok());
}

TEST(Envelope, RefusesWhatItDidNotSeal) {
  const std::string sealed = seal(R"({"version":1})", kKey);
  using F = Unsealed::Failure;
  std::string tampered = sealed;
  // Swaps one body character for another valid Base64 letter, so only the authentication check can
  // catch the change.
  tampered[20] = tampered[20] == 'A' ? 'B' : 'A';
  // Drops the last six characters, the final newline and part of the body, then restores the
  // newline so the text still looks well formed but is short.
  std::string truncated = sealed.substr(0, sealed.size() - 6) + "\n";
  EnvelopeKey other = kKey;
  // Flipping the lowest bit of the first byte gives a key that differs from kKey by a single bit.
  other[0] ^= 1;
  // Among these, dropping the 13-character header and putting a different version in front must be
  // refused, and only a plain JSON object counts as Legacy.
  const struct {
    std::string text;
    F failure;
  } cases[] = {
      {tampered, F::Invalid},
      {truncated, F::Invalid},
      {"ORV-SECURE-2\n" + sealed.substr(13), F::Invalid},
      {"ORV-SECURE-1\nAAAA\n", F::Invalid},          // too short for a vector and a tag
      {"ORV-SECURE-1\n@@@@\n", F::Invalid},          // not Base64
      {R"({"version":1,"devices":[]})", F::Legacy},  // an older, plain file
      {"hello", F::Invalid},
      {"", F::Invalid},
  };
  // Every failure, Legacy included, leaves json empty.
  for (const auto& c : cases) {
    const Unsealed u = unseal(c.text, kKey);
    EXPECT_EQ(u.failure, c.failure) << c.text;
    EXPECT_TRUE(u.json.empty());
  }
  EXPECT_EQ(unseal(sealed, other).failure, F::Invalid);
  // Sixty-four hex digits make a key, each "aa" pair parsing to the byte 0xaa; too short a string
  // yields no key.
  EXPECT_EQ(parseEnvelopeKey(std::string(64, 'a'))->at(0), 0xaa);
  EXPECT_FALSE(parseEnvelopeKey("abc"));
}

TEST(Envelope, WritesAtomically) {
  const auto dir = std::filesystem::temp_directory_path() / "orv-atomic-test";
  std::filesystem::create_directories(dir);
  const auto file = dir / "net.orv";
  // writeFileAtomically returns false when it succeeds; the second write replaces the first.
  ASSERT_FALSE(writeFileAtomically(file.string(), "first"));
  ASSERT_FALSE(writeFileAtomically(file.string(), "second"));
  std::ifstream in(file);
  std::string text((std::istreambuf_iterator<char>(in)), {});
  EXPECT_EQ(text, "second");
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir), {}), 1);  // no temporary left behind
  // A target inside a directory that does not exist makes it return true.
  EXPECT_TRUE(writeFileAtomically((dir / "missing" / "x.orv").string(), "x"));
  std::filesystem::remove_all(dir);
}

// Fixture with a real Application on an in-memory settings store; every notice it raises is
// collected so last() can read the most recent one in English.
struct Files : ::testing::Test {
  MemoryStore store;
  GlobalSettingsProvider settings{&store};
  Application app{settings, i18n::Lang::En, 7};
  std::vector<Notice> notices;
  void SetUp() override {
    app.onNotice = [this](const Notice& n) { notices.push_back(n); };
  }
  // Empty when no notice has been raised yet.
  std::string last() { return notices.empty() ? std::string() : app.text(notices.back().message); }
  std::vector<std::string> tabNames() {
    std::vector<std::string> out;
    for (const auto& t : app.activeWorkspace().tabs)
      out.push_back(t.name);
    return out;
  }
};

TEST_F(Files, ASavedTabOpensAgainAsACleanTab) {
  app.placeDevice("pc", 100, 100);
  app.placeDevice("switch", 300, 100);
  const std::string text = app.networkFileText(app.activeTab().id);
  // Marking the tab saved raises the saved notice and clears its unsaved state.
  app.tabSaved(app.activeTab().id);
  EXPECT_EQ(last(), "Network saved");
  EXPECT_FALSE(app.tabUnsaved(app.activeTab()));
  const model::Document saved = app.document();
  // Into a program that is not pristine: the user adds it to the current workspace.
  ASSERT_TRUE(app.openNetworkFile("/home/student/Lab.orv", text, [](bool, std::size_t) { return false; }));
  EXPECT_EQ(app.activeWorkspace().tabs.size(), 2u);
  EXPECT_EQ(app.activeTab().name, "Lab");
  // The opened tab holds a document equal to the one saved.
  EXPECT_EQ(app.document(), saved);
  EXPECT_FALSE(app.tabUnsaved(app.activeTab()));
  // The next device continues after the highest id of every tab.
  EXPECT_EQ(*app.placeDevice("pc", 500, 500), "d3");
  // The same name again becomes "Lab (2)", then "Lab (3)".
  app.openNetworkFile("Lab.orv", text, [](bool, std::size_t) { return false; });
  app.openNetworkFile("LAB.ORV", text, [](bool, std::size_t) { return false; });
  // The tab name is the file name without its extension, case kept: "LAB.ORV" becomes "LAB", which
  // does not clash with "Lab", so it gets no number.
  EXPECT_EQ(tabNames(), (std::vector<std::string>{"Network 1", "Lab", "Lab (2)", "LAB"}));
  // Cancelling the choice opens nothing.
  EXPECT_FALSE(app.openNetworkFile("Lab.orv", text, [](bool, std::size_t) { return std::optional<bool>(); }));
  EXPECT_EQ(app.activeWorkspace().tabs.size(), 4u);
}

// A pristine program needs no chooser: the workspace file replaces the empty workspace, leaving
// one workspace holding only the two file tabs.
TEST_F(Files, APristineProgramTakesAWorkspaceWithFreshIdsAndLinksFollowingThem) {
  model::Document a, b;
  model::Device portA, portB;
  portA.id = "d1";
  portA.type = model::DeviceType::TAB_PORT;
  portA.label = "TAB-poort-1";
  portA.portCount = 1;
  // Each tab port links to the other tab by its id in the file: d1 in tab6 points to tab7, and d2
  // below in tab7 points to tab6.
  portA.tabPort = model::TabPortInfo{{"tab7"}, {}};
  portB = portA;
  portB.id = "d2";
  portB.tabPort->links = {"tab6"};
  a.devices.push_back(portA);
  b.devices.push_back(portB);
  const std::string json = model::writeWorkspaceDocument({{"tab6", "Left", &a}, {"tab7", "Right", &b}});
  ASSERT_TRUE(app.openNetworkFile("Klas.orv", seal(json, kKey)));
  ASSERT_EQ(app.workspaces().size(), 1u);
  EXPECT_EQ(app.activeWorkspace().workspace.name, "Klas");
  EXPECT_EQ(tabNames(), (std::vector<std::string>{"Left", "Right"}));
  const auto& tabs = app.activeWorkspace().tabs;
  // Tab ids are renumbered on opening, and the links are rewritten to the new ids.
  EXPECT_NE(tabs[0].id, "tab6");
  EXPECT_EQ(tabs[0].doc.devices[0].tabPort->links, std::vector<std::string>{tabs[1].id});
  EXPECT_EQ(tabs[1].doc.devices[0].tabPort->links, std::vector<std::string>{tabs[0].id});
  app.workspaceSaved(app.activeWorkspace().workspace.id);
  EXPECT_EQ(last(), "Workspace saved");
}

// Each case must fail without touching the program: it keeps one tab and stays pristine.
TEST_F(Files, EachBadFileGivesItsMessageAndOpensNothing) {
  const struct {
    std::string name, text, message;
  } cases[] = {
      {"net.json", seal("{}", kKey), "Could not open the file: only .orv files can be opened."},
      {"net.orv", R"({"devices":[],"cables":[]})",
       "This is an older, unprotected .orv file. This version of the app only opens protected .orv files. "
       "Converting older files is coming soon (FILE > Convert older ORV versions)."},
      {"net.orv", "garbage",
       "Could not open the file: it is not a valid .orv file, or it is damaged or was changed outside the "
       "app."},
      {"net.orv", seal("not json", kKey), "Could not read the file: this is not a valid JSON file."},
      {"net.orv", seal(R"({"version":1,"tabs":[]})", kKey),
       "Could not import the file: it contains no valid network (devices/cables) or workspace (tabs)."},
  };
  for (const auto& c : cases) {
    EXPECT_FALSE(app.openNetworkFile(c.name, c.text)) << c.name;
    EXPECT_EQ(last(), c.message);
    EXPECT_EQ(app.activeWorkspace().tabs.size(), 1u);
    EXPECT_TRUE(app.pristine());
  }
  // A workspace record with an empty tab list but devices and cables is one network.
  EXPECT_TRUE(
      app.openNetworkFile("x.orv", seal(R"({"version":1,"tabs":[],"devices":[],"cables":[]})", kKey)));
}

TEST_F(Files, AFullWorkspaceTakesNoMoreTabs) {
  // With a limit of two, the existing tab plus a.orv fill the workspace, so b.orv cannot join it.
  settings.updateSettings(Object{{"maxTabsPerWorkspace", 2}});
  app.placeDevice("pc", 100, 100);
  const std::string text = app.networkFileText(app.activeTab().id);
  ASSERT_TRUE(app.openNetworkFile("a.orv", text, [](bool, std::size_t) { return false; }));
  EXPECT_FALSE(app.openNetworkFile("b.orv", text, [](bool, std::size_t) { return false; }));
  // Only the start of the message is checked; more text may follow it.
  EXPECT_EQ(last().rfind("This workspace is full: at most 2 tabs.", 0), 0u);
  // A new workspace is always possible, named after the file.
  ASSERT_TRUE(app.openNetworkFile("b.orv", text, [](bool, std::size_t) { return true; }));
  EXPECT_EQ(app.workspaces().size(), 2u);
  EXPECT_EQ(app.activeWorkspace().workspace.name, "b");
}

// A handed-in result around a network, as a result file holds it.
Value handedIn(const model::Document& doc, const char* name, const char* className) {
  Array devices, cables;
  for (const auto& d : doc.devices)
    devices.push_back(model::deviceToValue(d));
  for (const auto& c : doc.cables)
    cables.push_back(model::cableToValue(c));
  return Object{{"format", "orv-result"},
                {"version", 1},
                {"student", Object{{"name", name}, {"className", className}}},
                {"task", Object{{"title", "Twee pc's"}}},
                {"rules", Array{}},
                {"network", Object{{"devices", devices}, {"cables", cables}, {"annotations", Array{}}}}};
}

// Guard that reports exam mode, the state in which opening a result is refused.
struct TestExamGuard : EditGuard {
  bool examMode() const override { return true; }
};

TEST_F(Files, AResultsNetworkOpensAsANewCleanTabNamedByTheStudent) {
  // The student's network, made in another copy of the program.
  Application student{settings, i18n::Lang::En, 3};
  const std::string a = *student.placeDevice("pc", 100, 100);
  const std::string sw = *student.placeDevice("switch", 300, 100);
  ASSERT_TRUE(student.connectPorts({a, 0, {}}, {sw, 0, {}}));
  const model::Document doc = student.document();

  // Even the pristine program keeps its empty tab: the result comes beside it, shown and clean.
  ASSERT_TRUE(app.openResultNetwork(handedIn(doc, " Sam ", "4A ")));
  // Name and class are trimmed: " Sam " and "4A " give "Sam (4A)".
  EXPECT_EQ(tabNames(), (std::vector<std::string>{"Network 1", "Sam (4A)"}));
  EXPECT_EQ(app.document(), doc);
  EXPECT_FALSE(app.tabUnsaved(app.activeTab()));
  EXPECT_EQ(*app.placeDevice("pc", 500, 500), "d4");  // ids continue after the result's two devices and cable
  // The same student again is numbered; a student without a class is just the name.
  ASSERT_TRUE(app.openResultNetwork(handedIn(doc, "Sam", "4A")));
  ASSERT_TRUE(app.openResultNetwork(handedIn(doc, "Noor", "")));
  // The second Sam gets " (2)" after the whole name, class included.
  EXPECT_EQ(tabNames(), (std::vector<std::string>{"Network 1", "Sam (4A)", "Sam (4A) (2)", "Noor"}));
  EXPECT_EQ(app.activeTab().name, "Noor");

  // Refused, with nothing changed: a full workspace, a network that is not one, exam mode.
  settings.updateSettings(Object{{"maxTabsPerWorkspace", 4}});
  Value broken = handedIn(doc, "Bo", "4B");
  // Removing the first device's id is enough to make the network invalid.
  broken.asObject()["network"].asObject()["devices"].asArray()[0].asObject().erase("id");
  TestExamGuard exam;
  // The attempts run in this order and each changes state the next relies on: the limit is raised
  // so only the broken network fails, then the exam guard is set and stays set.
  const struct {
    std::function<bool()> attempt;
    std::string message;
  } refusals[] = {
      {[&] { return app.openResultNetwork(handedIn(doc, "Bo", "4B")); },
       "This workspace is full: at most 4 tabs."},
      {[&] {
         settings.updateSettings(Object{{"maxTabsPerWorkspace", 10}});
         return app.openResultNetwork(broken);
       },
       "This result holds no valid network."},
      {[&] {
         app.guard = &exam;
         return app.openResultNetwork(handedIn(doc, "Bo", "4B"));
       },
       "You are taking an exam in exam mode. Submit the exam first."},
  };
  for (const auto& r : refusals) {
    EXPECT_FALSE(r.attempt()) << r.message;
    EXPECT_EQ(last().rfind(r.message, 0), 0u) << last();
    // After every refusal the tab count and the active tab are unchanged.
    EXPECT_EQ(app.activeWorkspace().tabs.size(), 4u);
    EXPECT_EQ(app.activeTab().name, "Noor");
  }
}

// A task record of the given type and version; lockdown holds a string and addDevices a number,
// which reading turns into false and "all".
Value sampleTask(const char* type, int version = 1) {
  return Object{
      {"format", "orv-task"},
      {"version", version},
      {"builtInId", "A1"},
      {"metadata", Object{{"title", "Twee pc's"},
                          {"description", "Verbind ze."},
                          {"author", "Docent"},
                          {"type", type},
                          {"timeLimitMinutes", nullptr}}},
      {"environmentRules", Object{{"lockdown", "yes"}, {"network", Object{{"addDevices", 5}}}}},
      {"initialNetwork", Object{{"devices", Array{}}, {"cables", Array{}}}},
      {"validationRules", Array{Object{{"id", "r1"}, {"kind", "ping"}, {"points", 2}, {"from", "PC-1"}}}}};
}

TEST(TaskFiles, RoundTripAndEveryRefusal) {
  const std::string task = seal(model::writeContainer(sampleTask("task")), kKey);
  // Takes the file name, the sealed text and the key, and gives ok with a normalised record or an
  // error message.
  auto read = openTaskFileText("les.orvtask", task, kKey);
  ASSERT_TRUE(read.ok);
  // Normalised: no built-in id, annotations present, lockdown a boolean, restrictions and options read.
  EXPECT_FALSE(read.record.get("builtInId"));
  EXPECT_TRUE(read.record.get("initialNetwork")->get("annotations")->isArray());
  const Value* env = read.record.get("environmentRules");
  EXPECT_EQ(env->get("lockdown")->asBool(), false);
  EXPECT_EQ(env->get("network")->get("addDevices")->asString(), "all");
  EXPECT_EQ(env->get("appOptions")->get("deviceInfo")->asString(), "free");
  // The grading rules survive whole.
  EXPECT_EQ(*read.record.get("validationRules"), *sampleTask("task").get("validationRules"));
  // Written again and read again: the same record.
  auto again = openTaskFileText("les.orvtask", seal(model::writeContainer(read.record), kKey), kKey);
  ASSERT_TRUE(again.ok);
  // Normalising is stable: a normalised record written and read again comes out equal.
  EXPECT_EQ(again.record, read.record);

  std::string tampered = task;
  // Index 30 lies in the sealed body; changing it must be caught as damage.
  tampered[30] = tampered[30] == 'A' ? 'B' : 'A';
  Value incomplete = sampleTask("task");
  incomplete.asObject().erase("validationRules");
  // Among these, a record whose type is task cannot be opened under .orvexam, and a version above
  // 1 is reported as newer.
  const struct {
    std::string name, text, message;
  } cases[] = {
      {"les.orv", task, "Only .orvtask and .orvexam files can be opened as a task."},
      {"les.orvtask", tampered, "The file is damaged or was changed outside the app."},
      {"les.orvtask", seal("[1,", kKey), "The file does not contain a valid task."},
      {"les.orvtask", seal(R"({"format":"orv-result","version":1})", kKey),
       "The file is not a task of this app."},
      {"les.orvtask", seal(model::writeContainer(sampleTask("task", 2)), kKey),
       "This task was made with a newer version of the app."},
      {"les.orvtask", seal(model::writeContainer(incomplete), kKey), "The task is incomplete."},
      {"toets.orvexam", task, "The type of the task does not match the file extension."},
  };
  for (const auto& c : cases) {
    auto r = openTaskFileText(c.name, c.text, kKey);
    EXPECT_FALSE(r.ok) << c.message;
    EXPECT_EQ(i18n::translate(i18n::Lang::En, r.error), c.message);
  }
  // Extensions match without regard to case, and an exam-typed record opens under .orvexam.
  EXPECT_TRUE(
      openTaskFileText("TOETS.ORVEXAM", seal(model::writeContainer(sampleTask("exam")), kKey), kKey).ok);
}

// Unlike a task, a result comes back exactly as written, extra fields such as appVersion included.
TEST(ResultFiles, RoundTripAndRefusals) {
  const Value result = Object{{"format", "orv-result"},
                              {"version", 1},
                              {"student", Object{{"name", "Sam"}, {"className", "2B"}}},
                              {"task", Object{{"title", "Twee pc's"}}},
                              {"rules", Array{Object{{"description", "Ping"}, {"passed", true}}}},
                              {"network", Object{{"devices", Array{}}, {"cables", Array{}}}},
                              {"appVersion", "v1.0.0"}};
  auto read = openResultFileText("Sam.orvresult", seal(model::writeContainer(result), kKey), kKey);
  ASSERT_TRUE(read.ok);
  EXPECT_EQ(read.record, result);
  Value noRules = result;
  noRules.asObject().erase("rules");
  // A header followed by a body too short to open is reported as damage, like any other failed
  // unseal.
  const struct {
    std::string name, text, message;
  } cases[] = {
      {"Sam.orvtask", seal(model::writeContainer(result), kKey),
       "Only .orvresult files can be opened as a result."},
      {"Sam.orvresult", seal(model::writeContainer(sampleTask("task")), kKey),
       "The file is not a result of this app."},
      {"Sam.orvresult", seal(model::writeContainer(noRules), kKey), "The result is incomplete."},
      {"Sam.orvresult", "ORV-SECURE-1\nAAAA", "The file is damaged or was changed outside the app."},
  };
  // Each refusal's error is translated to English before comparing.
  for (const auto& c : cases)
    EXPECT_EQ(i18n::translate(i18n::Lang::En, openResultFileText(c.name, c.text, kKey).error), c.message);
}

}  // namespace
}  // namespace orv::app
