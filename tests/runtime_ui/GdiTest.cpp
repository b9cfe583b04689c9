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

// The shared cases' surface: a 12 x 9 image behind the backend's device
// context (tests/support/GdiCases.h says what they need of it).
class SurfaceDC : public ::testing::Test {
 protected:
  SurfaceDC() { resize(12, 9); }
  ~SurfaceDC() override { qt::deleteSurfaceDC(dc); }

  int width() const { return image.width(); }
  bool painted(int x, int y) const { return alphaAt(image, x, y) != 0; }
  ColorRef rgbAt(int x, int y) const { return test::rgbAt(image, x, y); }
  ColorRef expectedSys(OleColor c) const { return test::sys(c); }
  void resize(int w, int h) {
    if (dc) qt::deleteSurfaceDC(dc);
    image = QImage(w, h, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    dc = qt::createSurfaceDC(&image, [this] { ++changes; });
  }
  void clear() { image.fill(Qt::transparent); }
  void setOpaqueBackground(ColorRef rgb) { qt::setSurfaceDCBackground(dc, true, qt::qColorFromRgb(rgb)); }
  void setTransparentBackground() { qt::setSurfaceDCBackground(dc, false, Qt::white); }
  // Drawing tells the surface's owner, which repaints.
  void checkDrawingReported() { EXPECT_GT(changes, 0); }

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

  // A face the font system has wins over the plain reading; a face mapped
  // to installed faces is asked for by the first of them installed (not by
  // its own name, which sends Qt searching before it takes the mapping).
  QFont::insertSubstitutions(QString::fromUtf16(u"\u5FAE\u8F6F"),
                             {QStringLiteral("No Such Face Anywhere"), QStringLiteral("DejaVu Sans")});
  f.faceBytes = "\xCE\xA2\xC8\xED";  // 微软 in GBK: on no list
  EXPECT_EQ(qFontFromPersisted(f).family(), QStringLiteral("DejaVu Sans"));
  QFont::removeSubstitutions(QString::fromUtf16(u"\u5FAE\u8F6F"));
  // Mapped to none that is installed, it keeps its own name.
  QFont::insertSubstitution(QString::fromUtf16(u"\u5FAE\u8F6F"), QStringLiteral("No Such Face Anywhere"));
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

}  // namespace
}  // namespace savepane

// The cases both backends share, over the fixture above.
#include "support/GdiCases.h"
