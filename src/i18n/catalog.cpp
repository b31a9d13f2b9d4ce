/*
 * Turns the catalogue data into three key-to-text tables and turns keys into finished text. The
 * built-in Catalog is parsed once from the JSON strings in catalog_data.h. translate looks a key
 * up in the asked language, then English, then Dutch, and fills {name} placeholders from a list of
 * pairs. The Message overload first translates each key parameter, adds it as an ordinary
 * parameter, then translates the main key. The per-language helpers index small arrays by the Lang
 * value, so the order Nl, En, De must be the same in the enum and in every array.
 */
#include "i18n/catalog.h"

#include <cstdio>
#include <nlohmann/json.hpp>

#include "i18n/catalog_data.h"

namespace orv::i18n {

// Codes are matched exactly: "NL" or "nl-NL" give nullopt.
std::optional<Lang> parseLang(std::string_view code) {
  if (code == "nl") return Lang::Nl;
  if (code == "en") return Lang::En;
  if (code == "de") return Lang::De;
  return std::nullopt;
}

std::string_view langCode(Lang lang) {
  constexpr std::string_view codes[] = {"nl", "en", "de"};
  return codes[static_cast<int>(lang)];
}

std::string_view langName(Lang lang) {
  constexpr std::string_view names[] = {"Nederlands", "English", "Deutsch"};
  return names[static_cast<int>(lang)];
}

std::string_view localeName(Lang lang) {
  constexpr std::string_view names[] = {"nl-NL", "en-GB", "de-DE"};
  return names[static_cast<int>(lang)];
}

// Each separator is a string literal, so formatDate can pass its data() on as a NUL-terminated C
// string.
std::string_view dateSeparator(Lang lang) {
  constexpr std::string_view seps[] = {"-", "/", "."};
  return seps[static_cast<int>(lang)];
}

// The tables are stored in enum order, which is the index find and table use.
Catalog::Catalog(Table nl, Table en, Table de) : m_tables{std::move(nl), std::move(en), std::move(de)} {}

namespace {
Table parseTable(std::string_view text) {
  Table t;
  // Parsing without exceptions: malformed text gives a discarded value, which is not an object, so
  // the table comes back empty instead of throwing.
  auto j = nlohmann::json::parse(text.begin(), text.end(), nullptr, false);
  if (!j.is_object()) return t;
  t.reserve(j.size());
  // Only string values are kept; a key holding a number, array or object is skipped and then falls
  // back like a missing key.
  for (auto it = j.begin(); it != j.end(); ++it)
    if (it.value().is_string()) t.emplace(it.key(), it.value().get<std::string>());
  return t;
}
}  // namespace

const Catalog& Catalog::builtIn() {
  // A function-local static, built on the first call and only once, even when several threads call
  // at the same time.
  static const Catalog catalog(parseTable(data::kNl), parseTable(data::kEn), parseTable(data::kDe));
  return catalog;
}

const std::string* Catalog::find(Lang lang, std::string_view key) const {
  const Table& t = m_tables[static_cast<int>(lang)];
  // A temporary std::string is built because Table's find takes a std::string key.
  auto it = t.find(std::string(key));
  return it == t.end() ? nullptr : &it->second;
}

std::string translate(const Catalog& catalog, Lang lang, std::string_view key, const Params* params) {
  const std::string* text = catalog.find(lang, key);
  if (!text) text = catalog.find(Lang::En, key);
  if (!text) text = catalog.find(Lang::Nl, key);
  // A literal key may hold placeholders too (a part made of other parts).
  std::string source = !key.empty() && key[0] == '=' ? std::string(key.substr(1))
                       : text                        ? *text
                                                     : std::string(key);
  // Without params the source comes back as it is, placeholders included.
  if (!params) return source;
  std::string out;
  out.reserve(source.size());
  // One pass: filled-in values are appended and never scanned again, so a value holding "{a}"
  // stays literal.
  for (std::size_t i = 0; i < source.size();) {
    if (source[i] == '{') {
      // An unmatched "{" or a name with other characters than letters, digits and "_" falls
      // through to the copy at the end of the loop, one character at a time.
      auto close = source.find('}', i + 1);
      if (close != std::string::npos) {
        std::string_view name(source.data() + i + 1, close - i - 1);
        bool valid = !name.empty();
        for (char c : name)
          valid = valid && (std::isalnum(static_cast<unsigned char>(c)) || c == '_');
        if (valid) {
          const std::string* value = nullptr;
          // Every pair is checked and the last one with the name wins: with {{"n","1"},{"n","2"}},
          // "{n}" becomes "2".
          for (const auto& [k, v] : *params)
            if (k == name) value = &v;
          if (value) {
            out += *value;
            i = close + 1;
            continue;
          }
        }
      }
    }
    out += source[i++];
  }
  return out;
}

std::string translate(const Catalog& catalog, Lang lang, const Message& message) {
  // A literal key with no parameters is returned without its "=" and without any scan.
  if (!message.key.empty() && message.key[0] == '=' && message.params.empty() && message.keyParams.empty())
    return message.key.substr(1);
  if (message.params.empty() && message.keyParams.empty())
    return translate(catalog, lang, message.key, nullptr);
  // A copy, so the key parameters can be appended after the plain ones; a key parameter with the
  // same name as a plain one therefore wins.
  Params params = message.params;
  // A key parameter is a part of the text; its own placeholders are filled from the same parameters and
  // from the key parameters before it, so that a part can hold a part.
  for (const auto& [name, key] : message.keyParams) {
    // An empty key gives an empty part. The part is appended only after it is translated, so it
    // sees the plain parameters and earlier parts, never itself or later parts.
    std::string part = key.empty() ? std::string() : translate(catalog, lang, key, &params);
    params.emplace_back(name, std::move(part));
  }
  return translate(catalog, lang, message.key, &params);
}

std::string formatInteger(Lang lang, long long value) {
  // The magnitude is built as -(value + 1) + 1 in unsigned long long, so even the lowest long long
  // is never negated as a signed value: -1234 gives 1233 + 1 = 1234.
  std::string digits =
      std::to_string(value < 0 ? -(value + 1) + 1ULL : static_cast<unsigned long long>(value));
  const char sep = lang == Lang::En ? ',' : '.';
  std::string out;
  for (std::size_t i = 0; i < digits.size(); ++i) {
    // A separator goes before each digit with a multiple of three digits after it: "1234567" has 7
    // digits, so it goes before i = 1 and i = 4, giving 1.234.567.
    if (i > 0 && (digits.size() - i) % 3 == 0) out += sep;
    out += digits[i];
  }
  return value < 0 ? "-" + out : out;
}

std::string formatDecimal(Lang lang, double value, int decimals) {
  char buf[64];
  // Negative decimals count as 0, and then no "." is printed. snprintf does the rounding; the
  // result is split at its "." and regrouped.
  std::snprintf(buf, sizeof buf, "%.*f", decimals < 0 ? 0 : decimals, value);
  std::string s = buf;
  auto dot = s.find('.');
  std::string whole = dot == std::string::npos ? s : s.substr(0, dot);
  bool negative = !whole.empty() && whole[0] == '-';
  // The sign is taken off before formatInteger and put back after, because a zero whole part would
  // lose it: -0.25 with one decimal prints "-0.2", whole part "-0", and stoll("-0") is 0.
  std::string out = formatInteger(lang, std::stoll(negative ? whole.substr(1) : whole));
  if (negative) out = "-" + out;
  // English uses ".", the others ",": 1234.5 with 2 decimals prints "1234.50", giving "1.234" +
  // ",50" in Dutch.
  if (dot != std::string::npos) out += (lang == Lang::En ? "." : ",") + s.substr(dot + 1);
  return out;
}

std::string formatDate(Lang lang, int year, int month, int day) {
  char buf[32];
  const char* sep = dateSeparator(lang).data();
  // Day first in every language; day and month padded to two digits, year to four.
  std::snprintf(buf, sizeof buf, "%02d%s%02d%s%04d", day, sep, month, sep, year);
  return buf;
}

std::string formatTime(int hour, int minute, int second) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "%02d:%02d:%02d", hour, minute, second);
  return buf;
}

std::vector<std::string> placeholders(std::string_view text) {
  std::vector<std::string> out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '{') continue;
    auto close = text.find('}', i + 1);
    // An unclosed "{" ends the whole scan.
    if (close == std::string_view::npos) break;
    std::string_view name = text.substr(i + 1, close - i - 1);
    bool valid = !name.empty();
    for (char c : name)
      valid = valid && (std::isalnum(static_cast<unsigned char>(c)) || c == '_');
    // An invalid name is passed over one character past its "{", so a later "{" inside it is still
    // tried: "{x{y}" yields "y".
    if (valid) {
      out.emplace_back(name);
      i = close;
    }
  }
  return out;
}

}  // namespace orv::i18n
