#pragma once
// A number as the tool's messages and files write offsets and values: 0x and
// upper-case digits ("0x1FE"); a negative one as its 64-bit pattern.
#include <cstdint>
#include <cstdio>
#include <string>

namespace savepane::pack {

inline std::string hex(std::int64_t v) {
  char buf[24];
  std::snprintf(buf, sizeof buf, "0x%llX", static_cast<unsigned long long>(v));
  return buf;
}

}  // namespace savepane::pack
