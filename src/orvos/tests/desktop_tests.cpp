/*
 * Exercises the desktop rules on devices built with NetworkBuilder: which screen a device shows,
 * which domain names pass, when a sign-in stays valid, how passwords hash, which apps a device
 * lists and which program files they need, and how a sign-in attempt answers. Each test copies
 * devices out of the builder, changes single fields such as powerState, fsDeletedPaths,
 * domainJoined or the serverRoles object, and checks the free functions on those copies. The
 * controller helper is shared by the tests that need a directory server.
 */
#include "orvos/desktop.h"

#include <gtest/gtest.h>

#include "engine/tests/network_builder.h"

namespace orv::orvos {
namespace {

using engine::testing::NetworkBuilder;

// Places a "server-ad" device labelled DC-1, turns on its AD role with the given domain and an
// empty user list, and returns it by value, so later edits to the result leave the builder's
// device alone.
model::Device controller(NetworkBuilder& net, const char* domain) {
  const std::string id = net.place("server-ad", "DC-1");
  // The reference edits the device held by the builder, and the dereference expects the template
  // to have filled serverRoles.
  Value& roles = *net.dev(id).config.serverRoles;
  roles.asObject().set("adEnabled", true);
  roles.asObject().set("adConfig", Object{{"domainName", domain}, {"users", Array{}}});
  return net.dev(id);
}

// Every row runs on its own copy of one of two base devices, so each row isolates a single rule.
TEST(Desktop, TheScreenFollowsTheFirstRuleThatApplies) {
  NetworkBuilder net;
  model::Device pc = net.dev(net.pc("PC-1", "10.0.0.10"));
  model::Device server = net.dev(net.place("server-web", "Server-1"));
  const model::Settings core;  // new servers run the core edition
  // A sign-in with no domain for the local Administrator of Server-1, shared by both server rows
  // that expect to get past the sign-in screen.
  const SignIn local{"", "Server-1\\Administrator", "Administrator", "", true, true};
  struct Case {
    const char* what;
    model::Device device;
    std::optional<SignIn> signIn;
    Screen screen;
  };
  // Each variant differs from pc or server in one field only, so a changed screen comes from that
  // field.
  model::Device off = pc, booting = pc, broken = pc, joined = pc, desktopServer = server;
  off.powerState = "off";
  booting.powerState = "booting";
  // Deleting the system folder alone gives Recovery, although powerState is left as it was.
  broken.fsDeletedPaths = Array{"c:\\orvos\\system32"};
  joined.domainJoined = Value(true);
  joined.domainName = Value("school.local");
  // The edition in serverRoles outweighs the core default in the settings, so this server reaches
  // Desktop with the same settings as the core row.
  desktopServer.config.serverRoles->asObject().set("edition", "desktop");
  const Case cases[] = {
      {"a PC in a workgroup", pc, std::nullopt, Screen::Desktop},
      {"off", off, std::nullopt, Screen::Off},
      {"booting", booting, std::nullopt, Screen::Booting},
      {"system folder deleted", broken, std::nullopt, Screen::Recovery},
      {"a joined PC without sign-in", joined, std::nullopt, Screen::SignIn},
      {"a server without sign-in", server, std::nullopt, Screen::SignIn},
      {"a core server signed in", server, local, Screen::Core},
      {"a desktop server signed in", desktopServer, local, Screen::Desktop},
  };
  // c.what names the failing row in the test output.
  for (const auto& c : cases)
    EXPECT_EQ(screenOf(c.device, core, c.signIn), c.screen) << c.what;
  // A server with no edition of its own follows Settings::defaultServerEdition.
  model::Settings desktop;
  desktop.defaultServerEdition = "desktop";
  EXPECT_EQ(screenOf(server, desktop, local), Screen::Desktop) << "the setting for servers without a choice";
}

// Spaces around the name, a trailing dot and capitals are accepted, while a single label, an empty
// string, a hyphen at either end of a label, an empty label, a space, an underscore or an overlong
// label make the name fail.
TEST(Desktop, ADomainNameIsValidWithTwoOrMoreProperLabels) {
  for (const char* ok : {"school.local", " School.Local. ", "a-b.c1.nl", "x.y"})
    EXPECT_TRUE(isValidDomainName(ok)) << ok;
  // 64 letters, so the last bad name fails only on the length of its first label.
  const std::string longLabel(64, 'a');
  for (const std::string& bad : {std::string("school"), std::string(""), std::string("-a.local"),
                                std::string("a-.local"), std::string("a..local"), std::string("sch ool.local"),
                                std::string("sch_ool.local"), longLabel + ".local"})
    EXPECT_FALSE(isValidDomainName(bad)) << bad;
}

TEST(Desktop, ASignInHoldsWhileTheDeviceAndItsDomainStay) {
  NetworkBuilder net;
  // The domain is given with capitals and a trailing dot, and deviceDomain returns it lowercased
  // without the dot.
  model::Device dc = controller(net, "School.local.");
  EXPECT_EQ(deviceDomain(dc), "school.local");
  // Default settings are passed, so the AD role alone gives this server the desktop edition.
  EXPECT_EQ(serverEdition(dc, model::Settings{}), "desktop") << "a controller runs the desktop edition";
  const SignIn domainAdmin{"school.local", "SCHOOL\\admin", "admin", "", true, false};
  EXPECT_TRUE(signInValid(dc, domainAdmin));
  // The same kind of local sign-in that works on Server-1 is refused on a controller.
  EXPECT_FALSE(signInValid(dc, SignIn{"", "DC-1\\Administrator", "Administrator", "", true, true}))
      << "a local sign-in only on a server that is no controller";
  // Replacing adConfig changes the domain, so the stored sign-in for school.local no longer
  // matches.
  dc.config.serverRoles->asObject().set("adConfig", Object{{"domainName", "other.local"}});
  EXPECT_FALSE(signInValid(dc, domainAdmin)) << "the domain changed";
  dc.powerState = "off";
  // Even a sign-in that matches the new domain fails once the device is off.
  EXPECT_FALSE(signInValid(dc, SignIn{"other.local", "OTHER\\admin", "admin", "", true, false}));
}

TEST(Desktop, PasswordsAreHashedOverTheirUtf16Units) {
  // The last two rows are a two-byte UTF-8 character and a four-byte one; the four-byte one is two
  // UTF-16 units, so hashing over UTF-16 units gives a different result than hashing the raw bytes
  // would.
  const std::pair<const char*, const char*> cases[] = {{"", "fnv1a$811c9dc5"},
                                                       {"a", "fnv1a$e40c292c"},
                                                       {"Welkom01", "fnv1a$f137089f"},
                                                       {"\xC3\xA9", "fnv1a$6c0b6c44"},
                                                       {"\xF0\x9F\x98\x80", "fnv1a$cb31c4b8"}};
  for (const auto& [password, hash] : cases)
    EXPECT_EQ(passwordHash(password), hash) << password;
}

TEST(Desktop, TheApplicationsOfADeviceAndTheProgramsTheyNeed) {
  NetworkBuilder net;
  model::Device pc = net.dev(net.pc("PC-1", "10.0.0.10"));
  // Collects the keys in the order desktopApps returns them, so the comparisons below check order
  // as well as content.
  auto keys = [](const model::Device& d) {
    std::vector<std::string> out;
    for (const auto& a : desktopApps(d))
      out.push_back(a.key);
    return out;
  };
  EXPECT_EQ(keys(pc), (std::vector<std::string>{"browser", "explorer", "control", "print", "terminal", "events"}));
  // A controller lists servermgr and directory ahead of the six apps a PC has.
  EXPECT_EQ(keys(controller(net, "school.local")),
            (std::vector<std::string>{"servermgr", "directory", "browser", "explorer", "control", "print", "terminal",
                                      "events"}));
  EXPECT_FALSE(missingProgram(pc, "browser"));
  // Deleting the program folder takes away the browser and print programs, but the terminal still
  // has no missing program.
  pc.fsDeletedPaths = Array{"c:\\program files"};
  const auto missing = missingProgram(pc, "browser");
  ASSERT_TRUE(missing);
  // The returned entry's title is the executable that is gone.
  EXPECT_EQ(missing->title, "orvBrowser.exe");
  EXPECT_TRUE(missingProgram(pc, "print"));
  EXPECT_FALSE(missingProgram(pc, "terminal")) << "the prompt needs no program file of its own";
}

TEST(Desktop, OnlyTheLocalAdministratorOfAServerSignsInUntilDomainsAnswer) {
  NetworkBuilder net;
  model::Device server = net.dev(net.place("server-generic", "Server-1"));
  // member is the same server joined to a domain, and secured keeps a local administrator hash
  // made with passwordHash, the same form signInAttempt checks against.
  model::Device member = server;
  member.domainJoined = Value(true);
  member.domainName = Value("school.local");
  model::Device secured = server;
  secured.config.serverRoles->asObject().set("localAdminPasswordHash", passwordHash("Welkom01"));
  model::Device joinedPc = net.dev(net.pc("PC-1", "10.0.0.10"));
  joinedPc.domainJoined = Value(true);
  joinedPc.domainName = Value("school.local");
  struct Case {
    const char* what;
    // A reference to the devices above, so the table must not outlive them.
    const model::Device& device;
    const char* account;
    const char* password;
    const char* error;  // empty: signed in
  } const cases[] = {
      {"empty password by default", server, "Administrator", "", ""},
      {"any case, the own label", server, "server-1\\administrator", "", ""},
      {"a dot", server, ".\\Administrator", "", ""},
      {"the right password", secured, "Administrator", "Welkom01", ""},
      {"a wrong password", secured, "Administrator", "welkom01", "orv.onjuistWachtwoordOfGeen"},
      {"another local name", server, "jan", "", "orv.onjuistWachtwoordOfGeen"},
      {"an empty name", server, "  ", "", "orv.vulEenGebruikersnaamIn"},
      {"a member server: the local account needs the dot or its label", member, ".\\Administrator", "", ""},
      {"a member server: a bare name is a domain account", member, "Administrator", "",
       "orv.geenDomainControllerBereikbaar"},
      {"a member server: a wrong local password", member, "Server-1\\Administrator", "x", "orv.deGebruikersnaamOfHet"},
      {"a joined PC", joinedPc, "SCHOOL\\jan", "geheim", "orv.geenDomainControllerBereikbaar"},
  };
  // A row passes only when the error key matches and a sign-in exists exactly when that key is
  // empty.
  for (const auto& c : cases) {
    const SignInAnswer a = signInAttempt(c.device, c.account, c.password);
    EXPECT_EQ(a.error.key, c.error) << c.what;
    EXPECT_EQ(a.signIn.has_value(), std::string(c.error).empty()) << c.what;
    if (a.signIn) {
      // However the name was typed, as a bare name, in lower case or with ".\\", a successful
      // sign-in stores the device label followed by \Administrator.
      EXPECT_EQ(a.signIn->account, c.device.label + "\\Administrator") << c.what;
      EXPECT_TRUE(a.signIn->local && a.signIn->admin) << c.what;
    }
  }
}

}  // namespace
}  // namespace orv::orvos
