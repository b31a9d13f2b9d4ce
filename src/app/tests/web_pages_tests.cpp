/*
 * Tests for the built-in web pages. htmlToText reads a page's title and visible text. The
 * generated internet site pages pick a page by the site's name, list the other sites, escape what
 * they show and speak the interface language. The later tests feed generated pages back through
 * htmlToText, so both halves check each other. links and contains are small helpers that read
 * hrefs in order and test for a substring.
 */
#include "app/web_pages.h"

#include <gtest/gtest.h>

#include <regex>
#include <set>
#include <string>
#include <vector>

#include "base/text.h"
#include "model/settings.h"

namespace orv::app {
namespace {

using i18n::Lang;

// One htmlToText case: a label that names it in a failure, then the input, and the title and text
// it must give.
struct TextCase {
  const char* what;
  const char* html;
  const char* title;
  const char* text;
};

TEST(HtmlToText, ReadsTheVisibleTextOfAPage) {
  // Each case isolates one rule: skipped head, script, style and comments; entity decoding; block
  // elements on their own lines with inline ones joined; whitespace collapsing except inside pre;
  // and input that is cut off or left unclosed.
  const TextCase cases[] = {
      {"title apart, head skipped",
       "<!DOCTYPE html><html><head><meta charset=\"utf-8\"><title>  My \n &amp; page </title>"
       "<style>p { color: red }</style></head><body><p>Hi</p></body></html>",
       "My & page", "Hi"},
      {"head ends at the first body element even without <body>",
       "<head><title>T</title><meta name=\"x\"><p>shown</p>", "T", "shown"},
      {"text inside <head> is not shown", "<head>hidden <title>T</title> words</head><body>shown</body>", "T",
       "shown"},
      {"only the first title counts", "<title>One</title><p>x</p><title>Two</title>", "One", "x"},
      {"script skipped, also with markup inside",
       "<p>a</p><script>if (a < b) document.write(\"<p>x</p>\");</script><p>b</p>", "", "a\nb"},
      {"script and style in any case", "<SCRIPT>x()</Script><Style>p{}</STYLE>text", "", "text"},
      {"unclosed script hides the rest", "<p>a</p><script>alert(1)<p>never</p>", "", "a"},
      {"entities", "<p>&lt;b&gt; &quot;x&quot; &#39;y&#39; &#65;&#x42;&#X43; caf&#233; Gr\u00FC\u00DFe</p>",
       "", "<b> \"x\" 'y' ABC caf\u00E9 Gr\u00FC\u00DFe"},
      {"nbsp keeps its spaces, escaped entities decode once", "<p>a&nbsp;&nbsp;b &amp;amp;</p>", "",
       "a  b &amp;"},
      {"unknown or incomplete entities stay text", "<p>&bogus; & alone &#xZZ; &amp</p>", "",
       "&bogus; & alone &#xZZ; &amp"},
      {"impossible code points become the replacement character", "&#0;&#xD800;&#x110000;", "",
       "\uFFFD\uFFFD\uFFFD"},
      {"blocks on lines of their own, inline elements joined",
       "<h1>Title</h1><div>one<span> two</span></div><ul><li>a</li><li>b</li></ul>"
       "<table><tr><th>h</th><th>k</th></tr><tr><td>x</td><td>y</td></tr></table>"
       "<section>s</section><footer>f</footer><b>bo</b>ld",
       "", "Title\none two\na\nb\nh k\nx y\ns\nf\nbold"},
      {"br breaks lines, empty lines collapse to one", "a<br>b<br><br><br><br>c<br/><BR>", "", "a\nb\n\nc"},
      {"leading and trailing blank lines dropped", "<br><br>  <p> x </p><br><br>", "", "x"},
      {"runs of whitespace collapse", "  <p>  lots   of \n\t space  </p>  ", "", "lots of space"},
      {"pre keeps spaces and newlines", "<p>before</p><pre>\n  keep   this\n\n\n  x</pre>after", "",
       "before\n  keep   this\n\n  x\nafter"},
      {"comments skipped, an unclosed one hides the rest", "a<!-- <p>hidden</p> -->b<!-- never closed <p>c",
       "", "ab"},
      {"upper-case tags", "<P>One</P><DIV>Two</DIV>", "", "One\nTwo"},
      {"a > inside quoted attribute values", "<a href=\"x>y\" title='a>b'>link</a><img alt=\">\">", "",
       "link"},
      {"stray < characters are text", "1 < 2 and 3 <> 4 </ 5", "", "1 < 2 and 3 <> 4 </ 5"},
      {"a tag cut off at the end", "text <p class=\"x", "", "text"},
      {"unclosed elements", "<div><p>one<li>two", "", "one\ntwo"},
      {"doctype and processing instructions", "<!DOCTYPE html><?xml version=\"1.0\"?>ok", "", "ok"},
      {"empty input", "", "", ""},
  };
  for (const TextCase& c : cases) {
    // Title and text are compared separately, so a case with a title also checks that its words
    // stay out of the text.
    const PageText page = htmlToText(c.html);
    EXPECT_EQ(page.title, c.title) << c.what;
    EXPECT_EQ(page.text, c.text) << c.what;
  }
}

// Every prefix of one broken document is parsed, from empty to whole, so cuts inside a tag, quote,
// entity or comment are all tried. None may show the script's alert or the style rule.
TEST(HtmlToText, AnyCutOfABrokenDocumentEndsAndNeverShowsScript) {
  const std::string doc =
      "<!DOCTYPE html><html><HEAD><title>A &amp; B</title><style>x{}</style></HEAD><body>"
      "<p class=\"a>b\" data-x='<'>one &#x41;&#65;&nbsp;<!-- c --> two</p><pre>\n x\n</pre>"
      "<script type=\"text/javascript\">alert('<p>')</script><div><ul><li>three<br/>four</table>"
      "< &lt; <a href='#'>five";
  for (std::size_t len = 0; len <= doc.size(); ++len) {
    const PageText page = htmlToText(std::string_view(doc).substr(0, len));
    EXPECT_EQ(page.text.find("alert"), std::string::npos) << len;
    EXPECT_EQ(page.text.find("x{}"), std::string::npos) << len;
  }
  EXPECT_EQ(htmlToText(doc).title, "A & B");
  // &#x41;&#65; gives "AA", and the nbsp followed by an ordinary space gives two spaces. The
  // comment vanishes, and the pre keeps " x" without its first newline. "five" joins the "< <"
  // line because the a element is inline.
  EXPECT_EQ(htmlToText(doc).text, "one AA  two\n x\nthree\nfour\n< < five");
}

// Builds a site record in the form the site list uses: id, name and ipAddress.
Value site(const char* id, const char* name, const char* address) {
  return Object{{"id", id}, {"name", name}, {"ipAddress", address}};
}

// The hrefs of a page, in order.
std::vector<std::string> links(const std::string& html) {
  std::vector<std::string> out;
  // Skips the six characters of href=" to reach the value; a value without a closing quote would
  // run to the end of the text.
  for (std::size_t at = html.find("href=\""); at != std::string::npos; at = html.find("href=\"", at + 1)) {
    const std::size_t start = at + 6;
    out.push_back(html.substr(start, html.find('"', start) - start));
  }
  return out;
}

bool contains(const std::string& s, const std::string& part) {
  return s.find(part) != std::string::npos;
}

// The page is chosen by the site's name after trimming and ignoring case, not by its id. Each case
// lists markup found only on that kind of page.
TEST(InternetSitePages, EachDefaultSiteHasItsOwnPageAndOtherNamesTheGenericOne) {
  const Array sites = model::defaultInternetSites();
  struct Case {
    Value site;
    std::vector<std::string> htmlHas;  // marks of that page only
  };
  const Case cases[] = {
      {sites[0], {"href=\"http://www.orv-school.nl\""}},
      {sites[1], {"border: 1px solid #9ca3af"}},  // the login's field boxes
      {site("x", "  WWW.Orv-School.NL ", "10.9.9.9"), {"border: 1px solid #9ca3af"}},
      {sites[2], {"<h2>", "</h2>"}},
      {sites[3], {"198.51.100.53", "198.51.100.54"}},
      // The page follows the name, not the id: a renamed default site is just a website.
      {site("site-school", "leerling.example", "198.51.100.20"), {"leerling.example", "198.51.100.20"}},
      {site("x", "intranet.example", "198.51.100.99"), {"intranet.example", "198.51.100.99"}},
  };
  for (Lang lang : i18n::kLanguages) {
    std::set<std::string> titles;
    for (const Case& c : cases) {
      const std::string name = c.site.stringOr("name");
      const WebPage page = internetSitePage(c.site, sites, lang);
      for (const std::string& part : c.htmlHas)
        EXPECT_TRUE(contains(page.html, part)) << name << " " << part;
      titles.insert(page.title);
    }
    // Portal, school (twice), news, DNS, and the two generic pages titled with their names.
    EXPECT_EQ(titles.size(), 6u) << i18n::langCode(lang);
    EXPECT_TRUE(titles.count("intranet.example"));
    // The generic page must show the translated heading filled with the site's name.
    const PageText generic = htmlToText(internetSitePage(cases[6].site, sites, lang).html);
    EXPECT_TRUE(contains(generic.text,
                         i18n::translate(lang, {"web.genericHeading", {{"name", "intranet.example"}}, {}})));
    // The news page carries three stories.
    const std::string news = internetSitePage(sites[2], sites, lang).html;
    // The news page has no links, and its stories are counted by their h2 openings.
    EXPECT_EQ(links(news).size(), 0u);
    std::size_t stories = 0;
    for (std::size_t at = news.find("<h2>"); at != std::string::npos; at = news.find("<h2>", at + 1))
      ++stories;
    EXPECT_EQ(stories, 3u);
  }
}

// The name and address carry markup and quotes. The page must not contain them as tags, yet
// reading it back must give them as text, and the title must decode to the raw name.
TEST(InternetSitePages, TheSiteListIsEscapedInThePage) {
  const char* name = "<b>bold</b> & \"q\"";
  const Array sites = {site("x", name, "1.2.3.4<i>"), site("p", "portal.orv-school.nl", "198.51.100.10")};
  for (Lang lang : i18n::kLanguages) {
    for (const WebPage& page : {internetSitePage(sites[0], sites, lang), portalPage(sites, lang)}) {
      EXPECT_FALSE(contains(page.html, "<b>")) << page.title;
      EXPECT_FALSE(contains(page.html, "<i>")) << page.title;
      // What the escaping hides from the markup comes back as text.
      const PageText text = htmlToText(page.html);
      EXPECT_TRUE(contains(text.text, name)) << text.text;
      EXPECT_TRUE(contains(text.text, "1.2.3.4<i>")) << text.text;
    }
    EXPECT_EQ(htmlToText(internetSitePage(sites[0], sites, lang).html).title, name);
  }
}

// The extra site with a blank name gets no link, and the portal leaves itself out, so four hrefs
// remain in site order.
TEST(InternetSitePages, ThePortalLinksEveryOtherSiteButNotItself) {
  Array sites = model::defaultInternetSites();
  sites.push_back(site("own", "shop.example", "198.51.100.77"));
  sites.push_back(site("empty", "  ", "198.51.100.78"));
  for (Lang lang : i18n::kLanguages) {
    const WebPage page = portalPage(sites, lang);
    EXPECT_EQ(links(page.html),
              (std::vector<std::string>{"http://www.orv-school.nl", "http://news.orv-school.nl",
                                        "http://dns.orv-school.nl", "http://shop.example"}));
    const std::string text = htmlToText(page.html).text;
    EXPECT_TRUE(contains(text, "shop.example (198.51.100.77)")) << text;
    // The portal's own address is not listed.
    EXPECT_FALSE(contains(text, "198.51.100.10")) << text;
    // The portal's own entry leads to the same portal.
    EXPECT_EQ(internetSitePage(sites[0], sites, lang).html, page.html);
    // With nothing else on the internet the portal says so instead of an empty list.
    const std::string alone = htmlToText(portalPage(Array{sites[0]}, lang).html).text;
    EXPECT_TRUE(contains(alone, i18n::translate(lang, "web.portalNoSites"))) << alone;
  }
}

// Checks every page in every language for a doctype and the right lang attribute. It also checks
// for no script, src, url( or event attributes, and that links go only to a listed site or a
// fragment.
TEST(InternetSitePages, EveryPageIsACompleteTranslatedDocumentWithoutScriptsOrOutsideResources) {
  Array sites = model::defaultInternetSites();
  sites.push_back(site("own", "shop.example", "198.51.100.77"));
  std::set<std::string> hrefsAllowed;
  for (const Value& s : sites)
    hrefsAllowed.insert("http://" + s.stringOr("name"));
  for (Lang lang : i18n::kLanguages) {
    std::vector<WebPage> pages;  // the first site is the portal
    for (const Value& s : sites)
      pages.push_back(internetSitePage(s, sites, lang));
    std::set<std::string> texts;
    for (const WebPage& page : pages) {
      // Lower-casing lets each search find markup written in any case.
      const std::string lower = toLower(page.html);
      EXPECT_TRUE(startsWith(page.html, "<!DOCTYPE html>")) << page.title;
      EXPECT_TRUE(contains(lower, std::string("<html lang=\"") + std::string(i18n::langCode(lang)) + "\""));
      EXPECT_FALSE(contains(lower, "<script")) << page.title;
      EXPECT_FALSE(contains(lower, "src=")) << page.title;
      EXPECT_FALSE(contains(lower, "url(")) << page.title;
      EXPECT_FALSE(std::regex_search(lower, std::regex(R"(\son[a-z]+\s*=)"))) << page.title;  // onclick=...
      for (const std::string& href : links(page.html))
        EXPECT_TRUE(startsWith(href, "#") || hrefsAllowed.count(href)) << page.title << " " << href;
      const PageText text = htmlToText(page.html);
      EXPECT_EQ(text.title, page.title);
      // A missing catalogue text would show as its key, an unfilled one with its {placeholder}.
      EXPECT_FALSE(contains(text.text, "web.")) << text.text;
      EXPECT_FALSE(contains(text.text, "{")) << text.text;
      texts.insert(text.text);
    }
    EXPECT_EQ(texts.size(), pages.size()) << "each page reads differently";
  }
  // The pages speak the interface language.
  EXPECT_NE(internetSitePage(sites[1], sites, Lang::Nl).html,
            internetSitePage(sites[1], sites, Lang::En).html);
  EXPECT_NE(internetSitePage(sites[1], sites, Lang::De).html,
            internetSitePage(sites[1], sites, Lang::En).html);
}

}  // namespace
}  // namespace orv::app
