// A PDU from the other copy of the program: whatever arrives is checked, and what passes encodes to a
// text that reads back to the same PDU.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "link/pdu.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  if (const auto pdu = orv::link::decodePdu(text)) {
    const std::string once = orv::link::encodePdu(*pdu);
    // Escapes may make the text longer than what came in; past the smaller limit it need not fit again.
    if (once.size() > orv::link::kMaxSmbBytes) return 0;
    const auto back = orv::link::decodePdu(once);
    if (!back || orv::link::encodePdu(*back) != once) std::abort();
  }
  return 0;
}
