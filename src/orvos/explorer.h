#pragma once
// The explorer's decisions that do not need a window: where a typed address leads, what a location's
// address reads, the free name of a pasted copy and the question asked before a delete.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/message.h"
#include "i18n/catalog.h"
#include "orvos/fs.h"

namespace orv::orvos {

/// Where the explorer is.
struct ExplorerPlace {
  enum class Kind { ThisPc, Folder, Network, Server };
  Kind kind = Kind::ThisPc;
  std::string path;    // a local folder, in its stored casing
  std::string server;  // the server as typed or listed (an address or a name)
  bool operator==(const ExplorerPlace&) const = default;
};

/// The user's "My documents" folder.
std::string documentsPath(const std::string& user);
/// Whether a folder path is the user's My documents.
bool isDocuments(std::string_view path, const std::string& user);

/// Where a typed address leads, or the message why it leads nowhere.
struct AddressAnswer {
  std::optional<ExplorerPlace> place;
  Message error;
};
AddressAnswer explorerAddress(const FsContext& ctx, std::string_view typed);

/// The address field's text for a place.
Message placeAddress(const ExplorerPlace& place, const std::string& user);

/// The name a copy gets when it is pasted into the folder it came from: "report - Copy.txt", then
/// "report - Copy (2).txt", … (the first that no item of the folder has, compared without case).
std::string freeCopyName(const std::vector<FsItem>& items, std::string_view name, i18n::Lang lang);

/// The items of a folder as the explorer lists them: folders first, then files, each by name; hidden and
/// system items only when asked for.
std::vector<FsItem> explorerItems(std::vector<FsItem> items, bool hidden);

/// The question asked before an item is deleted: its title and text; none when it goes without one.
struct DeleteQuestion {
  Message title, text;
};
std::optional<DeleteQuestion> deleteQuestion(const FsContext& ctx, const FsItem& item);
/// The names of the shares that lie in a folder or under it.
std::vector<std::string> sharesUnder(const FsContext& ctx, const FsItem& item);
/// The names of the file server's shares, in their order.
std::vector<std::string> shareNames(const model::Device& d);

}  // namespace orv::orvos
