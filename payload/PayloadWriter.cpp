#include "payload/PayloadWriter.h"

#include <algorithm>
#include <iterator>

#include "payload/ElfSections.h"

namespace savepane {

std::vector<std::uint8_t> serializeByteArray(std::span<const std::uint8_t> bytes) {
  const auto n = static_cast<std::uint32_t>(bytes.size());
  // VARTYPE 0x2011, one dimension, the count, lower bound 0.
  const std::uint8_t header[12] = {0x11, 0x20, 0x01, 0x00, static_cast<std::uint8_t>(n), static_cast<std::uint8_t>(n >> 8),
                                   static_cast<std::uint8_t>(n >> 16), static_cast<std::uint8_t>(n >> 24), 0, 0, 0, 0};
  std::vector<std::uint8_t> out(sizeof header + bytes.size());
  std::copy(std::begin(header), std::end(header), out.begin());
  std::copy(bytes.begin(), bytes.end(), out.begin() + sizeof header);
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
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(p >> (8 * i)));
  return out;
}

std::vector<std::uint8_t> attachPayload(std::span<const std::uint8_t> image, std::span<const std::uint8_t> payload) {
  if (!ElfSections::read(image)) return appendPayload(image, payload);
  if (payload.size() > 0xFFFFFFFFu) return {};
  std::vector<std::uint8_t> contents = serializeByteArray(payload);
  contents.resize(contents.size() + 4);  // the trailer, filled in once P is known
  std::uint64_t offset = 0;
  std::vector<std::uint8_t> out = ElfSections::addSection(image, kPayloadSectionName, contents, offset);
  if (out.empty() || out.size() > 0x7FFFFFFF) return {};
  const auto p = static_cast<std::uint32_t>(offset + 1);
  for (int i = 0; i < 4; ++i) out[out.size() - 4 + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(p >> (8 * i));
  return out;
}

}  // namespace savepane
