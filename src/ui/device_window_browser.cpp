// The web browser tab of a PC or laptop: an address bar with Go, the loading state, and the page of each
// outcome (a web server's own HTML with a view-source toggle, the built-in sites, the provider's portal,
// device web interfaces, the connected page and the failures).
#include <QFont>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/application.h"
#include "app/web_pages.h"
#include "ui/device_window.h"
#include "ui/page_view.h"
#include "ui/tool_field.h"
#include "ui/widget_text.h"

namespace orv::ui {

namespace {

QString qs(const std::string& s) {
  return QString::fromStdString(s);
}

}  // namespace

// Builds the tab as two alternatives: a notice for a device without an address, and a tools widget
// holding the address bar, the title, the cut notice and two views of the page. The rendered page
// and the HTML text share the tools layout with equal stretch, and only one is visible at a time.
// The widgets are kept in members for updateBrowser to fill.
QWidget* DeviceWindow::buildBrowserTab() {
  auto* w = new QWidget;
  auto* layout = new QVBoxLayout(w);
  m_browserNoAddress = new QLabel(w);
  m_browserNoAddress->setObjectName("browserNoAddress");
  m_browserNoAddress->setWordWrap(true);
  layout->addWidget(m_browserNoAddress);
  m_browserTools = new QWidget(w);
  auto* tools = new QVBoxLayout(m_browserTools);
  tools->setContentsMargins(0, 0, 0, 0);
  auto* bar = new QHBoxLayout;
  auto* addressLabel = new QLabel(m_browserTools);
  addressLabel->setProperty("textKey", "dev.browserAdres");
  m_browserAddress = new QLineEdit(m_browserTools);
  m_browserAddress->setObjectName("browserAddress");
  // The buddy lets the label's mnemonic move focus into the address field.
  addressLabel->setBuddy(m_browserAddress);
  auto* go = new QPushButton(m_browserTools);
  go->setObjectName("browserGo");
  go->setProperty("textKey", "dev.browserGa");
  m_browserSource = new QPushButton(m_browserTools);
  m_browserSource->setObjectName("browserSource");
  // Its checked state chooses between the HTML source and the rendered page.
  m_browserSource->setCheckable(true);
  bar->addWidget(addressLabel);
  bar->addWidget(m_browserAddress, 1);
  bar->addWidget(go);
  bar->addWidget(m_browserSource);
  tools->addLayout(bar);
  m_browserTitle = new QLabel(m_browserTools);
  m_browserTitle->setObjectName("browserTitle");
  m_browserTitle->setWordWrap(true);
  QFont bold = m_browserTitle->font();
  bold.setBold(true);
  m_browserTitle->setFont(bold);
  m_browserTitle->setTextInteractionFlags(Qt::TextSelectableByMouse);
  tools->addWidget(m_browserTitle);
  m_browserCut = new QLabel(m_browserTools);
  m_browserCut->setObjectName("browserCut");
  m_browserCut->setWordWrap(true);
  m_browserCut->setStyleSheet("color: #b45309;");
  tools->addWidget(m_browserCut);
  m_browserPage = new PageView(m_browserTools);
  m_browserPage->setObjectName("browserPage");
  m_browserPage->setMinimumHeight(220);
  tools->addWidget(m_browserPage, 1);
  m_browserHtml = new QPlainTextEdit(m_browserTools);
  m_browserHtml->setObjectName("browserHtml");
  m_browserHtml->setReadOnly(true);
  m_browserHtml->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
  // Hidden at first; updateBrowser shows it only for a "webpage" outcome while the source toggle
  // is checked.
  m_browserHtml->setVisible(false);
  tools->addWidget(m_browserHtml, 1);
  layout->addWidget(m_browserTools, 1);

  // Go and Enter share this: the application is asked to navigate this device's browser, and the
  // tab is redrawn only when that returns true.
  auto navigate = [this] {
    if (m_app.navigateBrowser(m_id, m_browserAddress->text().toStdString())) updateBrowser();
  };
  connect(go, &QPushButton::clicked, this, navigate);
  runOnEnter(m_browserAddress, navigate);
  // A link in a page opens in this browser, never outside the simulation.
  connect(m_browserPage, &PageView::linkChosen, this, [this](const QString& address) {
    m_browserAddress->setText(address);
    if (m_app.navigateBrowser(m_id, address.toStdString())) updateBrowser();
  });
  // Clearing the signature makes the next updateBrowser pass its early return, so the other view
  // is drawn even though the navigation did not change.
  connect(m_browserSource, &QPushButton::toggled, this, [this] {
    m_browserShown.clear();  // shown anew, the other way
    updateBrowser();
  });
  return w;
}

// Shows the tools only when the device has an effective address: it must be in deviceIndex, its
// index must lie inside effective, and that entry must be set. Otherwise only the notice shows and
// nothing else is touched.
void DeviceWindow::updateBrowser() {
  if (!m_browserTools) return;
  const engine::NetworkState& st = m_app.network();
  auto it = st.deviceIndex.find(m_id);
  const bool hasAddress =
      it != st.deviceIndex.end() && it->second < st.effective.size() && st.effective[it->second];
  m_browserNoAddress->setVisible(!hasAddress);
  m_browserNoAddress->setText(t("dev.ditApparaatHeeftGeen2"));
  m_browserTools->setVisible(hasAddress);
  if (!hasAddress) return;
  const app::BrowserView& view = m_app.browserView(m_id);
  const engine::BrowserOutcome& o = view.outcome;
  // Only a "webpage" outcome has source to view. Unchecking here emits toggled, which clears
  // m_browserShown and runs updateBrowser once more before this call goes on; that call then finds
  // its own signature and returns.
  const bool webpage = o.status == "webpage";
  m_browserSource->setEnabled(webpage);
  if (!webpage && m_browserSource->isChecked()) m_browserSource->setChecked(false);
  m_browserSource->setText(
      mnemonicSafe(t(m_browserSource->isChecked() ? "dev.paginaBekijken" : "dev.bronBekijken")));
  // The page is drawn again only when something else is to be shown.
  const std::string signature = std::to_string(view.navigation) + "|" + o.status + "|" +
                                std::to_string(static_cast<int>(m_app.language())) + "|" +
                                (m_browserSource->isChecked() ? "source" : "page");
  if (signature == m_browserShown) return;
  m_browserShown = signature;
  // The page's title and HTML are built from the outcome, the network state, the configured
  // internet sites and the language.
  const app::WebPage page = app::browserPage(o, st, m_app.settings().internetSites, m_app.language());
  m_browserTitle->setText(qs(page.title));
  bool cut = false;
  // cappedPageHtml sets cut when it shortened the source text.
  if (webpage && m_browserSource->isChecked()) {
    m_browserHtml->setPlainText(cappedPageHtml(qs(o.html), &cut));
    m_browserHtml->setVisible(true);
    m_browserPage->setVisible(false);
  } else {
    m_browserHtml->setVisible(false);
    m_browserPage->setVisible(true);
    // A web server whose HTML is empty or only whitespace gets a notice instead of a blank page.
    if (webpage && o.html.find_first_not_of(" \t\r\n") == std::string::npos)
      m_browserPage->setPlainText(t("dev.leegGeenHtml"));
    else
      cut = m_browserPage->showPage(qs(page.html));
  }
  // The notice gives the cap in whole KiB, rounded down: a cap of 65536 bytes would read as 64.
  m_browserCut->setVisible(cut);
  m_browserCut->setText(
      qs(m_app.text({"dev.paginaIngekort", {{"size", std::to_string(kPageSizeCap / 1024)}}, {}})));
}

}  // namespace orv::ui
