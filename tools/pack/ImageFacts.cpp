#include "tools/pack/ImageFacts.h"

#include <algorithm>
#include <string_view>

#include "payload/ElfSections.h"

namespace savepane::pack {
namespace {

constexpr std::string_view kMarker = "@(#)savepane ";

}  // namespace

std::optional<std::string> programVersionOf(std::span<const std::uint8_t> image) {
  const auto it = std::search(image.begin(), image.end(), kMarker.begin(), kMarker.end());
  if (it == image.end()) return std::nullopt;
  const auto begin = it + static_cast<std::ptrdiff_t>(kMarker.size());
  const auto end = std::find(begin, std::min(image.end(), begin + 64), 0);
  if (end == begin || end == image.end() || *end != 0) return std::nullopt;
  return std::string(begin, end);
}

std::optional<std::string> missingPayloadReason(std::span<const std::uint8_t> file) {
  const auto sections = ElfSections::read(file);
  if (!sections) return std::nullopt;
  const bool savepane = programVersionOf(file).has_value();
  // Stripping drops the symbol table along with anything kept behind the
  // end of the ELF file; an unstripped program image without a payload is
  // simply the plain program.
  if (!sections->hasType(ElfSections::kTypeSymbolTable))
    return std::string("no payload: this ") + (savepane ? "savepane program" : "ELF file") +
           " was stripped, so it is either the plain program or an editor whose payload stripping removed "
           "(an editor made by this savepane-pack keeps its payload in a section that GNU strip keeps; "
           "'llvm-strip', 'strip -R' and editors made by other tools lose it); make the editor again from "
           "its description";
  if (savepane) return "this is the plain savepane program: it carries no payload";
  return std::nullopt;
}

}  // namespace savepane::pack
