/*
 * Handles `setting KEY=VALUE`, taking the value from the raw line so it may contain blanks. The
 * kind of value expected comes from a default Settings record: a string default takes the text
 * verbatim, and anything else must parse as JSON. The change is handed to the settings provider as
 * a one-field object, and a refusal there is reported as the wrong kind.
 */
#include "cli/actions/settings.h"

#include "base/text.h"
#include "model/json.h"
#include "model/serialize.h"

namespace orv::cli {

bool runSetting(ActionContext& c, const Words& w) {
  if (w.size() < 2) return c.fail("usage: setting KEY=VALUE");
  // The value is the rest of the line as typed, blanks included.
  const std::string& line = c.line();
  // The value starts after the first occurrence of "setting" in the raw line; 7 is the length of
  // that word.
  std::string rest = line.substr(line.find("setting") + 7);
  rest = trim(rest);
  auto eq = rest.find('=');
  if (eq == std::string::npos) return c.fail("usage: setting KEY=VALUE");
  std::string key = trim(rest.substr(0, eq));
  // The key is trimmed but the text after '=' is not, so its own blanks are kept.
  std::string text = rest.substr(eq + 1);
  if (!model::isSettingName(key)) return c.fail("unknown setting '" + key + "'");
  const Value defaults = model::settingsToValue(model::Settings{});
  const Value* def = defaults.get(key);
  Value value;
  // A key whose default is not a string, or that has no default, must parse as JSON.
  if (def && def->isString()) {
    value = text;
  } else {
    auto parsed = model::parseJson(text);
    if (!parsed) return c.fail("the value of " + key + " is not JSON: '" + text + "'");
    value = *parsed;
  }
  if (!c.app().settingsProvider().updateSettings(Object{{key, value}}))
    return c.fail("the value of " + key + " has the wrong kind");
  return true;
}

}  // namespace orv::cli
