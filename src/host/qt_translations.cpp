/*
 * Keeps at most one Qt translator installed: each `apply` removes the previous one first, English
 * installs none, and a failed load leaves none, so Qt falls back to English. The destructor
 * removes whatever is still installed.
 */
#include "host/qt_translations.h"

#include <QCoreApplication>
#include <QLibraryInfo>

namespace orv::host {

QtTranslations::QtTranslations(QString folder) : m_folder(std::move(folder)) {}

QtTranslations::~QtTranslations() {
  if (m_translator) QCoreApplication::removeTranslator(m_translator.get());
}

QString QtTranslations::defaultFolder() {
  return QLibraryInfo::path(QLibraryInfo::TranslationsPath);
}

bool QtTranslations::apply(i18n::Lang lang) {
  if (m_translator) {
    QCoreApplication::removeTranslator(m_translator.get());
    m_translator.reset();
  }
  if (lang == i18n::Lang::En) return true;
  auto translator = std::make_unique<QTranslator>();
  const QString name = QStringLiteral("qtbase_") + QString::fromUtf8(i18n::langCode(lang).data());
  if (!translator->load(name, m_folder)) return false;
  // Installed before ownership moves; the unique_ptr keeps it alive for as long as Qt uses it.
  QCoreApplication::installTranslator(translator.get());
  m_translator = std::move(translator);
  return true;
}

}  // namespace orv::host
