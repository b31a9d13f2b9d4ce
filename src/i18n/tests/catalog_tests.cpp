/*
 * Checks the built-in catalogue and the translation and formatting functions. The first two tests
 * cover the real data: every table has the same keys and placeholder names as English, and every
 * key-shaped string literal in the program's sources exists in English. The others build small
 * catalogues by hand to pin down fallback, placeholder filling, key parameters, the language
 * helpers and the number, date and time formats.
 */
#include "i18n/catalog.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>

namespace orv::i18n {
namespace {

TEST(Catalog, TheThreeTablesHaveTheSameKeysAndPlaceholders) {
  const Catalog& c = Catalog::builtIn();
  const Table& en = c.table(Lang::En);
  ASSERT_FALSE(en.empty());
  for (Lang lang : {Lang::Nl, Lang::De}) {
    const Table& other = c.table(lang);
    for (const auto& [key, text] : en) {
      auto it = other.find(key);
      ASSERT_NE(it, other.end()) << key << " missing in " << langCode(lang);
      auto a = placeholders(text), b = placeholders(it->second);
      // Compared as multisets, so the order may differ between languages, but a name used twice in
      // English must be used twice in the translation too.
      EXPECT_EQ(std::multiset<std::string>(a.begin(), a.end()),
                std::multiset<std::string>(b.begin(), b.end()))
          << key << " in " << langCode(lang);
    }
    // The reverse pass finds keys that are only in Dutch or German, which the first loop cannot
    // see.
    for (const auto& [key, text] : other)
      EXPECT_TRUE(en.count(key)) << key << " only in " << langCode(lang);
  }
}

TEST(Catalog, EveryKeyTheCodeUsesExists) {
  // Any string literal shaped like a catalogue key in the sources must be in the catalogue.
  const std::regex keyLiteral(
      R"re("((?:app|dev|eng|orv|ev|creator|task|tasks|settings|web|ui|startup|menu|about|common|language)\.[A-Za-z0-9_.]*[A-Za-z0-9_])")re");
  const Catalog& c = Catalog::builtIn();
  int checked = 0;
  // Walks every .cpp and .h under the source root given by ORV_SOURCE_DIR; any path with a tests
  // folder is skipped, so keys made up in tests need no entry.
  for (const auto& entry :
       std::filesystem::recursive_directory_iterator(std::string(ORV_SOURCE_DIR) + "/src")) {
    const auto& p = entry.path();
    if (!entry.is_regular_file() || (p.extension() != ".cpp" && p.extension() != ".h")) continue;
    if (p.string().find("/tests/") != std::string::npos) continue;
    std::ifstream f(p);
    std::stringstream ss;
    ss << f.rdbuf();
    const std::string text = ss.str();
    for (std::sregex_iterator it(text.begin(), text.end(), keyLiteral), end; it != end; ++it) {
      // Group 1 is the key without quotes. It must end in a letter, digit or "_", so a literal
      // ending in a dot, such as a key prefix, does not match.
      std::string key = (*it)[1];
      ++checked;
      // Only English is checked here; the first test ties the Dutch and German tables to it.
      EXPECT_NE(c.find(Lang::En, key), nullptr) << key << " used in " << p.filename();
    }
  }
  // Fails if nothing was read, so a wrong source path cannot make the test pass empty.
  EXPECT_GT(checked, 0);
}

TEST(Translate, FallsBackToEnglishThenDutchThenTheKey) {
  // The tables are given in the order Dutch, English, German.
  Catalog c({{"a.nlOnly", "alleen nl"}, {"a.both", "nl"}}, {{"a.both", "en"}, {"a.enOnly", "english"}},
            {{"a.both", "de"}});
  EXPECT_EQ(translate(c, Lang::De, "a.both"), "de");
  EXPECT_EQ(translate(c, Lang::De, "a.enOnly"), "english");
  // Dutch is reached only because neither German nor English has the key.
  EXPECT_EQ(translate(c, Lang::De, "a.nlOnly"), "alleen nl");
  EXPECT_EQ(translate(c, Lang::De, "a.nowhere"), "a.nowhere");
}

TEST(Translate, FillsPlaceholdersItHasAndLeavesTheOthers) {
  Catalog c({}, {{"settings.poort", "Port {port}"}, {"x.two", "{a} and {b} and {a}"}}, {});
  Params port{{"port", "8080"}};
  EXPECT_EQ(translate(c, Lang::En, "settings.poort", &port), "Port 8080");
  Params other{{"v", "1"}};
  // A parameter the text does not name changes nothing.
  EXPECT_EQ(translate(c, Lang::En, "settings.poort", &other), "Port {port}");
  EXPECT_EQ(translate(c, Lang::En, "settings.poort", nullptr), "Port {port}");
  Params empty{{"port", ""}};
  // An empty value still replaces its placeholder.
  EXPECT_EQ(translate(c, Lang::En, "settings.poort", &empty), "Port ");
  Params ab{{"a", "x"}, {"b", "{a}"}};
  // The value "{a}" for b is put in as written, not filled again.
  EXPECT_EQ(translate(c, Lang::En, "x.two", &ab), "x and {a} and x");
}

TEST(Translate, KeyParametersAreTranslatedFirst) {
  Message m{"app.ditTabbladZitVol", {{"max", "100"}}, {{"where", "app.hetMaximumStelJe"}}};
  // The expected sentence depends on the English entries of both keys in the built-in catalogue,
  // so editing either entry changes this test.
  EXPECT_EQ(translate(Lang::En, m),
            "This tab is full: at most 100 devices. You set the maximum in Options > Settings > Tab.");
}

TEST(Languages, CodesLocalesAndSeparators) {
  EXPECT_EQ(parseLang("nl"), Lang::Nl);
  EXPECT_EQ(parseLang("fr"), std::nullopt);
  EXPECT_EQ(localeName(Lang::De), "de-DE");
  EXPECT_EQ(dateSeparator(Lang::Nl), "-");
  EXPECT_EQ(dateSeparator(Lang::En), "/");
  EXPECT_EQ(dateSeparator(Lang::De), ".");
  EXPECT_EQ(langName(Lang::Nl), "Nederlands");
}

TEST(Formatting, NumbersDatesAndTimesFollowTheLocale) {
  EXPECT_EQ(formatInteger(Lang::Nl, 1234567), "1.234.567");
  EXPECT_EQ(formatInteger(Lang::En, 1234567), "1,234,567");
  EXPECT_EQ(formatInteger(Lang::De, -1234), "-1.234");
  EXPECT_EQ(formatInteger(Lang::En, 999), "999");
  EXPECT_EQ(formatDecimal(Lang::Nl, 1234.5, 2), "1.234,50");
  // snprintf rounds -0.25 to "-0.2", and the sign survives a whole part of zero.
  EXPECT_EQ(formatDecimal(Lang::En, -0.25, 1), "-0.2");
  EXPECT_EQ(formatDate(Lang::Nl, 2026, 12, 4), "04-12-2026");
  EXPECT_EQ(formatDate(Lang::En, 2026, 12, 4), "04/12/2026");
  EXPECT_EQ(formatDate(Lang::De, 2026, 12, 4), "04.12.2026");
  EXPECT_EQ(formatTime(9, 5, 0), "09:05:00");
}

}  // namespace
}  // namespace orv::i18n
