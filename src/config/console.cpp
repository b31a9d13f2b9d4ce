/*
 * Runs one router's console. A line typed by the user is echoed into the log, expanded against the
 * keyword tree of the current mode and passed to that mode's handler. The handler edits a private
 * copy of the router's configuration record (m_record) and may move the console to another mode.
 * submit reports what the caller must act on: a changed record, a new hostname, a ping or
 * traceroute to run, or counters and security associations to clear. The mode and the sub-mode
 * context (interface, list, routing process and IPsec names) persist between calls; after a ping,
 * submit ignores lines until pingFinished is called.
 */
#include "config/console.h"

#include <algorithm>
#include <cctype>
#include <regex>

#include "base/text.h"
#include "config/acl_syntax.h"
#include "config/console_words.h"
#include "engine/ipv4.h"
#include "model/ports.h"

namespace orv::config {

namespace {

using words::arrayField;
using words::isNumber;
using words::joinFrom;

std::vector<std::string> splitWords(const std::string& s) { return words::split(s); }

bool isLower(const std::vector<std::string>& w, std::size_t i, const char* word) { return words::is(w, i, word); }

// Whether a line typed in a configuration sub-mode is a command of the configuration mode.
bool isGlobalIn(CliMode mode, const std::vector<std::string>& w) {
  // Decides on the expanded words whether a sub-mode line belongs to the configuration mode;
  // dispatch then sends it to runGlobal instead of the sub-mode's handler.
  if (w.empty()) return false;
  const std::string first = toLower(w[0]);
  const bool no = first == "no";
  // For "no X" the command is the second word and a points past it, so "no ip route ..." and "ip
  // route ..." test the same words.
  const std::string cmd = no && w.size() > 1 ? toLower(w[1]) : first;
  const std::size_t a = no ? 2 : 1;  // the word after the command
  // True for "ip route" and "ip access-list".
  const bool ipWith = cmd == "ip" && (isLower(w, a, "route") || isLower(w, a, "access-list"));
  switch (mode) {
    case CliMode::ConfigIf:
      if (first == "hostname") return true;
      if (cmd == "interface" || cmd == "access-list" || cmd == "router") return true;
      if (cmd == "ip" && isLower(w, a, "route")) return true;
      // In interface mode "no ip access-list" is not treated as global.
      if (!no && cmd == "ip" && isLower(w, a, "access-list")) return true;
      if (cmd == "ip" && isLower(w, a, "nat") && isLower(w, a + 1, "inside") && isLower(w, a + 2, "source"))
        return true;
      // "crypto map NAME" with three words, and any "no crypto map", apply to the interface and
      // stay here. A longer "crypto map NAME SEQ ..." and every other crypto command go to the
      // configuration mode.
      if (cmd == "crypto") return !isLower(w, a, "map") || (!no && w.size() > 3);
      return false;
    case CliMode::ConfigRouter:
      if (first == "hostname" || first == "access-list") return true;
      if (cmd == "interface" || cmd == "router" || cmd == "crypto") return true;
      // In router mode "no ip route" is global, but "no ip access-list" is not.
      return (cmd == "ip" && isLower(w, a, "route")) || (!no && ipWith);
    case CliMode::ConfigExtNacl:
      // In the list mode only the first word counts, so "no interface" stays here, where "no"
      // belongs to the list itself.
      if (first == "interface" || first == "access-list" || first == "hostname") return true;
      return cmd == "crypto" || (cmd == "ip" && isLower(w, a, "access-list"));
    case CliMode::ConfigIsakmp:
    case CliMode::ConfigCryptoMap:
    case CliMode::ConfigCryptoTrans:
      if (first == "hostname" || first == "router") return true;
      if (cmd == "interface" || cmd == "access-list" || cmd == "crypto") return true;
      // In the IPsec modes every "no ip ..." line, plus "ip route" and "ip access-list", goes to
      // the configuration mode.
      return (no && cmd == "ip") || ipWith;
    default:
      // User, privileged and configuration modes never route through here.
      return false;
  }
}

// In interface mode the suffix depends on whether the interface name has a dot.
const char* modeSuffix(CliMode mode, bool subinterface) {
  switch (mode) {
    case CliMode::User:
      return ">";
    case CliMode::Privileged:
      return "#";
    case CliMode::Config:
      return "(config)#";
    case CliMode::ConfigIf:
      return subinterface ? "(config-subif)#" : "(config-if)#";
    case CliMode::ConfigRouter:
      return "(config-router)#";
    case CliMode::ConfigExtNacl:
      return "(config-ext-nacl)#";
    case CliMode::ConfigIsakmp:
      return "(config-isakmp)#";
    case CliMode::ConfigCryptoMap:
      return "(config-crypto-map)#";
    case CliMode::ConfigCryptoTrans:
      return "(cfg-crypto-trans)#";
  }
  // Keeps the function returning a value for values outside the listed enumerators.
  return "#";
}

}  // namespace

RouterConsole::RouterConsole(const model::Device& router, i18n::Lang lang, const CommandTrees& trees)
    : m_trees(trees), m_lang(lang), m_router(router) {
  // m_record starts as a copy of the router's stored record, or as an empty object when there is
  // none or it is not an object; interfaceRecord and the handlers rely on it being an object.
  m_record = router.enterpriseRouter && router.enterpriseRouter->isObject() ? *router.enterpriseRouter
                                                                            : Value(Object{});
}

// Translates with the language fixed at construction.
std::string RouterConsole::t(const char* key, std::vector<std::pair<std::string, std::string>> params) const {
  return i18n::translate(m_lang, Message{key, std::move(params), {}});
}

std::string RouterConsole::prompt() const {
  // For example, label R1 with interface GigabitEthernet0/0.10 gives "R1(config-subif)#".
  return m_router.label + modeSuffix(m_mode, m_interface.find('.') != std::string::npos);
}

// In model port order; runningConfig lists interfaces in this order, and typed interface names are
// checked against this list.
std::vector<std::string> RouterConsole::physicalNames() const {
  std::vector<std::string> out;
  for (int i = 0; i < model::portCount(m_router); ++i)
    out.push_back(model::portName(m_router, i));
  return out;
}

std::optional<std::string> RouterConsole::interfaceName(const std::string& typed) const {
  // Accepts, in any case, g followed by letters, optional blanks, slot/port and an optional .sub:
  // "gi0/1", "G 0/01", "gig0/0.20". Each part has at most 3, 3 and 5 digits, so stoi cannot
  // overflow.
  static const std::regex pattern(R"(^g[a-z]*\s*(\d{1,3})/(\d{1,3})(\.(\d{1,5}))?$)", std::regex::icase);
  std::smatch m;
  const std::string text = trim(typed);
  if (!std::regex_match(text, m, pattern)) return std::nullopt;
  const std::string physical =
      "GigabitEthernet" + std::to_string(std::stoi(m[1].str())) + "/" + std::to_string(std::stoi(m[2].str()));
  const auto names = physicalNames();
  if (std::find(names.begin(), names.end(), physical) == names.end()) return std::nullopt;
  if (!m[4].matched) return physical;
  const int sub = std::stoi(m[4].str());
  // The subinterface number must be 1 to 4094, so ".0" and ".5000" give none.
  if (sub < 1 || sub > 4094) return std::nullopt;
  return physical + "." + std::to_string(sub);
}

std::string RouterConsole::invalidInterface(const std::string& typed) const {
  const auto names = physicalNames();
  std::string join;
  for (const auto& n : names)
    join += (join.empty() ? "" : ", ") + n;
  // The message lists every physical name, joined with commas, and gives the first one as an
  // example; v is empty when the router has no ports.
  return t("dev.invalidInterfaceGeldigSubinterface",
           {{"ifaceArg", typed}, {"join", join}, {"v", names.empty() ? "" : names.front()}});
}

Object& RouterConsole::interfaceRecord(const std::string& name) {
  Object& r = m_record.asObject();
  // A name with a dot goes under subinterfaces, and any other name goes under interfaces.
  const bool sub = name.find('.') != std::string::npos;
  const char* group = sub ? "subinterfaces" : "interfaces";
  if (!r.find(group) || !r.find(group)->isObject()) r.set(group, Object{});
  Object& all = r.find(group)->asObject();
  // The group and the entry are created on demand; a new entry holds an empty address and mask.
  // The returned reference points into m_record.
  if (!all.find(name) || !all.find(name)->isObject())
    all.set(name, Object{{"ipAddress", ""}, {"subnetMask", ""}});
  return all.find(name)->asObject();
}

ConsoleResult RouterConsole::submit(const std::string& lineIn, const model::Device& router,
                                    int maxNameLength) {
  ConsoleResult result;
  // m_router is replaced as well, so a label changed elsewhere shows up in the prompt.
  m_router = router;
  // The copy follows the stored record, so that an undo or another window's save is not written back.
  if (router.enterpriseRouter && router.enterpriseRouter->isObject()) m_record = *router.enterpriseRouter;
  const std::string line = trim(lineIn);
  // An empty line, or any line while a ping runs, does nothing: no echo, no history, no result.
  if (line.empty() || m_pingPending) return result;
  const std::string echo = prompt() + " " + line;
  m_typed = line;
  // "?" lines are echoed and answered but are not stored in history and change nothing. The "?" is
  // cut off, and whether a blank precedes it decides between word help and next-word help.
  if (line.back() == '?') {
    m_log.push_back(echo);
    for (auto& l : helpLines(m_trees, m_trees.root(m_mode), line.substr(0, line.size() - 1), m_lang))
      m_log.push_back(std::move(l));
    return result;
  }
  m_history.push_back(line);
  // Any new line ends history browsing.
  m_historyAt = -1;
  const Expansion e = expandLine(m_trees.root(m_mode), line);
  // A ping or traceroute works in every mode, with or without "do".
  auto w = splitWords(toLower(e.error.empty() ? e.text : line));
  // "do" is dropped, so "do ping" and "ping" are the same. "tracert" is matched here although no
  // tree holds it, so it arrives unexpanded.
  if (!w.empty() && w[0] == "do") w.erase(w.begin());
  if (!w.empty() && (w[0] == "ping" || w[0] == "traceroute" || w[0] == "tracert")) {
    m_log.push_back(echo);
    const auto typed = splitWords(e.error.empty() ? e.text : line);
    const std::size_t at = typed.size() - w.size() + 1;
    // "ping" alone leaves no target.
    if (at >= typed.size()) {
      m_log.push_back(kIncomplete);
      return result;
    }
    m_pingPending = true;
    // The flag is true for traceroute and tracert. The ping bypasses dispatch, so it works even in
    // user mode and changes no record.
    result.ping = ConsolePing{typed[at], w[0] != "ping"};
    return result;
  }
  m_log.push_back(echo);
  // A line with an ambiguous word is echoed with the ambiguity message, and nothing runs.
  if (!e.error.empty()) {
    m_log.push_back(e.error);
    return result;
  }
  // Snapshot used below to detect changes and the parts that require clearing SAs.
  const Value before = m_record;
  Output out = dispatch(e.text, m_mode);
  for (auto& l : out.lines)
    m_log.push_back(std::move(l));
  if (out.hostname) {
    // config() checks the name's syntax; only the length limit comes from the caller. A name that
    // is too long is refused with a message, and the record is not affected by it.
    if (static_cast<int>(out.hostname->size()) > maxNameLength) {
      m_log.push_back(t("dev.hostnaamTeLang", {{"max", std::to_string(maxNameLength)}}));
    } else {
      result.hostname = out.hostname;
      m_router.label = *out.hostname;
    }
  }
  // Whole records are compared by value, so a command that writes the value already stored reports
  // no change.
  result.recordChanged = !(m_record == before);
  if (result.recordChanged) tidyRecord();
  result.clearCounters = out.clearCounters;
  result.clearSas = out.clearSas;
  // Any difference in these four parts, including a part appearing or disappearing, asks the
  // caller to clear SAs in the same way "clear crypto" does.
  for (const char* key : {"ipsec", "interfaces", "subinterfaces", "extendedAcls"}) {
    const Value* was = before.get(key);
    const Value* now = m_record.get(key);
    if ((was == nullptr) != (now == nullptr) || (was && !(*was == *now))) result.clearSas = true;
  }
  return result;
}

// Ends the wait started in submit; until this is called, every later line is ignored.
void RouterConsole::pingFinished(const std::vector<std::string>& lines) {
  for (const auto& l : lines)
    m_log.push_back(l);
  m_pingPending = false;
}

std::optional<std::string> RouterConsole::complete(const std::string& line) const {
  return completeLine(m_trees.root(m_mode), line);
}

std::optional<std::string> RouterConsole::historyUp() {
  if (m_history.empty()) return std::nullopt;
  // m_historyAt -1 means not browsing. The first Up gives the newest line, and further Ups move
  // back and stop at the oldest: with lines a, b, c, Up gives c, b, a, a.
  m_historyAt = m_historyAt < 0 ? static_cast<int>(m_history.size()) - 1 : std::max(0, m_historyAt - 1);
  return m_history[static_cast<std::size_t>(m_historyAt)];
}

std::optional<std::string> RouterConsole::historyDown() {
  // Down without browsing gives an empty line. Stepping past the newest line ends browsing and
  // also gives an empty line: after Up gives c, Down gives "".
  if (m_historyAt < 0) return std::string();
  if (++m_historyAt >= static_cast<int>(m_history.size())) {
    m_historyAt = -1;
    return std::string();
  }
  return m_history[static_cast<std::size_t>(m_historyAt)];
}

// expanded is expandLine's text, so keywords arrive as full words. mode is passed separately
// because handlers change m_mode while they run.
RouterConsole::Output RouterConsole::dispatch(const std::string& expanded, CliMode mode) {
  const auto w = splitWords(expanded);
  Output out;
  const std::string first = w.empty() ? std::string() : toLower(w[0]);
  // "end" from any mode but user goes to privileged mode and drops the sub-mode context.
  if (first == "end" && w.size() == 1 && mode != CliMode::User) {
    m_mode = CliMode::Privileged;
    clearContext();
    return out;
  }
  // exit steps back one level: sub-modes go to configuration mode with the context cleared,
  // configuration goes to privileged, and privileged goes to user. In user mode it does nothing.
  if (first == "exit" && w.size() == 1) {
    if (mode == CliMode::Config) {
      m_mode = CliMode::Privileged;
    } else if (mode == CliMode::Privileged) {
      m_mode = CliMode::User;
    } else if (mode != CliMode::User) {
      m_mode = CliMode::Config;
      clearContext();
    }
    return out;
  }
  // User mode accepts only enable here; ping and traceroute were already handled in submit.
  if (mode == CliMode::User) {
    if (first == "enable" && w.size() == 1)
      m_mode = CliMode::Privileged;
    else
      out.lines.push_back(kInvalidInput);
    return out;
  }
  // In privileged mode "do" is not special; it falls through to privileged(), which refuses it.
  if (first == "do" && mode != CliMode::Privileged) {
    if (w.size() == 1) {
      out.lines.push_back(kIncomplete);
      return out;
    }
    // The context is put back after the command, so "do disable" or "do configure terminal" cannot
    // move the console out of the current mode.
    const Context keep = context();
    Output inner = privileged(std::vector<std::string>(w.begin() + 1, w.end()));
    setContext(keep);
    return inner;
  }
  // show works in every mode from privileged on, without "do".
  if (first == "show") return show(w);
  if (mode == CliMode::Privileged) return privileged(w);
  if (mode == CliMode::Config) return config(w);
  // Tried before the sub-mode's own handler, so global commands typed in a sub-mode run as they
  // would in configuration mode.
  if (isGlobalIn(mode, w)) return runGlobal(w);
  switch (mode) {
    case CliMode::ConfigIf:
      return configIf(w);
    case CliMode::ConfigExtNacl:
      return configAcl(w);
    case CliMode::ConfigRouter:
      return configRouter(w);
    case CliMode::ConfigIsakmp:
      return configIsakmp(w);
    case CliMode::ConfigCryptoMap:
      return configCryptoMap(w);
    case CliMode::ConfigCryptoTrans:
      return configCryptoTrans(w);
    default:
      break;
  }
  out.lines.push_back(kInvalidInput);
  return out;
}

RouterConsole::Context RouterConsole::context() const {
  // Captures the mode and every sub-mode name, so that "do" and runGlobal can put them back.
  return {m_mode, m_interface, m_acl, m_process, m_transformSet, m_mapName, m_isakmp, m_mapSeq};
}

void RouterConsole::setContext(const Context& c) {
  m_mode = c.mode;
  m_interface = c.interface;
  m_acl = c.acl;
  m_process = c.process;
  m_transformSet = c.transformSet;
  m_mapName = c.mapName;
  m_isakmp = c.isakmp;
  m_mapSeq = c.mapSeq;
}

void RouterConsole::clearContext() {
  // Keeps the mode but clears the names, so a new sub-mode never sees the previous one's interface
  // or list.
  const CliMode mode = m_mode;
  setContext(Context{});
  m_mode = mode;
}

RouterConsole::Output RouterConsole::runGlobal(const std::vector<std::string>& w) {
  // Runs a configuration-mode command from a sub-mode, and undoes it if it is refused.
  const Context before = context();
  const Value record = m_record;
  const bool ipsecMode = before.mode == CliMode::ConfigIsakmp || before.mode == CliMode::ConfigCryptoMap ||
                         before.mode == CliMode::ConfigCryptoTrans;
  m_mode = CliMode::Config;
  clearContext();
  Output out = config(w);
  // A refusal is a line starting with '%', or starting with "ERROR" in the IPsec modes; when
  // out.notice is set, the lines are not taken as a refusal.
  const bool refused = !out.notice && std::any_of(out.lines.begin(), out.lines.end(), [&](const std::string& l) {
    return l.rfind('%', 0) == 0 || (ipsecMode && l.rfind("ERROR", 0) == 0);
  });
  // A refusal leaves the sub-mode and the configuration as they were; otherwise the console is where
  // the command leaves it: in its own mode, or in the configuration mode.
  if (refused) {
    setContext(before);
    // Restoring the record also undoes any partial edit the refused command made before it failed.
    m_record = record;
  }
  return out;
}

// Receives privileged-mode lines and the words after "do" from other modes.
RouterConsole::Output RouterConsole::privileged(const std::vector<std::string>& w) {
  Output out;
  const std::string first = w.empty() ? std::string() : toLower(w[0]);
  if (first == "show") return show(w);
  if (first == "configure") {
    // configure takes exactly one more word, terminal.
    if (w.size() == 1)
      out.lines.push_back(kIncomplete);
    else if (isLower(w, 1, "terminal") && w.size() == 2)
      m_mode = CliMode::Config;
    else
      out.lines.push_back(kInvalidInput);
    return out;
  }
  // Also reached through "do", where dispatch puts the mode back afterwards.
  if ((first == "disable" || first == "exit") && w.size() == 1) {
    m_mode = CliMode::User;
    return out;
  }
  // "write" and "write memory" only print the usual confirmation; this method writes nothing.
  if (first == "write" && (w.size() == 1 || (w.size() == 2 && isLower(w, 1, "memory")))) {
    out.lines = {"Building configuration...", "[OK]"};
    return out;
  }
  // At most 4 words: "clear access-list counters 101" names list 101, and without that word
  // clearCounters is an empty string. The caller does the clearing.
  if (first == "clear" && isLower(w, 1, "access-list") && isLower(w, 2, "counters") && w.size() <= 4) {
    out.clearCounters = w.size() == 4 ? w[3] : std::string();
    return out;
  }
  if (first == "clear" && isLower(w, 1, "crypto") && (isLower(w, 2, "sa") || isLower(w, 2, "isakmp")) &&
      w.size() == 3) {
    out.clearSas = true;
    return out;
  }
  // Only the usual dialogue lines are printed.
  if (first == "copy" && w.size() == 3 && isLower(w, 1, "running-config") &&
      isLower(w, 2, "startup-config")) {
    out.lines = {"Destination filename [startup-config]? startup-config", "Building configuration...",
                 "[OK]"};
    return out;
  }
  out.lines.push_back(kInvalidInput);
  return out;
}

// The extended list with this id, or none.
static Value* extendedList(Value& record, const std::string& id) {
  // The pointer points into the extendedAcls array and becomes invalid once that array grows, so
  // callers look the list up again after adding one.
  Value* lists = record.asObject().find("extendedAcls");
  if (!lists || !lists->isArray()) return nullptr;
  for (auto& l : lists->asArray())
    if (l.isObject() && l.stringOr("id") == id) return &l;
  return nullptr;
}

// Adds one rule to list id and creates the list when it is absent. With seq given, a stored rule
// with that number causes a refusal. Without seq, a rule with the same rendered text is silently
// skipped, and a new rule gets the highest number plus 10: an empty list gives 10, and numbers 10
// and 25 give 35. Returns the lines to print, which are empty on success.
std::vector<std::string> RouterConsole::addExtendedRule(const std::string& id,
                                                        const std::vector<std::string>& words,
                                                        std::optional<int> seq) {
  const RuleParse parsed = parseExtendedRule(words);
  // A literal refusal is printed as is; otherwise the catalogue message is translated.
  if (!parsed.rule) return {parsed.literal.empty() ? t(parsed.error) : parsed.literal};
  Value* list = extendedList(m_record, id);
  if (!list) {
    arrayField(m_record, "extendedAcls").push_back(Object{{"id", id}, {"rules", Array{}}});
    // Looked up again because push_back may have moved the stored lists.
    list = extendedList(m_record, id);
  }
  Object& l = list->asObject();
  if (!l.find("rules") || !l.find("rules")->isArray()) l.set("rules", Array{});
  Array& rules = l.find("rules")->asArray();
  int highest = 0;
  for (const auto& r : rules) {
    const int s = static_cast<int>(r.numberOr("seq", 0));
    highest = std::max(highest, s);
    if (seq && s == *seq)
      return {t("dev.duplicateSequenceNumberRegel",
                {{"seq", std::to_string(*seq)}, {"seq2", std::to_string(*seq)}})};
  }
  const std::string rendered = renderRule(Value(*parsed.rule));
  // Comparison is by rendered text, so a typed "eq 80" matches a stored rule that renders as "eq
  // www".
  if (!seq)
    for (const auto& r : rules)
      if (renderRule(r) == rendered) return {};  // already there
  Object rule = *parsed.rule;
  rule.set("seq", seq ? *seq : highest + 10);
  // The new rule is rebuilt with seq as its first key, followed by the other keys in parse order.
  rules.push_back(Object{});
  // The sequence number first, as stored lists have it.
  Object ordered{{"seq", rule.find("seq")->asInt()}};
  for (const auto& [k, v] : rule)
    if (k != "seq") ordered.set(k, v);
  rules.back() = Value(std::move(ordered));
  // A stable sort keeps rules with equal numbers in order; an explicit "15 permit ..." lands
  // between 10 and 20.
  std::stable_sort(rules.begin(), rules.end(), [](const Value& a, const Value& b) {
    return a.numberOr("seq", 0) < b.numberOr("seq", 0);
  });
  return {};
}

RouterConsole::Output RouterConsole::accessLists(const std::vector<std::string>& w) {
  Output out;
  // access-list N ...
  if (w.size() < 2) {
    out.lines.push_back(kIncomplete);
    return out;
  }
  // Words that are not numbers become -1 and fall through to the unsupported-number message.
  const int number = isNumber(w[1]) ? std::stoi(w[1]) : -1;
  if (number >= 1 && number <= 99) {
    // Needs at least the action and the source after "access-list N".
    if (w.size() < 4) {
      out.lines.push_back(kIncomplete);
      return out;
    }
    const RuleParse parsed = parseStandardEntry(number, std::vector<std::string>(w.begin() + 2, w.end()));
    if (!parsed.rule) {
      out.lines.push_back(parsed.literal.empty() ? t(parsed.error) : parsed.literal);
      return out;
    }
    Array& entries = arrayField(m_record, "accessLists");
    const Value entry(*parsed.rule);
    // An entry with the same number, action, network and wildcard as a stored one is not added
    // twice; entries keep the order they were added in.
    if (std::find(entries.begin(), entries.end(), entry) == entries.end()) entries.push_back(entry);
    return out;
  }
  if (number >= 100 && number <= 199) {
    // Numbered extended lists share the store of named lists, with the number as text for the id,
    // and get automatic sequence numbers.
    out.lines = addExtendedRule(std::to_string(number), std::vector<std::string>(w.begin() + 2, w.end()),
                                std::nullopt);
    return out;
  }
  out.lines.push_back(t("dev.deOrvToolKent"));
  return out;
}

RouterConsole::Output RouterConsole::natRule(const std::vector<std::string>& w, bool remove) {
  Output out;
  // [no] ip nat inside source list ACL interface IF overload
  const std::size_t at = remove ? 1 : 0;
  static const char* const kHead[] = {"inside", "source", "list"};
  // The words after "ip nat" must be inside, source and list; expandLine has already spelled these
  // keywords in full.
  for (std::size_t k = 0; k < 3; ++k) {
    if (at + 2 + k >= w.size()) {
      out.lines.push_back(kIncomplete);
      return out;
    }
    if (!isLower(w, at + 2 + k, kHead[k])) {
      out.lines.push_back(kInvalidInput);
      return out;
    }
  }
  const std::size_t a = at + 5;
  if (a >= w.size()) {
    out.lines.push_back(kIncomplete);
    return out;
  }
  const std::string acl = w[a];
  // After "list" the tree has a leaf, so the rest arrives as typed; "interface" and "overload" are
  // matched here by any prefix of at least two letters, such as "in" or "ov".
  const auto prefixOf = [](const std::string& word, const char* full) {
    const std::string l = toLower(word);
    return l.size() >= 2 && std::string(full).rfind(l, 0) == 0;
  };
  // The interface may be typed with a space ("gi 0/1").
  std::size_t next = a + 2;
  std::string typedInterface = next < w.size() ? w[next] : std::string();
  // Two words are joined only when the first is g followed by letters and the second starts with a
  // digit; next then moves to the port word.
  if (next + 1 < w.size() && std::regex_match(w[next + 1], std::regex(R"(^[0-9][0-9/.]*$)")) &&
      std::regex_match(w[next], std::regex("^g[a-z]*$", std::regex::icase))) {
    typedInterface += " " + w[next + 1];
    ++next;
  }
  const auto name = interfaceName(typedInterface);
  const bool physical = name && name->find('.') == std::string::npos;
  // True when the whole tail is present and valid, with overload as the last word. It is used only
  // for removal, which then takes just that interface's rule; "no ip nat inside source list 1"
  // alone removes the list's rules for every interface.
  const bool restValid = a + 1 < w.size() && prefixOf(w[a + 1], "interface") && physical &&
                         next + 1 < w.size() && prefixOf(w[next + 1], "overload") && next + 2 == w.size();
  Array& rules = arrayField(m_record, "natRules");
  // acl may be stored as a number or a string and is compared as text, so 1 and "1" match.
  auto aclText = [](const Value& v) {
    const Value* x = v.get("acl");
    return !x ? std::string() : x->isString() ? x->asString() : std::to_string(x->asInt());
  };
  if (remove) {
    const auto n = std::erase_if(rules, [&](const Value& r) {
      return aclText(r) == acl && (!restValid || r.stringOr("outsideInterface") == *name);
    });
    if (n == 0) out.lines.push_back(t("dev.dezeNatRegelBestaat"));
    return out;
  }
  // A numbered list must be 1 to 199; any named list is accepted.
  if (isNumber(acl) && (std::stoi(acl) < 1 || std::stoi(acl) > 199)) {
    out.lines.push_back(t("dev.gebruikEenStandaardAccess"));
    return out;
  }
  if (a + 1 >= w.size()) {
    out.lines.push_back(kIncomplete);
    return out;
  }
  if (!prefixOf(w[a + 1], "interface")) {
    out.lines.push_back(kInvalidInput);
    return out;
  }
  if (a + 2 >= w.size()) {
    out.lines.push_back(kIncomplete);
    return out;
  }
  const auto names = physicalNames();
  // Subinterfaces and unknown names are refused, and the example given is the last physical port.
  if (!physical) {
    out.lines.push_back(t("dev.invalidInterfaceGebruikDe",
                          {{"ifaceArg", typedInterface}, {"v", names.empty() ? "" : names.back()}}));
    return out;
  }
  if (next + 1 >= w.size()) {
    out.lines.push_back(t("dev.zetOverloadAchterDe"));
    return out;
  }
  if (!prefixOf(w[next + 1], "overload") || next + 2 < w.size()) {
    out.lines.push_back(kInvalidInput);
    return out;
  }
  // Replaces an existing rule for the same list and interface, so repeating the command keeps one
  // rule.
  std::erase_if(rules,
                [&](const Value& r) { return aclText(r) == acl && r.stringOr("outsideInterface") == *name; });
  rules.push_back(
      Object{{"acl", isNumber(acl) ? Value(std::stoi(acl)) : Value(acl)}, {"outsideInterface", *name}});
  return out;
}

// Handles configuration-mode commands; runGlobal also sends global commands from sub-modes here.
// Words arrive expanded.
RouterConsole::Output RouterConsole::config(const std::vector<std::string>& w) {
  Output out;
  const std::string first = w.empty() ? std::string() : toLower(w[0]);
  if (first == "access-list") return accessLists(w);
  if (first == "no" && isLower(w, 1, "access-list")) {
    if (w.size() < 3) {
      out.lines.push_back(kIncomplete);
      return out;
    }
    // 100 to 199 removes the extended list with that id. Anything else removes every standard
    // entry whose number prints the same as the typed word. Removing nothing is silent.
    const int number = isNumber(w[2]) ? std::stoi(w[2]) : -1;
    if (number >= 100 && number <= 199) {
      std::erase_if(arrayField(m_record, "extendedAcls"),
                    [&](const Value& l) { return l.stringOr("id") == w[2]; });
    } else {
      std::erase_if(arrayField(m_record, "accessLists"), [&](const Value& e) {
        const Value* n = e.get("number");
        return n && n->isNumber() && std::to_string(n->asInt()) == w[2];
      });
    }
    return out;
  }
  if (first == "router" || (first == "no" && isLower(w, 1, "router"))) return routerProcess(w);
  if (first == "crypto" || (first == "no" && isLower(w, 1, "crypto"))) return crypto(w);
  if (first == "no" && isLower(w, 1, "interface")) {
    if (w.size() < 3) {
      out.lines.push_back(kIncomplete);
      return out;
    }
    const std::string typed = joinFrom(w, 2);
    const auto name = interfaceName(typed);
    if (!name) {
      out.lines.push_back(invalidInterface(typed));
      return out;
    }
    const auto dot = name->find('.');
    // Only subinterfaces can be removed; physical interfaces are refused, and an absent
    // subinterface is reported with its parent and number.
    if (dot == std::string::npos) {
      out.lines.push_back(t("dev.eenFysiekeInterfaceKan"));
      return out;
    }
    Value* subs = m_record.asObject().find("subinterfaces");
    if (!subs || !subs->isObject() || !subs->asObject().find(*name)) {
      out.lines.push_back(t("dev.subinterfaceBestaatNiet",
                            {{"parent", name->substr(0, dot)}, {"subId", name->substr(dot + 1)}}));
      return out;
    }
    // Erases only the subinterface's own record.
    subs->asObject().erase(*name);
    return out;
  }
  if (first == "ip" && isLower(w, 1, "nat")) return natRule(w, false);
  if (first == "no" && isLower(w, 1, "ip") && isLower(w, 2, "nat")) return natRule(w, true);
  if (first == "ip" && isLower(w, 1, "access-list")) {
    if (w.size() < 3) {
      out.lines.push_back(kIncomplete);
      return out;
    }
    if (isLower(w, 2, "standard")) {
      out.lines.push_back(t("dev.deOrvToolKent2"));
      return out;
    }
    if (!isLower(w, 2, "extended")) {
      out.lines.push_back(kInvalidInput);
      return out;
    }
    if (w.size() < 4) {
      out.lines.push_back(kIncomplete);
      return out;
    }
    const std::string name = w[3];
    // A numbered extended list must be 100 to 199, while a name such as BLOCK is accepted.
    if (isNumber(name) && (std::stoi(name) < 100 || std::stoi(name) > 199)) {
      out.lines.push_back(t("dev.eenGenummerdeExtendedAccess"));
      return out;
    }
    // Entering the mode creates an empty list, so configAcl always finds it.
    if (!extendedList(m_record, name))
      arrayField(m_record, "extendedAcls").push_back(Object{{"id", name}, {"rules", Array{}}});
    m_mode = CliMode::ConfigExtNacl;
    m_acl = name;
    return out;
  }
  if (first == "no" && isLower(w, 1, "ip") && isLower(w, 2, "access-list")) {
    // Needs "no ip access-list extended NAME"; a list that is absent is ignored without a message.
    if (w.size() < 5 || !isLower(w, 3, "extended")) {
      out.lines.push_back(w.size() < 5 ? kIncomplete : kInvalidInput);
      return out;
    }
    std::erase_if(arrayField(m_record, "extendedAcls"),
                  [&](const Value& l) { return l.stringOr("id") == w[4]; });
    return out;
  }
  if (first == "hostname") {
    if (w.size() == 1) {
      out.lines.push_back(kIncomplete);
    } else if (w.size() > 2) {
      out.lines.push_back(kInvalidInput);
    } else {
      // Must start with a letter and use only letters, digits and hyphens, with at most 63
      // characters and no trailing hyphen: "R1" passes, while "1R" and "R1-" are refused. submit
      // checks the length against maxNameLength.
      static const std::regex valid("^[A-Za-z][A-Za-z0-9-]{0,62}$");
      if (!std::regex_match(w[1], valid) || w[1].back() == '-')
        out.lines.push_back(t("dev.ongeldigeHostnaamBeginMet"));
      else
        out.hostname = w[1];
    }
    return out;
  }
  if (first == "interface") {
    if (w.size() == 1) {
      out.lines.push_back(kIncomplete);
      return out;
    }
    // The rest of the line is joined, so "interface gi 0/1" works.
    const std::string typed = joinFrom(w, 1);
    const auto name = interfaceName(typed);
    if (!name) {
      out.lines.push_back(invalidInterface(typed));
      return out;
    }
    // Entering creates the record, so "interface g0/0.10" on its own adds the subinterface.
    interfaceRecord(*name);
    m_mode = CliMode::ConfigIf;
    m_interface = *name;
    return out;
  }
  if (first == "ip" && isLower(w, 1, "route")) {
    if (w.size() < 5) {
      out.lines.push_back(kIncomplete);
      return out;
    }
    const std::string net = trim(w[2]), mask = trim(w[3]), hop = trim(w[4]);
    if (!engine::isValidIpv4(net) || !engine::isValidIpv4(mask) || !engine::isValidIpv4(hop)) {
      out.lines.push_back(t("dev.invalidIpv4AdresOf"));
      return out;
    }
    if (!engine::isValidMask(mask)) {
      out.lines.push_back(t("dev.isGeenGeldigSubnetmasker", {{"mask", mask}}));
      return out;
    }
    const std::uint32_t n = engine::ipToNumber(net) & engine::ipToNumber(mask);
    if (n != engine::ipToNumber(net)) {
      out.lines.push_back(t("dev.inconsistentAddressAndMask", {{"numberToIp", engine::numberToIp(n)}}));
      return out;
    }
    Object& r = m_record.asObject();
    if (!r.find("staticRoutes") || !r.find("staticRoutes")->isArray()) r.set("staticRoutes", Array{});
    Array& routes = r.find("staticRoutes")->asArray();
    const Value route = Object{{"prefix", net}, {"mask", mask}, {"nextHop", hop}};
    // An identical route is not stored twice.
    if (std::find(routes.begin(), routes.end(), route) == routes.end()) routes.push_back(route);
    return out;
  }
  // The words are compared as typed. Without a next hop, every route with that prefix and mask is
  // removed; a next hop narrows the removal to that route.
  if (first == "no" && isLower(w, 1, "ip") && isLower(w, 2, "route")) {
    if (w.size() < 5) {
      out.lines.push_back(kIncomplete);
      return out;
    }
    Object& r = m_record.asObject();
    Value* list = r.find("staticRoutes");
    std::size_t removed = 0;
    if (list && list->isArray())
      removed = std::erase_if(list->asArray(), [&](const Value& v) {
        return v.stringOr("prefix") == w[3] && v.stringOr("mask") == w[4] &&
               (w.size() < 6 || v.stringOr("nextHop") == w[5]);
      });
    if (removed == 0) out.lines.push_back("%No matching route to delete");
    return out;
  }
  out.lines.push_back(kInvalidInput);
  return out;
}

RouterConsole::Output RouterConsole::configIf(const std::vector<std::string>& w) {
  Output out;
  const std::string first = w.empty() ? std::string() : toLower(w[0]);
  // The interface mode works on m_interface, and a dot in its name marks a subinterface.
  const bool sub = m_interface.find('.') != std::string::npos;
  // Created when absent, so every command below has a record to edit.
  Object& rec = interfaceRecord(m_interface);
  // isGlobalIn has already sent other crypto commands to the configuration mode, so what arrives
  // here concerns the interface's map.
  if (first == "crypto" || (first == "no" && isLower(w, 1, "crypto"))) return interfaceCryptoMap(w, rec);
  if (first == "description") {
    // The text as typed, spaces and all: what follows the command's first word.
    const std::size_t at = m_typed.find_first_of(" \t");
    // at is searched for in the raw line, whose first word may be an abbreviation; the expanded
    // words only confirm that some text follows.
    if (w.size() < 2 || at == std::string::npos) {
      out.lines.push_back(kIncomplete);
    } else {
      rec.set("description", trim(m_typed.substr(at)));
    }
    return out;
  }
  if (first == "shutdown" && w.size() == 1) {
    rec.set("shutdown", true);
    return out;
  }
  if (first == "no" && isLower(w, 1, "shutdown") && w.size() == 2) {
    // A physical interface keeps an explicit false, which is written as "no shutdown"; a
    // subinterface loses the key.
    if (sub)
      rec.erase("shutdown");
    else
      rec.set("shutdown", false);
    return out;
  }
  if (first == "no" && isLower(w, 1, "description")) {
    rec.erase("description");
    return out;
  }
  if (first == "ip" && isLower(w, 1, "address")) {
    if (w.size() == 2) {
      out.lines.push_back(kIncomplete);
      return out;
    }
    // DHCP is allowed only on a physical interface; it sets the mode and clears any static
    // address.
    if (isLower(w, 2, "dhcp") && w.size() == 3) {
      if (sub) {
        out.lines.push_back(t("dev.ipAddressDhcpKan"));
        return out;
      }
      rec.set("ipMode", "dhcp");
      rec.set("ipAddress", "");
      rec.set("subnetMask", "");
      return out;
    }
    if (w.size() < 4) {
      out.lines.push_back(kIncomplete);
      return out;
    }
    // A subinterface needs its VLAN from encapsulation dot1Q first.
    if (sub && !rec.find("vlanId")) {
      out.lines.push_back(t("dev.configuringIpRoutingOn"));
      out.lines.push_back(t("dev.stelEerstEncapsulationDot1q"));
      return out;
    }
    const std::string a = trim(w[2]), m = trim(w[3]);
    if (!engine::isValidIpv4(a) || !engine::isValidIpv4(m)) {
      out.lines.push_back(t("dev.invalidIpv4AdresOf"));
      return out;
    }
    if (Message problem = engine::validateHostAddress(a, m); !problem.empty()) {
      out.lines.push_back("% " + i18n::translate(m_lang, problem));
      return out;
    }
    // Each interface has its own subnet.
    std::vector<engine::InterfaceAddress> others;
    // Collects every interface and subinterface that does not use DHCP; findOverlappingInterface
    // also receives the name being configured.
    for (const char* group : {"interfaces", "subinterfaces"})
      if (const Value* all = m_record.get(group); all && all->isObject())
        for (const auto& [name, v] : all->asObject())
          if (v.isObject() && v.stringOr("ipMode") != "dhcp")
            others.push_back({name, trim(v.stringOr("ipAddress")), trim(v.stringOr("subnetMask"))});
    if (const auto* clash = engine::findOverlappingInterface(others, a, m, m_interface)) {
      out.lines.push_back(t("dev.overlapsWith", {{"numberToIp", engine::numberToIp(engine::ipToNumber(a) &
                                                                                   engine::ipToNumber(m))},
                                                 {"name", clash->name}}));
      out.lines.push_back(
          t("dev.datSubnetZitAl",
            {{"name", clash->name}, {"ipAddress", clash->ipAddress}, {"subnetMask", clash->subnetMask}}));
      return out;
    }
    rec.set("ipAddress", a);
    rec.set("subnetMask", m);
    // Subinterfaces never get an ipMode.
    if (!sub) rec.set("ipMode", "static");
    return out;
  }
  if (first == "no" && isLower(w, 1, "ip") && isLower(w, 2, "address")) {
    // A physical interface returns to static mode with a blank address.
    if (!sub) rec.set("ipMode", "static");
    rec.set("ipAddress", "");
    rec.set("subnetMask", "");
    return out;
  }
  if (first == "ip" && isLower(w, 1, "helper-address")) {
    if (w.size() < 3)
      out.lines.push_back(kIncomplete);
    else if (!engine::isValidIpv4(w[2]))
      out.lines.push_back(t("dev.invalidIpv4Adres"));
    else
      rec.set("helperAddress", trim(w[2]));
    return out;
  }
  if (first == "no" && isLower(w, 1, "ip") && isLower(w, 2, "helper-address")) {
    rec.erase("helperAddress");
    return out;
  }
  if (first == "ip" && isLower(w, 1, "nat")) {
    // Exactly "ip nat inside" or "ip nat outside"; the word is stored lowercased and replaces the
    // previous one.
    if (w.size() == 3 && (isLower(w, 2, "inside") || isLower(w, 2, "outside")))
      rec.set("nat", toLower(w[2]));
    else
      out.lines.push_back(w.size() == 2 ? kIncomplete : kInvalidInput);
    return out;
  }
  if (first == "no" && isLower(w, 1, "ip") && isLower(w, 2, "nat")) {
    // Either direction word removes the setting, whichever one was set.
    if (w.size() == 4 && (isLower(w, 3, "inside") || isLower(w, 3, "outside")))
      rec.erase("nat");
    else
      out.lines.push_back(w.size() == 3 ? kIncomplete : kInvalidInput);
    return out;
  }
  if (first == "ip" && isLower(w, 1, "access-group")) {
    if (w.size() < 3) {
      out.lines.push_back(kIncomplete);
      return out;
    }
    // The direction is the last word and the list is the third: "ip access-group 101 in" stores in
    // = "101". There is one list per direction, replaced on repeat.
    const std::string dir = w.size() > 3 ? toLower(w.back()) : std::string();
    if (dir != "in" && dir != "out") {
      out.lines.push_back(t("dev.zetInOfOut"));
      return out;
    }
    if (!rec.find("accessGroup") || !rec.find("accessGroup")->isObject()) rec.set("accessGroup", Object{});
    rec.find("accessGroup")->asObject().set(dir, w[2]);
    return out;
  }
  if (first == "no" && isLower(w, 1, "ip") && isLower(w, 2, "access-group")) {
    const std::string dir = w.size() > 3 ? toLower(w.back()) : std::string();
    if (dir != "in" && dir != "out") {
      // Three words or fewer is incomplete; a longer line without in or out gets the direction
      // message.
      out.lines.push_back(w.size() <= 3 ? kIncomplete : t("dev.zetInOfOut"));
      return out;
    }
    if (Value* g = rec.find("accessGroup"); g && g->isObject()) {
      g->asObject().erase(dir);
      // An empty object is dropped, so runningConfig has nothing to write.
      if (g->asObject().empty()) rec.erase("accessGroup");
    }
    return out;
  }
  if (first == "ip" && isLower(w, 1, "ospf")) {
    if (w.size() == 2 || (isLower(w, 2, "cost") && w.size() == 3)) {
      out.lines.push_back(kIncomplete);
      return out;
    }
    if (!isLower(w, 2, "cost")) {
      out.lines.push_back(kInvalidInput);
      return out;
    }
    // A word that is not a number becomes 0 and is refused like an out-of-range cost.
    const int cost = isNumber(w[3]) ? std::stoi(w[3]) : 0;
    if (cost < 1 || cost > 65535)
      out.lines.push_back(t("dev.ongeldigeKostenKies1"));
    else
      rec.set("ospfCost", cost);
    return out;
  }
  if (first == "no" && isLower(w, 1, "ip") && isLower(w, 2, "ospf")) {
    rec.erase("ospfCost");
    return out;
  }
  // On a physical interface, encapsulation is refused before its words are checked.
  if (first == "encapsulation" && !sub) {
    out.lines.push_back(t("dev.encapsulationStelJeIn", {{"name", m_interface}}));
    return out;
  }
  if (first == "encapsulation") {
    if (w.size() == 1 || (isLower(w, 1, "dot1q") && w.size() == 2)) {
      out.lines.push_back(kIncomplete);
      return out;
    }
    if (!isLower(w, 1, "dot1q")) {
      out.lines.push_back(kInvalidInput);
      return out;
    }
    if (!sub) {
      out.lines.push_back(t("dev.encapsulationStelJeIn", {{"name", m_interface}}));
      return out;
    }
    const std::string& v = w[2];
    // At most five digits, so stoi cannot overflow; "abc" or an empty word gives 0 and is refused.
    const bool digits = !v.empty() && v.size() <= 5 && std::all_of(v.begin(), v.end(), ::isdigit);
    const int vlan = digits ? std::stoi(v) : 0;
    const std::string parent = m_interface.substr(0, m_interface.find('.'));
    if (vlan < 1 || vlan > 4094) {
      out.lines.push_back(t("dev.ongeldigVlanId1"));
      return out;
    }
    // VLAN 1 is refused with the native-VLAN message, which names the parent.
    if (vlan == 1) {
      out.lines.push_back(t("dev.vlanIsHetNative", {{"DEFAULT_VLAN_ID", "1"}, {"parent", parent}}));
      return out;
    }
    // The VLAN must be unique among the subinterfaces of the same parent; g0/0.10 and g0/1.10 may
    // both use VLAN 10.
    if (const Value* subs = m_record.get("subinterfaces"); subs && subs->isObject())
      for (const auto& [name, s] : subs->asObject())
        if (name != m_interface && name.rfind(parent + ".", 0) == 0 && s.isObject() && s.get("vlanId") &&
            s.get("vlanId")->isNumber() && s.get("vlanId")->asInt() == vlan) {
          out.lines.push_back(
              t("dev.vlanIsAlIn", {{"vlan", std::to_string(vlan)}, {"enterpriseSubinterfaceName", name}}));
          return out;
        }
    interfaceRecord(m_interface).set("vlanId", vlan);
    return out;
  }
  out.lines.push_back(kInvalidInput);
  return out;
}

RouterConsole::Output RouterConsole::routerProcess(const std::vector<std::string>& w) {
  Output out;
  // Called only for "router ..." and "no router ...", so w always has a first word.
  const bool remove = toLower(w[0]) == "no";
  const std::size_t at = remove ? 2 : 1;
  Object& r = m_record.asObject();
  if (at >= w.size()) {
    out.lines.push_back(kIncomplete);
    return out;
  }
  const std::string kind = toLower(w[at]);
  if (kind == "rip") {
    if (remove) {
      r.erase("rip");
      return out;
    }
    // RIP is created with defaults only when absent, so entering it again keeps its networks.
    if (!r.find("rip") || !r.find("rip")->isObject())
      r.set("rip", Object{{"enabled", true}, {"version", 2}, {"networks", Array{}}});
    m_mode = CliMode::ConfigRouter;
    m_process = "rip";
    return out;
  }
  if (kind != "ospf") {
    out.lines.push_back(kInvalidInput);
    return out;
  }
  if (at + 1 >= w.size()) {
    out.lines.push_back(kIncomplete);
    return out;
  }
  // An id that is not a number becomes 0, which the checks below refuse.
  const int id = isNumber(w[at + 1]) ? std::stoi(w[at + 1]) : 0;
  const Value* existing = r.find("ospf");
  const int current =
      existing && existing->isObject() ? static_cast<int>(existing->numberOr("processId", 0)) : 0;
  if (remove) {
    // Removal works only with the configured process id.
    if (!current || current != id)
      out.lines.push_back(t("dev.ospfProcesBestaatNiet", {{"processId", w[at + 1]}}));
    else
      r.erase("ospf");
    return out;
  }
  if (id < 1 || id > 65535) {
    out.lines.push_back(t("dev.ongeldigProcesIdKies"));
    return out;
  }
  // Only one OSPF process is kept: "router ospf 2" when process 1 exists is refused.
  if (current && current != id) {
    out.lines.push_back(t("dev.deOrvToolOndersteunt",
                          {{"processId", std::to_string(current)}, {"processId2", std::to_string(current)}}));
    return out;
  }
  // Entering the same id again keeps the existing configuration.
  if (!current)
    r.set("ospf", Object{{"enabled", true}, {"processId", id}, {"area", 0}, {"networks", Array{}}});
  m_mode = CliMode::ConfigRouter;
  m_process = "ospf";
  return out;
}

RouterConsole::Output RouterConsole::configRouter(const std::vector<std::string>& w) {
  Output out;
  const std::string first = w.empty() ? std::string() : toLower(w[0]);
  const bool no = first == "no";
  const std::string cmd = no && w.size() > 1 ? toLower(w[1]) : first;
  // The record key equals m_process, "rip" or "ospf".
  Value* proc = m_record.asObject().find(m_process.c_str());
  // If the record no longer holds the process object, every command in this mode is refused.
  if (!proc || !proc->isObject()) {
    out.lines.push_back(kInvalidInput);
    return out;
  }
  Object& p = proc->asObject();
  const std::size_t a = no ? 2 : 1;  // the first argument
  // Returns the named array in the process object and creates it when it is missing or not an
  // array.
  auto list = [&](const char* key) -> Array& {
    if (!p.find(key) || !p.find(key)->isArray()) p.set(key, Array{});
    return p.find(key)->asArray();
  };
  if (cmd == "default-information") {
    if (a >= w.size()) {
      out.lines.push_back(kIncomplete);
    } else if (!isLower(w, a, "originate")) {
      out.lines.push_back(kInvalidInput);
    } else if (no) {
      p.erase("defaultOriginate");
    } else {
      p.set("defaultOriginate", true);
      // After storing the flag, a note is printed as well.
      out.lines.push_back(t("dev.alleenAlsDezeRouter"));
    }
    return out;
  }
  if (cmd == "passive-interface") {
    if (a >= w.size()) {
      out.lines.push_back(kIncomplete);
      return out;
    }
    auto name = interfaceName(joinFrom(w, a));
    // A subinterface must exist on this router.
    if (name && name->find('.') != std::string::npos) {
      const Value* subs = m_record.get("subinterfaces");
      // A subinterface must be configured in the record; a physical name only has to exist on the
      // router.
      if (!subs || !subs->isObject() || !subs->get(*name)) name.reset();
    }
    if (!name) {
      out.lines.push_back("% Invalid interface '" + joinFrom(w, a) + "'.");
      return out;
    }
    Array& passive = list("passiveInterfaces");
    const Value v(*name);
    const auto it = std::find(passive.begin(), passive.end(), v);
    // Adding and removing are idempotent; removing an absent name is silent.
    if (no && it != passive.end()) passive.erase(it);
    if (!no && it == passive.end()) passive.push_back(v);
    return out;
  }
  if (m_process == "rip") {
    if (cmd == "version" && !no) {
      // Reads w[1]: only 2 is accepted silently, 1 gets a message, and anything else is invalid.
      // Nothing is stored, because running-config always writes version 2.
      if (w.size() < 2)
        out.lines.push_back(kIncomplete);
      else if (w[1] == "1")
        out.lines.push_back(t("dev.deOrvToolOndersteunt2"));
      else if (w[1] != "2")
        out.lines.push_back(kInvalidInput);
      return out;
    }
    // auto-summary, with or without "no", is accepted and ignored; running-config always writes
    // "no auto-summary".
    if (cmd == "auto-summary") return out;
    if (cmd == "network") {
      if (a >= w.size()) {
        out.lines.push_back(kIncomplete);
        return out;
      }
      if (!engine::isValidIpv4(w[a])) {
        out.lines.push_back(t("dev.invalidIpv4Adres"));
        return out;
      }
      // RIP keeps the classful network of the address.
      const std::uint32_t n = engine::ipToNumber(w[a]);
      const std::uint32_t first8 = n >> 24;
      const std::uint32_t mask = first8 < 128 ? 0xFF000000u : first8 < 192 ? 0xFFFF0000u : 0xFFFFFF00u;
      const std::string network = engine::numberToIp(n & mask);
      Array& networks = list("networks");
      const auto it = std::find(networks.begin(), networks.end(), Value(network));
      if (no) {
        if (it == networks.end())
          out.lines.push_back(t("dev.staatNietInRouter", {{"network", network}}));
        else
          networks.erase(it);
        return out;
      }
      if (it == networks.end()) networks.push_back(network);
      // The note appears only when the stored network differs from the typed address.
      if (network != trim(w[a])) out.lines.push_back(t("dev.ripBewaartHetClassful", {{"network", network}}));
      return out;
    }
  } else {
    if (cmd == "router-id") {
      if (no) {
        p.erase("routerId");
      } else if (a >= w.size()) {
        out.lines.push_back(kIncomplete);
      } else if (!engine::isValidIpv4(w[a])) {
        out.lines.push_back(t("dev.invalidIpv4AdresEen"));
      } else {
        p.set("routerId", trim(w[a]));
      }
      return out;
    }
    if (cmd == "network") {
      // Needs NET WILDCARD area N, which is four words after the command.
      if (w.size() < a + 4) {
        out.lines.push_back(kIncomplete);
        return out;
      }
      if (!engine::isValidIpv4(w[a])) {
        out.lines.push_back(t("dev.invalidIpv4Adres"));
        return out;
      }
      const std::string wildcard = trim(w[a + 1]);
      if (!engine::isValidIpv4(wildcard) ||
          !engine::isValidMask(engine::numberToIp(~engine::ipToNumber(wildcard)))) {
        out.lines.push_back(t("dev.isGeenGeldigeWildcard", {{"wildcard", w[a + 1]}}));
        return out;
      }
      // "network" is a leaf, so "area" must be typed in full here, and the area must be digits.
      if (!isLower(w, a + 2, "area") || !isNumber(w[a + 3])) {
        out.lines.push_back(kInvalidInput);
        return out;
      }
      if (std::stoi(w[a + 3]) != 0) {
        out.lines.push_back(t("dev.deOrvToolOndersteunt3"));
        return out;
      }
      const Value entry =
          Object{{"network", engine::numberToIp(engine::ipToNumber(w[a]) & ~engine::ipToNumber(wildcard))},
                 {"wildcard", wildcard},
                 {"area", 0}};
      Array& networks = list("networks");
      const auto it = std::find(networks.begin(), networks.end(), entry);
      if (no) {
        if (it == networks.end())
          out.lines.push_back(t("dev.dezeNetworkRegelStaat"));
        else
          networks.erase(it);
      } else if (it == networks.end()) {
        networks.push_back(entry);
      }
      return out;
    }
  }
  // A bare "no" is incomplete; everything else, including RIP-only commands under OSPF, is
  // invalid.
  out.lines.push_back(no && w.size() == 1 ? kIncomplete : kInvalidInput);
  return out;
}

RouterConsole::Output RouterConsole::configAcl(const std::vector<std::string>& w) {
  Output out;
  const std::string first = w.empty() ? std::string() : toLower(w[0]);
  // If the list has been removed from the record, every line in this mode is refused.
  Value* list = extendedList(m_record, m_acl);
  if (!list) {
    out.lines.push_back(kInvalidInput);
    return out;
  }
  // Remarks are accepted and not stored.
  if (first == "remark") return out;
  if (first == "permit" || first == "deny") {
    out.lines = addExtendedRule(m_acl, w, std::nullopt);
    return out;
  }
  // A leading number is an explicit sequence number: "15 deny ip any any" goes between 10 and 20,
  // and addExtendedRule refuses a number that is already used.
  if (isNumber(first)) {
    if (w.size() < 2) {
      out.lines.push_back(kIncomplete);
      return out;
    }
    if (toLower(w[1]) != "permit" && toLower(w[1]) != "deny") {
      out.lines.push_back(t("dev.beginEenRegelMet"));
      return out;
    }
    out.lines = addExtendedRule(m_acl, std::vector<std::string>(w.begin() + 1, w.end()), std::stoi(first));
    return out;
  }
  if (first == "no" && w.size() >= 2) {
    Array& rules = list->asObject().find("rules")->asArray();
    // "no 20" removes rule 20, or reports that it does not exist.
    if (isNumber(w[1])) {
      const int seq = std::stoi(w[1]);
      if (std::erase_if(rules,
                        [&](const Value& r) { return static_cast<int>(r.numberOr("seq", -1)) == seq; }) == 0)
        out.lines.push_back(t("dev.regelBestaatNiet", {{"seq", w[1]}}));
      return out;
    }
    // "no permit ..." parses the rule and removes every rule that renders to the same text,
    // whatever its number.
    const RuleParse parsed = parseExtendedRule(std::vector<std::string>(w.begin() + 1, w.end()));
    if (!parsed.rule) {
      out.lines.push_back(parsed.literal.empty() ? t(parsed.error) : parsed.literal);
      return out;
    }
    const std::string rendered = renderRule(Value(*parsed.rule));
    if (std::erase_if(rules, [&](const Value& r) { return renderRule(r) == rendered; }) == 0)
      out.lines.push_back(t("dev.dezeRegelStaatNiet"));
    return out;
  }
  out.lines.push_back(w.size() == 1 && first == "no" ? kIncomplete : kInvalidInput);
  return out;
}

RouterConsole::Output RouterConsole::show(const std::vector<std::string>& w) {
  Output out;
  // The words after show are joined and lowercased, and the comparisons below use the full
  // expanded keywords.
  const std::string what = toLower(joinFrom(w, 1));
  if (what == "running-config") {
    out.lines = runningConfig();
    return out;
  }
  if (what == "startup-config") {
    // Every change is stored at once: the saved configuration is the running one.
    const auto running = runningConfig();
    out.lines.push_back(t("dev.inDeOrvTool"));
    // Drops the first three lines of the running configuration (the building and
    // current-configuration header) and puts the note in their place.
    out.lines.insert(out.lines.end(), running.begin() + 3, running.end());
    return out;
  }
  static const char* const kLater[] = {"ip route",
                                       "ip protocols",
                                       "ip ospf neighbor",
                                       "ip interface brief",
                                       "ip interface",
                                       "crypto isakmp policy",
                                       "crypto isakmp sa",
                                       "crypto ipsec sa",
                                       "crypto ipsec transform-set",
                                       "crypto map",
                                       "ip nat translations"};
  // Forms with an argument, such as "show access-lists 101" or "show ip access-lists NAME", also
  // count as recognised.
  const bool lists = what == "access-lists" || what.rfind("access-lists ", 0) == 0 ||
                     what == "ip access-lists" || what.rfind("ip access-lists ", 0) == 0;
  if (lists || std::find(std::begin(kLater), std::end(kLater), what) != std::end(kLater)) {
    // A correct show command whose view comes with the show commands.
    out.lines.push_back(t("dev.showNogNietBeschikbaar"));
    return out;
  }
  out.lines.push_back(kInvalidInput);
  return out;
}

// Writes the record in a fixed order: header and hostname, the IPsec part, the interfaces, then
// NAT rules and static routes, OSPF, RIP, standard and numbered extended lists, and named extended
// lists, ending with "end".
std::vector<std::string> RouterConsole::runningConfig() const {
  std::vector<std::string> out{"Building configuration...",  "", "Current configuration:", "!",
                               "hostname " + m_router.label, "!"};
  ipsecRunningConfig(out);
  auto field = [](const Value& v, const char* key) { return trim(v.stringOr(key)); };
  auto interfaceLines = [&](const Value& v, bool sub) {
    if (!field(v, "description").empty()) out.push_back(" description " + field(v, "description"));
    if (sub && v.get("vlanId") && v.get("vlanId")->isNumber())
      out.push_back(" encapsulation dot1Q " + std::to_string(v.get("vlanId")->asInt()));
    // "ip address dhcp" is written only for physical interfaces.
    if (!sub && v.stringOr("ipMode") == "dhcp")
      out.push_back(" ip address dhcp");
    else if (!field(v, "ipAddress").empty() && !field(v, "subnetMask").empty())
      out.push_back(" ip address " + field(v, "ipAddress") + " " + field(v, "subnetMask"));
    if (!field(v, "helperAddress").empty()) out.push_back(" ip helper-address " + field(v, "helperAddress"));
    if (!field(v, "nat").empty()) out.push_back(" ip nat " + field(v, "nat"));
    if (const Value* cost = v.get("ospfCost"); cost && cost->isNumber())
      out.push_back(" ip ospf cost " + std::to_string(cost->asInt()));
    // in is written before out, and the list may be stored as a string or a number.
    if (const Value* g = v.get("accessGroup"); g && g->isObject())
      for (const char* dir : {"in", "out"})
        if (const Value* list = g->get(dir); list && (list->isString() || list->isNumber()))
          out.push_back(std::string(" ip access-group ") +
                        (list->isString() ? list->asString() : std::to_string(list->asInt())) + " " + dir);
    if (!field(v, "cryptoMap").empty()) out.push_back(" crypto map " + field(v, "cryptoMap"));
    const bool shut = v.boolOr("shutdown", false);
    // A physical interface always shows its shutdown state, while a subinterface shows it only
    // when shut down.
    if (!sub)
      out.push_back(shut ? " shutdown" : " no shutdown");
    else if (shut)
      out.push_back(" shutdown");
    out.push_back("!");
  };
  const Value* interfaces = m_record.get("interfaces");
  const Value* subs = m_record.get("subinterfaces");
  // Physical ports come in port order and are written even without a record, each followed by its
  // subinterfaces; a subinterface whose parent is not a port is not written.
  for (const auto& name : physicalNames()) {
    out.push_back("interface " + name);
    const Value* v = interfaces && interfaces->isObject() ? interfaces->get(name) : nullptr;
    interfaceLines(v ? *v : Value(Object{}), false);
    if (!subs || !subs->isObject()) continue;
    std::vector<std::pair<int, std::string>> mine;
    for (const auto& [subName, s] : subs->asObject())
      if (subName.rfind(name + ".", 0) == 0)
        mine.emplace_back(std::atoi(subName.substr(name.size() + 1).c_str()), subName);
    std::sort(mine.begin(), mine.end());
    for (const auto& [n, subName] : mine) {
      out.push_back("interface " + subName);
      interfaceLines(*subs->get(subName), true);
    }
  }
  bool any = false;
  // NAT rules and then static routes, with one "!" after both.
  if (const Value* nat = m_record.get("natRules"); nat && nat->isArray())
    for (const auto& r : nat->asArray()) {
      const Value* acl = r.get("acl");
      const std::string list = acl && acl->isString() ? acl->asString()
                               : acl                  ? std::to_string(acl->asInt())
                                                      : "";
      out.push_back("ip nat inside source list " + list + " interface " + r.stringOr("outsideInterface") +
                    " overload");
      any = true;
    }
  if (const Value* routes = m_record.get("staticRoutes"); routes && routes->isArray())
    for (const auto& r : routes->asArray()) {
      out.push_back("ip route " + r.stringOr("prefix") + " " + r.stringOr("mask") + " " +
                    r.stringOr("nextHop"));
      any = true;
    }
  if (any) out.push_back("!");
  auto names = [](const Value& p, const char* key) {
    std::vector<std::string> v;
    if (const Value* a = p.get(key); a && a->isArray())
      for (const auto& x : a->asArray())
        if (x.isString()) v.push_back(x.asString());
    return v;
  };
  if (const Value* ospf = m_record.get("ospf"); ospf && ospf->isObject()) {
    // The process id defaults to 1 when missing.
    out.push_back("router ospf " + std::to_string(static_cast<int>(ospf->numberOr("processId", 1))));
    if (!ospf->stringOr("routerId").empty()) out.push_back(" router-id " + ospf->stringOr("routerId"));
    for (const auto& n : names(*ospf, "passiveInterfaces"))
      out.push_back(" passive-interface " + n);
    if (const Value* nets = ospf->get("networks"); nets && nets->isArray())
      for (const auto& n : nets->asArray())
        out.push_back(" network " + n.stringOr("network") + " " + n.stringOr("wildcard") + " area " +
                      std::to_string(static_cast<int>(n.numberOr("area", 0))));
    if (ospf->boolOr("defaultOriginate", false)) out.push_back(" default-information originate");
    out.push_back("!");
  }
  if (const Value* rip = m_record.get("rip"); rip && rip->isObject()) {
    out.push_back("router rip");
    // RIP is always written as version 2 with no auto-summary.
    out.push_back(" version 2");
    for (const auto& n : names(*rip, "passiveInterfaces"))
      out.push_back(" passive-interface " + n);
    for (const auto& n : names(*rip, "networks"))
      out.push_back(" network " + n);
    if (rip->boolOr("defaultOriginate", false)) out.push_back(" default-information originate");
    out.push_back(" no auto-summary");
    out.push_back("!");
  }
  bool acls = false;
  if (const Value* entries = m_record.get("accessLists"); entries && entries->isArray())
    for (const auto& e : entries->asArray()) {
      // Standard entries are written in stored order.
      out.push_back("access-list " + std::to_string(static_cast<int>(e.numberOr("number", 0))) + " " +
                    renderStandard(e));
      acls = true;
    }
  const Value* lists = m_record.get("extendedAcls");
  // An id made only of digits is written as "access-list N ..." lines without sequence numbers;
  // named lists get their own block with numbered rules.
  auto numbered = [](const std::string& id) {
    return !id.empty() && std::all_of(id.begin(), id.end(), ::isdigit);
  };
  if (lists && lists->isArray())
    for (const auto& l : lists->asArray())
      if (numbered(l.stringOr("id")))
        if (const Value* rules = l.get("rules"); rules && rules->isArray())
          for (const auto& r : rules->asArray()) {
            out.push_back("access-list " + l.stringOr("id") + " " + renderRule(r));
            acls = true;
          }
  // One "!" after the standard and numbered extended lists together.
  if (acls) out.push_back("!");
  if (lists && lists->isArray())
    for (const auto& l : lists->asArray()) {
      if (numbered(l.stringOr("id"))) continue;
      out.push_back("ip access-list extended " + l.stringOr("id"));
      if (const Value* rules = l.get("rules"); rules && rules->isArray())
        for (const auto& r : rules->asArray())
          out.push_back(" " + std::to_string(static_cast<int>(r.numberOr("seq", 0))) + " " + renderRule(r));
      out.push_back("!");
    }
  out.push_back("end");
  return out;
}

}  // namespace orv::config
