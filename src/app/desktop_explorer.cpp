// The desktop's explorer: its places, its listing and the local changes it makes to the disk.
#include <algorithm>

#include "app/desktops.h"
#include "app/edit_guard.h"
#include "engine/network_state.h"
#include "orvos/fs_paths.h"

namespace orv::app {

using orvos::ExplorerPlace;

// Builds the context for file operations. It starts as the device's default user with admin set,
// which is replaced by the signed-in account and its own admin flag when signedIn finds one. It
// uses wall-clock time and the UTC offset, and is empty for an unknown device.
std::optional<orvos::FsContext> Desktops::fsContext(const std::string& deviceId) {
  const model::Device* d = device(deviceId);
  if (!d) return std::nullopt;
  orvos::FsContext ctx;
  ctx.device = *d;
  ctx.lang = m_ctx.language();
  ctx.user = orvos::defaultUser(*d, ctx.lang);
  ctx.admin = true;
  if (const auto who = signedIn(deviceId)) {
    ctx.user = orvos::userOfAccount(who->account, ctx.lang);
    ctx.admin = who->admin;
  }
  ctx.nowMs = m_ctx.epochNowMs();
  ctx.tzOffsetMinutes = m_ctx.utcOffsetMinutes();
  return ctx;
}

// A lock refusal becomes the explorer's message and nothing is stored; callers then return that
// message. Otherwise the changed device goes to the store callback.
bool Desktops::storeDisk(const std::string& deviceId, const model::Device& changed) {
  const EditGuard* guard = m_ctx.editGuard();
  if (const Message locked = guard ? guard->lockRefusal(deviceId, "desktop") : Message{}; !locked.empty()) {
    m_sessions[deviceId].explorer.message = locked;
    m_ctx.notifyChanged();
    return false;
  }
  m_storeDisk(deviceId, changed);
  return true;
}

// Sets the message and returns it, so callers report and return in one step; an empty Message
// clears it.
Message Desktops::explorerSay(const std::string& deviceId, Message m) {
  m_sessions[deviceId].explorer.message = m;
  m_ctx.notifyChanged();
  return m;
}

bool Desktops::explorerGo(const std::string& deviceId, const std::string& typed) {
  const auto ctx = fsContext(deviceId);
  if (!ctx) return false;
  const orvos::AddressAnswer answer = orvos::explorerAddress(*ctx, typed);
  if (!answer.place) {
    explorerSay(deviceId, answer.error);
    return false;
  }
  explorerShow(deviceId, *answer.place);
  return true;
}

// Any change of place clears the selection.
void Desktops::explorerShow(const std::string& deviceId, const ExplorerPlace& place) {
  auto& e = m_sessions[deviceId].explorer;
  e.place = place;
  e.selected.clear();
  // A server's shares come with file sharing; until then its place says so.
  e.message = place.kind == ExplorerPlace::Kind::Server
                  ? Message{"orv.bestandsdelingNogNiet", {{"server", place.server}}, {}}
                  : Message{};
  m_ctx.notifyChanged();
}

void Desktops::explorerSetHidden(const std::string& deviceId, bool hidden) {
  m_sessions[deviceId].explorer.hidden = hidden;
  m_ctx.notifyChanged();
}

// Unlike the other setters, selecting sends no change notice.
void Desktops::explorerSelect(const std::string& deviceId, const std::string& path) {
  m_sessions[deviceId].explorer.selected = path;
}

// Only a folder place lists items; every other kind of place gives none.
std::vector<orvos::FsItem> Desktops::explorerItems(const std::string& deviceId) {
  const auto ctx = fsContext(deviceId);
  auto& e = m_sessions[deviceId].explorer;
  if (!ctx || e.place.kind != ExplorerPlace::Kind::Folder) return {};
  auto items = orvos::listFolder(*ctx, e.place.path);
  if (!items) {
    // The folder went (deleted from the prompt): the nearest folder that is still there.
    for (auto p = orvos::parentPath(e.place.path); p; p = orvos::parentPath(*p))
      if (auto up = orvos::listFolder(*ctx, *p)) {
        // The shown place moves to the nearest listable ancestor, taking the path as lookup gives
        // it; with none left the listing is empty.
        e.place.path = orvos::lookup(*ctx, *p)->path;
        items = std::move(up);
        break;
      }
    if (!items) return {};
  }
  return orvos::explorerItems(std::move(*items), e.hidden);
}

// Lists servers whose serverRoles hold fileEnabled as a boolean true, each with its effective IP
// address. effective is read at the device's index, and a server past its end or with no entry
// there is left out.
std::vector<NetworkServer> Desktops::networkServers() const {
  std::vector<NetworkServer> out;
  const engine::NetworkState& net = m_ctx.network();
  for (std::size_t i = 0; i < net.devices.size(); ++i) {
    const model::Device& d = net.devices[i];
    if (d.type != model::DeviceType::SERVER || !d.config.serverRoles) continue;
    const Value* file = d.config.serverRoles->get("fileEnabled");
    if (!file || !file->isBool() || !file->asBool()) continue;
    if (i < net.effective.size() && net.effective[i]) out.push_back({d.label, net.effective[i]->ipAddress});
  }
  return out;
}

namespace {

/// The folder shown, when it is a local one.
std::optional<std::string> localFolder(const DesktopSession::Explorer& e) {
  if (e.place.kind != ExplorerPlace::Kind::Folder) return std::nullopt;
  return e.place.path;
}

}  // namespace

// Checks run in order: a protected folder needs admin rights, then the name must be valid, then
// the folder is made. Each failure becomes the explorer's message.
Message Desktops::explorerNewFolder(const std::string& deviceId, const std::string& name) {
  const auto ctx = fsContext(deviceId);
  const auto folder = localFolder(m_sessions[deviceId].explorer);
  if (!ctx || !folder) return {};
  if (const auto here = orvos::lookup(*ctx, *folder); here && here->isProtected && !ctx->admin)
    return explorerSay(deviceId, {"orv.fsAccessDenied", {}, {}});
  if (!orvos::isValidName(name)) return explorerSay(deviceId, {"orv.fsInvalidName", {}, {}});
  const orvos::FsResult r = orvos::makeFolder(*ctx, orvos::joinPath(*folder, name));
  // The result's error path, when it has one, names the failure; otherwise its target path does.
  if (!r.ok) return explorerSay(deviceId, orvos::fsErrorMessage(r.code, r.errorPath.empty() ? r.path : r.errorPath));
  // A stored change selects the new folder and clears the message; a lock refusal returns the
  // message storeDisk left.
  if (storeDisk(deviceId, r.device)) {
    m_sessions[deviceId].explorer.selected = r.path;
    return explorerSay(deviceId, {});
  }
  return m_sessions[deviceId].explorer.message;
}

// Only remembers a file's path for a later paste; folders are refused and nothing is written to
// disk.
Message Desktops::explorerCopy(const std::string& deviceId, const std::string& path) {
  const auto ctx = fsContext(deviceId);
  if (!ctx) return {};
  const auto item = path.empty() ? std::nullopt : orvos::lookup(*ctx, path);
  if (!item) return explorerSay(deviceId, {"orv.kiesEerstEenBestand", {}, {}});
  if (item->dir) return explorerSay(deviceId, {"orv.fsExplorerCopyFolder", {}, {}});
  m_sessions[deviceId].explorer.copied = item->path;
  return explorerSay(deviceId, {"orv.fsExplorerCopied", {{"name", item->name}}, {}});
}

Message Desktops::explorerPaste(const std::string& deviceId) {
  const auto ctx = fsContext(deviceId);
  auto& e = m_sessions[deviceId].explorer;
  const auto folder = localFolder(e);
  if (!ctx || !folder) return {};
  if (e.copied.empty()) return explorerSay(deviceId, {"orv.fsNothingCopied", {}, {}});
  std::string destination = *folder;
  const auto from = orvos::parentPath(e.copied);
  // Pasting into the folder the file came from, compared by pathKey, writes to a free copy name
  // there. Pasting elsewhere passes the folder itself as the destination.
  if (from && orvos::pathKey(*from) == orvos::pathKey(*folder)) {
    const auto items = orvos::listFolder(*ctx, *folder);
    // An unlistable folder counts as empty here.
    destination = orvos::joinPath(*folder, orvos::freeCopyName(items ? *items : std::vector<orvos::FsItem>{},
                                                               orvos::pathName(e.copied), ctx->lang));
  }
  const orvos::FsResult r = orvos::copyFile(*ctx, e.copied, destination);
  if (!r.ok) return explorerSay(deviceId, orvos::fsErrorMessage(r.code, r.errorPath.empty() ? r.path : r.errorPath));
  if (!storeDisk(deviceId, r.device)) return e.message;
  e.selected = r.path;
  return explorerSay(deviceId, {});
}

Message Desktops::explorerRename(const std::string& deviceId, const std::string& path, const std::string& name) {
  const auto ctx = fsContext(deviceId);
  if (!ctx) return {};
  const auto item = path.empty() ? std::nullopt : orvos::lookup(*ctx, path);
  if (!item) return explorerSay(deviceId, {"orv.kiesEerstEenBestand", {}, {}});
  if (item->isProtected && !ctx->admin) return explorerSay(deviceId, {"orv.fsAccessDenied", {}, {}});
  if (!orvos::isValidName(name)) return explorerSay(deviceId, {"orv.fsInvalidName", {}, {}});
  const orvos::FsResult r = orvos::renameItem(*ctx, item->path, name);
  if (!r.ok) return explorerSay(deviceId, orvos::fsErrorMessage(r.code, r.errorPath.empty() ? r.path : r.errorPath));
  auto& e = m_sessions[deviceId].explorer;
  if (!storeDisk(deviceId, r.device)) return e.message;
  // A copied file that is renamed stays the one to paste.
  if (orvos::pathKey(e.copied) == orvos::pathKey(item->path)) e.copied = r.path;
  e.selected = r.path;
  return explorerSay(deviceId, {});
}

Message Desktops::explorerDelete(const std::string& deviceId, const std::string& path) {
  const auto ctx = fsContext(deviceId);
  if (!ctx) return {};
  const auto item = path.empty() ? std::nullopt : orvos::lookup(*ctx, path);
  if (!item) return explorerSay(deviceId, {"orv.kiesEerstEenBestand", {}, {}});
  if (item->isProtected && !ctx->admin) return explorerSay(deviceId, {"orv.fsAccessDenied", {}, {}});
  // Share names before and after the delete are compared to report shares that went with it,
  // joined by commas. For example, before {a, b} and after {b} reports "a".
  const auto before = orvos::shareNames(ctx->device);
  const orvos::FsResult r = orvos::deleteItem(*ctx, item->path, "", true);
  if (!r.ok) return explorerSay(deviceId, orvos::fsErrorMessage(r.code, r.errorPath.empty() ? r.path : r.errorPath));
  auto& e = m_sessions[deviceId].explorer;
  if (!storeDisk(deviceId, r.device)) return e.message;
  e.selected.clear();
  const auto after = orvos::shareNames(r.device);
  std::string removed;
  for (const auto& s : before)
    if (std::find(after.begin(), after.end(), s) == after.end()) removed += (removed.empty() ? "" : ", ") + s;
  return explorerSay(deviceId, removed.empty() ? Message{} : Message{"orv.fsSharesRemoved", {{"shares", removed}}, {}});
}

Message Desktops::explorerSave(const std::string& deviceId, const std::string& path, const std::string& name,
                               const std::string& text) {
  const auto ctx = fsContext(deviceId);
  if (!ctx) return {};
  // An empty path saves a new file under the trimmed name in the shown folder; otherwise the given
  // path is written.
  std::string target = path;
  if (target.empty()) {
    const auto folder = localFolder(m_sessions[deviceId].explorer);
    if (!folder) return {};
    std::string trimmedName = name;
    while (!trimmedName.empty() && trimmedName.back() == ' ') trimmedName.pop_back();
    while (!trimmedName.empty() && trimmedName.front() == ' ') trimmedName.erase(trimmedName.begin());
    if (trimmedName.empty()) return explorerSay(deviceId, {"orv.vulEenBestandsnaamIn", {}, {}});
    if (orvos::hasReservedCharacter(trimmedName)) return explorerSay(deviceId, {"orv.eenBestandsnaamMagGeen", {}, {}});
    target = orvos::joinPath(*folder, trimmedName);
  }
  const orvos::FsResult r = orvos::writeFile(*ctx, target, text, false);
  if (!r.ok) return explorerSay(deviceId, orvos::fsErrorMessage(r.code, r.errorPath.empty() ? r.path : r.errorPath));
  auto& e = m_sessions[deviceId].explorer;
  if (!storeDisk(deviceId, r.device)) return e.message;
  e.selected = r.path;
  return explorerSay(deviceId, {});
}

}  // namespace orv::app
