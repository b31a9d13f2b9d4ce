/*
 * Chooses the interface language from the stored choice, the system's languages or English, and
 * applies the installer's language once for each installer stamp. setLanguage stores every
 * accepted code and calls onChanged only on a real change. applyInstallerLanguage goes through
 * setLanguage, so the installer's language is also stored as the user's choice.
 */
#include "app/language.h"

#include "base/text.h"

namespace orv::app {

void LanguageService::decideAtStart(const std::vector<std::string>& systemLanguages) {
  if (m_store)
    if (auto stored = m_store->read(kLanguageKey))
      if (auto l = i18n::parseLang(*stored)) {
        m_lang = *l;
        return;
      }
  for (const auto& tag : systemLanguages) {
    // The primary subtag, lower-cased: "de-AT" gives "de" and "nl_BE" gives "nl"; a tag without a
    // separator is taken whole.
    std::string primary = toLower(tag.substr(0, tag.find_first_of("-_")));
    if (auto l = i18n::parseLang(primary)) {
      m_lang = *l;
      return;
    }
  }
  m_lang = i18n::Lang::En;
}

void LanguageService::applyInstallerLanguage(const std::optional<Value>& result) {
  if (!result || !result->isArray() || result->asArray().size() != 2) return;
  const Value& code = result->asArray()[0];
  const Value& stamp = result->asArray()[1];
  // A numeric stamp becomes its decimal text so that it compares with the stored text; any other
  // type becomes "".
  std::string stampText = stamp.isString()   ? stamp.asString()
                          : stamp.isNumber() ? std::to_string(stamp.asInt())
                                             : "";
  if (m_store) {
    std::string stored;
    auto status = m_store->readStatus(kInstallerStampKey, stored);
    if (status == KeyValueStore::ReadStatus::Failed) {
      // An unreadable stamp must not override a language the user chose.
      auto choice = m_store->read(kLanguageKey);
      if (choice && i18n::parseLang(*choice)) return;
    } else if (status == KeyValueStore::ReadStatus::Found && stored == stampText) {
      return;
    }
  }
  if (code.isString() && i18n::parseLang(code.asString())) setLanguage(code.asString());
  // The stamp is stored even when the code was refused, so the same answer is not applied again.
  if (m_store) m_store->write(kInstallerStampKey, stampText);
}

bool LanguageService::setLanguage(std::string_view code) {
  auto l = i18n::parseLang(code);
  if (!l) return false;
  if (m_store) m_store->write(kLanguageKey, std::string(code));
  if (*l != m_lang) {
    m_lang = *l;
    if (onChanged) onChanged(m_lang);
  }
  return true;
}

Value installerLanguageAnswer(const std::optional<std::string>& fileText, std::int64_t modifiedSeconds) {
  if (!fileText) return Value();
  std::string code = trim(*fileText);
  if (!i18n::parseLang(code)) return Value();
  // A negative modification time is stored as 0.
  return Array{Value(code), Value(modifiedSeconds < 0 ? std::int64_t{0} : modifiedSeconds)};
}

}  // namespace orv::app
