// The router console's IPsec commands: ISAKMP policies and keys, transform sets, crypto maps and their
// binding to interfaces, and their part of the running configuration.
#include <algorithm>

#include "config/console.h"
#include "config/console_words.h"
#include "engine/ipv4.h"

namespace orv::config {

using words::is;
using words::isNumber;

namespace {

// The four lists an IPsec record holds: ipsec() creates each of them, and tidyRecord drops the
// whole record when none has an entry.
const char* const kIpsecLists[] = {"isakmpPolicies", "isakmpKeys", "transformSets", "cryptoMaps"};

// Replaces a missing or non-array entry with an empty array, so the caller can push to the result
// at once; the reference stays valid only until the object's entries change.
Array& listOf(Object& ipsec, const char* key) {
  if (!ipsec.find(key) || !ipsec.find(key)->isArray()) ipsec.set(key, Array{});
  return ipsec.find(key)->asArray();
}

// Looks into the whole record without creating anything: null when there is no "ipsec" object, or
// the list is absent or not an array.
const Array* listOf(const Value& record, const char* key) {
  const Value* ipsec = record.get("ipsec");
  const Value* list = ipsec && ipsec->isObject() ? ipsec->get(key) : nullptr;
  return list && list->isArray() ? &list->asArray() : nullptr;
}

// A new policy starts from these values, "no <setting>" restores them, and ipsecRunningConfig
// leaves out any setting equal to them, so the three must agree.
Object defaultPolicy(int priority) {
  return Object{{"priority", priority}, {"encryption", "des"}, {"hash", "sha1"},
                {"authentication", "rsa-sig"}, {"group", 1}, {"lifetime", 86400}};
}

// A number in [low, high], or none.
std::optional<int> inRange(const std::string& text, int low, int high) {
  // Text that isNumber rejects gives none without being parsed.
  if (!isNumber(text)) return std::nullopt;
  // The bounds are checked on the long, and the narrowing cast comes only after; inRange("70000",
  // 1, 65535) parses 70000, fails the upper bound and gives none.
  const long v = std::stol(text);
  if (v < low || v > high) return std::nullopt;
  return static_cast<int>(v);
}

// Turns a stored value into text for comparison with typed words: a number goes through asInt, so
// seq 10 becomes "10"; null and other kinds give "".
std::string textOf(const Value* v) {
  if (!v) return {};
  if (v->isString()) return v->asString();
  if (v->isNumber()) return std::to_string(v->asInt());
  return {};
}

// Every interface and subinterface that carries a crypto map (of `name`, or any when empty).
std::vector<std::string> interfacesWithMap(const Value& record, const std::string& name) {
  std::vector<std::string> out;
  for (const char* group : {"interfaces", "subinterfaces"})
    if (const Value* all = record.get(group); all && all->isObject())
      for (const auto& [ifName, v] : all->asObject()) {
        // The map name is trimmed before comparison; an entry that is not an object, or has an
        // empty map name, counts as unbound.
        const std::string map = v.isObject() ? trim(v.stringOr("cryptoMap")) : std::string();
        // An empty `name` matches any map, which lets a caller ask whether any interface carries
        // one at all.
        if (!map.empty() && (name.empty() || map == name)) out.push_back(ifName);
      }
  return out;
}

}  // namespace

// Assumes m_record is an object; a non-object "ipsec" is replaced. Every list is made present, so
// callers may index the result freely, and tidyRecord removes the empty leftovers.
Object& RouterConsole::ipsec() {
  Object& r = m_record.asObject();
  if (!r.find("ipsec") || !r.find("ipsec")->isObject()) r.set("ipsec", Object{});
  Object& ipsec = r.find("ipsec")->asObject();
  for (const char* key : kIpsecLists)
    listOf(ipsec, key);
  return ipsec;
}

// Linear search by priority; an entry that is not an object, or lacks a priority (read as -1),
// never matches. Unlike ipsec() this creates nothing, and the pointer is into the array, so a
// later push or sort invalidates it.
Value* RouterConsole::isakmpPolicyRecord(int priority) {
  Value* ipsecValue = m_record.asObject().find("ipsec");
  if (!ipsecValue || !ipsecValue->isObject()) return nullptr;
  Value* list = ipsecValue->asObject().find("isakmpPolicies");
  if (!list || !list->isArray()) return nullptr;
  for (auto& p : list->asArray())
    if (p.isObject() && static_cast<int>(p.numberOr("priority", -1)) == priority) return &p;
  return nullptr;
}

// Name and sequence together key an entry: "MAP 10" and "MAP 20" are separate records.
Value* RouterConsole::cryptoMapRecord(const std::string& name, int seq) {
  Value* ipsecValue = m_record.asObject().find("ipsec");
  if (!ipsecValue || !ipsecValue->isObject()) return nullptr;
  Value* list = ipsecValue->asObject().find("cryptoMaps");
  if (!list || !list->isArray()) return nullptr;
  for (auto& m : list->asArray())
    if (m.isObject() && m.stringOr("name") == name && static_cast<int>(m.numberOr("seq", -1)) == seq)
      return &m;
  return nullptr;
}

// Routes "crypto ..." and "no crypto ..." by the two words after "crypto"; each handler receives
// the full word list and the removal flag.
RouterConsole::Output RouterConsole::crypto(const std::vector<std::string>& w) {
  const bool remove = is(w, 0, "no");
  const std::size_t a = remove ? 1 : 0;  // the word "crypto"
  Output out;
  if (is(w, a + 1, "isakmp") && is(w, a + 2, "policy")) return isakmpPolicy(w, remove);
  if (is(w, a + 1, "isakmp") && is(w, a + 2, "key")) return isakmpKey(w, remove);
  if (is(w, a + 1, "ipsec") && is(w, a + 2, "transform-set")) return transformSet(w, remove);
  if (is(w, a + 1, "map")) return cryptoMap(w, remove);
  // "crypto" alone and "crypto isakmp" or "crypto ipsec" with nothing after are incomplete;
  // anything else, such as "crypto foo", is invalid.
  const bool partial = w.size() == a + 1 || (w.size() == a + 2 && (is(w, a + 1, "isakmp") || is(w, a + 1, "ipsec")));
  out.lines.push_back(partial ? kIncomplete : kInvalidInput);
  return out;
}

RouterConsole::Output RouterConsole::isakmpPolicy(const std::vector<std::string>& w, bool remove) {
  Output out;
  // In "crypto isakmp policy 10" the priority is word 3; a leading "no" shifts every word by one.
  const std::size_t at = remove ? 4 : 3;  // the priority
  if (at >= w.size()) {
    out.lines.push_back(kIncomplete);
    return out;
  }
  if (at + 1 < w.size()) {
    out.lines.push_back(kInvalidInput);
    return out;
  }
  // A priority that is not a number or lies outside 1..10000 gives none.
  const auto priority = inRange(w[at], 1, 10000);
  if (remove) {
    Array& policies = listOf(ipsec(), "isakmpPolicies");
    // Short-circuit: erase_if runs only for a valid priority, so an invalid one and an absent one
    // give the same message with the typed word.
    if (!priority || std::erase_if(policies, [&](const Value& p) {
                       return static_cast<int>(p.numberOr("priority", -1)) == *priority;
                     }) == 0)
      out.lines.push_back(t("eng.isakmpPolicyBestaatNiet", {{"arg", w[at]}}));
    return out;
  }
  if (!priority) {
    out.lines.push_back(t("eng.prioriteitVanEenIsakmp"));
    return out;
  }
  // Entering an existing policy keeps its settings; only a new priority gets the defaults.
  if (!isakmpPolicyRecord(*priority)) {
    Array& policies = listOf(ipsec(), "isakmpPolicies");
    policies.push_back(defaultPolicy(*priority));
    // Keeps the list in ascending priority, the order the running configuration prints; a priority
    // is never pushed twice, since an existing one skips this branch.
    std::stable_sort(policies.begin(), policies.end(), [](const Value& x, const Value& y) {
      return x.numberOr("priority", 0) < y.numberOr("priority", 0);
    });
  }
  // configIsakmp later finds the policy through m_isakmp, so the mode and the priority are set
  // together.
  m_mode = CliMode::ConfigIsakmp;
  m_isakmp = *priority;
  return out;
}

RouterConsole::Output RouterConsole::isakmpKey(const std::vector<std::string>& w, bool remove) {
  Output out;
  // The words after "crypto isakmp key": the key, "address" and the peer.
  std::vector<std::string> args(w.begin() + (remove ? 4 : 3), w.end());
  // An encryption type before the key ("0" in the clear, "6" encrypted) is accepted and skipped.
  if (args.size() >= 4 && is(args, 2, "address") && (args[0] == "0" || args[0] == "6"))
    args.erase(args.begin());
  if (args.size() < 3) {
    out.lines.push_back(kIncomplete);
    return out;
  }
  // The removal form also needs a key word, though only the address is matched.
  if (!is(args, 1, "address") || args.size() > 3) {
    out.lines.push_back(kInvalidInput);
    return out;
  }
  const std::string peer = trim(args[2]);
  if (!engine::isValidIpv4(peer)) {
    out.lines.push_back(t("eng.invalidIpv4AdresVan"));
    return out;
  }
  Array& keys = listOf(ipsec(), "isakmpKeys");
  // Any key for the same peer is dropped first, so adding replaces it and each address keeps one
  // key; for "no" the count tells whether there was one.
  const auto removed = std::erase_if(keys, [&](const Value& k) { return k.stringOr("address") == peer; });
  if (remove) {
    if (removed == 0) out.lines.push_back(t("eng.erIsGeenPre", {{"address", peer}}));
    return out;
  }
  // The key is stored exactly as typed, and the running configuration prints it back the same way.
  keys.push_back(Object{{"address", peer}, {"key", args[0]}});
  return out;
}

RouterConsole::Output RouterConsole::transformSet(const std::vector<std::string>& w, bool remove) {
  Output out;
  const std::size_t at = remove ? 4 : 3;  // the set's name
  if (at >= w.size()) {
    out.lines.push_back(kIncomplete);
    return out;
  }
  const std::string name = w[at];
  // Looked up before the branch, since both removal and redefinition need the existing set.
  Array& sets = listOf(ipsec(), "transformSets");
  const auto it =
      std::find_if(sets.begin(), sets.end(), [&](const Value& s) { return s.stringOr("name") == name; });
  if (remove) {
    // "no crypto ipsec transform-set NAME" takes nothing after the name.
    if (at + 1 < w.size()) {
      out.lines.push_back(kInvalidInput);
      return out;
    }
    if (it == sets.end()) {
      out.lines.push_back(t("eng.transformSetBestaatNiet", {{"name", name}}));
      return out;
    }
    // listOf cannot be null here, because ipsec() above created every list; a set named by any
    // crypto map entry refuses removal.
    for (const auto& m : *listOf(m_record, "cryptoMaps"))
      if (const Value* used = m.get("transformSets"); used && used->isArray())
        for (const auto& n : used->asArray())
          if (n.isString() && n.asString() == name) {
            out.lines.push_back(t("eng.transformSetWordtGebruikt", {{"name", name}}));
            return out;
          }
    sets.erase(it);
    return out;
  }
  std::string encryption, integrity;
  // Later words of the same kind override earlier ones: "TS esp-aes 256 esp-sha-hmac" gives
  // encryption "esp-aes-256" and integrity "esp-sha-hmac".
  for (std::size_t i = at + 1; i < w.size(); ++i) {
    const std::string word = toLower(w[i]);
    if (word == "esp-des" || word == "esp-3des") {
      encryption = word;
    } else if (word == "esp-aes") {
      std::string bits = "128";
      // The key length is taken only when the next word is exactly 128, 192 or 256; any other word
      // is left to be read as a transform on the next pass.
      if (i + 1 < w.size() && (w[i + 1] == "128" || w[i + 1] == "192" || w[i + 1] == "256")) bits = w[++i];
      encryption = "esp-aes-" + bits;
    } else if (word == "esp-md5-hmac" || word == "esp-sha-hmac" || word == "esp-sha256-hmac") {
      integrity = word;
    } else {
      out.lines.push_back(t("eng.onbekendeTransformEncryptieEsp", {{"v", w[i]}}));
      return out;
    }
  }
  if (encryption.empty() || integrity.empty()) {
    out.lines.push_back(t("eng.geefEenEncryptieBv"));
    return out;
  }
  // A redefined set keeps transport mode if it had it, while a new one starts in tunnel mode; `it`
  // is still valid here, since nothing was pushed yet.
  std::string mode = "tunnel";
  if (it != sets.end()) {
    if (it->stringOr("mode") == "transport") mode = "transport";
    sets.erase(it);
  }
  // The old entry was erased and this one appended, so a redefined set moves to the end of the
  // list and of the running configuration.
  sets.push_back(Object{{"name", name}, {"encryption", encryption}, {"integrity", integrity}, {"mode", mode}});
  // configCryptoTrans finds the set through m_transformSet.
  m_mode = CliMode::ConfigCryptoTrans;
  m_transformSet = name;
  return out;
}

RouterConsole::Output RouterConsole::cryptoMap(const std::vector<std::string>& w, bool remove) {
  Output out;
  // In "crypto map NAME 10" the name is word 2; with "no" it is word 3.
  const std::size_t at = remove ? 3 : 2;  // the map's name
  if (at >= w.size()) {
    out.lines.push_back(kIncomplete);
    return out;
  }
  const std::string name = w[at];
  Array& maps = listOf(ipsec(), "cryptoMaps");
  if (remove) {
    // "no crypto map NAME [SEQ]" allows at most one word after the name.
    if (at + 2 < w.size()) {
      out.lines.push_back(kInvalidInput);
      return out;
    }
    const bool withSeq = at + 1 < w.size();
    const std::string seqText = withSeq ? w[at + 1] : std::string();
    // Without a sequence every entry of the name goes; the sequence is compared as text through
    // textOf, so "010" does not match seq 10.
    const auto removed = std::erase_if(maps, [&](const Value& m) {
      return m.stringOr("name") == name && (!withSeq || textOf(m.get("seq")) == seqText);
    });
    if (removed == 0) {
      out.lines.push_back(t("eng.cryptoMapBestaatNiet", {{"name", name}, {"v", withSeq ? " " + seqText : ""}}));
      return out;
    }
    // The note appears only when the last entry of the name is gone while interfaces still name
    // it, listing them as "Gi0/0, Gi0/1"; the interface bindings themselves are left in place.
    const bool remains =
        std::any_of(maps.begin(), maps.end(), [&](const Value& m) { return m.stringOr("name") == name; });
    const auto bound = interfacesWithMap(m_record, name);
    if (!remains && !bound.empty()) {
      std::string join;
      for (const auto& n : bound)
        join += (join.empty() ? "" : ", ") + n;
      out.lines.push_back(t("dev.letOpCryptoMap", {{"name", name}, {"join", join}}));
      out.notice = true;  // the entries are gone; the note only reminds
    }
    return out;
  }
  if (at + 1 >= w.size()) {
    out.lines.push_back(kIncomplete);
    return out;
  }
  // A sequence outside 1..65535 or not a number is refused before any entry is made.
  const auto seq = inRange(w[at + 1], 1, 65535);
  if (!seq) {
    out.lines.push_back(t("eng.volgnummerVanEenCrypto"));
    return out;
  }
  // An optional third word must be "ipsec-isakmp" and end the line; "ipsec-manual" gets a refusal
  // of its own.
  if (at + 2 < w.size()) {
    if (is(w, at + 2, "ipsec-manual")) {
      out.lines.push_back(t("eng.deOrvToolKent"));
      return out;
    }
    if (!is(w, at + 2, "ipsec-isakmp") || at + 3 < w.size()) {
      out.lines.push_back(kInvalidInput);
      return out;
    }
  }
  // A new entry starts with an empty transform-set list; sorting by name, then sequence, gives the
  // order of the running configuration, and only a new entry gets the "% NOTE" lines.
  if (!cryptoMapRecord(name, *seq)) {
    maps.push_back(Object{{"name", name}, {"seq", *seq}, {"transformSets", Array{}}});
    std::stable_sort(maps.begin(), maps.end(), [](const Value& x, const Value& y) {
      const std::string a = x.stringOr("name"), b = y.stringOr("name");
      return a != b ? a < b : x.numberOr("seq", 0) < y.numberOr("seq", 0);
    });
    out.lines.push_back("% NOTE: This new crypto map will remain disabled until a peer");
    out.lines.push_back("        and a valid access list have been configured.");
    out.notice = true;
  }
  // An existing entry is entered silently; configCryptoMap finds it again by name and sequence.
  m_mode = CliMode::ConfigCryptoMap;
  m_mapName = name;
  m_mapSeq = *seq;
  return out;
}

RouterConsole::Output RouterConsole::configIsakmp(const std::vector<std::string>& w) {
  Output out;
  // The policy is looked up afresh on each line; if no record has m_isakmp, every line is refused.
  Value* policy = isakmpPolicyRecord(m_isakmp);
  if (!policy || w.empty()) {
    out.lines.push_back(kInvalidInput);
    return out;
  }
  Object& p = policy->asObject();
  const bool no = is(w, 0, "no");
  const std::size_t c = no ? 1 : 0;  // the setting's word
  if (c >= w.size()) {
    out.lines.push_back(kIncomplete);
    return out;
  }
  const std::string what = toLower(w[c]);
  // Built up front for the "no" form, which copies the default of whichever setting is named.
  const Object defaults = defaultPolicy(m_isakmp);
  // An unknown setting is refused before either form is handled.
  if (what != "encryption" && what != "hash" && what != "authentication" && what != "group" &&
      what != "lifetime") {
    out.lines.push_back(kInvalidInput);
    return out;
  }
  if (no) {
    // "no hash" and "no hash md5" both go back to the default.
    p.set(what, *defaults.find(what));
    return out;
  }
  // Without "no", c is 0, so the value is word 1.
  if (w.size() < 2) {
    out.lines.push_back(kIncomplete);
    return out;
  }
  const std::string v = toLower(w[1]);
  if (what == "encryption") {
    // Encryption is handled apart because "aes" takes an optional key length: "encryption aes 256"
    // stores "aes-256", and "encryption aes" stores "aes-128".
    if (v == "des" || v == "3des") {
      if (w.size() > 2) {
        out.lines.push_back(kInvalidInput);
        return out;
      }
      p.set("encryption", v);
    } else if (v == "aes") {
      const std::string bits = w.size() > 2 ? w[2] : "128";
      if (w.size() > 3) {
        out.lines.push_back(kInvalidInput);
      } else if (bits != "128" && bits != "192" && bits != "256") {
        out.lines.push_back(t("eng.aesSleutellengte128192"));
      } else {
        p.set("encryption", "aes-" + bits);
      }
    } else {
      out.lines.push_back(t("eng.encryptieDes3desOf"));
    }
    return out;
  }
  // Every other setting takes exactly one value.
  if (w.size() > 2) {
    out.lines.push_back(kInvalidInput);
    return out;
  }
  if (what == "hash") {
    // "sha" is stored as "sha1", the value the defaults and the running configuration compare
    // against.
    if (v == "md5" || v == "sha" || v == "sha256")
      p.set("hash", v == "sha" ? "sha1" : v);
    else
      out.lines.push_back(t("eng.hashMd5ShaOf"));
  } else if (what == "authentication") {
    // The abbreviation "pre" is stored as "pre-share".
    if (v == "pre-share" || v == "pre" || v == "rsa-sig")
      p.set("authentication", v == "rsa-sig" ? "rsa-sig" : "pre-share");
    else
      out.lines.push_back(t("eng.authenticatiePreShareOf"));
  } else if (what == "group") {
    // Only groups 1, 2, 5 and 14 are accepted; "group 3" is refused.
    if (v == "1" || v == "2" || v == "5" || v == "14")
      p.set("group", std::stoi(v));
    else
      out.lines.push_back(t("eng.diffieHellmanGroep1"));
  } else {
    // The lifetime must lie in 60..86400 seconds, so "lifetime 30" is refused and the old value
    // stays.
    if (const auto seconds = inRange(v, 60, 86400))
      p.set("lifetime", *seconds);
    else
      out.lines.push_back(t("eng.lifetimeInSeconden60"));
  }
  return out;
}

RouterConsole::Output RouterConsole::configCryptoMap(const std::vector<std::string>& w) {
  Output out;
  // Looked up on every line by m_mapName and m_mapSeq; if that entry is gone, each line is
  // refused.
  Value* entry = cryptoMapRecord(m_mapName, m_mapSeq);
  if (!entry || w.empty()) {
    out.lines.push_back(kInvalidInput);
    return out;
  }
  Object& m = entry->asObject();
  const bool no = is(w, 0, "no");
  const std::size_t c = no ? 1 : 0;
  if (c >= w.size()) {
    out.lines.push_back(kIncomplete);
    return out;
  }
  // The three commands are told apart by the two words after an optional "no".
  const bool peer = is(w, c, "set") && is(w, c + 1, "peer");
  const bool sets = is(w, c, "set") && is(w, c + 1, "transform-set");
  const bool match = is(w, c, "match") && is(w, c + 1, "address");
  if (!peer && !sets && !match) {
    // "set" or "match" alone is incomplete; any other first word is invalid.
    const bool partial = w.size() == c + 1 && (is(w, c, "set") || is(w, c, "match"));
    out.lines.push_back(partial ? kIncomplete : kInvalidInput);
    return out;
  }
  const char* key = peer ? "peer" : sets ? "transformSets" : "matchAcl";
  // The "no" form ignores any words after the command; the transform-set field becomes an empty
  // array rather than absent, while peer and matchAcl are erased.
  if (no) {
    if (sets)
      m.set(key, Array{});
    else
      m.erase(key);
    return out;
  }
  const std::size_t a = c + 2;  // the first value
  if (a >= w.size()) {
    out.lines.push_back(kIncomplete);
    return out;
  }
  if (peer) {
    if (a + 1 < w.size())
      out.lines.push_back(kInvalidInput);
    else if (!engine::isValidIpv4(trim(w[a])))
      out.lines.push_back(t("eng.invalidIpv4AdresVan"));
    else
      m.set("peer", trim(w[a]));
    return out;
  }
  // Each named set must already exist; the first unknown name stops the command and leaves the
  // entry unchanged. Duplicates are dropped in first-seen order, so "set transform-set A B A"
  // stores [A, B], replacing the previous list.
  if (sets) {
    const Array* known = listOf(m_record, "transformSets");
    Array names;
    for (std::size_t i = a; i < w.size(); ++i) {
      const bool exists = known && std::any_of(known->begin(), known->end(), [&](const Value& s) {
                            return s.stringOr("name") == w[i];
                          });
      if (!exists) {
        out.lines.push_back("ERROR: transform set with tag \"" + w[i] + "\" does not exist.");
        return out;
      }
      if (std::find(names.begin(), names.end(), Value(w[i])) == names.end()) names.push_back(w[i]);
    }
    m.set("transformSets", std::move(names));
    return out;
  }
  if (a + 1 < w.size()) {
    out.lines.push_back(kInvalidInput);
    return out;
  }
  const std::string list = w[a];
  // Numeric ids below 100 are refused; names and numbers from 100 up are accepted.
  if (isNumber(list) && std::stol(list) < 100) {
    out.lines.push_back(t("eng.eenCryptoMapGebruikt"));
    return out;
  }
  // Stored before the existence check, so an id with no extended list is kept and only draws a
  // warning.
  m.set("matchAcl", list);
  bool exists = false;
  if (const Value* lists = m_record.get("extendedAcls"); lists && lists->isArray())
    for (const auto& l : lists->asArray())
      exists = exists || l.stringOr("id") == list;
  if (!exists) out.lines.push_back(t("eng.waarschuwingAccessListBestaat", {{"id", list}}));
  return out;
}

RouterConsole::Output RouterConsole::configCryptoTrans(const std::vector<std::string>& w) {
  Output out;
  // Going through ipsec() creates the IPsec lists when they are missing.
  Array& sets = listOf(ipsec(), "transformSets");
  const auto it = std::find_if(sets.begin(), sets.end(),
                               [&](const Value& s) { return s.stringOr("name") == m_transformSet; });
  if (it == sets.end() || w.empty()) {
    out.lines.push_back(kInvalidInput);
    return out;
  }
  // "no mode" puts the set back to tunnel mode.
  if (is(w, 0, "no") && is(w, 1, "mode")) {
    if (w.size() > 3)
      out.lines.push_back(kInvalidInput);
    else
      it->asObject().set("mode", "tunnel");
    return out;
  }
  // The mode is stored in lower case, whatever case was typed.
  if (is(w, 0, "mode")) {
    if (w.size() == 1)
      out.lines.push_back(kIncomplete);
    else if (w.size() == 2 && (is(w, 1, "tunnel") || is(w, 1, "transport")))
      it->asObject().set("mode", toLower(w[1]));
    else
      out.lines.push_back(kInvalidInput);
    return out;
  }
  // A lone "no" is incomplete; anything else is invalid.
  out.lines.push_back(w.size() == 1 && is(w, 0, "no") ? kIncomplete : kInvalidInput);
  return out;
}

// `rec` is the record of the interface or subinterface being edited.
RouterConsole::Output RouterConsole::interfaceCryptoMap(const std::vector<std::string>& w, Object& rec) {
  Output out;
  const bool no = is(w, 0, "no");
  const std::size_t c = no ? 1 : 0;  // the word "crypto"
  if (!is(w, c + 1, "map")) {
    out.lines.push_back(w.size() == c + 1 ? kIncomplete : kInvalidInput);
    return out;
  }
  // "no crypto map" removes the binding whatever words follow.
  if (no) {
    rec.erase("cryptoMap");
    return out;
  }
  if (w.size() < c + 3) {
    out.lines.push_back(kIncomplete);
    return out;
  }
  const std::string name = w[c + 2];
  // Any entry with that name, whatever its sequence, allows the binding.
  const Array* maps = listOf(m_record, "cryptoMaps");
  if (!maps ||
      std::none_of(maps->begin(), maps->end(), [&](const Value& m) { return m.stringOr("name") == name; })) {
    out.lines.push_back("ERROR: crypto map with tag \"" + name + "\" does not exist.");
    return out;
  }
  // Checked before the binding is set, so the ISAKMP line appears only when this is the first
  // interface to carry any map.
  const bool first = interfacesWithMap(m_record, "").empty();
  rec.set("cryptoMap", name);
  if (first) out.lines.push_back("%CRYPTO-6-ISAKMP_ON_OFF: ISAKMP is ON");
  return out;
}

// Emits policies, keys, transform sets and maps in stored order, each block closed by "!";
// settings equal to defaultPolicy's values are left out, and the key and set blocks appear only
// when they have entries.
void RouterConsole::ipsecRunningConfig(std::vector<std::string>& out) const {
  if (const Array* policies = listOf(m_record, "isakmpPolicies"))
    for (const auto& p : *policies) {
      out.push_back("crypto isakmp policy " + std::to_string(static_cast<int>(p.numberOr("priority", 0))));
      const std::string enc = p.stringOr("encryption", "des");
      // "des" prints no line; "aes-128" prints "encr aes"; "aes-256" prints "encr aes 256", since
      // substr(4) drops "aes-".
      if (enc == "3des") out.push_back(" encr 3des");
      if (enc == "aes-128") out.push_back(" encr aes");
      if (enc == "aes-192" || enc == "aes-256") out.push_back(" encr aes " + enc.substr(4));
      const std::string hash = p.stringOr("hash", "sha1");
      if (hash != "sha1") out.push_back(" hash " + hash);
      const std::string auth = p.stringOr("authentication", "rsa-sig");
      if (auth != "rsa-sig") out.push_back(" authentication " + auth);
      if (const int group = static_cast<int>(p.numberOr("group", 1)); group != 1)
        out.push_back(" group " + std::to_string(group));
      if (const int life = static_cast<int>(p.numberOr("lifetime", 86400)); life != 86400)
        out.push_back(" lifetime " + std::to_string(life));
      out.push_back("!");
    }
  if (const Array* keys = listOf(m_record, "isakmpKeys"); keys && !keys->empty()) {
    for (const auto& k : *keys)
      out.push_back("crypto isakmp key " + k.stringOr("key") + " address " + k.stringOr("address"));
    out.push_back("!");
  }
  if (const Array* sets = listOf(m_record, "transformSets"); sets && !sets->empty()) {
    for (const auto& s : *sets) {
      std::string enc = s.stringOr("encryption");
      if (enc == "esp-aes-128") enc = "esp-aes";
      // "esp-aes-192".substr(8) is "192", giving "esp-aes 192", the form transformSet parses back.
      if (enc == "esp-aes-192" || enc == "esp-aes-256") enc = "esp-aes " + enc.substr(8);
      out.push_back("crypto ipsec transform-set " + s.stringOr("name") + " " + enc + " " + s.stringOr("integrity"));
      out.push_back(" mode " + s.stringOr("mode", "tunnel"));
    }
    out.push_back("!");
  }
  if (const Array* maps = listOf(m_record, "cryptoMaps"))
    for (const auto& m : *maps) {
      // Each map entry is printed with the "ipsec-isakmp" keyword; peer, transform sets and match
      // address follow only when set.
      out.push_back("crypto map " + m.stringOr("name") + " " + textOf(m.get("seq")) + " ipsec-isakmp");
      if (!m.stringOr("peer").empty()) out.push_back(" set peer " + m.stringOr("peer"));
      std::string names;
      if (const Value* sets = m.get("transformSets"); sets && sets->isArray())
        for (const auto& n : sets->asArray())
          if (n.isString()) names += (names.empty() ? "" : " ") + n.asString();
      if (!names.empty()) out.push_back(" set transform-set " + names);
      if (const std::string acl = textOf(m.get("matchAcl")); !acl.empty()) out.push_back(" match address " + acl);
      out.push_back("!");
    }
}

// Collections left empty by removals are erased, so an unchanged router keeps the same record
// shape.
void RouterConsole::tidyRecord() {
  Object& r = m_record.asObject();
  // (An empty module list is kept: without the list a router has its three standard modules.)
  for (const char* key : {"staticRoutes", "accessLists", "natRules", "extendedAcls"})
    if (const Value* v = r.find(key); v && v->isArray() && v->asArray().empty()) r.erase(key);
  // An empty subinterface object is erased like the empty lists.
  if (const Value* subs = r.find("subinterfaces"); subs && subs->isObject() && subs->asObject().empty())
    r.erase("subinterfaces");
  // The IPsec record goes only when none of the four lists has an entry; other keys inside it are
  // not considered.
  if (const Value* ipsecValue = r.find("ipsec"); ipsecValue && ipsecValue->isObject()) {
    bool any = false;
    for (const char* key : kIpsecLists)
      if (const Value* list = ipsecValue->get(key); list && list->isArray() && !list->asArray().empty())
        any = true;
    if (!any) r.erase("ipsec");
  }
}

}  // namespace orv::config
