#include "runtime/ui/WindowStyles.h"

#include "runtime/ui/win32/HandleValue.h"

namespace savepane {
namespace {

// A window of this program: another process's windows are no handle the
// program was given. Style words only: the other indexes of the system's
// call hold pointers, which a 32-bit word would cut.
HWND ownWindow(std::int32_t hwnd, int index) {
  if (index != GWL_STYLE && index != GWL_EXSTYLE) return nullptr;
  const HWND window = win32::handleFromValue<HWND>(hwnd);
  DWORD process = 0;
  if (!window || !::IsWindow(window) || !::GetWindowThreadProcessId(window, &process) ||
      process != ::GetCurrentProcessId())
    return nullptr;
  return window;
}

}  // namespace

std::int32_t GetWindowLongA(std::int32_t hwnd, int index) {
  const HWND window = ownWindow(hwnd, index);
  return window ? static_cast<std::int32_t>(::GetWindowLongPtrW(window, index)) : 0;
}

std::int32_t SetWindowLongA(std::int32_t hwnd, int index, std::int32_t value) {
  const HWND window = ownWindow(hwnd, index);
  if (!window) return 0;
  return static_cast<std::int32_t>(::SetWindowLongPtrW(window, index, value));
}

bool SetWindowPos(std::int32_t hwnd, std::int32_t insertAfter, int x, int y, int cx, int cy, unsigned flags) {
  const HWND window = ownWindow(hwnd, GWL_STYLE);
  if (!window) return false;
  // HWND_TOP (0), HWND_BOTTOM (1) and a sibling's handle have the same
  // numbers as the system's, so the value converts as it is.
  return ::SetWindowPos(window, win32::handleFromValue<HWND>(insertAfter), x, y, cx, cy, flags) != FALSE;
}

}  // namespace savepane
