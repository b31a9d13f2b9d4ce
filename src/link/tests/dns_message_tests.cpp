// DNS messages of service discovery: what a responder announces reads back the same, compressed names
// are followed, and broken datagrams are refused.
#include "link/dns_message.h"

#include <gtest/gtest.h>

namespace orv::link {
namespace {

DnsMessage announcement() {
  DnsMessage m;
  m.flags = 0x8400;
  DnsRecord ptr;
  ptr.name = "_orvport._tcp.local";
  ptr.type = kDnsPtr;
  ptr.ttl = 4500;
  ptr.target = "PC-LOKAAL-3-42424._orvport._tcp.local";
  DnsRecord srv;
  srv.name = ptr.target;
  srv.type = kDnsSrv;
  srv.cacheFlush = true;
  srv.ttl = 120;
  srv.port = 42424;
  srv.target = "PC-LOKAAL-3.local";
  DnsRecord txt;
  txt.name = ptr.target;
  txt.type = kDnsTxt;
  txt.ttl = 4500;
  txt.txt = {"name=Lokaal 3 \xC3\xA9\xC3\xA9n", "code=Lokaal-1"};
  DnsRecord a;
  a.name = srv.target;
  a.type = kDnsA;
  a.ttl = 120;
  a.a = {10, 77, 0, 1};
  m.answers = {ptr};
  m.additionals = {srv, txt, a};
  return m;
}

TEST(DnsMessage, AnAnnouncementReadsBackAsItWasWritten) {
  const DnsMessage m = announcement();
  const auto bytes = encodeDnsMessage(m);
  const auto back = parseDnsMessage(bytes.data(), bytes.size());
  ASSERT_TRUE(back);
  EXPECT_EQ(*back, m);
  EXPECT_TRUE(back->isResponse());
  EXPECT_EQ(txtValue(back->additionals[1], "NAME"), "Lokaal 3 \xC3\xA9\xC3\xA9n");
  EXPECT_EQ(txtValue(back->additionals[1], "code"), "Lokaal-1");
  EXPECT_FALSE(txtValue(back->additionals[1], "port"));
  EXPECT_TRUE(sameDnsName("_OrvPort._TCP.local", "_orvport._tcp.local"));
}

TEST(DnsMessage, CompressedNamesAreFollowedBackwardsOnly) {
  // A query for _orvport._tcp.local and an answer whose name points back at it.
  std::vector<std::uint8_t> q = {0, 0, 0x84, 0, 0, 1, 0, 1, 0, 0, 0, 0};
  const std::uint8_t name[] = {8, '_', 'o', 'r', 'v', 'p', 'o', 'r', 't', 4, '_', 't', 'c', 'p', 5, 'l', 'o', 'c', 'a', 'l', 0};
  q.insert(q.end(), std::begin(name), std::end(name));
  q.insert(q.end(), {0, 12, 0, 1});
  // Answer: name = pointer to offset 12; PTR to "x" + pointer to offset 12.
  q.insert(q.end(), {0xC0, 12, 0, 12, 0, 1, 0, 0, 0, 10, 0, 4, 1, 'x', 0xC0, 12});
  const auto m = parseDnsMessage(q.data(), q.size());
  ASSERT_TRUE(m);
  ASSERT_EQ(m->answers.size(), 1u);
  EXPECT_EQ(m->answers[0].name, "_orvport._tcp.local");
  EXPECT_EQ(m->answers[0].target, "x._orvport._tcp.local");
  // The same answer pointing at itself, or forwards, is refused.
  for (const std::uint8_t bad : {std::uint8_t(q.size() - 2), std::uint8_t(200)}) {
    auto looped = q;
    looped[looped.size() - 1] = bad;
    EXPECT_FALSE(parseDnsMessage(looped.data(), looped.size())) << int(bad);
  }
}

TEST(DnsMessage, BrokenDatagramsAreRefused) {
  const auto good = encodeDnsMessage(announcement());
  struct Case {
    const char* what;
    std::vector<std::uint8_t> bytes;
  };
  auto cut = good;
  cut.resize(good.size() - 3);
  auto tooMany = good;
  tooMany[6] = 0xFF;  // answers
  auto badLabel = good;
  badLabel[12] = 0x45;  // a label length with the reserved bits
  DnsMessage wrongA = announcement();
  auto shortA = encodeDnsMessage(wrongA);
  shortA[shortA.size() - 5] = 3;  // the A record's length
  const Case cases[] = {
      {"empty", {}},
      {"a header cut short", {0, 0, 0x84}},
      {"the last record cut short", cut},
      {"more records than there are", tooMany},
      {"a reserved label type", badLabel},
      {"an address of three bytes", shortA},
  };
  for (const auto& c : cases)
    EXPECT_FALSE(parseDnsMessage(c.bytes.data(), c.bytes.size())) << c.what;
}

}  // namespace
}  // namespace orv::link
