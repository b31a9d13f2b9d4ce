/*
 * Builds the keyword tree of each console mode and answers the questions the console asks about a
 * typed line. CommandTrees is built once and only read afterwards. root(mode) gives a tree whose
 * root has an empty word and whose children are the mode's first words. matchKeyword resolves one
 * typed word against one node's children. expandLine, helpLines and completeLine each walk a tree
 * from the root, word by word, using matchKeyword, and they stop at a leaf because the words after
 * a leaf are arguments.
 */
#include "config/cli_parser.h"

#include <cctype>

#include "base/text.h"

namespace orv::config {

namespace {

// A keyword with no children; the words that follow it are arguments and are left as typed.
Keyword leaf(const char* word) {
  return {word, {}};
}

Keyword node(const char* word, std::vector<Keyword> children) {
  return {word, std::move(children)};
}

// Splits on any whitespace. Runs of blanks and leading or trailing blanks give no empty words, so
// "  sh  ip " gives {"sh", "ip"}.
std::vector<std::string> words(const std::string& line) {
  std::vector<std::string> out;
  std::string current;
  for (char c : line) {
    if (std::isspace(static_cast<unsigned char>(c))) {
      if (!current.empty()) out.push_back(std::move(current));
      current.clear();
    } else {
      current += c;
    }
  }
  if (!current.empty()) out.push_back(std::move(current));
  return out;
}

// Built fresh on every call, so each mode gets its own copy; the order of the children is the
// order "?" lists them in.
Keyword showTree() {
  return node("show", {node("ip", {leaf("route"), node("interface", {leaf("brief")}),
                                   node("nat", {leaf("translations")}), leaf("protocols"),
                                   node("ospf", {leaf("neighbor")}), leaf("access-lists")}),
                       leaf("access-lists"), leaf("running-config"), leaf("startup-config"),
                       node("crypto", {node("isakmp", {leaf("sa"), leaf("policy")}),
                                       node("ipsec", {leaf("sa"), leaf("transform-set")}), leaf("map")})});
}

// Shared by privileged mode and by "do", so both accept the same commands.
std::vector<Keyword> execCommands() {
  return {
      showTree(),
      leaf("ping"),
      leaf("traceroute"),
      node("write", {leaf("memory")}),
      node("copy", {node("running-config", {leaf("startup-config")})}),
      node("clear", {node("access-list", {leaf("counters")}), node("crypto", {leaf("sa"), leaf("isakmp")})})};
}

// Only the order differs. With withMap, "map" comes first, which is the order "?" lists in
// interface mode; both orders hold the same three children.
std::vector<Keyword> cryptoChildren(bool withMap) {
  std::vector<Keyword> out;
  if (withMap) out.push_back(leaf("map"));
  out.push_back(node("isakmp", {leaf("policy"), leaf("key")}));
  out.push_back(node("ipsec", {leaf("transform-set")}));
  if (!withMap) out.push_back(leaf("map"));
  return out;
}

// "outside" is offered only when withOutside is set, which is the interface mode, where "ip nat
// outside" marks the interface.
Keyword natTree(bool withOutside) {
  std::vector<Keyword> children{node("inside", {node("source", {leaf("list")})})};
  if (withOutside) children.push_back(leaf("outside"));
  return node("nat", std::move(children));
}

// do's children are the exec commands, so in a configuration mode "do sh run" expands to "do show
// running-config".
Keyword doTree() {
  Keyword d = leaf("do");
  d.children = execCommands();
  return d;
}

// The commands every IPsec sub-mode shares.
std::vector<Keyword> ipsecCommon() {
  // Placed in front of each IPsec mode's own keywords by the loop in the constructor.
  return {leaf("interface"),   node("crypto", cryptoChildren(false)),
          leaf("access-list"), leaf("hostname"),
          showTree(),          doTree(),
          leaf("exit"),        leaf("end")};
}

}  // namespace

// Each mode's root is an unnamed node. Keywords that are leaves here, such as interface, hostname
// and access-list, pass their remaining words through unexpanded, so the console code reads those
// words itself.
CommandTrees::CommandTrees() {
  m_roots[CliMode::User] = node("", {leaf("enable"), leaf("ping"), leaf("traceroute"), leaf("exit")});

  // Privileged mode is the exec commands plus configure, disable and exit, which only this mode
  // has.
  Keyword privileged = node("", execCommands());
  privileged.children.push_back(node("configure", {leaf("terminal")}));
  privileged.children.push_back(leaf("disable"));
  privileged.children.push_back(leaf("exit"));
  m_roots[CliMode::Privileged] = privileged;

  // "no" repeats part of the mode's keywords, so removal commands expand the same way as the
  // commands they undo.
  m_roots[CliMode::Config] = node(
      "",
      {leaf("interface"),
       node("ip", {leaf("route"), natTree(false), node("access-list", {leaf("extended"), leaf("standard")})}),
       leaf("access-list"), node("router", {leaf("rip"), leaf("ospf")}),
       node("crypto", cryptoChildren(false)),
       node("no", {leaf("interface"),
                   node("ip", {leaf("route"), natTree(false), node("access-list", {leaf("extended")})}),
                   leaf("access-list"), node("router", {leaf("rip"), leaf("ospf")}),
                   node("crypto", cryptoChildren(false))}),
       leaf("hostname"), showTree(), doTree(), leaf("exit"), leaf("end")});

  // Here the root's children include both "show" and "shutdown"; no other node in these trees has
  // both, so this is where the "sh" rule in matchKeyword applies.
  m_roots[CliMode::ConfigIf] =
      node("", {node("ip", {leaf("address"), leaf("helper-address"), leaf("route"), natTree(true),
                            node("ospf", {leaf("cost")}), leaf("access-group"),
                            node("access-list", {leaf("extended")})}),
                node("no", {node("ip", {leaf("address"), leaf("helper-address"), leaf("route"), natTree(true),
                                        node("ospf", {leaf("cost")}), leaf("access-group")}),
                            leaf("shutdown"), leaf("description"), leaf("interface"), leaf("access-list"),
                            node("crypto", cryptoChildren(true))}),
                leaf("access-list"), node("crypto", cryptoChildren(true)), leaf("shutdown"),
                node("encapsulation", {leaf("dot1q")}), leaf("description"), leaf("interface"),
                leaf("hostname"), showTree(), doTree(), leaf("exit"), leaf("end")});

  m_roots[CliMode::ConfigRouter] =
      node("", {leaf("network"), leaf("version"), leaf("router-id"), leaf("auto-summary"),
                leaf("passive-interface"), node("default-information", {leaf("originate")}),
                node("no", {leaf("network"), leaf("router-id"), leaf("auto-summary"),
                            leaf("passive-interface"), node("default-information", {leaf("originate")}),
                            node("router", {leaf("rip"), leaf("ospf")})}),
                node("router", {leaf("rip"), leaf("ospf")}), leaf("interface"), leaf("hostname"), showTree(),
                doTree(), leaf("exit"), leaf("end")});

  // The IPsec roots start with only their own keywords; the loop below puts the shared ones in
  // front.
  Keyword isakmp =
      node("", {leaf("encryption"), leaf("hash"), leaf("authentication"), leaf("group"), leaf("lifetime"),
                node("no", {leaf("encryption"), leaf("hash"), leaf("authentication"), leaf("group"),
                            leaf("lifetime"), leaf("crypto")})});
  Keyword cryptoMap =
      node("", {node("set", {leaf("peer"), leaf("transform-set")}), node("match", {leaf("address")}),
                node("no", {node("set", {leaf("peer"), leaf("transform-set")}),
                            node("match", {leaf("address")}), leaf("crypto")})});
  Keyword trans = node("", {node("mode", {leaf("tunnel"), leaf("transport")}),
                            node("no", {leaf("mode"), leaf("crypto")})});
  // The shared commands come first, then the mode's own.
  for (Keyword* k : {&isakmp, &cryptoMap, &trans}) {
    // Shared keywords come first, so "?" in an IPsec mode lists interface, crypto and the rest
    // before encryption, hash and so on.
    std::vector<Keyword> children = ipsecCommon();
    children.insert(children.end(), k->children.begin(), k->children.end());
    k->children = std::move(children);
  }
  m_roots[CliMode::ConfigIsakmp] = isakmp;
  m_roots[CliMode::ConfigCryptoMap] = cryptoMap;
  m_roots[CliMode::ConfigCryptoTrans] = trans;

  // "no" is a leaf here, so "no 10" and "no permit ..." reach the list handler unexpanded.
  m_roots[CliMode::ConfigExtNacl] =
      node("", {leaf("permit"), leaf("deny"), leaf("remark"), leaf("no"),
                node("ip", {node("access-list", {leaf("extended")})}), leaf("access-list"), leaf("interface"),
                showTree(), doTree(), leaf("exit"), leaf("end")});

  // One help text per keyword, wherever it stands.
  m_help = {{"enable", "dev.naarPrivilegedExecRouter"},
            {"disable", "dev.terugNaarUserExec"},
            {"configure", "dev.naarDeConfiguratiemodus"},
            {"terminal", "dev.configurerenViaDezeConsole"},
            {"show", "dev.informatieTonen"},
            {"ping", "dev.bereikbaarheidVanEenIp"},
            {"traceroute", "dev.deRouteHopsNaar"},
            {"write", "dev.configuratieOpslaanWriteMemory"},
            {"memory", "dev.inHetNvramStartup"},
            {"copy", "dev.configuratieKopieren"},
            {"running-config", "dev.deActieveConfiguratie"},
            {"startup-config", "dev.deOpgeslagenConfiguratie"},
            {"exit", "dev.eenModusTerug"},
            {"end", "dev.terugNaarPrivilegedExec"},
            {"interface", "dev.eenInterfaceOfSubinterface"},
            {"ip", "dev.ipInstellingen"},
            {"route", "dev.statischeRouteNetwerkMasker"},
            {"address", "dev.ipAdresIpMasker"},
            {"helper-address", "dev.dhcpRelayIpVan"},
            {"no", "dev.eenInstellingWeghalenOf"},
            {"hostname", "dev.naamVanDeRouter"},
            {"do", "dev.eenExecCommandoUitvoeren"},
            {"shutdown", "dev.interfaceUitschakelen"},
            {"encapsulation", "dev.vlanTaggingInstellenSubinterface"},
            {"dot1q", "dev.ieee8021qDot1q"},
            {"description", "dev.omschrijvingVanDeInterface"},
            {"brief", "dev.beknoptOverzicht"},
            {"nat", "dev.natPriveAdressenVertalen"},
            {"inside", "dev.ipNatInsideLan"},
            {"outside", "dev.ipNatOutsideWan"},
            {"source", "dev.bronadressenVertalen"},
            {"list", "dev.accessListInterfaceOutside"},
            {"translations", "dev.actieveNatVertalingen"},
            {"access-list", "dev.standaardAccessList1"},
            {"access-lists", "dev.alleAccessLists"},
            {"router", "dev.dynamischeRouteringRouterRip"},
            {"rip", "dev.ripVersie2Afstand"},
            {"ospf", "dev.ospfSingleAreaKosten"},
            {"network", "dev.ripNetworkNetwerkOspf"},
            {"version", "dev.ripVersieVersion2"},
            {"router-id", "dev.ospfRouterIdRouter"},
            {"auto-summary", "dev.automatischSamenvattenRipv2In"},
            {"protocols", "dev.deActieveRouteringsprotocollenNetwer"},
            {"passive-interface", "dev.welAdverterenMaarGeen"},
            {"default-information", "dev.eenDefaultRouteAdverteren"},
            {"originate", "dev.defaultInformationOriginateGeef"},
            {"cost", "dev.ospfKostenVanDeze"},
            {"access-group", "dev.eenAccessListOp"},
            {"extended", "dev.benoemdeExtendedAccessList"},
            {"standard", "dev.benoemdeStandaardAccessList"},
            {"permit", "dev.toestaanPermitIpIcmp"},
            {"deny", "dev.weigerenDenyIpIcmp"},
            {"remark", "dev.eenOpmerkingWordtGenegeerd"},
            {"clear", "dev.tellersOpNulZetten"},
            {"counters", "dev.clearAccessListCounters"},
            {"neighbor", "dev.deOspfBuren"},
            {"crypto", "dev.ipsecVpnCryptoIsakmp"},
            {"isakmp", "dev.fase1IkeCrypto"},
            {"policy", "dev.isakmpPolicy110000"},
            {"key", "dev.preSharedKeyKey"},
            {"ipsec", "dev.fase2IpsecCrypto"},
            {"transform-set", "dev.transformSetNaamEsp"},
            {"map", "dev.cryptoMapCryptoMap"},
            {"sa", "dev.deSecurityAssociationsTunnels"},
            {"encryption", "dev.encryptieDes3desOf"},
            {"hash", "dev.hashMd5ShaOf"},
            {"authentication", "dev.authenticatiePreSharePre"},
            {"group", "dev.diffieHellmanGroep1"},
            {"lifetime", "dev.levensduurVanDeSa"},
            {"set", "dev.setPeerIpOf"},
            {"peer", "dev.hetPubliekeAdresVan"},
            {"match", "dev.matchAddressAccessList"},
            {"mode", "dev.modeTunnelSiteTo"},
            {"tunnel", "dev.hetHeleIpPakket"},
            {"transport", "dev.alleenDeInhoudWordt"}};
}

// Gives an empty string for a word with no help text, and helpLines then prints the bare label.
std::string CommandTrees::helpKey(const std::string& word) const {
  auto it = m_help.find(word);
  return it == m_help.end() ? std::string() : it->second;
}

// The typed word is lowercased, so matching ignores case. An exact word wins before prefixes are
// tried. `ambiguous` may be null. For example, in privileged mode "co" starts both copy and
// configure and gives null with ambiguous set, while "cop" gives copy.
const Keyword* matchKeyword(const std::string& typed, const Keyword& entry, bool lastWord, bool* ambiguous) {
  if (ambiguous) *ambiguous = false;
  const std::string word = toLower(typed);
  for (const auto& c : entry.children)
    if (c.word == word) return &c;
  std::vector<const Keyword*> starts;
  for (const auto& c : entry.children)
    if (c.word.rfind(word, 0) == 0) starts.push_back(&c);
  if (starts.size() == 1) return starts.front();
  if (starts.size() > 1) {
    const Keyword *show = nullptr, *shutdown = nullptr;
    for (const Keyword* k : starts) {
      if (k->word == "show") show = k;
      if (k->word == "shutdown") shutdown = k;
    }
    // "sh" is shutdown at the end of a line (sh, no sh) and show before more words (sh run).
    if (show && shutdown) return lastWord ? shutdown : show;
    // Reached when several children match and they are not the show and shutdown pair.
    if (ambiguous) *ambiguous = true;
  }
  return nullptr;
}

// Walks while the current node has children. At a leaf, or at a word that names no child, the loop
// stops, and that word and all later ones are kept as typed. Keywords take their spelling from the
// tree, arguments keep their case, and words are rejoined with single spaces. In privileged mode
// "sh ip int br" gives "show ip interface brief"; in config mode "int G0/1" gives "interface
// G0/1".
Expansion expandLine(const Keyword& root, const std::string& line) {
  const auto w = words(line);
  Expansion out;
  const Keyword* at = &root;
  std::size_t i = 0;
  std::vector<std::string> parts;
  for (; i < w.size() && !at->children.empty(); ++i) {
    bool ambiguous = false;
    // lastWord is true only for the final word, so a lone "sh" in interface mode becomes shutdown,
    // while "sh run" becomes show.
    const Keyword* next = matchKeyword(w[i], *at, i + 1 == w.size(), &ambiguous);
    if (ambiguous) {
      // One ambiguous word refuses the whole line, and text stays empty.
      out.error = "% Ambiguous command: \"" + trim(line) + "\"";
      return out;
    }
    if (!next) break;
    parts.push_back(next->word);
    at = next;
  }
  for (; i < w.size(); ++i)
    parts.push_back(w[i]);
  for (const auto& p : parts)
    out.text += (out.text.empty() ? "" : " ") + p;
  return out;
}

// line comes without its "?". If there is no blank before the "?", the last word is a prefix that
// filters the children: "sh i" lists show's children that start with i, which is ip. After a
// blank, every child of the node reached is listed. Earlier words are resolved with lastWord
// false, so there "sh" means show even in interface mode.
std::vector<std::string> helpLines(const CommandTrees& trees, const Keyword& root, const std::string& line,
                                   i18n::Lang lang) {
  const auto w = words(line);
  const bool wordHelp = !line.empty() && !std::isspace(static_cast<unsigned char>(line.back())) && !w.empty();
  const std::string prefix = wordHelp ? toLower(w.back()) : std::string();
  const std::size_t walk = wordHelp ? w.size() - 1 : w.size();
  const Keyword* at = &root;
  for (std::size_t i = 0; i < walk; ++i) {
    // Reaching a leaf means the next word is an argument, so a catalogue message replaces the
    // listing.
    if (at->children.empty()) return {i18n::translate(lang, Message{"dev.argumentVulDeWaarde", {}, {}})};
    bool ambiguous = false;
    const Keyword* next = matchKeyword(w[i], *at, false, &ambiguous);
    if (ambiguous) return {"% Ambiguous command: \"" + trim(line) + "\""};
    if (!next) return {kUnrecognized};
    at = next;
  }
  if (at->children.empty()) return {i18n::translate(lang, Message{"dev.argumentVulDeWaarde", {}, {}})};
  std::vector<std::string> out;
  for (const auto& c : at->children) {
    if (c.word.rfind(prefix, 0) != 0) continue;
    std::string label = c.word;
    // Labels are padded to 18 columns so that help texts line up; words of 18 or more characters
    // get no padding.
    if (label.size() < 18) label += std::string(18 - label.size(), ' ');
    const std::string key = trees.helpKey(c.word);
    out.push_back("  " + label + (key.empty() ? std::string() : i18n::translate(lang, Message{key, {}, {}})));
  }
  // No child starts with the prefix.
  if (out.empty()) return {kUnrecognized};
  return out;
}

// Completes only when the line ends in a non-blank, and each word before the last must resolve to
// a keyword that has children. The last word must start exactly one child: an exact match gets no
// priority and the show/shutdown rule does not apply, so "sh" in interface mode completes to
// nothing. Earlier words are copied as typed: "sh ip int" gives "sh ip interface ".
std::optional<std::string> completeLine(const Keyword& root, const std::string& line) {
  if (line.empty() || std::isspace(static_cast<unsigned char>(line.back()))) return std::nullopt;
  const auto w = words(line);
  const Keyword* at = &root;
  std::string head;
  for (std::size_t i = 0; i + 1 < w.size(); ++i) {
    if (at->children.empty()) return std::nullopt;
    const Keyword* next = matchKeyword(w[i], *at, false, nullptr);
    if (!next) return std::nullopt;
    head += w[i] + " ";
    at = next;
  }
  const std::string last = toLower(w.back());
  const Keyword* only = nullptr;
  for (const auto& c : at->children)
    if (c.word.rfind(last, 0) == 0) {
      if (only) return std::nullopt;
      only = &c;
    }
  if (!only) return std::nullopt;
  // The trailing blank lets the next Tab or "?" start a new word.
  return head + only->word + " ";
}

}  // namespace orv::config
