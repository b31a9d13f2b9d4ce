/*
 * Implements the path rules of the simulated drive C: case folding for ASCII and two-byte Latin
 * letters, keys that let paths compare without case, splitting on backslashes, and resolving typed
 * paths against a current folder. lowerText keeps the byte length of its input, so positions found
 * in a lowered copy also fit the original, which resolvePath relies on.
 */
#include "orvos/fs_paths.h"

#include "base/text.h"

namespace orv::orvos {

// Only two-byte sequences led by 0xC3..0xC5 are decoded; all other bytes are copied. Example: "É"
// (C3 89) is U+00C9, becomes U+00E9 and is written as C3 A9.
std::string lowerText(std::string_view s) {
  std::string out;
  out.reserve(s.size());
  for (std::size_t i = 0; i < s.size(); ++i) {
    const auto c = static_cast<unsigned char>(s[i]);
    if (c >= 'A' && c <= 'Z') {
      out += static_cast<char>(c + 32);
      continue;
    }
    if ((c == 0xC3 || c == 0xC4 || c == 0xC5) && i + 1 < s.size()) {
      // Latin-1 and Latin Extended-A letters: U+00C0..U+017F.
      unsigned cp = ((c & 0x1Fu) << 6) | (static_cast<unsigned char>(s[i + 1]) & 0x3Fu);
      if (cp >= 0xC0 && cp <= 0xDE && cp != 0xD7) {
        cp += 0x20;
      } else if (cp >= 0x100 && cp <= 0x17F) {
        // Extended-A pairs put the capital on the even code point, except in the runs 0x139..0x148
        // and 0x179..0x17E, where it is odd: U+0141 becomes U+0142. U+0178 pairs with U+00FF, and
        // the excluded code points stay as they are.
        const bool oddUpper = (cp >= 0x139 && cp <= 0x148) || (cp >= 0x179 && cp <= 0x17E);
        if (cp == 0x178)
          cp = 0xFF;
        else if (cp != 0x130 && cp != 0x131 && cp != 0x138 && cp != 0x149 && cp != 0x17F &&
                 (oddUpper ? cp % 2 == 1 : cp % 2 == 0))
          ++cp;
      }
      // Each result is below 0x180, so it is re-encoded in two bytes again.
      out += static_cast<char>(0xC0 | (cp >> 6));
      out += static_cast<char>(0x80 | (cp & 0x3F));
      ++i;
      continue;
    }
    out += static_cast<char>(c);
  }
  return out;
}

// Only ASCII and the second bytes A0..BE after 0xC3 change, except B7 (the division sign): "é" (C3
// A9) becomes C3 89, while Extended-A letters keep their case.
std::string upperText(std::string_view s) {
  std::string out;
  out.reserve(s.size());
  for (std::size_t i = 0; i < s.size(); ++i) {
    const auto c = static_cast<unsigned char>(s[i]);
    if (c >= 'a' && c <= 'z') {
      out += static_cast<char>(c - 32);
    } else if (c == 0xC3 && i + 1 < s.size()) {
      auto n = static_cast<unsigned char>(s[i + 1]);
      if (n >= 0xA0 && n <= 0xBE && n != 0xB7) n = static_cast<unsigned char>(n - 0x20);
      out += static_cast<char>(c);
      out += static_cast<char>(n);
      ++i;
    } else {
      out += static_cast<char>(c);
    }
  }
  return out;
}

std::string pathKey(std::string_view path) {
  std::string key = lowerText(path);
  if (key.size() > 3 && key.back() == '\\') key.pop_back();
  return key;
}

bool isUnder(std::string_view path, std::string_view base) {
  const std::string p = pathKey(path), b = pathKey(base);
  if (p == b) return true;
  if (b.size() == 3 && b.back() == '\\') return p.rfind(b, 0) == 0;
  return p.size() > b.size() && p.compare(0, b.size(), b) == 0 && p[b.size()] == '\\';
}

std::optional<std::string> parentPath(std::string_view path) {
  if (pathKey(path).size() <= 3) return std::nullopt;
  const std::size_t last = path.rfind('\\');
  // A backslash at index 2 or earlier means a child of the root: "C:\Users" gives "C:\". The
  // result keeps the casing of the input.
  if (last == std::string_view::npos || last <= 2) return std::string("C:\\");
  return std::string(path.substr(0, last));
}

std::string pathName(std::string_view path) {
  if (pathKey(path).size() <= 3) return "C:";
  const std::size_t last = path.rfind('\\');
  return std::string(last == std::string_view::npos ? path : path.substr(last + 1));
}

std::string joinPath(std::string_view folder, std::string_view name) {
  std::string out(folder);
  if (out.empty() || out.back() != '\\') out += '\\';
  out += name;
  return out;
}

std::vector<std::string> pathElements(std::string_view path) {
  std::vector<std::string> out;
  // The drive before the first backslash is skipped and empty elements are dropped: "C:\a\\b"
  // gives a and b.
  std::size_t i = path.find('\\');
  if (i == std::string_view::npos) return out;
  ++i;
  while (i < path.size()) {
    std::size_t next = path.find('\\', i);
    if (next == std::string_view::npos) next = path.size();
    if (next > i) out.emplace_back(path.substr(i, next - i));
    i = next + 1;
  }
  return out;
}

bool hasReservedCharacter(std::string_view name) {
  return name.find_first_of("\\/:*?\"<>|") != std::string_view::npos;
}

bool isValidName(std::string_view name) {
  const std::string t = trim(name);
  return !t.empty() && t != "." && t != ".." && !hasReservedCharacter(name);
}

std::string userWord(i18n::Lang lang) {
  switch (lang) {
    case i18n::Lang::Nl:
      return "Gebruiker";
    case i18n::Lang::De:
      return "Benutzer";
    default:
      return "User";
  }
}

std::string mapUserFolder(std::string_view path, i18n::Lang lang) {
  const auto parts = pathElements(path);
  if (parts.size() < 2 || lowerText(parts[0]) != "users") return std::string(path);
  const std::string who = lowerText(parts[1]);
  if (who != "gebruiker" && who != "user" && who != "benutzer") return std::string(path);
  // Keep the rest as it was typed; only the user's folder follows the language.
  std::string out = std::string(path.substr(0, 3)) + parts[0] + "\\" +
                    (path.size() >= 3 && pathKey(path) == path ? lowerText(userWord(lang)) : userWord(lang));
  for (std::size_t i = 2; i < parts.size(); ++i)
    out += "\\" + parts[i];
  return out;
}

std::optional<std::string> resolvePath(std::string_view current, std::string_view typed,
                                       const std::optional<std::string>& user) {
  std::string text = trim(typed);
  if (text.size() >= 2 && text.front() == '"' && text.back() == '"') text = text.substr(1, text.size() - 2);
  for (char& c : text)
    if (c == '/') c = '\\';
  if (user) {
    // Matches are found in a lowered copy, and each search resumes after the inserted text, so a
    // replacement is not searched again.
    auto replaceAll = [&](std::string_view word, const std::string& with) {
      for (std::size_t at = lowerText(text).find(word); at != std::string::npos;
           at = lowerText(text).find(word, at + with.size()))
        text.replace(at, word.size(), with);
    };
    replaceAll("%userprofile%", "C:\\Users\\" + *user);
    replaceAll("%username%", *user);
  }
  // UNC paths and any drive other than C give none.
  if (text.rfind("\\\\", 0) == 0) return std::nullopt;
  std::vector<std::string> parts;
  bool absolute = false;
  const bool letter = text.size() >= 2 && text[1] == ':' && std::isalpha(static_cast<unsigned char>(text[0]));
  if (letter) {
    if (text[0] != 'c' && text[0] != 'C') return std::nullopt;
    text = text.substr(2);
    // "C:docs", with no backslash after the colon, still starts from the current folder.
    absolute = !text.empty() && text[0] == '\\';
  } else {
    absolute = !text.empty() && text[0] == '\\';
  }
  if (!absolute) parts = pathElements(current);
  std::size_t i = 0;
  while (i <= text.size()) {
    std::size_t next = text.find('\\', i);
    if (next == std::string::npos) next = text.size();
    const std::string piece = trim(std::string_view(text).substr(i, next - i));
    i = next + 1;
    if (piece.empty() || piece == ".") continue;
    // Any piece made only of dots drops one element, and drops nothing at the root: "..." acts
    // like "..".
    if (piece.find_first_not_of('.') == std::string::npos) {
      if (!parts.empty()) parts.pop_back();
      continue;
    }
    std::string name = piece;
    // Trailing dots and spaces are cut; a piece that would become empty is kept as it was.
    while (!name.empty() && (name.back() == '.' || name.back() == ' '))
      name.pop_back();
    parts.push_back(name.empty() ? piece : name);
  }
  // Example: current "C:\Users\User" and typed "..\Public\" leave Users, then Public, and give
  // "C:\Users\Public".
  std::string out = "C:\\";
  for (std::size_t n = 0; n < parts.size(); ++n)
    out += (n ? "\\" : "") + parts[n];
  return out;
}

}  // namespace orv::orvos
