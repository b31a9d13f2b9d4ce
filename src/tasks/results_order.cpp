#include "tasks/results_order.h"

#include <algorithm>
#include <numeric>
#include <string>

namespace orv::tasks {

namespace {

// The code points of a UTF-8 text; a byte that starts no valid sequence gets a value past every code
// point, so every text has a defined order.
std::vector<char32_t> codePoints(std::string_view s) {
  std::vector<char32_t> out;
  for (std::size_t i = 0; i < s.size();) {
    const auto b = static_cast<unsigned char>(s[i]);
    const int extra = b < 0x80             ? 0
                      : (b & 0xE0) == 0xC0 ? 1
                      : (b & 0xF0) == 0xE0 ? 2
                      : (b & 0xF8) == 0xF0 ? 3
                                           : -1;
    char32_t c = extra == 0 ? b : extra == 1 ? (b & 0x1F) : extra == 2 ? (b & 0x0F) : (b & 0x07);
    bool valid = extra >= 0 && i + extra < s.size();
    for (int k = 1; valid && k <= extra; ++k) {
      const auto next = static_cast<unsigned char>(s[i + k]);
      valid = (next & 0xC0) == 0x80;
      c = (c << 6) | (next & 0x3F);
    }
    if (!valid) {
      out.push_back(0x110000 + b);
      ++i;
      continue;
    }
    out.push_back(c);
    i += extra + 1;
  }
  return out;
}

struct Folding {
  char32_t first, last;
  const char* base;  // the small letters a reader sees in it
};
// Latin letters with accents, strokes and ligatures as the plain letters they are sorted with.
constexpr Folding kFoldings[] = {
    {0xC0, 0xC5, "a"},   {0xC6, 0xC6, "ae"},  {0xC7, 0xC7, "c"},   {0xC8, 0xCB, "e"},    {0xCC, 0xCF, "i"},
    {0xD0, 0xD0, "d"},   {0xD1, 0xD1, "n"},   {0xD2, 0xD6, "o"},   {0xD8, 0xD8, "o"},    {0xD9, 0xDC, "u"},
    {0xDD, 0xDD, "y"},   {0xDE, 0xDE, "th"},  {0xDF, 0xDF, "ss"},  {0xE0, 0xE5, "a"},    {0xE6, 0xE6, "ae"},
    {0xE7, 0xE7, "c"},   {0xE8, 0xEB, "e"},   {0xEC, 0xEF, "i"},   {0xF0, 0xF0, "d"},    {0xF1, 0xF1, "n"},
    {0xF2, 0xF6, "o"},   {0xF8, 0xF8, "o"},   {0xF9, 0xFC, "u"},   {0xFD, 0xFD, "y"},    {0xFE, 0xFE, "th"},
    {0xFF, 0xFF, "y"},   {0x100, 0x105, "a"}, {0x106, 0x10D, "c"}, {0x10E, 0x111, "d"},  {0x112, 0x11B, "e"},
    {0x11C, 0x123, "g"}, {0x124, 0x127, "h"}, {0x128, 0x131, "i"}, {0x132, 0x133, "ij"}, {0x134, 0x135, "j"},
    {0x136, 0x138, "k"}, {0x139, 0x142, "l"}, {0x143, 0x14B, "n"}, {0x14C, 0x151, "o"},  {0x152, 0x153, "oe"},
    {0x154, 0x159, "r"}, {0x15A, 0x161, "s"}, {0x162, 0x167, "t"}, {0x168, 0x173, "u"},  {0x174, 0x175, "w"},
    {0x176, 0x178, "y"}, {0x179, 0x17E, "z"}, {0x17F, 0x17F, "s"},
};

// The plain small letters of a letter; empty for anything that is not a Latin letter.
std::string_view baseLetters(char32_t c) {
  static constexpr char kLower[] = "abcdefghijklmnopqrstuvwxyz";
  if (c >= 'a' && c <= 'z') return {kLower + (c - 'a'), 1};
  if (c >= 'A' && c <= 'Z') return {kLower + (c - 'A'), 1};
  for (const auto& f : kFoldings)
    if (c >= f.first && c <= f.last) return f.base;
  return {};
}

bool isUpper(char32_t c) {
  if (c < 0x80) return c >= 'A' && c <= 'Z';
  if (c >= 0xC0 && c <= 0xDE) return c != 0xD7;
  // Latin Extended-A pairs capitals and small letters; the parity turns twice in the block.
  if (c >= 0x100 && c <= 0x137) return c % 2 == 0;
  if (c >= 0x139 && c <= 0x148) return c % 2 == 1;
  if (c >= 0x14A && c <= 0x177) return c % 2 == 0;
  if (c == 0x178) return true;
  if (c >= 0x179 && c <= 0x17E) return c % 2 == 1;
  return false;
}

bool isDigit(char32_t c) {
  return c >= '0' && c <= '9';
}
bool isSpace(char32_t c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == 0xA0;
}

// One unit of the first comparison: blanks, then punctuation and symbols (of the Latin blocks, general
// punctuation and currency signs), then numbers, then letters, then everything else by code point.
struct Unit {
  enum Group { Space, Punctuation, Number, Letter, Other } group;
  std::string digits;  // a number without its leading zeros
  char32_t value = 0;  // the letter, sign or code point
};

struct Key {
  std::vector<Unit> units;
  std::vector<char32_t> accents;  // per letter: 0 for a plain one, else the letter itself
  std::vector<int> cases;         // per letter: 0 small, 1 capital
};

Key keyOf(std::string_view text) {
  Key key;
  const auto cps = codePoints(text);
  for (std::size_t i = 0; i < cps.size();) {
    const char32_t c = cps[i];
    if (isDigit(c)) {
      std::string digits;
      for (; i < cps.size() && isDigit(cps[i]); ++i)
        if (!(digits.empty() && cps[i] == '0')) digits += static_cast<char>(cps[i]);
      key.units.push_back({Unit::Number, digits, 0});
      continue;
    }
    ++i;
    if (const std::string_view letters = baseLetters(c); !letters.empty()) {
      for (char l : letters)
        key.units.push_back({Unit::Letter, {}, static_cast<char32_t>(l)});
      key.accents.push_back(c < 0x80 ? 0 : c);
      key.cases.push_back(isUpper(c) ? 1 : 0);
    } else if (isSpace(c)) {
      key.units.push_back({Unit::Space, {}, ' '});
    } else if (c < 0x180 || (c >= 0x2000 && c <= 0x206F) || (c >= 0x20A0 && c <= 0x20CF)) {
      key.units.push_back({Unit::Punctuation, {}, c});
    } else {
      key.units.push_back({Unit::Other, {}, c});
    }
  }
  return key;
}

int compareUnit(const Unit& a, const Unit& b) {
  if (a.group != b.group) return a.group < b.group ? -1 : 1;
  if (a.group == Unit::Number) {
    if (a.digits.size() != b.digits.size()) return a.digits.size() < b.digits.size() ? -1 : 1;
    return a.digits.compare(b.digits);
  }
  return a.value == b.value ? 0 : a.value < b.value ? -1 : 1;
}

template <typename T, typename Cmp>
int compareSequences(const std::vector<T>& a, const std::vector<T>& b, Cmp cmp) {
  for (std::size_t i = 0; i < a.size() && i < b.size(); ++i)
    if (int c = cmp(a[i], b[i])) return c;
  return a.size() == b.size() ? 0 : a.size() < b.size() ? -1 : 1;
}

int comparePlain(const auto& a, const auto& b) {
  return a == b ? 0 : a < b ? -1 : 1;
}

// Only the first level: numbers by value, letters without case and accents.
int comparePrimary(const Key& a, const Key& b) {
  return compareSequences(a.units, b.units, compareUnit);
}

int compareKeys(const Key& a, const Key& b, std::string_view rawA, std::string_view rawB) {
  if (int c = comparePrimary(a, b)) return c;
  if (int c =
          compareSequences(a.accents, b.accents, [](char32_t x, char32_t y) { return comparePlain(x, y); }))
    return c;
  if (int c = compareSequences(a.cases, b.cases, [](int x, int y) { return comparePlain(x, y); })) return c;
  return comparePlain(rawA, rawB);
}

std::string studentField(const Value& result, const char* field) {
  const Value* student = result.get("student");
  return student ? student->stringOr(field) : std::string();
}

}  // namespace

int compareDutch(std::string_view a, std::string_view b) {
  return compareKeys(keyOf(a), keyOf(b), a, b);
}

std::vector<std::size_t> resultOrder(const std::vector<Value>& results) {
  struct Entry {
    std::string className, name;
    Key classKey, nameKey;
  };
  std::vector<Entry> entries;
  for (const auto& r : results) {
    Entry e{studentField(r, "className"), studentField(r, "name"), {}, {}};
    e.classKey = keyOf(e.className);
    e.nameKey = keyOf(e.name);
    entries.push_back(std::move(e));
  }
  std::vector<std::size_t> order(results.size());
  std::iota(order.begin(), order.end(), std::size_t{0});
  std::stable_sort(order.begin(), order.end(), [&](std::size_t x, std::size_t y) {
    const Entry& a = entries[x];
    const Entry& b = entries[y];
    // Class and name at the first level before the finer ones: "4a" and "4A" are one class to a teacher.
    if (int c = comparePrimary(a.classKey, b.classKey)) return c < 0;
    if (int c = comparePrimary(a.nameKey, b.nameKey)) return c < 0;
    if (int c = compareKeys(a.classKey, b.classKey, a.className, b.className)) return c < 0;
    return compareKeys(a.nameKey, b.nameKey, a.name, b.name) < 0;
  });
  return order;
}

}  // namespace orv::tasks
