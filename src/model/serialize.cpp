/*
 * Converts network documents between the in-memory model and JSON Values, and reads them back
 * under acceptance rules. Each record kind has a writer and a reader. The readers pass fields
 * through FieldReader, which takes the known fields and keeps everything else as extras. The
 * writers append those extras after the known fields, so unknown or wrongly typed data comes
 * through a round trip. Whole documents are built from device, cable and annotation arrays plus
 * optional task fields, in tab, workspace, export or compact snapshot form. readDocument parses
 * text and tries the workspace shape before the single-network shape.
 */
#include "model/serialize.h"

#include <algorithm>
#include <cmath>

#include "model/json.h"

namespace orv::model {

namespace {

// Takes known fields out of an object; what is left, and known fields of an unexpected kind, are kept
// as extras so that writing the record back gives them again.
class FieldReader {
 public:
  // m_rest is initialised from the const reference, so the caller's object is never touched. Each
  // take removes its key from m_rest, so whatever is left at the end is exactly the fields no
  // reader asked for.
  explicit FieldReader(const Object& o) : m_rest(o) {}

  // Removes and returns the field, or gives empty when it is absent, so a second take of the same
  // key yields nothing.
  std::optional<Value> take(std::string_view key) { return m_rest.take(key); }
  // m_kept holds known fields whose value had the wrong kind; extras() puts them back beside the
  // untouched fields.
  void keep(std::string_view key, Value v) { m_kept.set(key, std::move(v)); }

  // A non-string value leaves out unchanged and is preserved as an extra rather than dropped.
  void text(std::string_view key, std::optional<std::string>& out) {
    if (auto v = take(key)) {
      if (v->isString())
        out = v->asString();
      else
        keep(key, std::move(*v));
    }
  }
  // The number is clamped in 64 bits before narrowing, so any stored number ends inside [lo, hi]:
  // with lo 1 and hi 24, a stored 100 becomes 24 and a stored 0 becomes 1.
  void integer(std::string_view key, std::optional<int>& out, int lo, int hi) {
    if (auto v = take(key)) {
      if (v->isNumber())
        out = static_cast<int>(std::clamp<std::int64_t>(v->asInt(), lo, hi));
      else
        keep(key, std::move(*v));
    }
  }
  void boolean(std::string_view key, std::optional<bool>& out) {
    if (auto v = take(key)) {
      if (v->isBool())
        out = v->asBool();
      else
        keep(key, std::move(*v));
    }
  }
  // Accepts every kind, so fields read this way are never kept as extras.
  void any(std::string_view key, std::optional<Value>& out) {
    if (auto v = take(key)) out = std::move(*v);
  }
  /// A list field, cut to at most `maxLen` entries; another kind is kept as it was.
  void list(std::string_view key, std::optional<Value>& out, std::size_t maxLen) {
    // An over-long array is cut in place before it is stored: 30 entries with maxLen 28 keep the
    // first 28. Values of other kinds are stored as they are.
    if (auto v = take(key)) {
      if (v->isArray()) {
        auto& a = v->asArray();
        if (a.size() > maxLen) a.resize(maxLen);
      }
      out = std::move(*v);
    }
  }

  // Moves m_rest out, so call it once and last. The kept fields were taken out of the rest
  // earlier, so adding them back restores them beside the leftovers.
  Object extras() {
    Object e = std::move(m_rest);
    for (auto& [k, v] : m_kept)
      e.set(k, v);
    return e;
  }

 private:
  Object m_rest;
  Object m_kept;
};

// Unset fields are left out entirely, so reading the output back gives them unset again.
void putText(Object& o, std::string_view key, const std::optional<std::string>& v) {
  if (v) o.set(key, *v);
}
template <class T>
void putValue(Object& o, std::string_view key, const std::optional<T>& v) {
  if (v) o.set(key, Value(*v));
}
// Called after the known fields are set, so extras follow them in the written object.
void putExtras(Object& o, const Object& extra) {
  for (const auto& [k, v] : extra)
    o.set(k, v);
}

constexpr std::size_t kMaxPortList = 28;  // 24 copper + 4 SFP ports
// Caps both a tab port's portCount and the number of links it keeps.
constexpr std::size_t kMaxTabLinks = 100;

Value configToValue(const DeviceConfig& c) {
  Object o;
  putText(o, "ipMode", c.ipMode);
  putText(o, "ipAddress", c.ipAddress);
  putText(o, "subnetMask", c.subnetMask);
  putText(o, "gateway", c.gateway);
  putText(o, "dns", c.dns);
  putValue(o, "firewall", c.firewall);
  putValue(o, "serverRoles", c.serverRoles);
  putValue(o, "wifi", c.wifi);
  putValue(o, "wifiAp", c.wifiAp);
  putValue(o, "routerNat", c.routerNat);
  putValue(o, "routerWan", c.routerWan);
  putExtras(o, c.extra);
  return o;
}

// Text fields of another kind become extras; the six structured fields accept any kind as they
// are.
DeviceConfig configFromObject(const Object& obj) {
  DeviceConfig c;
  FieldReader r(obj);
  r.text("ipMode", c.ipMode);
  r.text("ipAddress", c.ipAddress);
  r.text("subnetMask", c.subnetMask);
  r.text("gateway", c.gateway);
  r.text("dns", c.dns);
  r.any("firewall", c.firewall);
  r.any("serverRoles", c.serverRoles);
  r.any("wifi", c.wifi);
  r.any("wifiAp", c.wifiAp);
  r.any("routerNat", c.routerNat);
  r.any("routerWan", c.routerWan);
  c.extra = r.extras();
  return c;
}

Value portRefToValue(const PortRef& p) {
  Object o{{"deviceId", p.deviceId}, {"portIndex", p.portIndex}};
  putExtras(o, p.extra);
  return o;
}

// Never fails. A non-object, or a missing or non-numeric portIndex, gives -2. A number is clamped
// to [-2, 1000], so -5 gives -2 and 5000 gives 1000. A missing deviceId keeps its default.
PortRef portRefFromValue(const Value& v) {
  PortRef p;
  if (!v.isObject()) {
    p.portIndex = -2;  // no port: the cable is ignored by the engine
    return p;
  }
  FieldReader r(v.asObject());
  if (auto id = r.take("deviceId")) {
    if (id->isString())
      p.deviceId = id->asString();
    else
      r.keep("deviceId", *id);
  }
  if (auto idx = r.take("portIndex")) {
    if (idx->isNumber())
      p.portIndex = static_cast<int>(std::clamp<std::int64_t>(idx->asInt(), -2, 1000));
    else
      r.keep("portIndex", *idx), p.portIndex = -2;
  } else {
    p.portIndex = -2;
  }
  p.extra = r.extras();
  return p;
}

// Rejects null, non-numbers, NaN and infinities.
bool isFiniteNumber(const Value* v) {
  return v && v->isNumber() && std::isfinite(v->asDouble());
}

}  // namespace

// The fixed fields are always written and the optional ones only when set. The connector list and
// the tab port are rebuilt as arrays. Extras come last.
Value deviceToValue(const Device& d) {
  Object o;
  o.set("id", d.id);
  o.set("type", typeTag(d.type));
  o.set("label", d.label);
  o.set("x", d.x);
  o.set("y", d.y);
  o.set("config", configToValue(d.config));
  putText(o, "powerState", d.powerState);
  putValue(o, "portCount", d.portCount);
  putValue(o, "sfpPortCount", d.sfpPortCount);
  putValue(o, "managed", d.managed);
  putText(o, "switchLayer", d.switchLayer);
  putText(o, "managementIp", d.managementIp);
  putValue(o, "stpEnabled", d.stpEnabled);
  putValue(o, "stpPriority", d.stpPriority);
  putValue(o, "svis", d.svis);
  putValue(o, "portVlans", d.portVlans);
  putValue(o, "portModes", d.portModes);
  putValue(o, "portAllowedVlans", d.portAllowedVlans);
  putValue(o, "channelMembers", d.channelMembers);
  putValue(o, "portChannels", d.portChannels);
  putValue(o, "hasWifiAdapter", d.hasWifiAdapter);
  putValue(o, "hasCatPort", d.hasCatPort);
  if (d.wcdConnectors) {
    Array a;
    for (const auto& c : *d.wcdConnectors)
      a.emplace_back(c);
    o.set("wcdConnectors", std::move(a));
  }
  // The tab port's own extras are nested inside its object, mirroring how deviceFromValue reads
  // them.
  if (d.tabPort) {
    Array links;
    for (const auto& l : d.tabPort->links)
      links.emplace_back(l);
    Object tp{{"links", std::move(links)}};
    putExtras(tp, d.tabPort->extra);
    o.set("tabPort", std::move(tp));
  }
  putValue(o, "enterpriseRouter", d.enterpriseRouter);
  putValue(o, "firewallDevice", d.firewallDevice);
  putValue(o, "printer", d.printer);
  putValue(o, "orvPort", d.orvPort);
  putValue(o, "studentLock", d.studentLock);
  putValue(o, "pcFiles", d.pcFiles);
  putValue(o, "redirectedDocs", d.redirectedDocs);
  putValue(o, "fsCustomEntries", d.fsCustomEntries);
  putValue(o, "fsDeletedPaths", d.fsDeletedPaths);
  putValue(o, "pcPrinters", d.pcPrinters);
  putValue(o, "domainJoined", d.domainJoined);
  putValue(o, "domainName", d.domainName);
  putExtras(o, d.extra);
  return o;
}

// The whole record is refused unless id, type and label are strings, x and y are finite numbers,
// config is an object and the type tag is known.
std::optional<Device> deviceFromValue(const Value& v) {
  if (!v.isObject()) return std::nullopt;
  const Value* id = v.get("id");
  const Value* type = v.get("type");
  const Value* label = v.get("label");
  const Value* config = v.get("config");
  if (!id || !id->isString() || !type || !type->isString() || !label || !label->isString())
    return std::nullopt;
  if (!isFiniteNumber(v.get("x")) || !isFiniteNumber(v.get("y")) || !config || !config->isObject())
    return std::nullopt;
  auto tag = parseTypeTag(type->asString());
  if (!tag) return std::nullopt;

  Device d;
  // The validated fields are taken from the reader so that they do not reappear as extras. The
  // takes of x, y and config below cannot be empty because of the checks above.
  FieldReader r(v.asObject());
  r.take("id");
  r.take("type");
  r.take("label");
  d.id = id->asString();
  d.type = *tag;
  d.label = label->asString();
  d.x = r.take("x")->asDouble();
  d.y = r.take("y")->asDouble();
  d.config = configFromObject(r.take("config")->asObject());
  r.text("powerState", d.powerState);
  // Counts that size work are held to what the device can have, so a crafted file cannot make them huge.
  int maxPorts = 1000;
  // The caps depend on the type: a switch allows at most 24 ports, a WCD 5, a tab port 100,
  // anything else 1000.
  if (d.type == DeviceType::SWITCH) maxPorts = 24;
  if (d.type == DeviceType::WCD) maxPorts = 5;
  if (d.type == DeviceType::TAB_PORT) maxPorts = static_cast<int>(kMaxTabLinks);
  // Tab ports may have zero ports, while every other type has at least one. A switch stored with
  // 48 ports reads as 24, and one stored with 0 reads as 1.
  r.integer("portCount", d.portCount, d.type == DeviceType::TAB_PORT ? 0 : 1, maxPorts);
  r.integer("sfpPortCount", d.sfpPortCount, 0, 4);
  r.boolean("managed", d.managed);
  r.text("switchLayer", d.switchLayer);
  r.text("managementIp", d.managementIp);
  r.boolean("stpEnabled", d.stpEnabled);
  r.integer("stpPriority", d.stpPriority, 0, 65535);
  // svis may hold up to 4094 entries; the per-port lists are cut to kMaxPortList.
  r.list("svis", d.svis, 4094);
  r.list("portVlans", d.portVlans, kMaxPortList);
  r.list("portModes", d.portModes, kMaxPortList);
  r.list("portAllowedVlans", d.portAllowedVlans, kMaxPortList);
  r.list("channelMembers", d.channelMembers, kMaxPortList);
  r.list("portChannels", d.portChannels, kMaxPortList);
  r.boolean("hasWifiAdapter", d.hasWifiAdapter);
  r.boolean("hasCatPort", d.hasCatPort);
  // All or nothing: a non-array, or any non-string element, keeps the whole value as an extra.
  // Otherwise the first five strings are used, so 7 connectors read as 5.
  if (auto w = r.take("wcdConnectors")) {
    bool ok = w->isArray();
    if (ok)
      for (const auto& e : w->asArray())
        ok = ok && e.isString();
    if (ok) {
      d.wcdConnectors.emplace();
      for (const auto& e : w->asArray()) {
        if (d.wcdConnectors->size() >= 5) break;
        d.wcdConnectors->push_back(e.asString());
      }
    } else {
      r.keep("wcdConnectors", *w);
    }
  }
  // Accepted only as an object whose links are absent or are all strings. An absent links field
  // gives an empty list. At most kMaxTabLinks links are kept, and the tab port's other fields
  // become its own extras.
  if (auto tp = r.take("tabPort")) {
    const Value* links = tp->get("links");
    bool ok = tp->isObject() && (!links || links->isArray());
    if (ok && links)
      for (const auto& e : links->asArray())
        ok = ok && e.isString();
    if (ok) {
      TabPortInfo info;
      FieldReader tr(tp->asObject());
      tr.take("links");
      if (links)
        for (const auto& e : links->asArray())
          if (info.links.size() < kMaxTabLinks) info.links.push_back(e.asString());
      info.extra = tr.extras();
      d.tabPort = std::move(info);
    } else {
      r.keep("tabPort", *tp);
    }
  }
  // Any kind is accepted, but an object's modules array is cut to its first 4 entries.
  if (auto er = r.take("enterpriseRouter")) {
    if (er->isObject())
      if (Value* modules = er->asObject().find("modules");
          modules && modules->isArray() && modules->asArray().size() > 4)
        modules->asArray().resize(4);
    d.enterpriseRouter = std::move(*er);
  }
  r.any("firewallDevice", d.firewallDevice);
  r.any("printer", d.printer);
  r.any("orvPort", d.orvPort);
  r.any("studentLock", d.studentLock);
  r.any("pcFiles", d.pcFiles);
  r.any("redirectedDocs", d.redirectedDocs);
  r.any("fsCustomEntries", d.fsCustomEntries);
  r.any("fsDeletedPaths", d.fsDeletedPaths);
  r.any("pcPrinters", d.pcPrinters);
  r.any("domainJoined", d.domainJoined);
  r.any("domainName", d.domainName);
  d.extra = r.extras();
  return d;
}

// Waypoints are written as {x, y} objects, the only shape cableFromValue accepts back.
Value cableToValue(const Cable& c) {
  Object o;
  o.set("id", c.id);
  o.set("from", portRefToValue(c.from));
  o.set("to", portRefToValue(c.to));
  putText(o, "kind", c.kind);
  if (c.waypoints) {
    Array a;
    for (const auto& p : *c.waypoints)
      a.emplace_back(Object{{"x", p.x}, {"y", p.y}});
    o.set("waypoints", std::move(a));
  }
  putExtras(o, c.extra);
  return o;
}

// Only id, from and to must be present. A non-string id is turned into its compact JSON text for
// c.id, and the original value is also kept as an extra.
std::optional<Cable> cableFromValue(const Value& v) {
  if (!v.isObject() || !v.get("id") || !v.get("from") || !v.get("to")) return std::nullopt;
  Cable c;
  FieldReader r(v.asObject());
  auto id = r.take("id");
  if (id->isString())
    c.id = id->asString();
  else
    c.id = writeJson(*id, -1), r.keep("id", *id);
  // Bad endpoints do not reject the cable; they come back with portIndex -2.
  c.from = portRefFromValue(*r.take("from"));
  c.to = portRefFromValue(*r.take("to"));
  r.text("kind", c.kind);
  // All or nothing: each entry must be an object with exactly two keys, a finite x and a finite y.
  // One waypoint with an extra key keeps the whole list raw as an extra.
  if (auto w = r.take("waypoints")) {
    bool ok = w->isArray();
    if (ok)
      for (const auto& p : w->asArray())
        ok = ok && p.isObject() && p.asObject().size() == 2 && isFiniteNumber(p.get("x")) &&
             isFiniteNumber(p.get("y"));
    if (ok) {
      c.waypoints.emplace();
      for (const auto& p : w->asArray())
        c.waypoints->push_back({p.get("x")->asDouble(), p.get("y")->asDouble()});
    } else {
      r.keep("waypoints", *w);
    }
  }
  c.extra = r.extras();
  return c;
}

// Only the field of its kind is written: label for a shape, text otherwise.
Value annotationToValue(const Annotation& a) {
  Object o;
  o.set("id", a.id);
  o.set("kind", a.kind);
  o.set("x", a.x);
  o.set("y", a.y);
  o.set("width", a.width);
  o.set("height", a.height);
  if (a.kind == "shape")
    o.set("label", a.label);
  else
    o.set("text", a.text);
  o.set("style", a.style);
  putExtras(o, a.extra);
  return o;
}

// Requires a string id, kind "shape" or "text", and finite x, y, width and height. Otherwise
// nothing is returned.
std::optional<Annotation> annotationFromValue(const Value& v) {
  if (!v.isObject()) return std::nullopt;
  const Value* id = v.get("id");
  const Value* kind = v.get("kind");
  if (!id || !id->isString() || !kind || !kind->isString()) return std::nullopt;
  if (kind->asString() != "shape" && kind->asString() != "text") return std::nullopt;
  for (const char* k : {"x", "y", "width", "height"})
    if (!isFiniteNumber(v.get(k))) return std::nullopt;
  Annotation a;
  FieldReader r(v.asObject());
  a.id = r.take("id")->asString();
  a.kind = r.take("kind")->asString();
  a.x = r.take("x")->asDouble();
  a.y = r.take("y")->asDouble();
  a.width = r.take("width")->asDouble();
  a.height = r.take("height")->asDouble();
  const bool shape = a.kind == "shape";
  // Only the field of its kind is read; a non-string value there is dropped, not kept. The other
  // of label and text, if present, stays in the rest and becomes an extra.
  if (auto t = r.take(shape ? "label" : "text")) {
    if (t->isString()) (shape ? a.label : a.text) = t->asString();
  }
  // The style starts from the kind's default, and each key of a stored style object overrides it.
  // A style that is not an object is discarded.
  a.style = shape ? defaultShapeStyle() : defaultTextStyle();
  if (auto s = r.take("style"); s && s->isObject())
    for (const auto& [k, val] : s->asObject())
      a.style.set(k, val);
  a.extra = r.extras();
  return a;
}

Value defaultRestrictions() {
  return Object{{"addDevices", "all"},        {"allowedDeviceTypes", Array{}}, {"maxDevices", nullptr},
                {"deleteStartDevices", true}, {"moveStartDevices", true},      {"addCables", true},
                {"deleteStartCables", true}};
}

// Starts from the defaults and copies a field only when its type and value qualify. addDevices
// must be "all", "none" or "types". Non-string entries are dropped from allowedDeviceTypes.
// maxDevices must be a number of at least 1, so 0 leaves it null. Unknown keys are not copied.
Value normalizeRestrictions(const Value& v) {
  Value out = defaultRestrictions();
  if (!v.isObject()) return out;
  Object& o = out.asObject();
  if (const Value* a = v.get("addDevices");
      a && a->isString() && (a->asString() == "all" || a->asString() == "none" || a->asString() == "types"))
    o.set("addDevices", *a);
  if (const Value* t = v.get("allowedDeviceTypes"); t && t->isArray()) {
    Array types;
    for (const auto& e : t->asArray())
      if (e.isString()) types.push_back(e);
    o.set("allowedDeviceTypes", std::move(types));
  }
  if (const Value* m = v.get("maxDevices"); m && m->isNumber() && m->asInt() >= 1)
    o.set("maxDevices", m->asInt());
  for (const char* k : {"deleteStartDevices", "moveStartDevices", "addCables", "deleteStartCables"})
    if (const Value* b = v.get(k); b && b->isBool()) o.set(k, *b);
  return out;
}

namespace {

// False when unset or when the record normalises to the defaults, so a document with default
// restrictions writes none.
bool restrictionsDiffer(const std::optional<Value>& r) {
  return r && normalizeRestrictions(*r) != defaultRestrictions();
}

// bootingAsOn is true only for the unsaved snapshot.
Array devicesArray(const Document& doc, bool bootingAsOn) {
  Array a;
  a.reserve(doc.devices.size());
  for (const auto& d : doc.devices) {
    Value v = deviceToValue(d);
    if (bootingAsOn && d.powerState && *d.powerState == "booting") v.asObject().set("powerState", "on");
    a.push_back(std::move(v));
  }
  return a;
}

Array cablesArray(const Document& doc) {
  Array a;
  a.reserve(doc.cables.size());
  for (const auto& c : doc.cables)
    a.push_back(cableToValue(c));
  return a;
}

Array annotationsArray(const Document& doc) {
  Array a;
  for (const auto& an : doc.annotations)
    a.push_back(annotationToValue(an));
  return a;
}

// When written, restrictions are the stored record as it is, not its normalised form.
void putTaskFields(Object& o, const Document& doc) {
  if (restrictionsDiffer(doc.restrictions)) o.set("restrictions", *doc.restrictions);
  if (doc.taskDraft) o.set("taskDraft", *doc.taskDraft);
}

// kNotJson is used when the text does not parse, and kNoNetwork when it parses but holds no
// acceptable network.
const Message kNotJson{"app.konHetBestandNiet", {}, {}};
const Message kNoNetwork{"app.konHetBestandNiet2", {}, {}};

// Devices and cables must both be arrays, and one bad device or cable refuses the whole network.
// Bad annotations are skipped one by one. Restrictions are kept only when they are an object, and
// taskDraft when it is not null.
std::optional<Document> networkFromValue(const Value& v) {
  if (!v.isObject()) return std::nullopt;
  const Value* devices = v.get("devices");
  const Value* cables = v.get("cables");
  if (!devices || !devices->isArray() || !cables || !cables->isArray()) return std::nullopt;
  Document doc;
  for (const auto& e : devices->asArray()) {
    auto d = deviceFromValue(e);
    if (!d) return std::nullopt;
    doc.devices.push_back(std::move(*d));
  }
  for (const auto& e : cables->asArray()) {
    auto c = cableFromValue(e);
    if (!c) return std::nullopt;
    doc.cables.push_back(std::move(*c));
  }
  if (const Value* anns = v.get("annotations"); anns && anns->isArray())
    for (const auto& e : anns->asArray())
      if (auto a = annotationFromValue(e)) doc.annotations.push_back(std::move(*a));
  if (const Value* r = v.get("restrictions"); r && r->isObject()) doc.restrictions = *r;
  if (const Value* t = v.get("taskDraft"); t && !t->isNull()) doc.taskDraft = *t;
  return doc;
}

}  // namespace

Value tabDocumentValue(const Document& doc) {
  Object o{{"version", 1}};
  o.set("devices", devicesArray(doc, false));
  o.set("cables", cablesArray(doc));
  o.set("annotations", annotationsArray(doc));
  putTaskFields(o, doc);
  return o;
}

std::string writeTabDocument(const Document& doc) {
  return writeJson(tabDocumentValue(doc), 2);
}

// Each tab's doc pointer is dereferenced, so it must not be null.
Value workspaceDocumentValue(const std::vector<NamedTab>& tabs) {
  Array a;
  for (const auto& t : tabs) {
    Object o{{"id", t.id}, {"name", t.name}};
    o.set("devices", devicesArray(*t.doc, false));
    o.set("cables", cablesArray(*t.doc));
    o.set("annotations", annotationsArray(*t.doc));
    putTaskFields(o, *t.doc);
    a.push_back(std::move(o));
  }
  return Object{{"version", 1}, {"tabs", std::move(a)}};
}

std::string writeWorkspaceDocument(const std::vector<NamedTab>& tabs) {
  return writeJson(workspaceDocumentValue(tabs), 2);
}

// Unlike the tab document, this form leaves out restrictions and taskDraft.
std::string writeJsonExport(const Document& doc) {
  Object o{{"version", 1}};
  o.set("devices", devicesArray(doc, false));
  o.set("cables", cablesArray(doc));
  o.set("annotations", annotationsArray(doc));
  return writeJson(o, 2);
}

namespace {

// One record as the compact snapshot writes it.
std::string deviceSnapshot(const Device& d) {
  // Treats booting devices as on, just as devicesArray does for the unsaved snapshot.
  Value v = deviceToValue(d);
  if (d.powerState && *d.powerState == "booting") v.asObject().set("powerState", "on");
  return writeJson(v, -1);
}

// Records at the same place are the same when shared, else when their compact forms are.
template <class T, class Write>
bool sameRecords(const SharedList<T>& a, const SharedList<T>& b, Write write) {
  // Different sizes mean different lists. Records shared at the same index are not written out at
  // all.
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (!a.sharesWith(b, i) && write(a[i]) != write(b[i])) return false;
  return true;
}

}  // namespace

// If the task fields are not equal as stored, they are compared in the form putTaskFields writes.
// Unset restrictions and restrictions equal to the defaults therefore both write nothing and count
// as the same.
bool sameUnsavedSnapshot(const Document& a, const Document& b) {
  if (!sameRecords(a.devices, b.devices, deviceSnapshot)) return false;
  auto cable = [](const Cable& c) { return writeJson(cableToValue(c), -1); };
  if (!sameRecords(a.cables, b.cables, cable)) return false;
  auto annotation = [](const Annotation& an) { return writeJson(annotationToValue(an), -1); };
  if (!sameRecords(a.annotations, b.annotations, annotation)) return false;
  if (a.restrictions == b.restrictions && a.taskDraft == b.taskDraft) return true;
  Object ta, tb;
  putTaskFields(ta, a);
  putTaskFields(tb, b);
  return writeJson(ta, -1) == writeJson(tb, -1);
}

std::string unsavedSnapshot(const Document& doc) {
  Object o;
  o.set("devices", devicesArray(doc, true));
  o.set("cables", cablesArray(doc));
  // Annotations are written only when there are any. sameRecords still treats two empty lists as
  // equal.
  if (!doc.annotations.empty()) o.set("annotations", annotationsArray(doc));
  putTaskFields(o, doc);
  return writeJson(o, -1);
}

// The error starts as kNoNetwork and is cleared only on success. The workspace shape is tried only
// for a non-empty tabs array. If any tab lacks a text name or fails as a network, the root itself
// is read as one network instead. A tab's id is optional.
ReadResult readDocumentValue(const Value& root) {
  ReadResult res;
  res.error = kNoNetwork;
  if (!root.isObject()) return res;
  // A workspace: a non-empty list of tabs, each named and a valid network. Otherwise the record may still
  // be one network itself.
  if (const Value* tabs = root.get("tabs"); tabs && tabs->isArray() && !tabs->asArray().empty()) {
    std::vector<ReadTab> out;
    bool valid = true;
    for (const auto& t : tabs->asArray()) {
      const Value* name = t.get("name");
      auto doc = name && name->isString() ? networkFromValue(t) : std::nullopt;
      if (!doc) {
        valid = false;
        break;
      }
      ReadTab rt;
      if (const Value* id = t.get("id"); id && id->isString()) rt.id = id->asString();
      rt.name = name->asString();
      rt.doc = std::move(*doc);
      out.push_back(std::move(rt));
    }
    if (valid) {
      res.kind = ReadResult::Kind::Workspace;
      res.tabs = std::move(out);
      res.error = {};
      return res;
    }
  }
  auto doc = networkFromValue(root);
  if (!doc) return res;
  res.kind = ReadResult::Kind::Network;
  res.network = std::move(*doc);
  res.error = {};
  return res;
}

// On a parse failure the result stays Refused and carries kNotJson.
ReadResult readDocument(std::string_view text) {
  auto v = parseJson(text);
  if (!v) {
    ReadResult res;
    res.error = kNotJson;
    return res;
  }
  return readDocumentValue(*v);
}

}  // namespace orv::model
