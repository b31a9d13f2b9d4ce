/*
 * Runs DNS service discovery over multicast UDP with Qt. One socket bound to the mDNS port sends
 * browse queries and announcements to the group on each allowed interface. It answers on-link
 * questions for its own announcement and feeds responses into a DiscoveryCache, whose found and
 * lost changes go to the changed callback. Two timers drive it: m_browse repeats the browse query,
 * and m_expire ages cache entries by m_clock. Both timers start only in start.
 */
#include "host/dns_sd.h"

#include <QNetworkDatagram>
#include <QVariant>

namespace orv::host {

namespace {

const QHostAddress kGroup("224.0.0.251");
constexpr quint16 kMdnsPort = 5353;

std::vector<std::array<std::uint8_t, 4>> addressesOf(const QNetworkInterface& iface) {
  std::vector<std::array<std::uint8_t, 4>> out;
  for (const QNetworkAddressEntry& e : iface.addressEntries()) {
    if (e.ip().protocol() != QAbstractSocket::IPv4Protocol) continue;
    const quint32 v = e.ip().toIPv4Address();
    out.push_back({static_cast<std::uint8_t>(v >> 24), static_cast<std::uint8_t>(v >> 16),
                   static_cast<std::uint8_t>(v >> 8), static_cast<std::uint8_t>(v)});
  }
  return out;
}

}  // namespace

// Socket and timers get this as parent, so they run on this object's thread and are deleted with
// it.
DnsSd::DnsSd(QObject* parent) : QObject(parent), m_socket(this), m_browse(this), m_expire(this) {
  m_clock.start();
  connect(&m_socket, &QUdpSocket::readyRead, this, [this] { read(); });
  // Browse at once, after a second, then every minute; forget what has aged every second.
  connect(&m_browse, &QTimer::timeout, this, [this] {
    send(link::browseQuery());
    // Browse schedule traced from start: the round is 0 and the timer fires at once. The round
    // becomes 1, which is below 2, so the next query follows 1000 ms later. The round then becomes
    // 2, and every further query follows 60000 ms later.
    m_browse.start(++m_browseRound < 2 ? 1000 : 60000);
  });
  // Entries that aged out come back as changes and are reported like new finds.
  connect(&m_expire, &QTimer::timeout, this, [this] { report(m_cache.expire(m_clock.elapsed())); });
}

DnsSd::~DnsSd() {
  // On destruction a goodbye is sent for the current announcement, if there is one.
  if (m_own) sendAnnouncement(true);
}

QList<QNetworkInterface> DnsSd::allowedInterfaces() {
  const QByteArray list = qgetenv("ORV_MDNS_INTERFACES");
  QStringList names;
  // Names come from the comma-separated variable; blanks are trimmed and empty entries ignored.
  for (const QByteArray& n : list.split(','))
    if (!n.trimmed().isEmpty()) names << QString::fromLatin1(n.trimmed());
  QList<QNetworkInterface> out;
  for (const QNetworkInterface& iface : QNetworkInterface::allInterfaces()) {
    const auto flags = iface.flags();
    if (!(flags & QNetworkInterface::IsUp) || !(flags & QNetworkInterface::CanMulticast)) continue;
    // With a name list, only listed interfaces pass, loopback included; without one, loopback is
    // excluded.
    if (!names.isEmpty() ? !names.contains(iface.name()) : bool(flags & QNetworkInterface::IsLoopBack)) continue;
    // An interface without an IPv4 address has nothing to announce, so it is skipped.
    if (addressesOf(iface).empty()) continue;
    out << iface;
  }
  return out;
}

std::optional<QString> DnsSd::start() {
  // A second start on a bound socket does nothing and reports success.
  if (m_socket.state() == QAbstractSocket::BoundState) return std::nullopt;
  // ShareAddress and ReuseAddressHint let other mDNS responders on the same host bind port 5353
  // too.
  if (!m_socket.bind(QHostAddress::AnyIPv4, kMdnsPort, QUdpSocket::ShareAddress | QUdpSocket::ReuseAddressHint))
    return m_socket.errorString();
  // TTL 255 is the hop limit mDNS packets carry; loopback lets copies of the program on one host
  // hear each other.
  m_socket.setSocketOption(QAbstractSocket::MulticastTtlOption, QVariant(255));
  m_socket.setSocketOption(QAbstractSocket::MulticastLoopbackOption, QVariant(1));
  for (const QNetworkInterface& iface : allowedInterfaces())
    m_socket.joinMulticastGroup(kGroup, iface);
  // Resetting the round restarts the schedule of at once, one second later, then every minute.
  m_browseRound = 0;
  m_browse.start(0);
  m_expire.start(1000);
  return std::nullopt;
}

void DnsSd::announce(const link::Announcement& a) {
  // The old record is withdrawn with a goodbye before it is replaced.
  if (m_own) sendAnnouncement(true);
  m_own = a;
  sendAnnouncement(false);
  // Announced twice, a second apart, as responders do.
  QTimer::singleShot(1000, this, [this] {
    if (m_own) sendAnnouncement(false);
  });
}

void DnsSd::send(const link::DnsMessage& m) {
  const auto bytes = link::encodeDnsMessage(m);
  const QByteArray datagram(reinterpret_cast<const char*>(bytes.data()), static_cast<qsizetype>(bytes.size()));
  for (const QNetworkInterface& iface : allowedInterfaces()) {
    // The same datagram goes to every allowed interface by switching the multicast interface
    // before each write.
    m_socket.setMulticastInterface(iface);
    m_socket.writeDatagram(datagram, kGroup, kMdnsPort);
  }
}

void DnsSd::sendAnnouncement(bool goodbye) {
  if (!m_own) return;
  // Each interface hears its own addresses.
  for (const QNetworkInterface& iface : allowedInterfaces()) {
    // Each interface's announcement carries only that interface's addresses.
    const auto bytes = link::encodeDnsMessage(link::announcementMessage(*m_own, addressesOf(iface), goodbye));
    m_socket.setMulticastInterface(iface);
    m_socket.writeDatagram(QByteArray(reinterpret_cast<const char*>(bytes.data()), static_cast<qsizetype>(bytes.size())),
                           kGroup, kMdnsPort);
  }
}

void DnsSd::read() {
  while (m_socket.hasPendingDatagrams()) {
    // The 9000 argument caps the bytes read per datagram.
    const QNetworkDatagram d = m_socket.receiveDatagram(9000);
    const QByteArray data = d.data();
    const auto message =
        link::parseDnsMessage(reinterpret_cast<const std::uint8_t*>(data.constData()), static_cast<std::size_t>(data.size()));
    // Datagrams that do not parse as DNS messages are dropped.
    if (!message) continue;
    // Only questions from the local link are answered.
    if (!message->isResponse()) {
      // A question counts as on-link when its sender falls inside the subnet of an IPv4 address on
      // any allowed interface.
      bool onLink = false;
      for (const QNetworkInterface& iface : allowedInterfaces())
        for (const QNetworkAddressEntry& e : iface.addressEntries())
          if (e.ip().protocol() == QAbstractSocket::IPv4Protocol &&
              d.senderAddress().isInSubnet(e.ip(), e.prefixLength()))
            onLink = true;
      // An answer is sent only when something is announced, the asker is on-link, and the question
      // asks for this announcement.
      if (m_own && onLink && link::asksFor(*message, *m_own)) sendAnnouncement(false);
      continue;
    }
    // Responses go to the cache with the current time and this program's full name, or an empty
    // name when nothing is announced.
    report(m_cache.feed(*message, m_clock.elapsed(), m_own ? m_own->fullName() : std::string()));
  }
}

void DnsSd::report(const std::vector<link::DiscoveryCache::Change>& changes) {
  // Without a callback, changes are dropped.
  if (!changed) return;
  for (const auto& c : changes)
    changed(c);
}

}  // namespace orv::host
