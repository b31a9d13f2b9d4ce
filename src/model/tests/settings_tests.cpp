/*
 * Checks the settings record: the table of 68 named settings and the 45 of them a task may set,
 * and the default values. It also covers the readings derived from raw fields with their
 * fallbacks, and reducing an object to task keys of the right kind. Further tests cover overlaying
 * an object on a record while keeping unknown keys, setSetting's checks of name and kind, and the
 * settings used to place devices while a task runs. The object helper parses inline JSON and
 * returns an empty Object when the text is not a JSON object.
 */
#include "model/settings.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "model/json.h"

namespace orv::model {
namespace {

Object object(std::string_view json) {
  auto v = parseJson(json);
  EXPECT_TRUE(v && v->isObject()) << json;
  return v && v->isObject() ? v->asObject() : Object{};
}

TEST(SettingsRecord, NamesAndTaskScopedKeys) {
  const auto& names = settingNames();
  const auto& task = taskScopedSettingNames();
  // The counts pin the size of the name table and of the task column. The set shows that no name
  // appears twice, and every task name must also be a setting name.
  EXPECT_EQ(names.size(), 68u);
  EXPECT_EQ(task.size(), 45u);
  EXPECT_EQ(std::set<std::string_view>(names.begin(), names.end()).size(), names.size());
  for (auto n : task)
    EXPECT_TRUE(isSettingName(n)) << n;
  EXPECT_FALSE(isSettingName("allowEnterpriseRouterWebGui"));

  // A sample of both sides of the task column.
  for (const char* key : {"defaultIpRange", "autoMdix", "dhcpPoolSize", "consumerRouterOpenPorts",
                          "internetSites", "ipTableColumns", "bootTimeSeconds"})
    EXPECT_NE(std::find(task.begin(), task.end(), key), task.end()) << key;
  for (const char* key : {"toastSeconds", "maxDevicesPerTab", "snappingEnabled", "pcTabs", "darkMode",
                          "defaultServerEdition", "activeTheme"})
    EXPECT_EQ(std::find(task.begin(), task.end(), key), task.end()) << key;
}

TEST(SettingsRecord, Defaults) {
  // A default record writes exactly one member per setting.
  const Value v = settingsToValue(Settings{});
  const Object& o = v.asObject();
  ASSERT_EQ(o.size(), 68u);
  struct Case {
    const char* key;
    Value value;
  };
  const Case cases[] = {
      {"defaultIpRange", "192.168.1.0/24"},
      {"defaultIpMode", "dhcp"},
      {"defaultDnsHostOctet", 11},
      {"availableSwitchPortCounts", Array{4, 8, 16}},
      {"defaultSwitchPortCount", 4},
      {"maxDevicesPerTab", 100},
      {"maxDeviceNameLength", 25},
      {"autoMdix", true},
      {"laptopCatPort", false},
      {"pcTabs", Object{}},
      {"apManagementIp", "192.168.1.250"},
      {"printerPaperCapacity", 50},
      {"activeTheme", "it"},
      {"bootTimeSeconds", 2},
      {"consumerRouterOpenPorts", Array{80, 443, 22, 53}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.key);
    ASSERT_TRUE(o.contains(c.key));
    EXPECT_EQ(*o.find(c.key), c.value);
  }
  // Keys come in table order.
  EXPECT_EQ(o.begin()->first, "defaultIpRange");

  // Only the shape of the default password is checked: five lowercase letters.
  const std::string password = v.stringOr("apWebPassword");
  EXPECT_EQ(password.size(), 5u);
  EXPECT_TRUE(std::all_of(password.begin(), password.end(), [](char c) { return c >= 'a' && c <= 'z'; }));
  const std::string page = v.stringOr("defaultWebHtml");
  for (const char* part :
       {"Schoolwebserver", "Welkom op de webserver!", "Deze pagina wordt gehost op deze server."})
    EXPECT_NE(page.find(part), std::string::npos) << part;
  EXPECT_EQ(v.get("internetSites")->asArray().size(), 4u);
}

// Switch port counts keep only whole numbers the model supports, in ascending order (99, "8" and
// 4.5 are dropped). They fall back to 4, 8, 16 when none remain. The default count must be among
// them, or else the first one is used. Interface counts 0 and 7 fall back to 2, while 4 is kept.
// Open ports are deduplicated, sorted and limited to whole numbers from 1 to 65535.
TEST(SettingsRecord, DerivedReadings) {
  struct Case {
    const char* what;
    const char* overlay;
    std::vector<int> available;
    int switchPorts;
    int routerInterfaces;
    std::vector<int> openPorts;
  };
  const Case cases[] = {
      {"defaults", "{}", {4, 8, 16}, 4, 2, {22, 53, 80, 443}},
      {"unknown counts are left out",
       R"({"availableSwitchPortCounts":[12,99]})",
       {12},
       12,
       2,
       {22, 53, 80, 443}},
      {"no valid count falls back",
       R"({"availableSwitchPortCounts":[]})",
       {4, 8, 16},
       4,
       2,
       {22, 53, 80, 443}},
      {"counts in fixed order",
       R"({"availableSwitchPortCounts":[24,"8",4,4.5]})",
       {4, 24},
       4,
       2,
       {22, 53, 80, 443}},
      {"default not available",
       R"({"availableSwitchPortCounts":[4,8],"defaultSwitchPortCount":24})",
       {4, 8},
       4,
       2,
       {22, 53, 80, 443}},
      {"default available",
       R"({"availableSwitchPortCounts":[8,24],"defaultSwitchPortCount":24})",
       {8, 24},
       24,
       2,
       {22, 53, 80, 443}},
      {"interface count out of range",
       R"({"defaultEnterpriseRouterInterfaceCount":7})",
       {4, 8, 16},
       4,
       2,
       {22, 53, 80, 443}},
      {"interface count zero",
       R"({"defaultEnterpriseRouterInterfaceCount":0})",
       {4, 8, 16},
       4,
       2,
       {22, 53, 80, 443}},
      {"interface count four",
       R"({"defaultEnterpriseRouterInterfaceCount":4})",
       {4, 8, 16},
       4,
       4,
       {22, 53, 80, 443}},
      {"open ports cleaned", R"({"consumerRouterOpenPorts":[443,80,80,0]})", {4, 8, 16}, 4, 2, {80, 443}},
      {"open ports range and kind",
       R"({"consumerRouterOpenPorts":[65535,65536,-1,22.5,"21",1]})",
       {4, 8, 16},
       4,
       2,
       {1, 65535}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Each overlay starts from defaults, so fields it does not mention keep their default values.
    const Settings s = overlaySettings(Settings{}, object(c.overlay));
    EXPECT_EQ(availableSwitchPortCounts(s), c.available);
    EXPECT_EQ(defaultSwitchPortCount(s), c.switchPorts);
    EXPECT_EQ(enterpriseRouterInterfaceCount(s), c.routerInterfaces);
    EXPECT_EQ(consumerRouterOpenPorts(s), c.openPorts);
  }
}

// The reduction keeps only task keys whose value has the field's kind. "50" for a number, 80 for a
// list, an object for a list and null are dropped. Keys outside the task column, such as
// toastSeconds and somethingNew, are dropped as well.
TEST(SettingsRecord, TaskReductionKeepsTaskKeysOfTheRightKind) {
  const Object reduced = reduceToTaskSettings(Value(object(R"({
    "dhcpPoolSize": "50",
    "toastSeconds": 5,
    "defaultIpRange": "10.0.0.0/8",
    "autoMdix": false,
    "bootTimeSeconds": 4,
    "availableSwitchPortCounts": [8],
    "consumerRouterOpenPorts": 80,
    "ipTableColumns": {"mac": false},
    "internetSites": {},
    "defaultIpMode": null,
    "somethingNew": 1
  })")));
  const Object expected = object(R"({
    "defaultIpRange": "10.0.0.0/8",
    "availableSwitchPortCounts": [8],
    "autoMdix": false,
    "ipTableColumns": {"mac": false},
    "bootTimeSeconds": 4
  })");
  // Compared as sets of members: the order of the reduction is not part of its meaning.
  EXPECT_EQ(reduced.size(), expected.size());
  for (const auto& [k, v] : expected) {
    SCOPED_TRACE(k);
    ASSERT_TRUE(reduced.contains(k));
    EXPECT_EQ(*reduced.find(k), v);
  }

  // Any value that is not an object reduces to an empty object.
  for (const Value& notObject : {Value(Array{Value(1)}), Value("x"), Value()})
    EXPECT_TRUE(reduceToTaskSettings(notObject).empty());
}

// A value of the wrong kind leaves the field at its default, so toastSeconds stays 10 and darkMode
// stays false. Keys that are not settings go to extra and are written back beside the 68 table
// keys, giving 70 members.
TEST(SettingsRecord, OverlayKeepsUnknownKeysAndIgnoresWrongKinds) {
  const Settings s = overlaySettings(Settings{}, object(R"({
    "maxDevicesPerTab": 200,
    "toastSeconds": "20",
    "darkMode": 1,
    "legacyKey": {"a": 1},
    "zzz": "keep"
  })"));
  EXPECT_EQ(s.maxDevicesPerTab, 200);
  EXPECT_EQ(s.toastSeconds, 10);
  EXPECT_FALSE(s.darkMode);
  EXPECT_EQ(s.extra, object(R"({"legacyKey": {"a": 1}, "zzz": "keep"})"));

  const Value written = settingsToValue(s);
  EXPECT_EQ(written.asObject().size(), 70u);
  EXPECT_EQ(*written.get("legacyKey"), Value(Object{{"a", 1}}));
  EXPECT_EQ(written.stringOr("zzz"), "keep");
  EXPECT_EQ(written.numberOr("maxDevicesPerTab", 0), 200);
  // Writing and overlaying again gives the same record.
  EXPECT_EQ(overlaySettings(Settings{}, written.asObject()), s);
}

// An unknown name, or a value of the wrong kind, returns false and leaves the record untouched. A
// string is not read as a boolean, and an array does not count as an object.
TEST(SettingsRecord, SetSettingChecksNameAndKind) {
  Settings s;
  EXPECT_TRUE(setSetting(s, "defaultIpMode", Value("static")));
  EXPECT_EQ(s.defaultIpMode, "static");
  EXPECT_TRUE(setSetting(s, "consumerRouterOpenPorts", Value(Array{8080})));
  EXPECT_EQ(s.consumerRouterOpenPorts, Array{8080});

  const Settings before = s;
  EXPECT_FALSE(setSetting(s, "noSuchSetting", Value(1)));
  EXPECT_FALSE(setSetting(s, "autoMdix", Value("false")));
  EXPECT_FALSE(setSetting(s, "pcTabs", Value(Array{})));
  EXPECT_FALSE(setSetting(s, "bootTimeSeconds", Value(true)));
  EXPECT_EQ(s, before);
}

// Without a task the user's adapter choices apply. While a task runs, pcWifiAdapter and
// laptopCatPort come from the task snapshot, or else from their defaults (true and false), never
// from the user's record.
TEST(SettingsRecord, PlacementUnderATaskIgnoresTheUsersAdapterChoices) {
  Settings user;
  user.pcWifiAdapter = false;
  user.laptopCatPort = true;
  user.defaultIpMode = "static";

  struct Case {
    const char* what;
    const char* snapshot;  // nullptr: no task runs
    bool pcWifiAdapter;
    bool laptopCatPort;
  };
  const Case cases[] = {
      {"no task", nullptr, false, true},
      {"task without the keys", "{}", true, false},
      {"task sets the cable port", R"({"laptopCatPort": true})", true, true},
      {"task sets both", R"({"pcWifiAdapter": false, "laptopCatPort": false})", false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::optional<Object> snapshot;
    if (c.snapshot) snapshot = object(c.snapshot);
    const Settings s = placementSettings(user, snapshot ? &*snapshot : nullptr);
    EXPECT_EQ(s.pcWifiAdapter, c.pcWifiAdapter);
    EXPECT_EQ(s.laptopCatPort, c.laptopCatPort);
    EXPECT_EQ(s.defaultIpMode, "static");  // everything else is the effective record
  }
}

}  // namespace
}  // namespace orv::model
