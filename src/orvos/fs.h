#pragma once
// The disk C: of a PC, laptop or server. It is never stored as a tree: the device record keeps only what
// differs from a fresh system (deleted system paths, the user's own folders and files, My Documents),
// and the tree is derived from it, the user and the server roles for each operation. Every operation
// returns a new device record.
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "base/message.h"
#include "i18n/catalog.h"
#include "model/document.h"
#include "orvos/fs_paths.h"

namespace orv::orvos {

struct FsItem {
  std::string path;
  std::string name;
  bool dir = false;
  bool hidden = false;
  bool system = false;
  std::int64_t sizeKb = 0;
  std::string modified;  // ISO-8601
  std::string content;
  bool binary = false;
  /// "base", "role", "share", "sharefolder", "sharefile", "snapshot", "backup", "web", "custom", "docs"
  std::string origin;
  std::string shareId, fileId, snapshotId;
  bool isProtected = false;
};

/// Who works on which disk, and when.
struct FsContext {
  model::Device device;
  std::string user;   // the file-system user (see defaultUser)
  bool admin = true;  // administrators may change protected items
  i18n::Lang lang = i18n::Lang::Nl;
  std::int64_t nowMs = 0;   // milliseconds since the epoch, for the times of new items
  int tzOffsetMinutes = 0;  // local time of backup snapshot folder names
};

/// The user of a device without a signed-in account: Administrator on a server, else the user word.
std::string defaultUser(const model::Device& d, i18n::Lang lang);
/// The user of a signed-in account: its name after the last backslash without reserved characters.
std::string userOfAccount(std::string_view account, i18n::Lang lang);

using FsTree = std::map<std::string, FsItem>;  // by path key
FsTree buildTree(const FsContext& ctx);
std::optional<FsItem> lookup(const FsContext& ctx, std::string_view path);
std::optional<FsItem> lookup(const FsTree& tree, std::string_view path);
/// The children of a folder sorted by name (without case and accents); none when it is no folder.
std::optional<std::vector<FsItem>> listFolder(const FsContext& ctx, std::string_view path);
std::vector<FsItem> descendants(const FsTree& tree, std::string_view path);

/// A successful operation's new device record (and the path it made), or the error and its path.
struct FsResult {
  bool ok = false;
  model::Device device;
  std::string path;
  std::string code;  // "not-found", "path-not-found", "exists", "access-denied", "in-use", ...
  std::string errorPath;
};

FsResult makeFolder(const FsContext& ctx, std::string_view path);
FsResult writeFile(const FsContext& ctx, std::string_view path, std::string_view text, bool append);
FsResult copyFile(const FsContext& ctx, std::string_view source, std::string_view destination);
/// `expect` is "dir", "file" or empty for either.
FsResult deleteItem(const FsContext& ctx, std::string_view path, std::string_view expect, bool recursive);
FsResult renameItem(const FsContext& ctx, std::string_view path, std::string_view newName);

/// What the deleted system paths break.
struct FsDamage {
  bool osBroken = false, browserMissing = false, printMissing = false, serverManagerMissing = false,
       web404 = false;
  std::vector<std::string> missing;  // the deleted keys
};
FsDamage damageReport(const model::Device& d);
/// The base restored: no deleted paths, and no own entries that stand on base paths.
model::Device repairSystem(const model::Device& d, const std::string& user, i18n::Lang lang);
/// A deleted key in the casing of the installed system, for messages.
std::string displayPath(std::string_view key);
/// The item a grading rule names (with %username% tried for the device's users).
std::optional<FsItem> findForGrading(const model::Device& d, std::string_view text, i18n::Lang lang);

/// A time within the last seven days that depends only on the id (and the minute).
std::string fakeModified(std::string_view id, std::int64_t nowMs);
/// The 50 characters a program file shows as text, from its name.
std::string programFileText(std::string_view name);
/// An ISO-8601 time of milliseconds since the epoch ("2026-09-01T08:00:00.000Z").
std::string isoTime(std::int64_t ms);
/// Milliseconds since the epoch of an ISO-8601 time; none when unreadable.
std::optional<std::int64_t> parseIsoTime(std::string_view text);

/// The message of an error code for a path.
Message fsErrorMessage(const std::string& code, const std::string& path);

}  // namespace orv::orvos
