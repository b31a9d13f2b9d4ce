/*
 * Tests for GlobalSettingsProvider. load reads a JSON record from the store, turns a legacy key
 * into its new form, renames older default site names and fills missing keys with defaults.
 * updateSettings checks a whole change, applies it and writes the record back, keeping keys it
 * does not know. A task can lay its own settings over the user's while the user's own record stays
 * apart.
 */
#include "app/settings_provider.h"

#include <gtest/gtest.h>

#include "model/json.h"

namespace orv::app {
namespace {

// Assumes the record was written and parses as JSON; at throws if the key is absent.
Value storedRecord(MemoryStore& store) {
  return *model::parseJson(store.values.at(kSettingsKey));
}

// The legacy key held true, so the new read-only flag becomes false. After the next write, caused
// here by the darkMode change, the legacy key is gone from the stored record.
TEST(SettingsProvider, TheLegacyWebGuiKeyBecomesItsOppositeAndLeavesStorage) {
  MemoryStore store;
  store.values[kSettingsKey] = R"({"allowEnterpriseRouterWebGui":true,"toastSeconds":5})";
  GlobalSettingsProvider p(&store);
  p.load();
  EXPECT_FALSE(p.settings().enterpriseWebGuiReadOnly);
  EXPECT_EQ(p.settings().toastSeconds, 5);
  p.updateSettings(Object{{"darkMode", true}});
  Value stored = storedRecord(store);
  EXPECT_EQ(stored.get("allowEnterpriseRouterWebGui"), nullptr);
  EXPECT_EQ(*stored.get("enterpriseWebGuiReadOnly"), Value(false));
}

// The first name matches after trimming and ignoring case, so it is renamed while its address
// stays; the second name is not an older default.
TEST(SettingsProvider, OlderDefaultWebsiteNamesAreRenamedOnLoading) {
  MemoryStore store;
  store.values[kSettingsKey] =
      R"({"internetSites":[{"id":"a","name":" WWW.School.nl ","ipAddress":"198.51.100.20"},)"
      R"({"id":"b","name":"www.eigen.nl","ipAddress":"198.51.100.99"}]})";
  GlobalSettingsProvider p(&store);
  p.load();
  const Array& sites = p.settings().internetSites;
  ASSERT_EQ(sites.size(), 2u);
  EXPECT_EQ(sites[0].stringOr("name"), "www.orv-school.nl");
  EXPECT_EQ(sites[0].stringOr("ipAddress"), "198.51.100.20");
  EXPECT_EQ(sites[1].stringOr("name"), "www.eigen.nl") << "other names stay";
}

TEST(SettingsProvider, AnExplicitNewKeyWinsOverTheLegacyOne) {
  MemoryStore store;
  store.values[kSettingsKey] = R"({"allowEnterpriseRouterWebGui":true,"enterpriseWebGuiReadOnly":true})";
  GlobalSettingsProvider p(&store);
  p.load();
  EXPECT_TRUE(p.settings().enterpriseWebGuiReadOnly);
}

TEST(SettingsProvider, MissingKeysTakeDefaultsAndUnknownKeysSurviveASave) {
  MemoryStore store;
  store.values[kSettingsKey] = R"({"maxDevicesPerTab":200,"fromANewerVersion":{"a":1}})";
  GlobalSettingsProvider p(&store);
  p.load();
  EXPECT_EQ(p.settings().maxDevicesPerTab, 200);
  EXPECT_EQ(p.settings().bootTimeSeconds, 2);
  p.updateSettings(Object{{"toastSeconds", 3}});
  Value stored = storedRecord(store);
  EXPECT_EQ(*stored.get("fromANewerVersion"), Value(Object{{"a", 1}}));
  EXPECT_EQ(*stored.get("maxDevicesPerTab"), Value(200));
}

// Text that is not JSON, or JSON that is not an object, loads as defaults. The next write then
// stores one entry per known setting name.
TEST(SettingsProvider, UnreadableStorageGivesDefaultsAndTheNextChangeWritesAWholeRecord) {
  for (const char* text : {"not json", "[1,2]", "\"text\""}) {
    MemoryStore store;
    store.values[kSettingsKey] = text;
    GlobalSettingsProvider p(&store);
    p.load();
    EXPECT_EQ(p.settings(), model::Settings{}) << text;
    p.updateSettings(Object{{"darkMode", true}});
    EXPECT_EQ(storedRecord(store).asObject().size(), model::settingNames().size()) << text;
  }
  MemoryStore failing;
  failing.failReads = true;
  GlobalSettingsProvider p(&failing);
  p.load();
  EXPECT_EQ(p.settings(), model::Settings{});
}

// updateSettings still returns true on a failed write, keeps the new value in memory and calls
// onSaveFailed once.
TEST(SettingsProvider, AFailedWriteIsReportedOnceAndKeepsTheChange) {
  MemoryStore store;
  store.failWrites = true;
  GlobalSettingsProvider p(&store);
  int failures = 0;
  p.onSaveFailed = [&] { ++failures; };
  EXPECT_TRUE(p.updateSettings(Object{{"darkMode", true}}));
  EXPECT_TRUE(p.settings().darkMode);
  EXPECT_EQ(failures, 1);
}

// One value of the wrong kind, or an unknown key, refuses the whole change, so darkMode stays
// false.
TEST(SettingsProvider, AValueOfTheWrongKindIsRefusedWhole) {
  GlobalSettingsProvider p;
  EXPECT_FALSE(p.updateSettings(Object{{"darkMode", true}, {"toastSeconds", "ten"}}));
  EXPECT_FALSE(p.settings().darkMode);
  EXPECT_FALSE(p.updateSettings(Object{{"noSuchSetting", 1}}));
}

// settings() gives the task's values over the user's, while ownSettings() gives the user's alone.
// Clearing the task with nullopt brings the user's values back.
TEST(SettingsProvider, ATaskOverridesOnlyWhileItsSnapshotIsInForce) {
  MemoryStore store;
  GlobalSettingsProvider p(&store);
  p.updateSettings(Object{{"autoMdix", true}, {"pcWifiAdapter", false}});
  p.setTaskSettings(Object{{"autoMdix", false}});
  EXPECT_TRUE(p.taskSettingsActive());
  EXPECT_FALSE(p.settings().autoMdix);
  EXPECT_TRUE(p.ownSettings().autoMdix);
  // New devices in a task take the built-in Wi-Fi adapter choice, not the user's own.
  EXPECT_TRUE(p.placementSettings().pcWifiAdapter);
  p.setTaskSettings(std::nullopt);
  EXPECT_TRUE(p.settings().autoMdix);
  EXPECT_FALSE(p.placementSettings().pcWifiAdapter);
}

TEST(SettingsProvider, ResetDefaultsReplacesTheOwnRecord) {
  MemoryStore store;
  GlobalSettingsProvider p(&store);
  p.updateSettings(Object{{"maxTabsPerWorkspace", 50}});
  p.resetDefaults();
  EXPECT_EQ(p.ownSettings(), model::Settings{});
  EXPECT_EQ(*storedRecord(store).get("maxTabsPerWorkspace"), Value(10));
}

}  // namespace
}  // namespace orv::app
