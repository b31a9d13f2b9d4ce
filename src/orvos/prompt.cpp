/*
 * Runs a simulated command prompt for one device, driven by a host of data and callbacks that
 * updateHost can replace. A typed line goes through setInput and submit into run, which records it
 * in a history shared per device and account, echoes it, and offers it in turn to the host's
 * server commands, the file commands, the host's event-log commands and the built-ins. Ping and
 * tracert are started through the host and then watched: refresh, called from updateHost and when
 * a run starts, prints a run's lines once it is done. A question puts the prompt in Confirm mode,
 * where the next submitted line answers it instead of running.
 */
#include "orvos/prompt.h"

#include <algorithm>

#include "base/text.h"
#include "engine/addressing.h"
#include "engine/dns.h"
#include "model/ports.h"

namespace orv::orvos {

namespace {

// Each device-and-account history keeps only its newest 50 lines.
constexpr std::size_t kHistorySize = 50;

// Any run of whitespace separates words, so the result never holds an empty word.
std::vector<std::string> splitWhite(const std::string& s) {
  std::vector<std::string> out;
  std::size_t i = 0;
  while (i < s.size()) {
    while (i < s.size() && std::isspace(static_cast<unsigned char>(s[i])))
      ++i;
    std::size_t j = i;
    while (j < s.size() && !std::isspace(static_cast<unsigned char>(s[j])))
      ++j;
    if (j > i) out.push_back(s.substr(i, j - i));
    i = j;
  }
  return out;
}

// The target of ping, tracert and nslookup: the arguments without their options.
std::string targetOf(const std::vector<std::string>& args) {
  std::string out;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string a = toLower(args[i]);
    // -n, -w and -l take the next argument as their value, so it is skipped too; any other option
    // is skipped alone. Example: "-n 4 example.org" gives "example.org", and several plain words
    // are joined by single spaces.
    if (a.rfind('-', 0) == 0) {
      if (a == "-n" || a == "-w" || a == "-l") ++i;
      continue;
    }
    out += (out.empty() ? "" : " ") + args[i];
  }
  return out;
}

// These are the names Tab offers at the start of a line: the file commands only with a file system
// and the server commands only on a server, all merged and sorted in complete.
const char* const kCommands[] = {"cls",      "clear",    "exit", "get-eventlog", "help",     "hostname",
                                 "ipconfig", "nslookup", "ping", "tracert",      "wevtutil", "whoami"};
const char* const kFileCommands[] = {"cd",    "chdir", "copy", "del",    "dir",   "echo", "erase", "md",
                                     "mkdir", "rd",    "ren",  "rename", "rmdir", "sfc",  "tree",  "type"};
const char* const kServerCommands[] = {"ad",       "backup",    "dhcp",      "dns",      "domain",  "edition",
                                       "firewall", "orvconfig", "netconfig", "password", "print",   "reboot",
                                       "restart",  "role",      "roles",     "share",    "shutdown"};

}  // namespace

// The separator keeps device and account apart, so each account on each device has its own
// history.
std::string historyKey(const std::string& deviceId, const std::string& account) {
  return deviceId + "|" + account;
}

Prompt::Prompt(PromptHost host, PromptHistories& histories)
    : m_host(std::move(host)), m_histories(histories) {
  // The banner differs for servers. With a file system the prompt starts in the user's profile
  // folder; otherwise m_cwd is not set here and promptText uses the account instead.
  const model::Device* d = m_host.network ? m_host.network->device(m_host.deviceId) : nullptr;
  const bool server = d && d->type == model::DeviceType::SERVER;
  out(t(server ? "orv.orvosServerOpdrachtpromptVersie" : "orv.orvosOpdrachtpromptVersie1"));
  out(t(server ? "orv.typHelpVoorDe" : "orv.typHelpVoorEen"));
  out("");
  if (m_host.fs) m_cwd = "C:\\Users\\" + m_host.fs->user;
}

std::string Prompt::t(const char* key, std::vector<std::pair<std::string, std::string>> params) const {
  return i18n::translate(m_host.lang, Message{key, std::move(params), {}});
}

void Prompt::updateHost(PromptHost host) {
  const std::string oldUser = m_host.fs ? m_host.fs->user : std::string();
  m_host = std::move(host);
  // Another account signed in: a folder in the old profile moves to the same place in the new one.
  if (m_host.fs && !oldUser.empty() && m_host.fs->user != oldUser) {
    const std::string oldHome = "C:\\Users\\" + oldUser;
    // isUnder compares without case, and the rest of the path keeps its typing: with users A and
    // B, "C:\Users\A\Docs" becomes "C:\Users\B\Docs".
    if (isUnder(m_cwd, oldHome))
      m_cwd = "C:\\Users\\" + m_host.fs->user + m_cwd.substr(std::min(m_cwd.size(), oldHome.size()));
  }
  // The new host may report that the watched run has finished, which refresh then prints.
  refresh();
}

std::string Prompt::promptText() const {
  // A pending question or menu replaces the folder prompt. Without a file system, the account's
  // name after its last backslash stands in the path.
  if (m_mode == Mode::Confirm) return m_question;
  if (m_mode == Mode::Menu) return t("orv.kiesEenOptie");
  if (m_host.fs) return m_cwd + ">";
  const auto slash = m_host.account.rfind('\\');
  return "C:\\Users\\" + (slash == std::string::npos ? m_host.account : m_host.account.substr(slash + 1)) +
         ">";
}

void Prompt::setInput(std::string text) {
  m_input = std::move(text);
  m_candidates.clear();  // typing ends a completion
}

std::optional<std::vector<std::string>> Prompt::watchedLines() const {
  // Lines are given only while watching, and only while the host's current run is the one started
  // here.
  if (!m_watch || !m_host.currentRun) return std::nullopt;
  auto run = m_host.currentRun();
  if (!run || run->id != m_watchId) return std::nullopt;
  return run->lines;
}

void Prompt::echo(const std::string& line) {
  out(promptText() + line);
}

void Prompt::submit() {
  const std::string line = m_input;
  m_input.clear();
  m_candidates.clear();
  m_historyAt = -1;
  if (m_mode == Mode::Confirm) {
    // The answer counts as yes for the translated yes word, "y" or "j", in any case. The action is
    // taken out and cleared, and the mode reset, before it runs, so an action that asks a new
    // question keeps it; any other answer drops the action.
    const std::string answer = toLower(trim(line));
    out(m_question + line);
    m_mode = Mode::Prompt;
    auto action = std::move(m_onYes);
    m_onYes = nullptr;
    if ((answer == toLower(t("orv.fsYes")) || answer == "y" || answer == "j") && action) action();
    out("");
    return;
  }
  run(line);
}

void Prompt::run(const std::string& typed) {
  // An empty or blank line only echoes the prompt and stays out of the history.
  if (!inputEnabled()) return;
  const std::string line = trim(typed);
  if (line.empty()) {
    out(promptText());
    return;
  }
  // The line enters the history before dispatch, even when no command recognises it; lines beyond
  // the newest 50 are erased from the front.
  auto& history = m_histories[historyKey(m_host.deviceId, m_host.account)];
  history.push_back(line);
  if (history.size() > kHistorySize) history.erase(history.begin(), history.end() - kHistorySize);
  const std::vector<std::string> words = splitWhite(line);
  const std::string& word = words.front();
  const std::string lower = toLower(word);
  const std::vector<std::string> args(words.begin() + 1, words.end());
  const std::string rest = trim(line.substr(word.size()));
  echo(line);
  const model::Device* d = m_host.network ? m_host.network->device(m_host.deviceId) : nullptr;
  const bool server = d && d->type == model::DeviceType::SERVER;
  // Server commands come first, except help, which the prompt answers itself. A callback that
  // returns none passes the line on to the file commands, then the event-log commands, and at last
  // the built-ins.
  if (server && m_host.serverCommands && lower != "help" && lower != "?")
    if (auto lines = m_host.serverCommands(lower, args)) {
      for (auto& l : *lines)
        out(std::move(l));
      return;
    }
  if (m_host.fs) {
    if (lower == "help" || lower == "?") {
      help();
      return;
    }
    if (runFileCommand(line)) return;
  }
  if ((lower == "wevtutil" || lower == "get-eventlog") && m_host.eventLogCommands)
    if (auto lines = m_host.eventLogCommands(lower, args)) {
      for (auto& l : *lines)
        out(std::move(l));
      return;
    }
  runBuiltIn(word, args, rest);
}

void Prompt::notRecognized(const std::string& word) {
  out(t("orv.wordtNietHerkendAls", {{"cmd", word}}));
  out(t("orv.typHelpVoorEen"));
  out("");
}

void Prompt::runBuiltIn(const std::string& word, const std::vector<std::string>& args, const std::string&) {
  const std::string lower = toLower(word);
  const model::Device* d = m_host.network ? m_host.network->device(m_host.deviceId) : nullptr;
  // Reached for help only without a file system, since run answers help itself otherwise.
  if (lower == "help" || lower == "?") return help();
  if (lower == "cls" || lower == "clear") {
    m_lines.clear();
    return;
  }
  if (lower == "exit") {
    if (m_host.exit) m_host.exit();
    return;
  }
  if (lower == "hostname") {
    out(d ? d->label : std::string());
    out("");
    return;
  }
  if (lower == "whoami") {
    out(toLower(m_host.account));
    out("");
    return;
  }
  if (lower == "ipconfig") {
    bool all = false;
    for (const auto& a : args)
      all = all || toLower(a) == "/all";
    return ipconfig(all);
  }
  if (lower == "nslookup") {
    const std::string name = targetOf(args);
    if (name.empty()) return out(t("orv.gebruikNslookupNaam"));
    return nslookup(name);
  }
  // traceroute is accepted here, although completion does not offer it.
  if (lower == "ping" || lower == "tracert" || lower == "traceroute") return ping(lower, args);
  notRecognized(word);
}

void Prompt::help() {
  out(t("orv.beschikbareOpdrachten"));
  for (const char* key : {"orv.pingAdresTestOf", "orv.tracertAdresToontElke", "orv.ipconfigAllToontDe",
                          "orv.nslookupNaamZoektEen", "orv.hostnameToontDeComputernaam",
                          "orv.whoamiToontDeAangemelde", "ev.cliHelpWevtutil", "ev.cliHelpGetEventlog",
                          "orv.clsMaaktHetScherm", "orv.exitSluitDeOpdrachtprompt"})
    out(t(key));
  if (m_host.fs)
    for (const char* key :
         {"orv.fsHelpCd", "orv.fsHelpDir", "orv.fsHelpMd", "orv.fsHelpRd", "orv.fsHelpDel", "orv.fsHelpRen",
          "orv.fsHelpType", "orv.fsHelpEcho", "orv.fsHelpCopy", "orv.fsHelpTree", "orv.fsHelpSfc"})
      out(t(key));
  out(t("orv.pijlOmhoogOmlaagVorige"));
  out("");
}

void Prompt::ipconfig(bool all) {
  const model::Device* d = m_host.network ? m_host.network->device(m_host.deviceId) : nullptr;
  out("");
  out(t("orv.orvosIpConfiguratie"));
  out("");
  if (all) {
    out(t("orv.hostnaam", {{"label", d ? d->label : ""}}));
    // The domain is shown only when domainJoined is a true boolean and domainName is a string;
    // otherwise it stays empty.
    std::string domain;
    if (d && d->domainJoined && d->domainJoined->isBool() && d->domainJoined->asBool() && d->domainName &&
        d->domainName->isString())
      domain = d->domainName->asString();
    out("   Primair DNS-achtervoegsel . . . . : " + domain);
    out("");
  }
  out(t("orv.ethernetAdapterEthernet"));
  out("");
  const auto eff = d ? engine::effectiveIpConfig(*d, m_host.network->assignments) : std::nullopt;
  const bool dhcp = d && d->config.ipMode == std::optional<std::string>("dhcp");
  // Without an effective address only the media status is shown, plus a DHCP line when the device
  // is set to DHCP.
  if (!eff) {
    out(t("orv.mediumstatusGeenAdres"));
    if (dhcp) out(t("orv.dhcpNogGeenAdres"));
    out("");
    return;
  }
  if (all) {
    std::string mac = model::deviceMac(d->id);
    std::replace(mac.begin(), mac.end(), ':', '-');
    out(t("orv.fysiekAdres", {{"replace", mac}}));
    out("   DHCP ingeschakeld . . . . . . . . : " + (dhcp ? std::string("Ja") : t("orv.nee")));
  }
  out(t("orv.ipv4Adres", {{"ipAddress", eff->ipAddress}}));
  out(t("orv.subnetmasker2", {{"subnetMask", eff->subnetMask}}));
  out(t("orv.standaardgateway2", {{"gateway", eff->gateway}}));
  if (all) {
    const auto servers = engine::dnsServersOf(*m_host.network, *d);
    out(t("orv.dnsServers", {{"v", servers.empty() ? std::string() : servers[0]}}));
    // A second DNS server goes on its own line, indented 39 spaces.
    if (servers.size() > 1) out(std::string(39, ' ') + servers[1]);
  }
  out("");
}

void Prompt::nslookup(const std::string& name) {
  const model::Device* d = m_host.network ? m_host.network->device(m_host.deviceId) : nullptr;
  const auto eff = d ? engine::effectiveIpConfig(*d, m_host.network->assignments) : std::nullopt;
  // The trimmed DNS server of the effective configuration names the server in the output, or
  // "onbekend" when there is none.
  const std::string server = eff && !trim(eff->dns).empty() ? trim(eff->dns) : "onbekend";
  // Without internet sites from the host, resolveName gets this empty static array.
  static const Array noSites;
  const engine::NameResolution r = engine::resolveName(
      *m_host.network, m_host.internetSites ? *m_host.internetSites : noSites, m_host.deviceId, name);
  // Besides a found name, the reasons no-dns and dns-unreachable get their own messages; any other
  // reason is reported as a name the server cannot find.
  if (r.found()) {
    out(t("orv.server2", {{"server", server}}));
    out("");
    out(t("orv.naam2", {{"name", name}}));
    out(t("orv.adres2", {{"ipAddress", r.address}}));
  } else if (r.reason == "no-dns") {
    out(t("orv.erIsGeenDns"));
  } else if (r.reason == "dns-unreachable") {
    out(t("orv.dnsServerIsNiet", {{"server", server}}));
  } else {
    out(t("orv.server2", {{"server", server}}));
    out("");
    out(t("orv.kanNietVindenNon", {{"server", server}, {"name", name}}));
  }
  out("");
}

void Prompt::ping(const std::string& word, const std::vector<std::string>& args) {
  const std::string target = targetOf(args);
  // Without a target only the usage is shown; pingLocked refuses both commands, and with no
  // startPing callback nothing happens.
  if (target.empty()) return out(t("orv.gebruikIpAdresOf", {{"toLowerCase", word}}));
  if (m_host.pingLocked) return out(t("orv.pingEnTracertZijn"));
  if (!m_host.startPing) return;
  // The second argument is true for tracert and traceroute. The run is watched by its id, and the
  // immediate refresh covers a run that is already done.
  m_watchId = m_host.startPing(target, word != "ping");
  m_watch = true;
  refresh();
}

void Prompt::refresh() {
  if (!m_watch) return;
  auto run = m_host.currentRun ? m_host.currentRun() : std::nullopt;
  // A run that is still going keeps the watch open and prints nothing yet.
  if (run && run->id == m_watchId && !run->done) return;
  // Finished, or taken over by another run: what it showed stays.
  if (run && run->id == m_watchId)
    for (const auto& l : run->lines)
      out(l);
  // A missing run, or one with another id, ends the watch with only a blank line.
  out("");
  m_watch = false;
}

void Prompt::interrupt() {
  m_candidates.clear();
  if (m_watch) {
    // Ctrl+C while watching prints the lines the run has shown so far, then ^C, and stops
    // watching; nothing here stops the run itself.
    if (auto lines = watchedLines())
      for (const auto& l : *lines)
        out(l);
    out("^C");
    out("");
    m_watch = false;
    return;
  }
  // In Confirm or Menu mode nothing more happens. At the prompt the unfinished input is echoed
  // with ^C and cleared.
  if (m_mode != Mode::Prompt) return;
  out(promptText() + m_input + "^C");
  m_input.clear();
  m_historyAt = -1;
}

void Prompt::historyUp() {
  const auto& history = m_histories[historyKey(m_host.deviceId, m_host.account)];
  if (history.empty() || m_mode != Mode::Prompt) return;
  // The first press takes the newest line; further presses walk back and stop at the oldest.
  if (m_historyAt < 0)
    m_historyAt = static_cast<int>(history.size()) - 1;
  else if (m_historyAt > 0)
    --m_historyAt;
  m_input = history[static_cast<std::size_t>(m_historyAt)];
}

void Prompt::historyDown() {
  const auto& history = m_histories[historyKey(m_host.deviceId, m_host.account)];
  if (m_historyAt < 0 || m_mode != Mode::Prompt) return;
  // Stepping past the newest line leaves the history and clears the input.
  if (m_historyAt + 1 >= static_cast<int>(history.size())) {
    m_historyAt = -1;
    m_input.clear();
    return;
  }
  m_input = history[static_cast<std::size_t>(++m_historyAt)];
}

void Prompt::complete(bool backwards) {
  if (m_mode != Mode::Prompt || !inputEnabled()) return;
  // The first Tab builds the candidates and keeps the text before the completed word. Later
  // presses cycle through them, wrapping both ways, until setInput, submit or interrupt clears
  // them.
  if (m_candidates.empty()) {
    // The word being completed starts after the last space outside double quotes.
    std::size_t cut = std::string::npos;
    bool quoted = false;
    // A space inside quotes does not cut: in `type "My Do` the head is "type " and the word is
    // `"My Do`.
    for (std::size_t i = 0; i < m_input.size(); ++i) {
      if (m_input[i] == '"') quoted = !quoted;
      if (m_input[i] == ' ' && !quoted) cut = i;
    }
    const std::string head = cut == std::string::npos ? std::string() : m_input.substr(0, cut + 1);
    std::string word = cut == std::string::npos ? m_input : m_input.substr(cut + 1);
    std::vector<std::string> candidates;
    // At the start of a line, command names that begin with the lower-cased word but differ from
    // it are offered: "pi" gives "ping".
    if (head.empty()) {
      std::vector<std::string> names(std::begin(kCommands), std::end(kCommands));
      if (m_host.fs) names.insert(names.end(), std::begin(kFileCommands), std::end(kFileCommands));
      const model::Device* d = m_host.network ? m_host.network->device(m_host.deviceId) : nullptr;
      if (d && d->type == model::DeviceType::SERVER)
        names.insert(names.end(), std::begin(kServerCommands), std::end(kServerCommands));
      std::sort(names.begin(), names.end());
      const std::string w = toLower(word);
      for (const auto& n : names)
        if (n.rfind(w, 0) == 0 && n != w) candidates.push_back(n);
    } else if (m_host.fs) {
      // Otherwise the word is a path. Quotes are dropped, the folder part is kept as typed and
      // resolved (the current folder when empty), and its visible children whose names begin with
      // the rest, without case, are offered in listFolder's order, quoted when they hold a space
      // or tab.
      word.erase(std::remove(word.begin(), word.end(), '"'), word.end());
      const std::size_t slash = word.find_last_of("\\/");
      const std::string folderText = slash == std::string::npos ? std::string() : word.substr(0, slash + 1);
      const std::string start = toLower(slash == std::string::npos ? word : word.substr(slash + 1));
      const auto folder = resolve(folderText.empty() ? "." : folderText);
      if (folder)
        if (auto items = listFolder(fsContext(), *folder))
          for (const auto& i : *items) {
            if (i.hidden || lowerText(i.name).rfind(lowerText(start), 0) != 0) continue;
            std::string c = folderText + i.name;
            if (c.find_first_of(" \t") != std::string::npos) c = "\"" + c + "\"";
            candidates.push_back(c);
          }
    }
    if (candidates.empty()) return;
    m_candidates = std::move(candidates);
    m_completionHead = head;
    // Completing backwards starts from the last candidate.
    m_candidate = backwards ? m_candidates.size() - 1 : 0;
  } else {
    const std::size_t n = m_candidates.size();
    m_candidate = backwards ? (m_candidate + n - 1) % n : (m_candidate + 1) % n;
  }
  m_input = m_completionHead + m_candidates[m_candidate];
}

FsContext Prompt::fsContext() const {
  // Needs m_host.fs to be set; callers check it first.
  return *m_host.fs;
}

std::optional<std::string> Prompt::resolve(const std::string& text) const {
  // The user is passed only with a file system, so that %username% and %userprofile% expand.
  return resolvePath(m_cwd, text, m_host.fs ? std::optional<std::string>(m_host.fs->user) : std::nullopt);
}

bool Prompt::store(const model::Device& d) {
  // A refused change (a device the teacher locked) is not reported as done.
  if (m_host.store && !m_host.store(d)) {
    out(t("orv.fsAccessDeniedPlain"));
    return false;
  }
  // Without a store callback the change is only kept here. The next commands read the updated
  // device through m_host.fs, which must be set.
  m_host.fs->device = d;
  return true;
}

void Prompt::fsError(const FsResult& r) {
  // The message is built from the result's code and errorPath and translated into the host's
  // language.
  out(i18n::translate(m_host.lang, fsErrorMessage(r.code, r.errorPath)));
}

}  // namespace orv::orvos
