#include "tools/pack/ImageFacts.h"

#include <algorithm>
#include <functional>
#include <string_view>
#include <vector>

#include "payload/ElfSections.h"
#include "tools/pack/InputFile.h"

namespace savepane::pack {
namespace {

constexpr std::string_view kMarker = "@(#)savepane ";
// The longest version read after the marker.
constexpr std::size_t kMaxVersion = 64;

using ReadAt = ElfSections::ReadAt;

// The version in the marked string of bytes [0, size), read in windows that
// overlap by a whole marked string so that none is missed at a seam.
std::optional<std::string> findVersion(const ReadAt& readAt, std::uint64_t size) {
  constexpr std::size_t kWindow = 1 << 16;
  constexpr std::size_t kOverlap = kMarker.size() + kMaxVersion;
  std::vector<std::uint8_t> buf;
  for (std::uint64_t start = 0; start < size; start += kWindow - kOverlap) {
    buf.resize(static_cast<std::size_t>(std::min<std::uint64_t>(kWindow, size - start)));
    if (!readAt(start, buf)) return std::nullopt;
    const bool last = start + buf.size() == size;
    for (auto it = buf.begin();; ++it) {
      it = std::search(it, buf.end(), kMarker.begin(), kMarker.end());
      if (it == buf.end()) break;
      const auto begin = it + static_cast<std::ptrdiff_t>(kMarker.size());
      // A marker too near this window's end is looked at again in the next.
      if (!last && buf.end() - begin < static_cast<std::ptrdiff_t>(kMaxVersion)) break;
      const auto end = std::find(begin, std::min(buf.end(), begin + kMaxVersion), 0);
      if (end == begin || end == buf.end() || *end != 0) return std::nullopt;
      return std::string(begin, end);
    }
    if (last) break;
  }
  return std::nullopt;
}

std::optional<std::string> whyMissing(const ReadAt& readAt, std::uint64_t size) {
  const auto sections = ElfSections::read(readAt, size);
  if (!sections) return std::nullopt;
  const bool savepane = findVersion(readAt, size).has_value();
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

ReadAt spanReader(std::span<const std::uint8_t> bytes) {
  return [bytes](std::uint64_t at, std::span<std::uint8_t> into) {
    if (at > bytes.size() || into.size() > bytes.size() - at) return false;
    std::copy_n(bytes.begin() + static_cast<std::ptrdiff_t>(at), into.size(), into.begin());
    return true;
  };
}

ReadAt fileReader(const InputFile& file) {
  return [&file](std::uint64_t at, std::span<std::uint8_t> into) {
    std::string ignored;
    return file.readAt(at, into, ignored);
  };
}

}  // namespace

std::optional<std::string> programVersionOf(std::span<const std::uint8_t> image) {
  return findVersion(spanReader(image), image.size());
}

std::optional<std::string> programVersionOf(const InputFile& image) {
  return findVersion(fileReader(image), image.size());
}

std::optional<std::string> missingPayloadReason(std::span<const std::uint8_t> file) {
  return whyMissing(spanReader(file), file.size());
}

std::optional<std::string> missingPayloadReason(const InputFile& file) {
  return whyMissing(fileReader(file), file.size());
}

}  // namespace savepane::pack
