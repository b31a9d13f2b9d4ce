#pragma once
// The interface language: decided at start, remembered per user, and set once per installation from
// the language the installer wrote beside the program.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "app/key_value_store.h"
#include "base/value.h"
#include "i18n/catalog.h"

namespace orv::app {

inline constexpr const char* kLanguageKey = "orvstudio_language";
inline constexpr const char* kInstallerStampKey = "orvstudio_installer_language_stamp";

class LanguageService {
 public:
  explicit LanguageService(KeyValueStore* store = nullptr) : m_store(store) {}

  /// The stored choice when it is nl, en or de; else the first of the system's preferred languages
  /// whose primary tag is one of them; else English.
  void decideAtStart(const std::vector<std::string>& systemLanguages);
  /// Applies the installer's language once per installer stamp. `result` is what the host command
  /// installer_language answered: [language, stamp] or null; nothing when the command failed.
  void applyInstallerLanguage(const std::optional<Value>& result);

  i18n::Lang lang() const { return m_lang; }
  /// Accepts only nl, en and de: stores the choice (a failed write is ignored) and switches when it differs.
  bool setLanguage(std::string_view code);

  /// Called after the language changed.
  std::function<void(i18n::Lang)> onChanged;

 private:
  KeyValueStore* m_store;
  i18n::Lang m_lang = i18n::Lang::En;
};

/// The installer_language answer from the text of "install-language.txt" and its modification time in
/// seconds since 1970: [language, stamp], or null when the text is not exactly nl, en or de once trimmed.
Value installerLanguageAnswer(const std::optional<std::string>& fileText, std::int64_t modifiedSeconds);

}  // namespace orv::app
