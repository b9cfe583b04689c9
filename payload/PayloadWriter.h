#pragma once
// The authoring side's half: serializing a payload and appending it to an
// executable image exactly as finished editors carry it.
#include <array>
#include <cstdint>
#include <span>
#include <vector>

namespace savepane {

// VARTYPE 0x2011, one dimension, count, lower bound 0, then the bytes.
std::vector<std::uint8_t> serializeByteArray(std::span<const std::uint8_t> bytes);

// Writes the array at 1-based position P = image length (its first byte
// replaces the image's last byte), then the trailer holding P. The result is
// image length + payload length + 15 bytes. An empty image cannot carry a
// payload and gives an empty result.
std::vector<std::uint8_t> appendPayload(std::span<const std::uint8_t> image,
                                        std::span<const std::uint8_t> payload);

// How finished editors are written. An ELF image gets the array and the
// trailer as a section of its own, the last bytes of the file, so the trailer
// walk finds it as before and `strip` keeps it; any other image (a Windows
// one) gets appendPayload. Empty when the result cannot be addressed.
std::vector<std::uint8_t> attachPayload(std::span<const std::uint8_t> image,
                                        std::span<const std::uint8_t> payload);

// The pieces appendPayload joins, for writers that stream them: the array's
// header, the trailer holding P, and whether the sizes fit them at all.
std::array<std::uint8_t, 12> byteArrayHeader(std::uint32_t count);
std::array<std::uint8_t, 4> payloadTrailer(std::uint32_t position);
bool canCarryPayload(std::uint64_t imageSize, std::uint64_t payloadSize);

}  // namespace savepane
