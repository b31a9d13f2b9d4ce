// Qt's own texts follow the interface language.
#include "host/qt_translations.h"

#include <gtest/gtest.h>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace orv::host {
namespace {

// The text of a standard Cancel button as Qt shows it now.
QString cancelText() {
  return QCoreApplication::translate("QPlatformTheme", "Cancel");
}

TEST(QtTranslations, StandardButtonsFollowEachLanguageChange) {
  ASSERT_TRUE(QDir(QtTranslations::defaultFolder()).exists("qtbase_nl.qm"))
      << "qt6-translations-l10n is not installed (scripts/install-deps.sh)";
  QtTranslations translations;
  const std::pair<i18n::Lang, const char*> steps[] = {{i18n::Lang::Nl, "Annuleren"},
                                                      {i18n::Lang::De, "Abbrechen"},
                                                      {i18n::Lang::En, "Cancel"},
                                                      {i18n::Lang::De, "Abbrechen"},
                                                      {i18n::Lang::Nl, "Annuleren"}};
  for (const auto& [lang, cancel] : steps) {
    EXPECT_TRUE(translations.apply(lang));
    EXPECT_EQ(cancelText(), QString(cancel)) << i18n::langCode(lang);
  }
}

TEST(QtTranslations, AMissingFileLeavesQtInEnglish) {
  QTemporaryDir folder;
  ASSERT_TRUE(
      QFile::copy(QtTranslations::defaultFolder() + "/qtbase_nl.qm", folder.filePath("qtbase_nl.qm")));
  QtTranslations translations(folder.path());
  EXPECT_TRUE(translations.apply(i18n::Lang::Nl));
  EXPECT_EQ(cancelText(), QString("Annuleren"));
  // No German file: the Dutch texts go, English takes their place.
  EXPECT_FALSE(translations.apply(i18n::Lang::De));
  EXPECT_EQ(cancelText(), QString("Cancel"));
  EXPECT_TRUE(translations.apply(i18n::Lang::En));
  EXPECT_FALSE(QtTranslations(folder.path() + "/nowhere").apply(i18n::Lang::De));
  EXPECT_EQ(cancelText(), QString("Cancel"));
}

}  // namespace
}  // namespace orv::host
