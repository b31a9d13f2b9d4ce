/*
 * Edits devices on the active tab: each method copies the document, lets a model operation change
 * the copy, and commits it through the part context only when the operation reports a change. A
 * refusal leaves the document as it was. Refusals from the edit guard, the power lock or the model
 * are posted as warnings. Devices that begin booting are reported with devicesBooting and deleted
 * ones with devicesDeleted. Saving a settings window also tidies the label and can bring a web
 * server's web root back onto its disk.
 */
#include "app/device_edits.h"

#include <algorithm>
#include <cstdio>

#include "app/settings_provider.h"
#include "base/text.h"
#include "engine/links.h"
#include "model/catalog.h"

namespace orv::app {

using model::Document;

DeviceEdits::DeviceEdits(PartContext& ctx, const Workspaces& workspaces)
    : m_ctx(ctx), m_workspaces(workspaces) {}

model::PlacementContext DeviceEdits::placementContext(const model::Settings& placement) const {
  model::PlacementContext ctx;
  // Stores a pointer to the caller's settings, so the returned context is only valid while that
  // object lives.
  ctx.settings = &placement;
  ctx.homeNetworkName = m_ctx.text({"app.thuisnetwerk", {}, {}});
  ctx.portNameTemplate = m_ctx.text({"settings.poort", {}, {}});
  std::mt19937_64* rng = &m_ctx.random();
  // Captures a pointer to the context's shared generator, so ids come from the same random
  // sequence as the context's other random uses.
  ctx.randomId = [rng] {
    char buf[24];
    // Keeps the low 48 bits as 12 zero-padded hex digits after "r". Example: 0xabc gives
    // "r000000000abc", which is 13 characters and fits the buffer.
    std::snprintf(buf, sizeof buf, "r%012llx", static_cast<unsigned long long>((*rng)() & 0xffffffffffffULL));
    return std::string(buf);
  };
  return ctx;
}

std::optional<std::string> DeviceEdits::placeDevice(std::string_view itemKey, double x, double y) {
  const model::ToolboxItem* item = model::findToolboxItem(itemKey);
  // An unknown key, or a toolbox item with no device type, returns nothing and posts no warning.
  if (!item || !item->type) return std::nullopt;
  if (const EditGuard* guard = m_ctx.editGuard())
    if (Message m = guard->refuseAdd(m_workspaces.activeTab().id, document(), {*item->type}); !m.empty()) {
      m_ctx.warn(m);
      return std::nullopt;
    }
  Document next = document();
  const model::Settings placement = m_ctx.settingsProvider().placementSettings();
  auto r = model::placeDevice(next, *item, x, y, placementContext(placement), m_ctx.ids());
  if (!r.changed) {
    m_ctx.warn(r.message);
    return std::nullopt;
  }
  m_ctx.commit(std::move(next));
  const model::Device* d = document().findDevice(r.id);
  // A device placed while already booting is reported so the booting handling runs for it as well.
  if (d && d->powerState == std::optional<std::string>("booting")) m_ctx.devicesBooting({r.id});
  return r.id;
}

bool DeviceEdits::deletionAsksSnifferRestore(const std::vector<std::string>& ids) const {
  return model::deletionAsksSnifferRestore(document(), ids);
}

bool DeviceEdits::deleteDevices(const std::vector<std::string>& ids, bool restoreSniffer) {
  Document next = document();
  if (!model::deleteDevices(next, ids, restoreSniffer, m_ctx.ids()).changed) return false;
  // The deletion is reported before the commit.
  m_ctx.devicesDeleted(ids);
  return m_ctx.commit(std::move(next));
}

bool DeviceEdits::renameDevice(std::string_view id, std::string_view label) {
  Document next = document();
  if (!model::renameDevice(next, id, label, m_ctx.settings().maxDeviceNameLength).changed) return false;
  return m_ctx.commit(std::move(next));
}

bool DeviceEdits::powerLocked(const std::vector<std::string>& ids) {
  // Without enforced locks, power is never blocked.
  if (!m_ctx.locksEnforced()) return false;
  Message locked = engine::powerLockRefusal(document(), ids);
  if (locked.empty()) return false;
  m_ctx.warn(locked);
  return true;
}

bool DeviceEdits::setPower(const std::vector<std::string>& ids, model::PowerAction action) {
  if (powerLocked(ids)) return false;
  Document next = document();
  std::vector<std::string> booted;
  bool changed = model::setPower(next, ids, action, &booted).changed;
  if (changed) m_ctx.commit(std::move(next));
  // The booted devices are reported even when nothing was committed. The call counts as a success
  // when either the document changed or any device booted.
  m_ctx.devicesBooting(booted);
  return changed || !booted.empty();
}

bool DeviceEdits::togglePower(std::string_view id) {
  if (powerLocked({std::string(id)})) return false;
  Document next = document();
  std::vector<std::string> booted;
  // Unlike setPower, booting is only reported when the toggle changed something.
  if (!model::togglePower(next, id, &booted).changed) return false;
  m_ctx.commit(std::move(next));
  m_ctx.devicesBooting(booted);
  return true;
}

bool DeviceEdits::applyDeviceSettings(std::string_view id, const model::Device& edited) {
  Document next = document();
  if (!model::applyDeviceSettings(next, id, edited, m_ctx.settings().snappingEnabled).changed) return false;
  return m_ctx.commit(std::move(next));
}

namespace {

bool webRole(const model::Device& d) {
  // Counts as on only when the roles exist and webEnabled is true; otherwise the default is false.
  return d.config.serverRoles && d.config.serverRoles->boolOr("webEnabled", false);
}

// A web server saved with its role switched on, or with a new page, has its web root back on its disk.
void restoreWebRoot(const model::Device& before, model::Device& after) {
  // Only a server whose web role is on after saving, and that has an array of deleted paths, is
  // handled.
  if (after.type != model::DeviceType::SERVER || !webRole(after) || !after.fsDeletedPaths ||
      !after.fsDeletedPaths->isArray())
    return;
  // Counts as a changed page when the old device had no roles at all or its webHtml text differs.
  const bool pageChanged = !before.config.serverRoles || before.config.serverRoles->stringOr("webHtml") !=
                                                             after.config.serverRoles->stringOr("webHtml");
  // The web root returns only when the role is newly switched on or the page changed.
  if (webRole(before) && !pageChanged) return;
  Array kept;
  for (const Value& v : after.fsDeletedPaths->asArray()) {
    const std::string key = v.isString() ? toLower(v.asString()) : std::string();
    // Compared in lower case. "C:\Inetpub\wwwroot" is removed, but "C:\InetpubOld" is kept because
    // the prefix needs the backslash. Entries that are not strings are kept.
    if (key == "c:\\inetpub" || key.rfind("c:\\inetpub\\", 0) == 0) continue;
    kept.push_back(v);
  }
  // An emptied list becomes no value rather than an empty array.
  if (kept.empty())
    after.fsDeletedPaths.reset();
  else
    after.fsDeletedPaths = Value(std::move(kept));
}

}  // namespace

bool DeviceEdits::saveDeviceSettings(std::string_view id, model::Device edited) {
  const model::Device* current = document().findDevice(id);
  // The current device is read before applyDeviceSettings commits, because the check and
  // restoreWebRoot compare against it.
  if (!current) return false;
  if (const EditGuard* guard = m_ctx.editGuard())
    if (Message m = guard->refuseSave(m_workspaces.activeTab().id, *current, edited); !m.empty()) {
      m_ctx.warn(m);
      return false;
    }
  // The label as the name field allows it: trimmed, cut to the maximum length, the old one when empty.
  const std::string label = model::cutText(
      trim(edited.label), static_cast<std::size_t>(std::max(1, m_ctx.settings().maxDeviceNameLength)));
  edited.label = label.empty() ? current->label : label;
  const std::string saved = edited.label;
  restoreWebRoot(*current, edited);
  // The notice is posted and true is returned whether or not the apply found a change.
  applyDeviceSettings(id, edited);
  m_ctx.notice({"dev.instellingenVanOpgeslagen", {{"savedLabel", saved}}, {}});
  return true;
}

bool DeviceEdits::storeDisk(std::string_view id, const model::Device& changed) {
  Document next = document();
  model::Device* d = next.mutDevice(id);
  if (!d) return false;
  // Only the disk fields and the server roles are copied, so the rest of the stored device stays
  // as it is in the document.
  d->pcFiles = changed.pcFiles;
  d->redirectedDocs = changed.redirectedDocs;
  d->fsCustomEntries = changed.fsCustomEntries;
  d->fsDeletedPaths = changed.fsDeletedPaths;
  d->config.serverRoles = changed.config.serverRoles;
  return m_ctx.commit(std::move(next));
}

bool DeviceEdits::storeRouterRecord(std::string_view id, const Value& record) {
  Document next = document();
  model::Device* d = next.mutDevice(id);
  if (!d) return false;
  // The whole record is replaced.
  d->enterpriseRouter = record;
  return m_ctx.commit(std::move(next));
}

std::optional<std::string> DeviceEdits::insertSnifferOnCable(std::string_view cableId, double x, double y) {
  Document next = document();
  const model::Settings placement = m_ctx.settingsProvider().placementSettings();
  // Uses the same placement context as placeDevice, so the sniffer gets its id from the same
  // generator.
  auto r = model::insertSnifferOnCable(next, cableId, x, y, placementContext(placement), m_ctx.ids());
  if (!r.changed) {
    m_ctx.warn(r.message);
    return std::nullopt;
  }
  m_ctx.commit(std::move(next));
  return r.id;
}

}  // namespace orv::app
