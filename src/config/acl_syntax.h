#pragma once
// Access-list rules as the router console reads and writes them.
#include <optional>
#include <string>
#include <vector>

#include "base/message.h"
#include "base/value.h"

namespace orv::config {

/// A rule read from its words, or the message that refuses it.
struct RuleParse {
  std::optional<Object> rule;
  Message error;        // a catalogue message
  std::string literal;  // a fixed text ("% Incomplete command.", the leftover word)
};

/// A standard entry: `permit|deny SOURCE` after the list number.
RuleParse parseStandardEntry(int number, const std::vector<std::string>& words);
/// An extended rule: `permit|deny PROTO SRC [PORT] DST [PORT] [echo|echo-reply] [established]`.
RuleParse parseExtendedRule(const std::vector<std::string>& words);
/// A rule as the console shows it: "permit tcp any host 10.0.0.5 eq www".
std::string renderRule(const Value& rule);
/// A standard entry as show running-config writes it, after "access-list N ".
std::string renderStandard(const Value& entry);

}  // namespace orv::config
