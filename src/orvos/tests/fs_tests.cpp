/*
 * Tests the simulated disk of a device: resolving typed paths, the tree built from the device type
 * and its server roles, and the edits makeFolder, writeFile, deleteItem, copyFile and renameItem,
 * which return an FsResult holding a new device instead of changing the context. apply copies that
 * device back, so each later step sees the earlier ones. The tests also check where written files
 * are stored (pcFiles on a PC, a share's files array in serverRoles), how deleted system paths are
 * recorded and read by damageReport and repairSystem, what a plain user may touch, how backup
 * snapshots show as folders, and the generated text and times shown for program and share files.
 */
#include "orvos/fs.h"

#include <gtest/gtest.h>

#include "base/text.h"

namespace orv::orvos {
namespace {

constexpr std::int64_t kNow = 1796205600000;  // 2026-12-02T10:00:00Z

// A bare PC context with a fixed clock, whose user is the default user for the chosen language, so
// Dutch and English contexts name the profile folder differently.
FsContext pc(i18n::Lang lang = i18n::Lang::En, bool admin = true) {
  FsContext ctx;
  ctx.device.id = "d1";
  ctx.device.type = model::DeviceType::PC;
  ctx.device.label = "PC-1";
  ctx.user = defaultUser(ctx.device, lang);
  ctx.admin = admin;
  ctx.lang = lang;
  ctx.nowMs = kNow;
  return ctx;
}

// Starts from an English admin PC and replaces the type, the roles and the user, and callers
// change lang themselves when they need it.
FsContext server(Object roles) {
  FsContext ctx = pc();
  ctx.device.type = model::DeviceType::SERVER;
  ctx.device.config.serverRoles = std::move(roles);
  ctx.user = "Administrator";
  return ctx;
}

// Applies a successful result to the context, failing the test otherwise.
void apply(FsContext& ctx, const FsResult& r) {
  // A failed ASSERT here returns only from apply, so the test goes on with the old device and the
  // failure is still reported.
  ASSERT_TRUE(r.ok) << r.code << " " << r.errorPath;
  ctx.device = r.device;
}

// Each row resolves a typed path against a current folder with a fixed user name, and nullopt
// means the path leaves drive C.
TEST(FsPaths, TypedPathsResolveFromTheCurrentFolder) {
  const struct {
    const char* current;
    const char* typed;
    std::optional<std::string> path;
  } cases[] = {
      {"C:\\Users\\User", "..", "C:\\Users"},
      {"C:\\Users\\User", "..\\..\\..", "C:\\"},
      {"C:\\Users\\User", "\\", "C:\\"},
      {"C:\\Users\\User", "C:", "C:\\Users\\User"},
      {"C:\\Users\\User", "C:Documents", "C:\\Users\\User\\Documents"},
      {"C:\\Users\\User", "D:\\x", std::nullopt},
      {"C:\\Users\\User", "\\\\srv\\share", std::nullopt},
      {"C:\\Users\\User", "foo. ", "C:\\Users\\User\\foo"},
      {"C:\\", "\"Program Files\"", "C:\\Program Files"},
      {"C:\\", "c:/orvos//./system32/", "C:\\orvos\\system32"},
      {"C:\\OrvOS\\System32", "...", "C:\\OrvOS"},
      {"C:\\", "%USERPROFILE%\\Desktop", "C:\\Users\\Ann\\Desktop"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(resolvePath(c.current, c.typed, std::string("Ann")), c.path) << c.current << " | " << c.typed;
  // isUnder ignores case and compares whole path parts, so C:\OrvOS2 does not count as lying under
  // C:\OrvOS.
  EXPECT_TRUE(isUnder("C:\\OrvOS\\System32", "c:\\orvos"));
  EXPECT_FALSE(isUnder("C:\\OrvOS2", "c:\\orvos"));
  EXPECT_EQ(parentPath("C:\\OrvOS"), std::optional<std::string>("C:\\"));
  EXPECT_EQ(parentPath("C:\\"), std::nullopt);
  // The root's name is the drive without its backslash.
  EXPECT_EQ(pathName("C:\\"), "C:");
}

TEST(Fs, TheInstalledSystemDependsOnTheDeviceAndItsRoles) {
  FsContext p = pc();
  const FsTree tree = buildTree(p);
  // lookup ignores case, so the lowercase path finds the Documents folder.
  EXPECT_TRUE(lookup(tree, "c:\\users\\user\\documents"));
  EXPECT_FALSE(lookup(tree, "C:\\OrvOS\\System32\\servermanager.exe")) << "servers only";
  const auto ini = lookup(tree, "C:\\OrvOS\\orvos.ini");
  ASSERT_TRUE(ini);
  // On an English PC the ini lists the shell, the prompt and three programs.
  EXPECT_EQ(ini->content,
            "[orvOS]\nVersion=1.0\nDrive=C:\nShell=C:\\OrvOS\\explorer.exe\nCommandPrompt=C:"
            "\\OrvOS\\System32\\cmd.exe\n\n"
            "[Programs]\norvBrowser=C:\\Program Files\\orvBrowser\\orvBrowser.exe\n"
            "orvPrint=C:\\Program Files\\orvPrint\\orvPrint.exe\norvControl=C:\\Program "
            "Files\\orvControl\\orvControl.exe\n\n");
  EXPECT_TRUE(lookup(tree, "C:\\pagefile.sys")->system);
  EXPECT_TRUE(lookup(tree, "C:\\Program Files\\orvPrint")->isProtected);
  // The AD role adds the directory database, the web role adds wwwroot with webHtml as the page
  // content, and in Dutch the ini uses Dutch keys and adds the edition and the server manager.
  FsContext dc = server(Object{{"adEnabled", true}, {"webEnabled", true}, {"webHtml", "<p>x</p>"}});
  dc.lang = i18n::Lang::Nl;
  const FsTree s = buildTree(dc);
  EXPECT_TRUE(lookup(s, "C:\\OrvOS\\NTDS\\ntds.dit"));
  EXPECT_EQ(lookup(s, "C:\\inetpub\\wwwroot\\index.html")->content, "<p>x</p>");
  EXPECT_EQ(
      lookup(s, "C:\\OrvOS\\orvos.ini")->content,
      "[orvOS]\nVersie=1.0\nEditie=Server\nSchijf=C:\nShell=C:\\OrvOS\\explorer.exe\n"
      "Opdrachtprompt=C:\\OrvOS\\System32\\cmd.exe\nServerbeheer=C:\\OrvOS\\System32\\servermanager.exe\n\n");
  const auto list = listFolder(p, "C:\\");
  ASSERT_TRUE(list);
  std::vector<std::string> names;
  for (const auto& i : *list)
    names.push_back(i.name);
  // The root listing is sorted by name without regard to case, with folders and files mixed and
  // hidden and system items included; filtering and putting folders first happen in explorerItems.
  EXPECT_EQ(names, (std::vector<std::string>{"hiberfil.sys", "OrvOS", "pagefile.sys", "Program Files",
                                             "Program Files (x86)", "ProgramData",
                                             "System Volume Information", "Users"}));
}

TEST(Fs, FoldersAreMadeWithTheirParentsWhereTheUserMay) {
  FsContext user = pc(i18n::Lang::En, false);
  // Program Files is protected, so a plain user may not create anything there.
  EXPECT_EQ(makeFolder(user, "C:\\Program Files\\X").code, "access-denied");
  // The missing parent A is made along with B, and both are marked custom.
  apply(user, makeFolder(user, "C:\\Users\\User\\A\\B"));
  EXPECT_TRUE(lookup(user, "C:\\Users\\User\\A")->dir);
  EXPECT_EQ(lookup(user, "C:\\Users\\User\\A\\B")->origin, "custom");
  EXPECT_EQ(makeFolder(user, "C:\\Users\\User\\A").code, "exists");
  // The root itself counts as existing.
  EXPECT_EQ(makeFolder(user, "C:\\").code, "exists");
  EXPECT_EQ(makeFolder(user, "C:\\Users\\User\\a*b").code, "invalid-name");
  apply(user, writeFile(user, "C:\\Users\\User\\note.txt", "hoi", false));
  // A file in the middle of the path gives path-not-found rather than invalid-name.
  EXPECT_EQ(makeFolder(user, "C:\\Users\\User\\note.txt\\sub").code, "path-not-found");
  // The message names only the last part of the path, here A.
  EXPECT_EQ(i18n::translate(i18n::Lang::En, fsErrorMessage("exists", "C:\\Users\\User\\A")),
            "A subdirectory or file A already exists.");
}

TEST(Fs, WritingLandsWhereTheFileBelongs) {
  FsContext ctx = pc();
  apply(ctx, writeFile(ctx, "C:\\Users\\User\\Documents\\report.txt", "one", false));
  ASSERT_TRUE(ctx.device.pcFiles);
  // On a PC a written file becomes an entry in pcFiles.
  EXPECT_EQ(ctx.device.pcFiles->asArray()[0].stringOr("name"), "report.txt");
  // With append set, the text is added to the existing content and the same entry is kept, so the
  // count stays at one.
  apply(ctx, writeFile(ctx, "C:\\Users\\User\\Documents\\report.txt", " two", true));
  EXPECT_EQ(lookup(ctx, "C:\\Users\\User\\Documents\\report.txt")->content, "one two");
  EXPECT_EQ(ctx.device.pcFiles->asArray().size(), 1u);
  // The context is an admin, yet a program file still refuses the write.
  EXPECT_EQ(writeFile(ctx, "C:\\OrvOS\\explorer.exe", "x", false).code, "access-denied") << "a program";
  EXPECT_EQ(writeFile(ctx, "C:\\Users", "x", false).code, "not-a-file");
  EXPECT_EQ(writeFile(ctx, "C:\\Nope\\a.txt", "x", false).code, "path-not-found");
  // errorPath is the first folder that does not exist, not the target file.
  EXPECT_EQ(writeFile(ctx, "C:\\Nope\\a.txt", "x", false).errorPath, "C:\\Nope");
  FsContext user = pc(i18n::Lang::En, false);
  // The ini file can be written by an admin, but a plain user is refused.
  EXPECT_EQ(writeFile(user, "C:\\OrvOS\\orvos.ini", "x", false).code, "access-denied");
  // A file written in Dutch under Gebruiker is found under User in English.
  FsContext nl = pc(i18n::Lang::Nl);
  apply(nl, writeFile(nl, "C:\\Users\\Gebruiker\\Desktop\\todo.txt", "boodschappen", false));
  FsContext en = pc();
  en.device = nl.device;
  EXPECT_EQ(lookup(en, "C:\\Users\\User\\Desktop\\todo.txt")->content, "boodschappen");
  // findForGrading expands %username% for the given language, so it reaches the file written under
  // the Dutch profile name.
  EXPECT_EQ(findForGrading(en.device, "C:\\Users\\%username%\\Desktop\\todo.txt", i18n::Lang::En)->content,
            "boodschappen");
}

TEST(Fs, SharesShowAsFoldersWithOneLevelOfSubfolders) {
  // The single file that share s1 starts with.
  const Array files{Object{{"id", "f1"}, {"name", "Welkom.txt"}, {"sizeKb", 1}, {"content", "Hallo"}}};
  FsContext ctx = server(Object{
      {"fileEnabled", true},
      {"fileServerConfig",
       Object{{"shares", Array{Object{{"id", "s1"},
                                      {"name", "Docs"},
                                      {"path", "C:\\Data\\Docs"},
                                      {"files", files},
                                      {"folders", Array{Object{{"name", "Klas"}}}}},
                               Object{{"id", "s2"},
                                      {"name", "Twin"},
                                      {"path", "c:/data/docs"},
                                      {"files", Array{Object{{"id", "f9"}, {"name", "Other.txt"}}}}}}}}}});
  // Folders on a share's path come from the file role rather than the system tree.
  EXPECT_EQ(lookup(ctx, "C:\\Data")->origin, "role");
  EXPECT_EQ(lookup(ctx, "C:\\Data\\Docs")->shareId, "s1");
  EXPECT_FALSE(lookup(ctx, "C:\\Data\\Docs\\Other.txt")) << "two shares on one folder: the first shows";
  // A file written into the share's subfolder is stored in the share's files array, not in
  // pcFiles.
  apply(ctx, writeFile(ctx, "C:\\Data\\Docs\\Klas\\lijst.txt", "namen", false));
  // Points into the stored first share so its files array can be read back after the write.
  const Value* share = &ctx.device.config.serverRoles->get("fileServerConfig")->get("shares")->asArray()[0];
  const Array& stored = share->get("files")->asArray();
  ASSERT_EQ(stored.size(), 2u);
  // The new entry carries its subfolder name in the folder field.
  EXPECT_EQ(stored[1].stringOr("folder"), "Klas");
  // A share allows a single level of subfolders, so a folder inside Klas is refused.
  EXPECT_EQ(makeFolder(ctx, "C:\\Data\\Docs\\Klas\\Sub").code, "share-subfolder");
  apply(ctx, makeFolder(ctx, "C:\\Data\\Docs\\Nieuw"));
  EXPECT_EQ(lookup(ctx, "C:\\Data\\Docs\\Nieuw")->origin, "sharefolder");
  // Deleting a subfolder takes its files from the share.
  apply(ctx, deleteItem(ctx, "C:\\Data\\Docs\\Klas", "dir", true));
  // Deleting Klas removes its files from the share, while the file at the share's top level stays.
  EXPECT_FALSE(lookup(ctx, "C:\\Data\\Docs\\Klas\\lijst.txt"));
  EXPECT_TRUE(lookup(ctx, "C:\\Data\\Docs\\Welkom.txt"));
}

TEST(Fs, DeletingFollowsItsChecksAndKeepsTheDeletedListMinimal) {
  FsContext ctx = pc();
  // The user's Documents folder, Users and the root are in use whatever kind is asked for.
  for (const char* p : {"C:\\Users\\User\\Documents", "C:\\Users", "C:\\"})
    EXPECT_EQ(deleteItem(ctx, p, "", true).code, "in-use") << p;
  // Deletes one system file first so the list can be checked for the minimal form later.
  apply(ctx, deleteItem(ctx, "C:\\OrvOS\\System32\\drivers\\etc\\hosts", "file", false));
  // Without the recursive flag a folder with content is refused.
  EXPECT_EQ(deleteItem(ctx, "C:\\OrvOS", "dir", false).code, "not-empty");
  EXPECT_EQ(deleteItem(ctx, "C:\\OrvOS", "file", true).code, "not-a-file");
  // With the kind dir a missing item gives path-not-found, and with no kind it gives not-found.
  EXPECT_EQ(deleteItem(ctx, "C:\\Nope", "dir", true).code, "path-not-found");
  EXPECT_EQ(deleteItem(ctx, "C:\\Nope", "", true).code, "not-found");
  apply(ctx, deleteItem(ctx, "C:\\OrvOS", "dir", true));
  // The list holds the lowercase key of C:\OrvOS only, because the earlier hosts entry lies under
  // it and is no longer stored.
  EXPECT_EQ(*ctx.device.fsDeletedPaths, Value(Array{"c:\\orvos"}));
  // Losing the system folder breaks the OS, while the browser under Program Files is reported as
  // still there.
  EXPECT_TRUE(damageReport(ctx.device).osBroken);
  EXPECT_FALSE(damageReport(ctx.device).browserMissing);
  apply(ctx, makeFolder(ctx, "C:\\Users\\User\\Mine"));
  // Repair clears the deleted list and brings back system files, and the folder made just before
  // survives.
  ctx.device = repairSystem(ctx.device, ctx.user, ctx.lang);
  EXPECT_FALSE(ctx.device.fsDeletedPaths);
  EXPECT_TRUE(lookup(ctx, "C:\\OrvOS\\System32\\cmd.exe"));
  EXPECT_TRUE(lookup(ctx, "C:\\Users\\User\\Mine")) << "own folders stay";
  // A plain user cannot touch protected items.
  FsContext user = pc(i18n::Lang::En, false);
  EXPECT_EQ(deleteItem(user, "C:\\Program Files\\orvBrowser\\orvBrowser.exe", "file", false).code,
            "access-denied");
  // Nothing under a domain controller's directory database goes.
  FsContext dc = server(Object{{"adEnabled", true}});
  // On a controller the directory database, and any folder that holds it, counts as in use.
  EXPECT_EQ(deleteItem(dc, "C:\\OrvOS\\NTDS\\ntds.dit", "file", false).code, "in-use");
  EXPECT_EQ(deleteItem(dc, "C:\\OrvOS", "dir", true).code, "in-use");
  // displayPath turns a lowercase key back into the casing the tree uses.
  EXPECT_EQ(displayPath("c:\\program files\\orvbrowser\\orvbrowser.exe"),
            "C:\\Program Files\\orvBrowser\\orvBrowser.exe");
}

TEST(Fs, ProtectionAndRepairFollowTheDevice) {
  // A share under a protected root: only the share's own folder is open to a plain user.
  FsContext user = server(Object{
      {"fileEnabled", true},
      {"fileServerConfig",
       Object{{"shares",
               Array{Object{{"id", "s1"}, {"name", "Docs"}, {"path", "C:\\Program Files\\X\\Docs"}}}}}}});
  user.admin = false;
  // Protection covers the folders above the share, but stops at the share's own folder.
  EXPECT_TRUE(lookup(user, "C:\\Program Files\\X")->isProtected);
  EXPECT_FALSE(lookup(user, "C:\\Program Files\\X\\Docs")->isProtected);
  EXPECT_EQ(deleteItem(user, "C:\\Program Files\\X", "dir", true).code, "access-denied");
  // Repair keeps what the user made where this device has no system folder.
  FsContext ctx = pc();
  // Repair keeps this folder because a PC has no system folder at C:\Shares.
  apply(ctx, makeFolder(ctx, "C:\\Shares"));
  // Deleting the print program folder is then undone by repair, which damageReport confirms.
  apply(ctx, deleteItem(ctx, "C:\\Program Files\\orvPrint", "dir", true));
  ctx.device = repairSystem(ctx.device, ctx.user, ctx.lang);
  EXPECT_TRUE(lookup(ctx, "C:\\Shares"));
  EXPECT_FALSE(damageReport(ctx.device).printMissing);
  // Keys lower accented capitals too.
  EXPECT_EQ(pathKey("C:\\\u0141\u00f3d\u017a\\\u00c9T\u00c9"), "c:\\\u0142\u00f3d\u017a\\\u00e9t\u00e9");
}

TEST(Fs, CopyingAndRenaming) {
  FsContext ctx = pc();
  apply(ctx, writeFile(ctx, "C:\\Users\\User\\a.txt", "abc", false));
  // A copy onto its own path reports exists.
  EXPECT_EQ(copyFile(ctx, "C:\\Users\\User\\a.txt", "C:\\Users\\User\\a.txt").code, "exists");
  EXPECT_EQ(copyFile(ctx, "C:\\Users\\User\\zz.txt", "C:\\Users\\User").code, "not-found");
  // The target is a folder, so the copy keeps the source name there; a copied program keeps its
  // size and gets no text content.
  FsResult copied = copyFile(ctx, "C:\\OrvOS\\System32\\cmd.exe", "C:\\Users\\User\\Desktop");
  apply(ctx, copied);
  EXPECT_EQ(copied.path, "C:\\Users\\User\\Desktop\\cmd.exe");
  const auto program = lookup(ctx, copied.path);
  EXPECT_EQ(program->sizeKb, 284);
  EXPECT_TRUE(program->content.empty());
  // A folder moves with what is in it.
  apply(ctx, makeFolder(ctx, "C:\\Users\\User\\Oud\\Sub"));
  apply(ctx, writeFile(ctx, "C:\\Users\\User\\Oud\\Sub\\x.txt", "inhoud", false));
  // Renaming a folder moves the whole subtree to the new name.
  FsResult renamed = renameItem(ctx, "C:\\Users\\User\\Oud", "Nieuw");
  apply(ctx, renamed);
  EXPECT_EQ(renamed.path, "C:\\Users\\User\\Nieuw");
  EXPECT_FALSE(lookup(ctx, "C:\\Users\\User\\Oud"));
  EXPECT_EQ(lookup(ctx, "C:\\Users\\User\\Nieuw\\Sub\\x.txt")->content, "inhoud");
  // The new name is already taken in the same folder.
  EXPECT_EQ(renameItem(ctx, "C:\\Users\\User\\Nieuw", "a.txt").code, "exists");
  apply(ctx, renameItem(ctx, "C:\\Users\\User\\Nieuw", "NIEUW"));  // a change of case alone
  EXPECT_EQ(renameItem(ctx, "C:\\Users\\User\\a.txt", "b?.txt").code, "invalid-name");
  // The user's Documents folder counts as in use and cannot be renamed.
  EXPECT_EQ(renameItem(ctx, "C:\\Users\\User\\Documents", "Docs").code, "in-use");
}

TEST(Fs, BackupSnapshotsInOneMinuteGetTheirSeconds) {
  // Builds a snapshot of the Docs share holding one file in Klas.
  auto snapshot = [](const char* id, const char* server, const char* time) {
    return Object{{"id", id},
                  {"sourceServer", server},
                  {"sourceShare", "Docs"},
                  {"timestamp", time},
                  {"files", Array{Object{{"relativePath", "Klas\\a.txt"}, {"content", "x"}, {"size", 1}}}}};
  };
  // Snapshots a and b come from one server, named in different case, within the same minute, so
  // both get seconds in their folder names, while c is alone in its minute and gets a name without
  // seconds.
  FsContext ctx = server(Object{
      {"backupEnabled", true},
      {"backupConfig", Object{{"storagePath", "C:\\Backups"},
                              {"snapshots", Array{snapshot("a", "FS-1", "2026-03-05T14:07:10.000Z"),
                                                  snapshot("b", "fs-1", "2026-03-05T14:07:40.000Z"),
                                                  snapshot("c", "FS-2", "2026-03-05T14:07:10.000Z")}}}}});
  EXPECT_EQ(lookup(ctx, "C:\\Backups\\FS-1\\2026-03-05_140710")->origin, "snapshot");
  EXPECT_TRUE(lookup(ctx, "C:\\Backups\\FS-1\\2026-03-05_140740"));
  // Inside a snapshot folder the share name comes first, then each file's relativePath.
  EXPECT_TRUE(lookup(ctx, "C:\\Backups\\FS-2\\2026-03-05_1407\\Docs\\Klas\\a.txt"));
  // A snapshot's contents are read-only, but deleting the whole snapshot folder is allowed and
  // removes its entry from backupConfig.
  EXPECT_EQ(writeFile(ctx, "C:\\Backups\\FS-2\\2026-03-05_1407\\Docs\\b.txt", "x", false).code,
            "access-denied");
  EXPECT_EQ(deleteItem(ctx, "C:\\Backups\\FS-2\\2026-03-05_1407\\Docs", "dir", true).code, "access-denied");
  apply(ctx, deleteItem(ctx, "C:\\Backups\\FS-2\\2026-03-05_1407", "dir", true));
  EXPECT_EQ(ctx.device.config.serverRoles->get("backupConfig")->get("snapshots")->asArray().size(), 2u);
}

TEST(Fs, ProgramFilesShowFiftyCharactersMadeFromTheirName) {
  // Worked out by hand: the generator's products are rounded as doubles before they are reduced.
  EXPECT_EQ(programFileText("cmd.exe"),
            "MZM@\u221fM\u25ac\u25ac\u00ff\u00b6\u2666M\u00b6@"
            "\u00ff\u25ba\u00c9\u00b6\u2192\u00c9\u2666\u00b6\u25ba"
            "\u25b2\u2191@"
            "\u2195\u25ba\u00b6\u00b6\u00c9\u00c9\u00c9M\u2195\u2195\u00c9\u2192\u2192\u2191\u00b6\u25ac"
            "\u25b2\u00b6\u25ac\u2191\u00b6\u2191\u25b2@");
  EXPECT_EQ(
      programFileText("orvBrowser.exe"),
      "MZ\u25b2M\u2191\u00c9\u2666\u25ac\u2191\u00b6\u00ff\u2192\u00c9\u221f\u00ff\u00c9\u2190\u00ff\u00b6M"
      "\u2191MM\u2192M\u2195\u25b2\u2192\u25ba@\u25b2\u221f\u2192\u00c9\u221f\u2195\u00ffM\u00ff\u2666\u25ba"
      "\u25ba\u00b6\u2191\u25ac\u00c9\u25ac\u25ac\u00c9\u221f");
  // A share file's time lies within the last week and stays put within the minute.
  const auto t = parseIsoTime(fakeModified("file-welkom", kNow));
  ASSERT_TRUE(t);
  EXPECT_LE(*t, kNow);
  EXPECT_GT(*t, kNow - 7 * 86400000LL);
  // Moving the clock 59 seconds on within the same minute leaves the fake time unchanged.
  EXPECT_EQ(fakeModified("file-welkom", kNow), fakeModified("file-welkom", kNow + 59000));
  // isoTime writes milliseconds and a Z suffix.
  EXPECT_EQ(isoTime(kNow), "2026-12-02T10:00:00.000Z");
}

}  // namespace
}  // namespace orv::orvos
