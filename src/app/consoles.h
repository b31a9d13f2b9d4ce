#pragma once
// The router consoles of the shown tab: each keeps its mode, log and history while its window is open;
// an accepted line stores the router's record (and a new host name) as one document change, and a ping
// or traceroute typed there runs as the ping tool's run, its lines appended when it ends.
#include <map>
#include <memory>
#include <string>

#include "app/part_context.h"
#include "app/traffic.h"
#include "app/workspaces.h"
#include "config/console.h"

namespace orv::app {

class Consoles {
 public:
  Consoles(PartContext& ctx, Traffic& traffic, const Workspaces& workspaces,
           std::function<bool(const std::string&, const Value&)> storeRecord,
           std::function<bool(const std::string&, const std::string&)> rename);

  /// The router's console (opened on first use, in user mode with an empty log); none for another device.
  config::RouterConsole* console(const std::string& deviceId);
  /// Runs a typed line in the router's console.
  void submit(const std::string& deviceId, const std::string& line);
  /// A console's ping has ended: its lines join the log.
  void refresh();
  void close(const std::string& deviceId);
  void reset() {
    m_consoles.clear();
    m_pings.clear();
  }

 private:
  PartContext& m_ctx;
  Traffic& m_traffic;
  const Workspaces& m_workspaces;
  std::function<bool(const std::string&, const Value&)> m_storeRecord;
  std::function<bool(const std::string&, const std::string&)> m_rename;
  config::CommandTrees m_trees;
  std::map<std::string, std::unique_ptr<config::RouterConsole>> m_consoles;
  std::map<std::string, int> m_pings;  // device -> the run its console waits for
};

}  // namespace orv::app
