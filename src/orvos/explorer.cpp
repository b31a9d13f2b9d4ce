#include "orvos/explorer.h"

#include <algorithm>
#include <cctype>

#include "orvos/fs_paths.h"

namespace orv::orvos {

namespace {

// Strips ASCII whitespace from both ends; the cast to unsigned char keeps isspace defined for
// bytes above 127.
std::string trimmed(std::string_view s) {
  std::size_t a = 0, b = s.size();
  while (a < b && std::isspace(static_cast<unsigned char>(s[a]))) ++a;
  while (b > a && std::isspace(static_cast<unsigned char>(s[b - 1]))) --b;
  return std::string(s.substr(a, b - a));
}

bool endsWith(const std::string& s, std::string_view end) {
  return s.size() >= end.size() && s.compare(s.size() - end.size(), end.size(), end) == 0;
}

}  // namespace

// Inserts the user name unchanged, with no check on its characters.
std::string documentsPath(const std::string& user) {
  return "C:\\Users\\" + user + "\\Documents";
}

bool isDocuments(std::string_view path, const std::string& user) {
  // Both sides go through pathKey, the same key the file tree is indexed by, so spelling
  // differences that pathKey folds do not matter.
  return pathKey(path) == pathKey(documentsPath(user));
}

AddressAnswer explorerAddress(const FsContext& ctx, std::string_view typed) {
  const std::string text = trimmed(typed);
  const std::string lower = lowerText(text);
  AddressAnswer answer;
  // The words of every language the program speaks, not only the Dutch ones.
  if (lower.empty() || lower == "deze pc" || lower == "this pc" || lower == "dieser pc") {
    answer.place = ExplorerPlace{};
    return answer;
  }
  // A suffix match, so "Deze pc\Mijn documenten" or any text ending in the words leads to
  // Documents.
  if (endsWith(lower, "mijn documenten") || endsWith(lower, "my documents") || endsWith(lower, "meine dokumente")) {
    answer.place = ExplorerPlace{ExplorerPlace::Kind::Folder, documentsPath(ctx.user), {}};
    // When the folder exists its stored casing replaces the built path; when it does not, the
    // place still points at the built path.
    if (const auto item = lookup(ctx, answer.place->path)) answer.place->path = item->path;
    return answer;
  }
  // Any letter and colon counts as a drive, but resolvePath resolves everything against C:\; text
  // that does not resolve, or resolves to a file or to nothing, gives the error with the address
  // as typed.
  const bool drive = text.size() >= 2 && text[1] == ':' && std::isalpha(static_cast<unsigned char>(text[0]));
  if (drive || lower.rfind("%userprofile%", 0) == 0) {
    const auto path = resolvePath("C:\\", text, ctx.user);
    const auto item = path ? lookup(ctx, *path) : std::nullopt;
    if (!item || !item->dir) {
      answer.error = {"orv.fsExplorerNoPath", {{"path", text}}, {}};
      return answer;
    }
    answer.place = ExplorerPlace{ExplorerPlace::Kind::Folder, item->path, {}};
    return answer;
  }
  if (lower == "netwerk" || lower == "network" || lower == "netzwerk") {
    answer.place = ExplorerPlace{ExplorerPlace::Kind::Network, {}, {}};
    return answer;
  }
  std::string unc = text;
  if (lower.rfind("smb://", 0) == 0) unc = "\\\\" + unc.substr(6);
  std::replace(unc.begin(), unc.end(), '/', '\\');
  if (unc.rfind("\\\\", 0) == 0) {
    std::vector<std::string> pieces;
    std::size_t i = 2;
    // Splits what follows the leading "\\" at backslashes and drops blank pieces, so
    // "\\srv\\share\" gives ["srv", "share"].
    while (i <= unc.size()) {
      std::size_t next = unc.find('\\', i);
      if (next == std::string::npos) next = unc.size();
      if (std::string piece = trimmed(std::string_view(unc).substr(i, next - i)); !piece.empty())
        pieces.push_back(std::move(piece));
      i = next + 1;
    }
    // A server, a share or a folder of a share: the server's place, where file sharing says what it can.
    if (!pieces.empty() && pieces.size() <= 3) {
      answer.place = ExplorerPlace{ExplorerPlace::Kind::Server, {}, pieces.front()};
      return answer;
    }
  }
  answer.error = {"orv.typEenNetwerkpadZoals", {}, {}};
  return answer;
}

Message placeAddress(const ExplorerPlace& place, const std::string& user) {
  switch (place.kind) {
    case ExplorerPlace::Kind::ThisPc:
      return {"orv.dezePc", {}, {}};
    case ExplorerPlace::Kind::Network:
      return {"orv.netwerk", {}, {}};
    case ExplorerPlace::Kind::Server:
      return Message::literal("\\\\" + place.server);
    case ExplorerPlace::Kind::Folder:
      break;
  }
  // The user's Documents shows as a translated name; every other folder shows its stored path
  // literally.
  if (isDocuments(place.path, user)) return {"orv.dezePcMijnDocumenten", {}, {}};
  return Message::literal(place.path);
}

std::string freeCopyName(const std::vector<FsItem>& items, std::string_view name, i18n::Lang lang) {
  const std::size_t dot = name.rfind('.');
  // Only the last dot counts, and a dot at position 0 is not an extension: "a.tar.gz" gives stem
  // "a.tar" and ".gz", while ".profile" has no extension.
  const bool hasExt = dot != std::string_view::npos && dot != 0;
  const std::string stem(hasExt ? name.substr(0, dot) : name);
  const std::string ext(hasExt ? name.substr(dot) : std::string_view());
  const std::string suffix = i18n::translate(lang, "orv.fsExplorerCopySuffix");
  for (int n = 1;; ++n) {
    // The first try has no number and the second gets " (2)", so "report.txt" gives "report -
    // Copy.txt", then "report - Copy (2).txt". The loop ends because the item list is finite.
    std::string candidate = stem + " - " + suffix + (n >= 2 ? " (" + std::to_string(n) + ")" : "") + ext;
    const std::string key = lowerText(candidate);
    if (std::none_of(items.begin(), items.end(), [&](const FsItem& i) { return lowerText(i.name) == key; }))
      return candidate;
  }
}

std::vector<FsItem> explorerItems(std::vector<FsItem> items, bool hidden) {
  // Hidden and system items are removed together unless asked for.
  if (!hidden) std::erase_if(items, [](const FsItem& i) { return i.hidden || i.system; });
  // stable_partition moves folders before files and keeps the incoming order within each group, so
  // any order by name must already come from the caller, as listFolder gives it.
  std::stable_partition(items.begin(), items.end(), [](const FsItem& i) { return i.dir; });
  return items;
}

// Gives one name per entry of the shares array, in stored order, including entries that are not
// objects.
std::vector<std::string> shareNames(const model::Device& d) {
  std::vector<std::string> names;
  if (d.config.serverRoles)
    if (const Value* c = d.config.serverRoles->get("fileServerConfig"))
      if (const Value* s = c->get("shares"); s && s->isArray())
        for (const auto& x : s->asArray())
          names.push_back(x.stringOr("name"));
  return names;
}

// Collects the share ids of the item itself and of every share folder below it, rebuilding the
// whole tree; a file only ever contributes its own id.
std::vector<std::string> sharesUnder(const FsContext& ctx, const FsItem& item) {
  std::vector<std::string> ids;
  if (item.origin == "share") ids.push_back(item.shareId);
  if (item.dir)
    for (const auto& i : descendants(buildTree(ctx), item.path))
      if (i.origin == "share") ids.push_back(i.shareId);
  std::vector<std::string> names;
  if (ids.empty() || !ctx.device.config.serverRoles) return names;
  if (const Value* c = ctx.device.config.serverRoles->get("fileServerConfig"))
    if (const Value* s = c->get("shares"); s && s->isArray())
      for (const auto& x : s->asArray())
        if (std::find(ids.begin(), ids.end(), x.stringOr("id")) != ids.end()) names.push_back(x.stringOr("name"));
  return names;
}

std::optional<DeleteQuestion> deleteQuestion(const FsContext& ctx, const FsItem& item) {
  // Shares are asked about first; a protected folder that holds a share gets only the share
  // question.
  if (const auto shares = sharesUnder(ctx, item); !shares.empty()) {
    std::string joined;
    for (const auto& s : shares)
      joined += (joined.empty() ? "" : ", ") + s;
    return DeleteQuestion{{"orv.fsShareDeleteTitle", {}, {}}, {"orv.fsShareDeleteText", {{"shares", joined}}, {}}};
  }
  if (item.isProtected)
    return DeleteQuestion{{"orv.fsConfirmSystemTitle", {}, {}},
                          {"orv.fsConfirmSystemText", {{"name", item.name}}, {}}};
  return std::nullopt;
}

}  // namespace orv::orvos
