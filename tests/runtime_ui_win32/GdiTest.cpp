// The interface's pens, lines and edges on the real GDI calls, drawn on a
// retained surface's device context and read back: the same cases the Qt
// backend's suite runs over its own drawing (tests/support/GdiCases.h).
// The interface headers before <windows.h>, whose macros share their names.
#include "runtime/ui/Form.h"
#include "runtime/ui/Gdi.h"
#include "runtime/ui/UserControlHost.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <cstdint>

#include "runtime/ui/SystemColors.h"
#include "runtime/ui/win32/DibSurface.h"

namespace savepane {
namespace {

class SurfaceDC : public ::testing::Test {
 protected:
  SurfaceDC() {
    surface.resize(12, 9);
    dc = static_cast<HDC>(static_cast<std::intptr_t>(surface.dc()));
    // Styled pens leave their gaps alone unless the surface says otherwise.
    ::SetBkMode(native(), TRANSPARENT);
  }
  ::HDC native() const { return reinterpret_cast<::HDC>(surface.dc()); }

  int width() const { return surface.width(); }
  bool painted(int x, int y) const { return surface.painted(x, y); }
  ColorRef rgbAt(int x, int y) const {
    const std::uint32_t p = surface.pixel(x, y);
    return ((p >> 16) & 0xFF) | (p & 0xFF00) | ((p & 0xFF) << 16);
  }
  ColorRef expectedSys(OleColor c) const { return *rgbFromOle(c); }
  void resize(int w, int h) { ASSERT_TRUE(surface.resize(w, h)); }
  void clear() { surface.clearTransparent(0); }
  void setOpaqueBackground(ColorRef rgb) {
    ::SetBkMode(native(), OPAQUE);
    ::SetBkColor(native(), rgb);
  }
  void setTransparentBackground() { ::SetBkMode(native(), TRANSPARENT); }
  // The memory DC has no one to tell.
  void checkDrawingReported() {}

  win32::DibSurface surface;
  HDC dc = 0;
};

TEST_F(SurfaceDC, OnlyPensGoThroughTheObjectCalls) {
  // The surface's own bitmap stays put.
  const std::int32_t bitmap = static_cast<std::int32_t>(
      reinterpret_cast<std::intptr_t>(::GetCurrentObject(native(), OBJ_BITMAP)));
  EXPECT_EQ(SelectObject(dc, bitmap), 0);
  EXPECT_FALSE(DeleteObject(bitmap));
  EXPECT_EQ(::GetObjectType(reinterpret_cast<::HGDIOBJ>(static_cast<std::intptr_t>(bitmap))),
            static_cast<DWORD>(OBJ_BITMAP));
}

}  // namespace
}  // namespace savepane

// The cases both backends share, over the fixture above.
#include "support/GdiCases.h"
