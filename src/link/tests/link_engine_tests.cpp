// Link engines joined by a fake host: the greeting and its session codes, requests and replies, time-outs
// on the program's clock, and the newest connection winning.
#include "link/link_engine.h"

#include <gtest/gtest.h>

#include <deque>
#include <memory>

#include "i18n/catalog.h"
#include "link/pdu.h"

namespace orv::link {
namespace {

struct FakeNet;

/// One copy's host: commands go to the fake network, which delivers events later (as a real host does).
struct FakeHost : LinkHost {
  // Ties this host to the network whose clock and event queue it shares.
  FakeNet* net = nullptr;
  std::string address;  // how the others reach this copy
  // The engine is created by FakeNet::add with this host as its LinkHost, and it is owned here.
  std::unique_ptr<LinkEngine> engine;
  // The other end is set on both sides by connect_to_peer and cleared by dropLink or by a newer
  // connection.
  FakeHost* peer = nullptr;  // the current connection's other end
  // Every PDU text this copy handed on while linked. The tests read the last one to see a bye.
  std::vector<std::string> sent;
  void command(const std::string& name, const Value& args, std::function<void(HostAnswer)> done) override;
};

// Nothing reaches an engine until pump runs the queued events, oldest first. This mimics a host
// that answers asynchronously. now is the one clock every engine reads.
struct FakeNet {
  std::int64_t now = 0;
  std::deque<std::function<void()>> events;
  std::vector<std::unique_ptr<FakeHost>> hosts;

  // Hosts are held by unique_ptr, so the reference returned here stays valid when the vector
  // grows.
  FakeHost& add(const std::string& address, const std::string& code) {
    auto h = std::make_unique<FakeHost>();
    h->net = this;
    h->address = address;
    // The engine reads now as its clock, a fixed value as its second time source, and English
    // texts.
    h->engine = std::make_unique<LinkEngine>(
        h.get(), [this] { return now; }, [] { return std::int64_t{1765000000000}; },
        [](const Message& m) { return i18n::translate(i18n::Lang::En, m); });
    hosts.push_back(std::move(h));
    FakeHost& host = *hosts.back();
    // The device name "orv1" is what a request handler is later told. The peer name becomes "PC-"
    // plus the address.
    host.engine->startDiscovery("orv1", "PC-" + address, code);
    // Pumping lets the discovery answer (port 42424) land, so the state shows discovering and a
    // listen port before the test reads it.
    pump();
    return host;
  }
  // Finds a host by its exact address. A nullptr makes connect_to_peer fail.
  FakeHost* find(const std::string& address) {
    for (auto& h : hosts)
      if (h->address == address) return h.get();
    return nullptr;
  }
  void later(std::function<void()> f) { events.push_back(std::move(f)); }
  // Each event is taken off the queue before it runs, because running it may queue more. The loop
  // runs until those are done too.
  void pump() {
    while (!events.empty()) {
      auto f = std::move(events.front());
      events.pop_front();
      f();
    }
  }
  // Moves the clock, then lets every engine fire the timers now due. It does not pump, so events
  // that the timers queue wait for the next pump.
  void advance(std::int64_t ms) {
    now += ms;
    for (auto& h : hosts)
      h->engine->runTimers();
  }
};

// Ends a host's current connection from its side; the other end hears of it, this one does not.
void dropLink(FakeHost& h, bool tellSelf) {
  // Clearing this side first means the check below never finds a link back to this host.
  FakeHost* other = h.peer;
  h.peer = nullptr;
  // The address "x" stands for the far end when the link is replaced from elsewhere.
  if (tellSelf) h.net->later([&h] { h.engine->hostEvent("orv-peer-disconnected", Value(Object{{"address", "x"}})); });
  // The other end is told only if it still points here. An end that has already moved to a newer
  // link hears nothing.
  if (other && other->peer == &h) {
    other->peer = nullptr;
    other->net->later([other, &h] {
      other->engine->hostEvent("orv-peer-disconnected", Value(Object{{"address", h.address + ":42424"}}));
    });
  }
}

// Only these four commands are answered. Any other name is ignored and done is never called.
void FakeHost::command(const std::string& name, const Value& args, std::function<void(HostAnswer)> done) {
  if (name == "start_mDNS_discovery") {
    net->later([done] { done({true, Value(42424), {}}); });
  } else if (name == "connect_to_peer") {
    // An unknown address fails after a pump with the time-out text a real host gives.
    FakeHost* target = net->find(args.stringOr("ip"));
    if (!target) {
      net->later([done, this, args] {
        done({false, Value(), "Geen antwoord van " + args.stringOr("ip") + ":42424 (time-out)"});
      });
      return;
    }
    // The command's answer is queued before the connected events, so each engine sees its connect
    // finish first.
    net->later([done] { done({true, Value(), {}}); });
    // The newest connection wins on both ends; the ones it replaces end without a word to their owner.
    for (FakeHost* end : {this, target})
      if (end->peer) {
        // end->peer is cleared before dropLink runs. dropLink then finds no link back and does not
        // notify end, only old.
        FakeHost* old = end->peer;
        end->peer = nullptr;
        if (old->peer == end) dropLink(*old, true);
      }
    // The caller sees the target on port 42424 as outbound. The target sees the caller on port
    // 50000 as inbound.
    peer = target;
    target->peer = this;
    net->later([this, target] {
      engine->hostEvent("orv-peer-connected",
                        Value(Object{{"address", target->address + ":42424"}, {"inbound", false}}));
      target->engine->hostEvent("orv-peer-connected",
                                Value(Object{{"address", address + ":50000"}, {"inbound", true}}));
    });
  } else if (name == "disconnect_peer") {
    // Only the far end hears of the disconnect, and done is not called.
    dropLink(*this, false);
  } else if (name == "send_pdu_to_peer") {
    const std::string data = args.stringOr("pduData");
    FakeHost* to = peer;
    // Without a link the failure is answered at once, not queued.
    if (!to) return done({false, Value(), "Geen actieve peer-verbinding"});
    // The text is recorded, and the send counts as done at once. The other engine only gets it on
    // the next pump.
    sent.push_back(data);
    net->later([to, data] { to->engine->hostEvent("orv-pdu", Value(Object{{"data", data}})); });
    done({true, Value(), {}});
  }
}

// Builds a ping around the id the engine chooses for each request.
Value ping(const std::string& id) {
  return Value(Object{{"v", 1}, {"kind", "icmp-echo"}, {"id", id}, {"srcIp", "10.0.0.1"}, {"dstIp", "10.0.0.2"}});
}

// " Lokaal-1 " and "lokaal-1" match, so codes are compared trimmed and without case. The code a
// peer sent is kept as it was.
TEST(LinkEngine, MatchingCodesGreetAndCountTheirPdus) {
  FakeNet net;
  FakeHost& a = net.add("10.77.0.1", " Lokaal-1 ");
  FakeHost& b = net.add("10.77.0.2", "lokaal-1");
  EXPECT_TRUE(a.engine->state().discovering);
  EXPECT_EQ(a.engine->state().listenPort, 42424);
  a.engine->connect("10.77.0.2", 42424);
  EXPECT_TRUE(a.engine->state().connecting);
  net.pump();
  const auto& ca = a.engine->state().connection;
  const auto& cb = b.engine->state().connection;
  ASSERT_TRUE(ca && cb);
  EXPECT_FALSE(a.engine->state().connecting);
  EXPECT_FALSE(ca->inbound);
  EXPECT_TRUE(cb->inbound);
  EXPECT_EQ(ca->peerName, "PC-10.77.0.2");
  EXPECT_EQ(cb->peerSessionCode, " Lokaal-1 ");
  // One PDU each way: the greeting.
  EXPECT_EQ(ca->pduOut, 1);
  EXPECT_EQ(ca->pduIn, 1);
  // An empty code on either side never refuses.
  EXPECT_TRUE(sessionCodesMatch("Lokaal-1", ""));
  // Non-empty codes that differ do not match.
  EXPECT_FALSE(sessionCodesMatch("Lokaal-1", "Lokaal-2"));
}

TEST(LinkEngine, DifferentCodesAreRefusedOnBothEndsWithTheirOwnTexts) {
  FakeNet net;
  FakeHost& a = net.add("10.77.0.1", "Lokaal-1");
  FakeHost& b = net.add("10.77.0.2", "Lokaal-2");
  a.engine->connect("10.77.0.2", 42424);
  net.pump();
  for (FakeHost* h : {&a, &b})
    EXPECT_FALSE(h->engine->state().connection) << h->address;
  // Each engine's last message is translated to English.
  const auto text = [](const LinkEngine& e) { return i18n::translate(i18n::Lang::En, e.state().message); };
  // Both refuse (each reads the other's greeting first); each shows its own refusal.
  EXPECT_EQ(text(*a.engine), "Connection refused: PC-10.77.0.2 belongs to Lokaal-2, this ORV port to Lokaal-1.");
  // Each side names the other's code and its own.
  EXPECT_EQ(text(*b.engine), "Connection refused: PC-10.77.0.1 belongs to Lokaal-1, this ORV port to Lokaal-2.");
  // The first to read the other's greeting says why in a bye; the link is gone before the other can.
  EXPECT_NE(b.sent.back().find("Different session / class code (Lokaal-2)"), std::string::npos);
}

// A bye that carries no reason still closes the link and shows a generic text.
TEST(LinkEngine, AByeClosesWithItsReason) {
  FakeNet net;
  FakeHost& a = net.add("10.77.0.1", "");
  FakeHost& b = net.add("10.77.0.2", "");
  a.engine->connect("10.77.0.2", 42424);
  net.pump();
  b.engine->send(Value(Object{{"v", 1}, {"kind", "bye"}}));
  net.pump();
  EXPECT_FALSE(a.engine->state().connection);
  EXPECT_EQ(i18n::translate(i18n::Lang::En, a.engine->state().message), "The peer closed the connection.");
}

// Answers are collected in order. A nullopt means the request failed or timed out.
TEST(LinkEngine, RequestsMeetTheirRepliesOrTimeOut) {
  FakeNet net;
  FakeHost& a = net.add("10.77.0.1", "");
  FakeHost& b = net.add("10.77.0.2", "");
  std::vector<std::optional<Value>> answers;
  auto collect = [&](std::optional<Value> v) { answers.push_back(std::move(v)); };
  // Not connected: at once, nothing sent.
  a.engine->request(ping, collect);
  // With no connection the callback runs during request itself.
  ASSERT_EQ(answers.size(), 1u);
  EXPECT_FALSE(answers[0]);
  a.engine->connect("10.77.0.2", 42424);
  net.pump();
  const int outBefore = a.engine->state().connection->pduOut;
  // Without a handler the other side stays silent and the request times out after 3 s.
  a.engine->request(ping, collect);
  net.pump();
  // The only pending timer is this request's deadline.
  EXPECT_EQ(a.engine->nextTimerMs(), net.now + kRequestTimeoutMs);
  net.advance(kRequestTimeoutMs - 1);
  EXPECT_EQ(answers.size(), 1u);
  // The request fails exactly at the deadline, not one millisecond before it.
  net.advance(1);
  ASSERT_EQ(answers.size(), 2u);
  EXPECT_FALSE(answers[1]);
  // The unanswered ping was still sent, and counted once.
  EXPECT_EQ(a.engine->state().connection->pduOut, outBefore + 1);
  // With a handler the reply comes back by its id; several may be outstanding.
  std::string seenDevice;
  // The handler is told the device name given at startDiscovery.
  b.engine->setRequestHandler([&](const Value& req, const std::string& device) -> std::optional<Value> {
    seenDevice = device;
    return Value(Object{{"v", 1}, {"kind", "icmp-reply"}, {"id", req.stringOr("id")}, {"ok", true}});
  });
  a.engine->request(ping, collect);
  a.engine->request(ping, collect);
  net.pump();
  ASSERT_EQ(answers.size(), 4u);
  EXPECT_TRUE(answers[2] && answers[3]);
  EXPECT_NE(answers[2]->stringOr("id"), answers[3]->stringOr("id"));
  // Ids are the time in base 36, a dash and a counter. This check holds while the counter is a
  // single digit at the end of the id.
  EXPECT_EQ(answers[2]->stringOr("id").rfind("-") + 1, answers[2]->stringOr("id").find_last_of("0123456789"))
      << "time in base 36, a dash and the counter";
  EXPECT_EQ(seenDevice, "orv1");
  // A reply after the time-out is dropped; an invalid request is not counted.
  b.engine->setRequestHandler([&](const Value& req, const std::string&) -> std::optional<Value> {
    // Moving the clock by the full time-out while the request is being handled makes it expire
    // before the reply is read. The late reply is then dropped, and no sixth answer appears.
    net.advance(kRequestTimeoutMs);
    return Value(Object{{"v", 1}, {"kind", "icmp-reply"}, {"id", req.stringOr("id")}, {"ok", true}});
  });
  a.engine->request(ping, collect);
  net.pump();
  ASSERT_EQ(answers.size(), 5u);
  EXPECT_FALSE(answers[4]);
  const int in = b.engine->state().connection->pduIn;
  // 300 is not a valid address part, so the receiver refuses this PDU and does not count it.
  a.engine->send(Value(Object{{"v", 1}, {"kind", "icmp-echo"}, {"id", "x"}, {"srcIp", "1.1.1.1"}, {"dstIp", "1.1.1.300"}}));
  net.pump();
  EXPECT_EQ(b.engine->state().connection->pduIn, in);
}

// A request still waiting when the link goes ends with nullopt at the disconnect event, without
// any clock moving.
TEST(LinkEngine, LosingTheLinkEndsWaitingRequestsAtOnce) {
  FakeNet net;
  FakeHost& a = net.add("10.77.0.1", "");
  FakeHost& b = net.add("10.77.0.2", "");
  a.engine->connect("10.77.0.2", 42424);
  net.pump();
  int ended = 0;
  a.engine->request(ping, [&](std::optional<Value> v) { ended += v ? 0 : 1; });
  b.engine->disconnect();
  net.pump();
  EXPECT_EQ(ended, 1);
  EXPECT_FALSE(a.engine->state().connection);
  // The lost text names the address as the disconnect event gave it, with its port.
  EXPECT_EQ(i18n::translate(i18n::Lang::En, a.engine->state().message), "Connection to 10.77.0.2:42424 lost.");
  EXPECT_TRUE(b.engine->state().message.empty()) << "disconnecting says nothing on this side";
}

// C connects to A while A is linked to B.
TEST(LinkEngine, TheNewestConnectionWins) {
  FakeNet net;
  FakeHost& a = net.add("10.77.0.1", "");
  FakeHost& b = net.add("10.77.0.2", "");
  FakeHost& c = net.add("10.77.0.3", "");
  a.engine->connect("10.77.0.2", 42424);
  net.pump();
  c.engine->connect("10.77.0.1", 42424);
  net.pump();
  ASSERT_TRUE(a.engine->state().connection);
  EXPECT_EQ(a.engine->state().connection->peerName, "PC-10.77.0.3");
  // Here A's engine gets no disconnect event.
  EXPECT_TRUE(a.engine->state().message.empty()) << "the replaced link ends without a word on A";
  EXPECT_FALSE(b.engine->state().connection);
  EXPECT_FALSE(b.engine->state().message.empty()) << "B hears that its link went";
}

// The list is sorted by name without regard to case. A second "orv-peer-found" with id "e"
// replaces "Émile" with "Emma" instead of adding a peer.
TEST(LinkEngine, PeersAreListedByNameAndAHostFailureIsShown) {
  FakeNet net;
  FakeHost& a = net.add("10.77.0.1", "");
  auto found = [&](const char* id, const char* name) {
    a.engine->hostEvent("orv-peer-found", Value(Object{{"id", id},
                                                       {"name", name},
                                                       {"sessionCode", ""},
                                                       {"host", "h"},
                                                       {"ips", Array{"10.77.0.9"}},
                                                       {"port", 42424}}));
  };
  found("z", "Zeeland");
  found("e", "Émile");
  found("b", "bram");
  found("e", "Emma");
  std::vector<std::string> names;
  for (const auto& p : a.engine->state().peers)
    names.push_back(p.name);
  EXPECT_EQ(names, (std::vector<std::string>{"bram", "Emma", "Zeeland"}));
  // A loss is matched by id.
  a.engine->hostEvent("orv-peer-lost", Value(Object{{"id", "b"}}));
  EXPECT_EQ(a.engine->state().peers.size(), 2u);
  a.engine->connect("10.77.0.99", 42424);
  net.pump();
  EXPECT_FALSE(a.engine->state().connecting);
  // The host's failure text is shown as the host gave it, without translation.
  EXPECT_EQ(i18n::translate(i18n::Lang::En, a.engine->state().message), "Geen antwoord van 10.77.0.99:42424 (time-out)");
}

}  // namespace
}  // namespace orv::link
