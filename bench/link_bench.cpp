// Encoding and reading the classroom link's most common PDUs: a ping request and its reply.
#include <benchmark/benchmark.h>

#include "link/pdu.h"

namespace {

orv::Value pingRequest() {
  using orv::Object;
  using orv::Value;
  // Fixed sample values, with the same id in request and reply and v set to 1 in both.
  return Value(Object{{"v", 1}, {"kind", "icmp-echo"}, {"id", "mj5x3k2a-17"}, {"srcIp", "192.168.1.10"},
                      {"dstIp", "192.168.1.77"}});
}

orv::Value pingReply() {
  using orv::Object;
  using orv::Value;
  return Value(Object{{"v", 1}, {"kind", "icmp-reply"}, {"id", "mj5x3k2a-17"}, {"ok", true}, {"targetLabel", "PC-7"}});
}

// Both PDUs are built once outside the loop, so each iteration times two encodings only.
void BM_EncodePingRequestAndReply(benchmark::State& state) {
  const orv::Value request = pingRequest(), reply = pingReply();
  for (auto _ : state) {
    benchmark::DoNotOptimize(orv::link::encodePdu(request));
    benchmark::DoNotOptimize(orv::link::encodePdu(reply));
  }
}
BENCHMARK(BM_EncodePingRequestAndReply);

// Encodes once before the loop, so the timed work is decoding the same two strings in every
// iteration.
void BM_DecodePingRequestAndReply(benchmark::State& state) {
  const std::string request = orv::link::encodePdu(pingRequest()), reply = orv::link::encodePdu(pingReply());
  for (auto _ : state) {
    benchmark::DoNotOptimize(orv::link::decodePdu(request));
    benchmark::DoNotOptimize(orv::link::decodePdu(reply));
  }
}
BENCHMARK(BM_DecodePingRequestAndReply);

}  // namespace

BENCHMARK_MAIN();
