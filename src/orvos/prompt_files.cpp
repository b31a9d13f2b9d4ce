// The file commands of the prompt: cd, dir, md, rd, del, ren, type, echo, copy, tree and sfc on the
// device's disk; paths on a share (\\server\share) go to the file-sharing service.
#include <algorithm>
#include <cmath>
#include <cstdio>

#include "base/text.h"
#include "orvos/explorer.h"
#include "orvos/prompt.h"

namespace orv::orvos {

namespace {

// Printed as the volume serial in the headers of both dir and tree; it is one constant, so every
// device shows the same value.
const char* const kSerial = "6F1C-2A07";
// Printed in dir's closing folder line as the free byte count; it never changes, whatever the disk
// holds.
constexpr long long kFreeBytes = 48211554304LL;

// The result of parseArgs. Paths keep the case and spaces they were typed with; switches are
// lowercased and lose their first colon.
struct Args {
  std::vector<std::string> paths, switches;
};

// Words outside double quotes, the quotes removed; "/x" words are switches ("/A:H" -> "/ah").
Args parseArgs(const std::string& text) {
  // Example: `dir "My Files" /A:H` gives paths {"My Files"} and switches {"/ah"}. A quote toggles
  // quoting anywhere in a word, so `a"b c"d` is the one word `ab cd`. A lone `""` still yields an
  // empty path, because the quote sets any.
  Args a;
  std::string word;
  bool quoted = false, any = false;
  auto flush = [&] {
    if (!any) return;
    // A switch needs at least two characters: a slash, then a letter, '?' or '-'. So
    // "//server/share" and "/1" stay paths, and a single "/" is a path too.
    const bool isSwitch =
        word.size() >= 2 && word[0] == '/' && word[1] != '/' &&
        (std::isalpha(static_cast<unsigned char>(word[1])) || word[1] == '?' || word[1] == '-');
    if (isSwitch) {
      std::string s = toLower(word);
      // Only the first colon is removed, so "/a:-h" becomes "/a-h", which is the form dir reads
      // its attribute letters from.
      if (auto colon = s.find(':'); colon != std::string::npos) s.erase(colon, 1);
      a.switches.push_back(s);
    } else {
      a.paths.push_back(word);
    }
    word.clear();
    any = false;
  };
  // An unclosed quote keeps the rest of the line, spaces included, in one word that the final
  // flush emits.
  for (char c : text) {
    if (c == '"') {
      quoted = !quoted;
      any = true;
      continue;
    }
    if (!quoted && std::isspace(static_cast<unsigned char>(c))) {
      flush();
      continue;
    }
    word += c;
    any = true;
  }
  flush();
  return a;
}

// The comparison is exact, so callers must pass the lowercase, colon-free form that parseArgs
// produces.
bool has(const std::vector<std::string>& switches, const char* s) {
  return std::find(switches.begin(), switches.end(), s) != switches.end();
}

// Both "\\" and "//" count as the start of a share path, so forward-slash share paths are not
// resolved on drive C.
bool isUnc(const std::string& p) {
  return p.rfind("\\\\", 0) == 0 || p.rfind("//", 0) == 0;
}

// Only the name that pathName returns is checked, so a '*' or '?' in a folder part does not make
// the path a pattern.
bool hasWildcard(const std::string& path) {
  const std::string name = pathName(path);
  return name.find_first_of("*?") != std::string::npos;
}

// The match ignores case through lowerText. "*.*" is a shortcut that also matches names without a
// dot. Trace "r*t" against "root": r matches r; the star records mark=1; 't' fails against 'o'
// twice, and each failure lets the star absorb one more character; then t matches t and the result
// is true.
bool matches(const std::string& pattern, const std::string& name) {
  if (pattern == "*.*") return true;
  const std::string p = lowerText(pattern), n = lowerText(name);
  // Classic wildcard match with backtracking over the last '*'.
  std::size_t i = 0, j = 0, star = std::string::npos, mark = 0;
  while (j < n.size()) {
    if (i < p.size() && (p[i] == '?' || p[i] == n[j])) {
      ++i;
      ++j;
    } else if (i < p.size() && p[i] == '*') {
      // Remembers where the last star is and how far into the name it has absorbed, so a later
      // mismatch can resume from there.
      star = i++;
      mark = j;
    } else if (star != std::string::npos) {
      // On a mismatch after a star, the star takes one more character of the name and matching
      // restarts just after it.
      i = star + 1;
      j = ++mark;
    } else {
      return false;
    }
  }
  // Trailing stars match the empty rest, so "abc*" matches "abc". An empty name matches only a
  // pattern made of stars.
  while (i < p.size() && p[i] == '*')
    ++i;
  return i == p.size();
}

// A share path: \\server\share or \\server\share\file; the file-sharing service answers it.
bool uncWellFormed(std::string p) {
  for (char& c : p)
    if (c == '/') c = '\\';
  while (!p.empty() && p.front() == '\\')
    p.erase(p.begin());
  std::size_t parts = 0;
  for (const auto& piece : pathElements("C:\\" + p))
    parts += piece.empty() ? 0 : 1;
  return parts == 2 || parts == 3;
}

// Never truncates: "42" padded to width 5 is "   42", and a string already as long as width comes
// back unchanged.
std::string padLeft(const std::string& s, std::size_t width) {
  return s.size() >= width ? s : std::string(width - s.size(), ' ') + s;
}

}  // namespace

// Returns true whenever the line was a file command, errors included; false lets the caller try
// other commands on the same line.
bool Prompt::runFileCommand(const std::string& line) {
  // A drive alone: C: changes nothing, another drive does not exist.
  if (line.size() == 2 && line[1] == ':' && std::isalpha(static_cast<unsigned char>(line[0]))) {
    if (line[0] != 'c' && line[0] != 'C') {
      out(t("orv.fsNoDrive"));
      out("");
    }
    return true;
  }
  // The command is the first run of letters; "cd..", "cd\" and "dir/a" count.
  std::size_t n = 0;
  while (n < line.size() && std::isalpha(static_cast<unsigned char>(line[n])))
    ++n;
  const std::string word = toLower(line.substr(0, n));
  const std::string restRaw = line.substr(n);
  // A rest that starts with something else, such as the digit in "copy2 x", means the letters were
  // not a file command and the line falls through.
  if (!restRaw.empty() && !std::isspace(static_cast<unsigned char>(restRaw[0])) && restRaw[0] != '.' &&
      restRaw[0] != '\\' && restRaw[0] != '/')
    return false;
  // Each alias shares its method with the main name, for example chdir with cd and erase with del.
  static const char* const kNames[] = {"cd",    "chdir", "dir",    "md",   "mkdir", "rd",   "rmdir", "del",
                                       "erase", "ren",   "rename", "type", "echo",  "copy", "tree",  "sfc"};
  if (std::find_if(std::begin(kNames), std::end(kNames), [&](const char* k) { return word == k; }) ==
      std::end(kNames))
    return false;
  // The args are parsed for every command, but cd and echo take the raw rest instead, so quotes,
  // spaces and '>' reach them untouched.
  const Args args = parseArgs(restRaw);
  if (word == "cd" || word == "chdir") {
    cd(trim(restRaw));
  } else if (word == "echo") {
    echoCommand(restRaw);
  } else {
    // Every path must name drive C (or a share).
    for (const auto& p : args.paths)
      if (!isUnc(p) && !resolve(p)) {
        out(t("orv.fsNoDrive"));
        out("");
        return true;
      }
    // The words in these branches never overlap, so exactly one of the following calls runs.
    if (word == "dir") dir(args.paths, args.switches);
    if (word == "md" || word == "mkdir") md(args.paths);
    if (word == "rd" || word == "rmdir") rd(args.paths, args.switches);
    if (word == "del" || word == "erase") del(args.paths, args.switches);
    if (word == "ren" || word == "rename") ren(args.paths);
    if (word == "type") type(args.paths);
    if (word == "copy") copy(args.paths);
    if (word == "tree") tree(args.paths, args.switches);
    if (word == "sfc") sfc(args.switches);
  }
  // Every file command ends with an empty line (a question ends it once answered).
  if (m_mode == Mode::Prompt) out("");
  return true;
}

// A case-insensitive "/d " prefix and the surrounding quotes are stripped first. m_cwd then takes
// the path that lookup returns rather than the typed text, so a folder typed in lowercase is
// stored with its stored casing.
void Prompt::cd(const std::string& restIn) {
  std::string rest = restIn;
  if (toLower(rest).rfind("/d ", 0) == 0) rest = trim(rest.substr(3));
  if (rest.size() >= 2 && rest.front() == '"' && rest.back() == '"') rest = rest.substr(1, rest.size() - 2);
  if (rest.empty()) return out(m_cwd);
  if (isUnc(rest)) return out(t("orv.fsNoUncCwd"));
  const auto path = resolve(rest);
  if (!path) return out(t("orv.fsNoDrive"));
  const auto item = lookup(fsContext(), *path);
  if (!item) return out(t("orv.fsPathNotFound"));
  if (!item->dir) return out(t("orv.fsNotADir"));
  m_cwd = item->path;
}

// The path words are joined again with spaces, so an unquoted "dir My Files" names one folder. No
// words at all means the current folder.
void Prompt::dir(const std::vector<std::string>& paths, const std::vector<std::string>& switches) {
  std::string text;
  for (const auto& p : paths)
    text += (text.empty() ? "" : " ") + p;
  if (text.empty()) text = ".";
  if (isUnc(text)) return shareUnavailable(text);
  const FsTree tree = buildTree(fsContext());
  const std::string path = *resolve(text);
  std::string folderPath = path, pattern;
  // "dir *.txt" in C:\Users lists C:\Users, filtered by the pattern "*.txt". A pattern with no
  // parent falls back to C:\.
  if (hasWildcard(path)) {
    folderPath = parentPath(path).value_or("C:\\");
    pattern = pathName(path);
  }
  const auto target = lookup(tree, folderPath);
  auto header = [&] {
    out(t("orv.fsVolume"));
    out(t("orv.fsSerial", {{"serial", kSerial}}));
    out("");
  };
  // A missing target prints the volume header and the not-found line, without any "Directory of"
  // line.
  if (!target) {
    header();
    out(t("orv.fsDirNotFound"));
    return;
  }
  // Attributes: without /a hidden and system items stay out; /a shows all; letters must all hold.
  std::optional<std::string> filter;
  // The last /a switch wins. "/a" alone leaves an empty filter that passes everything. "/ah-s"
  // keeps hidden items that are not system. Unknown letters, and a trailing '-', count as holding.
  for (const auto& s : switches)
    if (s.rfind("/a", 0) == 0) filter = s.substr(2);
  auto passes = [&](const FsItem& i) {
    if (!filter) return !i.hidden && !i.system;
    bool ok = true;
    for (std::size_t k = 0; k < filter->size(); ++k) {
      bool negate = false;
      if ((*filter)[k] == '-' && k + 1 < filter->size()) {
        negate = true;
        ++k;
      }
      bool holds = true;
      switch ((*filter)[k]) {
        case 'h':
          holds = i.hidden;
          break;
        case 's':
          holds = i.system;
          break;
        case 'd':
          holds = i.dir;
          break;
        case 'a':
          holds = !i.dir;
          break;
        default:
          break;
      }
      ok = ok && (negate ? !holds : holds);
    }
    return ok;
  };
  std::vector<FsItem> entries;
  // For a file target the listing is headed by its parent folder, and the file alone is shown if
  // it passes the filter.
  std::string listed = target->path;
  bool dots = false;
  if (!target->dir) {
    listed = parentPath(target->path).value_or("C:\\");
    if (passes(*target)) entries.push_back(*target);
  } else {
    const std::string key = pathKey(target->path);
    // descendants is narrowed to direct children by comparing the key of each item's parent with
    // the folder's key.
    for (const auto& i : descendants(tree, target->path))
      if (auto p = parentPath(i.path);
          p && pathKey(*p) == key && passes(i) && (pattern.empty() || matches(pattern, i.name)))
        entries.push_back(i);
    // The self copy clears hidden and system, so the "." and ".." rows follow the filter the way a
    // plain folder would. "/ah", for example, drops them. The root and pattern listings never get
    // them.
    FsItem self = *target;
    self.hidden = self.system = false;
    dots = key != "c:\\" && pattern.empty() && passes(self);
  }
  if (target->dir) {
    // By name, without case and accents, as the folder lists them.
    if (auto sorted = listFolder(fsContext(), target->path)) {
      std::vector<FsItem> ordered;
      for (const auto& s : *sorted)
        for (const auto& e : entries)
          if (pathKey(e.path) == pathKey(s.path)) ordered.push_back(e);
      entries = std::move(ordered);
    }
  }
  header();
  out(t("orv.fsDirOf", {{"path", listed}}));
  out("");
  // The not-found line appears only when there are neither entries nor dot rows.
  if (entries.empty() && !dots) {
    out(t("orv.fsDirNotFound"));
    return;
  }
  const std::string sep(i18n::dateSeparator(m_host.lang));
  auto row = [&](const std::string& modified, bool isDir, std::int64_t sizeKb, const std::string& name) {
    // A time that does not parse counts as 0. The device's offset in minutes is turned into
    // milliseconds before formatting.
    const std::int64_t ms = parseIsoTime(modified).value_or(0) + m_host.fs->tzOffsetMinutes * 60000LL;
    const std::string local = isoTime(ms);  // yyyy-mm-ddThh:mm
    // The yyyy-mm-ddThh:mm text becomes day, month and year joined by the language's separator,
    // followed two spaces later by hh:mm.
    const std::string date = local.substr(8, 2) + sep + local.substr(5, 2) + sep + local.substr(0, 4);
    // "<DIR>" plus nine spaces makes 14 characters, the same width as the padded size column, so
    // the names line up. A 3 KB file shows 3072, formatted for the language.
    const std::string field = isDir ? std::string("<DIR>") + std::string(9, ' ')
                                    : padLeft(i18n::formatInteger(m_host.lang, sizeKb * 1024), 14);
    out(date + "  " + local.substr(11, 5) + "    " + field + " " + name);
  };
  int files = 0, folders = 0;
  long long bytes = 0;
  if (dots) {
    row(target->modified, true, 0, ".");
    const auto parent = lookup(tree, parentPath(target->path).value_or("C:\\"));
    row(parent ? parent->modified : target->modified, true, 0, "..");
    // The "." and ".." rows count as two folders in the summary.
    folders += 2;
  }
  for (const auto& e : entries) {
    row(e.modified, e.dir, e.sizeKb, e.name);
    if (e.dir) {
      ++folders;
    } else {
      ++files;
      bytes += e.sizeKb * 1024;
    }
  }
  out(t("orv.fsDirFiles", {{"count", padLeft(std::to_string(files), 16)},
                           {"bytes", padLeft(i18n::formatInteger(m_host.lang, bytes), 14)}}));
  out(t("orv.fsDirDirs", {{"count", padLeft(std::to_string(folders), 16)},
                          {"bytes", padLeft(i18n::formatInteger(m_host.lang, kFreeBytes), 15)}}));
}

// Each word is a separate folder, so an unquoted "md New Folder" makes two. A failure prints its
// error and the remaining words are still tried.
void Prompt::md(const std::vector<std::string>& paths) {
  if (paths.empty()) return out(t("orv.fsSyntax"));
  for (const auto& p : paths) {
    if (isUnc(p)) {
      out(t("orv.fsNoDrive"));
      continue;
    }
    const FsResult r = makeFolder(fsContext(), *resolve(p));
    if (!r.ok)
      fsError(r);
    else
      store(r.device);
  }
}

// The words are joined into one name only when that joined name resolves to an existing item.
// Otherwise each word stays a separate target.
void Prompt::rd(std::vector<std::string> paths, const std::vector<std::string>& switches) {
  if (paths.empty()) return out(t("orv.fsSyntax"));
  // "rd New Folder": the words together name one folder.
  if (paths.size() >= 2) {
    std::string joined;
    for (const auto& p : paths)
      joined += (joined.empty() ? "" : " ") + p;
    if (auto r = resolve(joined); r && lookup(fsContext(), *r)) paths = {joined};
  }
  const bool recursive = has(switches, "/s");
  // The lambda captures paths and recursive by value because it may run later, from m_onYes, after
  // rd has returned.
  auto work = [this, paths, recursive] {
    std::vector<std::string> sharesBefore;
    // The share names before and after the deletions are compared, so that shares lost with the
    // removed folders are reported in one line.
    sharesBefore = shareNames(m_host.fs->device);
    for (const auto& p : paths) {
      const auto path = resolve(p);
      if (!path) {
        out(t("orv.fsNoDrive"));
        continue;
      }
      // When isUnder reports the current folder against this path, the folder is refused with the
      // in-use message and the loop moves on.
      if (isUnder(m_cwd, *path)) {
        out(t("orv.fsInUse"));
        continue;
      }
      FsResult r = deleteItem(fsContext(), *path, "dir", recursive);
      if (!r.ok) {
        // Path-not-found is remapped to not-found so that fsError prints the not-found message for
        // rd.
        if (r.code == "path-not-found") r.code = "not-found";
        fsError(r);
        continue;
      }
      store(r.device);
    }
    const auto after = shareNames(m_host.fs->device);
    std::string removed;
    for (const auto& s : sharesBefore)
      if (std::find(after.begin(), after.end(), s) == after.end())
        removed += (removed.empty() ? "" : ", ") + s;
    if (!removed.empty()) out(t("orv.fsSharesRemoved", {{"shares", removed}}));
  };
  // /s without /q asks first. The question names each path as lookup spells it, or else resolved,
  // or else as typed.
  if (recursive && !has(switches, "/q")) {
    std::string named;
    for (const auto& p : paths) {
      const auto path = resolve(p);
      const auto item = path ? lookup(fsContext(), *path) : std::nullopt;
      named += (named.empty() ? "" : ", ") + (item ? item->path : path.value_or(p));
    }
    m_question = t("orv.fsConfirm", {{"path", named}});
    m_onYes = work;
    m_mode = Mode::Confirm;
    return;
  }
  work();
}

// A lone share path goes to shareUnavailable. Among several arguments, a share path gets the
// no-drive line for that argument only.
void Prompt::del(std::vector<std::string> paths, const std::vector<std::string>& switches) {
  if (paths.empty()) return out(t("orv.fsSyntax"));
  if (paths.size() == 1 && isUnc(paths[0])) return shareUnavailable(paths[0]);
  if (paths.size() >= 2) {
    std::string joined;
    for (const auto& p : paths)
      joined += (joined.empty() ? "" : " ") + p;
    if (auto r = resolve(joined); r && lookup(fsContext(), *r)) paths = {joined};
  }
  // The tree is built once. All matching files are collected before any is deleted, so a later
  // argument still sees files that an earlier one will remove.
  const FsTree tree = buildTree(fsContext());
  std::vector<std::string> files, asked;
  auto filesOf = [&](const std::string& folder, const std::string& pattern) {
    const std::string key = pathKey(folder);
    for (const auto& i : descendants(tree, folder))
      if (auto p = parentPath(i.path);
          p && pathKey(*p) == key && !i.dir && (pattern.empty() || matches(pattern, i.name)))
        files.push_back(i.path);
  };
  for (const auto& p : paths) {
    const auto resolved = isUnc(p) ? std::nullopt : resolve(p);
    if (!resolved) {
      out(t("orv.fsNoDrive"));
      continue;
    }
    const std::string path = *resolved;
    const std::size_t before = files.size();
    // A pattern deletes matching files directly in its folder. Only "*" and "*.*" that matched
    // something add that folder to the confirmation question.
    if (hasWildcard(path)) {
      const std::string folder = parentPath(path).value_or("C:\\");
      const auto f = lookup(tree, folder);
      if (!f || !f->dir) {
        out(t("orv.fsPathNotFound"));
        continue;
      }
      filesOf(f->path, pathName(path));
      if (files.size() > before && (pathName(path) == "*" || pathName(path) == "*.*"))
        asked.push_back(joinPath(f->path, "*"));
    } else if (const auto item = lookup(tree, path); item && item->dir) {
      filesOf(item->path, "");
      if (files.size() > before) asked.push_back(joinPath(item->path, "*"));
    } else if (item) {
      files.push_back(item->path);
    }
    // Each argument that finds no file says so.
    if (files.size() == before) out(t("orv.fsCannotFind", {{"path", path}}));
  }
  auto work = [this, files] {
    for (const auto& f : files) {
      FsResult r = deleteItem(fsContext(), f, "file", false);
      if (r.ok) {
        store(r.device);
      } else if (r.code == "access-denied") {
        // For access-denied the file's path is printed first, so the denial can be told apart when
        // several files are deleted.
        out(f);
        out(t("orv.fsAccessDenied"));
      } else {
        fsError(r);
      }
    }
  };
  // /q skips the question; a plain file or a non-star pattern never asks.
  if (!asked.empty() && !has(switches, "/q")) {
    std::string named;
    for (const auto& a : asked)
      named += (named.empty() ? "" : ", ") + a;
    m_question = t("orv.fsConfirm", {{"path", named}});
    m_onYes = work;
    m_mode = Mode::Confirm;
    return;
  }
  work();
}

void Prompt::ren(const std::vector<std::string>& paths) {
  // Exactly two words, and the new name may not contain a slash. A name with spaces therefore
  // needs quotes.
  if (paths.size() != 2 || paths[1].find_first_of("\\/") != std::string::npos) return out(t("orv.fsSyntax"));
  if (isUnc(paths[0])) return out(t("orv.fsNoDrive"));
  FsResult r = renameItem(fsContext(), *resolve(paths[0]), paths[1]);
  if (!r.ok) {
    if (r.code == "not-found") r.code = "not-found";
    return fsError(r);
  }
  store(r.device);
}

void Prompt::type(const std::vector<std::string>& paths) {
  std::string text;
  for (const auto& p : paths)
    text += (text.empty() ? "" : " ") + p;
  if (text.empty()) return out(t("orv.fsSyntax"));
  if (isUnc(text)) return shareUnavailable(text);
  const auto item = lookup(fsContext(), *resolve(text));
  if (!item) return out(t("orv.fsFileNotFound"));
  if (item->dir) return out(t("orv.fsAccessDeniedPlain"));
  // A binary item prints the text from programFileText instead of its content.
  if (item->binary) return out(programFileText(item->name));
  std::string content;
  // Carriage returns are dropped and one final newline is removed, so "a\r\nb\r\n" prints the two
  // lines "a" and "b". "\n\n" prints two empty lines, and empty content prints nothing.
  for (char c : item->content)
    if (c != '\r') content += c;
  if (!content.empty() && content.back() == '\n') content.pop_back();
  if (content.empty()) return;
  std::size_t start = 0;
  while (true) {
    const std::size_t nl = content.find('\n', start);
    out(content.substr(start, nl == std::string::npos ? std::string::npos : nl - start));
    if (nl == std::string::npos) break;
    start = nl + 1;
  }
}

void Prompt::echoCommand(const std::string& raw) {
  // The dot check runs on the raw rest, so "echo.hi" prints "hi", while "echo ." is trimmed and
  // prints ".".
  if (!raw.empty() && raw[0] == '.') return out(trim(raw.substr(1)));
  const std::string text = trim(raw);
  // "text > file" writes, ">>" appends.
  const std::size_t at = text.find('>');
  if (at != std::string::npos) {
    const bool append = at + 1 < text.size() && text[at + 1] == '>';
    std::string file = trim(text.substr(at + (append ? 2 : 1)));
    if (file.size() >= 2 && file.front() == '"' && file.back() == '"') file = file.substr(1, file.size() - 2);
    const auto path = isUnc(file) ? std::nullopt : resolve(file);
    // A missing file name gives the syntax message; a share or unresolvable name gives the
    // no-drive message.
    if (file.empty() || !path) return out(t(file.empty() ? "orv.fsSyntax" : "orv.fsNoDrive"));
    const FsResult r = writeFile(fsContext(), *path, trim(text.substr(0, at)) + "\n", append);
    if (!r.ok) return fsError(r);
    store(r.device);
    return;
  }
  out(text.empty() ? t("orv.fsEchoOn") : text);
}

void Prompt::copy(const std::vector<std::string>& paths) {
  // With one path the destination is the current folder. When a share is involved, one side prints
  // a share message and zero copied, and shares on both sides print their own message.
  if (paths.empty() || paths.size() > 2) return out(t("orv.fsSyntax"));
  auto copied = [&](int n) { out(t("orv.fsCopied", {{"count", std::to_string(n)}})); };
  if (paths.size() == 2 && isUnc(paths[0]) && isUnc(paths[1])) return out(t("orv.fsUncToUnc"));
  if (isUnc(paths[0]) || (paths.size() == 2 && isUnc(paths[1]))) {
    shareUnavailable(isUnc(paths[0]) ? paths[0] : paths[1]);
    return copied(0);
  }
  const FsTree tree = buildTree(fsContext());
  const std::string source = *resolve(paths[0]);
  const std::string destination = *resolve(paths.size() == 2 ? paths[1] : ".");
  std::vector<FsItem> sources;
  auto filesIn = [&](const std::string& folder, const std::string& pattern) {
    const std::string key = pathKey(folder);
    for (const auto& i : descendants(tree, folder))
      if (auto p = parentPath(i.path);
          p && pathKey(*p) == key && !i.dir && (pattern.empty() || matches(pattern, i.name)))
        sources.push_back(i);
  };
  // A pattern copies matching files from its folder, a folder copies its direct files, and a file
  // copies itself.
  if (hasWildcard(source)) {
    if (auto f = lookup(tree, parentPath(source).value_or("C:\\")); f && f->dir)
      filesIn(f->path, pathName(source));
  } else if (auto item = lookup(tree, source)) {
    if (item->dir)
      filesIn(item->path, "");
    else
      sources.push_back(*item);
  }
  if (sources.empty()) {
    out(t("orv.fsFileNotFound"));
    return copied(0);
  }
  const auto dest = lookup(tree, destination);
  // Several sources need an existing folder as the destination; otherwise nothing is copied.
  if (sources.size() > 1 && (!dest || !dest->dir)) {
    out(t("orv.fsPathNotFound"));
    return copied(0);
  }
  int count = 0;
  for (const auto& s : sources) {
    const FsResult r = copyFile(fsContext(), s.path, destination);
    if (!r.ok) {
      out(r.code == "exists" ? t("orv.fsCopySelf")
                             : i18n::translate(m_host.lang, fsErrorMessage(r.code, r.errorPath)));
      continue;
    }
    // Only copies the host stored are counted. File names are echoed only when more than one
    // source is copied.
    if (!store(r.device)) continue;
    if (sources.size() > 1) out(s.name);
    ++count;
  }
  copied(count);
}

// The header and serial lines are printed before the path is checked, so an invalid path still
// shows them, followed by the uppercased typed text.
void Prompt::tree(const std::vector<std::string>& paths, const std::vector<std::string>& switches) {
  std::string text;
  for (const auto& p : paths)
    text += (text.empty() ? "" : " ") + p;
  if (text.empty()) text = ".";
  const bool files = has(switches, "/f");
  out(t("orv.fsTreeHeader"));
  out(t("orv.fsSerialTree", {{"serial", kSerial}}));
  const FsTree all = buildTree(fsContext());
  const auto path = isUnc(text) ? std::nullopt : resolve(text);
  const auto start = path ? lookup(all, *path) : std::nullopt;
  auto upper = [](const std::string& s) { return upperText(s); };
  if (!start || !start->dir) {
    out(t("orv.fsInvalidPath", {{"path", upper(text)}}));
    out(t("orv.fsNoSubfolders"));
    return;
  }
  // "C:." is printed only when "." names the current folder; any other start is printed as its
  // uppercased stored path.
  out(text == "." && pathKey(start->path) == pathKey(m_cwd) ? "C:." : upper(start->path));
  // Hidden and system items are skipped, and the rest keep listFolder's order.
  auto children = [&](const FsItem& folder, bool wantDirs) {
    std::vector<FsItem> out;
    if (auto list = listFolder(fsContext(), folder.path))
      for (const auto& i : *list)
        if (!i.hidden && !i.system && i.dir == wantDirs) out.push_back(i);
    return out;
  };
  bool anyFolder = false;
  std::function<void(const FsItem&, const std::string&)> draw = [&](const FsItem& folder,
                                                                    const std::string& prefix) {
    const auto subs = children(folder, true);
    anyFolder = anyFolder || !subs.empty();
    if (files) {
      const auto fs = children(folder, false);
      // With /f, files are drawn before the subfolders, indented with a bar when subfolders
      // follow. They are closed by a spacer whose trailing spaces are trimmed, which makes it
      // empty when there are no subfolders.
      if (!fs.empty()) {
        for (const auto& f : fs)
          out(prefix + (subs.empty() ? "    " : "\u2502   ") + f.name);
        std::string spacer = prefix + (subs.empty() ? "" : "\u2502   ");
        while (!spacer.empty() && spacer.back() == ' ')
          spacer.pop_back();
        out(spacer);
      }
    }
    for (std::size_t i = 0; i < subs.size(); ++i) {
      const bool last = i + 1 == subs.size();
      out(prefix + (last ? "\u2514\u2500\u2500\u2500" : "\u251c\u2500\u2500\u2500") + subs[i].name);
      draw(subs[i], prefix + (last ? "    " : "\u2502   "));
    }
  };
  draw(*start, "");
  // anyFolder is set anywhere in the recursion, so the no-subfolders line appears only without /f
  // and when no folder at any depth had a subfolder.
  if (!files && !anyFolder) out(t("orv.fsNoSubfolders"));
}

void Prompt::shareUnavailable(const std::string& unc) {
  // The file-sharing service answers share paths; without it every well-formed one fails.
  out(t(uncWellFormed(unc) ? "orv.fsPathNotFound" : "orv.fsUncSyntax"));
}

void Prompt::sfc(const std::vector<std::string>& switches) {
  // Without /scannow only the usage text is shown; without admin only the admin message is shown.
  if (!has(switches, "/scannow")) return out(t("orv.fsSfcUsage"));
  if (!m_host.fs->admin) return out(t("orv.fsSfcAdmin"));
  out(t("orv.fsSfcStart"));
  out("");
  out(t("orv.fsSfcVerify"));
  out("");
  const FsDamage damage = damageReport(m_host.fs->device);
  if (damage.missing.empty()) return out(t("orv.fsSfcClean"));
  // The count printed below is the number of missing items found before the repair. If the host
  // refuses the repaired record, the repaired message is skipped.
  if (!store(repairSystem(m_host.fs->device, m_host.fs->user, m_host.lang))) return;
  out(t("orv.fsSfcRepaired", {{"count", std::to_string(damage.missing.size())}}));
}

}  // namespace orv::orvos
