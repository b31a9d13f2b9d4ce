/*
 * Turns received link text into a checked PDU. decodePdu bounds the text's size and nesting before
 * parsing the JSON, and validatePdu rebuilds the object field by field through Reader, so the
 * result holds only the fields its kind allows, each within its length, range or set of choices.
 * readFields picks the fields after v and kind by kind, and nested records go through the read*
 * helpers, each of which yields nothing for an invalid record. The required and strict flags at
 * each call decide whether an invalid field drops only itself or the whole PDU. encodePdu writes a
 * PDU back out as JSON.
 */
#include "link/pdu.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <functional>
#include <initializer_list>

#include "model/json.h"
#include "model/operations.h"

namespace orv::link {

namespace {

// isRequestKind and isReplyKind look a kind up in these arrays. A kind found in either gets an id,
// and a reply kind also gets an ok flag.
const char* const kRequestKinds[] = {"icmp-echo", "http-request",    "print-job",        "dns-query",  "dhcp-discover",
                                     "dhcp-request", "smb-request", "printer-discover", "ipsec-echo"};
const char* const kReplyKinds[] = {"icmp-reply", "http-response", "print-result", "dns-response", "dhcp-offer",
                                   "dhcp-ack",   "smb-response",  "printer-list", "ipsec-reply"};

// Length is counted by model::textLength; a missing or non-string value fails.
bool isText(const Value* v, std::size_t max) {
  return v && v->isString() && model::textLength(v->asString()) <= max;
}

// Accepts an int, or a finite whole double below 9e15 in size, a range where doubles still hold
// every integer exactly: 80.0 gives 80, while 80.5 and "80" give nothing.
std::optional<std::int64_t> integer(const Value* v) {
  if (!v) return std::nullopt;
  if (v->isInt()) return v->asInt();
  if (v->kind() == Value::Kind::Double) {
    const double d = v->asDouble();
    if (std::isfinite(d) && d == std::floor(d) && std::fabs(d) < 9.0e15) return static_cast<std::int64_t>(d);
  }
  return std::nullopt;
}

bool oneOf(const Value* v, std::initializer_list<const char*> allowed) {
  return v && v->isString() &&
         std::any_of(allowed.begin(), allowed.end(), [&](const char* a) { return v->asString() == a; });
}

/// Reads the fields of one received object into a new one, in the order they are asked for.
class Reader {
 public:
  // The Reader holds a reference to the input, which must outlive it. The output starts empty and
  // gets only what put writes.
  explicit Reader(const Value& in) : m_in(in) {}
  bool ok() const { return m_ok; }
  // Moves the built object out, so it is meant to be called once, after all reads.
  Value take() { return Value(std::move(m_out)); }
  // Returns nothing when the input is not an object, so every read then finds its field missing.
  const Value* get(std::string_view key) const { return m_in.isObject() ? m_in.get(key) : nullptr; }
  void fail() { m_ok = false; }
  void put(std::string_view key, Value v) { m_out.set(key, std::move(v)); }

  // Each read below keeps a valid field, silently drops an invalid optional one, and clears m_ok
  // for an invalid required one. m_ok never turns back to true.
  void text(std::string_view key, std::size_t max, bool required) {
    const Value* v = get(key);
    if (isText(v, max))
      put(key, *v);
    else if (required)
      m_ok = false;
  }
  /// A text that is always there: the received one when valid, else the fallback.
  void textOr(std::string_view key, std::size_t max, std::string fallback) {
    const Value* v = get(key);
    // The fallback is written when the field is missing, too long or not a string.
    put(key, isText(v, max) ? *v : Value(std::move(fallback)));
  }
  void ip(std::string_view key, bool required) {
    const Value* v = get(key);
    if (v && isPduIpv4(*v))
      put(key, *v);
    else if (required)
      m_ok = false;
  }
  void number(std::string_view key, std::int64_t lo, std::int64_t hi, bool required) {
    const auto n = integer(get(key));
    if (n && *n >= lo && *n <= hi)
      put(key, Value(*n));
    else if (required)
      m_ok = false;
  }
  // An out-of-range value becomes the fallback rather than failing: with 1..65535 and fallback 80,
  // port 0 becomes 80.
  void numberOr(std::string_view key, std::int64_t lo, std::int64_t hi, std::int64_t fallback) {
    const auto n = integer(get(key));
    put(key, Value(n && *n >= lo && *n <= hi ? *n : fallback));
  }
  void choice(std::string_view key, std::initializer_list<const char*> allowed, bool required) {
    const Value* v = get(key);
    if (oneOf(v, allowed))
      put(key, *v);
    else if (required)
      m_ok = false;
  }
  void boolean(std::string_view key, bool required) {
    const Value* v = get(key);
    if (v && v->isBool())
      put(key, *v);
    else if (required)
      m_ok = false;
  }
  /// A nested record read by `read`: kept when valid; an invalid one is dropped, or fails the PDU when
  /// `strict`; a missing one fails it when `required`.
  void record(std::string_view key, const std::function<std::optional<Value>(const Value&)>& read, bool required,
              bool strict) {
    // A missing record and an invalid one are treated differently: a missing one fails only when
    // required, an invalid one when required or strict.
    const Value* v = get(key);
    if (!v) {
      if (required) m_ok = false;
      return;
    }
    if (auto r = read(*v))
      put(key, std::move(*r));
    else if (required || strict)
      m_ok = false;
  }

 private:
  const Value& m_in;
  Object m_out;
  bool m_ok = true;
};

// Nothing if any required read failed; otherwise the built object.
std::optional<Value> finish(Reader& r) {
  if (!r.ok()) return std::nullopt;
  return r.take();
}

// ipAddress and subnetMask must be IPv4. gateway and dns are always present, empty when bad, and
// are checked only as text of at most 15 characters.
std::optional<Value> readLease(const Value& v) {
  if (!v.isObject()) return std::nullopt;
  Reader r(v);
  r.ip("ipAddress", true);
  r.ip("subnetMask", true);
  r.textOr("gateway", 15, "");
  r.textOr("dns", 15, "");
  r.text("dns2", 15, false);
  return finish(r);
}

std::optional<Value> readRelay(const Value& v) {
  if (!v.isObject()) return std::nullopt;
  Reader r(v);
  r.ip("ip", true);
  r.ip("mask", true);
  r.ip("helper", true);
  // A VLAN id outside 1..4094 is left out rather than failing the relay.
  r.number("vlanId", 1, 4094, false);
  return finish(r);
}

std::optional<Value> readCredentials(const Value& v) {
  if (!v.isObject()) return std::nullopt;
  Reader r(v);
  r.text("username", 120, true);
  r.text("password", 200, true);
  return finish(r);
}

std::optional<Value> readAction(const Value& v) {
  if (!v.isObject()) return std::nullopt;
  Reader r(v);
  const Value* kind = r.get("kind");
  // An unknown kind rejects the action. "open" carries no further field, so only its kind is kept.
  if (!oneOf(kind, {"open", "save", "mkdir", "delete", "copy"})) return std::nullopt;
  r.put("kind", *kind);
  const std::string& k = kind->asString();
  if (k == "save") {
    r.text("name", 255, true);
    r.text("content", kMaxSmbBytes, true);
    r.text("folder", 255, false);
  } else if (k == "mkdir") {
    r.text("folder", 255, true);
    r.text("owner", 255, false);
  } else if (k == "delete" || k == "copy") {
    r.text("fileId", 64, true);
  }
  return finish(r);
}

std::optional<Value> readFile(const Value& v) {
  if (!v.isObject()) return std::nullopt;
  Reader r(v);
  r.text("id", 64, true);
  r.text("name", 255, true);
  // sizeKb must be a number and is copied without a range check.
  const Value* size = r.get("sizeKb");
  if (!size || !size->isNumber()) return std::nullopt;
  r.put("sizeKb", *size);
  r.text("content", kMaxSmbBytes, false);
  r.text("owner", 120, false);
  return finish(r);
}

std::optional<Value> readShare(const Value& v) {
  if (!v.isObject()) return std::nullopt;
  Reader r(v);
  r.text("id", 64, true);
  r.text("name", 120, true);
  const Value* files = r.get("files");
  // More than 1000 files, or any invalid file, rejects the whole share.
  if (!files || !files->isArray() || files->asArray().size() > 1000) return std::nullopt;
  Array kept;
  for (const auto& f : files->asArray()) {
    auto file = readFile(f);
    if (!file) return std::nullopt;
    kept.push_back(std::move(*file));
  }
  r.put("files", std::move(kept));
  const Value* anonymous = r.get("anonymousAccess");
  // anonymousAccess is always present, and it is true only for a boolean true.
  r.put("anonymousAccess", anonymous && anonymous->isBool() && anonymous->asBool());
  r.choice("anonymousPermission", {"read", "write", "full"}, false);
  // A path of the other computer means nothing here.
  r.put("path", "");
  return finish(r);
}

std::optional<Value> readList(const Value& v, std::size_t lo, std::size_t hi,
                              const std::function<std::optional<Value>(const Value&)>& read) {
  // The size must lie within lo..hi inclusive, and one invalid element rejects the whole list.
  if (!v.isArray() || v.asArray().size() < lo || v.asArray().size() > hi) return std::nullopt;
  Array out;
  for (const auto& e : v.asArray()) {
    auto item = read(e);
    if (!item) return std::nullopt;
    out.push_back(std::move(*item));
  }
  return Value(std::move(out));
}

std::optional<Value> readPolicy(const Value& v) {
  if (!v.isObject()) return std::nullopt;
  Reader r(v);
  r.choice("encryption", {"des", "3des", "aes-128", "aes-192", "aes-256"}, true);
  r.choice("hash", {"md5", "sha1", "sha256"}, true);
  r.choice("authentication", {"pre-share", "rsa-sig"}, true);
  const auto group = integer(r.get("group"));
  // Only groups 1, 2, 5 and 14 pass; any other rejects the policy.
  if (!group || (*group != 1 && *group != 2 && *group != 5 && *group != 14)) return std::nullopt;
  r.put("group", Value(*group));
  // A lifetime outside 60..86400 becomes 86400, so 30 gives 86400.
  r.numberOr("lifetime", 60, 86400, 86400);
  return finish(r);
}

std::optional<Value> readTransformSet(const Value& v) {
  if (!v.isObject()) return std::nullopt;
  Reader r(v);
  r.text("name", 40, true);
  r.choice("encryption", {"esp-des", "esp-3des", "esp-aes-128", "esp-aes-192", "esp-aes-256"}, true);
  r.choice("integrity", {"esp-md5-hmac", "esp-sha-hmac", "esp-sha256-hmac"}, true);
  r.choice("mode", {"tunnel", "transport"}, true);
  return finish(r);
}

std::optional<Value> readProxy(const Value& v) {
  if (!v.isObject()) return std::nullopt;
  Reader r(v);
  for (const char* key : {"source", "sourceWildcard", "destination", "destinationWildcard"})
    r.ip(key, true);
  return finish(r);
}

std::optional<Value> readIke(const Value& v) {
  if (!v.isObject()) return std::nullopt;
  Reader r(v);
  r.text("initiatorLabel", 80, true);
  r.ip("initiatorIp", true);
  r.ip("responderIp", true);
  const Value* psk = r.get("pskHash");
  // pskHash must be present and either null or text of at most 32.
  if (!psk || !(psk->isNull() || isText(psk, 32))) return std::nullopt;
  r.put("pskHash", *psk);
  // The IKE record needs 1 to 10 policies and up to 10 transform sets; an invalid list fails the
  // record.
  r.record("policies", [](const Value& x) { return readList(x, 1, 10, readPolicy); }, true, true);
  r.record("transformSets", [](const Value& x) { return readList(x, 0, 10, readTransformSet); }, true, true);
  r.record("proxy", readProxy, true, true);
  return finish(r);
}

std::optional<Value> readPrinters(const Value& v) {
  if (!v.isArray()) return std::nullopt;
  Array kept;
  const auto& all = v.asArray();
  // Only the first 200 entries are looked at. A bad entry is skipped instead of failing the list,
  // and only label and ipAddress are kept.
  for (std::size_t i = 0; i < all.size() && i < 200; ++i) {
    const Value* label = all[i].isObject() ? all[i].get("label") : nullptr;
    const Value* ip = all[i].isObject() ? all[i].get("ipAddress") : nullptr;
    if (isText(label, 80) && ip && isPduIpv4(*ip)) kept.push_back(Value(Object{{"label", *label}, {"ipAddress", *ip}}));
  }
  return Value(std::move(kept));
}

// The fields after `v`, `kind` and (for requests and replies) `id` and `ok`.
bool readFields(const std::string& kind, Reader& r) {
  if (kind == "hello") {
    r.text("peerName", 80, true);
    r.text("sessionCode", 80, true);
  } else if (kind == "bye") {
    r.textOr("reason", 300, "");
  } else if (kind == "icmp-echo") {
    r.ip("srcIp", true);
    r.ip("dstIp", true);
  } else if (kind == "http-request") {
    r.ip("srcIp", true);
    r.ip("dstIp", true);
    r.numberOr("port", 1, 65535, 80);
  } else if (kind == "print-job") {
    r.ip("srcIp", true);
    r.ip("dstIp", true);
    r.text("sourceLabel", 80, true);
    r.text("document", 120, true);
    r.number("characters", 0, 10000000, false);
  } else if (kind == "dns-query") {
    r.ip("srcIp", true);
    r.ip("dstIp", true);
    r.text("name", 253, true);
  } else if (kind == "dhcp-discover" || kind == "dhcp-request") {
    r.text("clientKey", 160, true);
    if (kind == "dhcp-request") r.ip("ipAddress", true);
    r.record("relay", readRelay, false, false);
  } else if (kind == "smb-request") {
    r.ip("srcIp", true);
    r.ip("dstIp", true);
    const Value* share = r.get("share");
    // share must be present, and either null or text of at most 120; an explicit null is kept.
    if (!share || !(share->isNull() || isText(share, 120))) return false;
    r.put("share", *share);
    r.record("credentials", readCredentials, false, false);
    r.record("action", readAction, true, true);
  } else if (kind == "printer-discover") {
    r.ip("srcIp", true);
  } else if (kind == "ipsec-echo") {
    r.ip("srcIp", true);
    r.ip("dstIp", true);
    r.record("ike", readIke, true, true);
  } else if (kind == "icmp-reply") {
    r.text("reason", 40, false);
    r.text("targetLabel", 80, false);
  } else if (kind == "http-response") {
    r.text("reason", 40, false);
    r.text("targetLabel", 80, false);
    r.choice("page", {"webpage", "page", "refused", "internet-site", "internet-portal"}, false);
    r.text("html", 200000, false);
  } else if (kind == "print-result") {
    r.text("reason", 40, false);
    r.text("targetLabel", 80, false);
    r.choice("status", {"printed", "failed"}, false);
    r.text("jobReason", 120, false);
    r.number("pages", 1, 1000000, false);
  } else if (kind == "dns-response") {
    r.ip("ipAddress", false);
    // notFound is kept only when it is true, so false and absent read the same.
    if (const Value* nf = r.get("notFound"); nf && nf->isBool() && nf->asBool()) r.put("notFound", true);
  } else if (kind == "dhcp-offer" || kind == "dhcp-ack") {
    r.record("lease", readLease, false, false);
    r.text("serverLabel", 80, false);
    r.text("serverMac", 17, false);
  } else if (kind == "smb-response") {
    r.text("reason", 40, false);
    r.text("serverLabel", 80, false);
    // There is no limit on the number of shares, but one invalid share fails the whole PDU because
    // strict is set.
    r.record("shares", [](const Value& x) { return readList(x, 0, SIZE_MAX, readShare); }, false, true);
    r.record("share", readShare, false, true);
    r.choice("permission", {"read", "write", "full"}, false);
    r.text("user", 120, false);
  } else if (kind == "printer-list") {
    r.record("printers", readPrinters, false, false);
  } else if (kind == "ipsec-reply") {
    r.text("reason", 40, false);
    r.text("detail", 600, false);
    r.text("targetLabel", 80, false);
    r.text("transformSet", 40, false);
    r.text("peerLabel", 80, false);
    r.text("peerInterface", 40, false);
    r.text("peerMap", 40, false);
    r.number("peerMapSeq", 1, 65535, false);
  } else {
    // A kind not listed above rejects the PDU.
    return false;
  }
  return r.ok();
}

/// The deepest nesting of arrays and objects in a JSON text (strings skipped), stopping past `limit`.
int nesting(std::string_view text, int limit) {
  // Brackets inside strings, including strings with escaped quotes, are not counted: [{"a":"[["}]
  // has depth 2.
  int depth = 0, deepest = 0;
  bool inString = false, escaped = false;
  for (char c : text) {
    if (inString) {
      if (escaped)
        escaped = false;
      else if (c == '\\')
        escaped = true;
      else if (c == '"')
        inString = false;
      continue;
    }
    if (c == '"') {
      inString = true;
    } else if (c == '{' || c == '[') {
      deepest = std::max(deepest, ++depth);
      // Returning once past the limit spares scanning the rest of a long text.
      if (deepest > limit) return deepest;
    } else if (c == '}' || c == ']') {
      --depth;
    }
  }
  return deepest;
}

}  // namespace

bool isRequestKind(std::string_view kind) {
  return std::find(std::begin(kRequestKinds), std::end(kRequestKinds), kind) != std::end(kRequestKinds);
}

bool isReplyKind(std::string_view kind) {
  return std::find(std::begin(kReplyKinds), std::end(kReplyKinds), kind) != std::end(kReplyKinds);
}

bool isPduIpv4(const Value& v) {
  // The 15-character cap applies before trimming, so padding counts toward it.
  if (!v.isString() || v.asString().size() > 15) return false;
  std::string_view s = v.asString();
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front()))) s.remove_prefix(1);
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.remove_suffix(1);
  int parts = 0;
  std::size_t i = 0;
  while (true) {
    std::size_t digits = 0;
    int value = 0;
    while (i < s.size() && s[i] >= '0' && s[i] <= '9') {
      // More than three digits fails at once, which also keeps value small: "1234.1.1.1" fails
      // here.
      if (++digits > 3) return false;
      value = value * 10 + (s[i] - '0');
      ++i;
    }
    if (digits < 1 || digits > 3 || value > 255) return false;
    ++parts;
    if (i == s.size()) break;
    // After four parts any further character fails, so "1.2.3.4." is rejected; fewer than four
    // parts fail at the end.
    if (s[i] != '.' || parts == 4) return false;
    ++i;
  }
  return parts == 4;
}

std::optional<Value> validatePdu(const Value& pdu) {
  if (!pdu.isObject()) return std::nullopt;
  // v must be the integer 1, with a whole double 1.0 also accepted; the output always carries the
  // int 1.
  const auto v = integer(pdu.get("v"));
  const Value* kind = pdu.get("kind");
  if (!v || *v != 1 || !kind || !kind->isString()) return std::nullopt;
  const std::string& k = kind->asString();
  Reader r(pdu);
  r.put("v", 1);
  r.put("kind", k);
  const bool request = isRequestKind(k), reply = isReplyKind(k);
  // id is required only for request and reply kinds, and ok only for replies.
  if (request || reply) r.text("id", 64, true);
  if (reply) r.boolean("ok", true);
  // A failed id or ok skips readFields.
  if (!r.ok() || !readFields(k, r)) return std::nullopt;
  return r.take();
}

std::optional<Value> decodePdu(std::string_view text) {
  // Size and nesting are checked on the raw text before parsing, so an oversized or deeply nested
  // text never reaches the JSON parser.
  if (text.size() > kMaxPduBytes || nesting(text, kMaxPduDepth) > kMaxPduDepth) return std::nullopt;
  const auto parsed = model::parseJson(text);
  if (!parsed) return std::nullopt;
  const Value* kind = parsed->get("kind");
  // File sharing travels within a smaller limit than the link's.
  if (kind && kind->isString() && (kind->asString() == "smb-request" || kind->asString() == "smb-response") &&
      text.size() > kMaxSmbBytes)
    return std::nullopt;
  // validatePdu rebuilds the parsed value, and any field it does not read is dropped.
  return validatePdu(*parsed);
}

std::string encodePdu(const Value& pdu) {
  return model::writeJson(pdu, -1);
}

}  // namespace orv::link
