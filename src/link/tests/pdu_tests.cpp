// The PDU codec: what is kept, dropped or refused of what the other side sends.
#include "link/pdu.h"

#include <gtest/gtest.h>

#include "model/json.h"

namespace orv::link {
namespace {

// Long strings for testing the length limits.
std::string big(std::size_t n, char c = 'x') {
  return std::string(n, c);
}

// One received text and what must come of it: refused (nothing), or the PDU as read.
struct Case {
  // Names the case in failure messages.
  const char* what;
  std::string received;
  // The encoded form shows the field order, dropped fields and filled-in defaults all at once.
  const char* expected;  // compact JSON of the PDU as read; nullptr when it is dropped
};

// A case expected to be refused prints what was read anyway, if anything was. The ASSERT stops the
// test at the first expected PDU that fails to decode.
void check(const std::vector<Case>& cases) {
  for (const auto& c : cases) {
    const auto pdu = decodePdu(c.received);
    if (!c.expected) {
      EXPECT_FALSE(pdu) << c.what << ": " << (pdu ? encodePdu(*pdu) : "");
      continue;
    }
    ASSERT_TRUE(pdu) << c.what;
    EXPECT_EQ(encodePdu(*pdu), c.expected) << c.what;
  }
}

TEST(Pdu, TheEnvelopeNeedsVersionOneAKnownKindAndAnObject) {
  // Read fields come out in a fixed order: v, kind, then the kind's own fields. Unknown fields are
  // not kept. A name over 80 refuses the greeting. A bye's missing reason, or one of 301
  // characters, becomes "". The last case nests more than kMaxPduDepth levels.
  std::vector<Case> cases = {
      {"a greeting", R"({"v":1,"kind":"hello","peerName":"PC-Ann","sessionCode":"Lokaal-1"})",
       R"({"v":1,"kind":"hello","peerName":"PC-Ann","sessionCode":"Lokaal-1"})"},
      {"fields put in their order, unknown ones left",
       R"({"sessionCode":"","x":1,"peerName":"A","kind":"hello","v":1})",
       R"({"v":1,"kind":"hello","peerName":"A","sessionCode":""})"},
      {"version 2", R"({"v":2,"kind":"hello","peerName":"A","sessionCode":""})", nullptr},
      {"version as text", R"({"v":"1","kind":"hello","peerName":"A","sessionCode":""})", nullptr},
      {"no kind", R"({"v":1,"peerName":"A","sessionCode":""})", nullptr},
      {"an unknown kind", R"({"v":1,"kind":"telnet"})", nullptr},
      {"not an object", R"([1,2])", nullptr},
      {"not JSON", R"({"v":1,"kind":)", nullptr},
      {"a greeting without its code", R"({"v":1,"kind":"hello","peerName":"A"})", nullptr},
      {"a name over 80", R"({"v":1,"kind":"hello","peerName":")" + big(81) + R"(","sessionCode":""})", nullptr},
      {"bye without reason", R"({"v":1,"kind":"bye"})", R"({"v":1,"kind":"bye","reason":""})"},
      {"bye with a reason too long", R"({"v":1,"kind":"bye","reason":")" + big(301) + R"("})",
       R"({"v":1,"kind":"bye","reason":""})"},
      {"nesting deeper than any PDU", R"({"v":1,"kind":"bye","x":[[[[[[[[[1]]]]]]]]]})", nullptr},
  };
  check(cases);
  // Each emoji is four UTF-8 bytes but two UTF-16 units. Forty of them are 160 bytes yet 80 units,
  // which is exactly the name limit. One more "a" makes 81.
  std::string emoji;
  for (int i = 0; i < 40; ++i)
    emoji += "\xF0\x9F\x98\x80";
  EXPECT_TRUE(decodePdu(R"({"v":1,"kind":"hello","peerName":")" + emoji + R"(","sessionCode":""})"))
      << "40 emoji are 80 characters as the other side counts them";
  EXPECT_FALSE(decodePdu(R"({"v":1,"kind":"hello","peerName":")" + emoji + "a" + R"(","sessionCode":""})"));
}

TEST(Pdu, RequestsNeedTheirIdAndTheirRequiredFields) {
  // An address is checked trimmed but kept with its blanks. A port of 0 becomes 80. An invalid
  // optional part is dropped on its own: a negative count, a relay without a helper, only the
  // out-of-range vlanId, or credentials without a password. A missing action, an unknown action
  // kind, a save without content, or a share that is neither text nor null refuses the request.
  check({
      {"a ping", R"({"v":1,"kind":"icmp-echo","id":"k1-1","srcIp":"10.0.0.1","dstIp":"10.0.0.2"})",
       R"({"v":1,"kind":"icmp-echo","id":"k1-1","srcIp":"10.0.0.1","dstIp":"10.0.0.2"})"},
      {"a ping without id", R"({"v":1,"kind":"icmp-echo","srcIp":"10.0.0.1","dstIp":"10.0.0.2"})", nullptr},
      {"an id over 64", R"({"v":1,"kind":"icmp-echo","id":")" + big(65) + R"(","srcIp":"10.0.0.1","dstIp":"10.0.0.2"})",
       nullptr},
      {"a part above 255", R"({"v":1,"kind":"icmp-echo","id":"a","srcIp":"10.0.0.1","dstIp":"10.0.0.256"})", nullptr},
      {"three parts", R"({"v":1,"kind":"icmp-echo","id":"a","srcIp":"10.0.0.1","dstIp":"10.0.0"})", nullptr},
      {"four digits", R"({"v":1,"kind":"icmp-echo","id":"a","srcIp":"10.0.0.1","dstIp":"10.0.0.0001"})", nullptr},
      {"a long run of digits", R"({"v":1,"kind":"icmp-echo","id":"a","srcIp":"3309551615.2","dstIp":"10.0.0.1"})",
       nullptr},
      {"blanks around an address", R"({"v":1,"kind":"icmp-echo","id":"a","srcIp":" 10.0.0.1 ","dstIp":"10.0.0.2"})",
       R"({"v":1,"kind":"icmp-echo","id":"a","srcIp":" 10.0.0.1 ","dstIp":"10.0.0.2"})"},
      {"port 0 is read as 80", R"({"v":1,"kind":"http-request","id":"a","srcIp":"1.1.1.1","dstIp":"2.2.2.2","port":0})",
       R"({"v":1,"kind":"http-request","id":"a","srcIp":"1.1.1.1","dstIp":"2.2.2.2","port":80})"},
      {"port 8080", R"({"v":1,"kind":"http-request","id":"a","srcIp":"1.1.1.1","dstIp":"2.2.2.2","port":8080})",
       R"({"v":1,"kind":"http-request","id":"a","srcIp":"1.1.1.1","dstIp":"2.2.2.2","port":8080})"},
      {"a print job with a bad count",
       R"({"v":1,"kind":"print-job","id":"a","srcIp":"1.1.1.1","dstIp":"2.2.2.2","sourceLabel":"PC-1","document":"d","characters":-1})",
       R"({"v":1,"kind":"print-job","id":"a","srcIp":"1.1.1.1","dstIp":"2.2.2.2","sourceLabel":"PC-1","document":"d"})"},
      {"a DNS query without name", R"({"v":1,"kind":"dns-query","id":"a","srcIp":"1.1.1.1","dstIp":"2.2.2.2"})", nullptr},
      {"a DHCP discover with a relay missing its helper",
       R"({"v":1,"kind":"dhcp-discover","id":"a","clientKey":"pc1","relay":{"ip":"10.0.0.1","mask":"255.0.0.0"}})",
       R"({"v":1,"kind":"dhcp-discover","id":"a","clientKey":"pc1"})"},
      {"a DHCP request with a relay and a VLAN out of range",
       R"({"v":1,"kind":"dhcp-request","id":"a","clientKey":"pc1","ipAddress":"10.0.0.9","relay":{"ip":"10.0.0.1","mask":"255.0.0.0","helper":"10.0.0.5","vlanId":5000}})",
       R"({"v":1,"kind":"dhcp-request","id":"a","clientKey":"pc1","ipAddress":"10.0.0.9","relay":{"ip":"10.0.0.1","mask":"255.0.0.0","helper":"10.0.0.5"}})"},
      {"a file-share request without its action",
       R"({"v":1,"kind":"smb-request","id":"a","srcIp":"1.1.1.1","dstIp":"2.2.2.2","share":null})", nullptr},
      {"an unknown action", R"({"v":1,"kind":"smb-request","id":"a","srcIp":"1.1.1.1","dstIp":"2.2.2.2","share":"S","action":{"kind":"format"}})",
       nullptr},
      {"credentials with one part missing are dropped",
       R"({"v":1,"kind":"smb-request","id":"a","srcIp":"1.1.1.1","dstIp":"2.2.2.2","share":"S","credentials":{"username":"ann"},"action":{"kind":"open"}})",
       R"({"v":1,"kind":"smb-request","id":"a","srcIp":"1.1.1.1","dstIp":"2.2.2.2","share":"S","action":{"kind":"open"}})"},
      {"a save without content",
       R"({"v":1,"kind":"smb-request","id":"a","srcIp":"1.1.1.1","dstIp":"2.2.2.2","share":"S","action":{"kind":"save","name":"a.txt"}})",
       nullptr},
      {"a share that is neither text nor null",
       R"({"v":1,"kind":"smb-request","id":"a","srcIp":"1.1.1.1","dstIp":"2.2.2.2","share":5,"action":{"kind":"open"}})",
       nullptr},
  });
}

// An IKE proposal as the initiator sends it, with one policy and one transform set.
std::string ipsecEcho(const std::string& policy, const std::string& sets) {
  // The policy and set texts are spliced in raw, so an empty text gives an empty array.
  return R"({"v":1,"kind":"ipsec-echo","id":"a","srcIp":"1.1.1.1","dstIp":"2.2.2.2","ike":{"initiatorLabel":"R1","initiatorIp":"1.1.1.1","responderIp":"2.2.2.2","pskHash":null,"policies":[)" +
         policy + R"(],"transformSets":[)" + sets +
         R"(],"proxy":{"source":"10.0.0.0","sourceWildcard":"0.0.0.255","destination":"10.1.0.0","destinationWildcard":"0.0.0.255"}}})";
}

TEST(Pdu, AnIkeProposalIsWholeOrTheRequestIsDropped) {
  // A lifetime of 10 is out of range and reads as 86400.
  const std::string policy = R"({"encryption":"aes-256","hash":"sha256","authentication":"pre-share","group":14,"lifetime":10})";
  const std::string set = R"({"name":"TS","encryption":"esp-aes-256","integrity":"esp-sha-hmac","mode":"tunnel"})";
  const auto ok = decodePdu(ipsecEcho(policy, set));
  ASSERT_TRUE(ok);
  EXPECT_EQ(ok->get("ike")->get("policies")->asArray()[0].get("lifetime")->asInt(), 86400) << "out of range";
  EXPECT_TRUE(decodePdu(ipsecEcho(policy, ""))) << "no transform sets is allowed";
  EXPECT_FALSE(decodePdu(ipsecEcho("", set))) << "at least one policy";
  // A policy with encryption "aes" and no lifetime makes the whole request drop, not just the
  // policy.
  EXPECT_FALSE(decodePdu(ipsecEcho(R"({"encryption":"aes","hash":"sha256","authentication":"pre-share","group":14})", set)));
  EXPECT_FALSE(decodePdu(ipsecEcho(R"({"encryption":"des","hash":"md5","authentication":"pre-share","group":3})", set)));
  // Builds eleven copies of the policy, one more than the limit.
  std::string eleven = policy;
  for (int i = 0; i < 10; ++i)
    eleven += "," + policy;
  EXPECT_FALSE(decodePdu(ipsecEcho(eleven, set))) << "at most ten policies";
  // A transform set with an unknown mode drops the request too.
  EXPECT_FALSE(decodePdu(ipsecEcho(policy, R"({"name":"TS","encryption":"esp-aes-256","integrity":"esp-sha-hmac","mode":"x"})")));
}

TEST(Pdu, RepliesKeepTheValidOptionalFields) {
  std::string printers;
  for (int i = 0; i < 250; ++i)
    printers += std::string(i ? "," : "") + R"({"label":"P)" + std::to_string(i) + R"(","ipAddress":")" +
                (i == 3 ? "300.0.0.1" : "10.0.0." + std::to_string(i % 250)) + R"("})";
  // A reason over 40 characters, an unknown page kind and a notFound of false are each dropped. A
  // lease gets an empty gateway (for the number 5) and an empty dns. A share's path is emptied,
  // and anonymousAccess 1 becomes false. A file without sizeKb refuses the whole answer.
  check({
      {"a ping reply", R"({"v":1,"kind":"icmp-reply","id":"a","ok":true,"targetLabel":"PC-2"})",
       R"({"v":1,"kind":"icmp-reply","id":"a","ok":true,"targetLabel":"PC-2"})"},
      {"a reply without ok", R"({"v":1,"kind":"icmp-reply","id":"a"})", nullptr},
      {"a reason too long is dropped", R"({"v":1,"kind":"icmp-reply","id":"a","ok":false,"reason":")" + big(41) + R"("})",
       R"({"v":1,"kind":"icmp-reply","id":"a","ok":false})"},
      {"an unknown page kind", R"({"v":1,"kind":"http-response","id":"a","ok":true,"page":"ftp","html":"<p>"})",
       R"({"v":1,"kind":"http-response","id":"a","ok":true,"html":"<p>"})"},
      {"notFound only when true", R"({"v":1,"kind":"dns-response","id":"a","ok":false,"notFound":false})",
       R"({"v":1,"kind":"dns-response","id":"a","ok":false})"},
      {"a lease without mask is dropped",
       R"({"v":1,"kind":"dhcp-offer","id":"a","ok":true,"lease":{"ipAddress":"10.0.0.9"},"serverLabel":"S"})",
       R"({"v":1,"kind":"dhcp-offer","id":"a","ok":true,"serverLabel":"S"})"},
      {"a lease fills gateway and DNS",
       R"({"v":1,"kind":"dhcp-ack","id":"a","ok":true,"lease":{"subnetMask":"255.0.0.0","ipAddress":"10.0.0.9","gateway":5}})",
       R"({"v":1,"kind":"dhcp-ack","id":"a","ok":true,"lease":{"ipAddress":"10.0.0.9","subnetMask":"255.0.0.0","gateway":"","dns":""}})"},
      {"a share loses its path",
       R"({"v":1,"kind":"smb-response","id":"a","ok":true,"share":{"id":"s1","name":"Docs","path":"C:\\Shares\\Docs","files":[{"id":"f","name":"a.txt","sizeKb":1,"content":"hi"}],"anonymousAccess":1}})",
       R"({"v":1,"kind":"smb-response","id":"a","ok":true,"share":{"id":"s1","name":"Docs","files":[{"id":"f","name":"a.txt","sizeKb":1,"content":"hi"}],"anonymousAccess":false,"path":""}})"},
      {"one file without a size drops the answer",
       R"({"v":1,"kind":"smb-response","id":"a","ok":true,"shares":[{"id":"s1","name":"Docs","files":[{"id":"f","name":"a.txt"}]}]})",
       nullptr},
  });
  const auto list = decodePdu(R"({"v":1,"kind":"printer-list","id":"a","ok":true,"printers":[)" + printers + "]}");
  ASSERT_TRUE(list);
  // Only the first 200 printers are read, and the one with the bad address is dropped: 200 − 1 =
  // 199.
  EXPECT_EQ(list->get("printers")->asArray().size(), 199u) << "the first 200, less the one with a bad address";
}

}  // namespace
}  // namespace orv::link
