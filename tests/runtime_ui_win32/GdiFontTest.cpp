// Persisted fonts as GDI makes them: the request's fields, and CJK faces
// that really draw their glyphs.
#include "runtime/ui/win32/GdiFont.h"

#include <gtest/gtest.h>

#include "runtime/ui/win32/DibSurface.h"

namespace savepane::win32 {
namespace {

PersistedFont font(std::uint32_t size, std::uint16_t weight, std::uint8_t style, std::uint16_t charset,
                   std::string face) {
  PersistedFont f;
  f.sizeTenThousandths = size;
  f.weight = weight;
  f.style = style;
  f.charset = charset;
  f.faceBytes = std::move(face);
  return f;
}

TEST(GdiFontTest, RequestsFollowTheStoredFontAtTheDpi) {
  struct Case {
    PersistedFont stored;
    int dpi;
    FontRequest want;
  };
  const Case cases[] = {
      {font(90000, 400, 0, 0, "Arial"), 96, {-12, 400, false, false, false, 0, u"Arial"}},
      {font(90000, 400, 0, 0, "Arial"), 144, {-18, 400, false, false, false, 0, u"Arial"}},
      // 10.5 pt at 96 dpi is 14 pixels; 0 weight stays "don't care".
      {font(105000, 0, 0, 1, "Arial"), 96, {-14, 0, false, false, false, 1, u"Arial"}},
      {font(120000, 700, 0x02 | 0x04 | 0x08, 0, "Tahoma"), 96, {-16, 700, true, true, true, 0, u"Tahoma"}},
      // The face's bytes are GBK under charset 134.
      {font(90000, 400, 0, 134, "\xCB\xCE\xCC\xE5"), 96, {-12, 400, false, false, false, 134, u"宋体"}},
      {font(90000, 400, 0, 136, "\xB7\x73\xB2\xD3\xA9\xFA\xC5\xE9"), 96, {-12, 400, false, false, false, 136, u"新細明體"}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(fontRequestFor(c.stored, c.dpi), c.want) << c.stored.faceBytes << " at " << c.dpi;
  }
}

// A face without the glyph draws the same empty box for every character;
// the replacement for "宋体" draws each character as itself.
TEST(GdiFontTest, TheSongFaceDrawsChineseGlyphs) {
  const GdiFont song(fontRequestFor(font(120000, 400, 0, 134, "\xCB\xCE\xCC\xE5"), 96));
  ASSERT_TRUE(song);
  const auto draw = [&](std::u16string_view text) {
    DibSurface s;
    s.resize(24, 24);
    s.selectFont(song.handle());
    s.textOut(0, 0, text, 0, true, 0);
    return s.pixels();
  };
  const auto star = draw(u"星"), fall = draw(u"落");
  EXPECT_NE(star, fall);
  int painted = 0;
  for (std::uint32_t p : star) painted += (p >> 24) != 0;
  EXPECT_GT(painted, 20);
}

}  // namespace
}  // namespace savepane::win32
