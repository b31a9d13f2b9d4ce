/*
 * Turns device action lines into Application calls: placing a toolbox item, editing a device's
 * fields, printer supplies, power, renaming, deleting, and printing a device's or annotation's
 * record as JSON. Each run function checks its word count, resolves labels with c.device, and then
 * calls one Application method. When c.device returns null, the function returns false without a
 * message of its own. `set` and `save` share editDevice, which edits the device's serialized
 * record and rebuilds it. Because of that, field names are those of the record, and the fields
 * listed in isConfigField are written into its nested "config" object.
 */
#include "cli/actions/devices.h"

#include <algorithm>

#include "model/catalog.h"
#include "model/json.h"
#include "model/operations.h"
#include "model/serialize.h"

namespace orv::cli {

namespace {

// The view the headless program "shows": where a device placed without a position goes.
constexpr double kViewWidth = 1200;
// Only runPlace uses this size, and only when the line gives no X and Y; the free spot is then
// sought within 0,0 to 1200,700.
constexpr double kViewHeight = 700;

// Fields of a device that `set` takes as typed text; every other field's value is JSON.
bool isTextField(std::string_view f) {
  for (std::string_view t : {"label", "ipMode", "ipAddress", "subnetMask", "gateway", "dns", "dns2",
                             "switchLayer", "managementIp", "domainName"})
    if (f == t) return true;
  return false;
}

bool isConfigField(std::string_view f) {
  for (std::string_view t : {"ipMode", "ipAddress", "subnetMask", "gateway", "dns", "dns2", "firewall",
                             "serverRoles", "wifi", "wifiAp", "routerNat", "routerWan"})
    if (f == t) return true;
  return false;
}

bool isDeviceField(std::string_view f) {
  for (std::string_view t : {"label",          "portCount",       "sfpPortCount",     "managed",
                             "switchLayer",    "managementIp",    "stpEnabled",       "stpPriority",
                             "svis",           "portVlans",       "portModes",        "portAllowedVlans",
                             "channelMembers", "portChannels",    "hasWifiAdapter",   "hasCatPort",
                             "wcdConnectors",  "tabPort",         "enterpriseRouter", "firewallDevice",
                             "printer",        "orvPort",         "studentLock",      "pcFiles",
                             "redirectedDocs", "fsCustomEntries", "fsDeletedPaths",   "pcPrinters",
                             "domainJoined",   "domainName"})
    if (f == t) return true;
  return false;
}

// `set` and `save` edit the same working copy; they differ in how the window takes it.
bool editDevice(ActionContext& c, const Words& w, bool window) {
  // The label needs at least one FIELD=VALUE pair after it.
  if (w.size() < 3)
    return c.fail(window ? "usage: save LABEL FIELD=VALUE ..." : "usage: set LABEL FIELD=VALUE ...");
  const model::Device* d = c.device(w[1]);
  if (!d) return false;
  Value record = model::deviceToValue(*d);
  Object& obj = record.asObject();
  for (std::size_t i = 2; i < w.size(); ++i) {
    auto eq = w[i].find('=');
    // The split is at the first '=', so a value may itself contain '='. A leading '=' means an
    // empty field name and is refused.
    if (eq == std::string::npos || eq == 0) return c.fail("expected FIELD=VALUE, got '" + w[i] + "'");
    std::string field = w[i].substr(0, eq);
    std::string text = w[i].substr(eq + 1);
    // Any bad pair returns here before anything is applied, so `set PC1 portCount=8 bogus=1`
    // changes nothing at all.
    if (!isConfigField(field) && !isDeviceField(field)) return c.fail("unknown field '" + field + "'");
    Value value;
    if (isTextField(field)) {
      value = text;
    } else {
      auto parsed = model::parseJson(text);
      if (!parsed) return c.fail("the value of " + field + " is not JSON: '" + text + "'");
      value = *parsed;
    }
    // A text label is passed through cutText with maxDeviceNameLength. std::max(0, …) stops a
    // negative setting from becoming a huge size_t.
    if (field == "label" && value.isString())
      value = model::cutText(value.asString(),
                             static_cast<std::size_t>(std::max(0, c.app().settings().maxDeviceNameLength)));
    if (isConfigField(field))
      obj["config"].asObject().set(field, value);
    else
      obj.set(field, value);
  }
  // Runs once, after every pair has been written, so deviceFromValue judges the combined result
  // rather than each field on its own.
  auto edited = model::deviceFromValue(record);
  if (!edited) return c.fail("the values do not make a valid device");
  // `save` goes through saveDeviceSettings and `set` goes through applyDeviceSettings, with the
  // same edited device.
  if (window)
    c.app().saveDeviceSettings(d->id, *edited);
  else
    c.app().applyDeviceSettings(d->id, *edited);
  return true;
}

}  // namespace

bool runPlace(ActionContext& c, const Words& w) {
  // Either `place ITEM` or `place ITEM X Y`; three words are refused.
  if (w.size() != 2 && w.size() != 4) return c.fail("usage: place ITEM [X Y]");
  const model::ToolboxItem* item = model::findToolboxItem(w[1]);
  // Only a toolbox item that has a type can be placed.
  if (!item || !item->type) return c.fail("unknown device item '" + w[1] + "'");
  app::Application& app = c.app();
  double x, y;
  if (w.size() == 4) {
    // The coordinates are parsed as JSON numbers, so `12.5` and `-3` are accepted and `abc` or
    // `"5"` are not.
    auto px = model::parseJson(w[2]), py = model::parseJson(w[3]);
    if (!px || !py || !px->isNumber() || !py->isNumber()) return c.fail("X and Y must be numbers");
    x = px->asDouble();
    y = py->asDouble();
  } else {
    // The point is computed from the devices already in the document, inside the fixed view.
    model::Point p = model::clickPlacementPoint(0, 0, kViewWidth, kViewHeight, app.document().devices);
    x = p.x;
    y = p.y;
  }
  // If placeDevice yields no id, nothing is printed and the line still succeeds. Otherwise the
  // output is the new label and its id.
  if (auto id = app.placeDevice(w[1], x, y))
    c.out() << app.document().findDevice(*id)->label << " " << *id << "\n";
  return true;
}

bool runSet(ActionContext& c, const Words& w) {
  return editDevice(c, w, false);
}

bool runSave(ActionContext& c, const Words& w) {
  return editDevice(c, w, true);
}

bool runPrinter(ActionContext& c, const Words& w) {
  // The action word is checked before the label is looked up, so exactly one of the three calls
  // below matches.
  if (w.size() != 3 || (w[2] != "refill" && w[2] != "toner" && w[2] != "clear"))
    return c.fail("usage: printer LABEL refill|toner|clear");
  const model::Device* d = c.device(w[1]);
  if (!d) return false;
  // A device with any other type is refused with a message.
  if (d->type != model::DeviceType::PRINTER) return c.fail("'" + w[1] + "' is not a network printer");
  // The id is copied so that the calls below do not read through d after one of them has run.
  const std::string id = d->id;
  if (w[2] == "refill") c.app().refillPaper(id);
  if (w[2] == "toner") c.app().replaceToner(id);
  if (w[2] == "clear") c.app().clearPrintJobs(id);
  return true;
}

bool runPower(ActionContext& c, const Words& w) {
  // setPower takes a list of ids; this line always passes exactly one.
  if (w.size() != 3) return c.fail("usage: power LABEL on|off|restart");
  const model::Device* d = c.device(w[1]);
  if (!d) return false;
  model::PowerAction a;
  if (w[2] == "on")
    a = model::PowerAction::On;
  else if (w[2] == "off")
    a = model::PowerAction::Off;
  else if (w[2] == "restart")
    a = model::PowerAction::Restart;
  else
    return c.fail("power takes on, off or restart");
  c.app().setPower({d->id}, a);
  return true;
}

bool runRename(ActionContext& c, const Words& w) {
  // The new name goes to renameDevice as typed, with no cutText here as in editDevice.
  if (w.size() != 3) return c.fail("usage: rename LABEL NEW (quote names with blanks)");
  const model::Device* d = c.device(w[1]);
  if (!d) return false;
  c.app().renameDevice(d->id, w[2]);
  return true;
}

bool runDelete(ActionContext& c, const Words& w) {
  if (w.size() < 2) return c.fail("usage: delete LABEL ... [restore]");
  // The trailing word is treated as the restore flag only when at least one label comes before it.
  // `delete PC1 PC2 restore` deletes PC1 and PC2 with restore set, while `delete restore` treats
  // "restore" as a label.
  bool restore = w.size() > 2 && w.back() == "restore";
  std::vector<std::string> ids;
  // The bound skips the trailing "restore" word when the flag is set.
  for (std::size_t i = 1; i < w.size() - (restore ? 1 : 0); ++i) {
    const model::Device* d = c.device(w[i]);
    // An unknown label stops the line before deleteDevices is called, so nothing is deleted.
    if (!d) return false;
    ids.push_back(d->id);
  }
  c.app().deleteDevices(ids, restore);
  return true;
}

bool runShow(ActionContext& c, const Words& w) {
  if (w.size() != 2) return c.fail("usage: show LABEL");
  const model::Document& doc = c.app().document();
  // Devices are searched before frames and text boxes, so a label shared by both shows the device.
  if (const model::Device* d = doc.findByLabel(w[1])) {
    // The record is printed as JSON, indented by 2.
    c.out() << model::writeJson(model::deviceToValue(*d), 2) << "\n";
    return true;
  }
  if (const model::Annotation* a = findAnnotation(doc, w[1])) {
    c.out() << model::writeJson(model::annotationToValue(*a), 2) << "\n";
    return true;
  }
  return c.fail("no device, frame or text box labelled '" + w[1] + "'");
}

}  // namespace orv::cli
