/*
 * Pins how a stored value turns into a number or a text, and how a persisted font's face bytes
 * become a name. Conversions return an optional, so a kind that has no number stays distinct from
 * 0 and a comparison that cannot be made stays distinct from false. Number texts are expected to
 * keep the exact value, which is why currency and decimal are checked at the limits of their
 * integer storage. Font names are decoded by charset, with a guess among code pages where the
 * charset does not settle it.
 */
#include "runtime/core/RawValue.h"

#include <gtest/gtest.h>

namespace savepane {
namespace {

TEST(RawValue, ComparesWithNumbersNumerically) {
  EXPECT_EQ(RawValue::text(u"1").equalsNumber(1), true);
  EXPECT_EQ(RawValue::text(u" 1.0 ").equalsNumber(1), true);
  // The result is an optional bool, and nullopt equals neither true nor false, so this line also
  // proves that the comparison took place.
  EXPECT_EQ(RawValue::text(u"2").equalsNumber(1), false);
  EXPECT_EQ(RawValue().equalsNumber(0), true);  // empty counts as 0
  EXPECT_EQ(RawValue::single(1.0f).equalsNumber(1), true);
  EXPECT_EQ(RawValue::int32(-1).equalsNumber(-1), true);
  EXPECT_EQ(RawValue::boolean(true).equalsNumber(-1), true);
  // A failed comparison is not "false".
  EXPECT_EQ(RawValue::text(u"abc").equalsNumber(0), std::nullopt);
  // An empty text is not the empty value: the value without a type counts as 0, but a text without
  // digits cannot be compared.
  EXPECT_EQ(RawValue::text(u"").equalsNumber(0), std::nullopt);
  EXPECT_EQ(RawValue::picture({}).equalsNumber(0), std::nullopt);
}

TEST(RawValue, ConvertsToText) {
  EXPECT_EQ(RawValue().toText(), u"");
  EXPECT_EQ(RawValue::single(10140.0f).toText(), u"10140");
  EXPECT_EQ(RawValue::int16(-5).toText(), u"-5");
  // Built with its length so that the two NULs belong to the string; toText must hand them on and
  // not stop at the first.
  const std::u16string withNuls(u"ab\0\0", 4);
  EXPECT_EQ(RawValue::text(withNuls).toText(), withNuls);
  EXPECT_FALSE(RawValue::font({}).toText().has_value());
}

// Builds a 96-bit magnitude from low and high, so high = 1 with low = 0 is 2^64. The sign is a
// separate flag, and scale is the number of decimal places: 150 with scale 2 and the flag set is
// -1.50.
DecimalValue decimal(std::uint64_t low, std::uint8_t scale, bool negative = false, std::uint32_t high = 0) {
  DecimalValue d;
  d.low = low;
  d.high = high;
  d.scale = scale;
  d.sign = negative ? DecimalValue::kNegative : 0;
  return d;
}

// Every numeric kind gives its number, and a number text that reads back as
// that same number (sizes and places are read through their texts).
TEST(RawValue, EveryNumericKindIsItsNumber) {
  // The number text follows the storage: currency counts ten-thousandths, so 32500 is 3.25, and a
  // decimal keeps its scale, so 150 with scale 2 ends in a zero. A boolean gives -1 or 0 here
  // although its toText is a word.
  const struct {
    RawValue value;
    double number;
    std::u16string numberText;
  } cases[] = {
      {RawValue::int16(-7), -7, u"-7"},
      {RawValue::int32(6773), 6773, u"6773"},
      {RawValue::single(10140.0f), 10140, u"10140"},
      {RawValue::real(10140.0), 10140, u"10140"},
      {RawValue::real(0.1), 0.1, u"0.1"},
      {RawValue::real(1e20), 1e20, u"1e+20"},
      {RawValue::currency(Currency{32500}), 3.25, u"3.25"},
      {RawValue::currency(Currency{-1}), -0.0001, u"-0.0001"},
      {RawValue::date(DateValue{45992.5}), 45992.5, u"45992.5"},
      {RawValue::decimal(decimal(11, 1)), 1.1, u"1.1"},
      {RawValue::decimal(decimal(150, 2, true)), -1.5, u"-1.50"},
      {RawValue::decimal(decimal(0, 0, false, 1)), 18446744073709551616.0, u"18446744073709551616"},
      {RawValue::byte(255), 255, u"255"},
      {RawValue::boolean(true), -1, u"-1"},
      {RawValue::boolean(false), 0, u"0"},
  };
  for (const auto& c : cases) {
    // Compared exactly, without a tolerance: 11 with scale 1 must give the very double that the
    // literal 1.1 gives.
    EXPECT_EQ(c.value.toNumber(), c.number) << std::string(c.value.typeName().begin(), c.value.typeName().end());
    EXPECT_EQ(c.value.toNumberText(), c.numberText);
    EXPECT_EQ(c.value.equalsNumber(c.number), true);
  }
  // A date counts days, and its fraction is the time of day: .5 is noon. A whole number gives the
  // date alone, without a time.
  EXPECT_EQ(RawValue::date(DateValue{45992.5}).toText(), u"2025-12-01 12:00:00");
  EXPECT_EQ(RawValue::date(DateValue{45992}).toText(), u"2025-12-01");
  EXPECT_EQ(RawValue::boolean(true).toText(), u"True");
}

TEST(RawValue, KindsThatAreNoNumberFail) {
  ClassId other{};
  other[3] = 1;
  // An error holds a code and a decimal holds digits, yet both fail here: the code is not taken as
  // a number, and 29 places exceed the 28 that a decimal may have.
  const RawValue cases[] = {RawValue::null(),       RawValue::error(5),       RawValue::bytes({1, 2}),
                            RawValue::nothing(),    RawValue::picture({}),    RawValue::font({}),
                            RawValue::object({other, {}}), RawValue::opaque({0x55, {1}}),
                            RawValue::decimal(decimal(1, 29))};
  for (const RawValue& v : cases) {
    EXPECT_EQ(v.toNumber(), std::nullopt) << std::string(v.typeName().begin(), v.typeName().end());
    EXPECT_EQ(v.toNumberText(), std::nullopt);
    EXPECT_EQ(v.equalsNumber(0), std::nullopt);
  }
  EXPECT_EQ(RawValue::null().typeName(), u"Null");
  EXPECT_EQ(RawValue::bytes({}).typeName(), u"Byte()");
}

TEST(RawValue, CurrencyAndDecimalTextsAreExact) {
  // The two long values are the largest and smallest 64-bit integers divided by 10000. The
  // smallest has a magnitude one above the largest, so parsing it as a positive value and negating
  // that would overflow.
  for (const char* t : {"3.25", "-0.0001", "922337203685477.5807", "-922337203685477.5808", "0"}) {
    const auto c = Currency::fromText(t);
    ASSERT_TRUE(c.has_value()) << t;
    const std::u16string back = c->toText();
    EXPECT_EQ(std::string(back.begin(), back.end()), t);
  }
  // A fifth decimal place does not fit the storage, and the text is refused rather than rounded.
  EXPECT_FALSE(Currency::fromText("1.23456").has_value());
  EXPECT_FALSE(Currency::fromText("922337203685477.5808").has_value());
  EXPECT_FALSE(Currency::fromText("1e3").has_value());
  // The trailing zero of -1.50 must come back, so parsing may not reduce the scale. The long
  // integer is 2^96 - 1, the largest magnitude that fits.
  for (const char* t : {"1.1", "-1.50", "79228162514264337593543950335", "0.0000000000000000000000000001"}) {
    const auto d = DecimalValue::fromText(t);
    ASSERT_TRUE(d.has_value()) << t;
    const auto back = d->toText();
    ASSERT_TRUE(back.has_value());
    EXPECT_EQ(std::string(back->begin(), back->end()), t);
  }
  EXPECT_FALSE(DecimalValue::fromText("79228162514264337593543950336").has_value());  // 2^96
  EXPECT_FALSE(DecimalValue::fromText("1.").has_value());
}

TEST(PersistedFont, DecodesFaceInItsCharset) {
  PersistedFont f;
  f.charset = 134;
  f.faceBytes = "\xCB\xCE\xCC\xE5";
  EXPECT_EQ(f.faceName(), u"\u5B8B\u4F53");
  EXPECT_DOUBLE_EQ(f.points(), 9.0);
}

// Charsets 0 and 1 carry the authoring machine's code page, which is not
// stored: CJK readings that name a known face win, else the plain reading.
TEST(PersistedFont, GuessesTheCodePageOfAnsiFaceNames) {
  // The same bytes can be decoded in several code pages, and nothing in them says which is meant;
  // the first row read plainly would be four accented Latin letters. Only a reading that matches a
  // known face settles it.
  const struct {
    std::uint16_t charset;
    std::string bytes;
    std::u16string face;
  } cases[] = {
      {0, "\xCB\xCE\xCC\xE5", u"\u5B8B\u4F53"},                           // 宋体 in 936
      {1, "\xBA\xDA\xCC\xE5", u"\u9ED1\u4F53"},                           // 黑体 in 936
      {0, "\xB2\xD3\xA9\xFA\xC5\xE9", u"\u7D30\u660E\u9AD4"},           // 細明體 in 950
      {0, "\x82\x6C\x82\x72 \x83\x53\x83\x56\x83\x62\x83\x4E",
       u"\uFF2D\uFF33 \u30B4\u30B7\u30C3\u30AF"},                          // ＭＳ ゴシック in 932
      {0, "\xB1\xBC\xB8\xB2", u"\uAD74\uB9BC"},                           // 굴림 in 949
      {0, "MS Sans Serif", u"MS Sans Serif"},
      {0, "Caf\xE9", u"Caf\u00E9"},  // no known CJK face: the plain reading
  };
  for (const auto& c : cases) {
    PersistedFont f;
    f.charset = c.charset;
    f.faceBytes = c.bytes;
    EXPECT_EQ(f.faceName(), c.face) << c.bytes;
  }
  // A face the system has wins even when it is not on the known list.
  PersistedFont f;
  f.faceBytes = "\xCE\xA2\xC8\xED";  // 微软 in 936
  EXPECT_EQ(f.faceName(), u"\u00CE\u00A2\u00C8\u00ED");
  // The callback is asked whether the system has a candidate face. Accepting this one makes the
  // 936 reading win over the plain reading that the same bytes gave without a callback.
  EXPECT_EQ(f.faceName([](std::u16string_view face) { return face == u"\u5FAE\u8F6F"; }), u"\u5FAE\u8F6F");
  // GBK charset names are read as stored, not guessed.
  f.charset = 134;
  // Even a callback that rejects each face cannot change the result, since charset 134 already
  // fixes the code page.
  EXPECT_EQ(f.faceName([](std::u16string_view) { return false; }), u"\u5FAE\u8F6F");
}

}  // namespace
}  // namespace savepane
