#pragma once
// The interface's pens, lines, edges and focus rings, drawn and read back:
// one set of cases that both backends' suites run over their own surfaces.
//
// Include this after defining, in the same anonymous namespace, a fixture
//   class SurfaceDC : public ::testing::Test
// whose surface starts 12 x 9 and transparent, with styled pens leaving
// their gaps alone, and which has
//   HDC dc;                                // the surface's device context
//   int width() const;
//   bool painted(int x, int y) const;      // anything drawn there
//   ColorRef rgbAt(int x, int y) const;    // 0x00BBGGRR read back
//   ColorRef expectedSys(OleColor) const;  // what a system colour shows as
//   void resize(int w, int h);             // a fresh transparent surface
//   void clear();                          // all transparent again
//   void setOpaqueBackground(ColorRef);    // gaps of styled pens filled
//   void setTransparentBackground();
//   void checkDrawingReported();           // the backend's own notice, if any
#include <gtest/gtest.h>

#include <string>

#include "runtime/ui/Form.h"
#include "runtime/ui/Gdi.h"
#include "runtime/ui/SystemColors.h"
#include "runtime/ui/UserControlHost.h"

namespace savepane {
namespace {

TEST_F(SurfaceDC, LineToStopsBeforeItsEndPointWhichBecomesCurrent) {
  // Pixels painted, as a text picture: '#' for `rgb`, '.' for untouched.
  auto row = [&](int y, ColorRef rgb) {
    std::string s;
    for (int x = 0; x < width(); ++x) s += !painted(x, y) ? '.' : (rgbAt(x, y) == rgb ? '#' : '?');
    return s;
  };
  const HPEN pen = CreatePen(PS_SOLID, 1, 0x0000FF);
  ASSERT_NE(pen, 0);
  const HGDIOBJ stock = SelectObject(dc, pen);
  ASSERT_NE(stock, 0);
  POINT previous{-1, -1};
  ASSERT_TRUE(MoveToEx(dc, 1, 1, &previous));
  EXPECT_EQ(previous, (POINT{0, 0}));
  ASSERT_TRUE(LineTo(dc, 6, 1));
  ASSERT_TRUE(LineTo(dc, 6, 4));
  EXPECT_EQ(row(1, 0x0000FF), ".######.....");  // (6, 1) is the next line's start
  EXPECT_EQ(row(3, 0x0000FF), "......#.....");
  EXPECT_EQ(row(4, 0x0000FF), "............");  // the last end point stays unpainted
  MoveToEx(dc, 0, 0, &previous);
  EXPECT_EQ(previous, (POINT{6, 4}));
  checkDrawingReported();
  EXPECT_EQ(SelectObject(dc, stock), pen);
  EXPECT_TRUE(DeleteObject(pen));
}

TEST_F(SurfaceDC, PenStylesDashDotNullAndOpaqueGaps) {
  resize(40, 3);  // wide enough for the dash patterns
  auto draw = [&](int style, int width, int y) {
    const HPEN pen = CreatePen(style, width, 0x00FF00);
    const HGDIOBJ old = SelectObject(dc, pen);
    MoveToEx(dc, 0, y, nullptr);
    LineTo(dc, 40, y);
    SelectObject(dc, old);
    DeleteObject(pen);
  };
  auto painted = [&](int y) {
    std::string s;
    for (int x = 0; x < width(); ++x) s += this->painted(x, y) ? '#' : '.';
    return s;
  };
  draw(PS_DASH, 1, 0);
  EXPECT_EQ(painted(0), "##################......################");
  draw(PS_DOT, 1, 1);
  EXPECT_EQ(painted(1), "###...###...###...###...###...###...###.");
  draw(PS_NULL, 1, 2);
  EXPECT_EQ(painted(2), std::string(40, '.'));

  // An opaque background fills the gaps; a styled pen wider than 1 is solid.
  clear();
  setOpaqueBackground(0xFF0000);
  draw(PS_DOT, 1, 0);
  EXPECT_EQ(rgbAt(4, 0), 0xFF0000u);
  EXPECT_EQ(rgbAt(1, 0), 0x00FF00u);
  setTransparentBackground();
  clear();
  draw(PS_DASH, 2, 1);
  EXPECT_EQ(painted(1).substr(17, 8), "########");
}

TEST_F(SurfaceDC, PenHandlesFailWhereThePlatformFails) {
  EXPECT_EQ(CreatePen(7, 1, 0), 0);
  EXPECT_EQ(CreatePen(-1, 1, 0), 0);
  EXPECT_EQ(SelectObject(dc, 0), 0);
  EXPECT_FALSE(DeleteObject(0));
  const HPEN pen = CreatePen(PS_INSIDEFRAME, 1, 0);
  const HGDIOBJ old = SelectObject(dc, pen);
  ASSERT_NE(old, 0);
  EXPECT_FALSE(DeleteObject(pen));  // still selected
  EXPECT_FALSE(DeleteObject(old));  // the stock pen
  SelectObject(dc, old);
  EXPECT_TRUE(DeleteObject(pen));
  EXPECT_FALSE(DeleteObject(pen));
  EXPECT_EQ(SelectObject(dc, pen), 0);
  EXPECT_FALSE(LineTo(0, 1, 1));
  EXPECT_FALSE(MoveToEx(0, 1, 1, nullptr));
  RECT r{0, 0, 4, 4};
  EXPECT_FALSE(DrawEdge(0, &r, EDGE_RAISED, BF_RECT));
  EXPECT_FALSE(DrawEdge(0, nullptr, EDGE_RAISED, BF_RECT));
  EXPECT_FALSE(DrawEdge(dc, nullptr, EDGE_RAISED, BF_RECT));
}

TEST(InflateRect, GrowsAndShrinksEverySide) {
  RECT r{2, 3, 10, 8};
  ASSERT_TRUE(InflateRect(&r, -1, -2));
  EXPECT_EQ(r, (RECT{3, 5, 9, 6}));
  ASSERT_TRUE(InflateRect(&r, 4, 0));
  EXPECT_EQ(r, (RECT{-1, 5, 13, 6}));
  EXPECT_FALSE(InflateRect(nullptr, 1, 1));
}

// The focus ring on a control's surface, read back as the control's
// image: every other ring pixel's colour inverted, every pixel as opaque as
// before, and a second ring the same call takes away.
TEST(FocusRing, InvertsEveryOtherRingPixelAndKeepsTheSurfaceOpaque) {
  Form form;
  form.setOuterWidthTwips(4500);  // room for the whole surface
  form.setOuterHeightTwips(3000);
  auto* host = new UserControlHost(&form);
  host->setAutoRedraw(true);
  host->setGeometry({0, 0, 12, 9});
  // A hidden window's surface takes its size when it is first needed.
  ASSERT_EQ(host->surfaceImage().height, 9);
  constexpr ColorRef kFace = 0x00336699;
  constexpr std::uint32_t kFaceArgb = 0xFF996633u, kInvertedArgb = 0xFF6699CCu;
  ASSERT_TRUE(host->setSurfaceBackColor(kFace));
  ASSERT_TRUE(host->setSurfaceBackStyle(1));
  host->clear();
  ASSERT_TRUE(host->focusRect(9, 7, 2, 1));  // corners in either order
  // '#' inverted, '.' the face, '?' anything else (a transparent dot too).
  auto picture = [](const PixelImage& image) {
    std::string rows;
    for (int y = 0; y < image.height; ++y) {
      for (int x = 0; x < image.width; ++x) {
        const std::uint32_t p = image.pixel(x, y);
        rows += p == kInvertedArgb ? '#' : p == kFaceArgb ? '.' : '?';
      }
      rows += '\n';
    }
    return rows;
  };
  EXPECT_EQ(picture(host->surfaceImage()),
            "............\n"
            "...#.#.#.#..\n"
            "..#.........\n"
            ".........#..\n"
            "..#.........\n"
            ".........#..\n"
            "..#.........\n"
            "...#.#.#.#..\n"
            "............\n");
  host->focusRect(2, 1, 9, 7);
  std::string face;
  for (int y = 0; y < 9; ++y) face += "............\n";
  EXPECT_EQ(picture(host->surfaceImage()), face);
}

// Rings and their colours per edge kind: outer (top-left, bottom-right) and
// inner; 0 for a ring not drawn.
struct EdgeCase {
  unsigned edge;
  OleColor outerTL, outerBR, innerTL, innerBR;
};

class DrawEdgeKinds : public SurfaceDC, public ::testing::WithParamInterface<EdgeCase> {};

TEST_P(DrawEdgeKinds, RingsColoursAndCorners) {
  const EdgeCase c = GetParam();
  RECT r{1, 1, 11, 8};  // right- and bottom-exclusive: pixels 1..10 x 1..7
  ASSERT_TRUE(DrawEdge(dc, &r, c.edge, BF_RECT));
  EXPECT_EQ(r, (RECT{1, 1, 11, 8}));
  auto ringCheck = [&](int l, int t, int rr, int b, OleColor tl, OleColor br) {
    const ColorRef TL = expectedSys(tl), BR = expectedSys(br);
    EXPECT_EQ(rgbAt(l, t), TL) << "top-left corner";
    EXPECT_EQ(rgbAt((l + rr) / 2, t), TL) << "top";
    EXPECT_EQ(rgbAt(l, (t + b) / 2), TL) << "left";
    EXPECT_EQ(rgbAt(rr, t), BR) << "top-right corner goes to the bottom-right colour";
    EXPECT_EQ(rgbAt(l, b), BR) << "bottom-left corner goes to the bottom-right colour";
    EXPECT_EQ(rgbAt(rr, b), BR);
    EXPECT_EQ(rgbAt((l + rr) / 2, b), BR) << "bottom";
    EXPECT_EQ(rgbAt(rr, (t + b) / 2), BR) << "right";
  };
  ringCheck(1, 1, 10, 7, c.outerTL, c.outerBR);
  if (c.innerTL) {
    ringCheck(2, 2, 9, 6, c.innerTL, c.innerBR);
  } else {
    EXPECT_FALSE(painted(2, 2)) << "a thin edge has one ring";
    EXPECT_FALSE(painted(9, 6));
  }
  EXPECT_FALSE(painted(3, 3)) << "the middle is not filled";
  EXPECT_FALSE(painted(0, 0)) << "nothing outside the rectangle";
  EXPECT_FALSE(painted(11, 8));
}

INSTANTIATE_TEST_SUITE_P(
    AllSix, DrawEdgeKinds,
    ::testing::Values(EdgeCase{EDGE_SUNKEN, kSysButtonShadow, kSys3DHighlight, kSys3DDarkShadow, kSys3DLight},
                      EdgeCase{EDGE_RAISED, kSys3DLight, kSys3DDarkShadow, kSys3DHighlight, kSysButtonShadow},
                      EdgeCase{EDGE_ETCHED, kSysButtonShadow, kSys3DHighlight, kSys3DHighlight, kSysButtonShadow},
                      EdgeCase{EDGE_BUMP, kSys3DLight, kSys3DDarkShadow, kSys3DDarkShadow, kSys3DLight},
                      EdgeCase{BDR_SUNKENOUTER, kSysButtonShadow, kSys3DHighlight, 0, 0},
                      EdgeCase{BDR_RAISEDINNER, kSys3DHighlight, kSysButtonShadow, 0, 0}));

}  // namespace
}  // namespace savepane
