#pragma once
// The devices' simulated desktops: who is signed in, the sign-in that waits half a second, the system
// repair, and the applications' windows with the start menu and the missing-program dialog. The screen a
// desktop shows is decided in orvos/desktop.h; this part holds the state around it.
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "app/part_context.h"
#include "app/workspaces.h"
#include "orvos/desktop.h"
#include "orvos/explorer.h"

namespace orv::app {

inline constexpr int kSignInWaitMs = 500;
inline constexpr int kRepairTickMs = 120;

struct DesktopSession {
  std::optional<orvos::SignIn> signIn;
  std::vector<std::string> open;  // the applications' windows in opening order
  std::set<std::string> minimized;
  std::string active;  // the window shown, empty for none
  bool startMenu = false;
  std::optional<orvos::MissingProgram> dialog;
  /// The sign-in being checked, answered when the wait is over.
  struct Pending {
    std::string account, password;
    std::int64_t atMs = 0;
  };
  std::optional<Pending> pendingSignIn;
  Message signInError;
  /// The system repair while it runs: its progress and when it moves on.
  std::optional<int> repair;
  std::int64_t repairAtMs = 0;
  /// The explorer: where it is, the file copied, whether hidden items show, and its last message.
  struct Explorer {
    orvos::ExplorerPlace place;
    std::string copied;
    bool hidden = false;
    Message message;
    std::string selected;  // the item chosen last (a path), empty for none
  } explorer;
};

/// A file server of the network as the explorer's Network lists it.
struct NetworkServer {
  std::string label, ip;
};

class Desktops {
 public:
  Desktops(PartContext& ctx, const Workspaces& workspaces,
           std::function<bool(const std::string&, const model::Device&)> storeDisk);

  /// The device's desktop (made on first use); a sign-in that no longer holds is gone.
  const DesktopSession& session(const std::string& deviceId);
  /// Who is signed in on the device's desktop now, if anyone (nothing is made or changed).
  std::optional<orvos::SignIn> signedIn(const std::string& deviceId) const;
  /// What the Desktop tab shows; none for a device without a desktop or that is gone.
  std::optional<orvos::Screen> screen(const std::string& deviceId);

  /// Signs in with what was typed: an empty user name is refused at once (false); otherwise the answer
  /// comes after the wait.
  bool signIn(const std::string& deviceId, const std::string& account, const std::string& password);
  void signOut(const std::string& deviceId);

  /// Opens an application as a double-click on its icon: its window, or the dialog of a missing program
  /// file. False when the application is not on this desktop or no desktop is shown.
  bool open(const std::string& deviceId, const std::string& appKey);
  void closeWindow(const std::string& deviceId, const std::string& appKey);
  void minimize(const std::string& deviceId, const std::string& appKey);
  /// A window's taskbar button: shows it, or minimizes it when it is the one shown.
  void taskbarClick(const std::string& deviceId, const std::string& appKey);
  void setStartMenu(const std::string& deviceId, bool open);
  void closeDialog(const std::string& deviceId);
  /// `exit` typed in the command prompt: the console of a server signs out, a desktop closes the window.
  void promptExit(const std::string& deviceId);
  /// Starts repairing the system files on the recovery screen.
  bool startRepair(const std::string& deviceId);

  // The explorer (desktop_explorer.cpp). Each change is stored at once; a refusal is the explorer's
  // message (also returned, empty when all went well).
  /// The disk as the desktop's user works on it: the signed-in account, else the device's own user.
  std::optional<orvos::FsContext> fsContext(const std::string& deviceId);
  /// Goes to a typed address; false (with the message) when it leads nowhere.
  bool explorerGo(const std::string& deviceId, const std::string& typed);
  void explorerShow(const std::string& deviceId, const orvos::ExplorerPlace& place);
  void explorerSetHidden(const std::string& deviceId, bool hidden);
  void explorerSelect(const std::string& deviceId, const std::string& path);
  /// Shows a message in the explorer (and returns it).
  Message explorerSay(const std::string& deviceId, Message m);
  /// The items of the folder shown (none elsewhere), as the list shows them.
  std::vector<orvos::FsItem> explorerItems(const std::string& deviceId);
  /// The file servers of the network that have an address.
  std::vector<NetworkServer> networkServers() const;
  Message explorerNewFolder(const std::string& deviceId, const std::string& name);
  Message explorerCopy(const std::string& deviceId, const std::string& path);
  Message explorerPaste(const std::string& deviceId);
  Message explorerRename(const std::string& deviceId, const std::string& path, const std::string& name);
  /// Deletes an item (after its question, when it has one).
  Message explorerDelete(const std::string& deviceId, const std::string& path);
  /// Saves the editor's text: at the file's own path, or as a new file of that name in the folder shown.
  Message explorerSave(const std::string& deviceId, const std::string& path, const std::string& name,
                       const std::string& text);

  /// When the next wait ends or the repair moves on.
  std::optional<std::int64_t> nextEventMs() const;
  /// Handles that moment; true when something changed.
  bool runNextEvent();

  /// The device window closed: its desktop starts over next time.
  void close(const std::string& deviceId) { m_sessions.erase(deviceId); }
  /// Another tab is shown.
  void reset() { m_sessions.clear(); }
  /// Devices started: whoever was signed in was signed out when they went off.
  void devicesBooting(const std::vector<std::string>& deviceIds);

 private:
  const model::Device* device(const std::string& deviceId) const;
  void activateLatest(DesktopSession& s);
  /// Stores a changed disk; false when the desktop's lock refuses it.
  bool storeDisk(const std::string& deviceId, const model::Device& changed);


  PartContext& m_ctx;
  const Workspaces& m_workspaces;
  std::function<bool(const std::string&, const model::Device&)> m_storeDisk;
  std::map<std::string, DesktopSession> m_sessions;
};

}  // namespace orv::app
