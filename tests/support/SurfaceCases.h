#pragma once
// A custom control's retained surface through the interface alone, as both
// backends' suites run it: its size in the holding window's twips, the
// background it is cleared with, the surface's own drawing and the GDI
// calls on its device context, all read back with surfaceImage().
// A runner includes it with the interface headers before <windows.h>,
// whose macros share the interface's names.
#include <gtest/gtest.h>

#include <cstdint>

#include "runtime/ui/Form.h"
#include "runtime/ui/Gdi.h"
#include "runtime/ui/SystemColors.h"
#include "runtime/ui/Twips.h"
#include "runtime/ui/UserControlHost.h"

namespace savepane {
namespace {

inline std::uint32_t opaque(ColorRef rgb) {
  return 0xFF000000u | ((rgb & 0xFF) << 16) | (rgb & 0xFF00) | ((rgb >> 16) & 0xFF);
}

// A control on a form, `w` by `h` pixels, placed in the form's twips.
struct PlacedHost {
  PlacedHost(int w, int h) {
    form.setOuterWidthTwips(6000);
    form.setOuterHeightTwips(6000);
    host = new UserControlHost(&form);
    host->setAmbientUserMode(true);
    host->setExtenderRect(150, 150, w * twipsPerScreenPixel(), h * twipsPerScreenPixel());
  }
  Form form;
  UserControlHost* host = nullptr;
};

TEST(SurfaceCases, TheSurfaceIsThePlacesPixelsClearedToTheFaceColour) {
  for (const auto& [w, h] : {std::pair{40, 20}, std::pair{7, 31}}) {
    PlacedHost placed(w, h);
    UserControlHost& c = *placed.host;
    ASSERT_EQ(c.width(), w);
    ASSERT_EQ(c.height(), h);
    const PixelImage img = c.surfaceImage();
    ASSERT_EQ(img.width, w);
    ASSERT_EQ(img.height, h);
    EXPECT_EQ(img.pixel(w / 2, h / 2), opaque(*rgbFromOle(kSysButtonFace)));
    EXPECT_EQ(img.pixel(w - 1, h - 1), opaque(*rgbFromOle(kSysButtonFace)));
  }
}

TEST(SurfaceCases, LinesAndOutlinesPaintBothEndsAndTheGdiPenStopsShort) {
  PlacedHost placed(40, 20);
  UserControlHost& c = *placed.host;
  ASSERT_TRUE(c.line(2, 2, 8, 2, 0x0000FF));
  ASSERT_TRUE(c.outline(10, 10, 14, 13, 0x00FF00));
  const HPEN pen = CreatePen(PS_SOLID, 1, 0xFF0000);
  const HGDIOBJ previous = SelectObject(c.hDC(), pen);
  MoveToEx(c.hDC(), 3, 5, nullptr);
  LineTo(c.hDC(), 9, 5);
  SelectObject(c.hDC(), previous);
  DeleteObject(pen);

  const PixelImage img = c.surfaceImage();
  for (int x = 2; x <= 8; ++x) EXPECT_EQ(img.rgbAt(x, 2), 0x0000FFu) << x;
  EXPECT_NE(img.rgbAt(9, 2), 0x0000FFu);
  for (const auto& [x, y] : {std::pair{10, 10}, {14, 10}, {10, 13}, {14, 13}, {12, 13}})
    EXPECT_EQ(img.rgbAt(x, y), 0x00FF00u) << x << ", " << y;
  EXPECT_NE(img.rgbAt(12, 11), 0x00FF00u) << "an outline is not filled";
  for (int x = 3; x < 9; ++x) EXPECT_EQ(img.rgbAt(x, 5), 0xFF0000u) << x;
  EXPECT_NE(img.rgbAt(9, 5), 0xFF0000u);

  c.clear();
  EXPECT_EQ(c.surfaceImage().pixel(4, 2), opaque(*rgbFromOle(kSysButtonFace)));
  EXPECT_EQ(c.pen(), (SurfacePoint{0, 0}));
}

TEST(SurfaceCases, ARaisedEdgeTakesTheSystemsThreeDColours) {
  PlacedHost placed(40, 20);
  UserControlHost& c = *placed.host;
  RECT r{0, 0, c.width(), c.height()};
  ASSERT_TRUE(DrawEdge(c.hDC(), &r, EDGE_RAISED, BF_RECT));
  const PixelImage img = c.surfaceImage();
  // Light outside and highlight inside on the top and left, the dark shadow
  // outside and the shadow inside on the bottom and right.
  EXPECT_EQ(img.rgbAt(0, 0), *systemColor(COLOR_3DLIGHT));
  EXPECT_EQ(img.rgbAt(20, 1), *systemColor(COLOR_BTNHIGHLIGHT));
  EXPECT_EQ(img.rgbAt(39, 19), *systemColor(COLOR_3DDKSHADOW));
  EXPECT_EQ(img.rgbAt(38, 10), *systemColor(COLOR_BTNSHADOW));
}

TEST(SurfaceCases, ColoursThatDoNotTranslateAndUnknownStylesAreRefusedAndChangeNothing) {
  PlacedHost placed(10, 10);
  UserControlHost& c = *placed.host;
  ASSERT_TRUE(c.setSurfaceForeColor(0x00123456));
  ASSERT_TRUE(c.setSurfaceBackColor(0x00654321));
  for (const OleColor bad : {OleColor{0x01000000}, OleColor{0x80000100}, OleColor{0x800000FF}}) {
    EXPECT_FALSE(c.setSurfaceForeColor(bad)) << std::hex << bad;
    EXPECT_FALSE(c.setSurfaceBackColor(bad)) << std::hex << bad;
  }
  EXPECT_EQ(c.surfaceForeColor(), 0x00123456u);
  EXPECT_EQ(c.surfaceBackColor(), 0x00654321u);
  for (const int style : {-1, 2}) EXPECT_FALSE(c.setSurfaceBackStyle(style)) << style;
  EXPECT_EQ(c.surfaceBackStyle(), 1);
  c.clear();
  EXPECT_EQ(c.surfaceImage().rgbAt(5, 5), 0x00654321u);
}

}  // namespace
}  // namespace savepane
