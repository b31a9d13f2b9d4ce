// A datagram on the service-discovery port: anything may arrive. What reads as a message writes out to
// bytes that read back to the same message.
#include <cstdint>
#include <cstdlib>

#include "link/dns_message.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (const auto message = orv::link::parseDnsMessage(data, size)) {
    const auto once = orv::link::encodeDnsMessage(*message);
    const auto back = orv::link::parseDnsMessage(once.data(), once.size());
    if (!back || orv::link::encodeDnsMessage(*back) != once) std::abort();
  }
  return 0;
}
