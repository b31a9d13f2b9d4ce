/*
 * Tests TaskSession against a clock that the fixture controls: the countdown text and its red
 * state, late hand-ins, exam lockdown, the action log tied to one tab, and stored results that
 * freeze after the hand-in. It also tests matchingRules and comparableAddress directly, using a
 * rule list with one event for each rule kind. Tasks are written as JSON text and parsed, so each
 * test states only the type, time limit, lockdown flag and rules it cares about. One session is
 * started several times within a test, and the assertions show each start replacing the earlier
 * timer and log.
 */
#include "tasks/session.h"

#include <gtest/gtest.h>

#include "i18n/catalog.h"
#include "model/json.h"

namespace orv::tasks {
namespace {

// The arguments are spliced raw into the JSON text, so limit must itself be JSON (a number of
// minutes, or "null" for no limit) and rules must be a JSON array; EXPECT_TRUE reports text that
// fails to parse.
Value task(const std::string& type, const std::string& limit, bool lockdown, const std::string& rules) {
  const auto v = model::parseJson(R"({"format":"orv-task","version":1,"metadata":{"title":"T","type":")" + type +
                                  R"(","timeLimitMinutes":)" + limit + R"(},"environmentRules":{"lockdown":)" +
                                  (lockdown ? "true" : "false") + R"(},"initialNetwork":{"devices":[],"cables":[]},)" +
                                  R"("validationRules":)" + rules + "}");
  EXPECT_TRUE(v);
  return *v;
}

// Defaults leave the target, address and reason empty and success false; fields such as address,
// share or fileName are set afterwards by the cases that need them.
ActionEvent event(ActionEvent::Kind kind, std::string tab, std::string source, std::string target = {},
                  std::string address = {}, bool success = false, std::string reason = {}) {
  ActionEvent e;
  e.kind = kind;
  e.tabId = std::move(tab);
  e.sourceLabel = std::move(source);
  e.targetLabel = std::move(target);
  e.targetAddress = std::move(address);
  e.success = success;
  e.reason = std::move(reason);
  return e;
}

// The session reads the time through the lambda, so a test moves the clock by adding milliseconds
// to now: adding 1000 takes the countdown from 1:00 to 0:59.
struct Session : ::testing::Test {
  std::int64_t now = 1'000'000;
  TaskSession session{[this] { return now; }};
  // session.timer() returns nothing when there is no countdown, which is shown as "none";
  // otherwise the message is translated to English and " red" is added when the timer is marked
  // red.
  std::string timerText() {
    const auto t = session.timer();
    return t ? i18n::translate(i18n::Lang::En, t->text) + (t->red ? " red" : "") : "none";
  }
};

TEST_F(Session, TheTimerCountsDownAndTheHandInRecordsOverTime) {
  session.start(task("task", "1", false, "[]"), "tab1", false);
  // A one-minute limit is red from the start, while the 30-minute task below is not.
  EXPECT_EQ(timerText(), "1:00 red");
  now += 1000;
  EXPECT_EQ(timerText(), "0:59 red");
  now += 59'000;
  EXPECT_EQ(timerText(), "Time is up red");
  // At exactly 60000 ms the end text shows but overTime stays false; the single millisecond added
  // before submit is what makes the hand-in late.
  EXPECT_FALSE(session.overTime());
  now += 1;
  session.submit(Student{"Sam", "4A"});
  EXPECT_TRUE(session.overTime()) << "handed in after the minute";
  EXPECT_EQ(timerText(), "none") << "no countdown after the hand-in";

  session.start(task("task", "30", false, "[]"), "tab1", false);
  EXPECT_EQ(timerText(), "30:00");
  now += 30 * 60'000;
  session.submit(std::nullopt);
  // 30 * 60000 ms after start is exactly the limit, and a hand-in then counts as on time, so the
  // limit itself is inclusive.
  EXPECT_FALSE(session.overTime()) << "exactly at the limit is in time";
  session.start(task("task", "null", false, "[]"), "tab1", false);
  EXPECT_EQ(timerText(), "none");
}

TEST_F(Session, ExamModeLastsUntilTheHandIn) {
  session.start(task("exam", "null", true, "[]"), "tab1", false);
  EXPECT_TRUE(session.lockdown());
  session.submit(Student{"Sam", "4A"});
  EXPECT_FALSE(session.lockdown());
  session.start(task("task", "null", true, "[]"), "tab1", false);
  // The task type and the lockdown rule must both be set; lockdown alone does nothing for an
  // ordinary task.
  EXPECT_FALSE(session.lockdown()) << "only an exam locks the program down";
}

TEST_F(Session, ActionsAreLoggedOnTheTaskTabUntilTheHandIn) {
  session.start(task("task", "null", false,
                     R"([{"id":"p","kind":"ping","fromLabel":"PC-1","toLabel":"PC-2","points":10},
                         {"id":"q","kind":"ping","fromLabel":"PC-2","toLabel":"PC-1","points":5}])"),
                "tab1", false);
  // The source "pc-1 " differs from the rule's "PC-1" in case and a trailing blank, yet it matches
  // rule p once the tab is right.
  ActionEvent ping = event(ActionEvent::Kind::Ping, "tab2", "pc-1 ", "PC-2", "192.168.1.11", true);
  EXPECT_FALSE(session.recordAction(ping)) << "another tab";
  ping.tabId = "tab1";
  EXPECT_TRUE(session.recordAction(ping));
  EXPECT_FALSE(session.recordAction(ping)) << "already logged";
  EXPECT_EQ(session.passedActions(), (std::set<std::string>{"p"}));
  // q is not passed, so points counts only p's 10, while maxPoints adds both rules to 15.
  EXPECT_TRUE(session.storeResults({{"p", 10, true, {}}, {"q", 5, false, {}}}));
  EXPECT_EQ(session.totals().points, 10);
  EXPECT_EQ(session.totals().maxPoints, 15);
  session.submit(std::nullopt);
  // After submit the stored results and totals keep their values, and recordAction refuses even
  // the unlogged rule q.
  EXPECT_FALSE(session.storeResults({{"p", 10, true, {}}, {"q", 5, true, {}}})) << "frozen after the hand-in";
  EXPECT_EQ(session.totals().points, 10);
  EXPECT_FALSE(session.recordAction(event(ActionEvent::Kind::Ping, "tab1", "PC-2", "PC-1", "", true)));
  // The third argument of start is what isTest reports afterwards.
  session.start(task("task", "null", false, "[]"), "tab1", true);
  EXPECT_TRUE(session.passedActions().empty()) << "a new session starts a new log";
  EXPECT_TRUE(session.isTest());
}

TEST(Actions, EachEventMatchesItsKindOfRule) {
  // Each rule kind is present once, and the empty-protocol sniffer rule never matches, not even
  // the DNS capture.
  const auto rules = model::parseJson(R"([
    {"id":"ping","kind":"ping","fromLabel":"PC-1","toLabel":"192.168.1.11"},
    {"id":"blocked","kind":"ping-blocked","fromLabel":"PC-1","toLabel":"PC-2","requireStudentPing":"firewall-blocked"},
    {"id":"web","kind":"browse","fromLabel":"PC-1","address":"HTTPS://www.School.nl//"},
    {"id":"share","kind":"share-access","fromLabel":"PC-1","serverLabel":"Server-1","share":"Documenten","permission":"write"},
    {"id":"ftp","kind":"ftp_file_transferred","fromLabel":"PC-1","serverLabel":"10.0.0.5","fileName":"Welkom.txt","direction":"any"},
    {"id":"fr","kind":"folder_redirection","username":"SCHOOL\\jan","requirement":"open"},
    {"id":"restore","kind":"backup_restored","fileName":"rapport.docx"},
    {"id":"sniff","kind":"sniffer-placed","protocol":"dns"},
    {"id":"blank","kind":"sniffer-placed","protocol":""}])");
  ASSERT_TRUE(rules);
  const Array& r = rules->asArray();
  using K = ActionEvent::Kind;
  struct Case {
    ActionEvent event;
    std::vector<std::string> ids;
  } const cases[] = {
      {event(K::Ping, "t", "PC-1", "PC-2", "192.168.1.11", true), {"ping"}},
      {event(K::Ping, "t", "PC-1", "PC-2", "192.168.1.11", false, "firewall-blocked"), {"blocked"}},
      {event(K::Ping, "t", "PC-1", "PC-2", "192.168.1.11", false, "vlan-blocked"), {}},
      {[] {
         ActionEvent e = event(K::Browse, "t", "PC-1");
         e.address = "www.school.nl";
         return e;
       }(),
       {"web"}},
      {[] {
         // Neither the typed name nor the resolved address matches the rule's address, so nothing
         // is matched.
         ActionEvent e = event(K::Browse, "t", "PC-1");
         e.address = "school";
         e.resolvedAddress = "10.0.0.80";
         return e;
       }(),
       {}},
      {[] {
         // Read access does not satisfy a rule that asks for write access.
         ActionEvent e = event(K::ShareOpened, "t", "PC-1", "Server-1");
         e.share = "documenten";
         e.permission = "read";
         return e;
       }(),
       {}},
      {[] {
         // Full access satisfies the write requirement.
         ActionEvent e = event(K::ShareOpened, "t", "PC-1", "Server-1");
         e.share = "Documenten";
         e.permission = "full";
         return e;
       }(),
       {"share"}},
      {[] {
         ActionEvent e = event(K::FtpTransfer, "t", "PC-1", "Server-1", "10.0.0.5");
         e.fileName = "welkom.txt";
         e.direction = "upload";
         return e;
       }(),
       {"ftp"}},
      {[] {
         ActionEvent e = event(K::FolderRedirection, "t", "PC-4");
         e.user = "jan@school.local";
         return e;
       }(),
       {"fr"}},
      {[] {
         ActionEvent e = event(K::Restore, "t", "");
         e.fileName = "Rapport.docx";
         return e;
       }(),
       {"restore"}},
      {[] {
         // The protocol matches without regard to case.
         ActionEvent e = event(K::SnifferCapture, "t", "");
         e.protocol = "DNS";
         return e;
       }(),
       {"sniff"}},
  };
  // The third argument holds the ids already logged; with it empty, every case shows every rule
  // its event fits.
  for (const auto& c : cases)
    EXPECT_EQ(matchingRules(r, c.event, {}), c.ids) << static_cast<int>(c.event.kind) << " " << c.event.reason;
  EXPECT_TRUE(matchingRules(r, cases[0].event, {"ping"}).empty()) << "a logged rule is not matched again";
  // Surrounding blanks, the scheme, upper case and all trailing slashes are removed.
  EXPECT_EQ(comparableAddress(" http://WWW.x.nl/// "), "www.x.nl");
}

}  // namespace
}  // namespace orv::tasks
