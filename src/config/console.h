#pragma once
// The enterprise router's console: its modes and prompts, the lines typed into it and what they change
// in a working copy of the router's record. The caller stores the copy after every accepted line.
#include <optional>
#include <string>
#include <vector>

#include "base/value.h"
#include "config/cli_parser.h"
#include "model/document.h"

namespace orv::config {

/// A ping or traceroute the console asks for; its lines are appended when it ends.
struct ConsolePing {
  std::string target;
  bool trace = false;
};

/// What one submitted line did beyond the log.
struct ConsoleResult {
  bool recordChanged = false;
  std::optional<std::string> hostname;  // the router's new name
  std::optional<ConsolePing> ping;
  /// "clear access-list counters": the list whose hit counters go (empty: every list of the router).
  std::optional<std::string> clearCounters;
  /// The router's IPsec security associations are void ("clear crypto", or a change to the IPsec
  /// configuration, the interfaces or the extended lists).
  bool clearSas = false;
};

class RouterConsole {
 public:
  RouterConsole(const model::Device& router, i18n::Lang lang, const CommandTrees& trees);

  CliMode mode() const { return m_mode; }
  std::string prompt() const;
  const std::vector<std::string>& log() const { return m_log; }
  /// The working copy of the router's record.
  const Value& record() const { return m_record; }
  bool pingPending() const { return m_pingPending; }

  /// Runs a typed line; `router` is the router as it is now, `maxNameLength` the longest allowed name.
  ConsoleResult submit(const std::string& line, const model::Device& router, int maxNameLength);
  /// A line of the program's own in the log (a refusal from outside the console).
  void note(const std::string& line) { m_log.push_back(line); }
  /// The lines of a finished ping or traceroute.
  void pingFinished(const std::vector<std::string>& lines);
  std::optional<std::string> complete(const std::string& line) const;
  /// The previous and next lines of the history ("" past the newest).
  std::optional<std::string> historyUp();
  std::optional<std::string> historyDown();

 private:
  struct Output {
    std::vector<std::string> lines;
    std::optional<std::string> hostname;
    bool changed = false;
    std::optional<std::string> clearCounters;
    bool clearSas = false;
    /// The "%" lines only inform (a new crypto map's note): the command did what it was asked.
    bool notice = false;
  };
  /// The mode and what it is editing.
  struct Context {
    CliMode mode = CliMode::User;
    std::string interface, acl, process, transformSet, mapName;
    int isakmp = 0, mapSeq = 0;
  };
  Context context() const;
  void setContext(const Context& c);
  void clearContext();
  /// Runs a configuration-mode command from a sub-mode: a refusal keeps the sub-mode, otherwise the
  /// command's own mode move (if any) is taken.
  Output runGlobal(const std::vector<std::string>& w);
  Output dispatch(const std::string& expanded, CliMode mode);
  Output privileged(const std::vector<std::string>& w);
  Output config(const std::vector<std::string>& w);
  Output configIf(const std::vector<std::string>& w);
  Output configAcl(const std::vector<std::string>& w);
  Output configRouter(const std::vector<std::string>& w);
  Output routerProcess(const std::vector<std::string>& w);
  Output accessLists(const std::vector<std::string>& w);
  Output natRule(const std::vector<std::string>& w, bool remove);
  // IPsec
  Output crypto(const std::vector<std::string>& w);
  Output isakmpPolicy(const std::vector<std::string>& w, bool remove);
  Output isakmpKey(const std::vector<std::string>& w, bool remove);
  Output transformSet(const std::vector<std::string>& w, bool remove);
  Output cryptoMap(const std::vector<std::string>& w, bool remove);
  Output configIsakmp(const std::vector<std::string>& w);
  Output configCryptoMap(const std::vector<std::string>& w);
  Output configCryptoTrans(const std::vector<std::string>& w);
  Output interfaceCryptoMap(const std::vector<std::string>& w, Object& rec);
  Object& ipsec();
  Value* isakmpPolicyRecord(int priority);
  Value* cryptoMapRecord(const std::string& name, int seq);
  void ipsecRunningConfig(std::vector<std::string>& out) const;
  /// Empty lists and an empty IPsec record are stored absent.
  void tidyRecord();
  /// Adds a rule to an extended list (made when missing); the lines of a refusal.
  std::vector<std::string> addExtendedRule(const std::string& id, const std::vector<std::string>& words,
                                           std::optional<int> seq);
  std::string t(const Message& m) const { return i18n::translate(m_lang, m); }
  Output show(const std::vector<std::string>& w);
  std::vector<std::string> runningConfig() const;
  std::string t(const char* key, std::vector<std::pair<std::string, std::string>> params = {}) const;
  /// The canonical name of a typed interface ("g0/1", "gi 0/1.10"), or none.
  std::optional<std::string> interfaceName(const std::string& typed) const;
  Object& interfaceRecord(const std::string& name);
  /// The message for a typed interface this router does not have.
  std::string invalidInterface(const std::string& typed) const;
  std::vector<std::string> physicalNames() const;

  const CommandTrees& m_trees;
  i18n::Lang m_lang;
  model::Device m_router;
  Value m_record;
  CliMode m_mode = CliMode::User;
  std::string m_interface;
  std::string m_acl;      // the extended list being edited
  std::string m_process;  // "rip" or "ospf" in the router mode
  int m_isakmp = 0;       // the policy priority being edited
  std::string m_mapName;  // the crypto map entry being edited
  int m_mapSeq = 0;
  std::string m_transformSet;
  std::string m_typed;  // the line being run, as typed
  std::vector<std::string> m_log;
  std::vector<std::string> m_history;
  int m_historyAt = -1;
  bool m_pingPending = false;
};

}  // namespace orv::config
