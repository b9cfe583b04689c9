/*
 * Builds, in memory, an executable image that carries a payload. attachPayload picks the layout:
 * an image ElfSections can read gets a section of its own, and any other goes through
 * appendPayload. Both put a 12-byte header before the payload and a 4-byte position behind it as
 * the last bytes. An empty result is the sign of refusal.
 */
#include "payload/PayloadWriter.h"

#include <algorithm>

#include "payload/ElfSections.h"

namespace savepane {

std::array<std::uint8_t, 12> byteArrayHeader(std::uint32_t count) {
  // VARTYPE 0x2011, one dimension, the count, lower bound 0.
  return {0x11, 0x20, 0x01, 0x00, static_cast<std::uint8_t>(count), static_cast<std::uint8_t>(count >> 8),
          static_cast<std::uint8_t>(count >> 16), static_cast<std::uint8_t>(count >> 24), 0, 0, 0, 0};
}

// Lowest byte first, as locatePayload loads it: position 1000 (0x3E8) gives E8 03 00 00.
std::array<std::uint8_t, 4> payloadTrailer(std::uint32_t position) {
  return {static_cast<std::uint8_t>(position), static_cast<std::uint8_t>(position >> 8),
          static_cast<std::uint8_t>(position >> 16), static_cast<std::uint8_t>(position >> 24)};
}

std::vector<std::uint8_t> serializeByteArray(std::span<const std::uint8_t> bytes) {
  // The count field holds 32 bits, so the length must be checked beforehand, as appendPayload
  // does.
  const auto header = byteArrayHeader(static_cast<std::uint32_t>(bytes.size()));
  std::vector<std::uint8_t> out(header.size() + bytes.size());
  std::copy(header.begin(), header.end(), out.begin());
  std::copy(bytes.begin(), bytes.end(), out.begin() + header.size());
  return out;
}

std::vector<std::uint8_t> appendPayload(std::span<const std::uint8_t> image, std::span<const std::uint8_t> payload) {
  if (!canCarryPayload(image.size(), payload.size())) return {};
  // Without its last byte the image ends where 1-based position image.size() begins. A 1000-byte
  // image and 20 payload bytes give 999 + 32 + 4 = 1035 bytes and a trailer of 1000.
  std::vector<std::uint8_t> out(image.begin(), image.end() - 1);
  const auto array = serializeByteArray(payload);
  out.insert(out.end(), array.begin(), array.end());
  const auto trailer = payloadTrailer(static_cast<std::uint32_t>(image.size()));
  out.insert(out.end(), trailer.begin(), trailer.end());
  return out;
}

bool canCarryPayload(std::uint64_t imageSize, std::uint64_t payloadSize) {
  // P is a signed 32-bit position and the count 32 bits: refuse what they
  // cannot hold rather than write a trailer that points somewhere else.
  return imageSize != 0 && imageSize <= 0x7FFFFFFF && payloadSize <= 0xFFFFFFFFu;
}

std::vector<std::uint8_t> attachPayload(std::span<const std::uint8_t> image, std::span<const std::uint8_t> payload) {
  const auto sections = ElfSections::read(image);
  if (!sections) return appendPayload(image, payload);
  // The trailer counts as section contents, so it stays with the array when the section is kept.
  const std::uint64_t contentsSize = 12 + payload.size() + 4;
  const auto plan = sections->planSection(image.size(), kPayloadSectionName, contentsSize);
  // P, the array's 1-based position, is the section's first byte.
  if (!plan || !canCarryPayload(plan->contentsOffset + 1, payload.size())) return {};
  std::vector<std::uint8_t> out(plan->header.begin(), plan->header.end());
  out.reserve(plan->contentsOffset + contentsSize);
  // plan->header stands in for the first 64 bytes, so the copy resumes behind them.
  out.insert(out.end(), image.begin() + plan->header.size(), image.end());
  out.insert(out.end(), plan->between.begin(), plan->between.end());
  const auto header = byteArrayHeader(static_cast<std::uint32_t>(payload.size()));
  const auto trailer = payloadTrailer(static_cast<std::uint32_t>(plan->contentsOffset + 1));
  out.insert(out.end(), header.begin(), header.end());
  out.insert(out.end(), payload.begin(), payload.end());
  out.insert(out.end(), trailer.begin(), trailer.end());
  return out;
}

}  // namespace savepane
