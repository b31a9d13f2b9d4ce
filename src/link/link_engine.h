#pragma once
// The program's side of the classroom link: the link's state as the ORV port's window shows it, the
// host service it drives (discovery, dialling, sending, disconnecting), the greeting that checks the
// session code, and requests paired with their replies by id with a time-out on the program's clock.
// Which traffic crosses the link and how a request is answered is the request handler's business.
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "base/message.h"
#include "base/value.h"

namespace orv::link {

inline constexpr int kRequestTimeoutMs = 3000;
inline constexpr int kDefaultPeerPort = 42424;
inline constexpr std::size_t kMaxPeers = 100;

/// What the host answers a command: its value, or its failure text.
struct HostAnswer {
  bool ok = false;
  Value value;
  std::string failure;
};

/// The host's link service as this side sees it: named commands whose answers may come later
/// (`send_pdu_to_peer` answers at once).
class LinkHost {
 public:
  virtual ~LinkHost() = default;
  virtual void command(const std::string& name, const Value& args, std::function<void(HostAnswer)> done) = 0;
};

/// Another copy of the program seen on the network.
struct Peer {
  std::string id, name, sessionCode, host;
  std::vector<std::string> ips;
  int port = 0;
  bool operator==(const Peer&) const = default;
};
/// A peer record from the host's event; nothing when its fields are not as they must be.
std::optional<Peer> peerFromEvent(const Value& payload);

struct Connection {
  std::string address;
  bool inbound = false;
  std::optional<std::string> peerName, peerSessionCode;  // from the peer's greeting
  int pduIn = 0, pduOut = 0;
};

struct LinkState {
  bool available = false;
  bool discovering = false;
  std::optional<int> listenPort;
  std::vector<Peer> peers;  // by name in Dutch order
  bool connecting = false;
  std::optional<Connection> connection;
  std::optional<std::string> localDeviceId;
  std::string peerName;
  std::string sessionCode;
  Message message;  // empty for none
};

class LinkEngine {
 public:
  /// `nowMs` is the program's clock (time-outs), `epochMs` the wall clock (request ids), `text` turns
  /// a message into the words the other side is sent.
  LinkEngine(LinkHost* host, std::function<std::int64_t()> nowMs, std::function<std::int64_t()> epochMs,
             std::function<std::string(const Message&)> text);

  const LinkState& state() const { return m_state; }
  /// Told after every change of the state.
  std::function<void()> onChanged;

  void startDiscovery(const std::string& localDeviceId, const std::string& peerName, const std::string& sessionCode);
  void connect(const std::string& ip, int port);
  void disconnect(Message message = {});
  /// Hands a PDU to the host; false without a connection or when the host refused it (the host answers
  /// this command at once).
  bool send(const Value& pdu);
  /// Sends the request that `build` makes for a fresh id; `done` gets the reply, or nothing when the link
  /// is not there, the send failed, the link went or no reply came within the time-out.
  void request(const std::function<Value(const std::string& id)>& build,
               std::function<void(std::optional<Value>)> done);
  /// Answers the other side's requests: the request and the local ORV port's id; nothing for no reply.
  using RequestHandler = std::function<std::optional<Value>(const Value& request, const std::string& localDeviceId)>;
  void setRequestHandler(RequestHandler handler) { m_handler = std::move(handler); }

  /// An event of the host's link service.
  void hostEvent(const std::string& name, const Value& payload);
  /// When the next request times out.
  std::optional<std::int64_t> nextTimerMs() const;
  /// Times out the requests that are due; true when any did.
  bool runTimers();

 private:
  void changed();
  void clear();
  void incoming(const std::string& text);
  std::string nextRequestId();

  LinkHost* m_host;
  std::function<std::int64_t()> m_now, m_epoch;
  std::function<std::string(const Message&)> m_text;
  LinkState m_state;
  RequestHandler m_handler;
  struct Pending {
    std::int64_t dueMs = 0;
    std::function<void(std::optional<Value>)> done;
  };
  std::map<std::string, Pending> m_pending;
  std::uint64_t m_counter = 0;
};

/// Whether two session codes let two ports link: equal without case after trimming, or either empty.
bool sessionCodesMatch(const std::string& a, const std::string& b);

}  // namespace orv::link
