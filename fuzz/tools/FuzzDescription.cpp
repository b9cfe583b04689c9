// Any text given as a description either fails with a position inside it or
// parses to entries that print and parse back to the same entries.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "tools/pack/DescriptionParser.h"
#include "tools/pack/DescriptionPrinter.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace savepane::pack;
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const PictureLoader pictures = [](const std::string& name) -> std::optional<std::vector<std::uint8_t>> {
    if (name == "p") return std::vector<std::uint8_t>{1, 2, 3};
    return std::nullopt;
  };
  auto parsed = parseDescription(text, "fuzz", pictures);
  if (auto* e = std::get_if<ParseError>(&parsed)) {
    if (e->line < 1 || e->column < 1 || e->message.empty()) std::abort();
    return 0;
  }
  const Description& d = std::get<Description>(parsed);
  std::vector<std::string> files(d.entries.size());
  for (std::size_t i = 0; i < d.entries.size(); ++i)
    if (const auto* p = d.entries[i].value.pictureValue(); p && !p->data.empty()) files[i] = "p";
  const std::string again = printDescription(d, files);
  auto reparsed = parseDescription(again, "again", pictures);
  const auto* back = std::get_if<Description>(&reparsed);
  if (!back || encodePayload(*back) != encodePayload(d)) std::abort();
  return 0;
}
