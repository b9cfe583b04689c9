#include "payload/PayloadWriter.h"

namespace savepane {

std::vector<std::uint8_t> serializeByteArray(std::span<const std::uint8_t> bytes) {
  std::vector<std::uint8_t> out;
  out.reserve(12 + bytes.size());
  const auto n = static_cast<std::uint32_t>(bytes.size());
  out.insert(out.end(), {0x11, 0x20, 0x01, 0x00});
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(n >> (8 * i)));
  out.insert(out.end(), {0, 0, 0, 0});  // lower bound 0
  out.insert(out.end(), bytes.begin(), bytes.end());
  return out;
}

std::vector<std::uint8_t> appendPayload(std::span<const std::uint8_t> image, std::span<const std::uint8_t> payload) {
  if (image.empty() || image.size() > 0x7FFFFFFF) return {};
  const auto p = static_cast<std::uint32_t>(image.size());
  std::vector<std::uint8_t> out(image.begin(), image.end() - 1);
  const auto array = serializeByteArray(payload);
  out.insert(out.end(), array.begin(), array.end());
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(p >> (8 * i)));
  return out;
}

}  // namespace savepane
