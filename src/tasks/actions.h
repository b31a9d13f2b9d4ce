#pragma once
// What the student did that rules ask for: each event logs the rules it fulfils for the rest of the
// task session.
#include <set>
#include <string>
#include <vector>

#include "base/value.h"

namespace orv::tasks {

struct ActionEvent {
  enum class Kind { Ping, Browse, ShareOpened, FtpTransfer, FolderRedirection, Restore, SnifferCapture };
  Kind kind = Kind::Ping;
  std::string tabId;  // where it happened
  std::string sourceLabel;
  /// Ping: the target; share, FTP: the server; restore: the server restored to.
  std::string targetLabel, targetAddress;
  bool success = false;  // ping: at least one reply
  std::string reason;    // ping without reply: why
  std::string address;   // browse: the address opened
  std::string resolvedAddress;
  std::string share, user;
  std::string permission;  // share: the access granted ("read", "write", "full")
  std::string fileName;
  std::string direction;  // FTP: "download" or "upload"
  std::string backupServerLabel;
  bool write = false;     // folder redirection: a file was saved (else only opened)
  std::string protocol;   // sniffer
};

/// The ids of the rules the event fulfils that are not logged yet, in rule order.
std::vector<std::string> matchingRules(const Array& rules, const ActionEvent& e, const std::set<std::string>& logged);

/// A browser address as rules compare it: trimmed, lower case, without "http://" or "https://" and
/// without trailing slashes.
std::string comparableAddress(const std::string& address);

}  // namespace orv::tasks
