/*
 * Holds the shown tab's selection and the clipboard, and turns copy, cut, paste, delete and move
 * into single commits on the shown tab's document. Each edit copies the document, applies model
 * operations to the copy and commits it. When a task runs, the edit guard can first refuse the
 * edit with a warning. The selection is pruned against the shown document after it is set and
 * after a paste, so ids that no longer exist drop out.
 */
#include "app/selection_clipboard.h"

#include <algorithm>

namespace orv::app {

using model::Document;

SelectionClipboard::SelectionClipboard(PartContext& ctx, const Workspaces& workspaces)
    : m_ctx(ctx), m_workspaces(workspaces) {}

void SelectionClipboard::setSelection(Selection s) {
  // An unchanged selection returns before pruning or notifying.
  if (s == m_selection) return;
  m_selection = std::move(s);
  prune();
  m_ctx.notifyChanged();
}

void SelectionClipboard::prune() {
  const Document& doc = m_workspaces.activeTab().doc;
  std::erase_if(m_selection.devices, [&](const std::string& id) { return !doc.findDevice(id); });
  std::erase_if(m_selection.cables, [&](const std::string& id) { return !doc.findCable(id); });
  std::erase_if(m_selection.annotations, [&](const std::string& id) {
    return std::none_of(doc.annotations.begin(), doc.annotations.end(),
                        [&](const model::Annotation& a) { return a.id == id; });
  });
}

bool SelectionClipboard::copySelection() {
  // Only devices are copied; a selection with no devices copies nothing and keeps the old
  // clipboard.
  if (m_selection.devices.empty()) return false;
  m_clipboard = model::copyDevices(m_workspaces.activeTab().doc, m_selection.devices);
  m_ctx.notifyChanged();
  return true;
}

bool SelectionClipboard::cutSelection(bool restoreSniffer) {
  if (m_selection.devices.empty()) return false;
  // The copy is taken before the delete, and the clipboard is replaced only if the delete went
  // through. Selected cables and annotations are not deleted by a cut.
  model::Clipboard copy = model::copyDevices(m_workspaces.activeTab().doc, m_selection.devices);
  Selection devicesOnly;
  devicesOnly.devices = m_selection.devices;
  if (!deleteItems(devicesOnly, restoreSniffer)) return false;
  m_clipboard = std::move(copy);
  m_ctx.notifyChanged();
  return true;
}

bool SelectionClipboard::paste(std::optional<model::Point> centre) {
  if (m_clipboard.empty()) return false;
  const std::string tabId = m_workspaces.activeTab().id;
  const EditGuard* guard = m_ctx.editGuard();
  if (guard) {
    std::vector<model::DeviceType> types;
    for (const auto& d : m_clipboard.devices)
      types.push_back(d.type);
    Message m = guard->refuseAdd(tabId, m_workspaces.activeTab().doc, types);
    // Laying cables is checked only when adding the devices was allowed and the clipboard holds
    // cables.
    if (m.empty() && !m_clipboard.cables.empty()) m = guard->refuseLayCables(tabId);
    if (!m.empty()) {
      m_ctx.warn(m);
      return false;
    }
  }
  const model::Settings& settings = m_ctx.settings();
  model::PasteOptions options;
  options.maxDevices = settings.maxDevicesPerTab;
  options.snapping = settings.snappingEnabled;
  options.taskTab = guard && guard->isTaskTab(tabId);
  options.centre = centre;
  Document next = m_workspaces.activeTab().doc;
  model::PasteResult r = model::pasteDevices(next, m_clipboard, options, m_ctx.ids());
  if (!r.op.changed) {
    m_ctx.warn(r.op.message);
    return false;
  }
  // The clipboard moves by the paste's offset, so the next paste is placed relative to this one.
  model::shiftClipboard(m_clipboard, r.offset);
  m_ctx.commit(std::move(next));
  Selection s;
  s.devices = r.deviceIds;
  m_selection = std::move(s);
  prune();
  std::vector<std::string> booting;
  // Pasted devices whose power state is booting after the commit are reported through
  // devicesBooting.
  for (const auto& id : r.deviceIds)
    if (const auto* d = m_workspaces.activeTab().doc.findDevice(id);
        d && d->powerState == std::optional<std::string>("booting"))
      booting.push_back(id);
  m_ctx.devicesBooting(booting);
  m_ctx.notifyChanged();
  return true;
}

bool SelectionClipboard::deleteSelection(bool restoreSniffer) {
  if (m_selection.empty()) return false;
  return deleteItems(m_selection, restoreSniffer);
}

bool SelectionClipboard::deleteItems(const Selection& items, bool restoreSniffer) {
  if (items.empty()) return false;
  const model::Tab& tab = m_workspaces.activeTab();
  if (const EditGuard* guard = m_ctx.editGuard())
    if (Message m = guard->refuseDelete(tab.id, tab.doc, items.devices, items.cables); !m.empty()) {
      m_ctx.warn(m);
      return false;
    }
  Document next = tab.doc;
  bool changed = model::deleteDevices(next, items.devices, restoreSniffer, m_ctx.ids()).changed;
  // The operation call comes first in each ||, so it runs even when an earlier deletion already
  // changed the copy.
  changed = model::deleteCables(next, items.cables).changed || changed;
  changed = model::deleteAnnotations(next, items.annotations).changed || changed;
  if (!changed) return false;
  m_ctx.devicesDeleted(items.devices);
  return m_ctx.commit(std::move(next));
}

bool SelectionClipboard::positionFixed(std::string_view deviceId) {
  const EditGuard* guard = m_ctx.editGuard();
  if (!guard || !guard->fixedPosition(m_workspaces.activeTab().id, deviceId)) return false;
  // The warning shows only once per SelectionClipboard, while the check returns true on every call
  // for a fixed device.
  if (!m_fixedShown) {
    m_fixedShown = true;
    m_ctx.warn({"app.bijDezeOpdrachtStaan", {}, {}});
  }
  return true;
}

bool SelectionClipboard::moveItems(const std::vector<model::Placement>& devices,
                                   const std::vector<model::Placement>& annotations) {
  const EditGuard* guard = m_ctx.editGuard();
  const std::string tabId = m_workspaces.activeTab().id;
  std::vector<model::Placement> movable;
  for (const auto& p : devices)
    if (!guard || !guard->fixedPosition(tabId, p.id)) movable.push_back(p);
  Document next = m_workspaces.activeTab().doc;
  if (!model::moveItems(next, movable, annotations).changed) return false;
  return m_ctx.commit(std::move(next));
}

}  // namespace orv::app
