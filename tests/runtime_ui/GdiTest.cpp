#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QImage>
#include <QPalette>

#include "support/Pixels.h"
#include "runtime/ui/Gdi.h"
#include "runtime/ui/UserControlHost.h"
#include "runtime/ui/qt/QtAccess.h"

namespace savepane {
namespace {

using test::alphaAt;
using test::rgbAt;

class SurfaceDC : public ::testing::Test {
 protected:
  SurfaceDC() : image(12, 9, QImage::Format_ARGB32_Premultiplied) {
    image.fill(Qt::transparent);
    dc = qt::createSurfaceDC(&image, [this] { ++changes; });
  }
  ~SurfaceDC() override { qt::deleteSurfaceDC(dc); }

  // Pixels painted, as a text picture: '#' for `rgb`, '.' for untouched.
  std::string row(int y, ColorRef rgb) const {
    std::string s;
    for (int x = 0; x < image.width(); ++x)
      s += alphaAt(image, x, y) == 0 ? '.' : (rgbAt(image, x, y) == rgb ? '#' : '?');
    return s;
  }

  QImage image;
  HDC dc = 0;
  int changes = 0;
};

// Fonts show as the runtime shows them: weight 0 at normal weight, no face
// in the default sans face, an ANSI face name in the code page that names
// a face the system has.
TEST(PersistedFontOnScreen, ShowsAsTheRuntimeShowsIt) {
  PersistedFont f;
  f.weight = 0;
  f.faceBytes = "";
  const QFont none = qFontFromPersisted(f);
  EXPECT_EQ(none.weight(), QFont::Normal);
  EXPECT_EQ(none.family(), QFont().family());
  EXPECT_DOUBLE_EQ(none.pointSizeF(), 9.0);

  f.weight = 700;
  f.faceBytes = "\xCB\xCE\xCC\xE5";  // 宋体 in GBK, stored under charset 0
  const QFont song = qFontFromPersisted(f);
  EXPECT_EQ(song.weight(), QFont::Bold);
  EXPECT_EQ(song.family(), QString::fromUtf16(u"\u5B8B\u4F53"));
  EXPECT_EQ(f.faceBytes, "\xCB\xCE\xCC\xE5");

  // A face the font system has wins over the plain reading.
  QFont::insertSubstitution(QString::fromUtf16(u"\u5FAE\u8F6F"), QStringLiteral("DejaVu Sans"));
  f.faceBytes = "\xCE\xA2\xC8\xED";  // 微软 in GBK: on no list
  EXPECT_EQ(qFontFromPersisted(f).family(), QString::fromUtf16(u"\u5FAE\u8F6F"));
  QFont::removeSubstitutions(QString::fromUtf16(u"\u5FAE\u8F6F"));
}

TEST(OleTranslateColor, PlainColoursPassAndSystemColoursFollowThePalette) {
  ColorRef out = 0x12345678;
  EXPECT_EQ(OleTranslateColor(0x00CFCFCF, 0, &out), kOleOk);
  EXPECT_EQ(out, 0x00CFCFCFu);

  const QPalette p = QGuiApplication::palette();
  const struct {
    OleColor color;
    QPalette::ColorRole role;
  } cases[] = {
      {0x80000005, QPalette::Base},       {0x80000008, QPalette::WindowText},
      {0x8000000F, QPalette::Button},     {0x80000010, QPalette::Dark},
      {0x80000012, QPalette::ButtonText}, {0x80000014, QPalette::Light},
      {0x80000015, QPalette::Shadow},     {0x80000016, QPalette::Midlight},
  };
  for (const auto& c : cases) {
    ASSERT_EQ(OleTranslateColor(c.color, 0, &out), kOleOk) << std::hex << c.color;
    EXPECT_EQ(out, qt::rgbFromQColor(p.color(c.role))) << std::hex << c.color;
  }
}

TEST(OleTranslateColor, UnknownColoursFailAndLeaveTheResult) {
  for (OleColor bad : {0x80000063u, 0x800000FFu, 0x80010008u, 0x01000001u, 0xFF000000u}) {
    ColorRef out = 0xABCDEF;
    EXPECT_EQ(OleTranslateColor(bad, 0, &out), kOleInvalidArg) << std::hex << bad;
    EXPECT_EQ(out, 0xABCDEFu);
  }
}

TEST_F(SurfaceDC, LineToStopsBeforeItsEndPointWhichBecomesCurrent) {
  const HPEN pen = CreatePen(PS_SOLID, 1, 0x0000FF);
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
  EXPECT_GT(changes, 0);
  EXPECT_EQ(SelectObject(dc, stock), pen);
  EXPECT_TRUE(DeleteObject(pen));
}

TEST_F(SurfaceDC, PenStylesDashDotNullAndOpaqueGaps) {
  QImage wide(40, 3, QImage::Format_ARGB32_Premultiplied);
  wide.fill(Qt::transparent);
  // A surface of its own, wide enough for the dash patterns.
  const HDC dc = qt::createSurfaceDC(&wide, [] {});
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
    for (int x = 0; x < wide.width(); ++x) s += alphaAt(wide, x, y) ? '#' : '.';
    return s;
  };
  draw(PS_DASH, 1, 0);
  EXPECT_EQ(painted(0), "##################......################");
  draw(PS_DOT, 1, 1);
  EXPECT_EQ(painted(1), "###...###...###...###...###...###...###.");
  draw(PS_NULL, 1, 2);
  EXPECT_EQ(painted(2), std::string(40, '.'));

  // An opaque background fills the gaps; a styled pen wider than 1 is solid.
  wide.fill(Qt::transparent);
  qt::setSurfaceDCBackground(dc, true, QColor(0, 0, 255));
  draw(PS_DOT, 1, 0);
  EXPECT_EQ(rgbAt(wide, 4, 0), 0xFF0000u);
  EXPECT_EQ(rgbAt(wide, 1, 0), 0x00FF00u);
  qt::setSurfaceDCBackground(dc, false, Qt::white);
  wide.fill(Qt::transparent);
  draw(PS_DASH, 2, 1);
  EXPECT_EQ(painted(1).substr(17, 8), "########");
  qt::deleteSurfaceDC(dc);
}

TEST_F(SurfaceDC, PenHandlesFailWhereThePlatformFails) {
  EXPECT_EQ(CreatePen(7, 1, 0), 0);
  EXPECT_EQ(CreatePen(-1, 1, 0), 0);
  EXPECT_EQ(SelectObject(dc, 0), 0);
  EXPECT_FALSE(DeleteObject(0));
  const HPEN pen = CreatePen(PS_INSIDEFRAME, 1, 0);
  const HGDIOBJ old = SelectObject(dc, pen);
  EXPECT_FALSE(DeleteObject(pen));  // still selected
  EXPECT_FALSE(DeleteObject(old));  // the stock pen
  SelectObject(dc, old);
  EXPECT_TRUE(DeleteObject(pen));
  EXPECT_FALSE(DeleteObject(pen));
  EXPECT_EQ(SelectObject(dc, pen), 0);
  EXPECT_FALSE(LineTo(0, 1, 1));
  EXPECT_FALSE(DrawEdge(0, nullptr, EDGE_RAISED, BF_RECT));
}

TEST(InflateRect, GrowsAndShrinksEverySide) {
  RECT r{2, 3, 10, 8};
  ASSERT_TRUE(InflateRect(&r, -1, -2));
  EXPECT_EQ(r, (RECT{3, 5, 9, 6}));
  ASSERT_TRUE(InflateRect(&r, 4, 0));
  EXPECT_EQ(r, (RECT{-1, 5, 13, 6}));
  EXPECT_FALSE(InflateRect(nullptr, 1, 1));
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
    const ColorRef TL = test::sys(tl), BR = test::sys(br);
    EXPECT_EQ(rgbAt(image, l, t), TL) << "top-left corner";
    EXPECT_EQ(rgbAt(image, (l + rr) / 2, t), TL) << "top";
    EXPECT_EQ(rgbAt(image, l, (t + b) / 2), TL) << "left";
    EXPECT_EQ(rgbAt(image, rr, t), BR) << "top-right corner goes to the bottom-right colour";
    EXPECT_EQ(rgbAt(image, l, b), BR) << "bottom-left corner goes to the bottom-right colour";
    EXPECT_EQ(rgbAt(image, rr, b), BR);
    EXPECT_EQ(rgbAt(image, (l + rr) / 2, b), BR) << "bottom";
    EXPECT_EQ(rgbAt(image, rr, (t + b) / 2), BR) << "right";
  };
  ringCheck(1, 1, 10, 7, c.outerTL, c.outerBR);
  if (c.innerTL) {
    ringCheck(2, 2, 9, 6, c.innerTL, c.innerBR);
  } else {
    EXPECT_EQ(alphaAt(image, 2, 2), 0) << "a thin edge has one ring";
    EXPECT_EQ(alphaAt(image, 9, 6), 0);
  }
  EXPECT_EQ(alphaAt(image, 3, 3), 0) << "the middle is not filled";
  EXPECT_EQ(alphaAt(image, 0, 0), 0) << "nothing outside the rectangle";
  EXPECT_EQ(alphaAt(image, 11, 8), 0);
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
