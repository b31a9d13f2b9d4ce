/*
 * Prints the network's workings and drives the timed tools. state, dhcp, iptable and capture print
 * from the current network, settings and captures, while wait only moves the simulated clock.
 * ping, tracert, prompt, cli and browse start something and then advance the clock until it has
 * finished or for a fixed span, and only then print the output. The clock is shared by all of
 * these, so anything that runs later sees the time they have advanced.
 */
#include "cli/actions/network_views.h"

#include <algorithm>
#include <cmath>

#include "app/web_pages.h"
#include "base/text.h"
#include "engine/dhcp.h"
#include "engine/ip_table.h"
#include "engine/links.h"
#include "model/json.h"
#include "model/ports.h"

namespace orv::cli {

namespace {

// A ping or a traceroute run to its end on the simulated clock, so that its capture records are written
// as in the window; then its lines.
bool runPingTool(ActionContext& c, const Words& w, bool traceroute) {
  // w[0] is the typed action word, so the usage names ping or tracert as the user typed it.
  if (w.size() != 3) return c.fail("usage: " + w[0] + " LABEL TARGET");
  const model::Device* d = c.device(w[1]);
  if (!d) return false;
  app::Application& app = c.app();
  // The run's id is kept, so the loop below stops if this run vanishes or another run replaces it.
  const app::PingRun& run = app.startPingRun(d->id, w[2], traceroute);
  const int id = run.id;
  // The clock jumps straight to the run's end time. For example, now 1000 and doneMs 4000 give a
  // single advance of 3000. The loop repeats as long as doneAt still says the run is not done.
  while (app.pingRun() && app.pingRun()->id == id && !app.pingRun()->doneAt(app.nowMs()))
    app.advanceClock(app.pingRun()->doneMs - app.nowMs());
  // The log is printed as it reads at the current time, and only when the run in place is still
  // this one.
  if (const app::PingRun* done = app.pingRun(); done && done->id == id)
    for (const auto& line : done->logAt(app.nowMs()))
      c.out() << app.text(line) << "\n";
  return true;
}

}  // namespace

bool runState(ActionContext& c, const Words& w) {
  if (w.size() != 1) return c.fail("usage: state");
  app::Application& app = c.app();
  std::ostream& out = c.out();
  const engine::NetworkState& net = app.network();
  // One line is printed per port of every device, in the form `port LABEL PORTNAME STATE`.
  for (const auto& d : net.devices)
    for (int p = 0; p < model::portCount(d); ++p)
      out << "port " << d.label << " " << model::portName(d, p) << " "
          << engine::portStateName(engine::portState(net, d, p)) << "\n";
  // Each cable end is written as label:port. If the device is not found, the raw device id is
  // printed instead.
  auto end = [&](const model::PortRef& r) {
    const model::Device* d = net.device(r.deviceId);
    return d ? d->label + ":" + model::portName(*d, r.portIndex) : r.deviceId;
  };
  for (const auto& cable : net.allCables) {
    // The colour name depends on the showNetworkWarnings setting.
    auto look = engine::cableLook(net, cable, app.settings().showNetworkWarnings);
    out << "cable " << cable.id << " " << end(cable.from) << " - " << end(cable.to) << " " << look.colorName()
        << " " << (engine::cableActive(net, cable) ? "active" : "inactive");
    // The cable's problem text is appended only when there is one.
    Message problem = engine::cableProblemOf(net, cable);
    if (!problem.empty()) out << " " << app.text(problem);
    out << "\n";
  }
  for (const auto& warning : net.warnings)
    out << "warning " << app.text(warning) << "\n";
  return true;
}

bool runDhcp(ActionContext& c, const Words& w) {
  if (w.size() != 1) return c.fail("usage: dhcp");
  const engine::NetworkState& st = c.app().network();
  // One line per client in device order, with what it was handed out and by whom.
  // An enterprise router asks by each interface in DHCP mode, named after the router.
  for (const auto& d : st.devices) {
    // Devices with no DHCP client keys print nothing.
    const auto keys = engine::dhcpClientKeys(d);
    if (keys.empty()) continue;
    // Only an enterprise router gets interface names appended after its label; other devices print
    // the bare label.
    const auto interfaces = d.type == model::DeviceType::ROUTER_ENTERPRISE
                                ? engine::routerInterfaces(d)
                                : std::vector<engine::RouterInterface>{};
    for (const auto& key : keys) {
      const engine::DhcpAssignment* a = nullptr;
      // The first assignment whose clientKey matches this key is used.
      for (const auto& x : st.assignments)
        if (x.clientKey == key) {
          a = &x;
          break;
        }
      c.out() << d.label;
      for (const auto& i : interfaces)
        if (i.key == key) c.out() << ":" << i.name;
      // A client without an assignment prints its label followed by "none".
      if (!a) {
        c.out() << " none\n";
        continue;
      }
      const model::Device* server = st.device(a->serverId);
      auto orDash = [](const std::string& s) { return s.empty() ? std::string("-") : s; };
      c.out() << " " << a->ipAddress << "/" << a->subnetMask << " gateway " << orDash(a->gateway) << " dns "
              << orDash(a->dns) << (a->dns2.empty() ? "" : "," + a->dns2) << " from "
              << (server ? server->label : a->serverId) << "\n";
    }
  }
  return true;
}

bool runIpTable(ActionContext& c, const Words& w) {
  if (w.size() != 1) return c.fail("usage: iptable");
  app::Application& app = c.app();
  const auto& s = app.settings();
  // "name" is always shown. Any other column is hidden only when ipTableColumns holds a boolean
  // false for it; a missing or non-boolean entry counts as shown.
  auto shown = [&](const char* column) {
    if (std::string_view(column) == "name") return true;
    const Value* v = s.ipTableColumns.find(column);
    return !v || !v->isBool() || v->asBool();
  };
  // The domain column also needs the domain toggle, and the vlan, mac and connections columns also
  // need the advanced toggle.
  const bool advanced = s.ipTableAdvancedToggle, domain = s.ipTableDomainToggle;
  struct Column {
    const char* key;
    const char* title;
    bool visible;
  };
  // This array fixes the column order; each title is a text key passed through app.text.
  const Column columns[] = {{"name", "ui.naam", true},
                            {"type", "ui.type", shown("type")},
                            {"ip", "ui.ipAdres", shown("ip")},
                            {"mask", "ui.subnetmasker", shown("mask")},
                            {"segment", "ui.segment", shown("segment")},
                            {"domain", "ui.domein", domain && shown("domain")},
                            {"vlan", "ui.vlan", advanced && shown("vlan")},
                            {"mac", "ui.mac", advanced && shown("mac")},
                            {"connections", "ui.verbonden", advanced && shown("connections")},
                            {"status", "ui.status", shown("status")}};
  auto rows = engine::ipTableRows(app.network());
  // With no rows, a single message line is printed instead of a header.
  if (rows.empty()) {
    c.out() << app.text({"ui.plaatsEerstApparatenOp", {}, {}}) << "\n";
    return true;
  }
  std::vector<std::vector<std::string>> table;
  std::vector<std::string> header;
  for (const auto& col : columns)
    if (col.visible) header.push_back(app.text({col.title, {}, {}}));
  table.push_back(header);
  for (const auto& r : rows) {
    std::vector<std::string> line;
    for (const auto& col : columns) {
      if (!col.visible) continue;
      std::string_view k = col.key;
      if (k == "name")
        line.push_back((r.conflict ? "! " : "") + r.label);
      else if (k == "type")
        line.push_back(r.type);
      else if (k == "ip")
        line.push_back(r.ipAddress);
      else if (k == "mask")
        line.push_back(r.subnetMask);
      else if (k == "segment")
        line.push_back(app.text(r.segment));
      else if (k == "domain")
        line.push_back(app.text(r.domain));
      else if (k == "vlan")
        line.push_back(app.text(r.vlan));
      else if (k == "mac")
        line.push_back(r.mac);
      else if (k == "connections") {
        std::string joined;
        for (const auto& m : r.connected)
          joined += (joined.empty() ? "" : "; ") + app.text(m);
        // Connections are joined with "; ", and "-" is printed when there are none.
        line.push_back(joined.empty() ? "-" : joined);
      } else if (k == "status")
        line.push_back(app.text(r.status));
    }
    table.push_back(line);
  }
  // Columns padded to their widest cell (counted in characters, not bytes).
  auto width = [](const std::string& t) {
    std::size_t n = 0;
    // Bytes of the form 10xxxxxx are UTF-8 continuation bytes and are not counted, so "é" (two
    // bytes) has width 1.
    for (unsigned char ch : t)
      n += (ch & 0xC0) != 0x80;
    return n;
  };
  // Every line has as many cells as the header has visible columns, so widths has one entry per
  // cell.
  std::vector<std::size_t> widths(header.size(), 0);
  for (const auto& line : table)
    for (std::size_t i = 0; i < line.size(); ++i)
      widths[i] = std::max(widths[i], width(line[i]));
  for (const auto& line : table) {
    std::string text;
    for (std::size_t i = 0; i < line.size(); ++i) {
      text += line[i];
      // Each cell but the last is padded to its column's width plus two blanks. For a column width
      // of 5, "PC1" gets 5 − 3 + 2 = 4 blanks after it.
      if (i + 1 < line.size()) text += std::string(widths[i] - width(line[i]) + 2, ' ');
    }
    c.out() << text << "\n";
  }
  return true;
}

bool runPing(ActionContext& c, const Words& w) {
  return runPingTool(c, w, false);
}

bool runTracert(ActionContext& c, const Words& w) {
  return runPingTool(c, w, true);
}

bool runPrompt(ActionContext& c, const Words& w) {
  if (w.size() < 2) return c.fail("usage: prompt LABEL [LINE]");
  const model::Device* d = c.device(w[1]);
  if (!d) return false;
  const std::string rest = typedRest(c.line());
  app::Application& app = c.app();
  const std::string id = d->id;
  orvos::Prompt* p = app.prompt(id);
  // The line count is recorded first, so that only the lines this input adds are printed.
  const std::size_t before = p->lines().size();
  p->setInput(rest);
  p->submit();
  // A ping or tracert started here plays out on the simulated clock.
  while (!p->inputEnabled()) {
    const auto next = app.nextTimerMs();
    app.advanceClock(next ? std::max<std::int64_t>(1, *next - app.nowMs()) : 650);
    // The prompt is looked up again after each advance instead of keeping the earlier pointer.
    p = app.prompt(id);
  }
  const auto& lines = p->lines();
  // If the prompt now holds fewer lines than before, all of its lines are printed from the start.
  for (std::size_t i = lines.size() < before ? 0 : before; i < lines.size(); ++i)
    c.out() << lines[i] << "\n";
  // In Confirm mode, the prompt's pending question is printed after the lines.
  if (p->mode() == orvos::Prompt::Mode::Confirm) c.out() << p->promptText() << "\n";
  return true;
}

bool runCli(ActionContext& c, const Words& w) {
  if (w.size() < 2) return c.fail("usage: cli LABEL [LINE]");
  const model::Device* d = c.device(w[1]);
  if (!d) return false;
  if (d->type != model::DeviceType::ROUTER_ENTERPRISE) return c.fail("cli: not an enterprise router");
  app::Application& app = c.app();
  const std::string id = d->id;
  // With only a label, the router console's current prompt is printed and nothing is submitted.
  if (w.size() == 2) {
    c.out() << app.routerConsole(id)->prompt() << "\n";
    return true;
  }
  const std::size_t before = app.routerConsole(id)->log().size();
  app.consoleSubmit(id, typedRest(c.line()));
  // A ping or traceroute typed here plays out on the simulated clock.
  while (app.routerConsole(id) && app.routerConsole(id)->pingPending()) {
    const auto next = app.nextTimerMs();
    app.advanceClock(next ? std::max<std::int64_t>(1, *next - app.nowMs()) : 650);
  }
  // The first line the console adds echoes the prompt and the typed line.
  const auto& log = app.routerConsole(id)->log();
  // Printing starts at before + 1, so the echo line is skipped.
  for (std::size_t i = before + 1; i < log.size(); ++i)
    c.out() << log[i] << "\n";
  return true;
}

bool runBrowse(ActionContext& c, const Words& w) {
  if (w.size() != 3) return c.fail("usage: browse LABEL URL");
  const model::Device* d = c.device(w[1]);
  if (!d) return false;
  app::Application& app = c.app();
  const std::string id = d->id;
  // navigateBrowser returning false is reported as an empty address.
  if (!app.navigateBrowser(id, w[2])) return c.fail("browse: empty address");
  // The navigation and the request it sends play out on the simulated clock.
  app.advanceClock(app::kBrowserStartMs + engine::kPingLineMs);
  const engine::BrowserOutcome& o = app.browserView(id).outcome;
  std::ostream& out = c.out();
  const i18n::Lang lang = app.language();
  // A "fail" outcome or an "ok" outcome prints two fixed lines. Any other status renders the page
  // and prints its title and its text.
  if (o.status == "fail") {
    out << app.text({"dev.dezeSiteKanNiet5", {}, {}}) << "\n" << app.text(o.message) << "\n";
    return true;
  }
  if (o.status == "ok") {
    out << app.text({"dev.welkomBij", {{"title", app.text(o.title)}}, {}}) << "\n"
        << app.text({"dev.succesvolVerbondenMet", {{"address", o.address}}, {}}) << "\n";
    return true;
  }
  const app::WebPage page = app::browserPage(o, app.network(), app.settings().internetSites, lang);
  out << page.title << "\n";
  const std::string text = app::htmlToText(page.html).text;
  // When the status is "webpage" and the page text is blank, a message line is printed instead of
  // the empty text.
  out << (trim(text).empty() && o.status == "webpage" ? app.text({"dev.leegGeenHtml", {}, {}}) : text)
      << "\n";
  return true;
}

bool runCapture(ActionContext& c, const Words& w) {
  // Either `capture LABEL` alone, which lists captured records, or the label with one of the three
  // modes.
  if (w.size() != 2 && !(w.size() == 3 && (w[2] == "pause" || w[2] == "record" || w[2] == "clear")))
    return c.fail("usage: capture LABEL [pause|record|clear]");
  const model::Device* d = c.device(w[1]);
  if (!d) return false;
  app::Application& app = c.app();
  if (w.size() == 3) {
    if (w[2] == "clear")
      app.clearCaptureView(d->id);
    else
      app.setCaptureRecording(d->id, w[2] == "record");
    return true;
  }
  std::size_t n = 0;
  // Records are numbered from 1 in the observer's order; a missing IP address prints "-".
  for (const auto& o : app.captures().observerView(d->id)) {
    const auto& r = *o.record;
    auto dash = [](const std::string& s) { return s.empty() ? std::string("-") : s; };
    c.out() << ++n << "  " << r.protocol << "  " << o.srcMac << " > " << o.dstMac << "  " << dash(r.srcIp)
            << " > " << dash(r.dstIp) << "  " << app.text(r.info) << "\n";
  }
  return true;
}

bool runWait(ActionContext& c, const Words& w) {
  if (w.size() != 2) return c.fail("usage: wait SECONDS");
  auto v = model::parseJson(w[1]);
  // Negative values and anything that is not a number are refused.
  if (!v || !v->isNumber() || v->asDouble() < 0) return c.fail("wait takes a number of seconds");
  // Seconds are converted to milliseconds and rounded: 1.5 gives 1500, and 0.0004 gives 0.
  c.app().advanceClock(static_cast<std::int64_t>(std::llround(v->asDouble() * 1000)));
  return true;
}

}  // namespace orv::cli
