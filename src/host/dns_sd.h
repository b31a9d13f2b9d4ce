#pragma once
// The host's own DNS service discovery on the mDNS port: it announces this copy, answers questions for
// it, browses for the others and tells when one is found or lost. It sends only on the interfaces the
// allow-list names (ORV_MDNS_INTERFACES, comma-separated; unset: every interface that is up and can
// multicast), so that a test never announces on the machine's real network.
#include <QElapsedTimer>
#include <QNetworkInterface>
#include <QObject>
#include <QTimer>
#include <QUdpSocket>
#include <functional>
#include <optional>

#include "link/discovery.h"

namespace orv::host {

class DnsSd : public QObject {
 public:
  explicit DnsSd(QObject* parent = nullptr);
  ~DnsSd() override;

  /// Binds the mDNS port and joins the group; the error text when it cannot.
  std::optional<QString> start();
  /// Withdraws the previous announcement (if any) and announces this one.
  void announce(const link::Announcement& a);
  /// A peer found (with its record) or lost.
  std::function<void(const link::DiscoveryCache::Change&)> changed;

  /// The interfaces discovery uses.
  static QList<QNetworkInterface> allowedInterfaces();

 private:
  void send(const link::DnsMessage& m);
  void sendAnnouncement(bool goodbye);
  void read();
  void report(const std::vector<link::DiscoveryCache::Change>& changes);

  QUdpSocket m_socket;
  QTimer m_browse, m_expire;
  QElapsedTimer m_clock;
  int m_browseRound = 0;
  std::optional<link::Announcement> m_own;
  link::DiscoveryCache m_cache;
};

}  // namespace orv::host
