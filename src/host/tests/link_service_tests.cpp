// The host's link service over the loopback interface only: linking, carrying PDUs whole and in order,
// a newcomer held apart until it is greeted, a dial that gets no answer, and the send limits.
#include "host/link_service.h"

#include <gtest/gtest.h>
#include <QElapsedTimer>
#include <QTcpServer>
#include <QTest>
#include <QTimer>
#include <mutex>

namespace orv::host {
namespace {

/// One service with the events it told, collected from its thread.
struct Endpoint {
  std::mutex mutex;
  std::vector<std::pair<std::string, Value>> events;
  LinkService service;  // last, so that it stops before what it tells goes
  Endpoint() {
    service.onEvent = [this](const std::string& name, const Value& payload) {
      std::lock_guard lock(mutex);
      events.emplace_back(name, payload);
    };
  }
  std::vector<std::pair<std::string, Value>> seen() {
    std::lock_guard lock(mutex);
    return events;
  }
  int count(const std::string& name) {
    int n = 0;
    for (const auto& e : seen()) n += e.first == name;
    return n;
  }
  int port() {
    const app::HostResult r = service.listen();
    EXPECT_TRUE(r.ok) << r.failure;
    return static_cast<int>(r.value.asDouble());
  }
  /// Dials and waits for the answer on this thread.
  app::HostResult dial(int port, const std::string& ip = "127.0.0.1") {
    std::mutex m;
    std::optional<app::HostResult> answer;
    service.connectToPeer(ip, port, [&](app::HostResult r) {
      std::lock_guard lock(m);
      answer = std::move(r);
    });
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
          std::lock_guard lock(m);
          return answer.has_value();
        },
        8000));
    std::lock_guard lock(m);
    return answer.value_or(app::HostResult{});
  }
};

struct LinkService_ : ::testing::Test {
  void SetUp() override { qputenv("ORV_LINK_LISTEN", "127.0.0.1"); }
};

TEST_F(LinkService_, TwoServicesLinkAndCarryABurstInOrderWhileTheWindowRuns) {
  Endpoint a, b;
  const int portA = a.port();
  const int portB = b.port();
  EXPECT_GE(portA, kFirstLinkPort);
  EXPECT_NE(portA, portB) << "a second copy takes the next port";
  EXPECT_EQ(a.port(), portA) << "listening again keeps the port";
  ASSERT_TRUE(b.dial(portA).ok);
  ASSERT_TRUE(QTest::qWaitFor([&] { return a.count("orv-peer-connected") == 1; }, 3000));
  EXPECT_EQ(b.seen()[0].second.stringOr("address"), "127.0.0.1:" + std::to_string(portA));
  EXPECT_FALSE(b.seen()[0].second.boolOr("inbound", true));
  EXPECT_TRUE(a.seen()[0].second.boolOr("inbound", false));
  // A burst of 1000 PDUs: the window's thread keeps turning (a timer ticks) while they travel.
  int ticks = 0;
  QTimer tick;
  QObject::connect(&tick, &QTimer::timeout, [&] { ++ticks; });
  tick.start(1);
  for (int i = 0; i < 1000; ++i)
    ASSERT_TRUE(b.service.sendPdu(R"({"v":1,"kind":"icmp-echo","id":"x-)" + std::to_string(i) + R"("})").ok);
  ASSERT_TRUE(QTest::qWaitFor([&] { return a.count("orv-pdu") == 1000; }, 10000));
  EXPECT_GT(ticks, 0);
  int i = 0;
  for (const auto& [name, payload] : a.seen()) {
    if (name != "orv-pdu") continue;
    EXPECT_NE(payload.stringOr("data").find("x-" + std::to_string(i++) + "\""), std::string::npos);
  }
  // The peer closes: this side hears of it; the side that disconnected does not.
  b.service.disconnectPeer();
  ASSERT_TRUE(QTest::qWaitFor([&] { return a.count("orv-peer-disconnected") == 1; }, 3000));
  QTest::qWait(100);
  EXPECT_EQ(b.count("orv-peer-disconnected"), 0);
  EXPECT_EQ(b.service.sendPdu("x").failure, "Geen actieve peer-verbinding");
}

TEST_F(LinkService_, ANewcomerWaitsForItsGreetingBesideTheCurrentLink) {
  Endpoint a, b, c;
  const int portA = a.port();
  ASSERT_TRUE(b.dial(portA).ok);
  ASSERT_TRUE(QTest::qWaitFor([&] { return a.count("orv-peer-connected") == 1; }, 3000));
  // C dials A and is never greeted: after the wait C is closed and B's link is A's again.
  ASSERT_TRUE(c.dial(portA).ok);
  ASSERT_TRUE(QTest::qWaitFor([&] { return a.count("orv-peer-connected") == 2; }, 3000));
  ASSERT_TRUE(QTest::qWaitFor([&] { return c.count("orv-peer-disconnected") == 1; }, kGreetingTimeoutMs + 3000));
  ASSERT_TRUE(QTest::qWaitFor([&] { return a.count("orv-peer-connected") == 3; }, 3000));
  EXPECT_EQ(b.count("orv-peer-disconnected"), 0) << "the classmate's link stays";
  ASSERT_TRUE(a.service.sendPdu("to B").ok);
  ASSERT_TRUE(QTest::qWaitFor([&] { return b.count("orv-pdu") == 1; }, 3000));
  // C dials again and A accepts its greeting: now B's link closes.
  ASSERT_TRUE(c.dial(portA).ok);
  ASSERT_TRUE(QTest::qWaitFor([&] { return a.count("orv-peer-connected") == 4; }, 3000));
  a.service.acceptPeer();
  ASSERT_TRUE(QTest::qWaitFor([&] { return b.count("orv-peer-disconnected") == 1; }, 3000));
  ASSERT_TRUE(a.service.sendPdu("to C").ok);
  ASSERT_TRUE(QTest::qWaitFor([&] { return c.count("orv-pdu") == 1; }, 3000));
}

TEST_F(LinkService_, ADialWithoutAnAnswerTimesOutWithoutHoldingTheWindow) {
  // A listener that takes the connection and never answers the handshake.
  QTcpServer silent;
  ASSERT_TRUE(silent.listen(QHostAddress::LocalHost));
  Endpoint a;
  int ticks = 0;
  QTimer tick;
  QObject::connect(&tick, &QTimer::timeout, [&] { ++ticks; });
  tick.start(50);
  QElapsedTimer took;
  took.start();
  const app::HostResult r = a.dial(silent.serverPort());
  EXPECT_FALSE(r.ok);
  EXPECT_EQ(r.failure, "Geen antwoord van 127.0.0.1:" + std::to_string(silent.serverPort()) + " (time-out)");
  EXPECT_GE(took.elapsed(), kDialTimeoutMs - 100);
  EXPECT_GT(ticks, 50) << "the window's thread kept running";
  EXPECT_EQ(a.dial(1, "10.0.0.999").failure, "Ongeldig IP-adres");
}

TEST_F(LinkService_, SendsRefuseWhatIsTooLargeOrHasNowhereToGo) {
  Endpoint a;
  EXPECT_EQ(a.service.sendPdu(std::string(600 * 1024, 'x')).failure, "PDU is te groot");
  EXPECT_EQ(a.service.sendPdu("x").failure, "Geen actieve peer-verbinding");
}

}  // namespace
}  // namespace orv::host
