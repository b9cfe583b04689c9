#pragma once
// The 12-byte header of a serialized one-dimensional byte array: VARTYPE
// 0x2011 (array of bytes), one dimension, the element count and the lower
// bound. The payload behind an executable and byte-array values inside a
// property bag both use it.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "runtime/core/LittleEndian.h"

namespace savepane {

struct ByteArrayHeader {
  static constexpr std::size_t kSize = 12;      // with the VARTYPE
  static constexpr std::size_t kBodySize = 10;  // after it, as inside a property bag
  static constexpr std::uint16_t kVartype = 0x2011;  // an array of unsigned bytes

  std::uint32_t count = 0;
  std::int32_t lowerBound = 0;

  // From the dimension count on. Fails for too few bytes or a dimension
  // count other than 1; the count is not checked against anything.
  static std::optional<ByteArrayHeader> parseBody(std::span<const std::uint8_t> bytes) {
    if (bytes.size() < kBodySize || le::load16(bytes.data()) != 1) return std::nullopt;
    return ByteArrayHeader{le::load32(bytes.data() + 2), static_cast<std::int32_t>(le::load32(bytes.data() + 6))};
  }
  // From the VARTYPE on; another VARTYPE fails too.
  static std::optional<ByteArrayHeader> parse(std::span<const std::uint8_t> bytes) {
    if (bytes.size() < kSize || le::load16(bytes.data()) != kVartype) return std::nullopt;
    return parseBody(bytes.subspan(2));
  }

  void appendBody(std::vector<std::uint8_t>& out) const {
    le::append16(out, 1);
    le::append32(out, count);
    le::append32(out, static_cast<std::uint32_t>(lowerBound));
  }
  void appendTo(std::vector<std::uint8_t>& out) const {
    le::append16(out, kVartype);
    appendBody(out);
  }
};

}  // namespace savepane
