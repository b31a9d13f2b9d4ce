#include "cli/script.h"

#include <cmath>
#include <fstream>

#include "base/text.h"
#include "engine/ip_table.h"
#include "engine/links.h"
#include "model/catalog.h"
#include "model/json.h"
#include "model/operations.h"
#include "model/ports.h"
#include "model/serialize.h"

namespace orv::cli {

namespace {

// The view the headless program "shows": where a device placed without a position goes.
constexpr double kViewWidth = 1200;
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

// A frame is named by its label, a text box by its text.
const std::string& annotationName(const model::Annotation& a) {
  return a.kind == "shape" ? a.label : a.text;
}

// The first frame or text box with the name, matched trimmed and without regard to case.
const model::Annotation* findAnnotation(const model::Document& doc, std::string_view name) {
  const std::string want = toLower(trim(name));
  for (const auto& a : doc.annotations)
    if (toLower(trim(annotationName(a))) == want) return &a;
  return nullptr;
}

std::string numberText(double v) {
  return model::writeJson(Value(v));
}

std::string endText(const model::Document& doc, const model::PortRef& p) {
  const model::Device* d = doc.findDevice(p.deviceId);
  if (!d) return p.deviceId + ":" + std::to_string(p.portIndex);
  return d->label + ":" + model::portName(*d, p.portIndex);
}

}  // namespace

void printTab(std::ostream& out, const std::string& id, const std::string& name, const model::Document& doc) {
  out << "tab " << id << " \"" << name << "\": " << doc.devices.size() << " devices, " << doc.cables.size()
      << " cables, " << doc.annotations.size() << " annotations\n";
  for (const auto& d : doc.devices)
    out << "  device " << d.id << " " << model::typeTag(d.type) << " " << d.label << "\n";
  for (const auto& c : doc.cables)
    out << "  cable " << c.id << " " << endText(doc, c.from) << " - " << endText(doc, c.to) << " "
        << c.kind.value_or("untyped") << "\n";
  for (const auto& a : doc.annotations)
    out << "  " << (a.kind == "shape" ? "frame " : "text ") << a.id << " \"" << annotationName(a) << "\" at "
        << numberText(a.x) << " " << numberText(a.y) << ", " << numberText(a.width) << " × "
        << numberText(a.height) << "\n";
}

std::vector<std::string> splitWords(std::string_view line) {
  // A word that starts with a double quote runs to the closing quote (the quotes are dropped). Inside
  // other words quotes are kept, and blanks within quotes, braces or brackets do not split, so JSON
  // values stay whole: set R enterpriseRouter={"interfaces": {}}.
  std::vector<std::string> words;
  std::size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && (line[i] == ' ' || line[i] == '\t'))
      ++i;
    if (i >= line.size()) break;
    std::string word;
    if (line[i] == '"') {
      ++i;
      while (i < line.size() && line[i] != '"')
        word += line[i++];
      if (i < line.size()) ++i;
      // Text right after the closing quote belongs to the same word.
      while (i < line.size() && line[i] != ' ' && line[i] != '\t')
        word += line[i++];
      words.push_back(word);
      continue;
    }
    int depth = 0;
    bool inString = false;
    while (i < line.size()) {
      char c = line[i];
      if (!inString && depth == 0 && (c == ' ' || c == '\t')) break;
      if (inString) {
        if (c == '\\' && i + 1 < line.size()) {
          word += c;
          c = line[++i];
        } else if (c == '"') {
          inString = false;
        }
      } else if (c == '"') {
        inString = true;
      } else if (c == '{' || c == '[') {
        ++depth;
      } else if ((c == '}' || c == ']') && depth > 0) {
        --depth;
      }
      word += c;
      ++i;
    }
    words.push_back(word);
  }
  return words;
}

ScriptRunner::ScriptRunner(app::Application& app, std::ostream& out, std::ostream& err)
    : m_app(app), m_out(out), m_err(err) {
  m_app.onNotice = [this](const app::Notice& n) { m_out << m_app.text(n.message) << "\n"; };
}

bool ScriptRunner::fail(const std::string& what) {
  m_err << "orv: line " << m_lineNo << ": " << what << ": " << m_line << "\n";
  return false;
}

const model::Device* ScriptRunner::device(const std::string& label) {
  const model::Device* d = m_app.document().findByLabel(label);
  if (!d) fail("no device labelled '" + label + "'");
  return d;
}

bool ScriptRunner::portRef(const std::string& text, model::PortRef& out) {
  auto colon = text.rfind(':');
  if (colon == std::string::npos) return fail("expected LABEL:PORT, got '" + text + "'");
  const model::Device* d = device(text.substr(0, colon));
  if (!d) return false;
  int port = model::findPort(*d, text.substr(colon + 1));
  if (port < 0) return fail("no port '" + text.substr(colon + 1) + "' on " + d->label);
  out = {d->id, port, {}};
  return true;
}

bool ScriptRunner::number(const std::string& text, double& out) {
  auto v = model::parseJson(text);
  if (!v || !v->isNumber()) return fail("expected a number, got '" + text + "'");
  out = v->asDouble();
  return true;
}

bool ScriptRunner::item(const std::string& label, app::Selection& into) {
  const model::Document& doc = m_app.document();
  if (const model::Device* d = doc.findByLabel(label)) {
    into.devices.push_back(d->id);
    return true;
  }
  if (const model::Annotation* a = findAnnotation(doc, label)) {
    into.annotations.push_back(a->id);
    return true;
  }
  auto colon = label.rfind(':');
  if (colon != std::string::npos && doc.findByLabel(label.substr(0, colon))) {
    model::PortRef p;
    if (!portRef(label, p)) return false;
    const model::Cable* c = doc.cableAt(p.deviceId, p.portIndex);
    if (!c) return fail("no cable at " + label);
    into.cables.push_back(c->id);
    return true;
  }
  return fail("no device, frame or text box labelled '" + label + "'");
}

const model::Tab* ScriptRunner::tabNamed(const std::string& name) {
  // The shown workspace first, then the others in order.
  const std::string want = toLower(trim(name));
  auto in = [&](const app::WorkspaceState& ws) -> const model::Tab* {
    for (const auto& t : ws.tabs)
      if (toLower(trim(t.name)) == want) return &t;
    return nullptr;
  };
  if (const model::Tab* t = in(m_app.activeWorkspace())) return t;
  for (const auto& ws : m_app.workspaces())
    if (const model::Tab* t = in(ws)) return t;
  fail("no tab named '" + name + "'");
  return nullptr;
}

const app::WorkspaceState* ScriptRunner::workspaceNamed(const std::string& name) {
  const std::string want = toLower(trim(name));
  for (const auto& ws : m_app.workspaces())
    if (toLower(trim(ws.workspace.name)) == want) return &ws;
  fail("no workspace named '" + name + "'");
  return nullptr;
}

void ScriptRunner::printAnnotation(const std::string& id) {
  for (const auto& a : m_app.document().annotations)
    if (a.id == id) m_out << annotationName(a) << " " << id << "\n";
}

int ScriptRunner::runLines(const std::vector<std::string>& lines) {
  for (const auto& l : lines)
    if (!runLine(l)) return 2;
  return 0;
}

bool ScriptRunner::runLine(std::string_view line) {
  ++m_lineNo;
  m_line = trim(line);
  if (m_line.empty() || m_line[0] == '#') return true;
  auto w = splitWords(m_line);
  if (w.empty()) return true;
  const std::string& verb = w[0];
  if (verb == "place") return doPlace(w);
  if (verb == "connect") return doConnect(w);
  if (verb == "disconnect") return doDisconnect(w);
  if (verb == "set") return doSet(w);
  if (verb == "save") return doSet(w, true);
  if (verb == "printer") return doPrinter(w);
  if (verb == "capture") return doCapture(w);
  if (verb == "power") return doPower(w);
  if (verb == "rename") return doRename(w);
  if (verb == "delete") return doDelete(w);
  if (verb == "setting") return doSetting(w);
  if (verb == "wait") return doWait(w);
  if (verb == "show") return doShow(w);
  if (verb == "export") return doExport(w);
  if (verb == "state") return doState(w);
  if (verb == "iptable") return doIpTable(w);
  if (verb == "ping" || verb == "tracert") return doPing(w);
  if (verb == "info") return doInfo(w);
  if (verb == "tabs") return doTabs(w);
  if (verb == "tab") return doTab(w);
  if (verb == "workspace") return doWorkspace(w);
  if (verb == "undo" || verb == "redo") return doUndo(w);
  if (verb == "select") return doSelect(w);
  if (verb == "copy" || verb == "cut") return doClipboard(w);
  if (verb == "paste") return doPaste(w);
  if (verb == "delete-selection") return doDeleteSelection(w);
  if (verb == "move") return doMove(w);
  if (verb == "frame") return doFrame(w);
  if (verb == "frame-around") return doFrameAround(w);
  if (verb == "text") return doText(w);
  if (verb == "style") return doStyle(w);
  return fail("unknown action '" + verb + "'");
}

bool ScriptRunner::doPlace(const std::vector<std::string>& w) {
  if (w.size() != 2 && w.size() != 4) return fail("usage: place ITEM [X Y]");
  const model::ToolboxItem* item = model::findToolboxItem(w[1]);
  if (!item || !item->type) return fail("unknown device item '" + w[1] + "'");
  double x, y;
  if (w.size() == 4) {
    auto px = model::parseJson(w[2]), py = model::parseJson(w[3]);
    if (!px || !py || !px->isNumber() || !py->isNumber()) return fail("X and Y must be numbers");
    x = px->asDouble();
    y = py->asDouble();
  } else {
    model::Point p = model::clickPlacementPoint(0, 0, kViewWidth, kViewHeight, m_app.document().devices);
    x = p.x;
    y = p.y;
  }
  if (auto id = m_app.placeDevice(w[1], x, y))
    m_out << m_app.document().findDevice(*id)->label << " " << *id << "\n";
  return true;
}

bool ScriptRunner::doConnect(const std::vector<std::string>& w) {
  if (w.size() != 3 && w.size() != 4) return fail("usage: connect LABEL:PORT LABEL:PORT [KIND]");
  model::PortRef a, b;
  if (!portRef(w[1], a) || !portRef(w[2], b)) return false;
  std::string savedKind = m_app.toolboxCableKind();
  bool savedAuto = m_app.toolboxAutoCable();
  if (w.size() == 4) {
    if (w[3] == "auto") {
      m_app.setToolboxAutoCable(true);
    } else if (w[3] == "cat-straight" || w[3] == "cat-cross" || w[3] == "fiber") {
      m_app.setToolboxAutoCable(false);
      m_app.setToolboxCableKind(w[3]);
    } else {
      return fail("unknown cable kind '" + w[3] + "' (cat-straight, cat-cross, fiber or auto)");
    }
  }
  m_app.connectPorts(a, b);
  m_app.setToolboxCableKind(savedKind);
  m_app.setToolboxAutoCable(savedAuto);
  return true;
}

bool ScriptRunner::doDisconnect(const std::vector<std::string>& w) {
  if (w.size() != 2) return fail("usage: disconnect LABEL:PORT");
  model::PortRef p;
  if (!portRef(w[1], p)) return false;
  if (const model::Cable* c = m_app.document().cableAt(p.deviceId, p.portIndex)) m_app.deleteCables({c->id});
  return true;
}

bool ScriptRunner::doSet(const std::vector<std::string>& w, bool window) {
  if (w.size() < 3)
    return fail(window ? "usage: save LABEL FIELD=VALUE ..." : "usage: set LABEL FIELD=VALUE ...");
  const model::Device* d = device(w[1]);
  if (!d) return false;
  Value record = model::deviceToValue(*d);
  Object& obj = record.asObject();
  for (std::size_t i = 2; i < w.size(); ++i) {
    auto eq = w[i].find('=');
    if (eq == std::string::npos || eq == 0) return fail("expected FIELD=VALUE, got '" + w[i] + "'");
    std::string field = w[i].substr(0, eq);
    std::string text = w[i].substr(eq + 1);
    if (!isConfigField(field) && !isDeviceField(field)) return fail("unknown field '" + field + "'");
    Value value;
    if (isTextField(field)) {
      value = text;
    } else {
      auto parsed = model::parseJson(text);
      if (!parsed) return fail("the value of " + field + " is not JSON: '" + text + "'");
      value = *parsed;
    }
    if (field == "label" && value.isString())
      value = model::cutText(value.asString(),
                             static_cast<std::size_t>(std::max(0, m_app.settings().maxDeviceNameLength)));
    if (isConfigField(field))
      obj["config"].asObject().set(field, value);
    else
      obj.set(field, value);
  }
  auto edited = model::deviceFromValue(record);
  if (!edited) return fail("the values do not make a valid device");
  if (window)
    m_app.saveDeviceSettings(d->id, *edited);
  else
    m_app.applyDeviceSettings(d->id, *edited);
  return true;
}

bool ScriptRunner::doPrinter(const std::vector<std::string>& w) {
  if (w.size() != 3 || (w[2] != "refill" && w[2] != "toner" && w[2] != "clear"))
    return fail("usage: printer LABEL refill|toner|clear");
  const model::Device* d = device(w[1]);
  if (!d) return false;
  if (d->type != model::DeviceType::PRINTER) return fail("'" + w[1] + "' is not a network printer");
  const std::string id = d->id;
  if (w[2] == "refill") m_app.refillPaper(id);
  if (w[2] == "toner") m_app.replaceToner(id);
  if (w[2] == "clear") m_app.clearPrintJobs(id);
  return true;
}

bool ScriptRunner::doPower(const std::vector<std::string>& w) {
  if (w.size() != 3) return fail("usage: power LABEL on|off|restart");
  const model::Device* d = device(w[1]);
  if (!d) return false;
  model::PowerAction a;
  if (w[2] == "on")
    a = model::PowerAction::On;
  else if (w[2] == "off")
    a = model::PowerAction::Off;
  else if (w[2] == "restart")
    a = model::PowerAction::Restart;
  else
    return fail("power takes on, off or restart");
  m_app.setPower({d->id}, a);
  return true;
}

bool ScriptRunner::doRename(const std::vector<std::string>& w) {
  if (w.size() != 3) return fail("usage: rename LABEL NEW (quote names with blanks)");
  const model::Device* d = device(w[1]);
  if (!d) return false;
  m_app.renameDevice(d->id, w[2]);
  return true;
}

bool ScriptRunner::doDelete(const std::vector<std::string>& w) {
  if (w.size() < 2) return fail("usage: delete LABEL ... [restore]");
  bool restore = w.size() > 2 && w.back() == "restore";
  std::vector<std::string> ids;
  for (std::size_t i = 1; i < w.size() - (restore ? 1 : 0); ++i) {
    const model::Device* d = device(w[i]);
    if (!d) return false;
    ids.push_back(d->id);
  }
  m_app.deleteDevices(ids, restore);
  return true;
}

bool ScriptRunner::doSetting(const std::vector<std::string>& w) {
  if (w.size() < 2) return fail("usage: setting KEY=VALUE");
  std::string rest = m_line.substr(m_line.find("setting") + 7);
  rest = trim(rest);
  auto eq = rest.find('=');
  if (eq == std::string::npos) return fail("usage: setting KEY=VALUE");
  std::string key = trim(rest.substr(0, eq));
  std::string text = rest.substr(eq + 1);
  if (!model::isSettingName(key)) return fail("unknown setting '" + key + "'");
  const Value defaults = model::settingsToValue(model::Settings{});
  const Value* def = defaults.get(key);
  Value value;
  if (def && def->isString()) {
    value = text;
  } else {
    auto parsed = model::parseJson(text);
    if (!parsed) return fail("the value of " + key + " is not JSON: '" + text + "'");
    value = *parsed;
  }
  if (!m_app.settingsProvider().updateSettings(Object{{key, value}}))
    return fail("the value of " + key + " has the wrong kind");
  return true;
}

bool ScriptRunner::doWait(const std::vector<std::string>& w) {
  if (w.size() != 2) return fail("usage: wait SECONDS");
  auto v = model::parseJson(w[1]);
  if (!v || !v->isNumber() || v->asDouble() < 0) return fail("wait takes a number of seconds");
  m_app.advanceClock(static_cast<std::int64_t>(std::llround(v->asDouble() * 1000)));
  return true;
}

bool ScriptRunner::doShow(const std::vector<std::string>& w) {
  if (w.size() != 2) return fail("usage: show LABEL");
  const model::Document& doc = m_app.document();
  if (const model::Device* d = doc.findByLabel(w[1])) {
    m_out << model::writeJson(model::deviceToValue(*d), 2) << "\n";
    return true;
  }
  if (const model::Annotation* a = findAnnotation(doc, w[1])) {
    m_out << model::writeJson(model::annotationToValue(*a), 2) << "\n";
    return true;
  }
  return fail("no device, frame or text box labelled '" + w[1] + "'");
}

bool ScriptRunner::doExport(const std::vector<std::string>& w) {
  if (w.size() != 2) return fail("usage: export FILE");
  std::ofstream f(w[1], std::ios::binary | std::ios::trunc);
  if (!f) return fail("cannot write '" + w[1] + "'");
  f << m_app.exportActiveTab() << "\n";
  if (!f) return fail("cannot write '" + w[1] + "'");
  return true;
}

bool ScriptRunner::doState(const std::vector<std::string>& w) {
  if (w.size() != 1) return fail("usage: state");
  const engine::NetworkState& net = m_app.network();
  for (const auto& d : net.devices)
    for (int p = 0; p < model::portCount(d); ++p)
      m_out << "port " << d.label << " " << model::portName(d, p) << " "
            << engine::portStateName(engine::portState(net, d, p)) << "\n";
  auto end = [&](const model::PortRef& r) {
    const model::Device* d = net.device(r.deviceId);
    return d ? d->label + ":" + model::portName(*d, r.portIndex) : r.deviceId;
  };
  for (const auto& c : net.allCables) {
    auto look = engine::cableLook(net, c, m_app.settings().showNetworkWarnings);
    m_out << "cable " << c.id << " " << end(c.from) << " - " << end(c.to) << " " << look.colorName() << " "
          << (engine::cableActive(net, c) ? "active" : "inactive");
    Message problem = engine::cableProblemOf(net, c);
    if (!problem.empty()) m_out << " " << m_app.text(problem);
    m_out << "\n";
  }
  for (const auto& warning : net.warnings)
    m_out << "warning " << m_app.text(warning) << "\n";
  return true;
}

bool ScriptRunner::doPing(const std::vector<std::string>& w) {
  if (w.size() != 3) return fail("usage: " + w[0] + " LABEL TARGET");
  const model::Device* d = device(w[1]);
  if (!d) return false;
  // The run plays out on the simulated clock, so its capture records are written as in the window.
  const app::PingRun& run = m_app.startPingRun(d->id, w[2], w[0] != "ping");
  const int id = run.id;
  while (m_app.pingRun() && m_app.pingRun()->id == id && !m_app.pingRun()->doneAt(m_app.nowMs()))
    m_app.advanceClock(m_app.pingRun()->doneMs - m_app.nowMs());
  if (const app::PingRun* done = m_app.pingRun(); done && done->id == id)
    for (const auto& line : done->logAt(m_app.nowMs()))
      m_out << m_app.text(line) << "\n";
  return true;
}

bool ScriptRunner::doCapture(const std::vector<std::string>& w) {
  if (w.size() != 2 && !(w.size() == 3 && (w[2] == "pause" || w[2] == "record" || w[2] == "clear")))
    return fail("usage: capture LABEL [pause|record|clear]");
  const model::Device* d = device(w[1]);
  if (!d) return false;
  if (w.size() == 3) {
    if (w[2] == "clear")
      m_app.clearCaptureView(d->id);
    else
      m_app.setCaptureRecording(d->id, w[2] == "record");
    return true;
  }
  std::size_t n = 0;
  for (const auto& o : m_app.captures().observerView(d->id)) {
    const auto& r = *o.record;
    auto dash = [](const std::string& s) { return s.empty() ? std::string("-") : s; };
    m_out << ++n << "  " << r.protocol << "  " << o.srcMac << " > " << o.dstMac << "  " << dash(r.srcIp)
          << " > " << dash(r.dstIp) << "  " << m_app.text(r.info) << "\n";
  }
  return true;
}

bool ScriptRunner::doIpTable(const std::vector<std::string>& w) {
  if (w.size() != 1) return fail("usage: iptable");
  const auto& s = m_app.settings();
  auto shown = [&](const char* column) {
    if (std::string_view(column) == "name") return true;
    const Value* v = s.ipTableColumns.find(column);
    return !v || !v->isBool() || v->asBool();
  };
  const bool advanced = s.ipTableAdvancedToggle, domain = s.ipTableDomainToggle;
  struct Column {
    const char* key;
    const char* title;
    bool visible;
  };
  const Column columns[] = {{"name", "ui.naam", true},
                            {"type", "ui.type", shown("type")},
                            {"ip", "ui.ipAdres", shown("ip")},
                            {"mask", "ui.subnetmasker", shown("mask")},
                            {"segment", "ui.segment", shown("segment")},
                            {"domain", "ui.domein", domain && shown("domain")},
                            {"vlan", "ui.vlan", advanced && shown("vlan")},
                            {"mac", "ui.mac", advanced && shown("mac")},
                            {"connections", "ui.verbonden", advanced && shown("connections")},
                            {"status", "ui.status", shown("status")}};
  auto rows = engine::ipTableRows(m_app.network());
  if (rows.empty()) {
    m_out << m_app.text({"ui.plaatsEerstApparatenOp", {}, {}}) << "\n";
    return true;
  }
  std::vector<std::vector<std::string>> table;
  std::vector<std::string> header;
  for (const auto& c : columns)
    if (c.visible) header.push_back(m_app.text({c.title, {}, {}}));
  table.push_back(header);
  for (const auto& r : rows) {
    std::vector<std::string> line;
    for (const auto& c : columns) {
      if (!c.visible) continue;
      std::string_view k = c.key;
      if (k == "name")
        line.push_back((r.conflict ? "! " : "") + r.label);
      else if (k == "type")
        line.push_back(r.type);
      else if (k == "ip")
        line.push_back(r.ipAddress);
      else if (k == "mask")
        line.push_back(r.subnetMask);
      else if (k == "segment")
        line.push_back(m_app.text(r.segment));
      else if (k == "domain")
        line.push_back(m_app.text(r.domain));
      else if (k == "vlan")
        line.push_back(m_app.text(r.vlan));
      else if (k == "mac")
        line.push_back(r.mac);
      else if (k == "connections") {
        std::string joined;
        for (const auto& m : r.connected)
          joined += (joined.empty() ? "" : "; ") + m_app.text(m);
        line.push_back(joined.empty() ? "-" : joined);
      } else if (k == "status")
        line.push_back(m_app.text(r.status));
    }
    table.push_back(line);
  }
  // Columns padded to their widest cell (counted in characters, not bytes).
  auto width = [](const std::string& t) {
    std::size_t n = 0;
    for (unsigned char ch : t)
      n += (ch & 0xC0) != 0x80;
    return n;
  };
  std::vector<std::size_t> widths(header.size(), 0);
  for (const auto& line : table)
    for (std::size_t i = 0; i < line.size(); ++i)
      widths[i] = std::max(widths[i], width(line[i]));
  for (const auto& line : table) {
    std::string out;
    for (std::size_t i = 0; i < line.size(); ++i) {
      out += line[i];
      if (i + 1 < line.size()) out += std::string(widths[i] - width(line[i]) + 2, ' ');
    }
    m_out << out << "\n";
  }
  return true;
}

bool ScriptRunner::doInfo(const std::vector<std::string>& w) {
  if (w.size() != 1) return fail("usage: info");
  printTab(m_out, m_app.activeTab().id, m_app.activeTab().name, m_app.document());
  return true;
}

bool ScriptRunner::doTabs(const std::vector<std::string>& w) {
  if (w.size() != 1) return fail("usage: tabs");
  // As the tab strip shows them: the shown ones marked, a dot after unsaved changes.
  const std::string& shownWs = m_app.activeWorkspace().workspace.id;
  const std::string& shownTab = m_app.activeTab().id;
  for (const auto& ws : m_app.workspaces()) {
    m_out << (ws.workspace.id == shownWs ? "* " : "  ") << ws.workspace.name
          << (m_app.workspaceUnsaved(ws) ? " •" : "") << "\n";
    for (const auto& t : ws.tabs)
      m_out << (t.id == shownTab ? "  * " : "    ") << t.name << (m_app.tabUnsaved(t) ? " •" : "") << "\n";
  }
  return true;
}

bool ScriptRunner::doTab(const std::vector<std::string>& w) {
  const std::string usage = "usage: tab new | rename NAME | duplicate [NAME] | close [NAME] | switch NAME";
  if (w.size() < 2 || w.size() > 3) return fail(usage);
  const std::string& what = w[1];
  const bool named = w.size() == 3;
  if (what == "new" && !named) {
    if (m_app.newTab()) m_out << m_app.activeTab().name << "\n";
    return true;
  }
  if (what == "rename" && named) {
    m_app.renameTab(m_app.activeTab().id, w[2]);
    return true;
  }
  if (what == "duplicate" || what == "close" || (what == "switch" && named)) {
    const model::Tab* tab = named ? tabNamed(w[2]) : &m_app.activeTab();
    if (!tab) return false;
    const std::string id = tab->id;
    if (what == "duplicate") {
      if (m_app.duplicateTab(id)) m_out << m_app.activeTab().name << "\n";
    } else if (what == "close") {
      m_app.removeTab(id);
    } else {
      m_app.switchTab(id);
    }
    return true;
  }
  return fail(usage);
}

bool ScriptRunner::doWorkspace(const std::vector<std::string>& w) {
  const std::string usage =
      "usage: workspace new | rename NAME | duplicate [NAME] | close [NAME] | switch NAME";
  if (w.size() < 2 || w.size() > 3) return fail(usage);
  const std::string& what = w[1];
  const bool named = w.size() == 3;
  if (what == "new" && !named) {
    if (m_app.newWorkspace()) m_out << m_app.activeWorkspace().workspace.name << "\n";
    return true;
  }
  if (what == "rename" && named) {
    m_app.renameWorkspace(m_app.activeWorkspace().workspace.id, w[2]);
    return true;
  }
  if (what == "duplicate" || what == "close" || (what == "switch" && named)) {
    const app::WorkspaceState* ws = named ? workspaceNamed(w[2]) : &m_app.activeWorkspace();
    if (!ws) return false;
    const std::string id = ws->workspace.id;
    if (what == "duplicate") {
      if (m_app.duplicateWorkspace(id)) m_out << m_app.activeWorkspace().workspace.name << "\n";
    } else if (what == "close") {
      m_app.removeWorkspace(id);
    } else {
      m_app.switchWorkspace(id);
    }
    return true;
  }
  return fail(usage);
}

bool ScriptRunner::doUndo(const std::vector<std::string>& w) {
  if (w.size() != 1) return fail("usage: " + w[0]);
  // With nothing to undo or redo the menu item is disabled: nothing happens.
  if (w[0] == "undo")
    m_app.undo();
  else
    m_app.redo();
  return true;
}

bool ScriptRunner::doSelect(const std::vector<std::string>& w) {
  app::Selection s;
  for (std::size_t i = 1; i < w.size(); ++i)
    if (!item(w[i], s)) return false;
  m_app.setSelection(std::move(s));
  return true;
}

bool ScriptRunner::doClipboard(const std::vector<std::string>& w) {
  if (w[0] == "copy") {
    if (w.size() != 1) return fail("usage: copy");
    m_app.copySelection();
    return true;
  }
  if (w.size() > 2 || (w.size() == 2 && w[1] != "restore")) return fail("usage: cut [restore]");
  m_app.cutSelection(w.size() == 2);
  return true;
}

bool ScriptRunner::doPaste(const std::vector<std::string>& w) {
  if (w.size() != 1 && w.size() != 3) return fail("usage: paste [X Y]");
  std::optional<model::Point> centre;
  if (w.size() == 3) {
    model::Point p;
    if (!number(w[1], p.x) || !number(w[2], p.y)) return false;
    centre = p;
  }
  if (!m_app.paste(centre)) return true;
  // The copies are selected.
  for (const auto& id : m_app.selection().devices)
    if (const model::Device* d = m_app.document().findDevice(id)) m_out << d->label << " " << id << "\n";
  return true;
}

bool ScriptRunner::doDeleteSelection(const std::vector<std::string>& w) {
  if (w.size() > 2 || (w.size() == 2 && w[1] != "restore")) return fail("usage: delete-selection [restore]");
  m_app.deleteSelection(w.size() == 2);
  return true;
}

bool ScriptRunner::doMove(const std::vector<std::string>& w) {
  if (w.size() != 4) return fail("usage: move LABEL X Y");
  app::Selection s;
  model::Placement p;
  if (!item(w[1], s) || !number(w[2], p.x) || !number(w[3], p.y)) return false;
  if (!s.cables.empty()) return fail("a cable cannot be moved");
  // One finished drag: a device by its centre, a frame or text box by its top left corner.
  if (!s.devices.empty()) {
    p.id = s.devices.front();
    if (!m_app.positionFixed(p.id)) m_app.moveItems({p}, {});
  } else {
    p.id = s.annotations.front();
    m_app.moveItems({}, {p});
  }
  return true;
}

bool ScriptRunner::doFrame(const std::vector<std::string>& w) {
  if (w.size() != 5) return fail("usage: frame X1 Y1 X2 Y2");
  model::Point press, release;
  if (!number(w[1], press.x) || !number(w[2], press.y) || !number(w[3], release.x) ||
      !number(w[4], release.y))
    return false;
  if (auto id = m_app.drawFrame(press, release)) printAnnotation(*id);
  return true;
}

bool ScriptRunner::doFrameAround(const std::vector<std::string>& w) {
  if (w.size() < 2) return fail("usage: frame-around LABEL ...");
  app::Selection s;
  for (std::size_t i = 1; i < w.size(); ++i) {
    const model::Device* d = device(w[i]);
    if (!d) return false;
    s.devices.push_back(d->id);
  }
  m_app.setSelection(std::move(s));
  if (auto id = m_app.frameAroundSelection()) printAnnotation(*id);
  return true;
}

bool ScriptRunner::doText(const std::vector<std::string>& w) {
  if (w.size() < 3) return fail("usage: text X Y [TEXT ...]");
  model::Point at;
  if (!number(w[1], at.x) || !number(w[2], at.y)) return false;
  std::string text;
  for (std::size_t i = 3; i < w.size(); ++i)
    text += (i > 3 ? " " : "") + w[i];
  auto id = m_app.addTextBox(at);
  if (!id) return true;
  m_app.setAnnotationText(*id, text);
  m_app.finishTextEditing(*id);  // a box left empty goes away
  printAnnotation(*id);
  return true;
}

bool ScriptRunner::doStyle(const std::vector<std::string>& w) {
  if (w.size() != 4 || (w[1] != "shape" && w[1] != "text"))
    return fail("usage: style shape|text FIELD VALUE");
  const Object defaults = w[1] == "shape" ? model::defaultShapeStyle() : model::defaultTextStyle();
  const Value* def = defaults.find(w[2]);
  if (!def) return fail("unknown " + w[1] + " style field '" + w[2] + "'");
  Value value;
  if (def->isString()) {
    value = w[3];
  } else {
    auto parsed = model::parseJson(w[3]);
    if (!parsed || parsed->isNumber() != def->isNumber() || parsed->isBool() != def->isBool())
      return fail("the value of " + w[2] + " has the wrong kind");
    value = *parsed;
  }
  // Every frame or text box of the kind, as if all of them were selected; the selection stays.
  const app::Selection before = m_app.selection();
  app::Selection all;
  for (const auto& a : m_app.document().annotations)
    if (a.kind == w[1]) all.annotations.push_back(a.id);
  m_app.setSelection(std::move(all));
  m_app.setAnnotationStyle(w[1], w[2], value);
  m_app.setSelection(before);
  return true;
}

}  // namespace orv::cli
