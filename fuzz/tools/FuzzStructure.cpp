// Any text given as a structure file either fails with a position inside it
// and a message, or lays out to a payload, the same one every time.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "tools/pack/StructureParser.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace savepane::pack;
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const PictureLoader pictures = [](const std::string& name) -> std::optional<PictureSource> {
    if (name == "p") return std::vector<std::uint8_t>{1, 2, 3};
    return std::nullopt;
  };
  auto parsed = parseStructure(text, "fuzz.toml", pictures);
  if (auto* e = std::get_if<ParseError>(&parsed)) {
    if (e->line < 1 || e->column < 1 || e->message.empty()) std::abort();
    return 0;
  }
  auto again = parseStructure(text, "fuzz.toml", pictures);
  if (!std::holds_alternative<Description>(again) ||
      encodePayload(std::get<Description>(again)) != encodePayload(std::get<Description>(parsed)))
    std::abort();
  return 0;
}
