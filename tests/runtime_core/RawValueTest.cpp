#include "runtime/core/RawValue.h"

#include <gtest/gtest.h>

namespace savepane {
namespace {

TEST(RawValue, ComparesWithNumbersNumerically) {
  EXPECT_EQ(RawValue::text(u"1").equalsNumber(1), true);
  EXPECT_EQ(RawValue::text(u" 1.0 ").equalsNumber(1), true);
  EXPECT_EQ(RawValue::text(u"2").equalsNumber(1), false);
  EXPECT_EQ(RawValue().equalsNumber(0), true);  // empty counts as 0
  EXPECT_EQ(RawValue::single(1.0f).equalsNumber(1), true);
  EXPECT_EQ(RawValue::int32(-1).equalsNumber(-1), true);
  EXPECT_EQ(RawValue::boolean(true).equalsNumber(-1), true);
  // A failed comparison is not "false".
  EXPECT_EQ(RawValue::text(u"abc").equalsNumber(0), std::nullopt);
  EXPECT_EQ(RawValue::text(u"").equalsNumber(0), std::nullopt);
  EXPECT_EQ(RawValue::picture({}).equalsNumber(0), std::nullopt);
}

TEST(RawValue, ConvertsToText) {
  EXPECT_EQ(RawValue().toText(), u"");
  EXPECT_EQ(RawValue::single(10140.0f).toText(), u"10140");
  EXPECT_EQ(RawValue::int16(-5).toText(), u"-5");
  const std::u16string withNuls(u"ab\0\0", 4);
  EXPECT_EQ(RawValue::text(withNuls).toText(), withNuls);
  EXPECT_FALSE(RawValue::font({}).toText().has_value());
}

TEST(PersistedFont, DecodesFaceInItsCharset) {
  PersistedFont f;
  f.charset = 134;
  f.faceBytes = "\xCB\xCE\xCC\xE5";
  EXPECT_EQ(f.faceName(), u"\u5B8B\u4F53");
  EXPECT_DOUBLE_EQ(f.points(), 9.0);
}

}  // namespace
}  // namespace savepane
