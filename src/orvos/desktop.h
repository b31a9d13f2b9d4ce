#pragma once
// The simulated desktop's decisions that do not need a window: which screen a device shows, who may be
// signed in, the server edition, the applications of a device and the program files they need.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/message.h"
#include "i18n/catalog.h"
#include "model/document.h"
#include "model/settings.h"

namespace orv::orvos {

enum class Screen { Off, Booting, Recovery, SignIn, Core, Desktop };

/// Who is signed in on a device's desktop.
struct SignIn {
  std::string domain;   // normalised domain name, empty for a local account
  std::string account;  // "SRV-1\Administrator", "SCHOOL\ann"
  std::string user;
  std::string displayName;
  bool admin = false;
  bool local = false;
  bool operator==(const SignIn&) const = default;
};

/// A domain name as compared: trimmed, without trailing dots, lower case.
std::string normalDomain(std::string_view name);
/// Two or more labels of a–z, 0–9 and hyphens (not at either end), each 1–63 long, 253 in all, normalised.
bool isValidDomainName(std::string_view name);
/// A server with the AD DS role and a domain name.
bool isDomainController(const model::Device& d);
/// A computer joined to a domain (the flag and a domain name).
bool isJoined(const model::Device& d);
/// The domain the device belongs to now: the controller's, else the joined one (normalised), else "".
std::string deviceDomain(const model::Device& d);
/// The domain's name as the device holds it (the controller's, else the joined one), "" in a workgroup.
std::string domainShown(const model::Device& d);
/// "core" or "desktop": a controller runs the desktop edition; else the server's own choice, else the
/// setting for new servers.
std::string serverEdition(const model::Device& d, const model::Settings& s);
/// Whether a sign-in still holds on the device as it is now (on, same domain, a local sign-in only on a
/// server that is no controller).
bool signInValid(const model::Device& d, const SignIn& s);
/// The screen a device's desktop tab shows, by the first rule that applies.
Screen screenOf(const model::Device& d, const model::Settings& s, const std::optional<SignIn>& signIn);

/// A sign-in typed on the sign-in screen: who is signed in, or the message why not. Only the local
/// Administrator of a server that is no controller can sign in until domains answer; every domain
/// sign-in says that no domain controller is reachable.
struct SignInAnswer {
  std::optional<SignIn> signIn;
  Message error;
  /// The answer comes at once (no wait): an empty user name.
  bool immediate = false;
};
SignInAnswer signInAttempt(const model::Device& d, std::string_view account, std::string_view password);

/// The lines of the recovery screen: title, headline, text, the missing system paths, the hint.
std::vector<std::string> recoveryLines(const model::Device& d, i18n::Lang lang);
/// The sign-in screen's text under the fields and its hint.
std::pair<std::string, std::string> signInTexts(const model::Device& d, i18n::Lang lang);
/// The start menu's user line: "{label} · Workgroup" without a sign-in, else the user and the account.
std::string userLine(const model::Device& d, const std::optional<SignIn>& signIn, i18n::Lang lang);

/// A password as stored: "fnv1a$" and 8 hexadecimal digits of 32-bit FNV-1a over its UTF-16 units.
std::string passwordHash(std::string_view utf8);

/// An application of the desktop.
struct DesktopApp {
  std::string key;      // "servermgr", "directory", "browser", "explorer", "control", "print", "terminal", "events"
  std::string program;  // "orvTerminal"
  std::string titleKey;
};
/// The applications of a device in the order of its icons.
std::vector<DesktopApp> desktopApps(const model::Device& d);

/// The text of an application whose tool comes with a later version ("directory", "print", "events");
/// none for the others.
const char* slotAppText(std::string_view appKey);

/// What opening an application says when its program file was deleted: the dialog's title and text.
struct MissingProgram {
  std::string title;
  Message text;
};
std::optional<MissingProgram> missingProgram(const model::Device& d, std::string_view appKey);

}  // namespace orv::orvos
