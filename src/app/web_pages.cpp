#include "app/web_pages.h"

#include <cstdint>
#include <initializer_list>
#include <utility>
#include <vector>

#include "base/text.h"
#include "model/settings.h"

namespace orv::app {
namespace {

using i18n::Lang;

// Fixed addresses of the simulated internet that the pages mention.
constexpr std::string_view kProviderGateway = "203.0.113.254";
constexpr std::string_view kPublicDns1 = "198.51.100.53";
constexpr std::string_view kPublicDns2 = "198.51.100.54";

std::string escapeHtml(std::string_view s) {
  std::string out;
  out.reserve(s.size());
  for (char c : s) {
    switch (c) {
      case '&':
        out += "&amp;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      case '"':
        out += "&quot;";
        break;
      case '\'':
        out += "&#39;";
        break;
      default:
        out += c;
    }
  }
  return out;
}

using HtmlParams = std::initializer_list<std::pair<std::string_view, std::string_view>>;

// A catalogue text as HTML. The text is escaped before its {placeholders} are filled with escaped values,
// in one pass, so neither a value nor the catalogue can smuggle markup or another placeholder in.
std::string text(Lang lang, std::string_view key, HtmlParams params = {}) {
  const std::string raw = escapeHtml(i18n::translate(lang, key));
  std::string out;
  std::size_t i = 0;
  while (i < raw.size()) {
    const std::size_t close = raw[i] == '{' ? raw.find('}', i) : std::string::npos;
    const std::pair<std::string_view, std::string_view>* hit = nullptr;
    if (close != std::string::npos) {
      const std::string_view name = std::string_view(raw).substr(i + 1, close - i - 1);
      for (const auto& p : params)
        if (p.first == name) hit = &p;
    }
    if (hit) {
      out += escapeHtml(hit->second);
      i = close + 1;
    } else {
      out += raw[i++];
    }
  }
  return out;
}

// Every page shares one frame: a coloured banner with the site, the content, a small footer.
std::string document(Lang lang, std::string_view title, std::string_view accent, std::string_view bannerHtml,
                     std::string_view contentHtml, std::string_view footerHtml) {
  std::string html;
  html += "<!DOCTYPE html>\n<html lang=\"";
  html += i18n::langCode(lang);
  html += "\">\n<head>\n<meta charset=\"utf-8\">\n<title>";
  html += escapeHtml(title);
  html +=
      "</title>\n<style>\n"
      "body { margin: 0; font-family: sans-serif; background: #f3f4f6; color: #1f2937; }\n"
      ".banner { color: #ffffff; padding: 14px 24px; font-size: 20px; font-weight: bold; background: ";
  html += accent;
  html +=
      "; }\n"
      ".content { padding: 8px 24px 16px 24px; }\n"
      ".box { background: #ffffff; border: 1px solid #d1d5db; padding: 4px 16px; margin: 12px 0; }\n"
      ".ok { color: #15803d; font-weight: bold; }\n"
      ".note { color: #6b7280; font-size: small; }\n"
      ".footer { color: #6b7280; font-size: small; padding: 8px 24px; border-top: 1px solid #d1d5db; }\n"
      "</style>\n</head>\n<body>\n<div class=\"banner\">";
  html += bannerHtml;
  html += "</div>\n<div class=\"content\">\n";
  html += contentHtml;
  html += "</div>\n<div class=\"footer\">";
  html += footerHtml;
  html += "</div>\n</body>\n</html>\n";
  return html;
}

std::string siteName(const Value& site) {
  return trim(site.stringOr("name"));
}
std::string siteAddress(const Value& site) {
  return trim(site.stringOr("ipAddress"));
}

// The host name a default website had when the list was made; renamed sites get the generic page.
std::string defaultSiteName(std::string_view id) {
  for (const Value& s : model::defaultInternetSites())
    if (s.stringOr("id") == id) return toLower(siteName(s));
  return {};
}

std::string siteFooter(const Value& site) {
  std::string footer = escapeHtml(siteName(site));
  if (const std::string address = siteAddress(site); !address.empty()) footer += " · " + escapeHtml(address);
  return footer;
}

WebPage schoolPage(const Value& site, Lang lang) {
  std::string body;
  body += "<h1>" + text(lang, "web.schoolHeading") + "</h1>\n";
  body += "<p>" + text(lang, "web.schoolIntro") + "</p>\n";
  // The login looks real but goes nowhere: no action but an anchor, a plain button, no script.
  body += "<div class=\"box\">\n<h2>" + text(lang, "web.schoolLoginHeading") + "</h2>\n";
  // Drawn as a table of boxes, which every page view can show (a plain text view has no form fields).
  const std::string field =
      "<td width=\"220\" bgcolor=\"#ffffff\" style=\"border: 1px solid #9ca3af;\">&nbsp;</td>";
  body += "<table cellspacing=\"6\" cellpadding=\"4\">\n";
  body += "<tr><td>" + text(lang, "web.userName") + "</td>" + field + "</tr>\n";
  body += "<tr><td>" + text(lang, "web.password") + "</td>" + field + "</tr>\n";
  body +=
      "<tr><td></td><td bgcolor=\"#1d4ed8\" align=\"center\" style=\"color: #ffffff; font-weight: bold;\">" +
      text(lang, "web.signIn") + "</td></tr>\n</table>\n";
  body += "<p class=\"note\">" + text(lang, "web.schoolLoginNote") + "</p>\n</div>\n";
  const std::string title = i18n::translate(lang, "web.schoolTitle");
  return {title, document(lang, title, "#1d4ed8", escapeHtml(siteName(site)), body, siteFooter(site))};
}

WebPage newsPage(const Value& site, Lang lang) {
  std::string body = "<h1>" + text(lang, "web.newsHeading") + "</h1>\n";
  const std::pair<const char*, const char*> items[] = {{"web.news1Title", "web.news1Text"},
                                                       {"web.news2Title", "web.news2Text"},
                                                       {"web.news3Title", "web.news3Text"}};
  for (const auto& [headline, story] : items)
    body += "<div class=\"box\">\n<h2>" + text(lang, headline) + "</h2>\n<p>" + text(lang, story) +
            "</p>\n</div>\n";
  body += "<p class=\"note\">" + text(lang, "web.newsFictional") + "</p>\n";
  const std::string title = i18n::translate(lang, "web.newsTitle");
  return {title, document(lang, title, "#b91c1c", escapeHtml(siteName(site)), body, siteFooter(site))};
}

WebPage dnsPage(const Value& site, Lang lang) {
  std::string body = "<h1>" + text(lang, "web.dnsTitle") + "</h1>\n";
  body += "<p>" + text(lang, "web.dnsIntro") + "</p>\n";
  body += "<div class=\"box\">\n<h2>" + text(lang, "web.dnsAddresses") + "</h2>\n<ul>\n";
  body += "<li>" + text(lang, "web.dnsPrimary", {{"address", kPublicDns1}}) + "</li>\n";
  body += "<li>" + text(lang, "web.dnsSecondary", {{"address", kPublicDns2}}) + "</li>\n</ul>\n</div>\n";
  body += "<p class=\"note\">" + text(lang, "web.dnsHint") + "</p>\n";
  const std::string title = i18n::translate(lang, "web.dnsTitle");
  return {title, document(lang, title, "#047857", escapeHtml(siteName(site)), body, siteFooter(site))};
}

WebPage genericPage(const Value& site, Lang lang) {
  const std::string name = siteName(site);
  std::string body = "<h1>" + text(lang, "web.genericHeading", {{"name", name}}) + "</h1>\n";
  body += "<p>" + text(lang, "web.genericAddress", {{"address", siteAddress(site)}}) + "</p>\n";
  body += "<p class=\"note\">" + text(lang, "web.genericNote") + "</p>\n";
  return {name, document(lang, name, "#4b5563", escapeHtml(name), body, siteFooter(site))};
}

}  // namespace

WebPage internetSitePage(const Value& site, const Array& sites, Lang lang) {
  const std::string name = toLower(siteName(site));
  if (!name.empty()) {
    if (name == defaultSiteName("site-voorbeeld")) return portalPage(sites, lang);
    if (name == defaultSiteName("site-school")) return schoolPage(site, lang);
    if (name == defaultSiteName("site-nieuws")) return newsPage(site, lang);
    if (name == defaultSiteName("site-dns")) return dnsPage(site, lang);
  }
  return genericPage(site, lang);
}

WebPage portalPage(const Array& sites, Lang lang) {
  const std::string portal = defaultSiteName("site-voorbeeld");
  std::string list;
  for (const Value& site : sites) {
    const std::string name = siteName(site);
    // A row without a name cannot be typed or linked; it stays out like the portal itself.
    if (name.empty() || toLower(name) == portal) continue;
    list += "<li><a href=\"http://" + escapeHtml(name) + "\">" + escapeHtml(name) + "</a>";
    if (const std::string address = siteAddress(site); !address.empty())
      list += " (" + escapeHtml(address) + ")";
    list += "</li>\n";
  }
  std::string body = "<h1>" + text(lang, "web.portalHeading") + "</h1>\n";
  body += "<p class=\"ok\">" + text(lang, "web.portalConnected") + "</p>\n";
  body += "<div class=\"box\">\n<h2>" + text(lang, "web.portalSitesHeading") + "</h2>\n";
  if (list.empty()) {
    body += "<p>" + text(lang, "web.portalNoSites") + "</p>\n";
  } else {
    body += "<p>" + text(lang, "web.portalSitesHint") + "</p>\n<ul>\n" + list + "</ul>\n";
  }
  body += "</div>\n";
  const std::string title = i18n::translate(lang, "web.portalTitle");
  const std::string footer =
      text(lang, "web.portalFooter",
           {{"gateway", kProviderGateway}, {"dns1", kPublicDns1}, {"dns2", kPublicDns2}});
  return {title, document(lang, title, "#c2410c", escapeHtml(title), body, footer)};
}

WebPage browserPage(const engine::BrowserOutcome& o, const engine::NetworkState& network, const Array& sites,
                    Lang lang) {
  auto simple = [&](const std::string& title, const std::string& body, std::string_view accent) {
    return WebPage{title, document(lang, title, accent, escapeHtml(title), body, {})};
  };
  if (o.status == "idle" || o.status == "loading") {
    const std::string t = i18n::translate(lang, o.status == "idle" ? "dev.voerEenAdresIn" : "dev.laden");
    return {t, {}};
  }
  if (o.status == "fail") {
    const std::string title = i18n::translate(lang, "dev.dezeSiteKanNiet5");
    return simple(title, "<p>" + escapeHtml(i18n::translate(lang, o.message)) + "</p>\n", "#b91c1c");
  }
  if (o.status == "ok") {
    const std::string label = i18n::translate(lang, o.title);
    const std::string title = i18n::translate(lang, Message{"dev.welkomBij", {{"title", label}}, {}});
    return simple(
        title,
        "<p class=\"ok\">" + text(lang, "dev.succesvolVerbondenMet", {{"address", o.address}}) + "</p>\n",
        "#1d4ed8");
  }
  if (o.status == "webpage") return {i18n::translate(lang, o.title), o.html};
  if (o.status == "internet-portal") return portalPage(sites, lang);
  if (o.status == "internet-site") {
    for (const Value& site : sites)
      if (site.isObject() && (site.stringOr("id") == o.siteId && !o.siteId.empty()))
        return internetSitePage(site, sites, lang);
    // A site a peer told of: built from the address asked for and the name it returned.
    return internetSitePage(Object{{"id", ""}, {"name", o.siteName}, {"ipAddress", o.address}}, sites, lang);
  }
  // A device's own web interface.
  const model::Device* d = network.device(o.deviceId);
  const std::string label = d ? d->label : o.address;
  const std::string title = i18n::translate(lang, Message{"dev.webinterfaceVan", {{"label", label}}, {}});
  return simple(
      title,
      "<p>" + text(lang, "dev.webinterfaceBereikt", {{"address", o.host.empty() ? o.address : o.host}}) +
          "</p>\n",
      "#374151");
}

// ---------------------------------------------------------------------------------------------------------
// HTML to text

namespace {

bool isSpace(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
}
bool isAlpha(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}
bool isNameChar(char c) {
  return isAlpha(c) || (c >= '0' && c <= '9') || c == '-' || c == ':' || c == '_';
}

// Elements that stand on lines of their own.
bool isBlock(std::string_view name) {
  static constexpr std::string_view kBlocks[] = {
      "address", "article", "aside", "blockquote", "body",     "caption",    "center",  "dd",      "details",
      "dialog",  "div",     "dl",    "dt",         "fieldset", "figcaption", "figure",  "footer",  "form",
      "h1",      "h2",      "h3",    "h4",         "h5",       "h6",         "header",  "hr",      "html",
      "legend",  "li",      "main",  "nav",        "ol",       "p",          "section", "summary", "table",
      "tbody",   "tfoot",   "thead", "tr",         "ul",       "option",     "select",  "textarea"};
  for (std::string_view b : kBlocks)
    if (b == name) return true;
  return false;
}

// Elements that may stand in <head>; any other start tag means the body has begun, even without <body>.
bool belongsInHead(std::string_view name) {
  static constexpr std::string_view kHead[] = {"head", "title", "meta",   "link",
                                               "base", "style", "script", "noscript"};
  for (std::string_view h : kHead)
    if (h == name) return true;
  return false;
}

bool matchesAt(std::string_view s, std::size_t at, std::string_view word) {
  if (at + word.size() > s.size()) return false;
  for (std::size_t k = 0; k < word.size(); ++k) {
    char c = s[at + k];
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (c != word[k]) return false;
  }
  return true;
}

// The index just past the '>' that ends a tag whose name ends at `from`. A '>' inside a quoted attribute
// value does not count; a quote that never closes falls back to the first '>' so the rest is not lost.
std::size_t tagEnd(std::string_view s, std::size_t from) {
  char quote = 0;
  char last = 0;
  for (std::size_t k = from; k < s.size(); ++k) {
    const char c = s[k];
    if (quote) {
      if (c == quote) quote = 0;
    } else if (c == '>') {
      return k + 1;
    } else if ((c == '"' || c == '\'') && last == '=') {
      quote = c;
    }
    if (!isSpace(c)) last = c;
  }
  if (quote) {
    const std::size_t gt = s.find('>', from);
    if (gt != std::string_view::npos) return gt + 1;
  }
  return s.size();
}

// Where the end tag "</name" starts, case-insensitively, from `from`; npos when there is none.
std::size_t findEndTag(std::string_view s, std::string_view name, std::size_t from) {
  for (std::size_t k = s.find('<', from); k != std::string_view::npos; k = s.find('<', k + 1)) {
    if (k + 1 < s.size() && s[k + 1] == '/' && matchesAt(s, k + 2, name) &&
        (k + 2 + name.size() >= s.size() || !isNameChar(s[k + 2 + name.size()])))
      return k;
  }
  return std::string_view::npos;
}

void appendUtf8(std::string& out, std::uint32_t cp) {
  if (cp == 0 || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) cp = 0xFFFD;
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

struct Entity {
  std::string text;
  std::size_t length = 0;  // characters of the source it stands for; 0 when `at` starts no entity
};

// The entity at s[at] == '&'. Only complete entities (with ';') are decoded; anything else stays text.
Entity decodeEntity(std::string_view s, std::size_t at) {
  Entity e;
  const std::size_t semi = s.find(';', at + 1);
  // No entity this program decodes is longer than "&#x10FFFF;" or "&hellip;".
  if (semi == std::string_view::npos || semi - at > 10) return e;
  const std::string_view body = s.substr(at + 1, semi - at - 1);
  if (body.size() >= 2 && body[0] == '#') {
    const bool hex = body[1] == 'x' || body[1] == 'X';
    const std::string_view digits = body.substr(hex ? 2 : 1);
    if (digits.empty() || digits.size() > 7) return e;
    std::uint32_t cp = 0;
    for (char c : digits) {
      int d = -1;
      if (c >= '0' && c <= '9')
        d = c - '0';
      else if (hex && c >= 'a' && c <= 'f')
        d = c - 'a' + 10;
      else if (hex && c >= 'A' && c <= 'F')
        d = c - 'A' + 10;
      if (d < 0) return e;
      cp = cp * (hex ? 16 : 10) + static_cast<std::uint32_t>(d);
    }
    appendUtf8(e.text, cp);
  } else {
    static constexpr std::pair<std::string_view, std::string_view> kNamed[] = {
        {"amp", "&"},         {"lt", "<"},          {"gt", ">"},         {"quot", "\""},
        {"apos", "'"},        {"nbsp", " "},        {"copy", "\u00A9"},  {"reg", "\u00AE"},
        {"euro", "\u20AC"},   {"middot", "\u00B7"}, {"ndash", "\u2013"}, {"mdash", "\u2014"},
        {"hellip", "\u2026"}, {"laquo", "\u00AB"},  {"raquo", "\u00BB"}};
    const std::pair<std::string_view, std::string_view>* found = nullptr;
    for (const auto& n : kNamed)
      if (n.first == body) found = &n;
    if (!found) return e;
    e.text = found->second;
  }
  e.length = semi - at + 1;
  return e;
}

// Collects lines: runs of spaces become one, block boundaries end a line, blank lines are kept single.
class LineWriter {
 public:
  /// Whitespace between words: one space, and only once something follows on the line.
  void space() {
    if (!m_line.empty()) m_pendingSpace = true;
  }
  void append(std::string_view s) {
    if (m_pendingSpace) m_line += ' ';
    m_pendingSpace = false;
    m_line += s;
  }
  /// The edge of a block: what is on the line goes to a line of its own, no empty line is made.
  void breakLine() {
    if (!m_line.empty()) endLine();
    m_pendingSpace = false;
  }
  /// A line break (<br>, a newline in <pre>): ends the line even when it is empty.
  void endLine() {
    const bool blank = m_line.find_first_not_of(' ') == std::string::npos;
    if (!blank)
      m_lines.push_back(m_line);
    else if (!m_lines.empty() && !m_lines.back().empty())
      m_lines.emplace_back();
    m_line.clear();
    m_pendingSpace = false;
  }
  std::string finish() {
    breakLine();
    while (!m_lines.empty() && m_lines.back().empty())
      m_lines.pop_back();
    std::string out;
    for (std::size_t k = 0; k < m_lines.size(); ++k) {
      if (k) out += '\n';
      out += m_lines[k];
    }
    return out;
  }

 private:
  std::vector<std::string> m_lines;
  std::string m_line;
  bool m_pendingSpace = false;
};

// Text with entities decoded and every run of whitespace made one space, trimmed (the title).
std::string collapsedText(std::string_view s) {
  LineWriter w;
  for (std::size_t k = 0; k < s.size();) {
    if (s[k] == '&') {
      if (const Entity e = decodeEntity(s, k); e.length) {
        if (e.text == " ")
          w.space();
        else
          w.append(e.text);
        k += e.length;
        continue;
      }
    }
    if (isSpace(s[k]))
      w.space();
    else
      w.append(s.substr(k, 1));
    ++k;
  }
  return w.finish();
}

}  // namespace

PageText htmlToText(std::string_view html) {
  PageText page;
  LineWriter out;
  bool titleSeen = false;
  bool inHead = false;
  int preDepth = 0;
  bool preStart = false;  // just after <pre>, where a first newline is not content
  const std::size_t n = html.size();
  std::size_t i = 0;
  // Every branch moves i forward, so any input ends.
  while (i < n) {
    const char c = html[i];
    if (c == '<') {
      if (matchesAt(html, i, "<!--")) {
        const std::size_t end = html.find("-->", i + 4);
        i = end == std::string_view::npos ? n : end + 3;
        continue;
      }
      if (i + 1 < n && (html[i + 1] == '!' || html[i + 1] == '?')) {  // doctype, processing instruction
        const std::size_t end = html.find('>', i + 2);
        i = end == std::string_view::npos ? n : end + 1;
        continue;
      }
      const bool closing = i + 1 < n && html[i + 1] == '/';
      const std::size_t nameStart = i + (closing ? 2 : 1);
      if (nameStart >= n || !isAlpha(html[nameStart])) {  // a stray "<" is text: "a < b"
        if (!inHead) {
          preStart = false;
          out.append("<");
        }
        ++i;
        continue;
      }
      std::size_t nameEnd = nameStart;
      while (nameEnd < n && isNameChar(html[nameEnd]))
        ++nameEnd;
      const std::string name = toLower(html.substr(nameStart, nameEnd - nameStart));
      i = tagEnd(html, nameEnd);
      if (!closing && (name == "script" || name == "style" || name == "title")) {
        // Raw text up to the matching end tag, or to the end when it never closes.
        const std::size_t end = findEndTag(html, name, i);
        const std::size_t stop = end == std::string_view::npos ? n : end;
        if (name == "title" && !titleSeen) {
          page.title = collapsedText(html.substr(i, stop - i));
          titleSeen = true;
        }
        i = end == std::string_view::npos ? n : tagEnd(html, end + 2 + name.size());
        continue;
      }
      if (!closing && inHead && !belongsInHead(name)) inHead = false;
      if (name == "head")
        inHead = !closing;
      else if (name == "body")
        inHead = false;
      if (name == "br") {
        out.endLine();
      } else if (name == "pre") {
        out.breakLine();
        if (!closing)
          ++preDepth;
        else if (preDepth > 0)
          --preDepth;
        preStart = !closing;
      } else if (name == "td" || name == "th") {
        if (!closing) out.space();  // cells of a row stay apart
      } else if (isBlock(name)) {
        out.breakLine();
      }
      continue;
    }
    if (inHead) {
      ++i;
      continue;
    }
    if (c == '&') {
      if (const Entity e = decodeEntity(html, i); e.length) {
        preStart = false;
        out.append(e.text);
        i += e.length;
        continue;
      }
    }
    if (preDepth > 0) {
      if (c == '\n') {
        if (!preStart) out.endLine();
      } else if (c != '\r') {
        out.append(html.substr(i, 1));
      }
      if (c != '\r') preStart = false;
    } else if (isSpace(c)) {
      out.space();
    } else {
      out.append(html.substr(i, 1));
    }
    ++i;
  }
  page.text = out.finish();
  return page;
}

}  // namespace orv::app
