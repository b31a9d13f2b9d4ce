#pragma once
// The command prompt of orvOS: its screen, input, history and Tab completion, the built-in commands
// (ipconfig, nslookup, ping, tracert, hostname, whoami, help, cls, exit) and the file commands on the
// device's disk. Server commands and event-log commands are reached through hooks that their own parts
// fill; a hook that is absent or does not know a word lets the line fall through to "not recognized".
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "engine/network_state.h"
#include "i18n/catalog.h"
#include "orvos/fs.h"

namespace orv::orvos {

/// A ping or traceroute as the prompt follows it.
struct PromptRun {
  int id = 0;
  std::vector<std::string> lines;  // shown so far
  bool done = false;
};

/// What the desktop hands to a prompt.
struct PromptHost {
  const engine::NetworkState* network = nullptr;
  const Array* internetSites = nullptr;
  std::string deviceId;
  i18n::Lang lang = i18n::Lang::Nl;
  std::string account;  // "PC-1\user", "SCHOOL\ann"
  /// The disk; none on a device without one (the file commands do not exist then).
  std::optional<FsContext> fs;
  /// Stores a changed device record (a file command's result); false when it was refused.
  std::function<bool(const model::Device&)> store;
  /// Starts a ping (or a traceroute) from the device; gives the run's id.
  std::function<int(const std::string& target, bool trace)> startPing;
  /// The device's current run, if any.
  std::function<std::optional<PromptRun>()> currentRun;
  bool pingLocked = false;
  std::function<void()> exit;
  /// A command of another part (server commands, event logs): lines, or none when it does not know it.
  using CommandHook = std::function<std::optional<std::vector<std::string>>(
      const std::string& word, const std::vector<std::string>& args)>;
  CommandHook serverCommands;
  CommandHook eventLogCommands;
};

/// The last commands per device and account, for the whole program run.
using PromptHistories = std::map<std::string, std::vector<std::string>>;

class Prompt {
 public:
  enum class Mode { Prompt, Menu, Ask, Confirm };

  Prompt(PromptHost host, PromptHistories& histories);

  const std::vector<std::string>& lines() const { return m_lines; }
  /// The text before the input: "C:\Users\User>" or a question.
  std::string promptText() const;
  Mode mode() const { return m_mode; }
  const std::string& input() const { return m_input; }
  void setInput(std::string text);
  const std::string& currentFolder() const { return m_cwd; }
  /// While a ping started here runs: its lines so far (shown below the screen, input disabled).
  std::optional<std::vector<std::string>> watchedLines() const;
  bool inputEnabled() const { return !m_watch; }

  /// Enter: runs the input line.
  void submit();
  /// Runs a line as if typed.
  void run(const std::string& line);
  void historyUp();
  void historyDown();
  /// Tab (or Shift+Tab backwards) completes the command or path being typed.
  void complete(bool backwards);
  /// Any other key ends a running completion.
  void keyTyped() { m_candidates.clear(); }
  /// Ctrl+C: ends a watched ping (its lines so far stay), or drops the input.
  void interrupt();
  /// The host's state changed: a watched ping may have ended.
  void refresh();
  /// The host's view (a new device record, network) for the next command.
  void updateHost(PromptHost host);

 private:
  std::string t(const char* key, std::vector<std::pair<std::string, std::string>> params = {}) const;
  void out(std::string line) { m_lines.push_back(std::move(line)); }
  void echo(const std::string& line);
  void notRecognized(const std::string& word);
  bool runFileCommand(const std::string& line);
  void runBuiltIn(const std::string& word, const std::vector<std::string>& args, const std::string& rest);
  void help();
  void ipconfig(bool all);
  void nslookup(const std::string& name);
  void ping(const std::string& word, const std::vector<std::string>& args);
  // File commands (prompt_files.cpp).
  void cd(const std::string& rest);
  void dir(const std::vector<std::string>& paths, const std::vector<std::string>& switches);
  void md(const std::vector<std::string>& paths);
  void rd(std::vector<std::string> paths, const std::vector<std::string>& switches);
  void del(std::vector<std::string> paths, const std::vector<std::string>& switches);
  void ren(const std::vector<std::string>& paths);
  void type(const std::vector<std::string>& paths);
  void echoCommand(const std::string& rest);
  void copy(const std::vector<std::string>& paths);
  void tree(const std::vector<std::string>& paths, const std::vector<std::string>& switches);
  void sfc(const std::vector<std::string>& switches);
  void shareUnavailable(const std::string& unc);
  /// A typed path resolved from the current folder for the file-system user.
  std::optional<std::string> resolve(const std::string& text) const;
  FsContext fsContext() const;
  /// Stores a command's new device record; false when the host refused it.
  bool store(const model::Device& d);
  void fsError(const FsResult& r);

  PromptHost m_host;
  PromptHistories& m_histories;
  std::vector<std::string> m_lines;
  Mode m_mode = Mode::Prompt;
  std::string m_input;
  std::string m_cwd;
  int m_historyAt = -1;  // browsing the history; -1 when not
  std::vector<std::string> m_candidates;
  std::size_t m_candidate = 0;
  std::string m_completionHead;
  // Ping watch.
  bool m_watch = false;
  int m_watchId = 0;
  // Confirmation.
  std::string m_question;
  std::function<void()> m_onYes;
};

/// The key of a device's and account's history.
std::string historyKey(const std::string& deviceId, const std::string& account);

}  // namespace orv::orvos
