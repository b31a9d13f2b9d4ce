// The settings windows of PCs, laptops, printers and servers.
#include "ui/device_window.h"

#include <gtest/gtest.h>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>
#include <QTextDocument>
#include <QToolButton>

#include "app/application.h"
#include "app/device_tabs.h"
#include "app/language.h"
#include "engine/ip_table.h"
#include "model/dhcp_scope.h"
#include "model/filter_records.h"
#include "model/ports.h"
#include "ui/analyzer_panel.h"
#include "ui/canvas_items.h"
#include "ui/canvas_view.h"
#include "ui/desktop_view.h"
#include "ui/ip_table_window.h"
#include "ui/main_window.h"
#include "ui/page_view.h"
#include "ui/tests/shown_text.h"
#include "ui/theme.h"

namespace orv::ui {
namespace {

// Fixture for every TEST_F below. Each test gets a fresh in-memory store, settings, language
// service, application and a shown main window. Members are built in declaration order, so the
// store comes first because the settings provider and the language service take its address.
// Notices reported by the application are collected, so tests can tell whether Save ran.
struct Windows : ::testing::Test {
  app::MemoryStore store;
  app::GlobalSettingsProvider settings{&store};
  app::LanguageService language{&store};
  std::unique_ptr<app::Application> app;
  std::unique_ptr<MainWindow> window;
  // Filled only by the onNotice callback set in SetUp; tests clear it to look at the notices of
  // one step.
  std::vector<app::Notice> notices;

  // The settings are changed before the Application is built. That is why the fixture's PC windows
  // list network, ping, browser and firewall, while the plain TEST below with default Settings
  // shows only desktop and analyzer.
  void SetUp() override {
    // The tools these tests use as tabs of their own beside the desktop.
    settings.updateSettings(
        Object{{"pcTabs", Object{{"network", true}, {"ping", true}, {"browser", true}, {"firewall", true}}}});
    app = std::make_unique<app::Application>(settings, i18n::Lang::En, 1);
    // The callback captures this. TearDown resets the application while notices still exists, so a
    // notice sent during teardown never lands in a destroyed vector.
    app->onNotice = [this](const app::Notice& n) { notices.push_back(n); };
    // The main window keeps a reference to *app and to the language service, so it must be created
    // after both and destroyed before them.
    window = std::make_unique<MainWindow>(*app, language);
    window->show();
  }
  // The window is reset before the application because it refers to *app. Both resets happen
  // explicitly, before the members are destroyed in reverse order.
  void TearDown() override {
    window.reset();
    app.reset();
  }
  // Returns the id of the newly placed device. The result of placeDevice is dereferenced without a
  // check, so each caller assumes the placement succeeds.
  std::string place(const char* key, double x, double y) { return *app->placeDevice(key, x, y); }
  /// Opens the command prompt on the window's desktop, as a double-click on its icon does.
  QWidget* openPrompt(DeviceWindow* w) {
    // Brings the desktop tab to the front, then asks the application's desktop service to open the
    // "terminal" app for this device. Returns null when the window has no desktop, so callers can
    // ASSERT on the result.
    w->tabs()->setCurrentWidget(w->tab("desktop"));
    app->desktops().open(w->deviceId(), "terminal");
    return w->desktop() ? w->desktop()->appWindow("terminal") : nullptr;
  }
  // Uses EXPECT and not ASSERT, so a refused open is recorded while the test carries on.
  // deviceWindow then returns whatever window the main window holds for the id, possibly null.
  DeviceWindow* open(const std::string& id) {
    EXPECT_TRUE(window->openDeviceWindow(id));
    return window->deviceWindow(id);
  }
  // Types into a field as the user does, then saves.
  void type(DeviceWindow* w, const char* field, const QString& text) {
    // Looks the field up by object name. The ASSERT in this void helper returns only from the
    // helper, not from the calling test.
    auto* e = w->findChild<QLineEdit*>(field);
    ASSERT_TRUE(e) << field;
    // Selecting everything first makes the typed characters replace the old text instead of being
    // inserted into it.
    e->selectAll();
    QTest::keyClicks(e, text);
  }
  // Static mode is clicked first, so the address and mask are entered as static settings. Nothing
  // here saves; callers call save() themselves.
  void setStatic(DeviceWindow* w, const QString& ip, const QString& mask) {
    w->findChild<QRadioButton*>("staticMode")->click();
    type(w, "ipAddress", ip);
    type(w, "subnetMask", mask);
  }
  // Two PCs on a switch, 192.168.1.10 and .11, each saved through its window.
  std::pair<std::string, std::string> twoPcsOnASwitch() {
    // The two PCs use switch ports 0 and 1. Each endpoint is written as {device id, port index,
    // {}}.
    const std::string sw = place("switch", 400, 100);
    const std::string a = place("pc", 200, 300);
    const std::string b = place("pc", 600, 300);
    app->connectPorts({a, 0, {}}, {sw, 0, {}});
    app->connectPorts({b, 0, {}}, {sw, 1, {}});
    // Each window is saved and left open. Later tests fetch it again with window->deviceWindow(a)
    // instead of opening a new one.
    for (const auto& [id, ip] : {std::pair{a, "192.168.1.10"}, std::pair{b, "192.168.1.11"}}) {
      DeviceWindow* w = open(id);
      setStatic(w, ip, "255.255.255.0");
      EXPECT_TRUE(w->save());
    }
    return {a, b};
  }
  // Gives an empty string when nothing was reported, so a comparison fails cleanly instead of
  // calling back() on an empty vector.
  std::string lastNotice() { return notices.empty() ? std::string() : app->text(notices.back().message); }
};

// Runs without the fixture: only the pure tab-list functions are called, on hand-built devices and
// default Settings, and later on Settings changed step by step.
TEST(DeviceTabs, FollowTheTabSettingsWithTheServersKeepingTheirSettingsBesideTheDesktop) {
  model::Settings s;
  model::Device pc;
  pc.type = model::DeviceType::PC;
  model::Device server;
  server.type = model::DeviceType::SERVER;
  server.config.serverRoles = Object{{"webEnabled", true}};
  model::Device printer;
  printer.type = model::DeviceType::PRINTER;
  model::Device sw;
  sw.type = model::DeviceType::SWITCH;
  using V = std::vector<std::string>;
  // With default settings a PC gets only the desktop and the analyzer, and its window opens on the
  // desktop.
  EXPECT_EQ(app::deviceWindowTabs(pc, s), (V{"desktop", "analyzer"}));
  EXPECT_EQ(app::firstDeviceWindowTab(pc, app::deviceWindowTabs(pc, s)), "desktop");
  // A server with the web role gets general before desktop, its role tab after firewall, and the
  // analyzer last. Its first tab is general, not the desktop.
  EXPECT_EQ(app::deviceWindowTabs(server, s), (V{"general", "desktop", "network", "firewall", "role-web", "analyzer"}));
  EXPECT_EQ(app::firstDeviceWindowTab(server, app::deviceWindowTabs(server, s)), "general");
  // A printer has no analyzer. A switch has no window tabs at all, which is why openDeviceWindow
  // refuses a switch further below.
  EXPECT_EQ(app::deviceWindowTabs(printer, s), (V{"general", "prints", "supplies"}));
  EXPECT_TRUE(app::deviceWindowTabs(sw, s).empty());
  // A computer in a domain keeps its network tab; one chosen in the settings shows at its place.
  model::Device joined = pc;
  // Both the joined flag and a domain name are set. With them, the network tab is put in front of
  // the desktop.
  joined.domainJoined = Value(true);
  joined.domainName = Value("school.local");
  EXPECT_EQ(app::deviceWindowTabs(joined, s), (V{"network", "desktop", "analyzer"}));
  s.pcTabs = Object{{"ping", true}, {"firewall", true}};
  // The chosen ping tab comes before the desktop and firewall comes after it. The analyzer is
  // still added at the end although it is not listed.
  EXPECT_EQ(app::deviceWindowTabs(pc, s), (V{"ping", "desktop", "firewall", "analyzer"}));
  // Without the desktop a server shows only what is chosen; tools that do not exist yet stay out.
  s.serverTabs = Object{{"general", true}, {"desktop", false}, {"network", true}, {"role-file", true}};
  server.config.serverRoles = Object{{"fileEnabled", true}};
  // Desktop and firewall drop out. role-file stays out although fileEnabled is set, and analyzer
  // is still appended.
  EXPECT_EQ(app::deviceWindowTabs(server, s), (V{"general", "network", "analyzer"}));
  // Every tab switched off leaves the desktop.
  s.pcTabs = Object{{"desktop", false}, {"analyzer", false}};
  // Turning off every tab a PC has leaves the desktop as a fallback, so the window is never empty.
  EXPECT_EQ(app::deviceWindowTabs(pc, s), (V{"desktop"}));
  s.pcTabs = Object{{"browser", true}, {"desktop", false}, {"analyzer", false}};
  // Once any tool is chosen, that tool alone remains and the desktop fallback no longer applies.
  EXPECT_EQ(app::deviceWindowTabs(pc, s), (V{"browser"}));
  model::Device sniffer;
  sniffer.type = model::DeviceType::SNIFFER;
  // A sniffer gets its analyzer regardless of the PC tab settings.
  EXPECT_EQ(app::deviceWindowTabs(sniffer, s), (V{"analyzer"}));
  // A role's tab needs the role, chosen or kept beside the desktop.
  s.serverTabs = Object{};
  server.config.serverRoles = Object{{"dhcpEnabled", true}};
  // An empty serverTabs object gives the same layout as the defaults, now with the DHCP role tab
  // in the web role's place.
  EXPECT_EQ(app::deviceWindowTabs(server, s), (V{"general", "desktop", "network", "firewall", "role-dhcp", "analyzer"}));
  s.serverTabs = Object{{"desktop", false}, {"general", true}, {"role-dhcp", true}};
  EXPECT_EQ(app::deviceWindowTabs(server, s), (V{"general", "role-dhcp", "analyzer"}));
  server.config.serverRoles = Object{{"dhcpEnabled", false}};
  // A chosen role tab disappears once its role is switched off.
  EXPECT_EQ(app::deviceWindowTabs(server, s), (V{"general", "analyzer"}));
}

TEST_F(Windows, TheFirewallTabSwitchesTheFirewallAndEditsItsRules) {
  const std::string pc = place("pc", 300, 100);
  DeviceWindow* w = open(pc);
  ASSERT_TRUE(w->tab("firewall"));
  w->tabs()->setCurrentWidget(w->tab("firewall"));
  auto* enabled = w->findChild<QCheckBox*>("firewallEnabled");
  auto* hint = w->findChild<QLabel*>("firewallHint");
  // The hint follows the checkbox at once, before anything is saved.
  EXPECT_FALSE(enabled->isChecked()) << "a PC is placed with its firewall off";
  EXPECT_EQ(hint->text().toStdString(),
            "OFF: all incoming traffic is allowed without restriction, regardless of the rules below.");
  enabled->click();
  EXPECT_EQ(
      hint->text().toStdString(),
      "ON: all incoming traffic is blocked by default (\"Request Timed Out\"), unless there is a matching "
      "\"Allow\" rule below.");
  // A new rule: ICMP, every port, allow.
  auto* rules = w->findChild<QTableWidget*>("firewallRules");
  // Two clicks give two rules. The second one is edited in its cells, and the first only gets its
  // action changed.
  w->findChild<QPushButton*>("addFirewallRule")->click();
  w->findChild<QPushButton*>("addFirewallRule")->click();
  ASSERT_EQ(rules->rowCount(), 2);
  auto cell = [&](int row, int column) { return rules->cellWidget(row, column); };
  // Column 0 holds the name edit, 1 the protocol combo, 2 the port edit and 3 the action combo.
  // The static_casts rely on exactly these widget types.
  auto* protocol = static_cast<QComboBox*>(cell(1, 1));
  auto* port = static_cast<QLineEdit*>(cell(1, 2));
  EXPECT_EQ(protocol->currentText(), "ICMP");
  // A new rule starts as ICMP with the port field disabled, since ICMP has no ports.
  EXPECT_FALSE(port->isEnabled());
  // The combo items carry the protocol key as item data, so findData("TCP") finds TCP whatever the
  // shown text is. Choosing it enables the port field, so the keys typed next reach it.
  protocol->setCurrentIndex(protocol->findData("TCP"));
  port->setFocus();
  QTest::keyClicks(port, "80");
  // setText leaves the cursor at the end, so the typed " (80)" is appended and the name becomes
  // "Web (80)".
  static_cast<QLineEdit*>(cell(1, 0))->setText("Web");
  QTest::keyClicks(static_cast<QLineEdit*>(cell(1, 0)), " (80)");
  // Action index 1 is block, as the saved "block" below confirms.
  static_cast<QComboBox*>(cell(0, 3))->setCurrentIndex(1);  // block
  EXPECT_TRUE(w->save());
  // Reads the saved firewall back from the document. Rules keep their table order and each gets
  // its own id.
  auto firewall = model::HostFirewall::of(*app->document().findDevice(pc));
  EXPECT_TRUE(firewall.enabled);
  ASSERT_EQ(firewall.rules.size(), 2u);
  EXPECT_EQ(firewall.rules[0].protocol, "ICMP");
  EXPECT_EQ(firewall.rules[0].action, "block");
  EXPECT_EQ(firewall.rules[1].name, "Web (80)");
  EXPECT_EQ(firewall.rules[1].protocol, "TCP");
  EXPECT_EQ(firewall.rules[1].port, "80");
  EXPECT_NE(firewall.rules[0].id, firewall.rules[1].id);
  // Choosing ICMP empties the port; the first rule goes.
  rules = w->findChild<QTableWidget*>("firewallRules");
  protocol = static_cast<QComboBox*>(rules->cellWidget(1, 1));
  // Switching the kept rule back to ICMP clears the port text it had.
  protocol->setCurrentIndex(protocol->findData("ICMP"));
  EXPECT_TRUE(static_cast<QLineEdit*>(rules->cellWidget(1, 2))->text().isEmpty());
  // The remove button acts on the selected row, so row 0 is selected first. The remaining rule
  // then becomes rule 0.
  rules->selectRow(0);
  w->findChild<QPushButton*>("removeFirewallRule")->click();
  EXPECT_TRUE(w->save());
  firewall = model::HostFirewall::of(*app->document().findDevice(pc));
  ASSERT_EQ(firewall.rules.size(), 1u);
  EXPECT_EQ(firewall.rules[0].name, "Web (80)");
  EXPECT_EQ(firewall.rules[0].protocol, "ICMP");
  EXPECT_EQ(firewall.rules[0].port, "");
}

TEST_F(Windows, TheDnsAndWebTabsEditRecordsAndThePage) {
  const std::string dns = place("server-dns", 300, 100);
  DeviceWindow* w = open(dns);
  ASSERT_TRUE(w->tab("role-dns"));
  // A server placed as server-dns has only the DNS role installed, so no web tab is built.
  EXPECT_FALSE(w->tab("role-web")) << "the web role is not installed";
  w->tabs()->setCurrentWidget(w->tab("role-dns"));
  auto* add = w->findChild<QPushButton*>("addDnsRecord");
  add->click();
  add->click();
  // findChildren returns the rows in creation order, so rows[0] is the first record added.
  auto rows = w->findChildren<QWidget*>("dnsRecord");
  ASSERT_EQ(rows.size(), 2);
  QTest::keyClicks(rows[0]->findChild<QLineEdit*>("hostname"), "www.school.local");
  QTest::keyClicks(rows[0]->findChild<QLineEdit*>("ipAddress"), "10.0.0.80");
  // The second row gets only a hostname. Its empty address is saved as it stands.
  QTest::keyClicks(rows[1]->findChild<QLineEdit*>("hostname"), "mail");
  EXPECT_TRUE(w->save());
  // The records are stored as an array under "dnsRecords" in the server roles. stringOr gives the
  // fallback for a key that is missing.
  const Value* records = app->document().findDevice(dns)->config.serverRoles->get("dnsRecords");
  ASSERT_TRUE(records && records->isArray());
  ASSERT_EQ(records->asArray().size(), 2u);
  EXPECT_EQ(records->asArray()[0].stringOr("hostname"), "www.school.local");
  EXPECT_EQ(records->asArray()[0].stringOr("ipAddress"), "10.0.0.80");
  EXPECT_EQ(records->asArray()[1].stringOr("ipAddress"), "") << "nothing is validated on entry";
  // Each row carries its own remove button. The rows are looked up again, because removing one
  // changes the list.
  w->findChildren<QWidget*>("dnsRecord")[0]->findChild<QPushButton*>("removeDnsRecord")->click();
  EXPECT_TRUE(w->save());
  records = app->document().findDevice(dns)->config.serverRoles->get("dnsRecords");
  ASSERT_EQ(records->asArray().size(), 1u);
  EXPECT_EQ(records->asArray()[0].stringOr("hostname"), "mail");

  const std::string web = place("server-web", 500, 100);
  DeviceWindow* ww = open(web);
  ASSERT_TRUE(ww->tab("role-web"));
  auto* html = ww->findChild<QPlainTextEdit*>("webHtml");
  // A server placed as server-web starts with a non-empty page, unlike the DNS server's empty
  // record list.
  EXPECT_FALSE(html->toPlainText().isEmpty()) << "a placed web server starts with the default page";
  // Whatever text is in the editor is stored verbatim under "webHtml" on save.
  html->setPlainText("<h1>Hallo</h1>");
  EXPECT_TRUE(ww->save());
  EXPECT_EQ(app->document().findDevice(web)->config.serverRoles->stringOr("webHtml"), "<h1>Hallo</h1>");
}

TEST_F(Windows, TheBrowserShowsAPageWithoutRunningOrLoadingAnythingAndItsLinksStayInside) {
  const std::string pc = place("pc", 100, 300);
  const std::string sw = place("switch", 300, 100);
  const std::string web = place("server-web", 500, 300);
  ASSERT_TRUE(app->connectPorts({pc, 0, {}}, {sw, 0, {}}));
  ASSERT_TRUE(app->connectPorts({web, 0, {}}, {sw, 1, {}}));
  // Both devices are configured through applyDeviceSettings and not through their windows, so no
  // notice is produced before the browser is used.
  for (const auto& [id, ip] : {std::pair{pc, "10.0.0.10"}, {web, "10.0.0.80"}}) {
    model::Device d = *app->document().findDevice(id);
    d.config.ipMode = "static";
    d.config.ipAddress = ip;
    d.config.subnetMask = "255.255.255.0";
    if (id == web) {
      // The web server's firewall is switched off. With it on, incoming traffic without a matching
      // Allow rule is blocked, as the firewall hint above says.
      d.config.firewall = Object{{"enabled", false}, {"rules", Array{}}};
      // The page holds scripts, a stylesheet link, image sources, local-file links and an unclosed
      // script. The checks below show that none of them runs or loads and that only the paragraph
      // text is shown.
      d.config.serverRoles->asObject().set(
          "webHtml",
          "<html><head><title>T</title><script>document.title = 'hacked';</script>"
          "<link rel=\"stylesheet\" href=\"http://evil.example/x.css\"></head><body><p>Hallo wereld</p>"
          "<img src=\"http://evil.example/track.png\"><img src=\"file:///etc/passwd\">"
          "<p><a href=\"file:///etc/passwd\">lokaal</a></p><p><a "
          "href=\"http://www.school.test/\">school</a></p>"
          "<script>alert(1)</body></html>");
    }
    // Replaces the stored device with the edited copy d.
    app->applyDeviceSettings(id, d);
  }
  // Moves the application's own clock forward. The browser's loading runs on this clock, as the
  // advanceClock calls below show, not on wall time.
  app->advanceClock(60000);
  DeviceWindow* w = open(pc);
  ASSERT_TRUE(w->tab("browser"));
  w->tabs()->setCurrentWidget(w->tab("browser"));
  auto* address = w->findChild<QLineEdit*>("browserAddress");
  auto* title = w->findChild<QLabel*>("browserTitle");
  auto* page = w->findChild<PageView*>("browserPage");
  EXPECT_EQ(title->text(), "Enter an address and click \"Go\".");
  QTest::keyClicks(address, "10.0.0.80");
  // Return in the address field starts loading. The title turns to "Loading…" and no Save notice
  // appears.
  QTest::keyClick(address, Qt::Key_Return);
  EXPECT_EQ(title->text(), "Loading…");
  EXPECT_TRUE(notices.empty()) << "Enter does not press Save";
  // After 550 ticks of the application clock the page has arrived. The title shows the web
  // server's device label, not the page's own title element.
  app->advanceClock(550);
  EXPECT_EQ(title->text().toStdString(), app->document().findDevice(web)->label);
  const QString shown = page->toPlainText();
  EXPECT_TRUE(shown.contains("Hallo wereld"));
  // The script would have changed the document title to that word, so its absence shows that
  // scripts are not run. The text of the unclosed trailing script is dropped as well.
  EXPECT_FALSE(shown.contains("hacked"));
  EXPECT_FALSE(shown.contains("alert"));
  // Nothing the page names is loaded, from the network or the disk.
  for (const char* url : {"http://evil.example/track.png", "file:///etc/passwd", "http://evil.example/x.css"})
    for (int type : {QTextDocument::ImageResource, QTextDocument::StyleSheetResource})
      EXPECT_TRUE(page->document()->resource(type, QUrl(url)).toByteArray().isEmpty()) << url;
  // The source toggle shows the HTML as text.
  auto* source = w->findChild<QPushButton*>("browserSource");
  // The source button switches between the rendered page and the raw HTML. The second click goes
  // back to the rendered page, which the link clicks below need.
  ASSERT_TRUE(source->isEnabled());
  source->click();
  EXPECT_TRUE(w->findChild<QPlainTextEdit*>("browserHtml")->toPlainText().contains("<script>"));
  source->click();
  // Clicking a link opens it in the simulated browser only.
  auto click = [&](const char* word) {
    // find() selects the word and leaves the cursor at its end. cursorRect is the caret there, so
    // moving 4 pixels left puts the click on the word's last letter instead of just past it.
    QTextCursor c = page->document()->find(word);
    // On a miss, the whole page text is printed to help find out why.
    if (c.isNull()) ADD_FAILURE() << page->toPlainText().toStdString();
    ASSERT_FALSE(c.isNull()) << word;
    const QPoint at = page->cursorRect(c).center() - QPoint(4, 0);
    QTest::mouseClick(page->viewport(), Qt::LeftButton, {}, at);
  };
  click("lokaal");
  // A file link only becomes the simulated browser's address. Loading ends in "fail", because the
  // name is looked up in the simulated network.
  EXPECT_EQ(app->browserView(pc).address, "file:///etc/passwd");
  EXPECT_EQ(app->browserView(pc).outcome.status, "loading");
  app->advanceClock(550);
  EXPECT_EQ(app->browserView(pc).outcome.status, "fail") << "a name of the simulated network, not a file";
  // The page is loaded again through the Go button, so the second link can be clicked on it.
  address->setText("10.0.0.80");
  w->findChild<QPushButton*>("browserGo")->click();
  app->advanceClock(550);
  click("school");
  EXPECT_EQ(app->browserView(pc).address, "http://www.school.test/");
  // The address field follows the clicked link.
  EXPECT_EQ(address->text(), "http://www.school.test/");
  app->advanceClock(550);
  EXPECT_EQ(title->text(), "This site can't be reached");
  // The PC has no DNS server set, so the name cannot be resolved and the error page says so.
  EXPECT_TRUE(page->toPlainText().contains("no DNS server")) << page->toPlainText().toStdString();
}

TEST_F(Windows, ABrowserWithoutAddressSaysItCannotBrowse) {
  const std::string pc = place("pc", 100, 300);
  DeviceWindow* w = open(pc);
  w->tabs()->setCurrentWidget(w->tab("browser"));
  auto* note = w->findChild<QLabel*>("browserNoAddress");
  // A freshly placed PC has no address. The browser tab then shows the note in place of the
  // address field.
  EXPECT_TRUE(note->isVisible());
  EXPECT_EQ(note->text(), "This device has no IP address and therefore cannot browse.");
  EXPECT_FALSE(w->findChild<QLineEdit*>("browserAddress")->isVisible());
}

TEST_F(Windows, AnOpenWindowFollowsALanguageChange) {
  const std::string pc = place("pc", 100, 300);
  DeviceWindow* w = open(pc);
  // The window is already open. The change must reach its tab texts, buttons and labels without
  // reopening it.
  language.setLanguage("nl");
  const int browser = w->tabs()->indexOf(w->tab("browser"));
  EXPECT_EQ(w->tabs()->tabText(browser), "Webbrowser");
  EXPECT_EQ(w->saveButton()->text(), "Opslaan");
  EXPECT_EQ(w->findChild<QLabel*>("browserNoAddress")->text(),
            "Dit apparaat heeft geen IP-adres en kan daarom niet browsen.");
}

TEST_F(Windows, TheCommandPromptRunsCommandsWithItsKeys) {
  const std::string pc = place("pc", 100, 300);
  DeviceWindow* w = open(pc);
  ASSERT_TRUE(openPrompt(w));
  auto* input = w->findChild<QLineEdit*>("promptInput");
  auto* screen = w->findChild<QPlainTextEdit*>("promptScreen");
  auto* prompt = w->findChild<QLabel*>("promptText");
  // The prompt starts in the user's folder and shows the current directory before ">".
  EXPECT_EQ(prompt->text(), "C:\\Users\\User>");
  QTest::keyClicks(input, "md Werk");
  QTest::keyClick(input, Qt::Key_Return);
  // Return in the prompt runs the command and does not act as Save.
  EXPECT_TRUE(notices.empty()) << "Enter runs the command, not Save";
  EXPECT_TRUE(screen->toPlainText().contains("C:\\Users\\User>md Werk"));
  // The created folder is kept with the device in the document, not only in the prompt window.
  ASSERT_TRUE(app->document().findDevice(pc)->fsCustomEntries) << "stored in the document";
  QTest::keyClicks(input, "cd We");
  // Tab completes the unique prefix "We" to the folder just made.
  QTest::keyClick(input, Qt::Key_Tab);
  EXPECT_EQ(input->text(), "cd Werk");
  QTest::keyClick(input, Qt::Key_Return);
  EXPECT_EQ(prompt->text(), "C:\\Users\\User\\Werk>");
  // Up recalls the last command from the prompt's history.
  QTest::keyClick(input, Qt::Key_Up);
  EXPECT_EQ(input->text(), "cd Werk");
  // Ctrl+C echoes the unfinished line with "^C" and clears the input.
  QTest::keyClick(input, Qt::Key_C, Qt::ControlModifier);
  EXPECT_TRUE(screen->toPlainText().endsWith("cd Werk^C"));
  EXPECT_EQ(input->text(), "");
}

TEST_F(Windows, TheRouterConsoleConfiguresTheRouterLineByLine) {
  const std::string router = place("enterprise-router", 300, 200);
  DeviceWindow* w = open(router);
  ASSERT_TRUE(w);
  // An enterprise router has only the console and the analyzer. With no settings form the Save
  // button is hidden.
  EXPECT_EQ(w->tabKeys(), (std::vector<std::string>{"console", "analyzer"}));
  EXPECT_FALSE(w->saveButton()->isVisible()) << "every line applies at once";
  auto* input = w->findChild<QLineEdit*>("consoleInput");
  auto* log = w->findChild<QPlainTextEdit*>("consoleLog");
  auto* prompt = w->findChild<QLabel*>("consolePrompt");
  EXPECT_EQ(w->focusWidget(), input) << "the console takes the keyboard when the window opens";
  const std::string label = app->document().findDevice(router)->label;
  EXPECT_EQ(prompt->text().toStdString(), label + ">");
  // Abbreviated commands are accepted: "int g0/0" is stored under the full interface name
  // GigabitEthernet0/0, as the lookup below shows.
  for (const char* line : {"en", "conf t", "int g0/0", "ip add 10.0.0.1 255.255.255.0", "no sh"}) {
    QTest::keyClicks(input, line);
    QTest::keyClick(input, Qt::Key_Return);
  }
  // After the interface command the prompt shows interface configuration mode.
  EXPECT_EQ(prompt->text().toStdString(), label + "(config-if)#");
  const Value* iface =
      app->document().findDevice(router)->enterpriseRouter->get("interfaces")->get("GigabitEthernet0/0");
  EXPECT_EQ(iface->stringOr("ipAddress"), "10.0.0.1");
  // The fallback true makes a missing key fail the check. Only an explicit false, set by "no sh",
  // passes.
  EXPECT_FALSE(iface->boolOr("shutdown", true));
  // A line ending in "?" prints help and puts the line back without the "?", ready to be finished.
  QTest::keyClicks(input, "ip ?");
  QTest::keyClick(input, Qt::Key_Return);
  EXPECT_EQ(input->text(), "ip ") << "help leaves the line to finish";
  EXPECT_TRUE(log->toPlainText().contains("  address           IP address: <ip> <mask>, or dhcp"));
  input->setText("des");
  // Tab completes the keyword and adds a space for the next word.
  QTest::keyClick(input, Qt::Key_Tab);
  EXPECT_EQ(input->text(), "description ");
  input->clear();
  // Up gives "no sh", not "ip ?": a help request is not added to the history.
  QTest::keyClick(input, Qt::Key_Up);
  EXPECT_EQ(input->text(), "no sh");
}

TEST(PageViews, APageBeyondTheCapIsCutAtACharacterAndScriptsAreDropped) {
  bool cut = false;
  // Each of the kPageSizeCap characters takes two bytes in UTF-8, so the text is about twice the
  // cap. Cutting in the middle of a character would leave a replacement character.
  const QString big = "<p>" + QString(kPageSizeCap, QChar(0x00e9)) + "</p>";
  const QString kept = safePageHtml(big, &cut);
  EXPECT_TRUE(cut);
  EXPECT_LE(kept.toUtf8().size(), kPageSizeCap);
  EXPECT_FALSE(kept.contains(QChar(0xfffd)));
  // Script tags are matched without regard to case, with attributes and a space before the closing
  // ">". Everything between them goes. A short page reports no cut.
  EXPECT_EQ(safePageHtml("<p>a</p><SCRIPT type=x>b()</script ><p>c</p>", &cut), "<p>a</p><p>c</p>");
  EXPECT_FALSE(cut);
}

TEST_F(Windows, TheDhcpTabEditsTheScopesAndChecksWhatIsTyped) {
  // A pool size of 20 is what sets the proposed end address below.
  ASSERT_TRUE(settings.updateSettings(Object{{"dhcpPoolSize", 20}}));
  const std::string server = place("server-dhcp", 300, 100);
  DeviceWindow* w = open(server);
  ASSERT_TRUE(w->tab("role-dhcp"));
  w->tabs()->setCurrentWidget(w->tab("role-dhcp"));
  auto* warning = w->findChild<QLabel*>("dhcpServerWarning");
  // isVisibleTo(w) checks visibility relative to the window, so a label counts even when its tab
  // is not on screen.
  EXPECT_TRUE(warning->isVisibleTo(w)) << "no static address of its own yet";
  auto* main = w->findChild<QWidget*>("dhcpMainScope");
  auto edit = [&](QWidget* scope, const char* name) { return scope->findChild<QLineEdit*>(name); };
  // Returns the message under a field, or an empty string when the message label is hidden, so ""
  // means no message is shown.
  auto check = [&](QWidget* scope, const char* name) {
    auto* l = scope->findChild<QLabel*>(QString(name) + "Check");
    return l->isVisibleTo(w) ? l->text().toStdString() : std::string();
  };
  auto typeInto = [&](QLineEdit* e, const QString& text) {
    e->selectAll();
    QTest::keyClicks(e, text);
  };
  // A valid start proposes the end of a pool of the configured size.
  typeInto(edit(main, "startIp"), "192.168.5.100");
  EXPECT_EQ(edit(main, "endIp")->text(), "192.168.5.119");
  // 300 is above 255, so the typed end is flagged invalid. It still replaces the proposal.
  typeInto(edit(main, "endIp"), "192.168.5.300");
  EXPECT_EQ(check(main, "endIp"), "Invalid IPv4 address");
  // The spaces split the entry into pieces, and the lone "-" is reported as an invalid piece.
  typeInto(edit(main, "excludes"), "192.168.5.105 - 192.168.5.107");
  EXPECT_EQ(check(main, "excludes"), "Invalid address or invalid range: -");
  typeInto(edit(main, "excludes"), "192.168.5.105-192.168.5.107");
  // With a valid range the same label shows an explanation instead of an error.
  EXPECT_EQ(
      check(main, "excludes"),
      "The DHCP server never hands out these addresses in the range, for example for devices with a fixed "
      "IP address.");
  // VLAN scopes: new ones take the next free multiple of ten; a duplicate or missing VLAN id is told.
  auto* add = w->findChild<QPushButton*>("addVlanScope");
  // New scopes take the next free multiple of ten: 10, then 20.
  add->click();
  add->click();
  auto scopes = w->findChildren<QGroupBox*>("dhcpVlanScope");
  ASSERT_EQ(scopes.size(), 2);
  EXPECT_EQ(edit(scopes[0], "vlanId")->text(), "10");
  EXPECT_EQ(edit(scopes[1], "vlanId")->text(), "20");
  // Tab goes through the scopes as they stand, then to the button that adds one.
  auto nextStop = [&](QWidget* from) {
    QWidget* next = from->nextInFocusChain();
    while (next != from && (!(next->focusPolicy() & Qt::TabFocus) || !next->isVisibleTo(w)))
      next = next->nextInFocusChain();
    return next;
  };
  EXPECT_EQ(nextStop(edit(main, "excludes")), edit(scopes[0], "vlanId"));
  // After each scope's remove button focus moves to the next scope's VLAN field, and after the
  // last one to the add button.
  EXPECT_EQ(nextStop(scopes[0]->findChild<QPushButton*>("removeScope")), edit(scopes[1], "vlanId"));
  EXPECT_EQ(nextStop(scopes[1]->findChild<QPushButton*>("removeScope")), add);
  // The duplicate is reported on the scope that repeats the id only. The first scope stays without
  // a message.
  typeInto(edit(scopes[1], "vlanId"), "10");
  EXPECT_EQ(check(scopes[1], "vlanId"), "There is already a scope for VLAN 10.");
  EXPECT_EQ(check(scopes[0], "vlanId"), "");
  // 5000 is outside 1–4094.
  typeInto(edit(scopes[1], "vlanId"), "5000");
  EXPECT_EQ(check(scopes[1], "vlanId"), "Enter a VLAN ID from 1 to 4094.");
  // A VLAN scope proposes its end the same way: 50 + 20 − 1 = 69.
  typeInto(edit(scopes[0], "startIp"), "10.0.10.50");
  EXPECT_EQ(edit(scopes[0], "endIp")->text(), "10.0.10.69");

  // Saved as typed; the scope for VLAN 5000 is stored but counts for nothing.
  EXPECT_TRUE(w->save());
  const model::DhcpConfig saved = model::dhcpConfig(*app->document().findDevice(server));
  EXPECT_EQ(saved.main.startIp, "192.168.5.100");
  EXPECT_EQ(saved.main.endIp, "192.168.5.300");
  EXPECT_EQ(saved.main.excludes, "192.168.5.105-192.168.5.107");
  ASSERT_EQ(saved.vlanScopes.size(), 2u);
  EXPECT_EQ(saved.vlanScopes[0].vlanId(), 10);
  EXPECT_EQ(saved.vlanScopes[1].vlanId(), 5000);
  // Removing a scope takes it out of the working copy.
  w->findChildren<QGroupBox*>("dhcpVlanScope")[1]->findChild<QPushButton*>("removeScope")->click();
  EXPECT_TRUE(w->dirty());
  EXPECT_TRUE(w->save());
  EXPECT_EQ(model::dhcpConfig(*app->document().findDevice(server)).vlanScopes.size(), 1u);
  // With a static address of its own the warning goes.
  w->tabs()->setCurrentWidget(w->tab("network"));
  // The warning goes as soon as a static address is entered, before any save.
  setStatic(w, "192.168.5.10", "255.255.255.0");
  EXPECT_FALSE(warning->isVisibleTo(w));
}

TEST_F(Windows, TheNetworkTabShowsTheAddressReceivedFromDhcp) {
  const std::string router = place("router", 300, 100);
  const std::string pc = place("pc", 300, 300);
  // The PC is switched to DHCP directly in the document before its window opens.
  model::Device d = *app->document().findDevice(pc);
  d.config.ipMode = "dhcp";
  app->applyDeviceSettings(pc, d);
  DeviceWindow* w = open(pc);
  auto* shown = w->findChild<QLabel*>("dhcpAssignment");
  ASSERT_TRUE(shown);
  EXPECT_EQ(shown->text().toStdString(), "No address received from a DHCP server yet.");
  // The window is closed and opened again after connecting, so the new window reads the lease the
  // PC got from the router.
  w->close();
  // Port 1 of the placed router serves DHCP. The expected lease starts at .100 with the router as
  // gateway at .1.
  ASSERT_TRUE(app->connectPorts({pc, 0, {}}, {router, 1, {}}));
  w = open(pc);
  shown = w->findChild<QLabel*>("dhcpAssignment");
  const std::string text = shown->text().toStdString();
  EXPECT_NE(text.find("192.168.1.100 / 255.255.255.0, gateway 192.168.1.1"), std::string::npos) << text;
  EXPECT_NE(text.find("Source: " + app->document().findDevice(router)->label), std::string::npos) << text;
}

TEST_F(Windows, AnInvalidMaskIsSavedAsTypedAndLeavesNoAddress) {
  const std::string pc = place("pc", 200, 200);
  DeviceWindow* w = open(pc);
  ASSERT_TRUE(w);
  // The fixture's tab settings give a PC network, ping, browser and firewall. Network is first and
  // is shown on opening.
  EXPECT_EQ(w->tabKeys(),
            (std::vector<std::string>{"network", "ping", "browser", "desktop", "firewall", "analyzer"}));
  EXPECT_EQ(w->tabs()->currentWidget(), w->tab("network"));
  setStatic(w, "192.168.1.10", "255.255.0.255");
  EXPECT_TRUE(w->dirty());
  // Saving through the button clears the dirty state, reports a notice with the device label and
  // changes the button text to "Saved".
  w->saveButton()->click();
  EXPECT_FALSE(w->dirty());
  const model::Device& d = *app->document().findDevice(pc);
  EXPECT_EQ(d.config.ipMode, "static");
  EXPECT_EQ(d.config.subnetMask, "255.255.0.255");
  EXPECT_EQ(lastNotice(), "Settings of PC-1 saved");
  EXPECT_EQ(w->saveButton()->text(), "Saved");

  // The IP table lists the single PC, but not with the typed address, since the invalid mask
  // leaves it without a usable one.
  window->openIpTable();
  QTableWidget* table = window->ipTableWindow()->table();
  ASSERT_EQ(table->rowCount(), 1);
  EXPECT_NE(table->item(0, 2)->text(), "192.168.1.10");
  auto* noAddress = w->findChild<QLabel*>("pingNoAddress");
  // Checked against the ping tab, which is not the current tab, so plain isVisible would be false
  // anyway.
  EXPECT_TRUE(noAddress->isVisibleTo(w->tab("ping")));
  EXPECT_EQ(noAddress->text(), "This device has no IP address and therefore cannot send a ping itself.");
}

TEST_F(Windows, ASavedChangeIsOneUndoStepAndShowsInTheIpTable) {
  const std::string pc = place("pc", 200, 200);
  // The history length of the active tab before the edits. One save must add exactly one entry to
  // it.
  const std::size_t before = app->history(app->activeTab().id)->past.size();
  DeviceWindow* w = open(pc);
  type(w, "nameField", "Werkplek-1");
  setStatic(w, "10.0.0.5", "255.255.255.0");
  type(w, "gateway", "10.0.0.1");
  type(w, "dns2", "10.0.0.53");
  ASSERT_TRUE(w->save());
  const model::Device& d = *app->document().findDevice(pc);
  EXPECT_EQ(d.label, "Werkplek-1");
  EXPECT_EQ(d.config.ipAddress, "10.0.0.5");
  // The second DNS server has no field of its own in the config and is kept in its extra values.
  EXPECT_EQ(d.config.extra.find("dns2")->asString(), "10.0.0.53");
  EXPECT_EQ(lastNotice(), "Settings of Werkplek-1 saved");
  EXPECT_EQ(app->history(app->activeTab().id)->past.size(), before + 1);
  window->openIpTable();
  QTableWidget* table = window->ipTableWindow()->table();
  ASSERT_EQ(table->rowCount(), 1);
  EXPECT_EQ(table->item(0, 0)->text(), "Werkplek-1");
  EXPECT_EQ(table->item(0, 2)->text(), "10.0.0.5");
  // One undo takes back the whole save, including the name.
  app->undo();
  EXPECT_EQ(app->document().findDevice(pc)->label, "PC-1");
  // The window follows a change made elsewhere when it holds no edits of its own.
  EXPECT_EQ(w->findChild<QLineEdit*>("nameField")->text(), "PC-1");
}

TEST_F(Windows, AnEmptyNameKeepsTheOldOneAndTheFieldHoldsTheMaximumLength) {
  settings.updateSettings(Object{{"maxDeviceNameLength", 10}});
  const std::string pc = place("pc", 200, 200);
  DeviceWindow* w = open(pc);
  auto* name = w->findChild<QLineEdit*>("nameField");
  // The field's maximum length comes from the maxDeviceNameLength setting.
  EXPECT_EQ(name->maxLength(), 10);
  type(w, "nameField", "");
  ASSERT_TRUE(w->save());
  EXPECT_EQ(app->document().findDevice(pc)->label, "PC-1");
}

TEST_F(Windows, AMistypedAddressIsStoredWithAHintUnderTheFields) {
  struct Case {
    const char* ip;
    const char* mask;
    const char* hint;  // empty: no hint shown
  };
  // Each case gives the first sentence of the expected hint. An empty hint means the hint label
  // must be hidden.
  const Case cases[] = {
      {"192.168.1.300", "255.255.255.0", "No valid address yet: 192.168.1.300 is not a valid IPv4 address."},
      {"192.168.1.10", "255.255.0.255", "No valid address yet: 255.255.0.255 is not a valid subnet mask"},
      {"192.168.1.255", "255.255.255.0", "No valid address yet: 192.168.1.255 is the broadcast address"},
      {"192.168.1.10", "", "No valid address yet: (empty) is not a valid subnet mask"},
      {"192.168.1.10", "255.255.255.0", ""},
      {"", "", ""},
  };
  const std::string pc = place("pc", 200, 200);
  DeviceWindow* w = open(pc);
  auto* hint = w->findChild<QLabel*>("addressHint");
  ASSERT_TRUE(hint);
  w->findChild<QRadioButton*>("staticMode")->click();
  // Backspace after selecting everything empties the field even when the new text is empty, so the
  // empty cases really leave the field blank.
  auto retype = [&](const char* field, const char* text) {
    auto* e = w->findChild<QLineEdit*>(field);
    e->selectAll();
    QTest::keyClick(e, Qt::Key_Backspace);
    QTest::keyClicks(e, text);
  };
  for (const Case& c : cases) {
    retype("ipAddress", c.ip);
    retype("subnetMask", c.mask);
    // A non-empty hint text in the case means the label must be visible.
    EXPECT_EQ(hint->isVisibleTo(w), *c.hint != 0) << c.ip << " " << c.mask;
    if (*c.hint) {
      EXPECT_TRUE(hint->text().startsWith(c.hint)) << hint->text().toStdString();
    }
    // A hint, never a refusal: what was typed is stored as typed.
    ASSERT_TRUE(w->save());
    EXPECT_EQ(app->document().findDevice(pc)->config.ipAddress, c.ip);
    // Saving does not hide the hint, because the stored values are still the invalid ones.
    EXPECT_EQ(hint->isVisibleTo(w), *c.hint != 0) << "after saving " << c.ip;
  }
  retype("ipAddress", "192.168.1.300");
  EXPECT_TRUE(hint->isVisibleTo(w));
  // In DHCP mode the typed static values no longer matter, so the hint is hidden.
  w->findChild<QRadioButton*>("dhcpMode")->click();
  EXPECT_FALSE(hint->isVisibleTo(w));
  // A window opened in Dutch gives the hint in Dutch.
  ASSERT_TRUE(w->save());
  w->close();
  // Posted deletions are processed, so the closed window is really destroyed and the next open
  // builds a new one in the new language.
  QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  language.setLanguage("nl");
  w = open(pc);
  // The address is typed before static mode is chosen. The hint appears once the mode makes it
  // relevant.
  retype("ipAddress", "192.168.1.300");
  w->findChild<QRadioButton*>("staticMode")->click();
  EXPECT_TRUE(
      w->findChild<QLabel*>("addressHint")->text().startsWith("Nog geen geldig adres: 192.168.1.300"));
}

TEST_F(Windows, TheNameFieldShowsItsLengthAndSaysWhenTheMaximumIsReached) {
  settings.updateSettings(Object{{"maxDeviceNameLength", 10}});
  struct Case {
    const char* typed;
    const char* kept;
    const char* hint;
  };
  const Case cases[] = {
      {"Lab", "Lab", "3 of at most 10 characters"},
      {"Werkplek-1", "Werkplek-1", "At most 10 characters: the name cannot be longer"},
      {"Werkplek-12345", "Werkplek-1", "At most 10 characters: the name cannot be longer"},
  };
  const std::string pc = place("pc", 200, 200);
  DeviceWindow* w = open(pc);
  auto* name = w->findChild<QLineEdit*>("nameField");
  auto* hint = w->findChild<QLabel*>("nameHint");
  ASSERT_TRUE(hint);
  EXPECT_EQ(hint->text(), "4 of at most 10 characters");  // "PC-1"
  for (const Case& c : cases) {
    type(w, "nameField", c.typed);
    EXPECT_EQ(name->text(), c.kept);
    EXPECT_TRUE(hint->text().startsWith(c.hint)) << c.typed << ": " << hint->text().toStdString();
    EXPECT_TRUE(hint->isVisibleTo(w));
  }
}

TEST_F(Windows, ThePingTabPrintsItsLinesOneByOne) {
  const auto [a, b] = twoPcsOnASwitch();
  // The window left open by twoPcsOnASwitch is used, with its ping tab.
  DeviceWindow* w = window->deviceWindow(a);
  ASSERT_TRUE(w->findChild<QWidget*>("pingQuick"));
  // The quick-ping button's object name is "quick_" followed by the other device's label. The
  // second PC placed is PC-2.
  auto* quick = w->findChild<QPushButton*>("quick_PC-2");
  ASSERT_TRUE(quick);
  quick->click();
  auto* log = w->findChild<QPlainTextEdit*>("pingLog");
  // The first line is written at once when the run starts, before the clock moves.
  const QStringList first = log->toPlainText().split('\n');
  EXPECT_EQ(first.size(), 1);
  EXPECT_TRUE(first[0].contains("192.168.1.11"));
  // After 650 ticks the first reply line has been added.
  app->advanceClock(650);
  EXPECT_EQ(log->toPlainText().split('\n').size(), 2);
  EXPECT_TRUE(log->toPlainText().split('\n')[1].startsWith("Reply from 192.168.1.11"));
  app->advanceClock(10000);
  // Once the run is over, the log has one line for each entry in the run's schedule.
  EXPECT_EQ(log->toPlainText().split('\n').size(), static_cast<qsizetype>(app->pingRun()->schedule.size()));
  EXPECT_GT(app->pingRun()->schedule.size(), 2u);
  // A typed command chooses the mode by its first word.
  w->runPing("tracert 192.168.1.11", false);
  ASSERT_TRUE(app->pingRun());
  EXPECT_TRUE(app->pingRun()->traceroute);
}

TEST_F(Windows, ButtonsAndTabsShowTheirAmpersands) {
  const std::string sw = place("switch", 400, 100);
  const std::string a = place("pc", 200, 300);
  const std::string b = place("pc", 600, 300);
  app->connectPorts({a, 0, {}}, {sw, 0, {}});
  app->connectPorts({b, 0, {}}, {sw, 1, {}});
  for (const auto& [id, ip] : {std::pair{a, "192.168.1.10"}, std::pair{b, "192.168.1.11"}}) {
    DeviceWindow* w = open(id);
    setStatic(w, ip, "255.255.255.0");
    ASSERT_TRUE(w->save());
    w->close();
  }
  // A name with a literal "&" checks that the buttons naming this device show it as typed.
  ASSERT_TRUE(app->renameDevice(b, "R&D"));
  const std::string printer = place("printer", 200, 500);
  const std::string server = place("server-web", 600, 500);
  // Every language is checked, because a translation may add its own "&".
  for (i18n::Lang lang : i18n::kLanguages) {
    language.setLanguage(i18n::langCode(lang));
    for (const std::string& id : {a, printer, server}) {
      DeviceWindow* w = open(id);
      ASSERT_TRUE(w);
      for (QAbstractButton* button : w->findChildren<QAbstractButton*>())
        EXPECT_TRUE(showsAllAmpersands(button->text())) << button->text().toStdString();
      for (int i = 0; i < w->tabs()->count(); ++i)
        EXPECT_TRUE(showsAllAmpersands(w->tabs()->tabText(i))) << w->tabs()->tabText(i).toStdString();
      if (id == a) {
        // The object name uses the raw label, while the shown text must read "R&D".
        auto* quick = w->findChild<QPushButton*>("quick_R&D");
        ASSERT_TRUE(quick);
        EXPECT_EQ(shownText(quick->text()), "R&D");
      }
      if (id == printer) {
        const int supplies = w->tabs()->indexOf(w->tab("supplies"));
        // The supplies tab's shown text must equal the translation of this key in the current
        // language.
        EXPECT_EQ(shownText(w->tabs()->tabText(supplies)).toStdString(),
                  i18n::translate(lang, "dev.voorraadOnderhoud"));
      }
      w->close();
      // Each window is destroyed before the next open, so every open builds a window in the
      // current language.
      QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
  }
}

TEST_F(Windows, EnterInAToolFieldRunsTheToolAndLeavesEditsUnsaved) {
  const auto [a, b] = twoPcsOnASwitch();
  struct Case {
    const char* tab;
    const char* field;
    Qt::Key key;
    bool pings;
  };
  // The search comes first: no ping has run before it.
  const Case cases[] = {{"analyzer", "analyzerSearch", Qt::Key_Return, false},
                        {"ping", "pingTarget", Qt::Key_Return, true},
                        {"ping", "pingTarget", Qt::Key_Enter, true}};
  DeviceWindow* w = window->deviceWindow(a);
  for (const Case& c : cases) {
    // Each case starts with an unsaved name change and no notices, so any Save caused by Enter
    // would show up in both.
    type(w, "nameField", "Unsaved");
    notices.clear();
    w->tabs()->setCurrentWidget(w->tab(c.tab));
    auto* field = w->findChild<QLineEdit*>(c.field);
    ASSERT_TRUE(field) << c.field;
    field->setFocus();
    field->setText("192.168.1.11");
    QTest::keyClick(field, c.key);
    EXPECT_TRUE(w->dirty()) << c.field;
    EXPECT_TRUE(notices.empty()) << c.field << ": " << lastNotice();
    // The label is still the old one, so the name change was not saved.
    EXPECT_EQ(app->document().findDevice(a)->label, "PC-1");
    // A ping run exists only once a ping case has run, and it is still there in the later cases.
    EXPECT_EQ(app->pingRun() != nullptr, c.pings) << c.field;
    EXPECT_TRUE(w->isVisible());
  }
}

TEST_F(Windows, TheAnalyzerShowsAllItsColumnsAtTheOpeningSizeAndTheUsersSizeIsKept) {
  const auto [a, b] = twoPcsOnASwitch();
  // Traffic in the table, so that the columns take the width of real values.
  app->startPingRun(a, "192.168.1.11", false);
  app->advanceClock(10000);
  for (i18n::Lang lang : i18n::kLanguages) {
    language.setLanguage(i18n::langCode(lang));
    DeviceWindow* w = window->deviceWindow(a);
    // The window left open by twoPcsOnASwitch is closed and deleted, so the next open uses the
    // current language and the opening size.
    w->close();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    w = open(a);
    w->tabs()->setCurrentWidget(w->tab("analyzer"));
    // Lets the layout and the column sizing settle before anything is measured.
    QApplication::processEvents();
    auto* table = static_cast<AnalyzerPanel*>(w->tab("analyzer"))->table();
    ASSERT_GT(table->rowCount(), 0);
    QHeaderView* header = table->horizontalHeader();
    // The Info column starts inside the view and has room for a readable text.
    EXPECT_LE(header->sectionViewportPosition(7) + 200, table->viewport()->width()) << i18n::langCode(lang);
    EXPECT_FALSE(table->horizontalScrollBar()->isVisible()) << i18n::langCode(lang);
  }
  // A size the user gives is kept for the next window of that kind.
  window->deviceWindow(b)->close();
  DeviceWindow* w = window->deviceWindow(a);
  w->resize(1000, 700);
  QApplication::processEvents();
  w->close();
  QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  // Both PCs' windows open at the size the user last gave a window of this kind.
  EXPECT_EQ(open(a)->size(), QSize(1000, 700));
  EXPECT_EQ(open(b)->size(), QSize(1000, 700));
}

TEST_F(Windows, SeveralWindowsStayOpenAndOneClosesWithItsDevice) {
  const std::string a = place("pc", 200, 200);
  const std::string b = place("laptop", 400, 200);
  // A QPointer becomes null when the window is deleted, so the checks after the device is removed
  // never use a dangling pointer.
  QPointer<DeviceWindow> wa = open(a);
  QPointer<DeviceWindow> wb = open(b);
  EXPECT_TRUE(wa->isVisible());
  EXPECT_TRUE(wb->isVisible());
  // Removing device a closes its window or deletes it. Either outcome passes the check below.
  app->deleteItems({{a}, {}, {}}, false);
  QApplication::processEvents();
  QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(wa.isNull() || !wa->isVisible());
  EXPECT_TRUE(wb && wb->isVisible());
  // A switch has no window tabs, so no window opens for it.
  EXPECT_FALSE(window->openDeviceWindow(place("switch", 600, 200)));
}

TEST_F(Windows, APrinterShowsItsStatusJobsAndSupplies) {
  settings.updateSettings(Object{{"printerSupplyMode", "realistic"}});
  const std::string p = place("printer", 200, 200);
  model::Device d = *app->document().findDevice(p);
  // The paper is empty, the toner is low, and there are two jobs, the later one failed.
  d.printer = Object{{"paperSheets", 0},
                     {"tonerPercent", 15},
                     {"jobs", Array{Object{{"id", "j1"},
                                           {"time", "09:00"},
                                           {"document", "Rapport.txt"},
                                           {"sourceLabel", "PC-1"},
                                           {"pages", 2},
                                           {"status", "printed"}},
                                    Object{{"id", "j2"},
                                           {"time", "09:05"},
                                           {"document", "Brief.txt"},
                                           {"sourceLabel", "PC-2"},
                                           {"pages", 1},
                                           {"status", "failed"},
                                           {"reason", "ERROR: Out of paper"}}}}};
  app->applyDeviceSettings(p, d);
  DeviceWindow* w = open(p);
  EXPECT_EQ(w->tabKeys(), (std::vector<std::string>{"general", "prints", "supplies"}));
  EXPECT_EQ(w->findChild<QLabel*>("printer_status")->text(), "Out of paper");
  // With the realistic supply mode the paper shows against 50 sheets, and 15% toner shows as 15
  // pages left.
  EXPECT_EQ(w->findChild<QLabel*>("printer_paper")->text(), "0 / 50 sheets");
  EXPECT_EQ(w->findChild<QLabel*>("printer_toner")->text(), "15% (15 pages left)");
  EXPECT_EQ(w->findChild<QLabel*>("printer_jobs")->text(), "2");
  auto* jobs = w->findChild<QTableWidget*>("printJobs");
  ASSERT_EQ(jobs->rowCount(), 2);
  // Jobs are listed newest first: j2 at 09:05 comes before j1.
  EXPECT_EQ(jobs->item(0, 1)->text(), "Brief.txt");  // newest first
  w->findChild<QPushButton*>("refillPaper")->click();
  w->findChild<QPushButton*>("replaceToner")->click();
  // Refilling and replacing the supplies brings the status back to Ready at once, without a save.
  EXPECT_EQ(w->findChild<QLabel*>("printer_status")->text(), "Ready");
  EXPECT_EQ(w->findChild<QProgressBar*>("paperMeter")->value(), 100);
  w->findChild<QPushButton*>("clearJobs")->click();
  EXPECT_EQ(jobs->rowCount(), 0);
}

TEST_F(Windows, AServerGeneralTabSetsEditionAndOutOfBandManagement) {
  // Only the general tab is chosen for servers, and it is the tab shown on opening.
  settings.updateSettings(Object{{"serverTabs", Object{{"general", true}}}});
  const std::string s = place("server-generic", 200, 200);
  DeviceWindow* w = open(s);
  EXPECT_EQ(w->tabs()->currentWidget(), w->tab("general"));
  // A newly placed server starts with the Core edition.
  EXPECT_TRUE(w->findChild<QRadioButton*>("editionCore")->isChecked());
  EXPECT_FALSE(w->findChild<QLabel*>("editionHint")->text().isEmpty());
  w->findChild<QRadioButton*>("editionDesktop")->click();
  w->findChild<QCheckBox*>("oobEnabled")->click();
  type(w, "oob_ipAddress", "10.99.0.5");
  type(w, "oob_subnetMask", "255.255.255.0");
  ASSERT_TRUE(w->save());
  const Value& roles = *app->document().findDevice(s)->config.serverRoles;
  EXPECT_EQ(roles.get("edition")->asString(), "desktop");
  EXPECT_TRUE(roles.get("oobManagement")->get("enabled")->asBool());
  EXPECT_EQ(roles.get("oobManagement")->get("ipAddress")->asString(), "10.99.0.5");
}

TEST_F(Windows, ASnifferOpensItsPacketAnalyzerWithRecordingChipsAndSearch) {
  const std::string sw = place("switch", 400, 100);
  const std::string a = place("pc", 200, 300);
  const std::string b = place("pc", 600, 300);
  const std::string sniffer = place("sniffer", 500, 300);
  app->connectPorts({a, 0, {}}, {sw, 0, {}});
  // The sniffer sits inline between the switch and PC b, so the ping traffic passes through it.
  app->connectPorts({sw, 1, {}}, {sniffer, 0, {}});
  app->connectPorts({sniffer, 1, {}}, {b, 0, {}});
  for (const auto& [id, ip] : {std::pair{a, "192.168.1.10"}, std::pair{b, "192.168.1.11"}}) {
    model::Device d = *app->document().findDevice(id);
    d.config.ipMode = "static";
    d.config.ipAddress = ip;
    d.config.subnetMask = "255.255.255.0";
    app->applyDeviceSettings(id, d);
  }
  window->canvas()->setFocus();
  DeviceWindow* w = open(sniffer);
  // A sniffer's window has only the packet analyzer, with no Save button.
  EXPECT_EQ(w->tabKeys(), std::vector<std::string>{"analyzer"});
  EXPECT_EQ(w->tabs()->tabText(0), "Packet Analyzer");
  EXPECT_FALSE(w->saveButton()->isVisible());
  auto* panel = w->findChild<AnalyzerPanel*>();
  ASSERT_TRUE(panel);
  EXPECT_EQ(panel->emptyText()->text(),
            "Waiting for traffic… Ping, browse, print or request a DHCP address to see packets.");
  app->startPingRun(a, "192.168.1.11", false);
  app->advanceClock(650);
  // After 650 ticks the first echo request and its reply have been captured. Columns 3 and 4 hold
  // the source and destination MAC.
  EXPECT_EQ(panel->table()->rowCount(), 2);
  EXPECT_EQ(panel->count()->text(), "2 packets");
  EXPECT_EQ(panel->table()->item(0, 3)->text().toStdString(), model::deviceMac(a));
  EXPECT_EQ(panel->table()->item(0, 4)->text().toStdString(), model::deviceMac(b));
  EXPECT_EQ(panel->table()->item(0, 7)->text(), "Echo (ping) request id=0x0001, seq=1, ttl=128");
  // The record button pauses the capture, so packets sent while paused are not added.
  panel->recordButton()->click();
  EXPECT_EQ(panel->status()->text(), "Paused");
  app->advanceClock(650);
  EXPECT_EQ(panel->table()->rowCount(), 2);
  panel->recordButton()->click();
  app->advanceClock(650);
  // Recording again adds the next request and reply.
  EXPECT_EQ(panel->table()->rowCount(), 4);
  panel->search()->setText("seq=3");
  // The search filters rows by their text.
  EXPECT_EQ(panel->table()->rowCount(), 2);
  EXPECT_EQ(panel->table()->item(0, 0)->text(), "3");  // numbers count the view before filtering
  panel->search()->clear();
  // The ICMP chip hides ICMP, which is every packet here. The chip's tooltip then offers to show
  // it again.
  panel->chip("ICMP")->click();
  EXPECT_EQ(panel->table()->rowCount(), 0);
  EXPECT_EQ(panel->emptyText()->text(), "No packets match the filter.");
  EXPECT_EQ(panel->chip("ICMP")->toolTip(), "Show ICMP");
  // Clear empties the capture, and the count goes back to zero.
  panel->clearButton()->click();
  EXPECT_EQ(panel->count()->text(), "0 packets");
}

TEST_F(Windows, ARunningPingLoopsTwoDotsAndTheCanvasStopsWhenNothingMoves) {
  const std::string sw = place("switch", 400, 100);
  const std::string a = place("pc", 200, 300);
  const std::string b = place("pc", 600, 300);
  app->connectPorts({a, 0, {}}, {sw, 0, {}});
  app->connectPorts({b, 0, {}}, {sw, 1, {}});
  for (const auto& [id, ip] : {std::pair{a, "192.168.1.10"}, std::pair{b, "192.168.1.11"}}) {
    model::Device d = *app->document().findDevice(id);
    d.config.ipMode = "static";
    d.config.ipAddress = ip;
    d.config.subnetMask = "255.255.255.0";
    app->applyDeviceSettings(id, d);
  }
  CanvasView* canvas = window->canvas();
  EXPECT_FALSE(canvas->animating());
  app->startPingRun(a, "192.168.1.11", false);
  // Starting a run animates the canvas with two dots, the first one green.
  EXPECT_TRUE(canvas->animating());
  ASSERT_EQ(canvas->trafficItem()->dots().size(), 2u);
  EXPECT_EQ(canvas->trafficItem()->dots()[0].color, QColor("#16a34a"));
  // When the run is over, the animation stops and the dots are gone.
  app->advanceClock(10000);  // the run is done
  EXPECT_FALSE(canvas->animating());
  EXPECT_TRUE(canvas->trafficItem()->dots().empty());
  // With the animation off nothing is drawn, but the run still writes its records.
  settings.updateSettings(Object{{"packetAnimationSpeed", "off"}});
  // The capture sequence before the second run, to count the records the run writes.
  const auto before = app->captures().lastSeq();
  app->startPingRun(a, "192.168.1.11", false);
  EXPECT_FALSE(canvas->animating());
  EXPECT_TRUE(canvas->trafficItem()->dots().empty());
  app->advanceClock(10000);
  // The run still writes 8 records with the animation off.
  EXPECT_EQ(app->captures().lastSeq(), before + 8);
}

// Pictures for a person to look at: written only when ORV_SCREENSHOTS names a folder.
TEST_F(Windows, Screenshots) {
  const QString dir = qEnvironmentVariable("ORV_SCREENSHOTS");
  // Skipped unless the variable names a folder.
  if (dir.isEmpty()) GTEST_SKIP() << "set ORV_SCREENSHOTS to a folder to write screenshots";
  const std::string sw = place("switch", 500, 200);
  const std::string a = place("pc", 380, 420);
  const std::string b = place("pc", 620, 420);
  app->connectPorts({a, 0, {}}, {sw, 0, {}});
  app->connectPorts({b, 0, {}}, {sw, 1, {}});
  for (const auto& [id, ip] : {std::pair{a, "192.168.1.10"}, std::pair{b, "192.168.1.11"}}) {
    DeviceWindow* w = open(id);
    setStatic(w, ip, "255.255.255.0");
    type(w, "gateway", "192.168.1.1");
    ASSERT_TRUE(w->save());
  }
  DeviceWindow* w = window->deviceWindow(a);
  w->tabs()->setCurrentWidget(w->tab("ping"));
  w->findChild<QPushButton*>("quick_PC-2")->click();
  app->advanceClock(5000);
  QApplication::processEvents();
  window->grab().save(dir + "/ping-main.png");
  w->grab().save(dir + "/ping-window.png");
  w->tabs()->setCurrentWidget(w->tab("network"));
  QApplication::processEvents();
  w->grab().save(dir + "/network-window.png");
  w->tabs()->setCurrentWidget(w->tab("analyzer"));
  QApplication::processEvents();
  w->grab().save(dir + "/analyzer-window.png");
  // The browser: a web server's own page.
  const std::string web = place("server-web", 500, 60);
  // The web server takes switch port 2, beside the two PCs.
  app->connectPorts({web, 0, {}}, {sw, 2, {}});
  {
    model::Device d = *app->document().findDevice(web);
    d.config.ipMode = "static";
    d.config.ipAddress = "192.168.1.80";
    d.config.subnetMask = "255.255.255.0";
    // The web server's firewall is switched off, so the browser can reach its page.
    d.config.firewall = Object{{"enabled", false}, {"rules", Array{}}};
    app->applyDeviceSettings(web, d);
  }
  // Opens the browser tab, loads the address with Go, lets 2000 ticks pass on the application
  // clock and saves a picture of the window.
  auto browse = [&](DeviceWindow* bw, const char* address, const QString& file) {
    bw->tabs()->setCurrentWidget(bw->tab("browser"));
    auto* field = bw->findChild<QLineEdit*>("browserAddress");
    field->setText(address);
    bw->findChild<QPushButton*>("browserGo")->click();
    app->advanceClock(2000);
    QApplication::processEvents();
    bw->grab().save(dir + "/" + file);
  };
  browse(w, "192.168.1.80", "browser-page.png");
  // Port 8080 is asked for, and the file name marks this picture as the failure page.
  browse(w, "192.168.1.80:8080", "browser-fail.png");
  // Behind a consumer router on a WAN port: the portal and the websites.
  const std::string home = place("router", 200, 700);
  const std::string wan = place("wcd", 60, 700);
  const std::string laptop = place("pc", 340, 760);
  app->connectPorts({home, 0, {}}, {wan, 0, {}});
  app->connectPorts({laptop, 0, {}}, {home, 1, {}});
  // Lets the new devices settle on the application clock before the laptop browses.
  app->advanceClock(10000);
  DeviceWindow* lw = open(laptop);
  browse(lw, "internet", "browser-portal.png");
  browse(lw, "www.orv-school.nl", "browser-school.png");
  browse(lw, "news.orv-school.nl", "browser-news.png");
  browse(lw, "dns.orv-school.nl", "browser-dns.png");
  browse(lw, "192.168.1.1", "browser-router.png");
  // The command prompt.
  openPrompt(lw);
  {
    auto* input = lw->findChild<QLineEdit*>("promptInput");
    for (const char* line : {"ipconfig /all", "md Werk\\Klas", "dir", "tree"}) {
      QTest::keyClicks(input, line);
      QTest::keyClick(input, Qt::Key_Return);
    }
    QTest::keyClicks(input, "cd W");
    QTest::keyClick(input, Qt::Key_Tab);
    QApplication::processEvents();
    lw->grab().save(dir + "/prompt.png");
  }
  lw->close();
  // The router console.
  {
    const std::string r = place("enterprise-router", 800, 700);
    DeviceWindow* rw = open(r);
    auto* input = rw->findChild<QLineEdit*>("consoleInput");
    for (const char* line :
         {"en", "conf t", "int g0/0", "ip add 10.0.0.1 255.255.255.0", "no sh", "ip ?", "end", "sh run"}) {
      // The console lines are set in one step instead of typed key by key.
      input->setText(line);
      QTest::keyClick(input, Qt::Key_Return);
    }
    QApplication::processEvents();
    rw->grab().save(dir + "/console.png");
    rw->close();
  }
  // A ping under way: its two dots on the path.
  app->startPingRun(b, "192.168.1.10", false);
  app->advanceClock(300);
  QApplication::processEvents();
  window->grab().save(dir + "/ping-dots.png");
  // The printer and the DHCP tab after this line are shown in German.
  language.setLanguage("de");
  const std::string p = place("printer", 800, 200);
  DeviceWindow* pw = open(p);
  QApplication::processEvents();
  pw->grab().save(dir + "/printer-de.png");
  // The DHCP tab in German, with a VLAN scope and a field that needs fixing.
  const std::string server = place("server-dhcp", 800, 420);
  DeviceWindow* sw2 = open(server);
  sw2->tabs()->setCurrentWidget(sw2->tab("role-dhcp"));
  type(sw2, "startIp", "192.168.1.100");
  type(sw2, "excludes", "192.168.1.5 - 192.168.1.9");
  sw2->findChild<QPushButton*>("addVlanScope")->click();
  QApplication::processEvents();
  sw2->grab().save(dir + "/dhcp-de.png");
  DeviceWindow* lde = open(laptop);
  browse(lde, "www.orv-school.nl", "browser-school-de.png");
  browse(lde, "www.elders.test", "browser-fail-de.png");
  // Dark.
  applyTheme(*qApp, themeColors("default", true));
  browse(lde, "news.orv-school.nl", "browser-news-dark.png");
  browse(w, "192.168.1.80", "browser-page-dark.png");
  applyTheme(*qApp, themeColors("default", false));
}

}  // namespace
}  // namespace orv::ui

namespace orv::ui {
namespace {

/// A host whose link service answers at once: discovery on 42424, dialling that succeeds.
struct StubLinkHost : link::LinkHost {
  // Each command sent, with its arguments, in order. Tests inspect the last entry.
  std::vector<std::pair<std::string, Value>> commands;
  // Answers synchronously for three commands. Any other command, such as disconnect_peer, is only
  // recorded and gets no answer.
  void command(const std::string& name, const Value& args, std::function<void(link::HostAnswer)> done) override {
    commands.emplace_back(name, args);
    if (name == "start_mDNS_discovery") done({true, Value(42424), {}});
    if (name == "connect_to_peer" || name == "send_pdu_to_peer") done({true, Value(), {}});
  }
};

TEST_F(Windows, AnOrvPortSearchesTheLanAndConnectsFromItsLinkTab) {
  const std::string port = place("orv-port", 300, 300);
  DeviceWindow* w = open(port);
  ASSERT_TRUE(w);
  // An ORV port has only network and link tabs and opens on link.
  EXPECT_EQ(w->tabKeys(), (std::vector<std::string>{"network", "link"}));
  EXPECT_EQ(w->tabs()->currentWidget(), w->tab("link"));
  // Without the desktop program's link service the tab says so.
  EXPECT_EQ(w->findChild<QLabel*>("linkStatus")->text(), "Ready for classroom server (Simulation)");
  // Without an attached host the status says Simulation and the unavailable note shows.
  EXPECT_TRUE(w->findChild<QLabel*>("linkUnavailable")->isVisible());
  w->close();
  QApplication::processEvents();

  StubLinkHost host;
  // The stub lives on the stack, so it is detached at the end of the test, before it goes out of
  // scope.
  app->classroomLink().attach(&host);
  w = open(port);
  auto* code = w->findChild<QLineEdit*>("sessionCode");
  // The leading and trailing spaces are trimmed when the code is announced.
  QTest::keyClicks(code, "  Lokaal-1 ");
  EXPECT_EQ(w->findChild<QLabel*>("linkStatus")->text(), "Ready for classroom server");
  QTest::mouseClick(w->findChild<QPushButton*>("linkSearch"), Qt::LeftButton);
  ASSERT_EQ(host.commands.back().first, "start_mDNS_discovery");
  EXPECT_EQ(host.commands.back().second.stringOr("sessionCode"), "Lokaal-1") << "announced trimmed";
  EXPECT_EQ(host.commands.back().second.stringOr("peerName"), app->document().findDevice(port)->label);
  // The status shows the port the stub returned for discovery.
  EXPECT_EQ(w->findChild<QLabel*>("linkStatus")->text(), "Searching the LAN (reachable on port 42424)…");
  auto* peers = w->findChild<QListWidget*>("linkPeers");
  EXPECT_FALSE(peers->isEnabled()) << "nothing found yet";
  // Two peers, the one of this class first, one entry per address.
  auto found = [&](const char* id, const char* name, const char* codeText, Array ips) {
    app->classroomLink().engine().hostEvent(
        "orv-peer-found", Value(Object{{"id", id}, {"name", name}, {"sessionCode", codeText}, {"host", "pc"},
                                       {"ips", std::move(ips)}, {"port", 42425}}));
  };
  found("a", "Anna", "", Array{"10.77.0.5"});
  // Bram's code matches the field when case is ignored, so Bram comes first. Each address is its
  // own entry, so two peers give three items.
  found("b", "Bram", "lokaal-1", Array{"10.77.0.6", "10.77.0.7"});
  ASSERT_EQ(peers->count(), 3);
  EXPECT_EQ(peers->item(0)->text(), "Bram · pc (10.77.0.6) · lokaal-1");
  EXPECT_EQ(peers->item(2)->text(), "Anna · pc (10.77.0.5)");
  EXPECT_EQ(w->findChild<QLabel*>("linkFoundTitle")->text(), "Found on the LAN (2)");
  const QString shots = qEnvironmentVariable("ORV_SCREENSHOTS");
  // Pictures are taken only when the screenshot folder is set. The language is switched back to
  // English afterwards.
  if (!shots.isEmpty()) {
    w->grab().save(shots + "/link-searching.png");
    language.setLanguage("de");
    QApplication::processEvents();
    w->grab().save(shots + "/link-searching-de.png");
    language.setLanguage("nl");
    QApplication::processEvents();
    w->grab().save(shots + "/link-searching-nl.png");
    language.setLanguage("en");
  }
  // Connecting dials the first entry, Bram's first address, on the port the peer reported.
  QTest::mouseClick(w->findChild<QPushButton*>("linkConnect"), Qt::LeftButton);
  ASSERT_EQ(host.commands.back().first, "connect_to_peer");
  EXPECT_EQ(host.commands.back().second.stringOr("ip"), "10.77.0.6");
  EXPECT_EQ(host.commands.back().second.numberOr("port", 0), 42425);
  EXPECT_EQ(w->findChild<QLabel*>("linkStatus")->text(), "Connecting…");
  app->classroomLink().engine().hostEvent("orv-peer-connected",
                                          Value(Object{{"address", "10.77.0.6:42425"}, {"inbound", false}}));
  EXPECT_EQ(w->findChild<QLabel*>("linkStatus")->text(), "Connected to peer (10.77.0.6)");
  // Once connected, the counters show one PDU sent and none received.
  EXPECT_EQ(w->findChild<QLabel*>("linkCounters")->text(), "PDUs sent: 1 · received: 0");
  // A hello PDU supplies the peer's name and class code, which then appear in the status and the
  // counters.
  app->classroomLink().engine().hostEvent(
      "orv-pdu", Value(Object{{"data", R"({"v":1,"kind":"hello","peerName":"Bram","sessionCode":"lokaal-1"})"}}));
  EXPECT_EQ(w->findChild<QLabel*>("linkStatus")->text(), "Connected to Bram (10.77.0.6)");
  EXPECT_EQ(w->findChild<QLabel*>("linkCounters")->text(), "PDUs sent: 1 · received: 1 · class code lokaal-1");
  if (!shots.isEmpty()) w->grab().save(shots + "/link-connected.png");
  // The code is saved trimmed.
  w->saveButton()->click();
  // The saved code is the trimmed one.
  EXPECT_EQ(app->document().findDevice(port)->orvPort->stringOr("sessionCode"), "Lokaal-1");
  QTest::mouseClick(w->findChild<QPushButton*>("linkDisconnect"), Qt::LeftButton);
  EXPECT_EQ(host.commands.back().first, "disconnect_peer");
  // After disconnecting, the tab is back to searching.
  EXPECT_EQ(w->findChild<QLabel*>("linkStatus")->text(), "Searching the LAN (reachable on port 42424)…");
  // A new code is announced once typing has rested for 800 ms.
  const std::size_t before = host.commands.size();
  // Typing x and deleting it brings back the announced code, so nothing new is sent after the
  // pause.
  QTest::keyClicks(code, "x");
  QTest::keyClick(code, Qt::Key_Backspace);
  QTest::qWait(900);
  EXPECT_EQ(host.commands.size(), before) << "back to what is announced: nothing new";
  // The new code is announced only after 800 ms without typing: nothing after 300 ms, one command
  // after 1000 ms.
  QTest::keyClicks(code, "b");
  QTest::qWait(300);
  EXPECT_EQ(host.commands.size(), before);
  QTest::qWait(700);
  ASSERT_EQ(host.commands.size(), before + 1);
  EXPECT_EQ(host.commands.back().second.stringOr("sessionCode"), "Lokaal-1b") << "the field shows the saved code";
  // Detaches the stack-local stub before it is destroyed.
  app->classroomLink().attach(nullptr);
}

}  // namespace
}  // namespace orv::ui
