/*
 * Table-driven checks of the IPv4 text helpers. They cover validity and parsing, conversion to a
 * 32-bit number with the first octet in the top byte, masks and prefix lengths, CIDR text, address
 * classes, host arithmetic on the last octet, host-address validation that returns a Message, and
 * the search for overlapping interface addresses. Inputs may carry surrounding whitespace and
 * leading zeros, but not blanks inside a part, signs, or more than three digits in a part. Each
 * loop streams the failing input into the assertion so a failure names its case.
 */
#include "engine/ipv4.h"

#include <gtest/gtest.h>

#include <climits>
#include <map>

namespace orv::engine {
namespace {

// A valid address has exactly four dot-separated parts of one to three decimal digits, each at
// most 255, after the outer whitespace is trimmed. "0192" fails on its digit count even though its
// value is 192.
TEST(Ipv4, ValidAddressesHaveFourDecimalPartsUpTo255) {
  const struct {
    const char* text;
    bool valid;
  } cases[] = {
      {"192.168.1.10", true},
      {"0.0.0.0", true},
      {"255.255.255.255", true},
      {" 192.168.001.010 ", true},  // trimmed, leading zeros allowed
      {"\t10.0.0.1\n", true},
      {"010.000.000.001", true},
      {"192.168.1", false},
      {"192.168.1.256", false},
      {"192.168.1.1a", false},
      {"192.168. 1.1", false},  // a blank inside a part
      {"192.168.1 .1", false},
      {"", false},
      {"   ", false},
      {"1.2.3.4.5", false},
      {"1..2.3", false},
      {".1.2.3", false},
      {"1.2.3.4.", false},
      {"0192.168.1.1", false},  // four digits
      {"-1.2.3.4", false},
      {"+1.2.3.4", false},
      {"1,2.3.4", false},
      {"a.b.c.d", false},
      {"999.1.1.1", false},
  };
  for (const auto& c : cases)
    EXPECT_EQ(isValidIpv4(c.text), c.valid) << '"' << c.text << '"';
}

TEST(Ipv4, NumbersPutTheFirstOctetInTheHighBits) {
  const struct {
    const char* text;
    std::uint32_t value;
    const char* back;
  } cases[] = {
      {"192.168.1.10", 0xC0A8010Au, "192.168.1.10"},
      {" 192.168.001.010 ", 0xC0A8010Au, "192.168.1.10"},
      {"0.0.0.0", 0u, "0.0.0.0"},
      {"255.255.255.255", 0xFFFFFFFFu, "255.255.255.255"},
      {"10.0.0.1", 0x0A000001u, "10.0.0.1"},
      {"1.2.3.4", 0x01020304u, "1.2.3.4"},
      {"100.200.205.99", 0x64C8CD63u, "100.200.205.99"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ipToNumber(c.text), c.value) << c.text;
    EXPECT_EQ(numberToIp(c.value), c.back);
  }
  // parseIpv4 yields std::nullopt where the text is invalid, here because one part is 256.
  EXPECT_EQ(parseIpv4("192.168.1.256"), std::nullopt);
}

TEST(Ipv4, NetworkAddressIsTheAddressUnderTheMask) {
  EXPECT_EQ(networkAddress("192.168.1.130", "255.255.255.128"), "192.168.1.128");
  EXPECT_EQ(networkAddress("172.16.200.7", "255.240.0.0"), "172.16.0.0");
  EXPECT_EQ(networkAddress("10.1.2.3", "0.0.0.0"), "0.0.0.0");
}

TEST(Ipv4, SameSubnetIsJudgedByTheMaskOfTheFirstSide) {
  const struct {
    const char *a, *mask, *b;
    bool same;
  } cases[] = {
      {"192.168.1.10", "255.255.255.0", "192.168.1.200", true},
      {"192.168.1.10", "255.255.255.0", "192.168.2.10", false},
      {"192.168.1.10", "255.255.0.0", "192.168.2.10", true},  // B's own /24 plays no part
      {"10.0.0.1", "255.0.0.0", "10.200.3.4", true},
      {"192.168.1.10", "255.255.255.128", "192.168.1.200", false},
      {" 192.168.001.010 ", " 255.255.255.0 ", "192.168.1.99", true},
      {"192.168.1.10", "255.255.255.0", "192.168.1.256", false},
      {"192.168.1", "255.255.255.0", "192.168.1.10", false},
      {"192.168.1.10", "", "192.168.1.10", false},
  };
  for (const auto& c : cases)
    EXPECT_EQ(sameSubnet(c.a, c.mask, c.b), c.same) << c.a << " " << c.mask << " " << c.b;
}

TEST(Ipv4, MasksAreOnesFollowedByZeros) {
  const struct {
    const char* mask;
    bool valid;
    int prefix;
  } cases[] = {
      {"0.0.0.0", true, 0},          {"128.0.0.0", true, 1},        {"255.0.0.0", true, 8},
      {"255.255.240.0", true, 20},   {"255.255.255.0", true, 24},   {" 255.255.255.252 ", true, 30},
      {"255.255.255.254", true, 31}, {"255.255.255.255", true, 32}, {"255.0.255.0", false, 16},
      {"0.255.255.255", false, 24},  {"255.255.255.1", false, 25},  {"255.255.253.0", false, 23},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(isValidMask(c.mask), c.valid) << c.mask;
    EXPECT_EQ(maskPrefixLength(c.mask), c.prefix) << c.mask;
  }
  EXPECT_FALSE(isValidMask("255.255.256.0"));
  EXPECT_FALSE(isValidMask(""));
}

// The prefix is rounded to the nearest integer and clamped to 0..32 before the mask is built. So
// 23.4 becomes /23, 23.6 becomes /24, 40 becomes /32, and both -5 and 0.4 become /0.
TEST(Ipv4, PrefixesAreRoundedAndClampedIntoMasks) {
  const struct {
    double prefix;
    const char* mask;
  } cases[] = {
      {0, "0.0.0.0"},          {1, "128.0.0.0"},        {8, "255.0.0.0"},      {23, "255.255.254.0"},
      {23.4, "255.255.254.0"}, {23.6, "255.255.255.0"}, {24, "255.255.255.0"}, {30, "255.255.255.252"},
      {32, "255.255.255.255"}, {40, "255.255.255.255"}, {-5, "0.0.0.0"},       {0.4, "0.0.0.0"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(prefixToMask(c.prefix), c.mask) << c.prefix;
}

// The text must be a valid address, then "/", then an unsigned decimal from 0 to 32, with only the
// outer whitespace trimmed. A missing slash, an empty prefix, a sign, a letter, or a bad address
// means no result.
TEST(Ipv4, CidrNeedsAValidAddressAndAPrefixUpTo32) {
  const struct {
    const char* text;
    const char* address;  // null: no result
    int prefix;
  } cases[] = {
      {"192.168.1.0/24", "192.168.1.0", 24},
      {" 10.0.0.0/8 ", "10.0.0.0", 8},
      {"0.0.0.0/0", "0.0.0.0", 0},
      {"10.1.1.1/32", "10.1.1.1", 32},
      {"10.0.0.0/33", nullptr, 0},
      {"10.0.0.0", nullptr, 0},
      {"10.0.0.0/", nullptr, 0},
      {"10.0.0.0/-1", nullptr, 0},
      {"10.0.0.0/2a", nullptr, 0},
      {"10.0.0.256/24", nullptr, 0},
      {"10.0.0/24", nullptr, 0},
      {"/24", nullptr, 0},
  };
  for (const auto& c : cases) {
    auto r = parseCidr(c.text);
    if (!c.address) {
      EXPECT_FALSE(r) << c.text;
      continue;
    }
    // ASSERT_TRUE returns from the whole test body, so a failure here skips every later case.
    ASSERT_TRUE(r) << c.text;
    EXPECT_EQ(r->address, c.address);
    EXPECT_EQ(r->prefix, c.prefix);
  }
}

// The class comes from the first octet alone: up to 127 is A (0 included), 128 to 191 is B, 192 to
// 223 is C, 224 to 239 is D, and 240 to 255 is E.
TEST(Ipv4, ClassFollowsTheFirstOctet) {
  const struct {
    const char* ip;
    const char* cls;
  } cases[] = {
      {"0.0.0.0", "A"},   {"10.0.0.1", "A"},  {"127.255.255.255", "A"}, {"128.0.0.0", "B"},
      {"191.1.1.1", "B"}, {"192.0.0.1", "C"}, {"223.255.0.1", "C"},     {"224.0.0.251", "D"},
      {"239.1.1.1", "D"}, {"240.0.0.1", "E"}, {"255.255.255.255", "E"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(ipClass(c.ip), c.cls) << c.ip;
}

// hostInRange keeps the range address's first three octets and sets the last one to the octet
// rounded and clamped to 0..254. So 10.5 becomes 11, -3 becomes 0, and 255 or 300 become 254. A
// range that fails to parse gives "".
TEST(Ipv4, HostsInARangeKeepTheFirstThreeOctets) {
  const struct {
    double octet;
    const char* host;
  } cases[] = {
      {10, "192.168.5.10"}, {10.4, "192.168.5.10"}, {10.5, "192.168.5.11"}, {0, "192.168.5.0"},
      {-3, "192.168.5.0"},  {254, "192.168.5.254"}, {255, "192.168.5.254"}, {300, "192.168.5.254"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(hostInRange("192.168.5.0/24", c.octet), c.host) << c.octet;
  // The range's own host part does not matter.
  EXPECT_EQ(hostInRange("10.20.30.99/16", 7), "10.20.30.7");
  EXPECT_EQ(hostInRange("10.20.30/24", 7), "");
}

// The offset is added to the last octet and the result is clamped to 0..254, with no carry into
// the third octet. INT_MAX and INT_MIN clamp instead of wrapping. An unparsable address gives "".
TEST(Ipv4, OffsetHostStaysWithin0To254) {
  const struct {
    const char* ip;
    int n;
    const char* host;
  } cases[] = {
      {"192.168.1.10", 5, "192.168.1.15"},      {"192.168.1.10", 0, "192.168.1.10"},
      {"192.168.1.250", 10, "192.168.1.254"},   {"192.168.1.10", 300, "192.168.1.254"},
      {"192.168.1.10", -20, "192.168.1.0"},     {"203.0.113.1", 1, "203.0.113.2"},
      {" 10.0.0.001 ", 1, "10.0.0.2"},          {"192.168.1.10", INT_MAX, "192.168.1.254"},
      {"192.168.1.10", INT_MIN, "192.168.1.0"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(offsetHost(c.ip, c.n), c.host) << c.ip << " + " << c.n;
  EXPECT_EQ(offsetHost("10.0.0", 1), "");
}

// Parameters are compared by name; their order carries no meaning.
using Params = std::map<std::string, std::string>;
// Turns the pairs into a map so that order does not matter. If a name appears twice, std::map
// keeps only the first value, so a repeated parameter would not show up here.
Params paramsOf(const std::vector<std::pair<std::string, std::string>>& p) {
  return {p.begin(), p.end()};
}

TEST(Ipv4, HostAddressesAreCheckedInOrder) {
  const struct {
    const char *ip, *mask, *key;
    Params params;
    Params keyParams;
  } cases[] = {
      {"", "255.255.255.0", "eng.invalidIp", {}, {{"ip", "eng.emptyParen"}}},
      {"   ", "255.255.255.0", "eng.invalidIp", {}, {{"ip", "eng.emptyParen"}}},
      {"192.168.1", "255.255.255.0", "eng.invalidIp", {{"ip", "192.168.1"}}, {}},
      {"192.168.1.1a", "255.0.255.0", "eng.invalidIp", {{"ip", "192.168.1.1a"}}, {}},  // address first
      {"192.168.1.10", "255.0.255.0", "eng.invalidMask", {{"mask", "255.0.255.0"}}, {}},
      {"192.168.1.10", "255.255.255.256", "eng.invalidMask", {{"mask", "255.255.255.256"}}, {}},
      {"192.168.1.10", "0.0.0.0", "eng.subnetmasker000", {}, {}},
      {"10.0.0.1", "255.255.255.254", "eng.subnetmaskerLaatGeenRuimte", {{"prefix", "31"}}, {}},
      {"10.0.0.1", "255.255.255.255", "eng.subnetmaskerLaatGeenRuimte", {{"prefix", "32"}}, {}},
      {"192.168.1.0",
       "255.255.255.0",
       "eng.isHetNetwerkadresVan",
       {{"ip", "192.168.1.0"}, {"numberToIp", "192.168.1.0"}, {"prefix", "24"}},
       {}},
      {"192.168.1.255",
       "255.255.255.0",
       "eng.isHetBroadcastadresVan",
       {{"ip", "192.168.1.255"}, {"numberToIp", "192.168.1.0"}, {"prefix", "24"}},
       {}},
      {" 172.16.255.255 ",
       "255.255.0.0",
       "eng.isHetBroadcastadresVan",
       {{"ip", "172.16.255.255"}, {"numberToIp", "172.16.0.0"}, {"prefix", "16"}},
       {}},
      {"192.168.1.3",
       "255.255.255.252",
       "eng.isHetBroadcastadresVan",
       {{"ip", "192.168.1.3"}, {"numberToIp", "192.168.1.0"}, {"prefix", "30"}},
       {}},
      {"192.168.1.4",
       "255.255.255.252",
       "eng.isHetNetwerkadresVan",
       {{"ip", "192.168.1.4"}, {"numberToIp", "192.168.1.4"}, {"prefix", "30"}},
       {}},
      {"192.168.1.1", "255.255.255.252", "", {}, {}},
      {"192.168.1.254", "255.255.255.0", "", {}, {}},
      {"192.168.001.010", "255.255.255.0", "", {}, {}},
      {"10.255.255.254", "255.0.0.0", "", {}, {}},
  };
  for (const auto& c : cases) {
    Message m = validateHostAddress(c.ip, c.mask);
    SCOPED_TRACE(std::string(c.ip) + " " + c.mask);
    EXPECT_EQ(m.key, c.key);
    EXPECT_EQ(paramsOf(m.params), c.params);
    EXPECT_EQ(paramsOf(m.keyParams), c.keyParams);
  }
}

TEST(Ipv4, OverlapIsJudgedUnderBothMasksAndSkipsTheOwnInterface) {
  const std::vector<InterfaceAddress> ifs = {
      {"Gi0/0", "192.168.1.1", "255.255.255.0"},
      {"Gi0/1", "10.0.0.1", "255.0.0.0"},
      {"Gi0/2", "172.16.0.1", ""},  // no valid mask: never overlaps
      {"Gi0/3", "192.168.1.129", "255.255.255.128"},
  };
  const struct {
    const char *ip, *mask, *own;
    const char* overlaps;  // null: none
  } cases[] = {
      {"192.168.1.50", "255.255.255.0", "Gi0/9", "Gi0/0"},
      {"192.168.1.200", "255.255.255.128", "Gi0/0", "Gi0/3"},  // own interface skipped
      {"192.168.1.200", "255.255.255.0", "Gi0/0", "Gi0/3"},
      {"192.168.1.50", "255.255.255.0", "Gi0/0", "Gi0/3"},    // the /24 holds Gi0/3's /25
      {"192.168.1.50", "255.255.255.128", "Gi0/0", nullptr},  // two halves of one /24
      {"192.168.0.1", "255.255.0.0", "Gi0/9", "Gi0/0"},       // a wider network covers it
      {"10.5.0.1", "255.255.0.0", "Gi0/9", "Gi0/1"},          // inside the other's wider network
      {"172.16.0.1", "255.255.0.0", "Gi0/9", nullptr},
      {"192.168.2.1", "255.255.255.0", "Gi0/9", nullptr},
  };
  for (const auto& c : cases) {
    // The result points into ifs, or is nullptr when nothing overlaps.
    const InterfaceAddress* hit = findOverlappingInterface(ifs, c.ip, c.mask, c.own);
    SCOPED_TRACE(std::string(c.ip) + "/" + c.mask + " as " + c.own);
    if (!c.overlaps) {
      EXPECT_EQ(hit, nullptr);
    } else {
      ASSERT_NE(hit, nullptr);
      EXPECT_EQ(hit->name, c.overlaps);
    }
  }
}

}  // namespace
}  // namespace orv::engine
