#pragma once
// The built-in pages of the simulated internet's websites, and the reading of any HTML page as plain text
// (for the headless browser and for tests).
#include <string>
#include <string_view>

#include "base/value.h"
#include "engine/browser.h"
#include "engine/network_state.h"
#include "i18n/catalog.h"

namespace orv::app {

struct WebPage {
  std::string title;  // for the browser's title line
  std::string html;   // a complete small HTML document: no scripts, no external resources, inline CSS only
};

/// The built-in page of a website of the simulated internet, chosen by its trimmed lower-cased name:
/// the four default names each have their own page, every other name a generic page naming the site and
/// its address. `site` is an object with "id", "name", "ipAddress"; `sites` is the whole list (the
/// portal lists the other websites).
WebPage internetSitePage(const Value& site, const Array& sites, i18n::Lang lang);

/// The internet provider's portal: a welcome and a link to every other website of `sites` (its href is
/// "http://" + the site's name), the portal itself left out.
WebPage portalPage(const Array& sites, i18n::Lang lang);

/// What the browser shows for an outcome: its title and its page (the web server's own HTML, a built-in
/// site, the portal, a device's web interface, the connected page or the failure). Idle and loading
/// have a title only.
WebPage browserPage(const engine::BrowserOutcome& outcome, const engine::NetworkState& network,
                    const Array& sites, i18n::Lang lang);

/// The visible text of an HTML document: the <title> apart, tags removed, <script>, <style> and <head>
/// content skipped, block elements on lines of their own, runs of spaces collapsed (except inside
/// <pre>), the common entities decoded, empty lines collapsed to one, no leading or trailing blank lines.
/// Any input is read to its end in one pass: broken HTML gives some text, never a crash or a hang.
struct PageText {
  std::string title;
  std::string text;
};
PageText htmlToText(std::string_view html);

}  // namespace orv::app
