/*
 * Presents a simulated C: drive as a tree of FsItems rebuilt from the device record on every call,
 * and turns file operations into a changed copy of that record. TreeBuilder layers its sources in
 * a fixed order: the built-in system (filtered by server roles and by deleted-path keys), shares
 * from fileServerConfig, backup snapshots, the web page, custom entries and the Documents records.
 * Each item's origin names the part of the record it came from, and the operations use it to
 * decide where an edit is stored. They return an FsResult with the new Device and leave the
 * context untouched. Deleting built-in items is recorded as path keys, which damageReport reads
 * and repairSystem clears.
 */
#include "orvos/fs.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <set>

#include "base/text.h"

namespace orv::orvos {

using model::Device;
using model::DeviceType;

namespace {

// The fixed modified time of built-in, role, share-folder and web items, and of custom entries
// that store none.
constexpr const char* kBaseTime = "2026-09-01T08:00:00.000Z";

// ---- Device records ----

bool isServer(const Device& d) {
  return d.type == DeviceType::SERVER;
}

// Points into the optional itself; null when the device has no roles value or it is not an object.
const Value* roles(const Device& d) {
  return d.config.serverRoles && d.config.serverRoles->isObject() ? &*d.config.serverRoles : nullptr;
}

// A role flag counts only on a server, and only when stored as a boolean true; absent or other
// types read as false.
bool roleOn(const Device& d, const char* flag) {
  const Value* r = roles(d);
  return isServer(d) && r && r->boolOr(flag, false);
}

// A missing or non-object roles value is replaced by an empty object, so whatever was there is
// discarded.
Object& rolesMut(Device& d) {
  if (!d.config.serverRoles || !d.config.serverRoles->isObject()) d.config.serverRoles = Object{};
  return d.config.serverRoles->asObject();
}

// A list field of the device (created empty when absent).
Array& listOf(std::optional<Value>& field) {
  // Any non-array value in the field is replaced by an empty array; tidy later turns an empty list
  // back into an absent field.
  if (!field || !field->isArray()) field = Array{};
  return field->asArray();
}

// An object field inside an object (created when absent).
Object& objectIn(Object& o, const char* key) {
  Value* v = o.find(key);
  if (!v || !v->isObject()) {
    // Looked up again after set, because the pointer from the first find is null or names the
    // replaced value.
    o.set(key, Object{});
    v = o.find(key);
  }
  return v->asObject();
}

Array& arrayIn(Object& o, const char* key) {
  Value* v = o.find(key);
  if (!v || !v->isArray()) {
    o.set(key, Array{});
    v = o.find(key);
  }
  return v->asArray();
}

// Safe on a null or non-object value, so callers can chain lookups that may each be missing.
const Array* constArray(const Value* o, const char* key) {
  if (!o || !o->isObject()) return nullptr;
  const Value* v = o->get(key);
  return v && v->isArray() ? &v->asArray() : nullptr;
}

// Empty lists are stored as absent.
void tidy(std::optional<Value>& field) {
  // Keeps the rule that an absent list and an empty one are stored alike, so a record emptied by
  // removals matches one that never had the list.
  if (field && field->isArray() && field->asArray().empty()) field.reset();
}

std::int64_t sizeOfText(std::string_view text) {
  // Whole kilobytes rounded up, with a minimum of 1: 0 bytes give 1, 1024 give 1, 1025 give 2.
  return std::max<std::int64_t>(1, static_cast<std::int64_t>((text.size() + 1023) / 1024));
}

std::int64_t numberField(const Value& v, const char* key, std::int64_t fallback) {
  const Value* n = v.isObject() ? v.get(key) : nullptr;
  // A number is rounded to the nearest integer, so 2.5 kB becomes 3; a missing or non-number field
  // gives the fallback.
  return n && n->isNumber() ? static_cast<std::int64_t>(std::llround(n->asDouble())) : fallback;
}

std::string newId(const char* prefix, std::int64_t nowMs, std::size_t salt) {
  // The salt is the size of the list the id goes into, so ids made at the same millisecond still
  // differ: prefix "file-", 5000 ms and 3 give "file-5000-3".
  return std::string(prefix) + std::to_string(nowMs) + "-" + std::to_string(salt);
}

// ---- The installed system ----

enum class When { Always, Ad, ServerOnly, File, Web };

// A built-in path; aggregate initialisation fills the fields in declaration order, so the entries
// in baseList must keep this order.
struct BaseEntry {
  std::string path;
  bool dir;
  bool binary = false;
  std::int64_t sizeKb = 0;
  bool hidden = false;
  bool system = false;
  When when = When::Always;
  const char* text = nullptr;  // "ini" or "hosts"
};

// Parents are listed before their children; addBase only checks that a parent is already in the
// tree, so a skipped or deleted parent also skips everything below it.
std::vector<BaseEntry> baseList(const std::string& user) {
  const std::string home = "C:\\Users\\" + user;
  return {
      {"C:\\OrvOS", true},
      {"C:\\OrvOS\\explorer.exe", false, true, 4312},
      {"C:\\OrvOS\\orvos.ini", false, false, 1, false, false, When::Always, "ini"},
      {"C:\\OrvOS\\NTDS", true, false, 0, false, false, When::Ad},
      {"C:\\OrvOS\\NTDS\\ntds.dit", false, true, 16384, false, false, When::Ad},
      {"C:\\OrvOS\\SYSVOL", true, false, 0, false, false, When::Ad},
      {"C:\\OrvOS\\SYSVOL\\domain", true, false, 0, false, false, When::Ad},
      {"C:\\OrvOS\\SYSVOL\\domain\\Policies", true, false, 0, false, false, When::Ad},
      {"C:\\OrvOS\\SYSVOL\\domain\\scripts", true, false, 0, false, false, When::Ad},
      {"C:\\OrvOS\\System32", true},
      {"C:\\OrvOS\\System32\\cmd.exe", false, true, 284},
      {"C:\\OrvOS\\System32\\servermanager.exe", false, true, 1536, false, false, When::ServerOnly},
      {"C:\\OrvOS\\System32\\drivers", true},
      {"C:\\OrvOS\\System32\\drivers\\etc", true},
      {"C:\\OrvOS\\System32\\drivers\\etc\\hosts", false, false, 1, false, false, When::Always, "hosts"},
      {"C:\\Program Files", true},
      {"C:\\Program Files\\orvBrowser", true},
      {"C:\\Program Files\\orvBrowser\\orvBrowser.exe", false, true, 2148},
      {"C:\\Program Files\\orvPrint", true},
      {"C:\\Program Files\\orvPrint\\orvPrint.exe", false, true, 736},
      {"C:\\Program Files\\orvControl", true},
      {"C:\\Program Files\\orvControl\\orvControl.exe", false, true, 912},
      {"C:\\Program Files (x86)", true},
      {"C:\\ProgramData", true, false, 0, true},
      {"C:\\Shares", true, false, 0, false, false, When::File},
      {"C:\\inetpub", true, false, 0, false, false, When::Web},
      {"C:\\inetpub\\wwwroot", true, false, 0, false, false, When::Web},
      {"C:\\Users", true},
      {"C:\\Users\\Public", true},
      {home, true},
      {home + "\\Desktop", true},
      {home + "\\Documents", true},
      {"C:\\System Volume Information", true, false, 0, true, true},
      {"C:\\pagefile.sys", false, true, 1048576, true, true},
      {"C:\\hiberfil.sys", false, true, 786432, true, true},
  };
}

// Entries without a condition apply to every device.
bool applies(const BaseEntry& e, bool server, bool ad, bool file, bool web) {
  switch (e.when) {
    case When::Ad:
      return ad;
    case When::ServerOnly:
      return server;
    case When::File:
      return file;
    case When::Web:
      return web;
    default:
      return true;
  }
}

// Words follow the language; German keeps the English "Version", "Edition" and "ServerManager".
// Servers list the server manager and non-servers a programs section.
std::string iniText(i18n::Lang lang, bool server) {
  const bool nl = lang == i18n::Lang::Nl, de = lang == i18n::Lang::De;
  const std::string version = nl ? "Versie" : "Version";
  const std::string edition = nl ? "Editie" : "Edition";
  const std::string drive = nl ? "Schijf" : de ? "Laufwerk" : "Drive";
  const std::string prompt = nl ? "Opdrachtprompt" : de ? "Eingabeaufforderung" : "CommandPrompt";
  const std::string manager = nl ? "Serverbeheer" : "ServerManager";
  const std::string programs = nl ? "[Programma's]" : de ? "[Programme]" : "[Programs]";
  std::string t = "[orvOS]\n" + version + "=1.0\n";
  if (server) t += edition + "=Server\n";
  t += drive + "=C:\nShell=C:\\OrvOS\\explorer.exe\n" + prompt + "=C:\\OrvOS\\System32\\cmd.exe\n";
  if (server) {
    t += manager + "=C:\\OrvOS\\System32\\servermanager.exe\n";
  } else {
    t += "\n" + programs + "\n";
    t += "orvBrowser=C:\\Program Files\\orvBrowser\\orvBrowser.exe\n";
    t += "orvPrint=C:\\Program Files\\orvPrint\\orvPrint.exe\n";
    t += "orvControl=C:\\Program Files\\orvControl\\orvControl.exe\n";
  }
  return t + "\n";
}

std::string hostsText(i18n::Lang lang) {
  std::string t;
  if (lang == i18n::Lang::Nl)
    t = "# Dit is het HOSTS-bestand van orvOS.\n#\n"
        "# Elke regel koppelt een IP-adres aan een hostnaam, gescheiden door\n"
        "# minstens \xC3\xA9\xC3\xA9n spatie. Regels die met # beginnen, zijn commentaar.\n#\n# Voorbeeld:\n";
  else if (lang == i18n::Lang::De)
    t = "# Dies ist die HOSTS-Datei von orvOS.\n#\n"
        "# Jede Zeile ordnet einer IP-Adresse einen Hostnamen zu, getrennt durch\n"
        "# mindestens ein Leerzeichen. Zeilen, die mit # beginnen, sind Kommentare.\n#\n# Beispiel:\n";
  else
    t = "# This is the HOSTS file of orvOS.\n#\n"
        "# Each line maps an IP address to a host name, separated by\n"
        "# at least one space. Lines starting with # are comments.\n#\n# Example:\n";
  // Every language ends with the same example line and the two localhost entries.
  return t +
         "#      192.168.1.10     fileserver.school.local\n\n127.0.0.1       localhost\n::1             "
         "localhost\n\n";
}

// Lower-case keys, matched with isUnder, so everything at or below these roots is protected.
const char* kProtectedRoots[] = {"c:\\orvos",
                                 "c:\\program files",
                                 "c:\\program files (x86)",
                                 "c:\\programdata",
                                 "c:\\system volume information",
                                 "c:\\pagefile.sys",
                                 "c:\\hiberfil.sys",
                                 "c:\\inetpub"};

bool protectedPath(std::string_view path) {
  for (const char* root : kProtectedRoots)
    if (isUnder(path, root)) return true;
  return false;
}

std::string documentsPath(const FsContext& ctx) {
  return "C:\\Users\\" + ctx.user + "\\Documents";
}

// The root, C:\Users, the user's home and Documents can never be deleted or renamed. On a server
// with AD enabled, the directory folders are also in use, so deleting the system folder there
// fails on them.
bool inUse(const FsContext& ctx, std::string_view path) {
  const std::string key = pathKey(path);
  const std::string home = pathKey("C:\\Users\\" + ctx.user);
  if (key == "c:\\" || key == "c:\\users" || key == home || key == home + "\\documents") return true;
  return roleOn(ctx.device, "adEnabled") &&
         (isUnder(path, "C:\\OrvOS\\NTDS") || isUnder(path, "C:\\OrvOS\\SYSVOL"));
}

// A share's or the backup storage's folder: a drive path that is not the root, else the fallback.
std::string roleFolder(std::string_view stored, const std::string& fallback) {
  // Slashes become backslashes first. A folder is accepted only when it starts with "C:\" and
  // resolves to something other than the root, so "c:/Data/S1" gives "C:\Data\S1"-style paths,
  // while "D:\x", "C:\" or an empty value give the fallback.
  std::string p = trim(stored);
  for (char& c : p)
    if (c == '/') c = '\\';
  if (p.size() >= 3 && (p[0] == 'C' || p[0] == 'c') && p[1] == ':' && p[2] == '\\')
    if (auto r = resolvePath("C:\\", p); r && pathKey(*r) != "c:\\") return *r;
  return fallback;
}

std::string sanitized(std::string_view name, const char* empty) {
  // Tests one byte at a time, so each reserved byte becomes "_" on its own; a result that is blank
  // after trimming becomes the given fallback.
  std::string out;
  for (char c : name)
    out += hasReservedCharacter(std::string_view(&c, 1)) ? '_' : c;
  out = trim(out);
  return out.empty() ? empty : out;
}

std::vector<std::string> deletedKeys(const Device& d, i18n::Lang lang) {
  std::vector<std::string> keys;
  if (d.fsDeletedPaths && d.fsDeletedPaths->isArray())
    for (const auto& v : d.fsDeletedPaths->asArray())
      if (v.isString()) keys.push_back(pathKey(mapUserFolder(pathKey(v.asString()), lang)));
  return keys;
}

bool covered(const std::vector<std::string>& keys, std::string_view path) {
  for (const auto& k : keys)
    if (isUnder(path, k)) return true;
  return false;
}

// The characters of UTF-8 text.
std::vector<char32_t> codePoints(std::string_view text) {
  std::vector<char32_t> out;
  // Decodes UTF-8 from the lead byte alone; continuation bytes are not checked, a stray
  // continuation byte is taken as its own value, and a sequence cut off at the end keeps the bits
  // read so far.
  for (std::size_t i = 0; i < text.size();) {
    const auto c = static_cast<unsigned char>(text[i]);
    char32_t cp = c;
    int len = 1;
    if (c >= 0xF0) {
      cp = c & 0x07;
      len = 4;
    } else if (c >= 0xE0) {
      cp = c & 0x0F;
      len = 3;
    } else if (c >= 0xC0) {
      cp = c & 0x1F;
      len = 2;
    }
    for (int k = 1; k < len && i + k < text.size(); ++k)
      cp = (cp << 6) | (static_cast<unsigned char>(text[i + k]) & 0x3F);
    i += static_cast<std::size_t>(len);
    out.push_back(cp);
  }
  return out;
}

// ---- Times ----

std::int64_t daysFromCivil(std::int64_t y, unsigned m, unsigned d) {
  y -= m <= 2;
  const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
  const unsigned yoe = static_cast<unsigned>(y - era * 400);
  const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + static_cast<std::int64_t>(doe) - 719468;
}

struct Civil {
  std::int64_t y;
  unsigned m, d, hh, mm, ss, ms;
};

Civil civilFromMs(std::int64_t ms) {
  // Floor division keeps the time of day non-negative: -1 ms gives day -1 and 86399999 ms, i.e.
  // 1969-12-31 23:59:59.999.
  std::int64_t days = ms >= 0 ? ms / 86400000 : (ms - 86399999) / 86400000;
  std::int64_t rest = ms - days * 86400000;
  days += 719468;
  const std::int64_t era = (days >= 0 ? days : days - 146096) / 146097;
  const unsigned doe = static_cast<unsigned>(days - era * 146097);
  const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const unsigned mp = (5 * doy + 2) / 153;
  const unsigned d = doy - (153 * mp + 2) / 5 + 1;
  const unsigned m = mp < 10 ? mp + 3 : mp - 9;
  Civil c{static_cast<std::int64_t>(yoe) + era * 400 + (m <= 2), m, d, 0, 0, 0, 0};
  c.hh = static_cast<unsigned>(rest / 3600000);
  c.mm = static_cast<unsigned>(rest / 60000 % 60);
  c.ss = static_cast<unsigned>(rest / 1000 % 60);
  c.ms = static_cast<unsigned>(rest % 1000);
  return c;
}

// ---- Building the tree ----

class TreeBuilder {
 public:
  // Holds references to the context and its device, so a builder must not outlive the context it
  // was made from.
  explicit TreeBuilder(const FsContext& ctx) : m_ctx(ctx), m_d(ctx.device) {}

  // The order is the precedence: base items first, then role content, then custom entries, which
  // skip taken paths, then Documents records, which skip taken paths too. Deleted keys are read
  // first because addBase and addWeb consult them.
  FsTree build() {
    m_deleted = deletedKeys(m_d, m_ctx.lang);
    addBase();
    if (roleOn(m_d, "fileEnabled")) addShares();
    if (roleOn(m_d, "backupEnabled")) addBackups();
    if (roleOn(m_d, "webEnabled")) addWeb();
    addCustom();
    addDocs();
    return std::move(m_tree);
  }

 private:
  FsItem* find(std::string_view path) {
    auto it = m_tree.find(pathKey(path));
    return it == m_tree.end() ? nullptr : &it->second;
  }
  FsItem& put(FsItem item) {
    // The name always comes from the path, and the protected flag is recomputed here, overriding
    // what the adder set. Storing under pathKey means paths that differ only in what pathKey folds
    // replace each other.
    item.name = pathName(item.path);
    // Everything under a protected root is protected, except the folder of a share.
    item.isProtected = item.origin != "share" && protectedPath(item.path);
    const std::string key = pathKey(item.path);
    return m_tree[key] = std::move(item);
  }
  bool parentPresent(std::string_view path) {
    auto parent = parentPath(path);
    // The root is never stored in the tree but always counts as present.
    return parent && (pathKey(*parent) == "c:\\" || find(*parent));
  }
  // A folder and its missing ancestors as role folders; an item in the way that is no folder is replaced.
  void roleFolders(const std::string& path) {
    // Walks from the root and creates each missing folder with the role origin; an existing folder
    // is kept, and an item in the way that is no folder is overwritten.
    std::string at = "C:\\";
    for (const auto& e : pathElements(path)) {
      at = joinPath(at, e);
      FsItem* existing = find(at);
      if (existing && existing->dir) continue;
      FsItem f;
      f.path = at;
      f.dir = true;
      f.origin = "role";
      f.modified = kBaseTime;
      put(std::move(f));
    }
  }

  void addBase() {
    const bool server = isServer(m_d);
    const bool ad = roleOn(m_d, "adEnabled"), file = roleOn(m_d, "fileEnabled"),
               web = roleOn(m_d, "webEnabled");
    for (const auto& e : baseList(m_ctx.user)) {
      if (!applies(e, server, ad, file, web) || covered(m_deleted, e.path) || !parentPresent(e.path))
        continue;
      FsItem item;
      item.path = e.path;
      item.dir = e.dir;
      item.binary = e.binary;
      item.sizeKb = e.sizeKb;
      item.hidden = e.hidden;
      item.system = e.system;
      item.origin = "base";
      item.modified = kBaseTime;
      item.isProtected = protectedPath(e.path);
      if (e.text)
        item.content = std::string(e.text) == "ini" ? iniText(m_ctx.lang, server) : hostsText(m_ctx.lang);
      put(std::move(item));
    }
  }

  void addShares() {
    // roles(m_d) is not null here, because build only calls this after roleOn saw an object.
    const Value* config = roles(m_d)->get("fileServerConfig");
    const Array* shares = constArray(config, "shares");
    if (!shares) return;
    for (const auto& share : *shares) {
      if (!share.isObject()) continue;
      const std::string name = share.stringOr("name");
      // A share without a usable C: path lives at C:\Shares\<name>; its parents become role
      // folders first.
      const std::string folder = roleFolder(share.stringOr("path"), joinPath("C:\\Shares", name));
      if (auto parent = parentPath(folder)) roleFolders(*parent);
      FsItem* existing = find(folder);
      if (existing && existing->origin == "share") continue;  // two shares on one folder: the first shows
      FsItem item;
      // An existing item at the folder keeps its stored casing but is replaced by the share, which
      // takes over its place in the tree.
      item.path = existing ? existing->path : folder;
      item.dir = true;
      item.origin = "share";
      item.shareId = share.stringOr("id");
      item.modified = kBaseTime;
      put(item);
      const std::string shareFolder = item.path;
      auto subfolder = [&](const std::string& sub) {
        const std::string path = joinPath(shareFolder, sub);
        // An existing folder of any origin is reused as is; otherwise a share folder tied to this
        // share is created.
        if (FsItem* f = find(path); f && f->dir) return path;
        FsItem s;
        s.path = path;
        s.dir = true;
        s.origin = "sharefolder";
        s.shareId = item.shareId;
        s.modified = kBaseTime;
        put(std::move(s));
        return path;
      };
      if (const Array* folders = constArray(&share, "folders"))
        for (const auto& f : *folders)
          if (f.isObject() && !trim(f.stringOr("name")).empty()) subfolder(f.stringOr("name"));
      if (const Array* files = constArray(&share, "files"))
        for (const auto& f : *files) {
          if (!f.isObject()) continue;
          const std::string sub = trim(f.stringOr("folder"));
          FsItem file;
          // A file with a blank folder field lies directly in the share; any other folder name
          // gets a share folder, made on demand.
          file.path = joinPath(sub.empty() ? shareFolder : subfolder(sub), f.stringOr("name"));
          file.origin = "sharefile";
          file.shareId = item.shareId;
          file.fileId = f.stringOr("id");
          file.content = f.stringOr("content");
          file.sizeKb = numberField(f, "sizeKb", sizeOfText(file.content));
          file.modified = fakeModified(file.fileId, m_ctx.nowMs);
          // A file whose path is already taken is left out, so the first entry with a name wins.
          if (!find(file.path)) put(std::move(file));
        }
    }
  }

  void addBackups() {
    const Value* config = roles(m_d)->get("backupConfig");
    // Without a usable storage path, snapshots go to C:\Backups; that folder and each
    // source-server folder are role folders.
    const std::string storage =
        roleFolder(config && config->isObject() ? config->stringOr("storagePath") : "", "C:\\Backups");
    roleFolders(storage);
    const Array* snapshots = constArray(config, "snapshots");
    if (!snapshots) return;
    auto minuteOf = [&](const Value& s) -> std::optional<std::int64_t> {
      auto t = parseIsoTime(s.stringOr("timestamp"));
      if (!t) return std::nullopt;
      return (*t + m_ctx.tzOffsetMinutes * 60000LL);
    };
    for (const auto& s : *snapshots) {
      if (!s.isObject()) continue;
      const std::string server = sanitized(s.stringOr("sourceServer"), "?");
      const std::string serverFolder = joinPath(storage, server);
      roleFolders(serverFolder);
      const auto local = minuteOf(s);
      // A snapshot without a parsable timestamp is named from 0 ms, i.e. "1970-01-01_0000".
      const Civil c = civilFromMs(local.value_or(0));
      bool sameMinute = false;
      // Another snapshot of the same source server, compared without case, in the same local
      // minute adds seconds to both names: two at 10:15:07 and 10:15:42 become "..._101507" and
      // "..._101542" instead of clashing at "..._1015".
      for (const auto& other : *snapshots)
        if (&other != &s && other.isObject() &&
            lowerText(other.stringOr("sourceServer")) == lowerText(s.stringOr("sourceServer"))) {
          const auto o = minuteOf(other);
          if (o && local && *o / 60000 == *local / 60000) sameMinute = true;
        }
      char name[40];
      std::snprintf(name, sizeof name, "%04lld-%02u-%02u_%02u%02u", static_cast<long long>(c.y), c.m, c.d,
                    c.hh, c.mm);
      std::string folderName = name;
      if (sameMinute) {
        std::snprintf(name, sizeof name, "%02u", c.ss);
        folderName += name;
      }
      FsItem snap;
      snap.path = joinPath(serverFolder, folderName);
      snap.dir = true;
      snap.origin = "snapshot";
      snap.snapshotId = s.stringOr("id");
      snap.modified = local ? isoTime(*local - m_ctx.tzOffsetMinutes * 60000LL) : kBaseTime;
      put(snap);
      const std::string shareFolder = joinPath(snap.path, sanitized(s.stringOr("sourceShare"), "share"));
      auto backupFolder = [&](const std::string& path) {
        if (find(path)) return;
        FsItem f;
        f.path = path;
        f.dir = true;
        f.origin = "backup";
        f.snapshotId = snap.snapshotId;
        f.modified = snap.modified;
        put(std::move(f));
      };
      backupFolder(shareFolder);
      if (const Array* files = constArray(&s, "files"))
        for (const auto& f : *files) {
          if (!f.isObject()) continue;
          std::string at = shareFolder;
          // The relative path is parsed with a "C:\" prefix so pathElements can split it; every
          // part but the last becomes a backup folder, so "docs\a.txt" makes "docs" and then the
          // file a.txt.
          const auto parts = pathElements("C:\\" + f.stringOr("relativePath"));
          for (std::size_t i = 0; i + 1 < parts.size(); ++i) {
            at = joinPath(at, parts[i]);
            backupFolder(at);
          }
          // A relative path with no parts adds no file.
          if (parts.empty()) continue;
          FsItem file;
          file.path = joinPath(at, parts.back());
          file.origin = "backup";
          file.snapshotId = snap.snapshotId;
          file.content = f.stringOr("content");
          const std::int64_t bytes = numberField(f, "size", static_cast<std::int64_t>(file.content.size()));
          // "size" is in bytes and is turned into whole kilobytes rounded up, minimum 1, e.g. 1500
          // bytes give 2.
          file.sizeKb = std::max<std::int64_t>(1, (bytes + 1023) / 1024);
          file.modified = snap.modified;
          put(std::move(file));
        }
    }
  }

  void addWeb() {
    const std::string index = "C:\\inetpub\\wwwroot\\index.html";
    // The page needs wwwroot in the tree, which holds only with the web role on and neither it nor
    // an ancestor deleted, and its own key must not be deleted.
    if (!find("C:\\inetpub\\wwwroot") || covered(m_deleted, index)) return;
    FsItem item;
    item.path = index;
    item.origin = "web";
    item.content = roles(m_d)->stringOr("webHtml");
    item.sizeKb = sizeOfText(item.content);
    item.isProtected = true;
    item.modified = kBaseTime;
    put(std::move(item));
  }

  void addCustom() {
    if (!m_d.fsCustomEntries || !m_d.fsCustomEntries->isArray()) return;
    std::vector<std::pair<std::size_t, const Value*>> entries;
    for (const auto& e : m_d.fsCustomEntries->asArray())
      if (e.isObject())
        entries.emplace_back(pathElements(mapUserFolder(e.stringOr("path"), m_ctx.lang)).size(), &e);
    // Sorted by depth so a parent entry is placed before its children; stable_sort keeps the
    // stored order among entries of equal depth.
    std::stable_sort(entries.begin(), entries.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    const bool redirected = m_d.redirectedDocs.has_value();
    const std::string docs = documentsPath(m_ctx);
    for (const auto& [depth, e] : entries) {
      const std::string path = mapUserFolder(e->stringOr("path"), m_ctx.lang);
      // A root-level entry (depth 0) or a path already taken by an earlier source is skipped.
      if (depth == 0 || find(path)) continue;
      const auto parent = parentPath(path);
      const FsItem* p = parent && pathKey(*parent) != "c:\\" ? find(*parent) : nullptr;
      if (parent && pathKey(*parent) != "c:\\") {
        if (!p || !p->dir || p->origin == "share" || p->origin == "sharefolder" || p->origin == "snapshot" ||
            p->origin == "backup")
          continue;
      }
      // While Documents is redirected, custom entries inside it are hidden; makeFolder refuses to
      // create them there.
      if (redirected && isUnder(path, docs)) continue;
      FsItem item;
      item.path = path;
      item.dir = e->stringOr("type") == "dir";
      item.hidden = e->boolOr("hidden", false);
      item.origin = "custom";
      item.content = item.dir ? std::string() : e->stringOr("content");
      item.sizeKb = item.dir ? 0 : numberField(*e, "sizeKb", sizeOfText(item.content));
      const std::string modified = e->stringOr("modified");
      item.modified = modified.empty() ? kBaseTime : modified;
      item.isProtected = protectedPath(path);
      put(std::move(item));
    }
  }

  void addDocs() {
    const std::string docs = documentsPath(m_ctx);
    if (!find(docs)) return;
    // Redirected records replace the local ones entirely while the redirection exists.
    const std::optional<Value>& records = m_d.redirectedDocs ? m_d.redirectedDocs : m_d.pcFiles;
    if (!records || !records->isArray()) return;
    for (const auto& r : records->asArray()) {
      if (!r.isObject()) continue;
      // Files go directly into Documents with the folder's stored casing; a taken path or an
      // invalid name skips the record.
      const std::string path = joinPath(find(docs)->path, r.stringOr("name"));
      if (find(path) || !isValidName(r.stringOr("name"))) continue;
      FsItem item;
      item.path = path;
      item.origin = "docs";
      item.fileId = r.stringOr("id");
      item.content = r.stringOr("content");
      item.sizeKb = numberField(r, "sizeKb", sizeOfText(item.content));
      item.modified = fakeModified(item.fileId, m_ctx.nowMs);
      put(std::move(item));
    }
  }

  const FsContext& m_ctx;
  const Device& m_d;
  FsTree m_tree;
  std::vector<std::string> m_deleted;
};

// Carries only the code and the path; callers build the message with fsErrorMessage.
FsResult failure(const char* code, std::string path) {
  FsResult r;
  r.code = code;
  r.errorPath = std::move(path);
  return r;
}

FsResult success(Device d, std::string path = {}) {
  FsResult r;
  r.ok = true;
  r.device = std::move(d);
  r.path = std::move(path);
  return r;
}

// Snapshots and their backup content cannot be written to or renamed.
bool readOnlyOrigin(const FsItem* item) {
  return item && (item->origin == "snapshot" || item->origin == "backup");
}

// ---- Changing the record ----

Array& sharesOf(Device& d) {
  // Creates the role object, the config and the shares list as needed, so calling it changes the
  // record; renameItem undoes this at its end.
  return arrayIn(objectIn(rolesMut(d), "fileServerConfig"), "shares");
}

Value* shareWithId(Device& d, const std::string& id) {
  for (auto& s : sharesOf(d))
    if (s.isObject() && s.stringOr("id") == id) return &s;
  return nullptr;
}

// Removes custom entries by key (their stored paths may name another language's user folder).
void dropCustom(Device& d, const std::set<std::string>& keys, i18n::Lang lang) {
  if (!d.fsCustomEntries || !d.fsCustomEntries->isArray()) return;
  // Keys are compared after mapUserFolder in the current language, so an entry stored under
  // another language's user folder is removed too.
  std::erase_if(d.fsCustomEntries->asArray(), [&](const Value& e) {
    return e.isObject() && keys.count(pathKey(mapUserFolder(e.stringOr("path"), lang)));
  });
  tidy(d.fsCustomEntries);
}

void addDeletedKey(Device& d, const std::string& path) {
  // Keeps the list minimal: nothing is added when the key or an ancestor is already listed, and
  // listed descendants are dropped, so deleting C:\OrvOS after its cmd.exe leaves only "c:\orvos".
  const std::string key = pathKey(path);
  Array& list = listOf(d.fsDeletedPaths);
  for (const auto& v : list)
    if (v.isString() && isUnder(key, v.asString())) return;
  std::erase_if(list, [&](const Value& v) { return v.isString() && isUnder(v.asString(), key); });
  list.push_back(key);
}

std::optional<Value>& docsRecords(Device& d) {
  return d.redirectedDocs ? d.redirectedDocs : d.pcFiles;
}

// Removes a set of items from the record, each by what it comes from.
void removeItems(const FsContext& ctx, Device& d, const std::vector<FsItem>& items) {
  std::set<std::string> custom, docs, shares, snapshots;
  for (const auto& i : items) {
    if (i.origin == "custom") custom.insert(pathKey(i.path));
    if (i.origin == "docs") docs.insert(i.fileId);
    if (i.origin == "share") shares.insert(i.shareId);
    if (i.origin == "snapshot") snapshots.insert(i.snapshotId);
    if (i.origin == "base" || i.origin == "web") addDeletedKey(d, i.path);
  }
  tidy(d.fsDeletedPaths);
  dropCustom(d, custom, ctx.lang);
  if (!docs.empty()) {
    auto& records = docsRecords(d);
    if (records && records->isArray())
      std::erase_if(records->asArray(),
                    [&](const Value& r) { return r.isObject() && docs.count(r.stringOr("id")); });
  }
  if (!shares.empty())
    std::erase_if(sharesOf(d),
                  [&](const Value& s) { return s.isObject() && shares.count(s.stringOr("id")); });
  for (const auto& i : items) {
    // Files and folders of a share that is being removed as a whole are skipped; for the others
    // the share's own lists are edited.
    if ((i.origin != "sharefile" && i.origin != "sharefolder") || shares.count(i.shareId)) continue;
    Value* share = shareWithId(d, i.shareId);
    if (!share) continue;
    Object& s = share->asObject();
    if (i.origin == "sharefile") {
      std::erase_if(arrayIn(s, "files"),
                    [&](const Value& f) { return f.isObject() && f.stringOr("id") == i.fileId; });
    } else {
      // A share folder is matched by trimmed name without case, and its files go with it.
      const std::string folder = lowerText(i.name);
      std::erase_if(arrayIn(s, "folders"), [&](const Value& f) {
        return f.isObject() && lowerText(trim(f.stringOr("name"))) == folder;
      });
      std::erase_if(arrayIn(s, "files"), [&](const Value& f) {
        return f.isObject() && lowerText(trim(f.stringOr("folder"))) == folder;
      });
    }
  }
  if (!snapshots.empty()) {
    Object& backup = objectIn(rolesMut(d), "backupConfig");
    std::erase_if(arrayIn(backup, "snapshots"),
                  [&](const Value& s) { return s.isObject() && snapshots.count(s.stringOr("id")); });
  }
}

Object customEntry(const std::string& path, bool dir, const FsContext& ctx) {
  // A new entry is stamped with the context's current time; callers moving an item overwrite the
  // stamp.
  Object e{{"path", path}, {"type", dir ? "dir" : "file"}};
  e.set("modified", isoTime(ctx.nowMs));
  return e;
}

// Adds a custom entry, replacing one with the same key.
void putCustom(Device& d, Object entry, i18n::Lang lang) {
  // The entry must carry a string path; an entry at the same key, in any language's user-folder
  // form, is replaced.
  const std::string key = pathKey(entry.find("path")->asString());
  dropCustom(d, {key}, lang);
  listOf(d.fsCustomEntries).push_back(std::move(entry));
}

}  // namespace

std::string defaultUser(const Device& d, i18n::Lang lang) {
  return isServer(d) ? "Administrator" : userWord(lang);
}

// Keeps what follows the last backslash and drops reserved characters: "SCHOOL\ann" gives "ann";
// nothing left gives the language's user word.
std::string userOfAccount(std::string_view account, i18n::Lang lang) {
  std::string name(account);
  if (auto slash = name.rfind('\\'); slash != std::string::npos) name = name.substr(slash + 1);
  std::string clean;
  for (char c : name)
    if (!hasReservedCharacter(std::string_view(&c, 1))) clean += c;
  clean = trim(clean);
  return clean.empty() ? userWord(lang) : clean;
}

FsTree buildTree(const FsContext& ctx) {
  // A fresh tree on every call, so each operation sees the record exactly as passed.
  return TreeBuilder(ctx).build();
}

std::optional<FsItem> lookup(const FsTree& tree, std::string_view path) {
  const std::string key = pathKey(path);
  // The root is synthesised because the tree never stores it; "C:" and "C:\" both reach it.
  if (key == "c:\\" || key == "c:") {
    FsItem root;
    root.path = "C:\\";
    root.name = "C:";
    root.dir = true;
    root.origin = "base";
    root.modified = kBaseTime;
    return root;
  }
  auto it = tree.find(key);
  if (it == tree.end()) return std::nullopt;
  return it->second;
}

std::optional<FsItem> lookup(const FsContext& ctx, std::string_view path) {
  return lookup(buildTree(ctx), path);
}

std::vector<FsItem> descendants(const FsTree& tree, std::string_view path) {
  std::string prefix = pathKey(path);
  if (prefix.back() != '\\') prefix += '\\';
  std::vector<FsItem> out;
  for (auto it = tree.lower_bound(prefix); it != tree.end() && it->first.rfind(prefix, 0) == 0; ++it)
    out.push_back(it->second);
  return out;
}

std::optional<std::vector<FsItem>> listFolder(const FsContext& ctx, std::string_view path) {
  const FsTree tree = buildTree(ctx);
  const auto folder = lookup(tree, path);
  if (!folder || !folder->dir) return std::nullopt;
  const std::string parent = pathKey(folder->path);
  std::vector<FsItem> out;
  for (auto& item : descendants(tree, folder->path))
    if (auto p = parentPath(item.path); p && pathKey(*p) == parent) out.push_back(std::move(item));
  // Names compared without case and without accents.
  auto plain = [](const std::string& s) {
    std::string out;
    for (std::size_t i = 0; i < s.size(); ++i) {
      const auto c = static_cast<unsigned char>(s[i]);
      // A two-byte sequence led by 0xC3 becomes one ASCII letter taken from the table by the
      // second byte's low bits, so accented names sort beside plain ones; every other byte is just
      // lower-cased.
      if (c == 0xC3 && i + 1 < s.size()) {
        static const char kLatin[] = "aaaaaaaceeeeiiiidnooooo/ouuuuyts";
        const auto n = static_cast<unsigned char>(s[++i]);
        const unsigned idx = (n & 0x3F) % 32;
        out += n == 0xBF ? 'y' : kLatin[idx];
        if (n == 0x9F) out += 's';  // ß sorts as ss
        continue;
      }
      out += static_cast<char>(std::tolower(c));
    }
    return out;
  };
  std::stable_sort(out.begin(), out.end(),
                   [&](const FsItem& a, const FsItem& b) { return plain(a.name) < plain(b.name); });
  return out;
}

// Creates every missing folder on the way down. New folders are collected and written only once
// the whole path passed, so a failure at any depth leaves the record unchanged: "C:\a\b" with
// neither present adds two custom entries.
FsResult makeFolder(const FsContext& ctx, std::string_view pathIn) {
  const std::string path(pathIn);
  const FsTree tree = buildTree(ctx);
  if (pathKey(path) == "c:\\" || lookup(tree, path)) return failure("exists", path);
  Device d = ctx.device;
  std::map<std::string, std::string> made;  // key -> origin of folders collected in this call
  const bool redirected = d.redirectedDocs.has_value();
  const std::string docs = documentsPath(ctx);
  std::vector<Object> collected;
  std::string at = "C:\\";
  for (const auto& element : pathElements(path)) {
    const std::string parent = at;
    at = joinPath(at, element);
    // An element that exists as a folder is walked through; one that exists as a file ends the
    // walk as path-not-found.
    if (auto existing = lookup(tree, at)) {
      if (!existing->dir) return failure("path-not-found", at);
      continue;
    }
    if (made.count(pathKey(at))) continue;
    if (!isValidName(element)) return failure("invalid-name", at);
    if (protectedPath(at) && !ctx.admin) return failure("access-denied", at);
    // Documents itself may be passed, but no folder may be made inside a redirected Documents.
    if (redirected && isUnder(at, docs) && pathKey(at) != pathKey(docs))
      return failure("share-subfolder", at);
    const auto p = lookup(tree, parent);
    // The parent is either in the tree, the root included, or was made earlier in this call and is
    // then found in made.
    const std::string parentOrigin = p ? p->origin : made[pathKey(parent)];
    if (parentOrigin == "sharefolder") return failure("share-subfolder", at);
    // Inside a share root only the last element may be made, and it is stored in the share's
    // folders list rather than as a custom entry; one level further is refused.
    if (parentOrigin == "share") {
      if (pathKey(at) != pathKey(path)) return failure("share-subfolder", at);
      if (Value* share = shareWithId(d, p->shareId))
        arrayIn(share->asObject(), "folders").push_back(Object{{"name", trim(element)}});
      for (auto& e : collected)
        listOf(d.fsCustomEntries).push_back(std::move(e));
      return success(std::move(d), at);
    }
    if (parentOrigin == "snapshot" || parentOrigin == "backup") return failure("access-denied", at);
    collected.push_back(customEntry(at, true, ctx));
    made[pathKey(at)] = "custom";
  }
  for (auto& e : collected)
    listOf(d.fsCustomEntries).push_back(std::move(e));
  return success(std::move(d), path);
}

FsResult writeFile(const FsContext& ctx, std::string_view pathIn, std::string_view text, bool append) {
  const std::string path(pathIn);
  // Checks run in order: name, parent folder, existing folder or binary, read-only backup origin,
  // then protection unless admin.
  if (pathKey(path) == "c:\\") return failure("not-a-file", path);
  if (!isValidName(pathName(path))) return failure("invalid-name", path);
  const FsTree tree = buildTree(ctx);
  const std::string parentPathText = *parentPath(path);
  const auto parent = lookup(tree, parentPathText);
  if (!parent || !parent->dir) return failure("path-not-found", parentPathText);
  const auto existing = lookup(tree, path);
  if (existing && existing->dir) return failure("not-a-file", path);
  if (existing && existing->binary) return failure("access-denied", path);
  if (readOnlyOrigin(existing ? &*existing : nullptr) || readOnlyOrigin(&*parent))
    return failure("access-denied", path);
  if (!ctx.admin && ((existing && existing->isProtected) || protectedPath(path)))
    return failure("access-denied", path);
  // Appending adds the text to the existing content; a new file or an overwrite starts from the
  // text alone.
  const std::string content = existing && append ? existing->content + std::string(text) : std::string(text);
  const std::int64_t size = sizeOfText(content);
  Device d = ctx.device;
  // An existing file keeps its stored casing; a new one uses the parent's stored path and the
  // trimmed name.
  const std::string target = existing ? existing->path : joinPath(parent->path, trim(pathName(path)));
  // A share's file.
  if ((existing && existing->origin == "sharefile") ||
      (!existing && (parent->origin == "share" || parent->origin == "sharefolder"))) {
    Value* share = shareWithId(d, existing ? existing->shareId : parent->shareId);
    if (!share) return failure("path-not-found", parentPathText);
    Array& files = arrayIn(share->asObject(), "files");
    if (existing) {
      for (auto& f : files)
        if (f.isObject() && f.stringOr("id") == existing->fileId) {
          f.asObject().set("content", content);
          f.asObject().set("sizeKb", size);
        }
    } else {
      // The id salt is the file count before the push, so two files added at the same millisecond
      // still get different ids.
      Object f{{"id", newId("file-", ctx.nowMs, files.size())},
               {"name", pathName(target)},
               {"sizeKb", size},
               {"content", content}};
      // A file in a share folder stores the folder's name so the tree can put it back there.
      if (parent->origin == "sharefolder") f.set("folder", parent->name);
      files.push_back(std::move(f));
    }
    return success(std::move(d), target);
  }
  // The web server's page.
  const bool index = pathKey(path) == "c:\\inetpub\\wwwroot\\index.html" && roleOn(d, "webEnabled");
  if ((existing && existing->origin == "web") || (!existing && index)) {
    rolesMut(d).set("webHtml", content);
    // Writing the page also removes its deleted key, so the page shows again and damageReport
    // stops flagging it.
    if (d.fsDeletedPaths && d.fsDeletedPaths->isArray())
      std::erase_if(d.fsDeletedPaths->asArray(),
                    [&](const Value& v) { return v.isString() && pathKey(v.asString()) == pathKey(path); });
    tidy(d.fsDeletedPaths);
    return success(std::move(d), target);
  }
  // My Documents.
  if ((existing && existing->origin == "docs") ||
      (!existing && pathKey(parent->path) == pathKey(documentsPath(ctx)))) {
    Array& records = listOf(docsRecords(d));
    if (existing) {
      for (auto& r : records)
        if (r.isObject() && r.stringOr("id") == existing->fileId) {
          r.asObject().set("content", content);
          r.asObject().set("sizeKb", size);
        }
    } else {
      records.push_back(Object{{"id", newId("doc-", ctx.nowMs, records.size())},
                               {"name", pathName(target)},
                               {"sizeKb", size},
                               {"content", content}});
    }
    return success(std::move(d), target);
  }
  // Everything else is a custom entry carrying content and size, replacing any entry at the same
  // key.
  Object entry = customEntry(target, false, ctx);
  entry.set("content", content);
  entry.set("sizeKb", size);
  putCustom(d, std::move(entry), ctx.lang);
  return success(std::move(d), target);
}

FsResult copyFile(const FsContext& ctx, std::string_view sourceIn, std::string_view destinationIn) {
  const FsTree tree = buildTree(ctx);
  const auto source = lookup(tree, sourceIn);
  if (!source) return failure("not-found", std::string(sourceIn));
  if (source->dir) return failure("not-a-file", source->path);
  std::string target(destinationIn);
  // A destination that is a folder gets the source's name inside it; copying onto the source
  // itself reports exists.
  if (auto dest = lookup(tree, destinationIn); dest && dest->dir) target = joinPath(dest->path, source->name);
  if (pathKey(target) == pathKey(source->path)) return failure("exists", target);
  // Text files go through writeFile with all its rules and destinations; a binary copy becomes a
  // custom entry holding only the size.
  if (!source->binary) {
    FsResult r = writeFile(ctx, target, source->content, false);
    if (r.ok) r.path = target;
    return r;
  }
  if (protectedPath(target) && !ctx.admin) return failure("access-denied", target);
  const auto parent = parentPath(target);
  const auto p = parent ? lookup(tree, *parent) : std::nullopt;
  if (!p || !p->dir) return failure("path-not-found", parent.value_or(target));
  Device d = ctx.device;
  Object entry = customEntry(target, false, ctx);
  entry.set("sizeKb", source->sizeKb);
  putCustom(d, std::move(entry), ctx.lang);
  return success(std::move(d), target);
}

FsResult deleteItem(const FsContext& ctx, std::string_view pathIn, std::string_view expect, bool recursive) {
  const std::string path(pathIn);
  const FsTree tree = buildTree(ctx);
  const auto item = lookup(tree, path);
  // expect is "dir", "file" or anything else for either kind; it only changes which code a missing
  // path or wrong kind gives.
  if (!item) return failure(expect == "dir" ? "path-not-found" : "not-found", path);
  if (expect == "dir" && !item->dir) return failure("not-a-dir", path);
  if (expect == "file" && item->dir) return failure("not-a-file", path);
  // Backup content cannot be deleted, but a whole snapshot can, and removeItems drops it from the
  // backup config.
  if (inUse(ctx, item->path)) return failure("in-use", item->path);
  if ((item->isProtected && !ctx.admin) || item->origin == "backup")
    return failure("access-denied", item->path);
  const auto under = descendants(tree, item->path);
  if (item->dir && !under.empty() && !recursive) return failure("not-empty", item->path);
  // Every descendant must also be deletable, so one in-use or protected item below blocks the
  // whole delete.
  for (const auto& i : under) {
    if (i.isProtected && !ctx.admin) return failure("access-denied", i.path);
    if (inUse(ctx, i.path)) return failure("in-use", i.path);
  }
  std::vector<FsItem> set{*item};
  set.insert(set.end(), under.begin(), under.end());
  Device d = ctx.device;
  removeItems(ctx, d, set);
  return success(std::move(d), item->path);
}

// Documents records and share items are renamed inside their own records; any other item is moved,
// its subtree removed and made again at the new path.
FsResult renameItem(const FsContext& ctx, std::string_view pathIn, std::string_view newNameIn) {
  const FsTree tree = buildTree(ctx);
  const auto item = lookup(tree, pathIn);
  if (!item) return failure("not-found", std::string(pathIn));
  if (!isValidName(newNameIn)) return failure("invalid-name", std::string(newNameIn));
  if (inUse(ctx, item->path)) return failure("in-use", item->path);
  if (readOnlyOrigin(&*item) || (item->isProtected && !ctx.admin))
    return failure("access-denied", item->path);
  const std::string newName = trim(newNameIn);
  const std::string target = joinPath(parentPath(item->path).value_or("C:\\"), newName);
  // A clash is ignored when the target is the item itself, so a rename that only changes what
  // pathKey folds goes through.
  if (auto there = lookup(tree, target); there && pathKey(there->path) != pathKey(item->path))
    return failure("exists", target);
  if (protectedPath(target) && !ctx.admin) return failure("access-denied", target);
  Device d = ctx.device;
  if (item->origin == "docs") {
    for (auto& r : listOf(docsRecords(d)))
      if (r.isObject() && r.stringOr("id") == item->fileId) r.asObject().set("name", newName);
    return success(std::move(d), target);
  }
  if (item->origin == "sharefolder" || item->origin == "sharefile") {
    Value* share = shareWithId(d, item->shareId);
    if (!share) return failure("not-found", item->path);
    Object& s = share->asObject();
    if (item->origin == "sharefile") {
      for (auto& f : arrayIn(s, "files"))
        if (f.isObject() && f.stringOr("id") == item->fileId) f.asObject().set("name", newName);
    } else {
      const std::string old = lowerText(item->name);
      for (auto& f : arrayIn(s, "folders"))
        if (f.isObject() && lowerText(trim(f.stringOr("name"))) == old) f.asObject().set("name", newName);
      for (auto& f : arrayIn(s, "files"))
        if (f.isObject() && lowerText(trim(f.stringOr("folder"))) == old) f.asObject().set("folder", newName);
    }
    return success(std::move(d), target);
  }
  // Everything else moves: the subtree is removed and made again at the new place; shares move along.
  std::vector<FsItem> moving;
  for (const auto& i : std::vector<FsItem>{*item})
    moving.push_back(i);
  for (const auto& i : descendants(tree, item->path))
    moving.push_back(i);
  const std::string oldKey = pathKey(item->path);
  // Swaps the old path prefix for the new one: renaming C:\a to b turns C:\a\x.txt into
  // C:\b\x.txt.
  auto moved = [&](const std::string& p) { return target + p.substr(item->path.size()); };
  std::vector<FsItem> removed;
  // Shares, share content and role folders are not recreated as custom entries; they follow their
  // config, and share paths are moved below.
  for (const auto& i : moving)
    if (i.origin != "share" && i.origin != "sharefolder" && i.origin != "sharefile" && i.origin != "role")
      removed.push_back(i);
  removeItems(ctx, d, removed);
  for (const auto& i : removed) {
    Object entry = customEntry(moved(i.path), i.dir, ctx);
    if (i.hidden) entry.set("hidden", true);
    if (!i.dir) {
      entry.set("content", i.content);
      entry.set("sizeKb", i.sizeKb);
    }
    // The moved entries keep each item's old modified time rather than the stamp from customEntry.
    entry.set("modified", i.modified);
    putCustom(d, std::move(entry), ctx.lang);
  }
  for (auto& s : sharesOf(d)) {
    if (!s.isObject()) continue;
    // Each share's folder is resolved the same way addShares does, and a share at or below the old
    // folder gets its path moved.
    const std::string folder = roleFolder(s.stringOr("path"), joinPath("C:\\Shares", s.stringOr("name")));
    if (isUnder(folder, oldKey)) s.asObject().set("path", moved(folder));
  }
  // sharesOf created an empty config above; it is removed again when the original record had none.
  if (d.config.serverRoles && sharesOf(d).empty()) {
    // Leave the record as it was when it had no share list.
    if (!ctx.device.config.serverRoles || !roles(ctx.device)->get("fileServerConfig"))
      rolesMut(d).erase("fileServerConfig");
  }
  return success(std::move(d), target);
}

FsDamage damageReport(const Device& d) {
  FsDamage damage;
  std::vector<std::string> keys;
  if (d.fsDeletedPaths && d.fsDeletedPaths->isArray())
    for (const auto& v : d.fsDeletedPaths->asArray())
      if (v.isString()) keys.push_back(pathKey(v.asString()));
  // Keys are read as stored, without mapUserFolder, and every deleted key is listed as missing.
  damage.missing = keys;
  // covered matches the key itself or any ancestor, so deleting C:\OrvOS also breaks the OS.
  damage.osBroken = covered(keys, "C:\\OrvOS\\System32");
  damage.browserMissing = covered(keys, "C:\\Program Files\\orvBrowser\\orvBrowser.exe");
  damage.printMissing = covered(keys, "C:\\Program Files\\orvPrint\\orvPrint.exe");
  damage.serverManagerMissing = isServer(d) && covered(keys, "C:\\OrvOS\\System32\\servermanager.exe");
  damage.web404 = roleOn(d, "webEnabled") && covered(keys, "C:\\inetpub\\wwwroot\\index.html");
  return damage;
}

Device repairSystem(const Device& d, const std::string& user, i18n::Lang lang) {
  Device out = d;
  // All deleted keys are cleared, and custom entries at the base paths that apply to this device
  // are dropped so the restored built-in items are not mixed with them; only this user's home
  // paths are among them.
  out.fsDeletedPaths.reset();
  std::set<std::string> base;
  const bool server = isServer(d);
  for (const auto& e : baseList(user))
    if (applies(e, server, roleOn(d, "adEnabled"), roleOn(d, "fileEnabled"), roleOn(d, "webEnabled")))
      base.insert(pathKey(e.path));
  dropCustom(out, base, lang);
  return out;
}

std::string displayPath(std::string_view keyIn) {
  const std::string key = pathKey(keyIn);
  std::vector<std::string> user = {"Administrator"};
  const auto parts = pathElements(key);
  // The casing is looked up in the base lists of the user named in the key and of Administrator;
  // any other key only gets its first character upper-cased, so "c:\foo" shows as "C:\foo".
  if (parts.size() >= 2 && parts[0] == "users") user.insert(user.begin(), parts[1]);
  for (const auto& u : user)
    for (const auto& e : baseList(u))
      if (pathKey(e.path) == key) return e.path;
  if (key == "c:\\inetpub\\wwwroot\\index.html") return "C:\\inetpub\\wwwroot\\index.html";
  std::string out = key;
  if (!out.empty()) out[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(out[0])));
  return out;
}

std::optional<FsItem> findForGrading(const Device& d, std::string_view textIn, i18n::Lang lang) {
  std::string text = trim(textIn);
  for (char& c : text)
    if (c == '/') c = '\\';
  auto inTreeOf = [&](const std::string& user, const std::string& path) {
    FsContext ctx;
    ctx.device = d;
    ctx.user = user;
    ctx.lang = lang;
    return lookup(ctx, mapUserFolder(path, lang));
  };
  // With %username% each candidate user is tried in turn: the default user first, then users whose
  // folders appear in custom entries, excluding Public; the first that resolves and exists wins.
  if (lowerText(text).find("%username%") != std::string::npos) {
    std::vector<std::string> users{defaultUser(d, lang)};
    if (d.fsCustomEntries && d.fsCustomEntries->isArray())
      for (const auto& e : d.fsCustomEntries->asArray()) {
        const auto parts = pathElements(e.stringOr("path"));
        if (parts.size() >= 2 && lowerText(parts[0]) == "users" && lowerText(parts[1]) != "public" &&
            std::find(users.begin(), users.end(), parts[1]) == users.end())
          users.push_back(parts[1]);
      }
    for (const auto& u : users)
      if (auto path = resolvePath("C:\\", text, u))
        if (auto item = inTreeOf(u, *path)) return item;
    return std::nullopt;
  }
  const auto path = resolvePath("C:\\", text);
  if (!path) return std::nullopt;
  const std::string mapped = mapUserFolder(*path, lang);
  const auto parts = pathElements(mapped);
  // A path under Users (but not Public) builds the tree for the user named in it, so that user's
  // home entries are present; any other path uses the default user.
  const std::string user =
      parts.size() >= 2 && lowerText(parts[0]) == "users" && lowerText(parts[1]) != "public"
          ? parts[1]
          : defaultUser(d, lang);
  return inTreeOf(user, mapped);
}

std::string isoTime(std::int64_t ms) {
  // Always UTC with millisecond precision and a "Z" suffix.
  const Civil c = civilFromMs(ms);
  char buf[40];
  std::snprintf(buf, sizeof buf, "%04lld-%02u-%02uT%02u:%02u:%02u.%03uZ", static_cast<long long>(c.y), c.m,
                c.d, c.hh, c.mm, c.ss, c.ms);
  return buf;
}

std::optional<std::int64_t> parseIsoTime(std::string_view text) {
  int y = 0;
  unsigned mo = 0, d = 0, h = 0, mi = 0, s = 0, ms = 0;
  const std::string t(text);
  // At least the date must be read; missing time fields stay 0, and anything after the
  // milliseconds, such as a zone, is ignored. The day is only checked to be 1 to 31.
  const int n = std::sscanf(t.c_str(), "%d-%u-%uT%u:%u:%u.%u", &y, &mo, &d, &h, &mi, &s, &ms);
  if (n < 3 || mo < 1 || mo > 12 || d < 1 || d > 31) return std::nullopt;
  return (daysFromCivil(y, mo, d) * 86400 + h * 3600 + mi * 60 + s) * 1000LL + (n >= 7 ? ms : 0);
}

// Hashes the id over UTF-16 units with wrapping multiply-by-31, so each id gets a stable offset of
// 0 to 10079 minutes (just under seven days) before the current minute.
std::string fakeModified(std::string_view id, std::int64_t nowMs) {
  std::int32_t h = 0;
  // Over UTF-16 code units, wrapping like a 32-bit integer.
  auto step = [&](std::uint32_t unit) {
    h = static_cast<std::int32_t>(static_cast<std::uint32_t>(h) * 31u + unit);
  };
  for (const char32_t cp : codePoints(id))
    if (cp > 0xFFFF) {
      step(0xD800 + ((cp - 0x10000) >> 10));
      step(0xDC00 + ((cp - 0x10000) & 0x3FF));
    } else {
      step(cp);
    }
  const std::int64_t r = std::llabs(static_cast<std::int64_t>(h)) % 10080;
  // Floors to the whole minute, also for negative times, so the result only changes when the
  // minute changes.
  const std::int64_t minute = (nowMs >= 0 ? nowMs / 60000 : (nowMs - 59999) / 60000) * 60000;
  return isoTime(minute - r * 60000);
}

std::string programFileText(std::string_view name) {
  static const char32_t kAlphabet[26] = {
      0x004D, 0x005A, 0x00C9, 0x2665, 0x2666, 0x00FF, 0x00FF, 0x00B8, 0x0040, 0x0020, 0x25BA, 0x25C4, 0x2195,
      0x203C, 0x00B6, 0x00A7, 0x25AC, 0x21A8, 0x2191, 0x2193, 0x2192, 0x2190, 0x221F, 0x2194, 0x25B2, 0x25BC};
  // Seeds a generator from the first UTF-16 unit of each character of the name, so the same name
  // always gives the same text.
  std::uint64_t t = 7;
  // The first UTF-16 unit of each character.
  for (const char32_t cp : codePoints(name)) {
    const std::uint32_t unit = cp > 0xFFFF ? 0xD800 + ((cp - 0x10000) >> 10) : cp;
    t = (t * 33 + unit) % 4294967296ULL;
  }
  auto utf8 = [](char32_t cp) {
    std::string out;
    if (cp < 0x80) {
      out += static_cast<char>(cp);
    } else if (cp < 0x800) {
      out += static_cast<char>(0xC0 | (cp >> 6));
      out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
      out += static_cast<char>(0xE0 | (cp >> 12));
      out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (cp & 0x3F));
    }
    return out;
  };
  std::string out = "MZ";
  double state = static_cast<double>(t);
  // Starts with "MZ" and adds 48 characters, each chosen from the fixed 26-entry table by a linear
  // congruential step reduced modulo 2^32.
  for (int n = 0; n < 48; ++n) {
    // The product and the sum are rounded as doubles before the reduction, as the original generator did.
    const double next = state * 1103515245.0 + 12345.0;
    // The product is formed in double precision, so for large states the low bits follow double
    // rounding, not exact integer arithmetic.
    state = std::fmod(next, 4294967296.0);
    out += utf8(kAlphabet[static_cast<std::uint64_t>(state) % 26]);
  }
  return out;
}

Message fsErrorMessage(const std::string& code, const std::string& path) {
  static const std::pair<const char*, const char*> kKeys[] = {
      {"not-found", "orv.fsFileNotFound"},
      {"path-not-found", "orv.fsPathNotFound"},
      {"exists", "orv.fsExists"},
      {"access-denied", "orv.fsAccessDenied"},
      {"in-use", "orv.fsInUse"},
      {"not-empty", "orv.fsNotEmpty"},
      {"not-a-dir", "orv.fsNotADir"},
      {"not-a-file", "orv.fsAccessDeniedPlain"},
      {"invalid-name", "orv.fsInvalidName"},
      {"share-subfolder", "orv.fsShareSubfolder"},
  };
  // Only "exists" passes a parameter, the item's name; an unknown code falls back to the plain
  // access-denied message.
  for (const auto& [c, key] : kKeys)
    if (code == c)
      return {key,
              code == "exists" ? std::vector<std::pair<std::string, std::string>>{{"name", pathName(path)}}
                               : std::vector<std::pair<std::string, std::string>>{},
              {}};
  return {"orv.fsAccessDeniedPlain", {}, {}};
}

}  // namespace orv::orvos
