/*
 * Decides, from a device record alone, what the simulated desktop shows and who may sign in.
 * screenOf applies ordered rules: power state, OS damage from damageReport, whether a sign-in is
 * needed, then the server edition. signInAttempt turns typed credentials into a SignIn or an error
 * message key. Domain membership has two sources: a controller's adConfig in its server roles,
 * otherwise the domainJoined and domainName fields. deviceDomain, domainShown, signInValid and
 * signInTexts all read it through isDomainController and isJoined. Screen texts are message keys
 * translated through i18n::translate with the caller's language.
 */
#include "orvos/desktop.h"

#include <cctype>
#include <cstdint>
#include <cstdio>

#include "base/text.h"
#include "orvos/fs.h"
#include "orvos/fs_paths.h"

namespace orv::orvos {

namespace {

// Gives null when the device has no server-roles value or it is not an object, so every caller
// tests the pointer and then the value's type before reading it.
const Value* role(const model::Device& d, const char* key) {
  return d.config.serverRoles && d.config.serverRoles->isObject() ? d.config.serverRoles->get(key) : nullptr;
}

}  // namespace

// Trims first, so trailing dots are dropped only after outer spaces are gone: "  School.Local.. "
// becomes "School.Local..", then "school.local..", then "school.local".
std::string normalDomain(std::string_view name) {
  std::string n = toLower(trim(name));
  while (!n.empty() && n.back() == '.')
    n.pop_back();
  return n;
}

bool isValidDomainName(std::string_view name) {
  // Validation runs on the normalised form, so case, outer spaces and trailing dots never make a
  // name invalid; only the cleaned name must fit the 253-character limit.
  const std::string n = normalDomain(name);
  if (n.empty() || n.size() > 253) return false;
  int labels = 0;
  std::size_t start = 0;
  // Each pass takes one dot-separated label; after the last label start becomes size + 1, which
  // ends the loop. A leading dot or ".." yields an empty label and fails at once, e.g. "a..b"
  // gives "a" then "".
  while (start <= n.size()) {
    std::size_t end = n.find('.', start);
    if (end == std::string::npos) end = n.size();
    const std::string_view label = std::string_view(n).substr(start, end - start);
    if (label.empty() || label.size() > 63 || label.front() == '-' || label.back() == '-') return false;
    for (char c : label)
      if (!((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-')) return false;
    ++labels;
    start = end + 1;
  }
  // A single label such as "school" is rejected; "school.local" counts 2 and passes.
  return labels >= 2;
}

// All three must hold: server type, adEnabled present as a boolean true (not a truthy string), and
// a domainName in adConfig that is still non-empty after normalDomain, so "..." does not count.
bool isDomainController(const model::Device& d) {
  if (d.type != model::DeviceType::SERVER) return false;
  const Value* ad = role(d, "adEnabled");
  const Value* config = role(d, "adConfig");
  return ad && ad->isBool() && ad->asBool() && config && !normalDomain(config->stringOr("domainName")).empty();
}

bool isJoined(const model::Device& d) {
  // The stored domain name only has to be a non-blank string here; it is not checked with
  // isValidDomainName.
  return d.domainJoined && d.domainJoined->isBool() && d.domainJoined->asBool() && d.domainName &&
         d.domainName->isString() && !trim(d.domainName->asString()).empty();
}

std::string deviceDomain(const model::Device& d) {
  // A controller's own domain wins over any joined fields it also carries; both branches
  // normalise, so the result compares directly with SignIn::domain and is "" in a workgroup.
  if (isDomainController(d)) return normalDomain(role(d, "adConfig")->stringOr("domainName"));
  if (isJoined(d)) return normalDomain(d.domainName->asString());
  return {};
}

std::string serverEdition(const model::Device& d, const model::Settings& s) {
  // Tests only adEnabled, not isDomainController, so a server with the role on but no domain name
  // is still forced to the desktop edition.
  const Value* ad = role(d, "adEnabled");
  if (ad && ad->isBool() && ad->asBool()) return "desktop";
  const Value* own = role(d, "edition");
  if (own && own->isString() && (own->asString() == "core" || own->asString() == "desktop")) return own->asString();
  // Any setting value other than exactly "desktop", including an empty one, gives "core".
  return s.defaultServerEdition == "desktop" ? "desktop" : "core";
}

// screenOf calls this on every decision, so an existing sign-in lapses as soon as the device is
// switched off, its domain changes or it becomes a controller. Domains compare exactly after
// normalisation.
bool signInValid(const model::Device& d, const SignIn& s) {
  if (!model::isOn(d)) return false;
  if (s.domain != deviceDomain(d)) return false;
  if (s.local && (d.type != model::DeviceType::SERVER || isDomainController(d))) return false;
  return true;
}

Screen screenOf(const model::Device& d, const model::Settings& s, const std::optional<SignIn>& signIn) {
  // Compared as optionals, so a device with no power state set passes both checks and goes on to
  // the damage rule.
  if (d.powerState == std::optional<std::string>("off")) return Screen::Off;
  if (d.powerState == std::optional<std::string>("booting")) return Screen::Booting;
  // The rule order matters: a broken OS shows the recovery screen even when a valid sign-in
  // exists, and off or booting hide the damage.
  if (damageReport(d).osBroken) return Screen::Recovery;
  const bool server = d.type == model::DeviceType::SERVER;
  // Servers always need a sign-in; PCs and laptops only when joined; any other device type never
  // does and goes straight to the desktop.
  const bool needsSignIn = server || ((d.type == model::DeviceType::PC || d.type == model::DeviceType::LAPTOP) &&
                                      isJoined(d));
  if (needsSignIn && !(signIn && signInValid(d, *signIn))) return Screen::SignIn;
  // The core screen is reached only after a valid sign-in, so a core server still shows the
  // sign-in screen first.
  if (server && serverEdition(d, s) == "core") return Screen::Core;
  return Screen::Desktop;
}

SignInAnswer signInAttempt(const model::Device& d, std::string_view accountIn, std::string_view password) {
  SignInAnswer answer;
  const std::string account = trim(accountIn);
  // "DOMAIN\user", "user@domain" or a bare user name.
  std::string domain, user = account;
  bool qualified = false;
  if (const auto slash = account.find('\\'); slash != std::string::npos) {
    domain = account.substr(0, slash);
    user = account.substr(slash + 1);
    qualified = true;
  } else if (const auto at = account.find('@'); at != std::string::npos) {
    user = account.substr(0, at);
    domain = account.substr(at + 1);
    qualified = true;
  }
  // A blank user part, such as "SCHOOL\" or "@school", is refused before any device rule and is
  // marked immediate so no waiting is shown.
  if (trim(user).empty()) {
    answer.error = {"orv.vulEenGebruikersnaamIn", {}, {}};
    answer.immediate = true;
    return answer;
  }
  // Only a server that is not a controller has a local Administrator; every other device and
  // account type falls through to the domain message at the end.
  if (d.type == model::DeviceType::SERVER && !isDomainController(d)) {
    const bool joined = isJoined(d);
    const std::string dom = toLower(trim(domain));
    // "." or the device's label, both compared without case, name this machine.
    const bool here = dom == "." || dom == toLower(trim(d.label));
    // On a joined server the account must be qualified with this machine, as in ".\Administrator"
    // or "SRV-1\Administrator"; in a workgroup a bare "Administrator" is also accepted, but
    // "SCHOOL\Administrator" is not.
    const bool localAdmin = toLower(trim(user)) == "administrator" && (joined ? qualified && here : !qualified || here);
    if (localAdmin) {
      const Value* stored = d.config.serverRoles ? d.config.serverRoles->get("localAdminPasswordHash") : nullptr;
      // Without a stored hash the expected value is the hash of the empty password, so an empty
      // password signs in until one is set.
      const std::string hash = stored && stored->isString() ? stored->asString() : passwordHash("");
      if (passwordHash(password) == hash) {
        // Fields in order: domain empty, account "<label>\Administrator", user, display name
        // empty, admin and local both true.
        answer.signIn = SignIn{"", d.label + "\\Administrator", "Administrator", "", true, true};
        return answer;
      }
      answer.error = {joined ? "orv.deGebruikersnaamOfHet" : "orv.onjuistWachtwoordOfGeen", {}, {}};
      return answer;
    }
    // A workgroup server answers any other user with the wrong-password message; a joined server
    // falls through, because its other accounts are domain accounts.
    if (!joined) {
      answer.error = {"orv.onjuistWachtwoordOfGeen", {}, {}};
      return answer;
    }
  }
  // A domain account: no domain controller answers yet.
  answer.error = {"orv.geenDomainControllerBereikbaar", {}, {}};
  return answer;
}

std::vector<std::string> recoveryLines(const model::Device& d, i18n::Lang lang) {
  const bool server = d.type == model::DeviceType::SERVER;
  auto t = [&](const char* key, std::vector<std::pair<std::string, std::string>> params = {}) {
    return i18n::translate(lang, Message{key, std::move(params), {}});
  };
  std::string missing;
  // Only deleted keys under the system folder are listed, in displayPath casing and joined with ",
  // "; deleted program files elsewhere do not appear on this screen.
  for (const auto& key : damageReport(d).missing)
    if (isUnder(key, "c:\\orvos")) missing += (missing.empty() ? "" : ", ") + displayPath(key);
  // Always five lines; only the title, headline and text vary between server and non-server.
  return {t(server ? "orv.fsRecoveryTitleServer" : "orv.fsRecoveryTitle"),
          t(server ? "orv.fsRecoveryHeadlineServer" : "orv.fsRecoveryHeadline"),
          t(server ? "orv.fsRecoveryTextServer" : "orv.fsRecoveryText", {{"label", d.label}}),
          t("orv.fsRecoveryMissing") + missing, t("orv.fsRecoveryHint")};
}

std::string domainShown(const model::Device& d) {
  // Same precedence as deviceDomain but only trimmed, so the stored case and any trailing dots are
  // kept for display.
  if (isDomainController(d)) return trim(role(d, "adConfig")->stringOr("domainName"));
  if (isJoined(d)) return trim(d.domainName->asString());
  return {};
}

std::pair<std::string, std::string> signInTexts(const model::Device& d, i18n::Lang lang) {
  auto t = [&](const Message& m) { return i18n::translate(lang, m); };
  const bool server = d.type == model::DeviceType::SERVER;
  const bool controller = isDomainController(d);
  // A workgroup server gets the local-account texts. A workgroup PC would reach the domain texts
  // below with an empty domain, but screenOf never shows it the sign-in screen.
  if (server && !controller && !isJoined(d))
    return {t({"orv.aanmeldenMetHetLokale", {}, {}}), t({"orv.gebruikMetHetWachtwoord", {}, {}})};
  const std::string domainName = domainShown(d);
  // The first label of the domain in capitals: SCHOOL for school.local.
  std::string first = normalDomain(domainName);
  // With no dot, substr up to npos keeps the whole name; an empty domain gives an empty label.
  first = first.substr(0, first.find('.'));
  for (char& c : first)
    c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  const std::string text = t({"orv.aanmeldenBijDomein", {{"domainName", domainName}}, {}});
  if (!server) return {text, t({"orv.gebruikEenDomeinaccountVan", {{"toUpperCase", first}}, {}})};
  // A controller accepts only domain accounts, so the hint adds the local-Administrator
  // alternative only on a joined member server.
  const std::string extra = controller ? std::string() : t({"orv.ofAdministratorLokaal", {}, {}});
  return {text, t({"orv.onlyDomainAdmins", {{"example", first + "\\admin"}, {"extra", extra}}, {}})};
}

std::string userLine(const model::Device& d, const std::optional<SignIn>& signIn, i18n::Lang lang) {
  if (!signIn) return i18n::translate(lang, Message{"orv.werkgroep", {{"label", d.label}}, {}});
  // Falls back from display name to user name to a translated local-user word, then appends the
  // account, e.g. "ann (SCHOOL\ann)".
  std::string name = !signIn->displayName.empty() ? signIn->displayName
                     : !signIn->user.empty()      ? signIn->user
                                                  : i18n::translate(lang, Message{"orv.lokaleGebruiker", {}, {}});
  std::string line = name + " (" + signIn->account + ")";
  // Administrators of a domain are named so; the local Administrator is not.
  if (signIn->admin && !signIn->local) line += i18n::translate(lang, Message{"orv.domeinadmin", {}, {}});
  return line;
}

const char* slotAppText(std::string_view appKey) {
  // Three of the keys from desktopApps map to a message key; every other key, including unknown
  // ones, gives null.
  if (appKey == "directory") return "orv.appVraagtAdDs";
  if (appKey == "print") return "orv.appVraagtPrinten";
  if (appKey == "events") return "orv.appVraagtLogboeken";
  return nullptr;
}

// Runs 32-bit FNV-1a over UTF-16 code units, so the stored value depends on the UTF-16 form, not
// the UTF-8 bytes.
std::string passwordHash(std::string_view utf8) {
  std::uint32_t h = 2166136261u;
  auto mix = [&](std::uint32_t unit) {
    h ^= unit;
    h *= 16777619u;
  };
  for (const Utf8Char& c : utf8Chars(utf8)) {
    std::uint32_t cp = c.cp;
    // A character above the BMP is split into a surrogate pair first: U+1F600 minus 0x10000 is
    // 0xF600, giving units 0xD83D and 0xDE00.
    if (cp >= 0x10000) {
      cp -= 0x10000;
      mix(0xD800 + (cp >> 10));
      mix(0xDC00 + (cp & 0x3FF));
    } else {
      mix(cp);
    }
  }
  // Eight hex digits plus the terminating NUL fit in the 16-byte buffer.
  char text[16];
  std::snprintf(text, sizeof text, "%08x", h);
  return std::string("fnv1a$") + text;
}

std::vector<DesktopApp> desktopApps(const model::Device& d) {
  std::vector<DesktopApp> out;
  // Server apps lead the icon order; a controller gets 8 apps, another server 7, every other
  // device the same 6.
  if (d.type == model::DeviceType::SERVER) {
    out.push_back({"servermgr", "orvServer", "orv.serverbeheer"});
    if (isDomainController(d)) out.push_back({"directory", "orvDirectory", "orv.activeDirectory"});
  }
  out.push_back({"browser", "orvBrowser", "orv.webbrowser"});
  out.push_back({"explorer", "orvExplorer", "orv.verkenner"});
  out.push_back({"control", "orvControl", "orv.netwerkInstellingen"});
  out.push_back({"print", "orvPrint", "orv.printers"});
  out.push_back({"terminal", "orvTerminal", "orv.opdrachtprompt"});
  out.push_back({"events", "orvEvents", "ev.appTitle"});
  return out;
}

std::optional<MissingProgram> missingProgram(const model::Device& d, std::string_view appKey) {
  const FsDamage damage = damageReport(d);
  // Each program counts as missing only when damageReport flags it; serverManagerMissing is set
  // only for servers.
  if (appKey == "servermgr" && damage.serverManagerMissing)
    return MissingProgram{"servermanager.exe",
                          {"orv.fsBrowserMissing", {{"path", "C:\\OrvOS\\System32\\servermanager.exe"}}, {}}};
  if (appKey == "browser" && damage.browserMissing)
    return MissingProgram{"orvBrowser.exe",
                          {"orv.fsBrowserMissing", {{"path", "C:\\Program Files\\orvBrowser\\orvBrowser.exe"}}, {}}};
  if (appKey == "print" && damage.printMissing)
    return MissingProgram{"orvPrint.exe",
                          {"orv.fsPrintMissing", {{"path", "C:\\Program Files\\orvPrint\\orvPrint.exe"}}, {}}};
  return std::nullopt;
}

}  // namespace orv::orvos
