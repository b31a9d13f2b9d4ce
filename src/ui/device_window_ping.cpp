// The ping tab of a device's settings window: a target field with ping and tracert, quick choices of the
// other devices and the internet sites, and the lines of the run as they come.
#include "ui/device_window.h"

#include <QFontDatabase>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QVBoxLayout>

#include "app/application.h"
#include "base/text.h"
#include "engine/addressing.h"
#include "ui/tool_field.h"
#include "ui/widget_text.h"

namespace orv::ui {

namespace {

// Converts with `QString::fromStdString`, which reads the bytes as UTF-8.
QString qs(const std::string& s) {
  return QString::fromStdString(s);
}

}  // namespace

// Builds two layers. `m_noAddress` is shown when the device has no address; `m_pingTools` holds
// the target row, the quick grid and the log. `updatePing()` decides which layer is visible and
// fills the grid and the log. The quick area gets an empty `QGridLayout` here, and `updatePing()`
// casts `m_quick->layout()` back to `QGridLayout`, so that layout must stay a grid.
QWidget* DeviceWindow::buildPingTab() {
  auto* w = new QWidget;
  auto* layout = new QVBoxLayout(w);
  m_noAddress = new QLabel(w);
  m_noAddress->setObjectName("pingNoAddress");
  m_noAddress->setWordWrap(true);
  layout->addWidget(m_noAddress);
  m_pingTools = new QWidget(w);
  auto* tools = new QVBoxLayout(m_pingTools);
  tools->setContentsMargins(0, 0, 0, 0);
  auto* row = new QHBoxLayout;
  m_pingTarget = new QLineEdit(m_pingTools);
  m_pingTarget->setObjectName("pingTarget");
  auto* ping = new QPushButton(m_pingTools);
  ping->setObjectName("pingButton");
  ping->setProperty("textKey", "dev.ping");
  auto* trace = new QPushButton(m_pingTools);
  trace->setObjectName("tracertButton");
  trace->setProperty("textKey", "dev.tracert");
  row->addWidget(m_pingTarget, 1);
  row->addWidget(ping);
  row->addWidget(trace);
  tools->addLayout(row);
  // The ping button and Enter start a plain ping and the tracert button passes `trace=true`;
  // `runPing` can still change the mode from a command word typed in the field.
  connect(ping, &QPushButton::clicked, this, [this] { runPing(m_pingTarget->text(), false); });
  connect(trace, &QPushButton::clicked, this, [this] { runPing(m_pingTarget->text(), true); });
  runOnEnter(m_pingTarget, [this] { runPing(m_pingTarget->text(), false); });
  auto* quickTitle = new QLabel(m_pingTools);
  quickTitle->setProperty("textKey", "dev.snelkeuze");
  tools->addWidget(quickTitle);
  m_quick = new QWidget(m_pingTools);
  m_quick->setObjectName("pingQuick");
  new QGridLayout(m_quick);
  m_quick->layout()->setContentsMargins(0, 0, 0, 0);
  tools->addWidget(m_quick);
  m_log = new QPlainTextEdit(m_pingTools);
  m_log->setObjectName("pingLog");
  m_log->setReadOnly(true);
  m_log->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
  m_log->setMinimumHeight(160);
  tools->addWidget(m_log, 1);
  layout->addWidget(m_pingTools, 1);
  return w;
}

void DeviceWindow::runPing(const QString& text, bool trace) {
  std::string target = trim(text.toStdString());
  // A typed command chooses the mode by its first word.
  const auto space = target.find(' ');
  // Without a space, `substr(0, npos)` is the whole string, so a bare "PING" is still compared
  // after `toLower`.
  const std::string first = toLower(target.substr(0, space));
  if (first == "ping" || first == "tracert" || first == "traceroute") {
    trace = first != "ping";
    target = space == std::string::npos ? std::string() : trim(target.substr(space + 1));
  }
  // A blank field, or a command word with nothing after it, starts no run.
  if (target.empty()) return;
  m_app.startPingRun(m_id, target, trace);
  updatePing();
}

// Does nothing until the tab is built. The `effective` lambda maps a device id to its entry in
// `st.effective` through `deviceIndex`. An unknown id, or an index past the end of that list,
// counts as having no address.
void DeviceWindow::updatePing() {
  if (!m_pingTools) return;
  const engine::NetworkState& st = m_app.network();
  auto effective = [&](const std::string& id) -> std::optional<engine::IpConfig> {
    auto it = st.deviceIndex.find(id);
    if (it == st.deviceIndex.end() || it->second >= st.effective.size()) return std::nullopt;
    return st.effective[it->second];
  };
  const bool hasAddress = effective(m_id).has_value();
  m_noAddress->setVisible(!hasAddress);
  // The label text is set on every call, not only when the tab is built.
  m_noAddress->setText(t("dev.ditApparaatHeeftGeen"));
  m_pingTools->setVisible(hasAddress);
  if (!hasAddress) return;

  // Quick choices: other devices with an address, managed switches by their management address, and the
  // internet sites when the network reaches the internet.
  std::vector<std::pair<QString, QString>> quick;
  bool internet = false;
  for (const auto& d : st.devices) {
    // Checked before this device is skipped, so this device being of type WCD also turns the
    // internet choices on.
    internet = internet || d.type == model::DeviceType::WCD;
    if (d.id == m_id) continue;
    auto addr = effective(d.id);
    if (!addr) continue;
    QString label = qs(d.label);
    // Managed switches are reached by their management address, so their label gets an extra
    // suffix.
    if (engine::isManagedSwitch(d)) label += t("dev.beheer");
    quick.emplace_back(label, qs(addr->ipAddress));
  }
  if (internet)
    for (const auto& site : m_app.settings().internetSites)
      if (site.isObject()) quick.emplace_back(qs(site.stringOr("name")), qs(site.stringOr("name")));
  // Joins each choice as "label|target;". The grid is rebuilt only when this string changes, so an
  // unchanged list keeps its existing buttons.
  QString signature;
  for (const auto& [label, target] : quick)
    signature += label + '|' + target + ';';
  if (signature != m_quickSignature) {
    m_quickSignature = signature;
    auto* grid = static_cast<QGridLayout*>(m_quick->layout());
    // `takeAt(0)` is repeated until it returns null; both the button and its layout item are
    // deleted.
    while (QLayoutItem* item = grid->takeAt(0)) {
      delete item->widget();
      delete item;
    }
    int i = 0;
    for (const auto& [label, target] : quick) {
      auto* b = new QPushButton(mnemonicSafe(label), m_quick);
      b->setObjectName("quick_" + label);
      b->setToolTip(target);
      // The target is copied into the lambda, so each button keeps its own target after `quick`
      // goes out of scope.
      const QString fill = target;
      connect(b, &QPushButton::clicked, this, [this, fill] {
        m_pingTarget->setText(fill);
        runPing(fill, false);
      });
      // Three buttons per row: for example, i=4 goes to row 1, column 1.
      grid->addWidget(b, i / 3, i % 3);
      ++i;
    }
    // The unused fourth column takes the spare width, which keeps the buttons packed to the left.
    grid->setColumnStretch(3, 1);
  }

  // The lines of this device's ping run so far.
  QStringList lines;
  // Shows the run only when its source is this device; `logAt(nowMs)` yields the lines reached by
  // now.
  if (const app::PingRun* run = m_app.pingRun(); run && run->sourceId == m_id)
    for (const auto& line : run->logAt(m_app.nowMs()))
      lines << qs(m_app.text(line));
  // When there are no lines, a fixed placeholder is shown instead.
  const QString text = lines.isEmpty() ? QString("C:\\>_") : lines.join('\n');
  // The text is replaced only when it differs, and then the view jumps to the bottom so the newest
  // line is visible; an unchanged log keeps the user's scroll position.
  if (m_log->toPlainText() != text) {
    m_log->setPlainText(text);
    m_log->verticalScrollBar()->setValue(m_log->verticalScrollBar()->maximum());
  }
}

}  // namespace orv::ui
