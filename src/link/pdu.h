#pragma once
// The messages (PDUs) two linked copies of the program exchange: one JSON object per message, with
// `v` 1 and a `kind`. Everything received is checked field by field: an optional field that is invalid
// is dropped, a required one that is absent or invalid drops the whole PDU. Lengths count UTF-16 units,
// as the other side's text fields do.
#include <optional>
#include <string>
#include <string_view>

#include "base/value.h"

namespace orv::link {

/// The largest text the link carries (the host refuses more).
inline constexpr std::size_t kMaxPduBytes = 524288;
/// The largest file-sharing request or answer, in UTF-8 bytes.
inline constexpr std::size_t kMaxSmbBytes = 491520;
/// Deeper nesting than any PDU has is refused before it is read.
inline constexpr int kMaxPduDepth = 8;

bool isRequestKind(std::string_view kind);
bool isReplyKind(std::string_view kind);

/// A PDU as received: its fields checked and put in their order; nothing when it is not a valid PDU.
std::optional<Value> decodePdu(std::string_view text);
/// The same check on a PDU already read.
std::optional<Value> validatePdu(const Value& pdu);
/// A PDU as sent: compact JSON, fields in the order given.
std::string encodePdu(const Value& pdu);

/// An IPv4 address as PDUs carry it: at most 15 characters, trimmed four numbers 0–255 of one to three
/// digits.
bool isPduIpv4(const Value& v);

}  // namespace orv::link
