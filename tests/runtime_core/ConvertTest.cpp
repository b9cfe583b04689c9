/*
 * Pins down the conversions between text, numbers and encodings. Text must be a complete decimal
 * number to be accepted, rounding sends halves to the even neighbour before any range check, and a
 * single-precision number must survive the trip to text and back. The encoding tests cover UTF-8
 * and numbered charsets, including input that cannot be decoded.
 */
#include "runtime/core/Convert.h"

#include <gtest/gtest.h>

#include <cmath>

namespace savepane {
namespace {

TEST(TextToNumber, AcceptsDecimalForms) {
  // Spaces and tabs around the number are allowed, and leading zeros do not count as digits of
  // precision. The last value is 2^53 + 1, which a double cannot hold, so the nearest even
  // neighbour 2^53 is expected.
  const struct { const char16_t* text; double value; } cases[] = {
      {u"0", 0},          {u"1395", 1395},     {u" 12 ", 12},     {u"\t-7\t", -7}, {u"+3", 3},
      {u"2.5", 2.5},      {u".5", 0.5},        {u"5.", 5},        {u"1e3", 1000},  {u"-1.5E-1", -0.15},
      // Whole numbers on both sides of 15 digits, and past what a double holds exactly.
      {u"999999999999999", 999999999999999.0}, {u"-1000000000000000", -1e15},
      {u"00000000000000000042", 42},           {u"9007199254740993", 9007199254740992.0},
  };
  for (const auto& c : cases) {
    auto v = textToNumber(std::u16string_view(c.text));
    ASSERT_TRUE(v.has_value()) << "text: " << toUtf8(c.text);
    EXPECT_EQ(*v, c.value) << "text: " << toUtf8(c.text);
  }
}

TEST(TextToNumber, RejectsEverythingElse) {
  // These include empty and blank text, hexadecimal forms, unfinished exponents, a value too large
  // for a double and a digit from another script. The whole text must fit, so 12a does not count
  // as 12.
  for (const char16_t* text : {u"", u"   ", u"abc", u"12a", u"1 2", u"&H10", u"0x10", u"inf", u"nan", u"-", u".",
                               u"1e", u"1e+", u"--1", u"6C2AC", u"1e400", u"\u0661"}) {
    EXPECT_FALSE(textToNumber(std::u16string_view(text)).has_value()) << toUtf8(text);
  }
}

TEST(Rounding, HalvesGoToEven) {
  // Only exact halves use the even rule: 2.5 and 1.5 both give 2, while 2.4999 and -0.6 simply go
  // to the nearest whole number.
  const struct { double in, out; } cases[] = {{2.5, 2}, {3.5, 4}, {-2.5, -2}, {0.5, 0}, {1.5, 2}, {2.4999, 2}, {-0.6, -1}};
  for (const auto& c : cases) EXPECT_EQ(roundHalfEven(c.in), c.out) << c.in;
}

TEST(Rounding, RangeChecksAfterRounding) {
  // The range applies to the rounded value, so 255.4 is accepted although it lies above the upper
  // limit.
  EXPECT_EQ(roundToRange(255.4, 0, 255), 255);
  EXPECT_FALSE(roundToRange(255.5, 0, 255));  // rounds to 256
  EXPECT_EQ(roundToRange(-0.5, 0, 255), 0);   // rounds to -0
  EXPECT_FALSE(roundToRange(-1, 0, 255));
  // Every ordered comparison with NaN is false, so a test written only as "below or above the
  // range" would let it through.
  EXPECT_FALSE(roundToRange(NAN, 0, 255));
  EXPECT_FALSE(roundToRange(INFINITY, 0, 255));
}

TEST(Texts, IntegersAndSingles) {
  EXPECT_EQ(integerToText(-2147483648LL), u"-2147483648");
  EXPECT_EQ(integerToText(0), u"0");
  EXPECT_EQ(singleToText(10140.0f), u"10140");
  EXPECT_EQ(singleToText(0.1f), u"0.1");
  EXPECT_EQ(singleToText(100000.0f), u"100000");  // a stored number shows as the digits typed
  EXPECT_EQ(singleToText(-443052.0f), u"-443052");
  // Shortest text, yet it reads back to the same single.
  for (float f : {1.2345678e-5f, 3.4028235e38f, -735.25f, 16777217.0f}) {
    // Reading gives a double, so the value is narrowed again before comparing. The literal
    // 16777217 is already 16777216 as a single, and that is the value that must come back.
    auto back = textToNumber(singleToText(f));
    ASSERT_TRUE(back.has_value());
    EXPECT_EQ(static_cast<float>(*back), f);
  }
}

TEST(Utf, RoundTripsCjkAndSupplementary) {
  const std::u16string text = u"\u6280\u80FD\u4FEE\u6539 \U0001F600 a\0b";
  const std::u16string withNul(text.data(), text.size());
  EXPECT_EQ(fromUtf8(toUtf8(withNul)), withNul);
  EXPECT_EQ(toUtf8(u"\u5B8B\u4F53"), "\xE5\xAE\x8B\xE4\xBD\x93");
  // The byte 0xFF cannot occur in UTF-8; it becomes one replacement character and the conversion
  // does not fail.
  EXPECT_EQ(fromUtf8("\xFF"), u"\uFFFD");
}

TEST(Charset, GbkFaceNames) {
  // "宋体" in GBK.
  EXPECT_EQ(decodeCharset(134, "\xCB\xCE\xCC\xE5"), u"\u5B8B\u4F53");
  // Each character takes two bytes in this charset, and encoding must give exactly the bytes that
  // the line above decodes.
  EXPECT_EQ(encodeCharset(134, u"\u5B8B\u4F53"), "\xCB\xCE\xCC\xE5");
  EXPECT_EQ(decodeCharset(0, "Arial"), u"Arial");
  EXPECT_FALSE(decodeCharset(134, "\xCB").has_value());  // a lead byte alone
}

}  // namespace
}  // namespace savepane
