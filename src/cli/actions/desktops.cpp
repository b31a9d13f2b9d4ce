/*
 * Action lines that show and drive a device's desktop. Each resolves its label through
 * desktopDevice, which admits only PCs, laptops and servers. It then reads or drives the desktop
 * session kept for the device's id and prints what the screen shows, turning catalogue keys into
 * words with app.text. An action that does not suit the current screen is reported on the output
 * and the run goes on; only bad usage or an unknown or desktop-less device fails the line.
 */
#include "cli/actions/desktops.h"

#include "orvos/desktop.h"

namespace orv::cli {

namespace {

// The device of a desktop; fails the line for any other.
const model::Device* desktopDevice(ActionContext& c, const std::string& label) {
  const model::Device* d = c.device(label);
  if (!d) return nullptr;
  using T = model::DeviceType;
  // Only these three types have a desktop; any other fails the line.
  if (d->type != T::PC && d->type != T::LAPTOP && d->type != T::SERVER) {
    c.fail("no desktop on '" + label + "'");
    return nullptr;
  }
  return d;
}

const char* screenName(orvos::Screen s) {
  switch (s) {
    case orvos::Screen::Off:
      return "off";
    case orvos::Screen::Booting:
      return "booting";
    case orvos::Screen::Recovery:
      return "recovery";
    case orvos::Screen::SignIn:
      return "signin";
    case orvos::Screen::Core:
      return "core";
    case orvos::Screen::Desktop:
      return "desktop";
  }
  // The switch covers every Screen; this return is reached only for a value outside the enum.
  return "";
}

std::string windowTitle(app::Application& app, const model::Device& d, const std::string& key) {
  for (const auto& a : orvos::desktopApps(d))
    if (a.key == key) return a.program + " \u2014 " + app.text({a.titleKey, {}, {}});
  return key;
}

}  // namespace

bool runScreen(ActionContext& c, const Words& w) {
  if (w.size() != 2) return c.fail("usage: screen LABEL");
  const model::Device* d = desktopDevice(c, w[1]);
  if (!d) return false;
  app::Application& app = c.app();
  const std::string id = d->id;
  const auto screen = app.desktops().screen(id);
  const app::DesktopSession& s = app.desktops().session(id);
  std::ostream& out = c.out();
  // The screen's short name always comes first, followed by the lines of that screen.
  out << screenName(*screen) << "\n";
  const i18n::Lang lang = app.language();
  switch (*screen) {
    case orvos::Screen::Off:
      out << d->label << " " << app.text({"orv.staatUitKlikOp", {}, {}}) << "\n";
      break;
    case orvos::Screen::Booting:
      out << app.text({"orv.orvosStartOp", {}, {}}) << "\n";
      break;
    case orvos::Screen::Recovery:
      for (const auto& line : orvos::recoveryLines(*d, lang))
        out << line << "\n";
      // The repair line appears only while the session holds a repair progress.
      if (s.repair) out << app.text({"orv.fsRecoveryBusy", {{"progress", std::to_string(*s.repair)}}, {}}) << "\n";
      break;
    case orvos::Screen::SignIn: {
      const auto [text, hint] = orvos::signInTexts(*d, lang);
      out << text << "\n" << hint << "\n";
      if (!s.signInError.empty()) out << app.text(s.signInError) << "\n";
      break;
    }
    case orvos::Screen::Core:
      // With no signed-in user, the user parameter is empty.
      out << app.text({"orv.orvosServerCore", {{"label", d->label}, {"user", s.signIn ? s.signIn->user : ""}}, {}})
          << "\n";
      break;
    case orvos::Screen::Desktop: {
      out << orvos::userLine(*d, s.signIn, lang) << "\n";
      std::string icons;
      for (const auto& a : orvos::desktopApps(*d))
        icons += (icons.empty() ? "" : ", ") + app.text({a.titleKey, {}, {}});
      out << "icons: " << icons << "\n";
      for (const auto& key : s.open)
        out << windowTitle(app, *d, key)
            << (key == s.active ? " (active)" : s.minimized.count(key) ? " (minimized)" : "") << "\n";
      if (s.dialog) out << s.dialog->title << ": " << app.text(s.dialog->text) << "\n";
      break;
    }
  }
  return true;
}

bool runSignIn(ActionContext& c, const Words& w) {
  if (w.size() != 3 && w.size() != 4) return c.fail("usage: signin LABEL ACCOUNT [PASSWORD]");
  const model::Device* d = desktopDevice(c, w[1]);
  if (!d) return false;
  app::Application& app = c.app();
  const std::string id = d->id;
  // Off the sign-in screen, a note is printed and true is returned, so the run continues.
  if (app.desktops().screen(id) != orvos::Screen::SignIn) {
    c.out() << d->label << " shows no sign-in screen\n";
    return true;
  }
  // The answer comes after the wait, as on the screen.
  app.desktops().signIn(id, w[2], w.size() == 4 ? w[3] : std::string());
  // The clock is advanced by the sign-in wait before the session is read, so the outcome printed
  // is the one shown after that wait.
  app.advanceClock(app::kSignInWaitMs);
  const app::DesktopSession& s = app.desktops().session(id);
  // Only a failed sign-in prints; a success prints nothing.
  if (!s.signIn && !s.signInError.empty()) c.out() << app.text(s.signInError) << "\n";
  return true;
}

bool runSignOut(ActionContext& c, const Words& w) {
  if (w.size() != 2) return c.fail("usage: signout LABEL");
  const model::Device* d = desktopDevice(c, w[1]);
  if (!d) return false;
  c.app().desktops().signOut(d->id);
  return true;
}

bool runOpen(ActionContext& c, const Words& w) {
  static const char* const kApps[] = {"servermgr", "directory", "browser", "explorer",
                                      "control",   "print",     "terminal", "events"};
  // The app name is checked against the eight listed names before the label is looked up.
  if (w.size() != 3 || std::find(std::begin(kApps), std::end(kApps), w[2]) == std::end(kApps))
    return c.fail("usage: open LABEL servermgr|directory|browser|explorer|control|print|terminal|events");
  const model::Device* d = desktopDevice(c, w[1]);
  if (!d) return false;
  app::Application& app = c.app();
  const std::string id = d->id;
  // The answer of this double-click, not a dialog left from an earlier one.
  app.desktops().closeDialog(id);
  // A false result means the app is not on this desktop; this is reported and is not a failure.
  if (!app.desktops().open(id, w[2])) {
    c.out() << "no " << w[2] << " on the desktop of " << d->label << "\n";
    return true;
  }
  const app::DesktopSession& s = app.desktops().session(id);
  // A dialog raised by the open is printed instead of a window title.
  if (s.dialog) {
    c.out() << s.dialog->title << "\n" << app.text(s.dialog->text) << "\n";
    return true;
  }
  c.out() << windowTitle(app, *d, w[2]) << "\n";
  // Only apps for which slotAppText gives a key print this extra line.
  if (const char* slot = orvos::slotAppText(w[2])) c.out() << app.text({slot, {}, {}}) << "\n";
  return true;
}

bool runExplorer(ActionContext& c, const Words& w) {
  if (w.size() < 2) return c.fail("usage: explorer LABEL PATH");
  const model::Device* d = desktopDevice(c, w[1]);
  if (!d) return false;
  app::Application& app = c.app();
  const std::string id = d->id;
  if (const auto shown = app.desktops().screen(id); shown != orvos::Screen::Desktop) {
    c.out() << d->label << " shows the " << screenName(*shown) << " screen, not the desktop\n";
    return true;
  }
  app::Desktops& desk = app.desktops();
  // The path is the rest of the line as typed, so spaces in it survive the split into words.
  if (!desk.explorerGo(id, typedRest(c.line()))) {
    // When navigation fails, the explorer's message says why.
    c.out() << app.text(desk.session(id).explorer.message) << "\n";
    return true;
  }
  const auto& e = desk.session(id).explorer;
  const auto ctx = desk.fsContext(id);
  std::ostream& out = c.out();
  // The address of the place comes first, then lines that depend on the kind of place.
  out << app.text(orvos::placeAddress(e.place, ctx->user)) << "\n";
  using Kind = orvos::ExplorerPlace::Kind;
  switch (e.place.kind) {
    case Kind::ThisPc:
      out << app.text({"orv.myDocumentsLabel", {}, {}}) << "\n"
          << app.text({"orv.fsLocalDisk", {}, {}}) << "  " << app.text({"orv.fsDiskFree", {}, {}}) << "\n";
      break;
    case Kind::Network:
      for (const auto& s : desk.networkServers())
        out << s.label << " (" << s.ip << ")\n";
      break;
    case Kind::Server:
      out << app.text(e.message) << "\n";
      break;
    case Kind::Folder:
      for (const auto& item : desk.explorerItems(id)) {
        if (item.dir)
          out << item.name << "\\\n";
        else
          out << item.name << "  " << item.sizeKb << " KB\n";
      }
      break;
  }
  return true;
}

}  // namespace orv::cli
