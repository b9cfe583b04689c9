#include "payload/PayloadReader.h"

#include "runtime/core/AppPaths.h"
#include "runtime/core/ByteArrayHeader.h"
#include "runtime/core/FileTable.h"

namespace savepane {

namespace {
constexpr int kFileNumber = 1;
}

std::filesystem::path PayloadReader::ownExecutablePath() { return savepane::ownExecutablePath(); }

std::vector<std::uint8_t> PayloadReader::read(const std::filesystem::path& path) {
  FileTable& f = files();
  if (!f.open(kFileNumber, pathToUtf8(path))) return {};
  std::vector<std::uint8_t> bytes;
  // Each step may fail; a failed step leaves nothing for the next to use.
  if (const auto len = f.length(kFileNumber); len && *len >= 4) {
    if (const auto p = f.read(kFileNumber, 4, *len - 3)) {
      const auto position = static_cast<std::int32_t>(*p);
      // Nothing lies between the array and the trailer, so the array must
      // start before the trailer.
      if (position >= 1 && position <= *len - 4 && f.seek(kFileNumber, position)) {
        if (auto array = f.readByteArray(kFileNumber)) bytes = std::move(*array);
      }
    }
  }
  f.close(kFileNumber);
  return bytes;
}

std::optional<LocatedPayload> locatePayload(std::span<const std::uint8_t> image) {
  const std::size_t len = image.size();
  if (len < 4) return std::nullopt;
  const auto p = static_cast<std::int32_t>(le::load32(image.data() + len - 4));
  if (p < 1 || static_cast<std::size_t>(p) > len - 4) return std::nullopt;
  const std::size_t o = static_cast<std::size_t>(p) - 1;
  const auto header = ByteArrayHeader::parse(image.subspan(o));
  if (!header) return std::nullopt;
  const std::uint32_t count = header->count;
  if (count > len - o - ByteArrayHeader::kSize) return std::nullopt;
  LocatedPayload out;
  out.position = p;
  out.bytes.assign(image.begin() + static_cast<std::ptrdiff_t>(o + ByteArrayHeader::kSize),
                   image.begin() + static_cast<std::ptrdiff_t>(o + ByteArrayHeader::kSize + count));
  return out;
}

}  // namespace savepane
