#pragma once
// The message catalogue: the same keys in Dutch, English and German, looked up with fallbacks and
// {name} placeholders.
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "base/message.h"

namespace orv::i18n {

enum class Lang { Nl, En, De };
inline constexpr Lang kLanguages[] = {Lang::Nl, Lang::En, Lang::De};
std::optional<Lang> parseLang(std::string_view code);
std::string_view langCode(Lang lang);
/// The language's name in its own language: "Nederlands", "English", "Deutsch".
std::string_view langName(Lang lang);
/// Locale name for dates, times and numbers: "nl-NL", "en-GB", "de-DE".
std::string_view localeName(Lang lang);
/// The separator of day, month and year in orvOS listings: "-", "/", ".".
std::string_view dateSeparator(Lang lang);

using Table = std::unordered_map<std::string, std::string>;

/// The three tables; the built-in one is read once from the catalogue data of the program.
class Catalog {
 public:
  Catalog(Table nl, Table en, Table de);
  static const Catalog& builtIn();

  const std::string* find(Lang lang, std::string_view key) const;
  const Table& table(Lang lang) const { return m_tables[static_cast<int>(lang)]; }

 private:
  Table m_tables[3];
};

using Params = std::vector<std::pair<std::string, std::string>>;

/// The text of a key: the current language, else English, else Dutch, else the key itself; with
/// params every {name} they hold is filled, others stay as written.
std::string translate(const Catalog& catalog, Lang lang, std::string_view key,
                      const Params* params = nullptr);
/// A message as text: key parameters are translated first, then all are filled in.
std::string translate(const Catalog& catalog, Lang lang, const Message& message);
inline std::string translate(Lang lang, const Message& message) {
  return translate(Catalog::builtIn(), lang, message);
}
inline std::string translate(Lang lang, std::string_view key) {
  return translate(Catalog::builtIn(), lang, key, nullptr);
}

/// Whole numbers with the language's digit grouping: 1.234.567 (nl, de), 1,234,567 (en).
std::string formatInteger(Lang lang, long long value);
/// A number with a fixed count of decimals and the language's decimal sign.
std::string formatDecimal(Lang lang, double value, int decimals);
/// A date as the locale writes it: 14-12-2026 (nl), 14/12/2026 (en), 14.12.2026 (de).
std::string formatDate(Lang lang, int year, int month, int day);
/// A time of day: 09:05:00.
std::string formatTime(int hour, int minute, int second);

/// The names of the {name} placeholders in a text, in order of appearance.
std::vector<std::string> placeholders(std::string_view text);

}  // namespace orv::i18n
