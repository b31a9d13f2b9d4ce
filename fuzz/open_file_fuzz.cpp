// Opening any file: the sealed envelope, and the documents inside it read as the program reads them.
#include <cstdint>
#include <string_view>

#include "app/application.h"
#include "app/envelope.h"
#include "model/serialize.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  orv::app::MemoryStore store;
  orv::app::GlobalSettingsProvider settings(&store);
  orv::app::Application app(settings, orv::i18n::Lang::En, 1);
  // The envelope as a file from disk, then the same bytes as if they were the sealed JSON, so the
  // document reader and the placement of tabs see every input too.
  app.openNetworkFile("fuzz.orv", text);
  app.openNetworkFile("fuzz.orv", orv::app::seal(text, orv::app::envelopeKey()),
                      [](bool, std::size_t) { return std::optional<bool>(true); });
  app.openDocument(orv::model::readDocument(text), "fuzz",
                   [](bool, std::size_t) { return std::optional<bool>(false); });
  return 0;
}
