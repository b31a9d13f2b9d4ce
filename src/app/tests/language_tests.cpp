/*
 * Tests for the language service. decideAtStart picks a language from a stored choice, then from
 * the system list, then falls back to English. setLanguage accepts only the three supported codes
 * and stores the choice. An installer's answer, a language paired with a stamp, overrides the
 * choice only once per stamp. Tests that build a second service on the same MemoryStore show that
 * the stored language and stamp outlive one service.
 */
#include "app/language.h"

#include <gtest/gtest.h>

namespace orv::app {
namespace {

using i18n::Lang;

// A stored choice outside the three, such as "fr", is passed over. In the second case the system
// list is then walked in order: "fr-FR" is skipped and "nl_BE" gives Dutch, so an underscore
// separator and upper-case codes like "DE-AT" are both read.
TEST(Language, AtStartTheStoredChoiceThenTheSystemThenEnglish) {
  struct Case {
    std::optional<std::string> stored;
    std::vector<std::string> system;
    Lang expected;
  };
  const Case cases[] = {
      {"de", {"nl-NL"}, Lang::De},         {"fr", {"fr-FR", "nl_BE", "de"}, Lang::Nl},
      {std::nullopt, {"DE-AT"}, Lang::De}, {std::nullopt, {"fr", "es"}, Lang::En},
      {std::nullopt, {}, Lang::En},
  };
  for (const auto& c : cases) {
    MemoryStore store;
    if (c.stored) store.values[kLanguageKey] = *c.stored;
    LanguageService lang(&store);
    lang.decideAtStart(c.system);
    // The stored value, or "-" when there is none, names the failing case.
    EXPECT_EQ(lang.lang(), c.expected) << c.stored.value_or("-");
  }
}

TEST(Language, SetLanguageTakesOnlyTheThreeAndStoresTheChoice) {
  MemoryStore store;
  LanguageService lang(&store);
  int changes = 0;
  lang.onChanged = [&](Lang) { ++changes; };
  EXPECT_FALSE(lang.setLanguage("fr"));
  EXPECT_TRUE(lang.setLanguage("nl"));
  EXPECT_TRUE(lang.setLanguage("nl"));
  EXPECT_EQ(lang.lang(), Lang::Nl);
  // Setting "nl" a second time still returns true but fires onChanged only once, because the
  // language did not change.
  EXPECT_EQ(changes, 1);
  EXPECT_EQ(store.values[kLanguageKey], "nl");
  store.failWrites = true;
  EXPECT_TRUE(lang.setLanguage("de"));  // a failed write is ignored
  EXPECT_EQ(lang.lang(), Lang::De);
}

TEST(Language, TheInstallerWinsOncePerStamp) {
  MemoryStore store;
  LanguageService lang(&store);
  lang.decideAtStart({"en-GB"});
  lang.applyInstallerLanguage(Value(Array{"nl", 1700000000}));
  EXPECT_EQ(lang.lang(), Lang::Nl);
  // The stamp is stored as decimal text, so a later service on the same store can tell that this
  // installation was already applied.
  EXPECT_EQ(store.values[kInstallerStampKey], "1700000000");
  // The user chooses German; the same installation does not override it at the next start.
  lang.setLanguage("de");
  LanguageService next(&store);
  next.decideAtStart({"en-GB"});
  next.applyInstallerLanguage(Value(Array{"nl", 1700000000}));
  EXPECT_EQ(next.lang(), Lang::De);
  // A reinstallation has a new stamp: its language applies once.
  next.applyInstallerLanguage(Value(Array{"en", 1800000000}));
  EXPECT_EQ(next.lang(), Lang::En);
}

TEST(Language, NoAnswerOrAnotherLanguageLeavesTheChoiceButStoresTheStamp) {
  MemoryStore store;
  LanguageService lang(&store);
  lang.setLanguage("de");
  lang.applyInstallerLanguage(std::nullopt);
  lang.applyInstallerLanguage(Value());
  EXPECT_FALSE(store.values.count(kInstallerStampKey));
  lang.applyInstallerLanguage(Value(Array{"fr", 5}));
  EXPECT_EQ(lang.lang(), Lang::De);
  EXPECT_EQ(store.values[kInstallerStampKey], "5");
}

// FlakyStore fails only reads of the stamp key. A stamp that cannot be read is not taken as new,
// so the stored German choice stays.
TEST(Language, AnUnreadableStampDoesNotOverrideAStoredChoice) {
  struct FlakyStore : MemoryStore {
    ReadStatus readStatus(const std::string& key, std::string& out) override {
      if (key == kInstallerStampKey) return ReadStatus::Failed;
      return MemoryStore::readStatus(key, out);
    }
  } store;
  store.values[kLanguageKey] = "de";
  LanguageService lang(&store);
  lang.decideAtStart({});
  lang.applyInstallerLanguage(Value(Array{"nl", 9}));
  EXPECT_EQ(lang.lang(), Lang::De);
}

TEST(Language, TheInstallerFileAnswer) {
  EXPECT_EQ(installerLanguageAnswer(std::string(" de \n"), 1234), Value(Array{"de", 1234}));
  EXPECT_EQ(installerLanguageAnswer(std::string("EN"), 1), Value());
  EXPECT_EQ(installerLanguageAnswer(std::string("en-GB"), 1), Value());
  EXPECT_EQ(installerLanguageAnswer(std::nullopt, 1), Value());
  // The text is trimmed and must be exactly one of the lower-case codes. "EN" and "en-GB" give an
  // empty Value, and a negative stamp becomes 0.
  EXPECT_EQ(installerLanguageAnswer(std::string("nl"), -5), Value(Array{"nl", 0}));
}

}  // namespace
}  // namespace orv::app
