#pragma once
// What a window's client area shows, as the window paints it for a reader
// (WM_PRINTCLIENT into a DIB): 0xFFRRGGBB pixels row by row from the top.
// Nothing of the shared screen comes into it, so overlapping windows of
// other tests do not matter.
#include <windows.h>

#include <cstdint>
#include <vector>

namespace savepane::test {

inline std::vector<std::uint32_t> clientPixels(HWND window, int w, int h) {
  BITMAPINFO bi{};
  bi.bmiHeader.biSize = sizeof bi.bmiHeader;
  bi.bmiHeader.biWidth = w;
  bi.bmiHeader.biHeight = -h;
  bi.bmiHeader.biPlanes = 1;
  bi.bmiHeader.biBitCount = 32;
  void* bits = nullptr;
  ::HDC dc = ::CreateCompatibleDC(nullptr);
  HBITMAP bitmap = ::CreateDIBSection(dc, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
  ::HGDIOBJ old = ::SelectObject(dc, bitmap);
  ::SendMessageW(window, WM_PRINTCLIENT, reinterpret_cast<WPARAM>(dc), PRF_CLIENT);
  ::GdiFlush();
  std::vector<std::uint32_t> out(static_cast<const std::uint32_t*>(bits), static_cast<const std::uint32_t*>(bits) + w * h);
  for (auto& p : out) p |= 0xFF000000u;
  ::SelectObject(dc, old);
  ::DeleteObject(bitmap);
  ::DeleteDC(dc);
  return out;
}

}  // namespace savepane::test
