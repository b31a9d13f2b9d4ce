#pragma once
// Small word helpers shared by the router console's command files.
#include <algorithm>
#include <cctype>
#include <string>
#include <vector>

#include "base/text.h"
#include "base/value.h"

namespace orv::config::words {

inline std::vector<std::string> split(const std::string& s) {
  std::vector<std::string> out;
  std::string cur;
  for (char c : s) {
    if (std::isspace(static_cast<unsigned char>(c))) {
      if (!cur.empty()) out.push_back(cur);
      cur.clear();
    } else {
      cur += c;
    }
  }
  if (!cur.empty()) out.push_back(cur);
  return out;
}

inline std::string joinFrom(const std::vector<std::string>& w, std::size_t from) {
  std::string out;
  for (std::size_t i = from; i < w.size(); ++i)
    out += (out.empty() ? "" : " ") + w[i];
  return out;
}

/// Whether word i is `word` (any case).
inline bool is(const std::vector<std::string>& w, std::size_t i, const char* word) {
  return i < w.size() && toLower(w[i]) == word;
}

inline bool isNumber(const std::string& s) {
  return !s.empty() && s.size() <= 9 && std::all_of(s.begin(), s.end(), ::isdigit);
}

/// The array under `key` of an object record, made when missing.
inline Array& arrayField(Value& record, const char* key) {
  Object& r = record.asObject();
  if (!r.find(key) || !r.find(key)->isArray()) r.set(key, Array{});
  return r.find(key)->asArray();
}

}  // namespace orv::config::words
