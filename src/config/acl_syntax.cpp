/*
 * Turns the words of access-list commands into rule objects, and turns stored rules back into
 * console text. parseStandardEntry and parseExtendedRule return a RuleParse that holds either the
 * rule or a refusal, which is a catalogue Message or a literal console line. The extended parser
 * moves one index through the words with readAddress and readPort, and each of them advances it
 * past the words it used. renderRule and renderStandard write stored rules in the same form the
 * parsers accept. The console finds duplicate rules by comparing rendered text, so parsing and
 * then rendering must give one text for each meaning.
 */
#include "config/acl_syntax.h"

#include <algorithm>
#include <cctype>

#include "base/text.h"
#include "config/cli_parser.h"
#include "engine/ipv4.h"

namespace orv::config {

namespace {

const std::pair<const char*, int> kPortNames[] = {
    {"ftp-data", 20}, {"ftp", 21},    {"ssh", 22},     {"telnet", 23},
    {"smtp", 25},     {"domain", 53}, {"bootps", 67},  {"bootpc", 68},
    {"tftp", 69},     {"www", 80},    {"http", 80},    {"pop3", 110},
    {"snmp", 161},    {"https", 443}, {"isakmp", 500}, {"non500-isakmp", 4500}};
// The ports written by name.
const std::pair<int, const char*> kNamedPorts[] = {
    {20, "ftp-data"}, {21, "ftp"},     {23, "telnet"},         {25, "smtp"}, {53, "domain"},
    {67, "bootps"},   {68, "bootpc"},  {69, "tftp"},           {80, "www"},  {110, "pop3"},
    {161, "snmp"},    {500, "isakmp"}, {4500, "non500-isakmp"}};

// Builds a refusal that carries a catalogue message; the rule stays empty, and callers use that to
// tell failure from success.
RuleParse refuse(Message m) {
  RuleParse r;
  r.error = std::move(m);
  return r;
}
// Builds a refusal whose text the console prints unchanged, with no catalogue lookup.
RuleParse refuseLiteral(std::string text) {
  RuleParse r;
  r.literal = std::move(text);
  return r;
}

// Names are tried before digits. Otherwise the word must be one to five digits, so stoi cannot
// overflow, and values above 65535 are refused: "8080" gives 8080, while "70000", "-1" and "" give
// none. "0" is accepted.
std::optional<int> portOf(const std::string& word) {
  const std::string w = toLower(word);
  for (const auto& [name, port] : kPortNames)
    if (w == name) return port;
  if (w.empty() || w.size() > 5 || !std::all_of(w.begin(), w.end(), ::isdigit)) return std::nullopt;
  const int p = std::stoi(w);
  return p <= 65535 ? std::optional<int>(p) : std::nullopt;
}

// Reverses portOf for display: it takes the first kNamedPorts entry with this number, or else
// writes the decimal digits, so 443 stays "443".
std::string portText(int port) {
  for (const auto& [p, name] : kNamedPorts)
    if (p == port) return name;
  return std::to_string(port);
}

bool validWildcard(const std::string& w) {
  return engine::isValidIpv4(w) && engine::isValidMask(engine::numberToIp(~engine::ipToNumber(w)));
}

// An address: any, host A, or A W. `i` moves past it.
struct Address {
  // For the A W form, address already has the wildcard bits cleared; wildcard keeps the typed
  // word, trimmed.
  std::string address, wildcard;
};
// On failure it sets fail and leaves i where it was. Running out of words is refused in two ways:
// the source gets the literal incomplete-command line, and the destination gets a catalogue
// message.
std::optional<Address> readAddress(const std::vector<std::string>& w, std::size_t& i, RuleParse& fail,
                                   bool destination) {
  if (i >= w.size()) {
    fail = destination ? refuse({"dev.incompleteCommandZetOok", {}, {}}) : refuseLiteral(kIncomplete);
    return std::nullopt;
  }
  // Lowercased, so "ANY" and "Host" are accepted; the address words themselves are passed on as
  // typed.
  const std::string first = toLower(w[i]);
  if (first == "any") {
    ++i;
    return Address{"0.0.0.0", "255.255.255.255"};
  }
  if (first == "host") {
    if (i + 1 >= w.size() || !engine::isValidIpv4(w[i + 1])) {
      fail = refuse({"dev.invalidIpv4AdresAchter", {}, {}});
      return std::nullopt;
    }
    i += 2;
    return Address{trim(w[i - 1]), "0.0.0.0"};
  }
  if (!engine::isValidIpv4(w[i])) {
    fail = refuse({"dev.isGeenIpv4Adres", {{"v", w[i]}}, {}});
    return std::nullopt;
  }
  if (i + 1 >= w.size() || !validWildcard(w[i + 1])) {
    fail = refuse({"dev.zetEenWildcardAchter", {{"v", w[i]}, {"v2", w[i]}}, {}});
    return std::nullopt;
  }
  const std::uint32_t wc = engine::ipToNumber(w[i + 1]);
  Address a{engine::numberToIp(engine::ipToNumber(w[i]) & ~wc), trim(w[i + 1])};
  i += 2;
  return a;
}

// An optional port condition after an address (TCP and UDP).
bool readPort(const std::vector<std::string>& w, std::size_t& i, Object& rule, const char* field,
              RuleParse& fail) {
  // A missing operator is not an error. The function returns true with i and rule untouched, so
  // the next address is read from the same word.
  if (i >= w.size()) return true;
  const std::string op = toLower(w[i]);
  if (op == "range") {
    // A word that is no port is named; a missing or reversed pair asks for the range's form.
    for (std::size_t k = i + 1; k < std::min(i + 3, w.size()); ++k)
      if (!portOf(w[k])) {
        fail = refuse({"dev.onbekendePoortGebruikEen", {{"v", w[k]}}, {}});
        return false;
      }
    // -1 marks a port that is missing. "range 80 20" gives a > b and is refused in the same way as
    // a missing pair.
    const int a = i + 1 < w.size() ? portOf(w[i + 1]).value_or(-1) : -1;
    const int b = i + 2 < w.size() ? portOf(w[i + 2]).value_or(-1) : -1;
    if (a < 0 || b < 0 || a > b) {
      fail = refuse({"dev.gebruikRangeVanTot", {}, {}});
      return false;
    }
    // Stored as {op: "range", port: a, to: b}; rule.set replaces any earlier value of this field.
    rule.set(field, Object{{"op", "range"}, {"port", a}, {"to", b}});
    i += 3;
    return true;
  }
  // Any other word is left to the caller; it may be the destination address or a trailing keyword.
  if (op != "eq" && op != "neq" && op != "gt" && op != "lt") return true;
  if (i + 1 >= w.size()) {
    fail = refuseLiteral(kIncomplete);
    return false;
  }
  const auto p = portOf(w[i + 1]);
  if (!p) {
    fail = refuse({"dev.onbekendePoortGebruikEen", {{"v", w[i + 1]}}, {}});
    return false;
  }
  // op is stored lowercased: "EQ www" stores {op: "eq", port: 80}, which is written back as "eq
  // www".
  rule.set(field, Object{{"op", op}, {"port", *p}});
  i += 2;
  return true;
}

// Reverses readAddress's three forms using the wildcard alone: all ones gives "any", all zeros
// gives "host A", and anything else gives "A W".
std::string addressText(const Value& rule, const char* address, const char* wildcard) {
  const std::string a = rule.stringOr(address), w = rule.stringOr(wildcard);
  if (w == "255.255.255.255") return "any";
  if (w == "0.0.0.0") return "host " + a;
  return a + " " + w;
}

// An absent or non-object condition renders as nothing, so rules without ports get no extra gap;
// the text begins with a space so it can follow the address.
std::string portCondition(const Value& rule, const char* field) {
  const Value* c = rule.get(field);
  if (!c || !c->isObject()) return {};
  const std::string op = c->stringOr("op");
  const int port = static_cast<int>(c->numberOr("port", 0));
  if (op == "range")
    return " range " + portText(port) + " " + portText(static_cast<int>(c->numberOr("to", 0)));
  return " " + op + " " + portText(port);
}

}  // namespace

// words starts at the action, after "access-list N". The action may be any non-empty prefix of
// permit or deny, such as "per" or "d", and it is stored in full.
RuleParse parseStandardEntry(int number, const std::vector<std::string>& w) {
  if (w.size() < 2) return refuseLiteral(kIncomplete);
  const std::string action = toLower(w[0]);
  std::string full;
  for (const char* a : {"permit", "deny"})
    if (std::string(a).rfind(action, 0) == 0 && !action.empty()) full = a;
  if (full.empty()) return refuseLiteral(kInvalidInput);
  std::string network, wildcard = "0.0.0.0";
  const std::string source = toLower(w[1]);
  if (source == "any") {
    network = "0.0.0.0";
    wildcard = "255.255.255.255";
  } else if (source == "host") {
    if (w.size() < 3) return refuseLiteral(kIncomplete);
    if (!engine::isValidIpv4(w[2])) return refuse({"dev.invalidIpv4Adres", {}, {}});
    network = trim(w[2]);
  } else {
    if (!engine::isValidIpv4(w[1])) return refuse({"dev.invalidIpv4Adres", {}, {}});
    if (w.size() >= 3) {
      if (!validWildcard(w[2])) return refuse({"dev.isGeenGeldigeWildcard", {{"wildcard", w[2]}}, {}});
      wildcard = trim(w[2]);
    }
    network = engine::numberToIp(engine::ipToNumber(w[1]) & ~engine::ipToNumber(wildcard));
  }
  RuleParse r;
  r.rule = Object{{"number", number}, {"action", full}, {"network", network}, {"wildcard", wildcard}};
  return r;
}

// Unlike the standard form, the action must be spelled in full. Words are read in a fixed order:
// source, port, destination, port, ICMP type, established. Any word left after that is refused by
// name, so "permit ip any any log" fails at 'log'.
RuleParse parseExtendedRule(const std::vector<std::string>& w) {
  if (w.empty()) return refuseLiteral(kIncomplete);
  const std::string action = toLower(w[0]);
  if (action != "permit" && action != "deny") return refuse({"dev.beginEenRegelMet", {}, {}});
  if (w.size() < 2) return refuseLiteral(kIncomplete);
  const std::string protocol = toLower(w[1]);
  if (protocol != "ip" && protocol != "icmp" && protocol != "tcp" && protocol != "udp" && protocol != "esp")
    return refuse({"dev.onbekendProtocolGebruikIp", {{"v", w[1]}}, {}});
  Object rule{{"action", action}, {"protocol", protocol}};
  RuleParse fail;
  std::size_t i = 2;
  const auto source = readAddress(w, i, fail, false);
  if (!source) return fail;
  rule.set("source", source->address);
  rule.set("sourceWildcard", source->wildcard);
  // Port conditions are read only for tcp and udp. For other protocols a word such as "eq" is left
  // over and refused at the end.
  const bool ports = protocol == "tcp" || protocol == "udp";
  if (ports && !readPort(w, i, rule, "sourcePort", fail)) return fail;
  const auto destination = readAddress(w, i, fail, true);
  if (!destination) return fail;
  rule.set("destination", destination->address);
  rule.set("destinationWildcard", destination->wildcard);
  if (ports && !readPort(w, i, rule, "destinationPort", fail)) return fail;
  if (protocol == "icmp" && i < w.size() && (toLower(w[i]) == "echo" || toLower(w[i]) == "echo-reply"))
    rule.set("icmpType", toLower(w[i++]));
  if (protocol == "tcp" && i < w.size() && toLower(w[i]) == "established") {
    rule.set("established", true);
    ++i;
  }
  if (i < w.size()) return refuseLiteral("% Invalid input detected at '" + w[i] + "'.");
  RuleParse r;
  r.rule = std::move(rule);
  return r;
}

std::string renderRule(const Value& rule) {
  std::string out = rule.stringOr("action") + " " + rule.stringOr("protocol") + " " +
                    addressText(rule, "source", "sourceWildcard") + portCondition(rule, "sourcePort") + " " +
                    addressText(rule, "destination", "destinationWildcard") +
                    portCondition(rule, "destinationPort");
  if (!rule.stringOr("icmpType").empty()) out += " " + rule.stringOr("icmpType");
  if (rule.boolOr("established", false)) out += " established";
  return out;
}

// An empty wildcard is written as a host entry, the same as 0.0.0.0.
std::string renderStandard(const Value& entry) {
  const std::string action = entry.stringOr("action");
  const std::string wildcard = entry.stringOr("wildcard");
  if (wildcard == "255.255.255.255") return action + " any";
  if (wildcard == "0.0.0.0" || wildcard.empty()) return action + " host " + entry.stringOr("network");
  return action + " " + entry.stringOr("network") + " " + wildcard;
}

}  // namespace orv::config
