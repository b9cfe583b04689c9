#pragma once
// Where a byte range that moves with the record selector meets a fixed one:
// the one rule the structure reader refuses by and check reports by, so
// that both find the same clashes.
#include <algorithm>
#include <cstdint>
#include <optional>

namespace savepane::pack {

inline std::int64_t floorDiv(std::int64_t a, std::int64_t b) {
  std::int64_t q = a / b;
  if ((a % b != 0) && ((a < 0) != (b < 0))) --q;
  return q;
}

// Smallest record i in [0, count) at which [a + i*s, a + i*s + w) meets
// [b, b + v); nullopt when none does.
inline std::optional<std::int64_t> firstOverlap(std::int64_t a, std::int64_t w, std::int64_t s, std::int64_t b,
                                                std::int64_t v, std::int64_t count) {
  // b - w < a + i*s < b + v
  std::int64_t lo = 0, hi = count - 1;
  if (s == 0) {
    if (b - w < a && a < b + v) return 0;
    return std::nullopt;
  }
  const std::int64_t l = b - w - a, h = b + v - a;  // l < i*s < h
  if (s > 0) {
    lo = std::max(lo, floorDiv(l, s) + 1);
    hi = std::min(hi, -floorDiv(-h, s) - 1);
  } else {
    lo = std::max(lo, floorDiv(h, s) + 1);
    hi = std::min(hi, -floorDiv(-l, s) - 1);
  }
  if (lo > hi) return std::nullopt;
  return lo;
}

}  // namespace savepane::pack
