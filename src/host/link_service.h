#pragma once
// The host's link service: a WebSocket listener on the first free port of 42424–42433 and one link to
// another copy of the program, on a thread of its own. It carries text messages whole and in order and
// knows nothing of their contents. Commands may come from any thread; events are handed to `onEvent`
// on the service's thread (the bridge passes them to the window's thread).
#include <QObject>
#include <QString>
#include <QThread>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <string>

#include "app/host_bridge.h"
#include "base/value.h"

namespace orv::host {

inline constexpr int kFirstLinkPort = 42424;
inline constexpr int kLinkPorts = 10;
inline constexpr qint64 kMaxLinkMessage = 524288;
/// Outgoing text waiting for the network per link; past it a send fails rather than piling up.
inline constexpr qint64 kMaxQueuedBytes = 16 * 1024 * 1024;
/// Links that were accepted but have not been greeted yet.
inline constexpr int kMaxWaitingLinks = 4;
/// How long a link that was accepted beside the current one may take to be greeted.
inline constexpr int kGreetingTimeoutMs = 5000;
inline constexpr int kDialTimeoutMs = 5000;

class LinkWorker;

class LinkService {
 public:
  LinkService();
  ~LinkService();
  LinkService(const LinkService&) = delete;
  LinkService& operator=(const LinkService&) = delete;

  /// Events of the link: name and payload; called on the service's thread.
  std::function<void(const std::string&, const Value&)> onEvent;

  /// Binds the listener (once) and answers its port, or the failure text.
  app::HostResult listen();
  /// Listens, starts the responder and browser (once) and announces this copy anew; the port or the
  /// failure text.
  app::HostResult startDiscovery(const std::string& peerName, const std::string& sessionCode);
  /// The listener's port, when it is bound.
  std::optional<int> listenPort() const;
  /// Dials a peer; `done` (on the service's thread) when the link is open or failed, after 5 s at most.
  void connectToPeer(const std::string& ip, int port, std::function<void(app::HostResult)> done);
  void disconnectPeer();
  /// Queues a text for the current link: fails when too large, without a link, or when the link is full.
  app::HostResult sendPdu(const std::string& text);
  /// The greeting of the newest link was accepted: it becomes the current one for good.
  void acceptPeer();
  /// The window took one `orv-pdu` event (too many waiting drop the link).
  void eventDelivered();

 private:
  friend class LinkWorker;
  void emitEvent(const std::string& name, const Value& payload);

  QThread m_thread;
  LinkWorker* m_worker = nullptr;
  mutable std::mutex m_mutex;
  // Guarded by m_mutex.
  std::optional<int> m_port;
  std::uint64_t m_current = 0;  // the link sends go to; 0 for none
  qint64 m_queued = 0;          // bytes of the current link not yet written
  bool m_currentOpen = false;   // its writer still runs
};

}  // namespace orv::host
