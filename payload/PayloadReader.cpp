#include "payload/PayloadReader.h"

#include <fstream>

#include "payload/ElfSections.h"
#include "runtime/core/AppPaths.h"
#include "runtime/core/ByteArrayHeader.h"
#include "runtime/core/FileTable.h"

namespace savepane {

namespace {
constexpr int kFileNumber = 1;

// The payload section of an ELF file, read from its tables (a stripped editor
// keeps the section but loses the trailer behind it).
std::optional<ElfSection> payloadSectionOf(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::error_code ec;
  const auto size = std::filesystem::file_size(path, ec);
  if (!in || ec) return std::nullopt;
  const auto sections = ElfSections::read(
      [&](std::uint64_t offset, std::span<std::uint8_t> out) {
        in.seekg(static_cast<std::streamoff>(offset));
        in.read(reinterpret_cast<char*>(out.data()), static_cast<std::streamsize>(out.size()));
        return static_cast<bool>(in);
      },
      size);
  const ElfSection* s = sections ? sections->find(kPayloadSectionName) : nullptr;
  if (!s || s->offset > size || s->size > size - s->offset) return std::nullopt;
  return *s;
}

// The serialized byte array at 0-based offset o, wholly before limit.
std::optional<std::vector<std::uint8_t>> arrayAt(std::span<const std::uint8_t> image, std::size_t o, std::size_t limit) {
  if (limit > image.size() || o > limit || limit - o < ByteArrayHeader::kSize) return std::nullopt;
  const auto header = ByteArrayHeader::parse(image.subspan(o, limit - o));
  if (!header || header->count > limit - o - ByteArrayHeader::kSize) return std::nullopt;
  const std::size_t start = o + ByteArrayHeader::kSize;
  return std::vector<std::uint8_t>(image.begin() + static_cast<std::ptrdiff_t>(start),
                                   image.begin() + static_cast<std::ptrdiff_t>(start + header->count));
}

}  // namespace

std::filesystem::path PayloadReader::ownExecutablePath() { return savepane::ownExecutablePath(); }

std::vector<std::uint8_t> PayloadReader::read(const std::filesystem::path& path) {
  FileTable& f = files();
  if (!f.open(kFileNumber, NativePath::fromNative(path.native()))) return {};
  std::vector<std::uint8_t> bytes;
  bool found = false;
  // Each step may fail; a failed step leaves nothing for the next to use.
  if (const auto len = f.length(kFileNumber); len && *len >= 4) {
    if (const auto p = f.read(kFileNumber, 4, *len - 3)) {
      const auto position = static_cast<std::int32_t>(*p);
      // Nothing lies between the array and the trailer, so the array must
      // start before the trailer.
      if (position >= 1 && position <= *len - 4 && f.seek(kFileNumber, position)) {
        if (auto array = f.readByteArray(kFileNumber)) {
          bytes = std::move(*array);
          found = true;
        }
      }
    }
  }
  // No trailer: the section that survives stripping, when there is one.
  if (!found) {
    if (const auto s = payloadSectionOf(path); s && s->size >= 12) {
      auto array = f.readByteArray(kFileNumber, static_cast<std::int64_t>(s->offset) + 1);
      if (array && array->size() <= s->size - 12) bytes = std::move(*array);
    }
  }
  f.close(kFileNumber);
  return bytes;
}

std::optional<LocatedPayload> locatePayload(std::span<const std::uint8_t> image) {
  const std::size_t len = image.size();
  if (len >= 4) {
    const auto p = static_cast<std::int32_t>(le::load32(image.data() + len - 4));
    if (p >= 1 && static_cast<std::size_t>(p) <= len - 4) {
      if (auto bytes = arrayAt(image, static_cast<std::size_t>(p) - 1, len)) return LocatedPayload{p, std::move(*bytes)};
    }
  }
  if (const auto sections = ElfSections::read(image)) {
    if (const ElfSection* s = sections->find(kPayloadSectionName); s && s->offset <= len && s->size <= len - s->offset) {
      if (auto bytes = arrayAt(image, s->offset, s->offset + s->size))
        return LocatedPayload{static_cast<std::int64_t>(s->offset) + 1, std::move(*bytes)};
    }
  }
  return std::nullopt;
}

}  // namespace savepane
