/*
 * A device's settings dialog: one page per tab key, all editing a working copy of the device that
 * save writes back to the document. The copy and the last document state seen let updateFromApp,
 * run on every application change, take changes made elsewhere only while the window holds no
 * edits of its own, and close the window once the device or its document tab is gone. On a device
 * with a desktop some forms are shared between their tab and the desktop's applications;
 * placeForms moves each such widget between a holder on the desktop, its tab's home page and a
 * hidden stash, so it sits in one place at a time. applyLocks enables or disables tabs, forms and
 * marked fields by the device's lock while the task tab is shown.
 */
#include "ui/device_window.h"

#include <QCloseEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QResizeEvent>
#include <QScreen>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>
#include <set>

#include "app/application.h"
#include "app/device_tabs.h"
#include "base/text.h"
#include "ui/analyzer_panel.h"
#include "ui/console_view.h"
#include "ui/desktop_view.h"
#include "ui/widget_text.h"

namespace orv::ui {

namespace {

QString qs(const std::string& s) {
  return QString::fromStdString(s);
}

}  // namespace

DeviceWindow::DeviceWindow(app::Application& app, std::string deviceId, QWidget* parent)
    : QDialog(parent), m_app(app), m_id(std::move(deviceId)) {
  setObjectName("deviceWindow");
  setAttribute(Qt::WA_DeleteOnClose);
  // The document tab is recorded so the window can close when another tab becomes active.
  m_tabId = m_app.activeTab().id;
  const model::Device* d = m_app.document().findDevice(m_id);
  // m_copy receives the edits; m_seen keeps the document state last taken in, compared in
  // updateFromApp. If the device is not found both stay default.
  if (d) m_copy = m_seen = *d;

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(12, 12, 12, 12);
  m_tabs = new QTabWidget(this);
  m_tabs->setObjectName("deviceTabs");
  m_lockBanner = new QLabel(this);
  m_lockBanner->setObjectName("lockBanner");
  m_lockBanner->setWordWrap(true);
  m_lockBanner->setStyleSheet(
      "QLabel#lockBanner { background: #fef3c7; color: #78350f; border: 1px solid #f59e0b; border-radius: 6px;"
      " padding: 6px 10px; }");
  m_lockBanner->hide();
  layout->addWidget(m_lockBanner);
  layout->addWidget(m_tabs, 1);
  // keys are the tabs shown; pages adds forms that only the desktop's applications need.
  const auto keys = app::deviceWindowTabs(m_copy, m_app.settings());
  const bool desktop = std::find(keys.begin(), keys.end(), "desktop") != keys.end();
  // The desktop's applications show the same forms as the tabs (one working copy, one form each): the
  // forms they need are built even where their tab is not shown, and each sits in one place at a time.
  std::vector<std::string> pages = keys;
  if (desktop) {
    std::vector<std::string> forDesktop = {"network", "firewall", "browser"};
    if (m_copy.type == model::DeviceType::SERVER) forDesktop.push_back("general");
    for (const auto& k : forDesktop)
      if (std::find(pages.begin(), pages.end(), k) == pages.end()) pages.push_back(k);
  }
  // True whenever a network form is built, also when it is only stashed for the desktop.
  m_nameOnNetworkTab = std::find(pages.begin(), pages.end(), "network") != pages.end();
  // Holds forms that are built but neither shown as a tab nor lent to the desktop; it never shows.
  m_stash = new QWidget(this);
  m_stash->setObjectName("formStash");
  new QVBoxLayout(m_stash);
  m_stash->hide();
  for (const auto& key : pages) {
    QWidget* w = nullptr;
    if (key == "network") w = buildNetworkTab();
    if (key == "ping") w = buildPingTab();
    if (key == "browser") w = buildBrowserTab();
    if (key == "desktop") w = m_desktopView = new DesktopView(m_app, *this);
    if (key == "console") w = m_console = new ConsoleView(m_app, m_id);
    if (key == "general")
      w = m_copy.type == model::DeviceType::PRINTER ? buildPrinterGeneralTab() : buildServerGeneralTab();
    if (key == "role-dhcp") w = buildDhcpTab();
    if (key == "firewall") w = buildFirewallTab();
    if (key == "role-dns") w = buildDnsTab();
    if (key == "role-web") w = buildWebTab();
    if (key == "prints") w = buildPrinterJobsTab();
    if (key == "supplies") w = buildPrinterSuppliesTab();
    if (key == "analyzer") w = new AnalyzerPanel(m_app, m_id);
    if (key == "link") w = buildLinkTab();
    // Keys without a builder are skipped.
    if (!w) continue;
    w->setObjectName("tab_" + qs(key));
    const bool shared = desktop && isDesktopForm(key);
    // Only shared forms enter m_forms, which placeForms and applyLocks walk.
    if (shared) m_forms[key] = w;
    const bool isTab = std::find(keys.begin(), keys.end(), key) != keys.end();
    if (!isTab) {
      m_stash->layout()->addWidget(w);
      continue;
    }
    QWidget* page = w;
    // A shared form that is also a tab gets a wrapper page, so the tab keeps its place while the
    // form is lent out and the form has a home to return to.
    if (shared) {
      // The tab holds the form while it is not lent to the desktop.
      page = new QWidget;
      auto* home = new QVBoxLayout(page);
      home->setContentsMargins(0, 0, 0, 0);
      home->addWidget(w);
      m_homes[key] = page;
    }
    m_tabWidgets[key] = page;
    m_tabs->addTab(page, QString());
  }
  // tab() gives null when the first tab's key was not built, and then the default current tab
  // stays.
  if (QWidget* first = tab(app::firstDeviceWindowTab(m_copy, keys))) {
    m_tabs->setCurrentWidget(first);
    // A window that opens on a console can be typed into at once.
    if (first == m_console) first->setFocus();
  }
  connect(m_tabs, &QTabWidget::currentChanged, this, [this] {
    // Forms move before the locks are applied, because applyLocks decides from where each form
    // sits whether it is shown.
    placeForms();
    applyLocks();
    if (m_console && m_tabs->currentWidget() == m_console) m_console->setFocus();
    if (m_desktopView && m_tabs->currentWidget() == m_desktopView) m_desktopView->focusScreen();
  });

  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  m_save = new QPushButton(this);
  m_save->setObjectName("saveButton");
  m_save->setDefault(true);
  m_close = new QPushButton(this);
  m_close->setObjectName("closeButton");
  connect(m_save, &QPushButton::clicked, this, [this] { save(); });
  connect(m_close, &QPushButton::clicked, this, [this] { close(); });
  buttons->addWidget(m_save);
  buttons->addWidget(m_close);
  // A sniffer only listens and a router's console applies each line: nothing to save.
  m_save->setVisible(m_copy.type != model::DeviceType::SNIFFER &&
                     m_copy.type != model::DeviceType::ROUTER_ENTERPRISE);
  layout->addLayout(buttons);

  retranslate();
  loadFields();
  updateFromApp();
  // The listener is added only after the fields are loaded; a nonzero m_listener is also what
  // retranslate and closeEvent take as a live window.
  m_listener = m_app.addChangeListener([this] { updateFromApp(); });
  // Large enough for what the tabs show (the analyzer's columns above all, a desktop), within the screen.
  QSize size = sizeHint().expandedTo(m_desktopView ? QSize(960, 680) : QSize(560, 520));
  if (const QScreen* s = screen()) size = size.boundedTo(s->availableGeometry().size() * 0.9);
  resize(size);
}

DeviceWindow::~DeviceWindow() {
  m_app.removeChangeListener(m_listener);
  // The browser starts empty when the window opens again.
  if (m_browserTools) m_app.closeBrowser(m_id);
  // The desktop starts over when the window opens again.
  if (m_desktopView) m_app.desktops().close(m_id);
}

// Forms that can be shared with the desktop; role forms are built only when they are tabs, since
// the desktop list adds just network, firewall, browser and a server's general form.
bool DeviceWindow::isDesktopForm(const std::string& key) {
  return key == "network" || key == "firewall" || key == "browser" || key == "general" || key == "role-web" ||
         key == "role-dns" || key == "role-dhcp";
}

QWidget* DeviceWindow::form(const std::string& key) const {
  auto it = m_forms.find(key);
  return it == m_forms.end() ? nullptr : it->second;
}

void DeviceWindow::placeForms() {
  const bool desktopShown = m_desktopView && m_tabs->currentWidget() == m_desktopView;
  for (const auto& [key, f] : m_forms) {
    // A form goes to the desktop only while the desktop tab is current and an open application
    // there has a holder for it; otherwise to its tab's wrapper, or to the stash when it has no
    // tab.
    QWidget* target = desktopShown ? m_desktopView->formHolder(key) : nullptr;
    if (!target) {
      auto home = m_homes.find(key);
      target = home != m_homes.end() ? home->second : m_stash;
    }
    if (f->parentWidget() == target) continue;
    // The form leaves its old layout before it is added to the new one, so no layout keeps an
    // entry for it.
    if (QWidget* old = f->parentWidget(); old && old->layout()) old->layout()->removeWidget(f);
    target->layout()->addWidget(f);
    f->show();
  }
}

QString DeviceWindow::t(const char* key) const {
  return qs(m_app.text({key, {}, {}}));
}

std::vector<std::string> DeviceWindow::tabKeys() const {
  std::vector<std::string> keys;
  // Keys come out in tab order, found by matching each tab's widget against the map.
  for (int i = 0; i < m_tabs->count(); ++i)
    for (const auto& [key, w] : m_tabWidgets)
      if (w == m_tabs->widget(i)) keys.push_back(key);
  return keys;
}

QWidget* DeviceWindow::tab(const std::string& key) const {
  auto it = m_tabWidgets.find(key);
  return it == m_tabWidgets.end() ? nullptr : it->second;
}

QLineEdit* DeviceWindow::field(QWidget* parent, const char* name, QGridLayout* grid, int row,
                               const char* labelKey) {
  auto* label = new QLabel(parent);
  // The textKey property is what retranslate looks up to fill the label, and the buddy lets its
  // shortcut reach the field.
  label->setProperty("textKey", labelKey);
  auto* edit = new QLineEdit(parent);
  edit->setObjectName(name);
  label->setBuddy(edit);
  grid->addWidget(label, row, 0);
  grid->addWidget(edit, row, 1);
  return edit;
}

void DeviceWindow::buildNameField(QWidget* parent, QGridLayout* grid, int row) {
  m_name = field(parent, "nameField", grid, row, "dev.naam");
  // At least 1, so a zero or negative setting still leaves room for a name.
  m_name->setMaxLength(std::max(1, m_app.settings().maxDeviceNameLength));
  m_name->setProperty("lockPart", "name");
  connect(m_name, &QLineEdit::textEdited, this, [this](const QString& text) {
    if (!m_loading) m_copy.label = text.toStdString();
  });
  m_nameHint = new QLabel(parent);
  m_nameHint->setObjectName("nameHint");
  m_nameHint->setWordWrap(true);
  grid->addWidget(m_nameHint, row + 1, 1);
  // Typed or loaded, the count follows the field; a pasted name that is cut says so.
  connect(m_name, &QLineEdit::textChanged, this, [this] { updateNameHint(); });
  updateNameHint();
}

void DeviceWindow::updateNameHint() {
  if (!m_nameHint) return;
  const int max = m_name->maxLength();
  const int length = static_cast<int>(m_name->text().size());
  // At the limit the hint changes message and turns amber: 32 characters with a maximum of 32
  // counts as full.
  const bool full = length >= max;
  const Message m{full ? "dev.naamMaximumBereikt" : "dev.naamLengte",
                  {{"length", std::to_string(length)}, {"max", std::to_string(max)}},
                  {}};
  m_nameHint->setText(qs(m_app.text(m)));
  m_nameHint->setStyleSheet(full ? "color: #b45309; font-size: 11px;"
                                 : "color: palette(mid); font-size: 11px;");
}

// ---- The working copy ----

void DeviceWindow::loadFields() {
  // The flag tells edit handlers that the text comes from the copy, so they do not write it back.
  m_loading = true;
  if (m_name) m_name->setText(qs(m_copy.label));
  loadAddressFields();
  loadServerFields();
  loadDhcpFields();
  loadFirewallFields();
  loadDnsFields();
  loadWebFields();
  loadLinkFields();
  m_loading = false;
  // Runs after the flag is cleared, so the fields that follow the address mode match the loaded
  // copy.
  updateModeFields();
}

bool DeviceWindow::dirty() const {
  const model::Device* d = m_app.document().findDevice(m_id);
  // Compared with the document, not with m_seen, and only on the three parts save writes back.
  return d && (d->label != m_copy.label || !(d->config == m_copy.config) || !(d->orvPort == m_copy.orvPort));
}

bool DeviceWindow::save() {
  const model::Device* d = m_app.document().findDevice(m_id);
  if (!d) return false;
  // Only what the window edits goes back: the name, the configuration and an ORV port's code.
  model::Device edited = *d;
  edited.label = m_copy.label;
  edited.config = m_copy.config;
  // An ORV port's session code is kept trimmed.
  if (edited.type == model::DeviceType::ORV_PORT && m_copy.orvPort && m_copy.orvPort->isObject()) {
    Object port = m_copy.orvPort->asObject();
    // A missing or non-string session code becomes empty.
    port.set("sessionCode", trim(port.find("sessionCode") && port.find("sessionCode")->isString()
                                     ? port.find("sessionCode")->asString()
                                     : std::string()));
    edited.orvPort = Value(std::move(port));
  }
  // On failure the copy keeps the edits and the window stays dirty.
  if (!m_app.saveDeviceSettings(m_id, edited)) return false;
  // Both copies are reset to what the document holds after the save, so the window is no longer
  // dirty.
  if (const model::Device* now = m_app.document().findDevice(m_id)) m_copy = m_seen = *now;
  loadFields();
  m_save->setText(mnemonicSafe(t("dev.opgeslagen")));
  QPointer<DeviceWindow> self(this);
  // After 1.5 seconds the button reads "save" again; the guarded pointer skips that if the window
  // is gone.
  QTimer::singleShot(1500, this, [self] {
    if (self) self->m_save->setText(mnemonicSafe(self->t("dev.opslaan")));
  });
  return true;
}

void DeviceWindow::updateFromApp() {
  const model::Device* d = m_app.document().findDevice(m_id);
  if (!d || m_app.activeTab().id != m_tabId) {
    // The device is gone (or its tab is no longer shown): the window closes.
    m_app.removeChangeListener(m_listener);
    m_listener = 0;
    QTimer::singleShot(0, this, [this] { close(); });
    return;
  }
  // Changes made elsewhere reach the copy unless the window holds edits of its own.
  if (!(*d == m_seen)) {
    // Own edits are measured against the previous m_seen, before it is moved to the new state, so
    // a copy that had edits keeps them.
    const bool ownEdits = m_seen.label != m_copy.label || !(m_seen.config == m_copy.config) ||
                          !(m_seen.orvPort == m_copy.orvPort);
    if (!ownEdits) {
      m_copy = *d;
      loadFields();
    }
    m_seen = *d;
  }
  setWindowTitle(qs(m_app.text({"dev.instellingenVan", {{"label", d->label}}, {}})));
  updateNameHint();
  updateModeFields();
  updateDhcpChecks();
  updatePing();
  updateBrowser();
  if (m_desktopView) m_desktopView->refresh();
  if (m_console) m_console->refresh();
  updatePrinter();
  updateLink();
  applyLocks();
}

void DeviceWindow::applyLocks() {
  const model::Device* d = m_app.document().findDevice(m_id);
  // Locks hold only while the task tab is shown and the device has a lock object; "all" locks
  // every tab and form and disables save.
  const bool enforced = d && m_app.tasks().taskTabShown() && d->studentLock && d->studentLock->isObject();
  const bool all = enforced && d->studentLock->boolOr("all", false);
  std::vector<std::string> tabs;
  if (enforced)
    if (const Value* list = d->studentLock->get("tabs"); list && list->isArray())
      for (const auto& t : list->asArray())
        if (t.isString()) tabs.push_back(t.asString());
  std::vector<std::string> sections;
  if (enforced)
    if (const Value* list = d->studentLock->get("sections"); list && list->isArray())
      for (const auto& t : list->asArray())
        if (t.isString()) sections.push_back(t.asString());
  bool currentLocked = false, released = false;
  std::set<std::string> keys;
  for (const auto& [key, w] : m_tabWidgets) keys.insert(key);
  for (const auto& [key, w] : m_forms) keys.insert(key);
  for (const auto& key : keys) {
    const bool locked = all || std::find(tabs.begin(), tabs.end(), key) != tabs.end();
    // A command line refuses what the lock forbids line by line; the analyzer only shows.
    const bool lines = key == "console" || key == "analyzer";
    QWidget* page = tab(key);
    QWidget* f = form(key);
    // Shown now: its tab is the current one, or the desktop shows it in an application.
    const bool shown = (page && page == m_tabs->currentWidget()) ||
                       (f && m_desktopView && m_tabs->currentWidget() == m_desktopView && f->parentWidget() != m_stash &&
                        (!page || !page->isAncestorOf(f)));
    for (QWidget* w : {page, f})
      if (w) w->setEnabled(!locked || lines);
    if (locked && shown) currentLocked = true;
    // A locked section of a tab ("network:ip"): the fields marked with that part.
    QWidget* within = f ? f : page;
    // Within a shared form the marked fields are looked for in the form itself; otherwise in the
    // tab page.
    for (QWidget* part : within->findChildren<QWidget*>()) {
      const QString name = part->property("lockPart").toString();
      if (name.isEmpty()) continue;
      // A section names the key and the field's lock part, such as "network:ip".
      const std::string section = key + ":" + name.toStdString();
      const bool partLocked = std::find(sections.begin(), sections.end(), section) != sections.end();
      if (partLocked) {
        part->setEnabled(false);
        part->setProperty("lockedByTask", true);
        if (shown) currentLocked = true;
      } else if (part->property("lockedByTask").toBool()) {
        part->setProperty("lockedByTask", false);
        part->setEnabled(true);
        released = true;
      }
    }
  }
  // Fields that depend on the address mode follow it again once their lock is gone.
  if (released) updateModeFields();
  m_lockBanner->setText(qs(m_app.text({"common.lockedByTeacher", {}, {}})));
  m_lockBanner->setVisible(currentLocked);
  if (m_save) m_save->setEnabled(!all);
}

void DeviceWindow::retranslate() {
  const std::map<std::string, const char*> titles = {
      {"network", "dev.netwerkIp"},
      {"ping", "dev.ping"},
      {"browser", "dev.webbrowser"},
      {"desktop", "dev.desktop"},
      {"console", "dev.consoleTab"},
      {"general", "dev.algemeen"},
      {"role-dhcp", "dev.dhcpTab"},
      {"firewall", "dev.firewall"},
      {"role-dns", "dev.dnsTab"},
      {"role-web", "dev.webserver"},
      {"prints", "dev.prints"},
      {"supplies", "dev.voorraadOnderhoud"},
      {"link", "dev.koppelingTab"},
      {"analyzer", m_copy.type == model::DeviceType::SNIFFER ? "dev.analyzerTab" : "dev.netwerkverkeer"}};
  for (int i = 0; i < m_tabs->count(); ++i)
    for (const auto& [key, w] : m_tabWidgets)
      if (w == m_tabs->widget(i)) m_tabs->setTabText(i, mnemonicSafe(t(titles.at(key))));
  for (QWidget* w : findChildren<QWidget*>()) {
    const QByteArray key = w->property("textKey").toByteArray();
    if (key.isEmpty()) continue;
    const QString text = t(key.constData());
    // A label reads "&" as a shortcut marker only when it names a field.
    if (auto* l = qobject_cast<QLabel*>(w)) l->setText(l->buddy() ? mnemonicSafe(text) : text);
    if (auto* b = qobject_cast<QAbstractButton*>(w)) b->setText(mnemonicSafe(text));
    if (auto* g = qobject_cast<QGroupBox*>(w)) g->setTitle(mnemonicSafe(text));
  }
  if (m_dhcp) {
    m_dhcp->setText(mnemonicSafe(t("dev.dhcpAutomatisch")));
    m_static->setText(mnemonicSafe(t("dev.statischIp")));
  }
  if (m_core) {
    m_core->setText(mnemonicSafe(t("dev.coreAlleenEenTerminal")));
    m_desktop->setText(mnemonicSafe(t("dev.desktopBureaubladMetServerbeheer")));
  }
  if (m_pingTarget) m_pingTarget->setPlaceholderText(t("dev.ipAdresOfNaam"));
  m_quickSignature.clear();  // the quick choices carry words too
  if (m_browserAddress) m_browserAddress->setPlaceholderText(t("dev.voerEenAdresIn"));
  m_save->setText(mnemonicSafe(t("dev.opslaan")));
  m_close->setText(mnemonicSafe(t("ui.sluiten")));
  if (m_desktopView) m_desktopView->retranslate();
  // During construction the listener is not set yet, and the constructor calls updateFromApp
  // itself.
  if (m_listener) updateFromApp();
}

void DeviceWindow::resizeEvent(QResizeEvent* e) {
  QDialog::resizeEvent(e);
  // Only a size the window has on screen is the user's; the opening size is not.
  if (isVisible()) emit sizeChosen(e->size());
}

void DeviceWindow::reject() {
  // Escape closes the desktop's start menu or dialog first.
  if (m_desktopView && m_tabs->currentWidget() == m_desktopView && m_desktopView->dismiss()) return;
  close();
}

void DeviceWindow::closeEvent(QCloseEvent* e) {
  // Unsaved edits are not thrown away without asking.
  if (m_listener && dirty()) {
    QMessageBox box(QMessageBox::Question, windowTitle(), t("dev.nietOpgeslagenWijzigingen"),
                    QMessageBox::NoButton, this);
    QPushButton* save = box.addButton(mnemonicSafe(t("dev.opslaan")), QMessageBox::AcceptRole);
    QPushButton* discard =
        box.addButton(mnemonicSafe(t("app.sluitenZonderOpslaan")), QMessageBox::DestructiveRole);
    QPushButton* cancel = box.addButton(mnemonicSafe(t("app.annuleren")), QMessageBox::RejectRole);
    box.setDefaultButton(save);
    box.setEscapeButton(cancel);
    box.exec();
    // Cancel, or a save that fails, keeps the window open; discard falls through to accept.
    if (box.clickedButton() == cancel || (box.clickedButton() == save && !this->save())) {
      e->ignore();
      return;
    }
    (void)discard;
  }
  e->accept();
}

}  // namespace orv::ui
