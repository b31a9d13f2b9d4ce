/*
 * Decides which task rules a student action fulfils. matchingRules walks the rule array and skips
 * entries that are not objects, have no id, are already logged or are already collected. For the
 * rest it asks matches whether the rule's kind and parameters fit the event. matches switches on
 * the event kind, so each event kind can satisfy only the rule kinds tested in its case. The
 * helpers compare trimmed, lower-cased text, and comparableAddress gives both sides of a browse
 * comparison the same form.
 */
#include "tasks/actions.h"

#include <algorithm>

#include "base/text.h"

namespace orv::tasks {

namespace {

// A missing key or a non-string value gives "", and same() never accepts "", so such a rule cannot
// match where the parameter is required.
std::string param(const Value& rule, const char* key) {
  const Value* v = rule.get(key);
  return v && v->isString() ? trim(v->asString()) : std::string();
}

// Trimmed and without regard to case; an empty observed value never matches.
bool same(const std::string& wanted, const std::string& observed) {
  const std::string o = toLower(trim(observed));
  // Since an empty observed value is rejected, an empty wanted value can only meet a non-empty one
  // and so never matches either.
  return !o.empty() && toLower(trim(wanted)) == o;
}

// A rule may name the target by device label or by address; either one agreeing is enough.
bool labelOrAddress(const std::string& wanted, const ActionEvent& e) {
  return same(wanted, e.targetLabel) || same(wanted, e.targetAddress);
}

int permissionRank(const std::string& p) {
  const std::string l = toLower(trim(p));
  // The ranks let a stronger grant meet a weaker requirement; any unrecognised text ranks 0.
  return l == "full" ? 3 : l == "write" ? 2 : l == "read" ? 1 : 0;
}

// A user name without a domain in front ("SCHOOL\") or behind ("@school.local").
std::string bareUser(const std::string& user) {
  std::string u = trim(user);
  if (const auto slash = u.rfind('\\'); slash != std::string::npos) u = u.substr(slash + 1);
  if (const auto at = u.find('@'); at != std::string::npos) u = u.substr(0, at);
  return u;
}

bool matches(const Value& rule, const ActionEvent& e) {
  const std::string kind = rule.stringOr("kind");
  // Each case tests the rule kind first, so a rule of another kind never matches this event.
  switch (e.kind) {
    case ActionEvent::Kind::Ping:
      // A successful ping can fulfil only "ping" rules and a failed one only "ping-blocked" rules;
      // for the latter the requireStudentPing parameter must equal the reason the ping got no
      // reply.
      if (e.success)
        return kind == "ping" && same(param(rule, "fromLabel"), e.sourceLabel) &&
               labelOrAddress(param(rule, "toLabel"), e);
      return kind == "ping-blocked" && same(param(rule, "requireStudentPing"), e.reason) &&
             same(param(rule, "fromLabel"), e.sourceLabel) && labelOrAddress(param(rule, "toLabel"), e);
    case ActionEvent::Kind::Browse: {
      if (kind != "browse" || !same(param(rule, "fromLabel"), e.sourceLabel)) return false;
      const std::string wanted = comparableAddress(param(rule, "address"));
      return (!wanted.empty() && wanted == comparableAddress(e.address)) ||
             same(param(rule, "address"), e.resolvedAddress);
    }
    case ActionEvent::Kind::ShareOpened:
      return kind == "share-access" && same(param(rule, "fromLabel"), e.sourceLabel) &&
             labelOrAddress(param(rule, "serverLabel"), e) && same(param(rule, "share"), e.share) &&
             (param(rule, "username").empty() || same(param(rule, "username"), e.user)) &&
             permissionRank(e.permission) >= std::max(1, permissionRank(param(rule, "permission")));
    case ActionEvent::Kind::FtpTransfer: {
      if (kind != "ftp_file_transferred") return false;
      // The direction defaults to "download"; "any" accepts either direction.
      const std::string direction = param(rule, "direction").empty() ? "download" : param(rule, "direction");
      return same(param(rule, "fromLabel"), e.sourceLabel) && labelOrAddress(param(rule, "serverLabel"), e) &&
             same(param(rule, "fileName"), e.fileName) &&
             (toLower(direction) == "any" || same(direction, e.direction));
    }
    case ActionEvent::Kind::FolderRedirection:
      // An empty fromLabel or username accepts any, and user names are compared without their
      // domain. A mere open (write false) counts only when requirement is "open".
      return kind == "folder_redirection" &&
             (param(rule, "fromLabel").empty() || same(param(rule, "fromLabel"), e.sourceLabel)) &&
             (param(rule, "username").empty() || same(bareUser(param(rule, "username")), bareUser(e.user))) &&
             (e.write || toLower(param(rule, "requirement")) == "open");
    case ActionEvent::Kind::Restore:
      // Every empty parameter acts as a wildcard, so a rule without parameters matches any
      // restore.
      return kind == "backup_restored" &&
             (param(rule, "deviceLabel").empty() || same(param(rule, "deviceLabel"), e.backupServerLabel)) &&
             (param(rule, "targetServer").empty() || labelOrAddress(param(rule, "targetServer"), e)) &&
             (param(rule, "fileName").empty() || same(param(rule, "fileName"), e.fileName));
    case ActionEvent::Kind::SnifferCapture:
      return kind == "sniffer-placed" && same(param(rule, "protocol"), e.protocol);
  }
  // Reached only for a kind value that no case handles.
  return false;
}

}  // namespace

std::string comparableAddress(const std::string& address) {
  std::string a = toLower(trim(address));
  for (const char* scheme : {"http://", "https://"})
    if (a.rfind(scheme, 0) == 0) {
      a = a.substr(std::string(scheme).size());
      break;
    }
  while (!a.empty() && a.back() == '/')
    a.pop_back();
  return a;
}

std::vector<std::string> matchingRules(const Array& rules, const ActionEvent& e, const std::set<std::string>& logged) {
  std::vector<std::string> out;
  for (const auto& r : rules) {
    if (!r.isObject()) continue;
    const std::string id = r.stringOr("id");
    // An id appears at most once in the result, even when several rules share it. A later rule
    // with the same id is still tried if the earlier one did not match.
    if (id.empty() || logged.count(id) || std::find(out.begin(), out.end(), id) != out.end()) continue;
    if (matches(r, e)) out.push_back(id);
  }
  return out;
}

}  // namespace orv::tasks
