#pragma once
// Qt's own texts (file dialogs, standard buttons, context menus of fields) in the interface language.
#include <QString>
#include <QTranslator>
#include <memory>

#include "i18n/catalog.h"

namespace orv::host {

class QtTranslations {
 public:
  /// Reads Qt's translation files from `folder`; by default the folder Qt was installed with.
  explicit QtTranslations(QString folder = defaultFolder());
  ~QtTranslations();

  /// Puts Qt's texts in `lang` in place of the previous language's. English needs no file. False when the
  /// language's file is missing or unreadable: Qt then speaks English, and nothing else changes.
  bool apply(i18n::Lang lang);

  static QString defaultFolder();

 private:
  QString m_folder;
  std::unique_ptr<QTranslator> m_translator;
};

}  // namespace orv::host
