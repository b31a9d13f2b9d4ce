/*
 * Drives the link's state from the host service: commands go out through LinkHost::command, while
 * their answers and the host's events (hostEvent) update m_state, and each change is reported
 * through onChanged. A connection starts when the host reports it, and then both ends send a
 * hello. incoming() checks the other side's session code, pairs replies with waiting requests in
 * m_pending by id, and hands other PDUs to the request handler. Waiting requests end with nothing
 * when they time out in runTimers, when the link goes, or when a new connection replaces it.
 */
#include "link/link_engine.h"

#include <algorithm>

#include "base/text.h"
#include "link/pdu.h"
#include "tasks/results_order.h"

namespace orv::link {

namespace {

// Digits 0-9 then a-z, most significant first: 71 is 1*36 + 35, giving "1z". Zero and negative
// inputs give "0".
std::string base36(std::int64_t n) {
  if (n <= 0) return "0";
  std::string out;
  while (n > 0) {
    const int d = static_cast<int>(n % 36);
    out.insert(out.begin(), static_cast<char>(d < 10 ? '0' + d : 'a' + d - 10));
    n /= 36;
  }
  return out;
}

// A failure without text falls back to a fixed message key; otherwise the host's text is shown as
// it is.
Message hostFailure(const HostAnswer& a) {
  return a.failure.empty() ? Message{"eng.onbekendeFout", {}, {}} : Message::literal(a.failure);
}

}  // namespace

// Both codes are trimmed before comparing, so " AB " matches "ab". An empty code on either side
// matches anything, so a port without a code links with every port.
bool sessionCodesMatch(const std::string& a, const std::string& b) {
  const std::string x = trim(a), y = trim(b);
  return x.empty() || y.empty() || equalsIgnoreCase(x, y);
}

// id must be a string, port a number and ips an array, or the result is nothing. name, sessionCode
// and host fall back through stringOr, and entries in ips that are not strings are skipped.
std::optional<Peer> peerFromEvent(const Value& p) {
  if (!p.isObject()) return std::nullopt;
  const Value* id = p.get("id");
  const Value* port = p.get("port");
  const Value* ips = p.get("ips");
  if (!id || !id->isString() || !port || !port->isNumber() || !ips || !ips->isArray()) return std::nullopt;
  Peer peer;
  peer.id = id->asString();
  peer.name = p.stringOr("name");
  peer.sessionCode = p.stringOr("sessionCode");
  peer.host = p.stringOr("host");
  // The port arrives as a double and is truncated to int.
  peer.port = static_cast<int>(port->asDouble());
  for (const auto& ip : ips->asArray())
    if (ip.isString()) peer.ips.push_back(ip.asString());
  return peer;
}

LinkEngine::LinkEngine(LinkHost* host, std::function<std::int64_t()> nowMs, std::function<std::int64_t()> epochMs,
                       std::function<std::string(const Message&)> text)
    : m_host(host), m_now(std::move(nowMs)), m_epoch(std::move(epochMs)), m_text(std::move(text)) {
  // Without a host, every command method returns early and available stays false.
  m_state.available = host != nullptr;
}

void LinkEngine::changed() {
  if (onChanged) onChanged();
}

void LinkEngine::clear() {
  // Every request still waiting ends without an answer.
  auto pending = std::move(m_pending);
  m_pending.clear();
  for (auto& [id, p] : pending)
    if (p.done) p.done(std::nullopt);
}

void LinkEngine::startDiscovery(const std::string& localDeviceId, const std::string& peerName,
                                const std::string& sessionCode) {
  if (!m_host) return;
  m_state.localDeviceId = localDeviceId;
  m_state.peerName = peerName;
  m_state.sessionCode = sessionCode;
  m_state.message = {};
  changed();
  m_host->command("start_mDNS_discovery", Value(Object{{"peerName", peerName}, {"sessionCode", sessionCode}}),
                  [this](HostAnswer a) {
                    // The host answers with the listening port as a number; anything else counts
                    // as a failure and ends discovery.
                    if (a.ok && a.value.isNumber()) {
                      m_state.discovering = true;
                      m_state.listenPort = static_cast<int>(a.value.asDouble());
                    } else {
                      m_state.discovering = false;
                      m_state.message = hostFailure(a);
                    }
                    changed();
                  });
}

void LinkEngine::connect(const std::string& ip, int port) {
  if (!m_host) return;
  // connecting stays true after a successful answer; only the connected event or a failure clears
  // it.
  m_state.connecting = true;
  m_state.message = {};
  changed();
  m_host->command("connect_to_peer", Value(Object{{"ip", ip}, {"port", port}}), [this](HostAnswer a) {
    if (a.ok) return;  // the connected event follows
    m_state.connecting = false;
    m_state.message = hostFailure(a);
    changed();
  });
}

void LinkEngine::disconnect(Message message) {
  // Pending requests end before the connection goes, so their callbacks get nothing rather than a
  // late reply. The host is told last, and its answer is ignored.
  clear();
  m_state.connection.reset();
  m_state.connecting = false;
  m_state.message = std::move(message);
  changed();
  if (m_host) m_host->command("disconnect_peer", Value(Object{}), [](HostAnswer) {});
}

bool LinkEngine::send(const Value& pdu) {
  if (!m_state.connection || !m_host) return false;
  // Counted once the host has taken it; a send the host refuses is not a PDU sent.
  bool taken = false;
  m_host->command("send_pdu_to_peer", Value(Object{{"pduData", encodePdu(pdu)}}), [this, &taken](HostAnswer a) {
    taken = a.ok;
  });
  // taken is read right after command returns, which relies on the host answering this command
  // before returning, as the header states.
  if (!taken) return false;
  if (m_state.connection) ++m_state.connection->pduOut;
  changed();
  return true;
}

std::string LinkEngine::nextRequestId() {
  // Wall-clock time in base 36, a dash, and a counter that starts at 1: epoch 71 with the first
  // request gives "1z-1". The counter keeps ids apart within one millisecond.
  return base36(m_epoch()) + "-" + std::to_string(++m_counter);
}

void LinkEngine::request(const std::function<Value(const std::string& id)>& build,
                         std::function<void(std::optional<Value>)> done) {
  if (!m_state.connection) {
    if (done) done(std::nullopt);
    return;
  }
  const std::string id = nextRequestId();
  // The request is registered before sending so that a failed send can take it back out. The entry
  // is erased before done runs, so the callback sees a map without it.
  m_pending[id] = Pending{m_now() + kRequestTimeoutMs, std::move(done)};
  if (!send(build(id))) {
    auto it = m_pending.find(id);
    auto finish = std::move(it->second.done);
    m_pending.erase(it);
    if (finish) finish(std::nullopt);
  }
}

std::optional<std::int64_t> LinkEngine::nextTimerMs() const {
  std::optional<std::int64_t> next;
  // The earliest due time among all waiting requests; nothing when none wait.
  for (const auto& [id, p] : m_pending)
    if (!next || p.dueMs < *next) next = p.dueMs;
  return next;
}

bool LinkEngine::runTimers() {
  const std::int64_t now = m_now();
  // Due callbacks are collected and called only after the loop, so a callback that issues a new
  // request does not change the map while it is walked.
  std::vector<std::function<void(std::optional<Value>)>> due;
  for (auto it = m_pending.begin(); it != m_pending.end();) {
    if (it->second.dueMs <= now) {
      due.push_back(std::move(it->second.done));
      it = m_pending.erase(it);
    } else {
      ++it;
    }
  }
  for (auto& done : due)
    if (done) done(std::nullopt);
  return !due.empty();
}

void LinkEngine::hostEvent(const std::string& name, const Value& payload) {
  if (name == "orv-peer-found") {
    auto peer = peerFromEvent(payload);
    if (!peer) return;
    const bool known = std::any_of(m_state.peers.begin(), m_state.peers.end(),
                                   [&](const Peer& p) { return p.id == peer->id; });
    // A crowded network cannot grow the list without end.
    if (!known && m_state.peers.size() >= kMaxPeers) return;
    // Replacing by id keeps one entry per peer. The list is re-sorted by name each time, and the
    // sort is stable, so equal names keep their order.
    std::erase_if(m_state.peers, [&](const Peer& p) { return p.id == peer->id; });
    m_state.peers.push_back(std::move(*peer));
    std::stable_sort(m_state.peers.begin(), m_state.peers.end(),
                     [](const Peer& a, const Peer& b) { return tasks::compareDutch(a.name, b.name) < 0; });
    changed();
  } else if (name == "orv-peer-lost") {
    // onChanged fires even when no peer had that id.
    const std::string id = payload.stringOr("id");
    std::erase_if(m_state.peers, [&](const Peer& p) { return p.id == id; });
    changed();
  } else if (name == "orv-peer-connected") {
    // Requests of an earlier connection end with nothing before the new one starts.
    clear();
    m_state.connecting = false;
    m_state.message = {};
    Connection c;
    c.address = payload.stringOr("address");
    c.inbound = payload.boolOr("inbound", false);
    m_state.connection = std::move(c);
    changed();
    // Both ends greet at once; neither waits for the other.
    const std::string ownName = m_state.peerName.empty() ? m_text({"eng.orvPoort", {}, {}}) : m_state.peerName;
    // The hello goes out after the state is set, so send finds the new connection. Without a peer
    // name, the text of a fixed message is used instead.
    send(Value(Object{{"v", 1}, {"kind", "hello"}, {"peerName", ownName}, {"sessionCode", m_state.sessionCode}}));
  } else if (name == "orv-peer-disconnected") {
    clear();
    // The address of the connection being lost is preferred over the event's.
    const std::string address = m_state.connection ? m_state.connection->address : payload.stringOr("address");
    m_state.connection.reset();
    // A message already set, such as a refusal from disconnect(), is kept rather than replaced.
    if (m_state.message.empty()) m_state.message = {"eng.verbindingMetVerbroken", {{"address", address}}, {}};
    changed();
  } else if (name == "orv-pdu") {
    const Value* data = payload.get("data");
    if (data && data->isString()) incoming(data->asString());
  }
}

void LinkEngine::incoming(const std::string& text) {
  if (!m_state.connection) return;
  // Text that is not a valid PDU is dropped and not counted in pduIn.
  const auto pdu = decodePdu(text);
  if (!pdu) return;
  Connection& c = *m_state.connection;
  ++c.pduIn;
  const std::string kind = pdu->stringOr("kind");
  if (kind == "hello") {
    const std::string peerName = pdu->stringOr("peerName");
    const std::string peerCode = pdu->stringOr("sessionCode");
    // On a mismatch the bye is sent before disconnect(), because disconnect() removes the
    // connection and send() needs it.
    if (!sessionCodesMatch(peerCode, m_state.sessionCode)) {
      send(Value(Object{{"v", 1},
                        {"kind", "bye"},
                        {"reason", m_text({"eng.andereSessieKlascode", {{"sessionCode", m_state.sessionCode}}, {}})}}));
      disconnect({"eng.verbindingGeweigerdHoortBij",
                  {{"peerName", peerName}, {"sessionCode", peerCode}, {"sessionCode2", m_state.sessionCode}},
                  {}});
      return;
    }
    // A set peerName is what later lets requests through to the handler.
    c.peerName = peerName;
    c.peerSessionCode = peerCode;
    // Only a greeting that fits makes a newcomer the host's link for good.
    if (m_host) m_host->command("accept_peer", Value(Object{}), [](HostAnswer) {});
    changed();
    return;
  }
  if (kind == "bye") {
    const std::string reason = pdu->stringOr("reason");
    // An empty reason picks the message that carries no reason.
    disconnect(reason.empty() ? Message{"eng.dePeerHeeftDe2", {}, {}}
                              : Message{"eng.dePeerHeeftDe", {{"reason", reason}}, {}});
    return;
  }
  if (isReplyKind(kind)) {
    auto it = m_pending.find(pdu->stringOr("id"));
    // A late or unknown reply is dropped.
    if (it == m_pending.end()) {
      changed();
      return;
    }
    // The entry is erased and the state reported before done runs, so done may start a new
    // request.
    auto done = std::move(it->second.done);
    m_pending.erase(it);
    changed();
    if (done) done(*pdu);
    return;
  }
  changed();
  // Requests are served once the other side has greeted with a code that fits.
  if (!c.peerName || !m_handler) return;
  // The handler gets the local port's id, or an empty string when discovery never set one. A
  // reply, if the handler returns one, goes back through send().
  if (auto reply = m_handler(*pdu, m_state.localDeviceId.value_or(""))) send(*reply);
}

}  // namespace orv::link
