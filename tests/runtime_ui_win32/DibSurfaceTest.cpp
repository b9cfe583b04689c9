// The retained surface on real GDI: what lines, edges, text and blits paint,
// read back pixel by pixel.
#include "runtime/ui/win32/DibSurface.h"

#include <windows.h>

#include <gtest/gtest.h>

namespace savepane::win32 {
namespace {

constexpr std::uint32_t argb(ColorRef c) {
  return 0xFF000000u | ((c & 0xFF) << 16) | (c & 0xFF00) | ((c >> 16) & 0xFF);
}
std::uint32_t sys(int index) { return argb(::GetSysColor(index)); }

TEST(DibSurfaceTest, LinesPaintBothEndsAndLeaveTheRestTransparent) {
  DibSurface s;
  ASSERT_TRUE(s.resize(8, 6));
  ASSERT_TRUE(s.line(1, 1, 5, 1, 0x0000FF));
  for (int x = 1; x <= 5; ++x) EXPECT_EQ(s.pixel(x, 1), argb(0x0000FF)) << x;
  EXPECT_EQ(s.pixel(0, 1), 0u);
  EXPECT_EQ(s.pixel(6, 1), 0u);
  EXPECT_FALSE(s.painted(3, 3));

  ASSERT_TRUE(s.outline(0, 2, 7, 5, 0xCFCFCF));
  for (auto [x, y] : {std::pair{0, 2}, {7, 2}, {0, 5}, {7, 5}, {3, 2}, {3, 5}, {0, 4}, {7, 3}})
    EXPECT_EQ(s.pixel(x, y), 0xFFCFCFCFu) << x << "," << y;
  EXPECT_FALSE(s.painted(3, 3));
}

TEST(DibSurfaceTest, FillIsOpaqueAndAResizeStartsTransparent) {
  DibSurface s;
  ASSERT_TRUE(s.resize(3, 2));
  s.fill(0x112233);
  for (std::uint32_t p : s.pixels()) EXPECT_EQ(p, 0xFF332211u);
  ASSERT_TRUE(s.resize(4, 4));
  for (std::uint32_t p : s.pixels()) EXPECT_EQ(p, 0u);
  EXPECT_EQ(s.pixels().size(), 16u);
  // Refused sizes leave no image rather than a stale one.
  EXPECT_TRUE(s.resize(0, 5));
  EXPECT_EQ(s.width(), 0);
  EXPECT_TRUE(s.pixels().empty());
  EXPECT_FALSE(s.line(0, 0, 1, 1, 0));
}

// Each ring of an edge, outer and inner, on the top-left and bottom-right
// sides, in the system's 3-D colours.
TEST(DibSurfaceTest, EdgesDrawTheirRingsInTheSystemColours) {
  struct Case {
    unsigned edge;
    int outerTopLeft, outerBottomRight, innerTopLeft, innerBottomRight;  // -1: ring not drawn
  };
  const Case cases[] = {
      {EDGE_RAISED, COLOR_3DLIGHT, COLOR_3DDKSHADOW, COLOR_BTNHIGHLIGHT, COLOR_BTNSHADOW},
      {EDGE_SUNKEN, COLOR_BTNSHADOW, COLOR_BTNHIGHLIGHT, COLOR_3DDKSHADOW, COLOR_3DLIGHT},
      {EDGE_ETCHED, COLOR_BTNSHADOW, COLOR_BTNHIGHLIGHT, COLOR_BTNHIGHLIGHT, COLOR_BTNSHADOW},
      {EDGE_BUMP, COLOR_3DLIGHT, COLOR_3DDKSHADOW, COLOR_3DDKSHADOW, COLOR_3DLIGHT},
      {BDR_SUNKENOUTER, COLOR_BTNSHADOW, COLOR_BTNHIGHLIGHT, -1, -1},
      // An inner ring alone sits on the outermost pixels.
      {BDR_RAISEDINNER, COLOR_BTNHIGHLIGHT, COLOR_BTNSHADOW, -1, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.edge);
    DibSurface s;
    ASSERT_TRUE(s.resize(12, 9));
    RECT r{0, 0, 12, 9};
    ASSERT_TRUE(::DrawEdge(reinterpret_cast<HDC>(s.dc()), &r, c.edge, BF_RECT));
    EXPECT_EQ(s.pixel(4, 0), sys(c.outerTopLeft));
    EXPECT_EQ(s.pixel(0, 4), sys(c.outerTopLeft));
    EXPECT_EQ(s.pixel(4, 8), sys(c.outerBottomRight));
    EXPECT_EQ(s.pixel(11, 4), sys(c.outerBottomRight));
    // The corners shared by a top/left and a bottom/right side.
    EXPECT_EQ(s.pixel(11, 0), sys(c.outerBottomRight));
    EXPECT_EQ(s.pixel(0, 8), sys(c.outerBottomRight));
    if (c.innerTopLeft < 0) {
      EXPECT_FALSE(s.painted(4, 1));
      EXPECT_FALSE(s.painted(4, 7));
    } else {
      EXPECT_EQ(s.pixel(4, 1), sys(c.innerTopLeft));
      EXPECT_EQ(s.pixel(1, 4), sys(c.innerTopLeft));
      EXPECT_EQ(s.pixel(4, 7), sys(c.innerBottomRight));
      EXPECT_EQ(s.pixel(10, 4), sys(c.innerBottomRight));
    }
    EXPECT_FALSE(s.painted(5, 4));  // the inside stays clear
  }
}

TEST(DibSurfaceTest, TextPaintsInsideItsExtentOnly) {
  DibSurface s;
  ASSERT_TRUE(s.resize(60, 30));
  const TextExtent extent = s.textExtent(u"Wg");
  ASSERT_GT(extent.width, 0);
  ASSERT_GT(extent.height, 0);
  EXPECT_EQ(s.textOut(5, 3, u"Wg", 0x000000, true, 0), 5 + extent.width);
  int inside = 0;
  for (int y = 0; y < 30; ++y)
    for (int x = 0; x < 60; ++x) {
      const bool within = x >= 5 && x < 5 + extent.width && y >= 3 && y < 3 + extent.height;
      if (s.painted(x, y)) {
        EXPECT_TRUE(within) << x << "," << y;
        ++inside;
      }
    }
  EXPECT_GT(inside, 10);
  // An opaque text background fills its whole cell.
  s.clearTransparent(0);
  s.textOut(0, 0, u"Wg", 0x000000, false, 0x00FF00);
  EXPECT_EQ(s.pixel(extent.width - 1, extent.height - 1) >> 24, 0xFFu);
  EXPECT_FALSE(s.painted(extent.width, extent.height));
}

TEST(DibSurfaceTest, ComposingBlendsTransparentPartsOverTheTarget) {
  DibSurface back, front;
  ASSERT_TRUE(back.resize(6, 4));
  back.fill(0xFFFFFF);
  ASSERT_TRUE(front.resize(6, 4));
  front.line(0, 1, 5, 1, 0x0000FF);
  // Half-covering picture pixels blend too.
  front.drawPixels(0, 3, 1, 1, {0x800000FFu});
  front.composeOnto(back, 0, 0);
  EXPECT_EQ(back.pixel(2, 1), argb(0x0000FF));
  EXPECT_EQ(back.pixel(2, 0), 0xFFFFFFFFu);
  EXPECT_EQ(back.pixel(2, 2), 0xFFFFFFFFu);
  const std::uint32_t half = back.pixel(0, 3);
  EXPECT_EQ(half >> 24, 0xFFu);
  EXPECT_NEAR(static_cast<int>(half & 0xFF), 255, 2);           // blue stays full
  EXPECT_NEAR(static_cast<int>((half >> 16) & 0xFF), 127, 3);  // red halfway to white
  // Offset, and cut at the target's edge.
  DibSurface target;
  ASSERT_TRUE(target.resize(6, 4));
  target.fill(0);
  front.composeOnto(target, 2, -1);
  EXPECT_EQ(target.pixel(2, 0), argb(0x0000FF));
  EXPECT_EQ(target.pixel(5, 0), argb(0x0000FF));
  EXPECT_EQ(target.pixel(1, 0), 0xFF000000u);
  EXPECT_EQ(target.pixel(2, 1), 0xFF000000u);
}

}  // namespace
}  // namespace savepane::win32
