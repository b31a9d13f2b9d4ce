/*
 * Seals JSON text into the program's file envelope and opens it again. seal draws a fresh 12-byte
 * IV, encrypts with AES-256-GCM and writes the header line followed by the Base64 of IV,
 * ciphertext and 16-byte tag. unseal checks the header, decodes the Base64 strictly and lets the
 * GCM tag decide whether the text was changed. openTaskFileText and openResultFileText check the
 * extension before unsealing and pass the JSON to the model readers, while writeFileAtomically
 * writes through a temporary file that is renamed over the target.
 */
#include "app/envelope.h"

#include "base/text.h"

#include <openssl/evp.h>
#include <openssl/rand.h>

#include <array>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <vector>

namespace orv::app {

namespace {

constexpr std::string_view kHeader = "ORV-SECURE-1";
// The decoded bytes hold the IV first and the tag last, around the ciphertext, so any sealed
// payload has at least 12 + 16 = 28 bytes.
constexpr std::size_t kIvSize = 12, kTagSize = 16;

// The key every copy shares unless a school sets its own.
constexpr EnvelopeKey kDefaultKey = {0x6d, 0x9e, 0xd6, 0x92, 0x61, 0x03, 0x9d, 0x65, 0x80, 0xb5, 0xdc,
                                     0x10, 0xca, 0x9d, 0x00, 0x5b, 0xd6, 0x97, 0xd6, 0xb1, 0x8f, 0x69,
                                     0x7f, 0x53, 0xe8, 0x8d, 0x94, 0xc4, 0x23, 0xd9, 0x0b, 0xb1};

constexpr char kBase64[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

std::string base64(const unsigned char* data, std::size_t n) {
  std::string out;
  // Four characters for each started group of three bytes: 5 bytes give (5 + 2) / 3 * 4 = 8
  // characters.
  out.reserve((n + 2) / 3 * 4);
  for (std::size_t i = 0; i < n; i += 3) {
    // Packs up to three bytes into 24 bits, with missing bytes as zero: 'M', 'a' (77, 97) give v =
    // 0x4D6100, and the sextets 19, 22, 4 become "TWE".
    const unsigned v = (data[i] << 16) | (i + 1 < n ? data[i + 1] << 8 : 0) | (i + 2 < n ? data[i + 2] : 0);
    out += kBase64[(v >> 18) & 63];
    out += kBase64[(v >> 12) & 63];
    // A last group of one byte ends in "==", one of two bytes in a single '=', so "Ma" encodes as
    // "TWE=".
    out += i + 1 < n ? kBase64[(v >> 6) & 63] : '=';
    out += i + 2 < n ? kBase64[v & 63] : '=';
  }
  return out;
}

// Strict Base64 with padding: any other character, a wrong length or misplaced padding fails.
std::optional<std::vector<unsigned char>> unbase64(std::string_view s) {
  if (s.size() % 4 != 0) return std::nullopt;
  // The value of every byte; -1 for those outside the alphabet ('=' included: it is handled apart).
  static const auto kValues = [] {
    std::array<signed char, 256> t{};
    t.fill(-1);
    const char* alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    for (int i = 0; i < 64; ++i)
      t[static_cast<unsigned char>(alphabet[i])] = static_cast<signed char>(i);
    return t;
  }();
  auto value = [](char c) { return kValues[static_cast<unsigned char>(c)]; };
  // Empty text decodes to no bytes; past this check the length is at least 4, so s[s.size() - 2]
  // stays inside the text.
  if (s.empty()) return std::vector<unsigned char>{};
  // The last group may end in one or two '='.
  const std::size_t pad = s.back() != '=' ? 0 : s[s.size() - 2] != '=' ? 1 : 2;
  // Three bytes per group minus the padding: "TWE=" gives 4 / 4 * 3 - 1 = 2 bytes.
  std::vector<unsigned char> out(s.size() / 4 * 3 - pad);
  unsigned char* w = out.data();
  // The padded group is left to the branch below, so each pass of this loop writes exactly three
  // bytes.
  const std::size_t full = s.size() - (pad ? 4 : 0);  // the groups without padding
  for (std::size_t i = 0; i < full; i += 4) {
    const int a = value(s[i]), b = value(s[i + 1]), c = value(s[i + 2]), d = value(s[i + 3]);
    // The OR of the four values is negative exactly when one of them is -1, which is any character
    // outside the alphabet.
    if ((a | b | c | d) < 0) return std::nullopt;
    const unsigned n = (static_cast<unsigned>(a) << 18) | (static_cast<unsigned>(b) << 12) |
                       (static_cast<unsigned>(c) << 6) | static_cast<unsigned>(d);
    *w++ = static_cast<unsigned char>(n >> 16);
    *w++ = static_cast<unsigned char>((n >> 8) & 255);
    *w++ = static_cast<unsigned char>(n & 255);
  }
  if (pad) {
    const std::size_t i = full;
    // With two '=' the third character is not read and c stays 0; only the first byte is then
    // written.
    const int a = value(s[i]), b = value(s[i + 1]), c = pad == 1 ? value(s[i + 2]) : 0;
    if ((a | b | c) < 0) return std::nullopt;  // '=' in the third place of one padding fails here too
    const unsigned n =
        (static_cast<unsigned>(a) << 18) | (static_cast<unsigned>(b) << 12) | (static_cast<unsigned>(c) << 6);
    *w++ = static_cast<unsigned char>(n >> 16);
    if (pad == 1) *w++ = static_cast<unsigned char>((n >> 8) & 255);
  }
  return out;
}

std::string_view trimmed(std::string_view s) {
  auto space = [](char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
  };
  while (!s.empty() && space(s.front()))
    s.remove_prefix(1);
  while (!s.empty() && space(s.back()))
    s.remove_suffix(1);
  return s;
}

struct CipherDeleter {
  void operator()(EVP_CIPHER_CTX* c) const { EVP_CIPHER_CTX_free(c); }
};
using Cipher = std::unique_ptr<EVP_CIPHER_CTX, CipherDeleter>;

}  // namespace

// Exactly 64 hex digits after trimming, in either case, the first digit of each pair being the
// high nibble: "0a" gives 0 * 16 + 10 = 10.
std::optional<EnvelopeKey> parseEnvelopeKey(std::string_view hex) {
  hex = trimmed(hex);
  if (hex.size() != 64) return std::nullopt;
  EnvelopeKey key{};
  for (std::size_t i = 0; i < 32; ++i) {
    auto nibble = [](char c) -> int {
      if (c >= '0' && c <= '9') return c - '0';
      if (c >= 'a' && c <= 'f') return c - 'a' + 10;
      if (c >= 'A' && c <= 'F') return c - 'A' + 10;
      return -1;
    };
    const int hi = nibble(hex[2 * i]), lo = nibble(hex[2 * i + 1]);
    if (hi < 0 || lo < 0) return std::nullopt;
    key[i] = static_cast<unsigned char>(hi * 16 + lo);
  }
  return key;
}

// The variable is read again on each call; when it is unset or not 64 hex digits, the built-in key
// is used without any message.
EnvelopeKey envelopeKey() {
  if (const char* own = std::getenv("ORV_ENVELOPE_KEY"))
    if (auto key = parseEnvelopeKey(own)) return *key;
  return kDefaultKey;
}

std::string seal(std::string_view json, const EnvelopeKey& key) {
  // GCM adds no padding, so the ciphertext is as long as the JSON and the buffer fits the IV, the
  // ciphertext and the tag exactly.
  std::vector<unsigned char> out(kIvSize + json.size() + kTagSize);
  if (RAND_bytes(out.data(), static_cast<int>(kIvSize)) != 1) {
    // Without the system's random source there is no safe IV; this does not happen on a working system.
    std::abort();
  }
  Cipher ctx(EVP_CIPHER_CTX_new());
  int len = 0, total = 0;
  // The cipher is chosen first without key or IV, so the IV length can be set before the second
  // call supplies the key and the IV from the buffer's start.
  EVP_EncryptInit_ex(ctx.get(), EVP_aes_256_gcm(), nullptr, nullptr, nullptr);
  EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_SET_IVLEN, static_cast<int>(kIvSize), nullptr);
  EVP_EncryptInit_ex(ctx.get(), nullptr, nullptr, key.data(), out.data());
  EVP_EncryptUpdate(ctx.get(), out.data() + kIvSize, &len,
                    reinterpret_cast<const unsigned char*>(json.data()), static_cast<int>(json.size()));
  total = len;
  EVP_EncryptFinal_ex(ctx.get(), out.data() + kIvSize + total, &len);
  total += len;
  // The tag is written right after the ciphertext, which completes the IV | ciphertext | tag
  // layout that unseal expects.
  EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_GET_TAG, static_cast<int>(kTagSize),
                      out.data() + kIvSize + total);
  out.resize(kIvSize + static_cast<std::size_t>(total) + kTagSize);
  // A 10-byte JSON gives 12 + 10 + 16 = 38 bytes, or 52 Base64 characters, behind the header line.
  return std::string(kHeader) + "\n" + base64(out.data(), out.size()) + "\n";
}

Message Unsealed::message() const {
  if (failure == Failure::Legacy) return {"eng.ouderOnbeveiligdOrvBestand", {}, {}};
  if (failure == Failure::Invalid) return {"eng.ongeldigOfGewijzigdOrv", {}, {}};
  return {};
}

Unsealed unseal(std::string_view text, const EnvelopeKey& key) {
  Unsealed r;
  // Surrounding whitespace is dropped first, so a leading blank line or a trailing newline does
  // not break the header check.
  text = trimmed(text);
  // The header ends in a line feed; a carriage return before it is accepted too (files a Windows tool
  // rewrote).
  std::string_view rest;
  if (text.substr(0, kHeader.size()) == kHeader && text.substr(kHeader.size(), 1) == "\n")
    rest = text.substr(kHeader.size() + 1);
  else if (text.substr(0, kHeader.size()) == kHeader && text.substr(kHeader.size(), 2) == "\r\n")
    rest = text.substr(kHeader.size() + 2);
  else {
    // Without the header, text starting with '{' counts as an older unsealed JSON file; anything
    // else, empty text included, is invalid.
    r.failure = !text.empty() && text.front() == '{' ? Unsealed::Failure::Legacy : Unsealed::Failure::Invalid;
    return r;
  }
  // From here every early return reports Invalid; only a matching tag sets None.
  r.failure = Unsealed::Failure::Invalid;
  auto bytes = unbase64(trimmed(rest));
  if (!bytes || bytes->size() < kIvSize + kTagSize) return r;
  const std::size_t cipherSize = bytes->size() - kIvSize - kTagSize;
  std::string plain(cipherSize, '\0');
  Cipher ctx(EVP_CIPHER_CTX_new());
  int len = 0;
  if (EVP_DecryptInit_ex(ctx.get(), EVP_aes_256_gcm(), nullptr, nullptr, nullptr) != 1 ||
      EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_SET_IVLEN, static_cast<int>(kIvSize), nullptr) != 1 ||
      EVP_DecryptInit_ex(ctx.get(), nullptr, nullptr, key.data(), bytes->data()) != 1)
    return r;
  // Empty JSON has no ciphertext, so the update is skipped and only the tag is checked.
  if (cipherSize > 0 && EVP_DecryptUpdate(ctx.get(), reinterpret_cast<unsigned char*>(plain.data()), &len,
                                          bytes->data() + kIvSize, static_cast<int>(cipherSize)) != 1)
    return r;
  // The expected tag is the last 16 bytes. It has to be set before the final step, because that is
  // where GCM compares it.
  if (EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_SET_TAG, static_cast<int>(kTagSize),
                          bytes->data() + kIvSize + cipherSize) != 1)
    return r;
  unsigned char scratch[16];
  if (EVP_DecryptFinal_ex(ctx.get(), scratch, &len) != 1) return r;  // the tag does not match
  // The plaintext is returned only after the tag matched, so a changed file never yields partial
  // JSON.
  r.failure = Unsealed::Failure::None;
  r.json = std::move(plain);
  return r;
}

namespace {

// Takes the text from the last dot, lower-cased: "Les.OrvTask" gives ".orvtask", and a name
// without a dot gives "".
std::string lowerExtension(std::string_view name) {
  const auto dot = name.find_last_of('.');
  return dot == std::string_view::npos ? std::string() : toLower(name.substr(dot));
}

}  // namespace

model::ContainerRead openTaskFileText(std::string_view fileName, std::string_view text,
                                      const EnvelopeKey& key) {
  model::ContainerRead r;
  const std::string ext = lowerExtension(fileName);
  // The extension is checked before the envelope, so a file of the wrong kind gets its own message
  // and not the damaged-file one.
  if (ext != ".orvtask" && ext != ".orvexam") {
    r.error = {"eng.alleenOrvtaskEnOrvexam", {}, {}};
    return r;
  }
  const Unsealed u = unseal(text, key);
  // Legacy and invalid texts both count as damaged here.
  if (!u.ok()) {
    r.error = {"eng.hetBestandIsBeschadigd", {}, {}};
    return r;
  }
  return model::readTaskRecord(u.json, ext == ".orvexam" ? "exam" : "task");
}

model::ContainerRead openResultFileText(std::string_view fileName, std::string_view text,
                                        const EnvelopeKey& key) {
  model::ContainerRead r;
  if (lowerExtension(fileName) != ".orvresult") {
    r.error = {"eng.alleenOrvresultBestandenKunnen", {}, {}};
    return r;
  }
  const Unsealed u = unseal(text, key);
  if (!u.ok()) {
    r.error = {"eng.hetBestandIsBeschadigd", {}, {}};
    return r;
  }
  return model::readResultRecord(u.json);
}

std::optional<std::string> writeFileAtomically(const std::string& path, std::string_view text) {
  namespace fs = std::filesystem;
  const fs::path target(path);
  std::random_device rd;
  // The temporary file lies in the target's own directory, and a random number in its name keeps
  // concurrent writes from sharing one file.
  const fs::path temp = target.parent_path() / (target.filename().string() + ".tmp-" + std::to_string(rd()));
  {
    std::ofstream out(temp, std::ios::binary | std::ios::trunc);
    if (!out) return std::string(std::strerror(errno));
    out.write(text.data(), static_cast<std::streamsize>(text.size()));
    out.flush();
    // If the write or the flush fails, the partial temporary file is removed and the target stays
    // untouched.
    if (!out) {
      std::error_code ignore;
      fs::remove(temp, ignore);
      return std::string("the file could not be written completely");
    }
  }
  std::error_code ec;
  // On failure the temporary file is removed and the target keeps its old contents; the error's
  // text is returned.
  fs::rename(temp, target, ec);
  if (ec) {
    std::error_code ignore;
    fs::remove(temp, ignore);
    return ec.message();
  }
  return std::nullopt;
}

}  // namespace orv::app
