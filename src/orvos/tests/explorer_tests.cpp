/*
 * Tests the explorer helpers on a default PC and on a file server: turning a typed address into an
 * ExplorerPlace or an error message, naming a place in the address field, picking a free name for
 * a pasted copy, filtering and ordering a listing, and choosing the question asked before a
 * delete. pcContext supplies an English PC context whose user is the device's default user. Writes
 * return a new device in their result, and the delete test copies that device into a fresh context
 * before it looks the file up again.
 */
#include "orvos/explorer.h"

#include <gtest/gtest.h>

#include "engine/tests/network_builder.h"

namespace orv::orvos {
namespace {

using engine::testing::NetworkBuilder;
using Kind = ExplorerPlace::Kind;

// The builder is local, but the device is copied into the context, so the context outlives it.
FsContext pcContext() {
  NetworkBuilder net;
  FsContext ctx;
  ctx.device = net.dev(net.pc("PC-1", "10.0.0.10"));
  ctx.lang = i18n::Lang::En;
  ctx.user = defaultUser(ctx.device, ctx.lang);
  return ctx;
}

TEST(Explorer, TypedAddressesLeadToTheirPlaceOrSayWhy) {
  const FsContext ctx = pcContext();
  // The Documents place below spells its path with User, so it relies on this default name.
  ASSERT_EQ(ctx.user, "User");
  struct Case {
    const char* typed;
    std::optional<ExplorerPlace> place;
    const char* error;
  };
  // A default ExplorerPlace is This PC, which is also where an empty address leads.
  const ExplorerPlace thisPc{};
  const ExplorerPlace docs{Kind::Folder, "C:\\Users\\User\\Documents", {}};
  const ExplorerPlace network{Kind::Network, {}, {}};
  // English and Dutch names in any case and spacing, forward slashes and %USERPROFILE% reach the
  // same places. A server address keeps only its host and may carry up to two further parts, while
  // three further parts, a bare "\\\\", or a web name give the network-path error, and paths
  // outside the shown tree give the no-path error.
  const Case cases[] = {
      {"", thisPc, nullptr},
      {"  Deze PC ", thisPc, nullptr},
      {"this pc", thisPc, nullptr},
      {"This PC > My documents", docs, nullptr},
      {"Deze pc > Mijn documenten", docs, nullptr},
      {"c:\\users", ExplorerPlace{Kind::Folder, "C:\\Users", {}}, nullptr},
      {"C:/Users/user/documents", docs, nullptr},
      {"%USERPROFILE%\\Documents", docs, nullptr},
      {"C:\\", ExplorerPlace{Kind::Folder, "C:\\", {}}, nullptr},
      {"C:\\Windows", std::nullopt, "orv.fsExplorerNoPath"},
      {"C:\\OrvOS\\explorer.exe", std::nullopt, "orv.fsExplorerNoPath"},
      {"D:\\data", std::nullopt, "orv.fsExplorerNoPath"},
      {"netwerk", network, nullptr},
      {"Network", network, nullptr},
      {"\\\\192.168.1.10", ExplorerPlace{Kind::Server, {}, "192.168.1.10"}, nullptr},
      {"\\\\192.168.1.10\\Share\\Sub", ExplorerPlace{Kind::Server, {}, "192.168.1.10"}, nullptr},
      {"smb://files/share", ExplorerPlace{Kind::Server, {}, "files"}, nullptr},
      {"//files/", ExplorerPlace{Kind::Server, {}, "files"}, nullptr},
      {"\\\\a\\b\\c\\d", std::nullopt, "orv.typEenNetwerkpadZoals"},
      {"\\\\", std::nullopt, "orv.typEenNetwerkpadZoals"},
      {"www.school.nl", std::nullopt, "orv.typEenNetwerkpadZoals"},
  };
  for (const auto& c : cases) {
    const AddressAnswer a = explorerAddress(ctx, c.typed);
    EXPECT_EQ(a.place, c.place) << c.typed;
    // A null error in the table means the answer's key must be empty.
    EXPECT_EQ(a.error.key, c.error ? c.error : "") << c.typed;
  }
  // The first message parameter is the path as typed, with the surrounding spaces removed.
  EXPECT_EQ(explorerAddress(ctx, " C:\\Nope ").error.params.at(0).second, "C:\\Nope") << "the path as typed";
}

TEST(Explorer, TheAddressFieldNamesThePlace) {
  // This PC, Documents and Network get message keys, while any other folder and a server come back
  // as literal text, the server as "\\\\" plus its host.
  EXPECT_EQ(placeAddress({}, "User").key, "orv.dezePc");
  EXPECT_EQ(placeAddress({Kind::Folder, "C:\\Users\\User\\Documents", {}}, "User").key, "orv.dezePcMijnDocumenten");
  EXPECT_EQ(placeAddress({Kind::Folder, "C:\\Users\\User", {}}, "User"), Message::literal("C:\\Users\\User"));
  EXPECT_EQ(placeAddress({Kind::Network, {}, {}}, "User").key, "orv.netwerk");
  EXPECT_EQ(placeAddress({Kind::Server, {}, "10.0.0.5"}, "User"), Message::literal("\\\\10.0.0.5"));
}

TEST(Explorer, APastedCopyInItsOwnFolderGetsAFreeName) {
  // Builds items under C:\x with only path and name set, which is all freeCopyName is fed here.
  auto items = [](std::vector<std::string> names) {
    std::vector<FsItem> out;
    for (auto& n : names) {
      FsItem i;
      i.path = "C:\\x\\" + n;
      i.name = n;
      out.push_back(i);
    }
    return out;
  };
  struct Case {
    std::vector<std::string> existing;
    const char* name;
    i18n::Lang lang;
    const char* copy;
  };
  using L = i18n::Lang;
  // The copy word goes in front of the last extension only, a leading dot counts as part of the
  // name, names already taken are matched without regard to case, so "REPORT - copy.txt" pushes
  // the next free number to 3, and the language picks the word.
  const Case cases[] = {
      {{"report.txt"}, "report.txt", L::En, "report - Copy.txt"},
      {{"report.txt", "report - Copy.txt"}, "report.txt", L::En, "report - Copy (2).txt"},
      {{"report.txt", "REPORT - copy.txt", "report - Copy (2).txt"}, "report.txt", L::En, "report - Copy (3).txt"},
      {{".profile"}, ".profile", L::En, ".profile - Copy"},
      {{"a.b.txt"}, "a.b.txt", L::En, "a.b - Copy.txt"},
      {{"notes"}, "notes", L::En, "notes - Copy"},
      {{"verslag.txt"}, "verslag.txt", L::Nl, "verslag - kopie.txt"},
      {{"Bericht.txt"}, "Bericht.txt", L::De, "Bericht - Kopie.txt"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(freeCopyName(items(c.existing), c.name, c.lang), c.copy) << c.name;
}

TEST(Explorer, ListsFoldersFirstAndHidesHiddenAndSystemItems) {
  const FsContext ctx = pcContext();
  const auto all = listFolder(ctx, "C:\\");
  ASSERT_TRUE(all);
  // With false, hidden and system items are left out, and with true everything is kept.
  const auto shown = explorerItems(*all, false);
  const auto everything = explorerItems(*all, true);
  EXPECT_LT(shown.size(), everything.size()) << "the system folder hides";
  for (const auto& i : shown)
    EXPECT_FALSE(i.hidden || i.system) << i.name;
  // Folders come first, so after the first file in the list no folder may follow.
  auto firstFile = std::find_if(everything.begin(), everything.end(), [](const FsItem& i) { return !i.dir; });
  EXPECT_TRUE(std::all_of(firstFile, everything.end(), [](const FsItem& i) { return !i.dir; }));
}

TEST(Explorer, AskingBeforeADeleteNamesSharesFirstThenProtectedItems) {
  NetworkBuilder net;
  FsContext ctx;
  ctx.device = net.dev(net.place("server-file", "FS-1"));
  ctx.lang = i18n::Lang::En;
  ctx.user = "Administrator";
  // The file server template comes with shares, so the question below has names to list.
  ASSERT_FALSE(shareNames(ctx.device).empty());
  const auto shares = lookup(ctx, "C:\\Shares");
  ASSERT_TRUE(shares);
  // Deleting the folder that holds the shares asks the share question before any protection
  // question.
  const auto q = deleteQuestion(ctx, *shares);
  ASSERT_TRUE(q);
  EXPECT_EQ(q->title.key, "orv.fsShareDeleteTitle");
  // Joins the share names with ", " in shareNames order, which is what the message's first
  // parameter must equal.
  EXPECT_EQ(q->text.params.at(0).second, [&] {
    std::string j;
    for (const auto& n : shareNames(ctx.device))
      j += (j.empty() ? "" : ", ") + n;
    return j;
  }());
  const auto system = lookup(ctx, "C:\\OrvOS\\System32");
  ASSERT_TRUE(system && system->isProtected);
  EXPECT_EQ(deleteQuestion(ctx, *system)->title.key, "orv.fsConfirmSystemTitle");
  // writeFile leaves ctx unchanged, so the first call only checks success and the second supplies
  // the device for a context that holds the file; a plain file then gets no question at all.
  ASSERT_TRUE(writeFile(ctx, "C:\\notes.txt", "x", false).ok);
  FsContext after = ctx;
  after.device = writeFile(ctx, "C:\\notes.txt", "x", false).device;
  EXPECT_FALSE(deleteQuestion(after, *lookup(after, "C:\\notes.txt")));
}

}  // namespace
}  // namespace orv::orvos
