/*
 * Tests the console's command parser against the keyword trees of each mode: expanding abbreviated
 * lines, listing help for a partly typed line, and Tab completion. Every call starts at the root
 * keyword of one mode, so the same text resolves per mode: "sh" alone becomes "shutdown" in
 * interface configuration, while "sh run" there becomes "show running-config".
 */
#include "config/cli_parser.h"

#include <gtest/gtest.h>

namespace orv::config {
namespace {

// A function-local static builds the tree set on first use and keeps it for every later test in
// the process.
const CommandTrees& trees() {
  static const CommandTrees t;
  return t;
}

TEST(CliParser, KeywordsExpandFromTheirAbbreviations) {
  // Each row gives a mode, the typed line, the expected expanded text and the expected error; an
  // ambiguous prefix yields empty text and the error, a good line yields no error.
  const struct {
    CliMode mode;
    const char* typed;
    const char* text;
    const char* error;
  } cases[] = {
      {CliMode::Privileged, "conf t", "configure terminal", ""},
      {CliMode::Privileged, "sh ip int br", "show ip interface brief", ""},
      {CliMode::Privileged, "c", "", "% Ambiguous command: \"c\""},
      {CliMode::Config, "int g0/0", "interface g0/0", ""},
      {CliMode::Config, "ip route 10.0.0.0 255.0.0.0 G0/1", "ip route 10.0.0.0 255.0.0.0 G0/1", ""},
      {CliMode::ConfigIf, "ip add 192.168.1.1 255.255.255.0", "ip address 192.168.1.1 255.255.255.0", ""},
      {CliMode::ConfigIf, "sh", "shutdown", ""},
      {CliMode::ConfigIf, "no sh", "no shutdown", ""},
      {CliMode::ConfigIf, "sh run", "show running-config", ""},
      {CliMode::ConfigIf, "e", "", "% Ambiguous command: \"e\""},
      {CliMode::ConfigIf, "description Naar de  LAN", "description Naar de LAN", ""},
      {CliMode::Config, "frobnicate now", "frobnicate now", ""},
      {CliMode::Config, "do sh ip ro", "do show ip route", ""},
  };
  // Unknown words pass through unchanged and without error, as with "frobnicate now", and runs of
  // spaces collapse to one, as in the description row; streaming the typed line names the failing
  // row.
  for (const auto& c : cases) {
    const Expansion e = expandLine(trees().root(c.mode), c.typed);
    EXPECT_EQ(e.text, c.text) << c.typed;
    EXPECT_EQ(e.error, c.error) << c.typed;
  }
}

TEST(CliParser, HelpListsWhatMayFollow) {
  const auto help = [](CliMode mode, const char* line) {
    return helpLines(trees(), trees().root(mode), line, i18n::Lang::En);
  };
  EXPECT_EQ(help(CliMode::User, ""),
            (std::vector<std::string>{"  enable            Go to privileged EXEC mode (router#)",
                                      "  ping              Test whether an IP address is reachable",
                                      "  traceroute        Show the route (hops) to an address",
                                      "  exit              Go back one mode"}));
  EXPECT_EQ(help(CliMode::Privileged, "conf"),
            (std::vector<std::string>{"  configure         Go to configuration mode"}));
  // With more words after it, "sh" walks "show", so the first option after "ip" is "route"; only
  // the first 20 characters, the padded name column, are compared.
  EXPECT_EQ(help(CliMode::ConfigIf, "sh ip ")[0].substr(0, 20), "  route             ") << "sh walks show";
  EXPECT_EQ(
      help(CliMode::Privileged, "show ip route "),
      (std::vector<std::string>{"  <argument>   Enter the value (see Help for the format), or press Enter"}));
  // A trailing space asks for what follows a word, so an unknown word and a prefix that matches
  // nothing give the same message.
  EXPECT_EQ(help(CliMode::Privileged, "xyz "), (std::vector<std::string>{"% Unrecognized command"}));
  EXPECT_EQ(help(CliMode::Privileged, "q"), (std::vector<std::string>{"% Unrecognized command"}));
  // A keyword longer than the padding column is followed straight by its text, so 22 characters
  // end in the first letter of the description.
  EXPECT_EQ(help(CliMode::ConfigRouter, "default")[0].substr(0, 22), "  default-informationA")
      << "a long keyword runs into its text";
}

TEST(CliParser, TabCompletesTheOneKeywordAWordStarts) {
  const Keyword& privileged = trees().root(CliMode::Privileged);
  // Completion replaces only the last word, keeping earlier words as typed, and adds a space; it
  // gives nothing when the prefix fits several keywords, the line ends in a space or the last word
  // is an argument.
  EXPECT_EQ(completeLine(privileged, "conf"), std::optional<std::string>("configure "));
  EXPECT_EQ(completeLine(privileged, "sh ip int"), std::optional<std::string>("sh ip interface "));
  EXPECT_EQ(completeLine(privileged, "c"), std::nullopt) << "several keywords";
  EXPECT_EQ(completeLine(privileged, "conf "), std::nullopt);
  EXPECT_EQ(completeLine(privileged, "show ip route x"), std::nullopt) << "an argument";
}

}  // namespace
}  // namespace orv::config
