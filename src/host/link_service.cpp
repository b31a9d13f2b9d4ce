/*
 * Runs peer links over WebSockets on a thread of their own. LinkService is the side callers use,
 * and it forwards each request to a LinkWorker that lives on m_thread. listen, startDiscovery and
 * shutdown wait for the worker to finish; dial, disconnect, send, accept and delivery notices are
 * only queued. The current link ID, queued byte count, open flag and port sit in LinkService under
 * m_mutex, so sendPdu can check them without crossing threads. There is one current link at a
 * time. An inbound newcomer beside it becomes current but is held until acceptPeer greets it, or
 * until its greeting timer closes it. Events leave through onEvent.
 */
#include "host/link_service.h"

#include <QFile>
#include <QProcessEnvironment>

#include <QHostAddress>
#include <QTimer>
#include <QUrl>
#include <QWebSocket>
#include <QWebSocketServer>
#include <atomic>
#include <map>
#include <memory>

#include "host/dns_sd.h"
#include "link/discovery.h"

namespace orv::host {

namespace {

// A failed HostResult: ok false, an empty value and the error text.
app::HostResult failed(const QString& text) {
  return {false, Value(), text.toStdString()};
}

/// A socket address as the link names it: "10.0.0.5:42424", "[fe80::1]:42424".
QString addressText(const QHostAddress& ip, int port) {
  QHostAddress plain = ip;
  bool mapped = false;
  const quint32 v4 = plain.toIPv4Address(&mapped);
  if (mapped) plain = QHostAddress(v4);
  const QString host = plain.protocol() == QAbstractSocket::IPv6Protocol ? "[" + plain.toString() + "]" : plain.toString();
  return host + ":" + QString::number(port);
}

/// All IPv4 interfaces; a test keeps the listener on loopback with ORV_LINK_LISTEN=127.0.0.1.
QHostAddress listenAddress() {
  const QByteArray chosen = qgetenv("ORV_LINK_LISTEN");
  const QHostAddress address(QString::fromLatin1(chosen));
  // An unset or unparseable value falls back to every IPv4 interface.
  return chosen.isEmpty() || address.isNull() ? QHostAddress(QHostAddress::AnyIPv4) : address;
}

void configure(QWebSocket* s) {
  // Both the message and the frame limit are kMaxLinkMessage, so no incoming message can exceed
  // it.
  s->setMaxAllowedIncomingMessageSize(kMaxLinkMessage);
  s->setMaxAllowedIncomingFrameSize(kMaxLinkMessage);
}

}  // namespace

// Everything that touches a socket, on the service's thread.
class LinkWorker : public QObject {
 public:
  explicit LinkWorker(LinkService& service) : m_service(service) {}

  app::HostResult listen() {
    // Already listening: the same port is returned.
    if (m_server) return {true, Value(m_port), {}};
    QString lastError;
    // Tries kLinkPorts ports upward from kFirstLinkPort and keeps the first that binds. Each
    // failed server is deleted, and the error names the first port with the last error text.
    for (int port = kFirstLinkPort; port < kFirstLinkPort + kLinkPorts; ++port) {
      auto* server = new QWebSocketServer("ORV-tool", QWebSocketServer::NonSecureMode, this);
      server->setHandshakeTimeout(kDialTimeoutMs);
      if (server->listen(listenAddress(), static_cast<quint16>(port))) {
        m_server = server;
        m_port = port;
        connect(server, &QWebSocketServer::newConnection, this, [this] {
          while (QWebSocket* s = m_server->nextPendingConnection()) accepted(s);
        });
        // The port is copied into the service under the mutex so listenPort can read it from
        // another thread.
        std::lock_guard lock(m_service.m_mutex);
        m_service.m_port = port;
        return {true, Value(port), {}};
      }
      lastError = server->errorString();
      delete server;
    }
    return failed(QString("Kan de P2P-listener niet starten op poort %1: %2").arg(kFirstLinkPort).arg(lastError));
  }

  app::HostResult startDiscovery(const std::string& peerName, const std::string& sessionCode) {
    // Listening comes first, because the announcement carries m_port.
    app::HostResult port = listen();
    if (!port.ok) return port;
    // DnsSd is created once; later calls only announce again with the new name and code.
    if (!m_dnsSd) {
      auto* sd = new DnsSd(this);
      if (const auto error = sd->start()) {
        // A DnsSd that failed to start is deleted, so the next call tries again.
        delete sd;
        return failed("mDNS kan niet starten: " + *error);
      }
      // Found peers are reported with their record, lost ones only by their id.
      sd->changed = [this](const link::DiscoveryCache::Change& c) {
        if (c.found)
          m_service.emitEvent("orv-peer-found", c.peer);
        else
          m_service.emitEvent("orv-peer-lost", Value(Object{{"id", c.id}}));
      };
      m_dnsSd = sd;
    }
    link::Announcement a;
    a.hostLabel = thisHostLabel();
    a.port = m_port;
    a.name = link::cleanAnnounced(peerName);
    a.code = link::cleanAnnounced(sessionCode);
    m_dnsSd->announce(a);
    return {true, Value(m_port), {}};
  }

  void dial(const QString& ipText, int port, std::function<void(app::HostResult)> done) {
    const QHostAddress ip(ipText.trimmed());
    if (ip.isNull()) return done(failed("Ongeldig IP-adres"));
    const QString address = addressText(ip, port);
    // The socket gets the worker as parent; the timer gets the socket, so it is deleted with it.
    auto* socket = new QWebSocket(QString(), QWebSocketProtocol::VersionLatest, this);
    configure(socket);
    auto* timer = new QTimer(socket);
    timer->setSingleShot(true);
    timer->setTimerType(Qt::PreciseTimer);  // a coarse timer may end 5 % early
    // done runs exactly once: whichever of timeout, connection or error comes first reports, and
    // later calls to finish return early.
    auto finished = std::make_shared<bool>(false);
    auto finish = [done, finished](app::HostResult r) {
      if (*finished) return;
      *finished = true;
      done(std::move(r));
    };
    connect(timer, &QTimer::timeout, this, [socket, address, finish] {
      finish(failed("Geen antwoord van " + address + " (time-out)"));
      // Aborting after a timeout may raise the error signal, but that handler returns, because the
      // timer is no longer active.
      socket->abort();
      socket->deleteLater();
    });
    connect(socket, &QWebSocket::connected, this, [this, socket, address, timer, finish] {
      timer->stop();
      // Removes the dial handlers from the socket before start connects the link's own handlers;
      // start then makes the dialled link current.
      socket->disconnect(this);
      start(socket, address, false);
      finish({true, Value(), {}});
    });
    connect(socket, qOverload<QAbstractSocket::SocketError>(&QWebSocket::error), this,
            [socket, address, timer, finish](QAbstractSocket::SocketError) {
              // Errors count only while the dial is still pending.
              if (!timer->isActive()) return;
              timer->stop();
              finish(failed("Verbinden met " + address + " mislukt: " + socket->errorString()));
              socket->deleteLater();
            });
    timer->start(kDialTimeoutMs);
    socket->open(QUrl("ws://" + address));
  }

  void disconnectCurrent() {
    // The shared state is cleared before closing, so sendPdu refuses at once; the close itself
    // raises no event.
    std::uint64_t id = 0;
    {
      std::lock_guard lock(m_service.m_mutex);
      id = m_service.m_current;
      m_service.m_current = 0;
      m_service.m_queued = 0;
      m_service.m_currentOpen = false;
    }
    if (id) close(id);
    // A link that was only waiting for its greeting gives way to the one it would have replaced.
    if (id && m_held) restoreHeld();
  }

  void write(std::uint64_t id, const QString& text) {
    // A write for a link that ended after sendPdu queued it is dropped.
    auto it = m_links.find(id);
    if (it == m_links.end()) return;
    it->second.socket->sendTextMessage(text);
  }

  void accept() {
    std::uint64_t current = 0;
    {
      std::lock_guard lock(m_service.m_mutex);
      current = m_service.m_current;
    }
    auto it = m_links.find(current);
    if (it == m_links.end()) return;
    it->second.greeted = true;
    if (it->second.greetTimer) it->second.greetTimer->stop();
    // The greeted link replaces the one it was held beside.
    if (m_held && m_held != current) close(m_held);
    m_held = 0;
  }

  // Called once per emitted PDU event; it frees one place of the kMaxWaitingEvents budget.
  void deliveredOne() { --m_waiting; }

  /// Closes every link and the listener without events (the program ends).
  void shutdown() {
    for (auto& [id, l] : m_links) {
      // Handlers are disconnected before abort, so ended does not run and no event is raised
      // during shutdown.
      l.socket->disconnect(this);
      l.socket->abort();
      delete l.socket;
    }
    m_links.clear();
    delete m_server;
    m_server = nullptr;
    delete m_dnsSd;  // says goodbye
    m_dnsSd = nullptr;
  }

 private:
  // One entry per open socket. greeted is false only for an inbound newcomer while it waits, and
  // greetTimer exists only then.
  struct Link {
    QWebSocket* socket = nullptr;
    QString address;
    bool inbound = false;
    bool greeted = false;
    QTimer* greetTimer = nullptr;
  };

  void accepted(QWebSocket* socket) {
    configure(socket);
    const QString address = addressText(socket->peerAddress(), socket->peerPort());
    std::uint64_t current = 0;
    {
      std::lock_guard lock(m_service.m_mutex);
      current = m_service.m_current;
    }
    // With no current link, a newcomer becomes current at once, with no greeting needed.
    if (!current) return start(socket, address, true);
    // Beside a current link a newcomer waits for its greeting; a dialler with the wrong code can no
    // longer drop a classmate's link.
    int waiting = 0;
    // Counts inbound links that are still waiting for their greeting, excluding the held link. A
    // newcomer past kMaxWaitingLinks is closed without becoming a link.
    for (const auto& [id, l] : m_links)
      if (l.inbound && !l.greeted && id != m_held) ++waiting;
    if (waiting >= kMaxWaitingLinks) {
      socket->close();
      socket->deleteLater();
      return;
    }
    // The first newcomer holds the current link aside. A later newcomer finds an earlier one
    // current and replaces it, while m_held stays the original link.
    if (!m_held) {
      m_held = current;
    } else if (current != m_held) {
      // An earlier newcomer still waiting gives way to this one.
      close(current);
    }
    start(socket, address, true, /*keepHeld=*/true);
  }

  /// Makes a link the current one: its id, its queue, the event.
  void start(QWebSocket* socket, const QString& address, bool inbound, bool keepHeld = false) {
    // IDs start at 1, so 0 always means no link.
    const std::uint64_t id = ++m_counter;
    Link link;
    link.socket = socket;
    link.address = address;
    link.inbound = inbound;
    // Only a held newcomer starts ungreeted.
    link.greeted = !keepHeld;
    std::uint64_t replaced = 0;
    {
      std::lock_guard lock(m_service.m_mutex);
      replaced = m_service.m_current;
      m_service.m_current = id;
      m_service.m_queued = 0;
      m_service.m_currentOpen = true;
    }
    if (keepHeld) {
      // The greeting timer gets the socket as parent, so it dies with the socket.
      link.greetTimer = new QTimer(socket);
      link.greetTimer->setSingleShot(true);
      link.greetTimer->setTimerType(Qt::PreciseTimer);
      connect(link.greetTimer, &QTimer::timeout, this, [this, id] {
        // Never greeted: closed, and the link it waited beside is current again.
        std::uint64_t current = 0;
        {
          std::lock_guard lock(m_service.m_mutex);
          current = m_service.m_current;
        }
        close(id);
        // The held link is restored only if the expired newcomer was still current; if another
        // newcomer had replaced it, that one keeps waiting.
        if (current == id) restoreHeld();
      });
      link.greetTimer->start(kGreetingTimeoutMs);
    } else {
      // The newest link wins; the one it replaces closes without an event.
      if (replaced && replaced != id) close(replaced);
      if (m_held && m_held != id) close(m_held);
      m_held = 0;
    }
    // The link is stored before its handlers are connected, so they find it by id.
    m_links[id] = link;
    connect(socket, &QWebSocket::textMessageReceived, this, [this, id](const QString& text) {
      std::uint64_t current = 0;
      {
        std::lock_guard lock(m_service.m_mutex);
        current = m_service.m_current;
      }
      if (id != current) return;  // a held link is silent until it is current again
      // Too much waiting for the window: the link is dropped rather than memory.
      if (m_waiting >= kMaxWaitingEvents) {
        m_links[id].socket->abort();
        return;
      }
      // Counted here and counted down by eventDelivered through deliveredOne.
      ++m_waiting;
      m_service.emitEvent("orv-pdu", Value(Object{{"data", text.toStdString()}}));
    });
    connect(socket, &QWebSocket::bytesWritten, this, [this, id](qint64 bytes) {
      std::lock_guard lock(m_service.m_mutex);
      // Sent bytes reduce the queue only for the current link, and never below zero; writes of a
      // replaced link do not count.
      if (m_service.m_current == id) m_service.m_queued = std::max<qint64>(0, m_service.m_queued - bytes);
    });
    connect(socket, &QWebSocket::disconnected, this, [this, id] { ended(id); });
    // The event fires for held newcomers too, since they become current at once.
    m_service.emitEvent("orv-peer-connected",
                        Value(Object{{"address", address.toStdString()}, {"inbound", inbound}}));
  }

  void restoreHeld() {
    // m_held is cleared first. If the held link has already gone, nothing becomes current and no
    // event is raised.
    const std::uint64_t held = m_held;
    m_held = 0;
    auto it = m_links.find(held);
    if (it == m_links.end()) return;
    {
      std::lock_guard lock(m_service.m_mutex);
      m_service.m_current = held;
      m_service.m_queued = 0;
      m_service.m_currentOpen = true;
    }
    m_service.emitEvent("orv-peer-connected", Value(Object{{"address", it->second.address.toStdString()},
                                                           {"inbound", it->second.inbound}}));
  }

  /// Closes a link without an event.
  void close(std::uint64_t id) {
    auto it = m_links.find(id);
    if (it == m_links.end()) return;
    // The entry is erased and handlers disconnected before close, so the disconnected signal does
    // not run ended; deleteLater lets the socket finish its own signal first.
    QWebSocket* s = it->second.socket;
    m_links.erase(it);
    s->disconnect(this);
    s->close();
    s->deleteLater();
  }

  void ended(std::uint64_t id) {
    auto it = m_links.find(id);
    if (it == m_links.end()) return;
    const QString address = it->second.address;
    // Runs when a socket ends by itself; the socket is deleted later because its signal is still
    // in progress.
    it->second.socket->deleteLater();
    m_links.erase(it);
    bool wasCurrent = false;
    {
      std::lock_guard lock(m_service.m_mutex);
      if (m_service.m_current == id) {
        wasCurrent = true;
        m_service.m_current = 0;
        m_service.m_queued = 0;
        m_service.m_currentOpen = false;
      }
    }
    // A held link that ends is forgotten without an event.
    if (id == m_held) {
      m_held = 0;
      return;
    }
    if (!wasCurrent) return;
    // Only the current link's end is reported; any held link then becomes current again.
    m_service.emitEvent("orv-peer-disconnected", Value(Object{{"address", address.toStdString()}}));
    if (m_held) restoreHeld();
  }

  static constexpr int kMaxWaitingEvents = 4096;
  // hostLabel receives COMPUTERNAME, HOSTNAME and the contents of /etc/hostname, each left empty
  // when unset or unreadable.
  static std::string thisHostLabel() {
    auto env = [](const char* name) -> std::optional<std::string> {
      if (!qEnvironmentVariableIsSet(name)) return std::nullopt;
      return qEnvironmentVariable(name).toStdString();
    };
    std::optional<std::string> file;
    QFile f("/etc/hostname");
    if (f.open(QIODevice::ReadOnly)) file = QString::fromUtf8(f.readAll()).toStdString();
    return link::hostLabel(env("COMPUTERNAME"), env("HOSTNAME"), file);
  }

  LinkService& m_service;
  DnsSd* m_dnsSd = nullptr;
  QWebSocketServer* m_server = nullptr;
  int m_port = 0;
  std::map<std::uint64_t, Link> m_links;
  std::uint64_t m_counter = 0;
  // Zero when nothing is held.
  std::uint64_t m_held = 0;  // the current link while a newcomer waits for its greeting
  // Atomic because the count is shared between the socket handlers and deliveredOne.
  std::atomic<int> m_waiting{0};
};

LinkService::LinkService() {
  m_thread.setObjectName("orv-link");
  // The worker has no parent, which moveToThread requires; from here on it runs on m_thread.
  m_worker = new LinkWorker(*this);
  m_worker->moveToThread(&m_thread);
  m_thread.start();
}

LinkService::~LinkService() {
  // Links and listener close on their own thread, without events; then the thread ends.
  QMetaObject::invokeMethod(m_worker, [this] { m_worker->shutdown(); }, Qt::BlockingQueuedConnection);
  m_thread.quit();
  m_thread.wait();
  delete m_worker;
}

// Called on the worker thread, so onEvent runs there too.
void LinkService::emitEvent(const std::string& name, const Value& payload) {
  if (onEvent) onEvent(name, payload);
}

app::HostResult LinkService::startDiscovery(const std::string& peerName, const std::string& sessionCode) {
  app::HostResult result;
  // Blocks until the worker returns, which makes capturing locals by reference valid; called from
  // the worker thread itself, a BlockingQueuedConnection would deadlock.
  QMetaObject::invokeMethod(
      m_worker, [&] { result = m_worker->startDiscovery(peerName, sessionCode); }, Qt::BlockingQueuedConnection);
  return result;
}

app::HostResult LinkService::listen() {
  app::HostResult result;
  QMetaObject::invokeMethod(m_worker, [&] { result = m_worker->listen(); }, Qt::BlockingQueuedConnection);
  return result;
}

std::optional<int> LinkService::listenPort() const {
  std::lock_guard lock(m_mutex);
  // Read under the mutex, since the worker writes m_port from its thread.
  return m_port;
}

void LinkService::connectToPeer(const std::string& ip, int port, std::function<void(app::HostResult)> done) {
  const QString text = QString::fromStdString(ip);
  // Returns at once; done runs later on the worker thread.
  QMetaObject::invokeMethod(m_worker, [this, text, port, done] { m_worker->dial(text, port, done); },
                            Qt::QueuedConnection);
}

void LinkService::disconnectPeer() {
  QMetaObject::invokeMethod(m_worker, [this] { m_worker->disconnectCurrent(); }, Qt::QueuedConnection);
}

app::HostResult LinkService::sendPdu(const std::string& text) {
  // The size is measured in bytes of the string, the same measure the queue uses.
  if (text.size() > static_cast<std::size_t>(kMaxLinkMessage)) return failed("PDU is te groot");
  std::uint64_t id = 0;
  {
    std::lock_guard lock(m_mutex);
    if (!m_current) return failed("Geen actieve peer-verbinding");
    if (!m_currentOpen) return failed("Peer-verbinding is gesloten");
    // The bytes are reserved before the write is queued, so two sends in quick succession see each
    // other against kMaxQueuedBytes.
    if (m_queued + static_cast<qint64>(text.size()) > kMaxQueuedBytes)
      return failed("Peer-verbinding is vol: er wachten te veel gegevens op verzending");
    m_queued += static_cast<qint64>(text.size());
    id = m_current;
  }
  const QString message = QString::fromStdString(text);
  // The link id is captured here; if another link becomes current meanwhile, the text goes to the
  // old link, or is dropped if that link is gone.
  QMetaObject::invokeMethod(m_worker, [this, id, message] { m_worker->write(id, message); }, Qt::QueuedConnection);
  return {true, Value(), {}};
}

void LinkService::acceptPeer() {
  QMetaObject::invokeMethod(m_worker, [this] { m_worker->accept(); }, Qt::QueuedConnection);
}

void LinkService::eventDelivered() {
  QMetaObject::invokeMethod(m_worker, [this] { m_worker->deliveredOne(); }, Qt::QueuedConnection);
}

}  // namespace orv::host
