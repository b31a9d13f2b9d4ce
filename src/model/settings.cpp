/*
 * Supplies the built-in defaults and the operations on Settings, which is generated from the
 * ORV_SETTINGS table. Each function expands the table through a local macro into a list of names,
 * a write, a typed read or a task filter, so a new table row reaches all of them. A value is taken
 * only when its JSON kind matches the field's kind. Unknown keys go to extra. The derived readings
 * turn stored values into usable ones and fall back when the stored ones are out of range.
 */
#include "model/settings.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include "base/text.h"

namespace orv::model {

std::string defaultWebPage() {
  return "<!DOCTYPE html>\n"
         "<html>\n"
         "<head>\n"
         "<title>Schoolwebserver</title>\n"
         "</head>\n"
         "<body>\n"
         "<h1>Welkom op de webserver!</h1>\n"
         "<p>Deze pagina wordt gehost op deze server.</p>\n"
         "</body>\n"
         "</html>";
}

Array defaultInternetSites() {
  return Array{
      Object{{"id", "site-voorbeeld"}, {"name", "portal.orv-school.nl"}, {"ipAddress", "198.51.100.10"}},
      Object{{"id", "site-school"}, {"name", "www.orv-school.nl"}, {"ipAddress", "198.51.100.20"}},
      Object{{"id", "site-nieuws"}, {"name", "news.orv-school.nl"}, {"ipAddress", "198.51.100.30"}},
      Object{{"id", "site-dns"}, {"name", "dns.orv-school.nl"}, {"ipAddress", "198.51.100.53"}},
  };
}

// Each name is trimmed and lower-cased before it is compared with the old names. A match is
// replaced with its current name, and non-object entries are skipped.
void renameOldInternetSites(Array& sites) {
  // The names the default websites had before they moved under the school domain.
  static constexpr std::pair<const char*, const char*> kRenamed[] = {
      {"www.voorbeeld.nl", "portal.orv-school.nl"},
      {"www.school.nl", "www.orv-school.nl"},
      {"www.nieuws.nl", "news.orv-school.nl"},
      {"dns.voorbeeld.nl", "dns.orv-school.nl"},
  };
  for (Value& site : sites) {
    if (!site.isObject()) continue;
    const std::string name = toLower(trim(site.stringOr("name")));
    for (const auto& [old, now] : kRenamed)
      if (name == old) site.asObject().set("name", now);
  }
}

namespace {

// Reading one value of a setting's kind; false leaves the field as it was.
bool readKind(std::string& out, const Value& v) {
  if (!v.isString()) return false;
  out = v.asString();
  return true;
}
// Numbers outside the int range are clamped rather than wrapped.
bool readKind(int& out, const Value& v) {
  if (!v.isNumber()) return false;
  out = static_cast<int>(std::clamp<std::int64_t>(v.asInt(), INT_MIN, INT_MAX));
  return true;
}
bool readKind(bool& out, const Value& v) {
  if (!v.isBool()) return false;
  out = v.asBool();
  return true;
}
bool readKind(Array& out, const Value& v) {
  if (!v.isArray()) return false;
  out = v.asArray();
  return true;
}
bool readKind(Object& out, const Value& v) {
  if (!v.isObject()) return false;
  out = v.asObject();
  return true;
}

// Checks the kind without writing. The first parameter only picks the overload from the field's
// type.
bool hasKindOf(const std::string&, const Value& v) {
  return v.isString();
}
bool hasKindOf(int, const Value& v) {
  return v.isNumber();
}
bool hasKindOf(bool, const Value& v) {
  return v.isBool();
}
bool hasKindOf(const Array&, const Value& v) {
  return v.isArray();
}
bool hasKindOf(const Object&, const Value& v) {
  return v.isObject();
}

}  // namespace

// Built once, in table order.
const std::vector<std::string_view>& settingNames() {
  static const std::vector<std::string_view> names = {
#define ORV_SETTING_NAME(kind, name, def, task) #name,
      ORV_SETTINGS(ORV_SETTING_NAME)
#undef ORV_SETTING_NAME
  };
  return names;
}

// Holds only the rows whose task flag is true, built once.
const std::vector<std::string_view>& taskScopedSettingNames() {
  static const std::vector<std::string_view> names = [] {
    std::vector<std::string_view> n;
#define ORV_SETTING_TASK(kind, name, def, task) \
  if (task) n.push_back(#name);
    ORV_SETTINGS(ORV_SETTING_TASK)
#undef ORV_SETTING_TASK
    return n;
  }();
  return names;
}

bool isSettingName(std::string_view name) {
  const auto& n = settingNames();
  return std::find(n.begin(), n.end(), name) != n.end();
}

Value settingsToValue(const Settings& s) {
  Object o;
#define ORV_SETTING_PUT(kind, name, def, task) o.set(#name, Value(s.name));
  ORV_SETTINGS(ORV_SETTING_PUT)
#undef ORV_SETTING_PUT
  for (const auto& [k, v] : s.extra)
    o.set(k, v);
  return o;
}

// The first row whose name matches returns readKind's result. An unknown name falls through to
// false.
bool setSetting(Settings& s, std::string_view name, const Value& value) {
#define ORV_SETTING_SET(kind, field, def, task) \
  if (name == #field) return readKind(s.field, value);
  ORV_SETTINGS(ORV_SETTING_SET)
#undef ORV_SETTING_SET
  return false;
}

// A known key with the wrong kind is dropped, not moved to extra, because setSetting just returns
// false.
Settings overlaySettings(Settings base, const Object& overlay) {
  for (const auto& [k, v] : overlay) {
    if (isSettingName(k))
      setSetting(base, k, v);
    else
      base.extra.set(k, v);
  }
  return base;
}

// Inside a task, the user's own values for these two settings are ignored. They come from
// Settings{} defaults with the task snapshot laid over them.
Settings placementSettings(const Settings& effective, const Object* taskSnapshot) {
  Settings s = effective;
  if (taskSnapshot) {
    Settings builtIn = overlaySettings(Settings{}, *taskSnapshot);
    s.pcWifiAdapter = builtIn.pcWifiAdapter;
    s.laptopCatPort = builtIn.laptopCatPort;
  }
  return s;
}

// Only task-scoped keys whose value has the kind of the field's default are kept; every other key
// is dropped.
Object reduceToTaskSettings(const Value& record) {
  Object out;
  if (!record.isObject()) return out;
  const Settings defaults;
#define ORV_SETTING_REDUCE(kind, name, def, task)              \
  if (task) {                                                  \
    const Value* v = record.get(#name);                        \
    if (v && hasKindOf(defaults.name, *v)) out.set(#name, *v); \
  }
  ORV_SETTINGS(ORV_SETTING_REDUCE)
#undef ORV_SETTING_REDUCE
  return out;
}

// Only counts from the fixed set are offered, in that order, matched as doubles. A stored [24, 5,
// 8] gives [8, 24], and a list with no match gives {4, 8, 16}.
std::vector<int> availableSwitchPortCounts(const Settings& s) {
  std::vector<int> out;
  for (int n : {4, 8, 12, 16, 24}) {
    bool present = std::any_of(s.availableSwitchPortCounts.begin(), s.availableSwitchPortCounts.end(),
                               [n](const Value& v) { return v.isNumber() && v.asDouble() == n; });
    if (present) out.push_back(n);
  }
  if (out.empty()) out = {4, 8, 16};
  return out;
}

// A default that is not among the available counts falls back to the first one: a stored 12 with
// counts [8, 24] gives 8.
int defaultSwitchPortCount(const Settings& s) {
  auto counts = availableSwitchPortCounts(s);
  if (std::find(counts.begin(), counts.end(), s.defaultSwitchPortCount) != counts.end())
    return s.defaultSwitchPortCount;
  return counts.front();
}

// Values outside 1 to 4 give 2.
int enterpriseRouterInterfaceCount(const Settings& s) {
  int n = s.defaultEnterpriseRouterInterfaceCount;
  return n >= 1 && n <= 4 ? n : 2;
}

// Keeps whole numbers from 1 to 65535, sorted and without duplicates: [443, 80, 80.5, 0, 80] gives
// [80, 443].
std::vector<int> consumerRouterOpenPorts(const Settings& s) {
  std::vector<int> out;
  for (const auto& v : s.consumerRouterOpenPorts) {
    if (!v.isNumber()) continue;
    double d = v.asDouble();
    if (d != std::floor(d) || d < 1 || d > 65535) continue;
    out.push_back(static_cast<int>(d));
  }
  std::sort(out.begin(), out.end());
  out.erase(std::unique(out.begin(), out.end()), out.end());
  return out;
}

}  // namespace orv::model
