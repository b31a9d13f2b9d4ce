/*
 * Keeps one desktop session per device id in a map, made on first use, and works out what a
 * device's Desktop tab shows from the active tab's document plus that session's sign-in. Sign-in
 * and system repair are timed: signIn and startRepair record a due time from the context clock,
 * nextEventMs reports the earliest due time over all sessions, and runNextEvent handles one event
 * due at that time. The window methods keep the open list, the minimized set and the active key
 * consistent, and activateLatest chooses the next window when the shown one goes away. A finished
 * repair writes the repaired disk through the storeDisk callback.
 */
#include "app/desktops.h"

#include <algorithm>

#include "orvos/fs.h"

namespace orv::app {

Desktops::Desktops(PartContext& ctx, const Workspaces& workspaces,
                   std::function<bool(const std::string&, const model::Device&)> storeDisk)
    : m_ctx(ctx), m_workspaces(workspaces), m_storeDisk(std::move(storeDisk)) {}

const model::Device* Desktops::device(const std::string& deviceId) const {
  // Looks only in the active tab's document, and returns the device only when it is a PC, laptop
  // or server, so every caller treats other types as having no desktop.
  const model::Device* d = m_workspaces.activeTab().doc.findDevice(deviceId);
  if (!d) return nullptr;
  using T = model::DeviceType;
  return d->type == T::PC || d->type == T::LAPTOP || d->type == T::SERVER ? d : nullptr;
}

const DesktopSession& Desktops::session(const std::string& deviceId) {
  // operator[] makes an empty session for an id seen for the first time.
  DesktopSession& s = m_sessions[deviceId];
  // A sign-in that no longer passes signInValid is dropped together with the window state; the
  // pending sign-in, dialog, repair and explorer are kept. When the device is gone the session is
  // returned untouched.
  if (const model::Device* d = device(deviceId); d && s.signIn && !orvos::signInValid(*d, *s.signIn)) {
    s.signIn.reset();
    s.open.clear();
    s.minimized.clear();
    s.active.clear();
    s.startMenu = false;
  }
  return s;
}

std::optional<orvos::SignIn> Desktops::signedIn(const std::string& deviceId) const {
  // Uses find instead of operator[], so no entry is made, and an invalid sign-in is reported as
  // none rather than cleared.
  auto it = m_sessions.find(deviceId);
  const model::Device* d = device(deviceId);
  if (it == m_sessions.end() || !d || !it->second.signIn || !orvos::signInValid(*d, *it->second.signIn))
    return std::nullopt;
  return it->second.signIn;
}

std::optional<orvos::Screen> Desktops::screen(const std::string& deviceId) {
  const model::Device* d = device(deviceId);
  if (!d) return std::nullopt;
  // Goes through session(), so a sign-in that no longer holds is cleared before screenOf sees it.
  return orvos::screenOf(*d, m_ctx.settings(), session(deviceId).signIn);
}

bool Desktops::signIn(const std::string& deviceId, const std::string& account, const std::string& password) {
  const model::Device* d = device(deviceId);
  if (!d || screen(deviceId) != orvos::Screen::SignIn) return false;
  DesktopSession& s = m_sessions[deviceId];
  // The attempt is first checked at once; only an immediate answer is stored as the error without
  // waiting.
  const orvos::SignInAnswer answer = orvos::signInAttempt(*d, account, password);
  if (answer.immediate) {
    s.signInError = answer.error;
    m_ctx.notifyChanged();
    return false;
  }
  s.signInError = {};
  // The attempt is kept and answered kSignInWaitMs later, for example now 10000 gives atMs 10500.
  // A second call before then replaces the first.
  s.pendingSignIn = DesktopSession::Pending{account, password, m_ctx.nowMs() + kSignInWaitMs};
  m_ctx.notifyChanged();
  return true;
}

void Desktops::signOut(const std::string& deviceId) {
  DesktopSession& s = m_sessions[deviceId];
  // Resets everything, including a pending sign-in, a running repair, the dialog and the explorer
  // state.
  s = DesktopSession{};
  m_ctx.notifyChanged();
}

bool Desktops::open(const std::string& deviceId, const std::string& appKey) {
  const model::Device* d = device(deviceId);
  if (!d || screen(deviceId) != orvos::Screen::Desktop) return false;
  const auto apps = orvos::desktopApps(*d);
  // Only keys listed by desktopApps for this device can be opened.
  if (std::none_of(apps.begin(), apps.end(), [&](const orvos::DesktopApp& a) { return a.key == appKey; }))
    return false;
  DesktopSession& s = m_sessions[deviceId];
  s.startMenu = false;
  // A missing program file shows its dialog and opens no window. The start menu still closes.
  if (auto missing = orvos::missingProgram(*d, appKey)) {
    s.dialog = std::move(missing);
  } else {
    // Reopening an open application keeps its place in the list but restores and shows it.
    if (std::find(s.open.begin(), s.open.end(), appKey) == s.open.end()) s.open.push_back(appKey);
    s.minimized.erase(appKey);
    s.active = appKey;
  }
  m_ctx.notifyChanged();
  return true;
}

void Desktops::activateLatest(DesktopSession& s) {
  s.active.clear();
  // Walks from the newest window back and takes the first one not minimized. Example: open [a, b,
  // c] with c minimized gives b. When every window is minimized, nothing is shown.
  for (auto it = s.open.rbegin(); it != s.open.rend(); ++it)
    if (!s.minimized.count(*it)) {
      s.active = *it;
      break;
    }
}

void Desktops::closeWindow(const std::string& deviceId, const std::string& appKey) {
  DesktopSession& s = m_sessions[deviceId];
  // Removes every entry with that key from the open list.
  std::erase(s.open, appKey);
  s.minimized.erase(appKey);
  if (s.active == appKey) activateLatest(s);
  m_ctx.notifyChanged();
}

void Desktops::minimize(const std::string& deviceId, const std::string& appKey) {
  DesktopSession& s = m_sessions[deviceId];
  // Keys that are not open are ignored, so minimized only ever holds open windows.
  if (std::find(s.open.begin(), s.open.end(), appKey) == s.open.end()) return;
  s.minimized.insert(appKey);
  if (s.active == appKey) activateLatest(s);
  m_ctx.notifyChanged();
}

void Desktops::taskbarClick(const std::string& deviceId, const std::string& appKey) {
  DesktopSession& s = m_sessions[deviceId];
  if (std::find(s.open.begin(), s.open.end(), appKey) == s.open.end()) return;
  // Clicking the shown window's button hands over to minimize, which also notifies.
  if (s.active == appKey) return minimize(deviceId, appKey);
  s.minimized.erase(appKey);
  s.active = appKey;
  m_ctx.notifyChanged();
}

void Desktops::setStartMenu(const std::string& deviceId, bool open) {
  m_sessions[deviceId].startMenu = open;
  m_ctx.notifyChanged();
}

void Desktops::closeDialog(const std::string& deviceId) {
  m_sessions[deviceId].dialog.reset();
  m_ctx.notifyChanged();
}

void Desktops::promptExit(const std::string& deviceId) {
  const auto shown = screen(deviceId);
  // On the core screen the whole session is signed out; on the desktop only the "terminal" window
  // closes; on other screens nothing happens.
  if (shown == orvos::Screen::Core)
    signOut(deviceId);
  else if (shown == orvos::Screen::Desktop)
    closeWindow(deviceId, "terminal");
}

bool Desktops::startRepair(const std::string& deviceId) {
  if (screen(deviceId) != orvos::Screen::Recovery) return false;
  DesktopSession& s = m_sessions[deviceId];
  // A repair at 0 percent already counts as running, because the optional holds a value.
  if (s.repair) return false;
  s.repair = 0;
  s.repairAtMs = m_ctx.nowMs() + kRepairTickMs;
  m_ctx.notifyChanged();
  return true;
}

std::optional<std::int64_t> Desktops::nextEventMs() const {
  std::optional<std::int64_t> next;
  for (const auto& [id, s] : m_sessions) {
    // Compares the pending sign-ins and the repairs of all sessions and keeps the earliest time.
    if (s.pendingSignIn && (!next || s.pendingSignIn->atMs < *next)) next = s.pendingSignIn->atMs;
    if (s.repair && (!next || s.repairAtMs < *next)) next = s.repairAtMs;
  }
  return next;
}

bool Desktops::runNextEvent() {
  const auto due = nextEventMs();
  if (!due) return false;
  // Handles only the first session in map order whose event falls exactly at that time. Other
  // sessions due at the same moment are handled by later calls.
  for (auto& [id, s] : m_sessions) {
    if (s.pendingSignIn && s.pendingSignIn->atMs == *due) {
      const DesktopSession::Pending pending = *s.pendingSignIn;
      // Cleared before the device is looked up, so a device that is gone drops the attempt without
      // an answer, and true is still returned.
      s.pendingSignIn.reset();
      // The device as it is when the answer comes.
      if (const model::Device* d = device(id)) {
        const orvos::SignInAnswer answer = orvos::signInAttempt(*d, pending.account, pending.password);
        s.signIn = answer.signIn;
        s.signInError = answer.error;
      }
      return true;
    }
    if (s.repair && s.repairAtMs == *due) {
      // Each tick adds 7 to 16 and stops at 100. Example: 95 + 7 + 3 gives 105, which is held at
      // 100.
      s.repair = std::min(100, *s.repair + 7 + static_cast<int>(m_ctx.random()() % 10));
      // The next tick is counted from the due time, not from now, so the ticks stay 120 ms apart.
      s.repairAtMs = *due + kRepairTickMs;
      if (*s.repair >= 100) {
        s.repair.reset();
        if (const model::Device* d = device(id)) {
          // The repair runs for the signed-in user, or else for the device's default user in the
          // context's language.
          const std::string user = s.signIn ? s.signIn->user : orvos::defaultUser(*d, m_ctx.language());
          const model::Device repaired = orvos::repairSystem(*d, user, m_ctx.language());
          m_storeDisk(id, repaired);
        }
      }
      return true;
    }
  }
  return false;
}

void Desktops::devicesBooting(const std::vector<std::string>& deviceIds) {
  for (const auto& id : deviceIds)
    if (auto it = m_sessions.find(id); it != m_sessions.end()) it->second = DesktopSession{};
}

}  // namespace orv::app
