// The LINK tab of an ORV port: the session or class code, the link's state, and searching the LAN,
// connecting to a peer found there (or typed) and disconnecting.
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include "app/application.h"
#include "base/text.h"
#include "link/pdu.h"
#include "ui/device_window.h"
#include "ui/tool_field.h"
#include "ui/widget_text.h"

namespace orv::ui {

namespace {

QString qs(const std::string& s) {
  return QString::fromStdString(s);
}


// A missing or non-object ORV port gives an empty string.
std::string sessionCodeOf(const model::Device& d) {
  return d.orvPort && d.orvPort->isObject() ? d.orvPort->stringOr("sessionCode") : std::string();
}

}  // namespace

// Builds a status box, a warning line, four control panels that updateLink shows at most one of,
// and the announce timer. Widgets given a textKey property get no text here. The buttons only call
// the link engine, and the tab is redrawn from m_app.linkState() in updateLink.
QWidget* DeviceWindow::buildLinkTab() {
  auto* w = new QWidget;
  auto* layout = new QVBoxLayout(w);
  layout->setSpacing(8);
  auto* heading = new QLabel(w);
  heading->setProperty("textKey", "dev.koppelingMetHetKlaslokaal");
  QFont bold = heading->font();
  bold.setBold(true);
  heading->setFont(bold);
  layout->addWidget(heading);

  auto* codeRow = new QHBoxLayout;
  auto* codeLabel = new QLabel(w);
  codeLabel->setProperty("textKey", "dev.sessieKlascode");
  m_linkCode = new QLineEdit(w);
  m_linkCode->setObjectName("sessionCode");
  m_linkCode->setPlaceholderText("Lokaal-1");
  m_linkCode->setMaxLength(80);
  codeLabel->setBuddy(m_linkCode);
  // Copies the port object, or starts a new one when there is none, sets sessionCode, and stores
  // the whole object back so its other keys survive. A running search may then re-announce.
  connect(m_linkCode, &QLineEdit::textEdited, this, [this](const QString& text) {
    if (m_loading) return;
    Object port = m_copy.orvPort && m_copy.orvPort->isObject() ? m_copy.orvPort->asObject() : Object{};
    port.set("sessionCode", text.toStdString());
    m_copy.orvPort = Value(std::move(port));
    linkFieldsEdited();
  });
  codeRow->addWidget(codeLabel);
  codeRow->addWidget(m_linkCode, 1);
  layout->addLayout(codeRow);

  auto* status = new QFrame(w);
  status->setObjectName("linkStatusBox");
  status->setStyleSheet("QFrame#linkStatusBox { border: 1px solid palette(mid); border-radius: 6px; }");
  auto* statusRow = new QHBoxLayout(status);
  m_linkDot = new QLabel(status);
  m_linkDot->setObjectName("linkDot");
  m_linkDot->setFixedSize(12, 12);
  m_linkStatus = plainWrappedLabel(status, "linkStatus");
  statusRow->addWidget(m_linkDot, 0, Qt::AlignVCenter);
  statusRow->addWidget(m_linkStatus, 1);
  layout->addWidget(status);

  m_linkMessage = plainWrappedLabel(w, "linkMessage");
  m_linkMessage->setStyleSheet("color: #b45309;");
  layout->addWidget(m_linkMessage);

  // The controls: one of these shows.
  m_linkUnavailable = plainWrappedLabel(w, "linkUnavailable");
  m_linkUnavailable->setProperty("textKey", "dev.koppelenMetEenAndere");
  layout->addWidget(m_linkUnavailable);

  m_linkConnected = new QWidget(w);
  {
    auto* row = new QHBoxLayout(m_linkConnected);
    row->setContentsMargins(0, 0, 0, 0);
    m_linkCounters = plainWrappedLabel(m_linkConnected, "linkCounters");
    auto* disconnect = new QPushButton(m_linkConnected);
    disconnect->setObjectName("linkDisconnect");
    disconnect->setProperty("textKey", "dev.verbreken");
    // Disconnects the engine's connection. updateLink shows this panel only while this device
    // holds the connection.
    connect(disconnect, &QPushButton::clicked, this, [this] { m_app.classroomLink().engine().disconnect(); });
    row->addWidget(m_linkCounters, 1);
    row->addWidget(disconnect);
  }
  layout->addWidget(m_linkConnected);

  m_linkDiscovering = new QWidget(w);
  {
    auto* box = new QVBoxLayout(m_linkDiscovering);
    box->setContentsMargins(0, 0, 0, 0);
    m_linkFoundTitle = plainWrappedLabel(m_linkDiscovering, "linkFoundTitle");
    m_linkPeers = new QListWidget(m_linkDiscovering);
    m_linkPeers->setObjectName("linkPeers");
    m_linkPeers->setMaximumHeight(140);
    m_linkConnect = new QPushButton(m_linkDiscovering);
    m_linkConnect->setObjectName("linkConnect");
    m_linkConnect->setProperty("textKey", "dev.verbinden2");
    connect(m_linkConnect, &QPushButton::clicked, this, [this] {
      // The address and port come from the item's UserRole and UserRole+1 data.
      if (QListWidgetItem* item = m_linkPeers->currentItem())
        m_app.classroomLink().engine().connect(item->data(Qt::UserRole).toString().toStdString(),
                                               item->data(Qt::UserRole + 1).toInt());
    });
    // Only the user's choice reaches here: the list is rebuilt with its signals blocked.
    connect(m_linkPeers, &QListWidget::currentItemChanged, this, [this](QListWidgetItem* item) {
      // m_linkChosen keeps the chosen key so the choice survives list rebuilds. A null item leaves
      // the earlier choice as it was.
      if (item) m_linkChosen = item->data(Qt::UserRole + 2).toString();
      updateLink();
    });
    auto* manualLabel = plainWrappedLabel(m_linkDiscovering, "linkManualLabel");
    manualLabel->setProperty("textKey", "dev.ofHandmatigIpAdres");
    auto* manualRow = new QHBoxLayout;
    m_linkManual = new QLineEdit(m_linkDiscovering);
    m_linkManual->setObjectName("linkManual");
    m_linkManual->setPlaceholderText("192.168.1.20");
    m_linkManualConnect = new QPushButton(m_linkDiscovering);
    m_linkManualConnect->setObjectName("linkManualConnect");
    m_linkManualConnect->setProperty("textKey", "dev.verbinden2");
    auto dialTyped = [this] {
      // Enter also passes through this check, so it does nothing while the button is disabled.
      if (!m_linkManualConnect->isEnabled()) return;
      m_app.classroomLink().engine().connect(m_linkManual->text().trimmed().toStdString(), link::kDefaultPeerPort);
    };
    connect(m_linkManualConnect, &QPushButton::clicked, this, dialTyped);
    runOnEnter(m_linkManual, dialTyped);
    // Every change reruns updateLink, which enables the manual button only for text that isPduIpv4
    // accepts.
    connect(m_linkManual, &QLineEdit::textChanged, this, [this] { updateLink(); });
    manualRow->addWidget(m_linkManual, 1);
    manualRow->addWidget(m_linkManualConnect);
    auto* noOne = plainWrappedLabel(m_linkDiscovering, "linkNoOne");
    noOne->setProperty("textKey", "dev.zieJeNiemandSommige");
    noOne->setStyleSheet("color: palette(mid);");
    box->addWidget(m_linkFoundTitle);
    box->addWidget(m_linkPeers);
    box->addWidget(m_linkConnect, 0, Qt::AlignLeft);
    box->addWidget(manualLabel);
    box->addLayout(manualRow);
    box->addWidget(noOne);
  }
  layout->addWidget(m_linkDiscovering);

  m_linkIdle = new QWidget(w);
  {
    auto* box = new QVBoxLayout(m_linkIdle);
    box->setContentsMargins(0, 0, 0, 0);
    auto* search = new QPushButton(m_linkIdle);
    search->setObjectName("linkSearch");
    search->setProperty("textKey", "dev.zoekenOpHetLan2");
    connect(search, &QPushButton::clicked, this, [this] {
      // Starts announcing this device under announcedName() with the trimmed session code.
      m_app.classroomLink().engine().startDiscovery(m_id, announcedName(), trim(m_linkCode->text().toStdString()));
    });
    m_linkSearchHint = plainWrappedLabel(m_linkIdle, "linkSearchHint");
    m_linkSearchHint->setStyleSheet("color: palette(mid);");
    box->addWidget(search, 0, Qt::AlignLeft);
    box->addWidget(m_linkSearchHint);
  }
  layout->addWidget(m_linkIdle);

  auto* segment = plainWrappedLabel(w, "linkSegmentHint");
  segment->setProperty("textKey", "dev.verbondenOrvPoortenVormen");
  segment->setStyleSheet("color: palette(mid);");
  layout->addWidget(segment);
  layout->addStretch(1);

  // A new name or code is announced once typing has stopped for a moment.
  m_linkAnnounce = new QTimer(this);
  m_linkAnnounce->setSingleShot(true);
  m_linkAnnounce->setInterval(800);
  // When the timer fires, announces again only if this device is still the one searching. A
  // stopped search, or another device's search, is left alone.
  connect(m_linkAnnounce, &QTimer::timeout, this, [this] {
    const link::LinkState& s = m_app.linkState();
    if (!s.discovering || s.localDeviceId != m_id) return;
    m_app.classroomLink().engine().startDiscovery(m_id, announcedName(), trim(m_linkCode->text().toStdString()));
  });
  // Without a name field, editing the name cannot start a re-announce.
  if (m_name) connect(m_name, &QLineEdit::textEdited, this, [this] { linkFieldsEdited(); });
  return w;
}

// Prefers the trimmed name being typed. Otherwise it uses the device's label from the document, or
// the copy's label if the document has no such device.
std::string DeviceWindow::announcedName() const {
  const std::string typed = m_name ? trim(m_name->text().toStdString()) : std::string();
  if (!typed.empty()) return typed;
  const model::Device* d = m_app.document().findDevice(m_id);
  return d ? d->label : m_copy.label;
}

void DeviceWindow::linkFieldsEdited() {
  if (!m_linkAnnounce) return;
  const link::LinkState& s = m_app.linkState();
  // Edits matter only while this device's own search is running.
  if (!s.discovering || s.localDeviceId != m_id) return;
  const bool changed =
      announcedName() != s.peerName || trim(m_linkCode->text().toStdString()) != s.sessionCode;
  // Each change starts the wait again; back to what is announced, nothing is announced anew.
  if (changed)
    m_linkAnnounce->start();
  else
    m_linkAnnounce->stop();
}

// Only the code is loaded here; the rest of the tab comes from the link state in updateLink.
void DeviceWindow::loadLinkFields() {
  if (!m_linkCode) return;
  m_linkCode->setText(qs(sessionCodeOf(m_copy)));
}

// Redraws the tab from the application's link state: the status line and dot, the warning, the
// panel that shows, and the peer list. local says whether that state belongs to this window's
// device.
void DeviceWindow::updateLink() {
  if (!m_linkStatus) return;
  const link::LinkState& s = m_app.linkState();
  const bool local = s.localDeviceId == m_id;
  // The status line: the first row that holds.
  Message status;
  // Each case below that sets no colour keeps this default.
  const char* dot = "#9ca3af";
  if (!s.available) {
    status = {"dev.gereedVoorKlaslokaalServer", {}, {}};
  } else if (s.connection && local) {
    const std::string& address = s.connection->address;
    status = {"dev.connectedWith",
              {{"peer", s.connection->peerName.value_or("peer")}, {"address", address.substr(0, address.find(':'))}},
              {}};
    dot = "#16a34a";
  } else if (s.connection) {
    status = {"dev.dezeOrvToolIs", {}, {}};
    dot = "#ca8a04";
  } else if (s.connecting && local) {
    status = {"dev.verbinden", {}, {}};
    dot = "#ca8a04";
  } else if (s.discovering && local) {
    // With no known listen port, the text shows 0.
    status = {"dev.zoekenOpHetLan", {{"listenPort", std::to_string(s.listenPort.value_or(0))}}, {}};
    dot = "#2563eb";
  } else {
    status = {"dev.gereedVoorKlaslokaalServer2", {}, {}};
  }
  m_linkStatus->setText(qs(m_app.text(status)));
  m_linkDot->setStyleSheet(QString("background: %1; border-radius: 6px;").arg(dot));
  // The engine's message shows only in the window of the device the link state belongs to.
  const bool message = !s.message.empty() && local;
  m_linkMessage->setVisible(message);
  if (message) m_linkMessage->setText(QStringLiteral("\u26A0 ") + qs(m_app.text(s.message)));

  // The controls.
  const bool connectedHere = s.available && s.connection && local;
  const bool discoveringHere = s.available && !connectedHere && s.discovering && local;
  m_linkUnavailable->setVisible(!s.available);
  m_linkConnected->setVisible(connectedHere);
  m_linkDiscovering->setVisible(discoveringHere);
  m_linkIdle->setVisible(s.available && !connectedHere && !discoveringHere);
  if (connectedHere) {
    const link::Connection& c = *s.connection;
    QString counters = qs(m_app.text({"dev.pduSVerstuurd", {}, {}})) + " " + QString::number(c.pduOut) + " " +
                       qs(m_app.text({"dev.ontvangen", {}, {}})) + " " + QString::number(c.pduIn);
    // The peer's class code is appended only when it is present and not empty.
    if (c.peerSessionCode && !c.peerSessionCode->empty())
      counters += qs(m_app.text({"dev.klascode", {{"peerSessionCode", *c.peerSessionCode}}, {}}));
    m_linkCounters->setText(counters);
  }
  m_linkSearchHint->setText(qs(m_app.text(
      {"dev.zoekenMaaktDezeOrv", {{"ORV_DEFAULT_PEER_PORT", std::to_string(link::kDefaultPeerPort)}}, {}})));
  if (discoveringHere) {
    // One entry per address of every peer; peers of this class first.
    const std::string code = trim(m_linkCode->text().toStdString());
    // These pointers into s.peers are valid only during this call. Peers whose trimmed code equals
    // this window's code, ignoring case, come first; the rest follow in their own order, each
    // listed once.
    std::vector<const link::Peer*> order;
    for (const auto& p : s.peers)
      if (!code.empty() && equalsIgnoreCase(trim(p.sessionCode), code)) order.push_back(&p);
    for (const auto& p : s.peers)
      if (std::find(order.begin(), order.end(), &p) == order.end()) order.push_back(&p);
    // One id|ip key per peer address. If the keys match the list's keys, the rebuild is skipped,
    // so the current entry stays put.
    QStringList keys;
    for (const auto* p : order)
      for (const auto& ip : p->ips)
        keys << qs(p->id + "|" + ip);
    QStringList shown;
    for (int i = 0; i < m_linkPeers->count(); ++i)
      shown << m_linkPeers->item(i)->data(Qt::UserRole + 2).toString();
    // A count of 0 also forces a rebuild, so an empty list gets its placeholder entry.
    if (keys != shown || m_linkPeers->count() == 0) {
      const QString selected = m_linkChosen;
      // Blocking signals keeps clear and setCurrentItem from reaching the currentItemChanged
      // handler. m_linkChosen therefore changes only when the user chooses, and updateLink is not
      // called again from inside itself.
      const QSignalBlocker block(m_linkPeers);
      m_linkPeers->clear();
      for (const auto* p : order)
        for (const auto& ip : p->ips) {
          // The entry reads name · host (ip), with · code added when the peer has a code. A peer
          // with two addresses gives two entries.
          std::string text = p->name + " \u00B7 " + p->host + " (" + ip + ")";
          if (!p->sessionCode.empty()) text += " \u00B7 " + p->sessionCode;
          auto* item = new QListWidgetItem(qs(text), m_linkPeers);
          item->setData(Qt::UserRole, qs(ip));
          item->setData(Qt::UserRole + 1, p->port);
          item->setData(Qt::UserRole + 2, qs(p->id + "|" + ip));
          // The entry that matches the last chosen key becomes current again.
          if (item->data(Qt::UserRole + 2).toString() == selected) m_linkPeers->setCurrentItem(item);
        }
      if (m_linkPeers->count() == 0) {
        auto* none = new QListWidgetItem(qs(m_app.text({"dev.nogNietsGevonden", {}, {}})), m_linkPeers);
        // No flags means the placeholder can be neither selected nor enabled.
        none->setFlags(Qt::NoItemFlags);
      } else if (!m_linkPeers->currentItem()) {
        // If no entry matches, the first entry becomes current (a peer of this class, if there is
        // one); m_linkChosen is left unchanged.
        m_linkPeers->setCurrentRow(0);
      }
    }
    m_linkPeers->setEnabled(!order.empty());
    m_linkFoundTitle->setText(
        qs(m_app.text({"dev.gevondenOpHetLan", {{"length", std::to_string(s.peers.size())}}, {}})));
    // Connect needs no attempt in progress, at least one peer, and a current entry.
    m_linkConnect->setEnabled(!s.connecting && !order.empty() && m_linkPeers->currentItem());
    m_linkManualConnect->setEnabled(!s.connecting &&
                                    link::isPduIpv4(Value(m_linkManual->text().trimmed().toStdString())));
  }
}

}  // namespace orv::ui
