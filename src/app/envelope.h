#pragma once
// The protected form of the program's files: a header line and the Base64 text of a random IV and the
// AES-256-GCM encryption of the JSON text.
#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "base/message.h"
#include "model/task_file.h"

namespace orv::app {

using EnvelopeKey = std::array<unsigned char, 32>;

/// The key files are sealed with: the 64 hexadecimal digits of the environment variable ORV_ENVELOPE_KEY
/// when it holds them (a school's own key), else the key every copy of the program shares.
EnvelopeKey envelopeKey();
/// Parses 64 hexadecimal digits.
std::optional<EnvelopeKey> parseEnvelopeKey(std::string_view hex);

/// The sealed file text: "ORV-SECURE-1", a line feed, the Base64 text, a line feed. A fresh IV every time.
std::string seal(std::string_view json, const EnvelopeKey& key);

struct Unsealed {
  enum class Failure { None, Legacy, Invalid } failure = Failure::None;
  std::string json;
  bool ok() const { return failure == Failure::None; }
  /// "Older, unprotected .orv file" or "Invalid or modified .orv file".
  Message message() const;
};
/// Opens a sealed text; plain JSON (starting with "{") is "legacy", anything else that fails "invalid".
Unsealed unseal(std::string_view text, const EnvelopeKey& key);

/// Opens a task or exam file's text: the extension (".orvtask"/".orvexam") and the envelope are checked,
/// then the record (`model::readTaskRecord`). The error is the reason shown in "Could not open the task".
model::ContainerRead openTaskFileText(std::string_view fileName, std::string_view text,
                                      const EnvelopeKey& key);
/// Opens a result file's text (".orvresult").
model::ContainerRead openResultFileText(std::string_view fileName, std::string_view text,
                                        const EnvelopeKey& key);

/// Writes a file through a temporary file beside it that is renamed over the target, so the target is
/// either the old file or the whole new one. The error text when it fails.
std::optional<std::string> writeFileAtomically(const std::string& path, std::string_view text);

}  // namespace orv::app
