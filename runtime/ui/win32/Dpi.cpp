/*
 * Finds the DPI through the per-monitor calls of user32 where they exist, falling back to older
 * calls and at last to 96, and converts between twips and pixels at a given DPI.
 */
#include "runtime/ui/win32/Dpi.h"

#include <windows.h>

#include <algorithm>
#include <cmath>

namespace savepane::win32 {
namespace {

// Looked up at run time: older systems lack the per-monitor calls.
template <typename F>
F user32Call(const char* name) {
  // GetModuleHandleW adds no reference, so there is nothing to release; a missing function gives
  // null, which the callers test.
  HMODULE user32 = ::GetModuleHandleW(L"user32.dll");
  return user32 ? reinterpret_cast<F>(reinterpret_cast<void*>(::GetProcAddress(user32, name))) : nullptr;
}

}  // namespace

bool enablePerMonitorDpiAwareness() {
  using SetContext = BOOL(WINAPI*)(HANDLE);
  if (auto set = user32Call<SetContext>("SetProcessDpiAwarenessContext")) {
    // DPI_AWARENESS_CONTEXT_PER_MONITOR_AWARE_V2 (-4), then version 1 (-3).
    if (set(reinterpret_cast<HANDLE>(static_cast<std::intptr_t>(-4)))) return true;
    if (set(reinterpret_cast<HANDLE>(static_cast<std::intptr_t>(-3)))) return true;
  }
  using SetAware = BOOL(WINAPI*)();
  if (auto set = user32Call<SetAware>("SetProcessDPIAware")) return set() != FALSE;
  return false;
}

int systemDpi() {
  using GetSystem = UINT(WINAPI*)();
  if (auto get = user32Call<GetSystem>("GetDpiForSystem")) {
    if (const UINT dpi = get()) return static_cast<int>(dpi);
  }
  HDC screen = ::GetDC(nullptr);
  const int dpi = screen ? ::GetDeviceCaps(screen, LOGPIXELSY) : 0;
  if (screen) ::ReleaseDC(nullptr, screen);
  return dpi > 0 ? dpi : kDefaultDpi;
}

int dpiOfWindow(std::uintptr_t hwnd) {
  using GetForWindow = UINT(WINAPI*)(HWND);
  if (hwnd) {
    if (auto get = user32Call<GetForWindow>("GetDpiForWindow")) {
      if (const UINT dpi = get(reinterpret_cast<HWND>(hwnd))) return static_cast<int>(dpi);
    }
  }
  return systemDpi();
}

int twipsToPixels(double twips, int dpi) {
  if (!std::isfinite(twips)) return 0;
  const double px = std::round(twips * dpi / kTwipsPerInch);
  // The limits apply before the cast, since converting a double that int cannot hold is undefined.
  // 100 twips at 96 DPI are 6.67 pixels and give 7.
  return static_cast<int>(std::clamp(px, -32768.0, 32767.0));
}

// A DPI of 0 or less counts as 96, so the divisor is never 0.
double pixelsToTwips(int pixels, int dpi) { return static_cast<double>(pixels) * kTwipsPerInch / (dpi > 0 ? dpi : kDefaultDpi); }

}  // namespace savepane::win32
