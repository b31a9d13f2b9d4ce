/*
 * Reads the JSON text of task, exam and result files into records and writes records back as JSON.
 * Each reader runs its shape checks in a fixed order and stops at the first that fails, returning
 * a ContainerRead whose `ok` stays false and whose error carries only that check's message key. A
 * task record that passes every check is then normalised in place before it is returned; a result
 * record is returned as parsed.
 */
#include "model/task_file.h"

#include "model/json.h"
#include "model/serialize.h"
#include "model/settings.h"

namespace orv::model {

namespace {

bool isObject(const Value* v) {
  return v && v->isObject();
}
bool isArray(const Value* v) {
  return v && v->isArray();
}

// Only the message key is set; `ok` keeps its false default and `record` stays a default Value, so
// callers must test `ok` before reading the record.
ContainerRead refused(const char* key) {
  ContainerRead r;
  r.error = {key, {}, {}};
  return r;
}

}  // namespace

// Builds a fresh object, so keys other than these six are dropped and a non-object input gets
// every default. The three tri-state fields keep only the exact strings "on" and "off"; anything
// else becomes "free". The three flags keep a real bool and default to true. Example:
// {"deviceInfo": "ON", "ipTable": 0} gives deviceInfo "free" and ipTable true.
Value normalizeAppOptions(const Value& v) {
  Object out;
  for (const char* tri : {"deviceInfo", "advancedServerRoles", "deviceTips"}) {
    const Value* f = v.isObject() ? v.get(tri) : nullptr;
    const std::string s = f && f->isString() ? f->asString() : "free";
    out.set(tri, s == "on" || s == "off" ? s : "free");
  }
  for (const char* flag : {"ipTable", "settings", "optionsMenu"}) {
    const Value* f = v.isObject() ? v.get(flag) : nullptr;
    out.set(flag, f && f->isBool() ? f->asBool() : true);
  }
  return out;
}

// The order of the checks decides which message a broken file gets: an exam file opened as a task
// that also lacks its devices array gets the incomplete-task key, not the wrong-type key, because
// the `kind` comparison comes last.
ContainerRead readTaskRecord(std::string_view json, std::string_view kind) {
  auto parsed = parseJson(json);
  if (!parsed) return refused("eng.hetBestandBevatGeen");
  Value& task = *parsed;
  if (!task.isObject() || task.stringOr("format") != "orv-task") return refused("eng.hetBestandIsGeen");
  const Value* version = task.get("version");
  // Only the number 1 passes: 1.0 does too, but the string "1" and the number 2 are refused.
  if (!version || !version->isNumber() || version->asDouble() != 1)
    return refused("eng.dezeOpdrachtIsGemaakt");
  const Value* meta = task.get("metadata");
  const Value* title = isObject(meta) ? meta->get("title") : nullptr;
  const std::string type = isObject(meta) ? meta->stringOr("type") : "";
  if (!isObject(meta) || !title || !title->isString() || (type != "task" && type != "exam"))
    return refused("eng.deGegevensVanDe");
  const Value* env = task.get("environmentRules");
  const Value* initial = task.get("initialNetwork");
  if (!isObject(env) || !isObject(initial) || !isArray(initial->get("devices")) ||
      !isArray(initial->get("cables")) || !isArray(task.get("validationRules")))
    return refused("eng.deOpdrachtIsOnvolledig");
  if (type != kind) return refused("eng.hetTypeVanDe");

  // Normalised as the program reads it.
  Object& t = task.asObject();
  // The checks above guarantee that initialNetwork and environmentRules are objects, so these
  // asObject calls cannot meet another type.
  t.erase("builtInId");
  Object& network = t["initialNetwork"].asObject();
  if (!isArray(network.find("annotations"))) network.set("annotations", Array{});
  Object& rules = t["environmentRules"].asObject();
  const Value* lockdown = rules.find("lockdown");
  // Lockdown becomes true only for a real bool true; a missing value or the string "true" both
  // become false.
  rules.set("lockdown", lockdown && lockdown->isBool() && lockdown->asBool());
  if (!isArray(rules.find("allowedDeviceTypes"))) rules.set("allowedDeviceTypes", Array{});
  // A missing network or appOptions entry is normalised from an empty Value, so both keys are
  // present in every record returned.
  rules.set("network", normalizeRestrictions(rules.find("network") ? *rules.find("network") : Value()));
  rules.set("appOptions",
            normalizeAppOptions(rules.find("appOptions") ? *rules.find("appOptions") : Value()));
  // Settings are reduced only when present; a task without them keeps no settings key.
  if (const Value* settings = rules.find("settings")) rules.set("settings", reduceToTaskSettings(*settings));
  ContainerRead r;
  r.ok = true;
  r.record = std::move(task);
  return r;
}

ContainerRead readResultRecord(std::string_view json) {
  auto parsed = parseJson(json);
  if (!parsed) return refused("eng.hetBestandBevatGeen2");
  const Value& result = *parsed;
  const Value* version = result.isObject() ? result.get("version") : nullptr;
  if (!result.isObject() || result.stringOr("format") != "orv-result" || !version || !version->isNumber() ||
      version->asDouble() != 1)
    return refused("eng.hetBestandIsGeen2");
  // Unlike tasks, nothing here is normalised or removed; the record is copied as parsed.
  if (!isObject(result.get("student")) || !isObject(result.get("task")) || !isObject(result.get("network")) ||
      !isArray(result.get("rules")))
    return refused("eng.hetResultaatIsOnvolledig");
  ContainerRead r;
  r.ok = true;
  r.record = *parsed;
  return r;
}

std::string writeContainer(const Value& record) {
  return writeJson(record, -1);
}

}  // namespace orv::model
