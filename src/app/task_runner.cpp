/*
 * Runs a task session on top of the workspaces and answers the edit guard's questions about it.
 * Opening a task builds a network document from the task's initial network, keeps the sorted ids
 * of its start devices and cables, starts the session and adds the tab. Later changes and logged
 * tool actions call regrade, which evaluates the task's rules until the hand-in. The refuse
 * methods read the task tab's restrictions and the devices' teacher locks: an empty Message lets a
 * change go ahead, a message key with arguments refuses it.
 */
#include "app/task_runner.h"

#include <algorithm>

#include "app/envelope.h"
#include "app/settings_provider.h"
#include "base/text.h"
#include "engine/ipv4.h"
#include "model/catalog.h"
#include "model/json.h"
#include "model/serialize.h"
#include "model/task_file.h"
#include "tasks/result_record.h"

namespace orv::app {

namespace {

const Value& emptyObject() {
  static const Value empty = Object{};
  return empty;
}

// Falls back to a shared empty object built once, so chains such as field(field(task,
// "environmentRules"), "network") never meet a null pointer and the returned reference stays
// valid.
const Value& field(const Value& v, const char* key) {
  const Value* f = v.get(key);
  return f ? *f : emptyObject();
}

// Binary search needs the vector sorted ascending, which openTask ensures for the start ids;
// std::less<> compares a string_view without building a string.
bool contains(const std::vector<std::string>& sorted, std::string_view id) {
  return std::binary_search(sorted.begin(), sorted.end(), id, std::less<>());
}

// The type's name as the toolbox shows it.
Message typeName(model::DeviceType type) {
  // A type with a label key gets a translatable message with that key; one without gets a literal
  // message from its plain label.
  const model::TypeInfo& info = model::typeInfo(type);
  return info.labelKey.empty() ? Message::literal(std::string(info.label)) : Message{std::string(info.labelKey), {}, {}};
}

}  // namespace

// The session reads time through the context's clock, so advancing that clock also moves the
// session's times.
TaskRunner::TaskRunner(PartContext& ctx, Workspaces& workspaces)
    : m_ctx(ctx), m_workspaces(workspaces), m_session([&ctx] { return ctx.epochNowMs(); }) {}

bool TaskRunner::openTaskFile(std::string_view fileName, std::string_view fileText) {
  if (m_workspaces.examRefused()) return false;
  // A file that cannot be read is reported as a warning with the reader's reason and opens
  // nothing.
  const model::ContainerRead read = openTaskFileText(fileName, fileText, envelopeKey());
  if (!read.ok) {
    m_ctx.warn(Message{"app.couldNotOpenTask", {{"reason", m_ctx.text(read.error)}}, {}});
    return false;
  }
  return openTask(read.record, false);
}

bool TaskRunner::openTask(const Value& task, bool test) {
  if (m_workspaces.examRefused()) return false;
  // The tab limit comes from the effective settings: with a maximum of 5 and five tabs open, 5 >=
  // 5 refuses the task.
  const int max = m_ctx.settings().maxTabsPerWorkspace;
  if (static_cast<int>(m_workspaces.active().tabs.size()) >= max) {
    m_ctx.warn({"app.werkmapZitVol", {{"max", std::to_string(max)}}, {}});
    return false;
  }
  // Only the task's initialNetwork is read: its devices, cables and annotations are wrapped in a
  // version 1 root, and missing annotations become an empty array.
  const Value& network = field(task, "initialNetwork");
  Object root{{"version", 1},
              {"devices", field(network, "devices")},
              {"cables", field(network, "cables")},
              {"annotations", network.get("annotations") ? field(network, "annotations") : Value(Array{})}};
  const model::ReadResult read = model::readDocumentValue(Value(std::move(root)));
  // Anything the reader does not take as a single network counts as an incomplete task.
  if (read.kind != model::ReadResult::Kind::Network) {
    m_ctx.warn(Message{"app.couldNotOpenTask", {{"reason", m_ctx.text({"eng.deOpdrachtIsOnvolledig", {}, {}})}}, {}});
    return false;
  }
  model::Tab tab;
  tab.id = m_ctx.ids().newTab();
  const std::string title = trim(field(task, "metadata").stringOr("title"));
  // A blank or whitespace-only title falls back to a generic translated tab name.
  tab.name = title.empty() ? m_ctx.text({"app.opdracht", {}, {}}) : title;
  tab.doc = read.network;
  // The restrictions live on the tab document itself, where restrictions() later finds them.
  tab.doc.restrictions = model::normalizeRestrictions(field(field(task, "environmentRules"), "network"));
  // The saved copy equals the document, so the new tab starts without unsaved changes.
  tab.saved = tab.doc;
  m_startDevices.clear();
  m_startCables.clear();
  for (const auto& d : tab.doc.devices)
    m_startDevices.push_back(d.id);
  for (const auto& c : tab.doc.cables)
    m_startCables.push_back(c.id);
  std::sort(m_startDevices.begin(), m_startDevices.end());
  std::sort(m_startCables.begin(), m_startCables.end());
  const std::string tabId = tab.id;
  // The session first: the tab is shown as the task's tab from its first moment.
  m_session.start(task, tabId, test);
  m_workspaces.addOpenedTabs({std::move(tab)}, false, false, title);
  // Grades once at the start so results exist before the first edit.
  regrade();
  m_ctx.notifyChanged();
  return true;
}

bool TaskRunner::taskTabShown() const {
  // True only while a session runs and the active tab is the task tab; with another tab in front,
  // grading and app options pause.
  return m_session.running() && m_workspaces.activeTab().id == m_session.taskTabId();
}

std::optional<Object> TaskRunner::settingsSnapshot() const {
  if (!m_session.running()) return std::nullopt;
  // Only an object under environmentRules.settings counts; any other kind, or none, gives no
  // snapshot.
  const Value* s = field(m_session.task(), "environmentRules").get("settings");
  if (!s || !s->isObject()) return std::nullopt;
  return s->asObject();
}

void TaskRunner::regrade() {
  // After the hand-in the results stay as they were at submit time.
  if (!taskTabShown() || m_session.submitted()) return;
  tasks::GradingContext ctx;
  ctx.network = &m_ctx.network();
  ctx.settings = &m_ctx.settings();
  ctx.passedActions = &m_session.passedActions();
  ctx.startedAtMs = m_session.startedAtMs();
  ctx.lang = m_ctx.language();
  // Observers are told only when storeResults reports true.
  if (m_session.storeResults(tasks::evaluate(m_session.rules(), ctx))) m_ctx.notifyChanged();
}

void TaskRunner::actionLogged(const ActionEntry& entry) {
  tasks::ActionEvent e;
  e.tabId = entry.tabId;
  e.sourceLabel = entry.sourceLabel;
  // Only ping, browse and sniffer entries become events, and the same entry fields mean different
  // things per kind: a browse's targetLabel is the typed address and targetAddress the resolved
  // one, a sniffer's targetLabel is the protocol. Other kinds return without grading.
  if (entry.kind == "ping") {
    e.kind = tasks::ActionEvent::Kind::Ping;
    e.targetLabel = entry.targetLabel;
    e.targetAddress = entry.targetAddress;
    e.success = entry.success;
    e.reason = entry.reason;
  } else if (entry.kind == "browse") {
    e.kind = tasks::ActionEvent::Kind::Browse;
    e.address = entry.targetLabel;
    e.resolvedAddress = entry.targetAddress;
  } else if (entry.kind == "sniffer") {
    e.kind = tasks::ActionEvent::Kind::SnifferCapture;
    e.protocol = entry.targetLabel;
  } else {
    return;
  }
  // Regrades only when the session reports the event as recorded.
  if (m_session.recordAction(e)) regrade();
}

Message TaskRunner::refuseHandIn(const std::string& name, const std::string& className) const {
  // A name or class of only spaces counts as blank; an empty Message lets the hand-in go on.
  if (trim(name).empty() || trim(className).empty()) return {"task.vulJeNaamEn", {}, {}};
  return {};
}

bool TaskRunner::submit(std::optional<tasks::Student> student) {
  // A second submit, or one without a running session, does nothing and returns false.
  if (!m_session.running() || m_session.submitted()) return false;
  if (student) {
    student->name = trim(student->name);
    student->className = trim(student->className);
  }
  // The score as it stands at the hand-in.
  regrade();
  // The regrade above must come first: once submitted, regrade returns at once and the results are
  // frozen.
  m_session.submit(std::move(student));
  m_ctx.notifyChanged();
  return true;
}

std::string TaskRunner::resultJson() const {
  const model::Tab* tab = m_workspaces.findTab(m_session.taskTabId());
  const model::Document empty;
  // If the task's tab has been closed, the record is written with an empty document.
  return model::writeContainer(tasks::resultRecord(m_session, tab ? tab->doc : empty, m_ctx.language()));
}

std::string TaskRunner::resultFileName() const {
  // Without a student the name parts come from a default Student.
  const auto student = m_session.student().value_or(tasks::Student{});
  return tasks::resultFileName(student.className, student.name,
                               field(m_session.task(), "metadata").stringOr("title"));
}

void TaskRunner::markResultSaved() {
  m_session.markResultSaved();
  m_ctx.notifyChanged();
}

void TaskRunner::close() {
  // Clearing the start ids makes startDevice and startCable answer false until the next task
  // opens.
  m_session.end();
  m_startDevices.clear();
  m_startCables.clear();
  m_ctx.notifyChanged();
}

const Value& TaskRunner::restrictions() const {
  // The defaults apply when the task tab is gone or its restrictions are not an object.
  static const Value defaults = model::defaultRestrictions();
  const model::Tab* tab = m_workspaces.findTab(m_session.taskTabId());
  return tab && tab->doc.restrictions && tab->doc.restrictions->isObject() ? *tab->doc.restrictions : defaults;
}

bool TaskRunner::startDevice(std::string_view id) const {
  return contains(m_startDevices, id);
}

bool TaskRunner::startCable(std::string_view id) const {
  return contains(m_startCables, id);
}

Message TaskRunner::refuseAdd(std::string_view tabId, const model::Document& doc,
                              const std::vector<model::DeviceType>& types) const {
  // Outside the task tab, or for an empty type list, anything may be added.
  if (!isTaskTab(tabId) || types.empty()) return {};
  const Value& r = restrictions();
  // addDevices defaults to "all"; "none" refuses every addition, and "types" allows only the
  // listed type tags, with a missing or empty list refusing everything.
  const std::string add = r.stringOr("addDevices", "all");
  if (add == "none") return {"eng.bijDezeOpdrachtMag", {}, {}};
  if (add == "types") {
    std::vector<std::string> allowed;
    if (const Value* list = r.get("allowedDeviceTypes"); list && list->isArray())
      for (const auto& t : list->asArray())
        if (t.isString()) allowed.push_back(t.asString());
    if (allowed.empty()) return {"eng.bijDezeOpdrachtMag", {}, {}};
    // The first type whose tag is not allowed decides the refusal, named by its toolbox label.
    for (const auto type : types)
      if (std::find(allowed.begin(), allowed.end(), model::typeTag(type)) == allowed.end()) {
        const Message name = typeName(type);
        // A name key starting with '=' passes its remainder in the first argument list; any other
        // key goes in the last list.
        if (name.key.rfind('=', 0) == 0) return {"eng.bijDezeOpdrachtMag2", {{"typeLabel", name.key.substr(1)}}, {}};
        return {"eng.bijDezeOpdrachtMag2", {}, {{"typeLabel", name.key}}};
      }
  }
  // The count after adding must stay within maxDevices: 8 devices plus 3 new against a maximum of
  // 10 gives 11 > 10, refused. A non-numeric maxDevices sets no limit.
  if (const Value* max = r.get("maxDevices"); max && max->isNumber() &&
                                              static_cast<long long>(doc.devices.size() + types.size()) > max->asInt())
    return {"eng.bijDezeOpdrachtMogen", {{"maxDevices", std::to_string(max->asInt())}}, {}};
  return {};
}

Message TaskRunner::refuseLayCables(std::string_view tabId) const {
  // addCables defaults to true, so only an explicit false refuses new cables.
  if (!isTaskTab(tabId) || restrictions().boolOr("addCables", true)) return {};
  return {"eng.bijDezeOpdrachtMag5", {}, {}};
}

Message TaskRunner::refuseMoveCable(std::string_view tabId, std::string_view cableId) const {
  if (!isTaskTab(tabId)) return {};
  // Without cable adding, moving any cable end is refused; start cables are also fixed when
  // deleteStartCables is false.
  if (!restrictions().boolOr("addCables", true)) return {"eng.bijDezeOpdrachtMag5", {}, {}};
  if (!restrictions().boolOr("deleteStartCables", true) && startCable(cableId))
    return {"eng.bijDezeOpdrachtMag6", {}, {}};
  return {};
}

Message TaskRunner::refuseDelete(std::string_view tabId, const model::Document& doc,
                                 const std::vector<std::string>& deviceIds,
                                 const std::vector<std::string>& cableIds) const {
  // Locks are checked first, so a fully locked device is refused by name even if the restrictions
  // allow deleting it.
  if (!isTaskTab(tabId)) return {};
  const Value& r = restrictions();
  for (const auto& id : deviceIds) {
    const model::Device* d = doc.findDevice(id);
    if (d && d->studentLock && d->studentLock->boolOr("all", false))
      return {"eng.isVergrendeldEnKan", {{"label", d->label}}, {}};
  }
  if (!r.boolOr("deleteStartDevices", true))
    for (const auto& id : deviceIds)
      if (startDevice(id)) return {"eng.bijDezeOpdrachtMag3", {}, {}};
  // Deleting a device takes its cables along, so a start cable touching any device in deviceIds
  // refuses the delete before the listed cables are checked.
  if (!r.boolOr("deleteStartCables", true)) {
    for (const auto& c : doc.cables)
      if (startCable(c.id) && (std::find(deviceIds.begin(), deviceIds.end(), c.from.deviceId) != deviceIds.end() ||
                               std::find(deviceIds.begin(), deviceIds.end(), c.to.deviceId) != deviceIds.end()))
        return {"eng.bijDezeOpdrachtMag4", {}, {}};
    for (const auto& id : cableIds)
      if (startCable(id)) return {"eng.bijDezeOpdrachtMag6", {}, {}};
  }
  return {};
}

Message TaskRunner::refuseSave(std::string_view tabId, const model::Device& current,
                               const model::Device& edited) const {
  // Only an object lock on the current device counts; the edited copy's lock is not read.
  if (!isTaskTab(tabId) || !current.studentLock || !current.studentLock->isObject()) return {};
  const Value& lock = *current.studentLock;
  if (lock.boolOr("all", false)) return {"app.isVergrendeldDoorJe", {{"label", current.label}}, {}};
  const Value* constraints = lock.get("constraints");
  if (!constraints || !constraints->isArray()) return {};
  const auto& c = edited.config;
  // A missing ipMode counts as static; only "dhcp" turns the static-only constraints off.
  const bool isStatic = c.ipMode.value_or("static") != "dhcp";
  std::vector<Message> broken;
  // Each broken constraint adds a message, so the refusal lists them all at once.
  for (const auto& k : constraints->asArray()) {
    const std::string kind = k.stringOr("kind");
    if (kind == "ip-mode") {
      const std::string mode = k.stringOr("mode");
      if (mode == "static" && !isStatic) broken.push_back({"app.gebruikStatischIpGeenDhcp", {}, {}});
      if (mode == "dhcp" && isStatic) broken.push_back({"app.gebruikDhcpGeenStatischIp", {}, {}});
    } else if (kind == "ip-subnet" && isStatic) {
      const std::string cidr = trim(k.stringOr("cidr"));
      const auto slash = cidr.find('/');
      if (slash == std::string::npos) continue;
      const std::string net = cidr.substr(0, slash), bitsText = cidr.substr(slash + 1);
      // One or two digits keep stoi from overflowing; a network that is not IPv4 or a prefix above
      // 32 skips the constraint.
      if (!engine::isValidIpv4(net) || bitsText.empty() || bitsText.size() > 2 ||
          !std::all_of(bitsText.begin(), bitsText.end(), ::isdigit) || std::stoi(bitsText) > 32)
        continue;  // a malformed network is ignored
      const int bits = std::stoi(bitsText);
      const std::uint32_t mask = bits == 0 ? 0u : ~0u << (32 - bits);
      const std::string ip = trim(c.ipAddress.value_or(""));
      // An empty or invalid address is not flagged; only a valid one outside the network is.
      if (engine::isValidIpv4(ip) && (engine::ipToNumber(ip) & mask) != (engine::ipToNumber(net) & mask))
        broken.push_back({"app.ipMoetInNetwerk", {{"cidr", cidr}}, {}});
    } else if ((kind == "gateway" || kind == "dns") && isStatic) {
      const std::string value = trim(k.stringOr("value"));
      // Gateway and DNS must equal the required value after trimming both; a missing value reads
      // as empty.
      const std::string now = trim((kind == "gateway" ? c.gateway : c.dns).value_or(""));
      if (now != value)
        broken.push_back({kind == "gateway" ? "app.gatewayMoetZijn" : "app.dnsMoetZijn", {{"value", value}}, {}});
    }
  }
  if (broken.empty()) return {};
  std::string join;
  for (const auto& m : broken)
    join += (join.empty() ? "" : ". ") + m_ctx.text(m);
  return {"app.nietOpgeslagen", {{"join", join}}, {}};
}

std::optional<Value> TaskRunner::appOptions() const {
  if (!taskTabShown()) return std::nullopt;
  return model::normalizeAppOptions(field(field(m_session.task(), "environmentRules"), "appOptions"));
}

Message TaskRunner::lockRefusal(std::string_view deviceId, std::string_view tabKey) const {
  if (!taskTabShown()) return {};
  const model::Device* d = m_workspaces.activeTab().doc.findDevice(deviceId);
  if (!d || !d->studentLock || !d->studentLock->isObject()) return {};
  // Locked when the lock sets all or its tabs list names this tab key: tabs ["power"] locks only
  // the "power" tab.
  bool locked = d->studentLock->boolOr("all", false);
  if (const Value* tabs = d->studentLock->get("tabs"); tabs && tabs->isArray())
    for (const auto& t : tabs->asArray())
      locked = locked || (t.isString() && t.asString() == tabKey);
  if (!locked) return {};
  return {"app.isVergrendeldDoorJe", {{"label", d->label}}, {}};
}

bool TaskRunner::ipTableAllowed() const {
  const auto options = appOptions();
  // With no options (task tab not shown) the IP table is allowed; otherwise ipTable defaults to
  // true.
  return !options || options->boolOr("ipTable", true);
}

bool TaskRunner::fixedPosition(std::string_view tabId, std::string_view deviceId) const {
  // Only start devices are pinned, and only when moveStartDevices is false on the task tab.
  return isTaskTab(tabId) && !restrictions().boolOr("moveStartDevices", true) && startDevice(deviceId);
}

}  // namespace orv::app
