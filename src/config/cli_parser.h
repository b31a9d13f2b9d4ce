#pragma once
// The router console's parser: the keyword tree of each mode (built once, explicitly), abbreviations
// with the ambiguity rule, "?" help and Tab completion. The commands themselves live elsewhere.
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "i18n/catalog.h"

namespace orv::config {

enum class CliMode {
  User,
  Privileged,
  Config,
  ConfigIf,
  ConfigRouter,
  ConfigExtNacl,
  ConfigIsakmp,
  ConfigCryptoMap,
  ConfigCryptoTrans
};

/// A keyword and the keywords that may follow it, in the order "?" lists them. A keyword without
/// children is a leaf: the words after it are arguments.
struct Keyword {
  std::string word;
  std::vector<Keyword> children;
};

inline constexpr const char* kIncomplete = "% Incomplete command.";
inline constexpr const char* kInvalidInput = "% Invalid input detected at '^' marker.";
inline constexpr const char* kUnrecognized = "% Unrecognized command";

class CommandTrees {
 public:
  CommandTrees();
  const Keyword& root(CliMode mode) const { return m_roots.at(mode); }
  /// The catalogue key of a keyword's help text ("" when it has none).
  std::string helpKey(const std::string& word) const;

 private:
  std::map<CliMode, Keyword> m_roots;
  std::map<std::string, std::string> m_help;
};

/// The child of `entry` a typed word names: the exact word, else the one child it starts; with several,
/// "show" and "shutdown" resolve to shutdown as the line's last word and to show otherwise; none when
/// nothing matches. `ambiguous` is set when several match otherwise.
const Keyword* matchKeyword(const std::string& word, const Keyword& entry, bool lastWord, bool* ambiguous);

/// A typed line with its keywords spelled out ("sh ip int br" -> "show ip interface brief"), or the
/// ambiguity message.
struct Expansion {
  std::string text;
  std::string error;  // "% Ambiguous command: ..." when a word names several keywords
};
Expansion expandLine(const Keyword& root, const std::string& line);

/// The lines "?" shows for a line (without its "?").
std::vector<std::string> helpLines(const CommandTrees& trees, const Keyword& root, const std::string& line,
                                   i18n::Lang lang);

/// The line with its last word completed to the one keyword it starts, or none.
std::optional<std::string> completeLine(const Keyword& root, const std::string& line);

}  // namespace orv::config
