#pragma once
// The neutral interface passes window, device-context and GDI-object
// handles as 32-bit numbers. The system's handles of these kinds carry
// their meaning in the low 32 bits (they are shared with 32-bit
// processes), so a handle becomes a number by truncation and comes back by
// sign extension, as the system's HandleToLong and LongToHandle do.
// Include after the neutral headers: windows.h defines their constants'
// names as macros.
#include <windows.h>

#include <cstdint>

namespace savepane::win32 {

template <typename Handle = HANDLE>
inline Handle handleFromValue(std::int32_t value) {
  return reinterpret_cast<Handle>(static_cast<std::intptr_t>(value));
}

inline std::int32_t valueOfHandle(const void* handle) {
  return static_cast<std::int32_t>(reinterpret_cast<std::intptr_t>(handle));
}

}  // namespace savepane::win32
