#include "payload/PayloadWriter.h"

#include <algorithm>
#include <iterator>

#include "runtime/core/ByteArrayHeader.h"

namespace savepane {

std::vector<std::uint8_t> serializeByteArray(std::span<const std::uint8_t> bytes) {
  std::vector<std::uint8_t> out;
  out.reserve(ByteArrayHeader::kSize + bytes.size());
  ByteArrayHeader{static_cast<std::uint32_t>(bytes.size()), 0}.appendTo(out);
  out.insert(out.end(), bytes.begin(), bytes.end());
  return out;
}

std::vector<std::uint8_t> appendPayload(std::span<const std::uint8_t> image, std::span<const std::uint8_t> payload) {
  // P is a signed 32-bit position and the count 32 bits: refuse what they
  // cannot hold rather than write a trailer that points somewhere else.
  if (image.empty() || image.size() > 0x7FFFFFFF || payload.size() > 0xFFFFFFFFu) return {};
  const auto p = static_cast<std::uint32_t>(image.size());
  std::vector<std::uint8_t> out(image.begin(), image.end() - 1);
  const auto array = serializeByteArray(payload);
  out.insert(out.end(), array.begin(), array.end());
  le::append32(out, p);
  return out;
}

}  // namespace savepane
