/*
 * Checks the way a value takes between the window and the save file: hex address text becomes a
 * position, type text a width, field text a number that fits the width, and the number is then
 * read or written at that position. The first tests call these conversions alone; the last three
 * go through SaveFileAccess on an eight-byte file that the fixture writes afresh for each test. An
 * open file holds one number in files(), so a second open is refused until the first is closed.
 * Positions count from 1, one more than the offset an address names.
 */
#include "editor/SaveFileAccess.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "editor/EditorDescription.h"
#include "editor/ValueConversion.h"
#include "runtime/core/Convert.h"
#include "runtime/core/FileTable.h"
#include "support/TempDir.h"

namespace savepane {
namespace {

// The default factor is a missing value, which is not the same as empty text: the position tests
// use both. The default type 0 is a single byte.
FieldSlot field(RawValue addr, RawValue k = {}, std::u16string t = u"0") {
  FieldSlot f;
  f.present = true;
  f.height = u"270";
  f.address = std::move(addr);
  f.recordFactor = std::move(k);
  f.widthType = std::move(t);
  return f;
}
RawValue txt(const char16_t* s) { return RawValue::text(s); }

TEST(SaveFileAccess, AddressTexts) {
  // An address is bare hex digits in either case, without prefix, blank or sign. The largest one
  // taken is 2^52; one more is refused, and so is a text too long for 64 bits, rather than
  // wrapped.
  const struct {
    const char16_t* text;
    std::optional<std::int64_t> value;
  } cases[] = {{u"6C2AC", 0x6C2AC}, {u"6c2ac", 0x6C2AC}, {u"0", 0},          {u"00FF", 255},
               {u"", std::nullopt}, {u"0x10", std::nullopt}, {u" 10", std::nullopt},
               {u"&H10", std::nullopt}, {u"G", std::nullopt}, {u"-1", std::nullopt},
               {u"10000000000000", 0x10000000000000}, {u"10000000000001", std::nullopt},
               {u"FFFFFFFFFFFFFFFFFFFF", std::nullopt}};
  for (const auto& c : cases) EXPECT_EQ(addressValue(std::u16string_view(c.text)), c.value) << toUtf8(c.text);
  // A stored number is taken by its decimal text, which is then read as hex.
  EXPECT_EQ(addressValue(RawValue::single(100.0f)), 0x100);
  // A missing address is no address, unlike a missing type or value, which count as 0 in the tests
  // below.
  EXPECT_EQ(addressValue(RawValue()), std::nullopt);
  EXPECT_EQ(addressValue(RawValue::picture(Picture{})), std::nullopt);
}

TEST(SaveFileAccess, PositionsPerAction) {
  const FieldSlot rel = field(txt(u"6C2AC"), txt(u"1"));
  const FieldSlot fixed = field(txt(u"6C2AC"), txt(u"0"));
  const FieldSlot noK = field(txt(u"6C2AC"));
  const FieldSlot badK = field(txt(u"6C2AC"), txt(u""));
  const RecordPlace rec3{u"25", 3};

  // 0x6C2AC is 443052, so its position is 443053. Record 3 at a stride of 25 adds 75, which gives
  // 443128.
  EXPECT_EQ(openPosition(rel), 443053);
  EXPECT_EQ(recordSwitchPosition(rel, rec3), 443127 + 1);
  // No position means that the switch leaves the field where it is. The save below cannot skip
  // such a field and uses its base address instead.
  EXPECT_EQ(recordSwitchPosition(fixed, rec3), std::nullopt);
  EXPECT_EQ(recordSwitchPosition(noK, rec3), std::nullopt);
  EXPECT_EQ(recordSwitchPosition(rel, RecordPlace{u"x", 3}), std::nullopt);
  EXPECT_EQ(recordSwitchPosition(rel, RecordPlace{u"25", -1}), std::nullopt);

  EXPECT_EQ(savePosition(rel, rec3), 443128);
  EXPECT_EQ(savePosition(fixed, rec3), 443053);
  EXPECT_EQ(savePosition(noK, rec3), 443053);  // missing K counts as 0
  EXPECT_EQ(savePosition(rel, std::nullopt), 443053);
  // Written where read: any K but 1 stays at the base address, whatever the record.
  for (const char16_t* k : {u"", u"2", u"-1", u"0.5", u"rel"})
    EXPECT_EQ(savePosition(field(txt(u"6C2AC"), txt(k)), rec3), 443053) << toUtf8(k);
  EXPECT_EQ(savePosition(badK, std::nullopt), 443053);
  // No selected item: the open action's record 0, the base address.
  EXPECT_EQ(savePosition(rel, RecordPlace{u"25", -1}), 443053);
  EXPECT_EQ(savePosition(fixed, RecordPlace{u"25", -1}), 443053);
  // With factor 1 and an unreadable stride there is no fallback: the base address belongs to
  // record 0, and record 3's value would land there.
  EXPECT_EQ(savePosition(rel, RecordPlace{u"x", 3}), std::nullopt);  // nor read by the switch

  // Rounding halves to even after adding the shift to address + 1.
  EXPECT_EQ(recordSwitchPosition(field(txt(u"0"), txt(u"1")), RecordPlace{u"0.5", 1}), 2);  // 1.5
  // The two cases tell the rules apart: rounding the shift alone would give 1 for the line above,
  // and rounding halves up would give 3 for this one.
  EXPECT_EQ(recordSwitchPosition(field(txt(u"1"), txt(u"1")), RecordPlace{u"0.5", 1}), 2);  // 2.5
  // 0 + 1 - 25 is -24, in front of the first byte.
  EXPECT_EQ(recordSwitchPosition(field(txt(u"0"), txt(u"1")), RecordPlace{u"-25", 1}), std::nullopt);

  ToggleSlot t;
  t.address = txt(u"1F");
  // A toggle's position takes no record, so it is the same whichever one is selected.
  EXPECT_EQ(togglePosition(t), 32);
  t.address = txt(u"zz");
  EXPECT_EQ(togglePosition(t), std::nullopt);
  EXPECT_EQ(openPosition(field(txt(u""))), std::nullopt);
}

TEST(SaveFileAccess, TypesSelectWidths) {
  EXPECT_EQ(fieldWidthForType(std::u16string_view(u"0")), FieldWidth::Byte);
  EXPECT_EQ(fieldWidthForType(std::u16string_view(u" 1 ")), FieldWidth::Word);
  EXPECT_EQ(fieldWidthForType(std::u16string_view(u"2.0")), FieldWidth::Long);
  // 0.5 is refused although field values are rounded: a type rounded to 0 would pick a width
  // nobody gave.
  for (const char16_t* t : {u"3", u"-1", u"0.5", u"", u"byte"})
    EXPECT_EQ(fieldWidthForType(std::u16string_view(t)), std::nullopt) << toUtf8(t);
  EXPECT_EQ(fieldWidthForType(RawValue()), FieldWidth::Byte);  // a missing toggle type is 0
  EXPECT_EQ(fieldWidthForType(RawValue::single(1.0f)), FieldWidth::Word);
  // Empty text is refused where a missing type, two lines up, counts as 0.
  EXPECT_EQ(fieldWidthForType(RawValue::text(u"")), std::nullopt);
}

// What a save makes of a field's text: whole numbers as typed take a short
// path, and it must give what the general number parse gives, refusals
// included.
TEST(SaveFileAccess, FieldTextsConvertAsTheNumberParseDoes) {
  using W = FieldWidth;
  using R = Refusal;
  // Nine digits always fit 32 bits and ten may not, so rows stand on both sides: 999999999 is
  // taken, 2147483648 is out of range. Blanks and tabs alone are Empty, but a lone line break is
  // NotANumber, though one after digits is accepted.
  const struct {
    const char16_t* text;
    W width;
    std::optional<std::int32_t> value;
    R refusal;
  } cases[] = {
      {u"98", W::Byte, 98, R::None},          {u"0", W::Byte, 0, R::None},
      {u"-0", W::Byte, 0, R::None},           {u"+7", W::Byte, 7, R::None},
      {u"000000255", W::Byte, 255, R::None},  {u"0000000255", W::Byte, 255, R::None},
      {u" \t12\r\n", W::Byte, 12, R::None},  {u"256", W::Byte, std::nullopt, R::OutOfRange},
      {u"-1", W::Byte, std::nullopt, R::OutOfRange}, {u"-32768", W::Word, -32768, R::None},
      {u"-32769", W::Word, std::nullopt, R::OutOfRange}, {u"999999999", W::Long, 999999999, R::None},
      {u"-999999999", W::Long, -999999999, R::None}, {u"2147483648", W::Long, std::nullopt, R::OutOfRange},
      {u"2.5", W::Byte, 2, R::None},          {u"1e2", W::Byte, 100, R::None},
      {u"+", W::Byte, std::nullopt, R::NotANumber},  {u"-", W::Byte, std::nullopt, R::NotANumber},
      {u"--1", W::Byte, std::nullopt, R::NotANumber}, {u"1 2", W::Byte, std::nullopt, R::NotANumber},
      {u"\n", W::Byte, std::nullopt, R::NotANumber}, {u"\uFF11", W::Byte, std::nullopt, R::NotANumber},
      {u"", W::Byte, std::nullopt, R::Empty},  {u" \t ", W::Byte, std::nullopt, R::Empty},
  };
  for (const auto& c : cases) {
    const Conversion got = convertText(c.text, c.width);
    EXPECT_EQ(got.value, c.value) << toUtf8(c.text);
    EXPECT_EQ(got.refusal, c.refusal) << toUtf8(c.text);
    if (c.refusal != R::Empty) {
      // toInteger gives a value or nothing, never a reason, so a refusal matches when both give
      // nothing.
      EXPECT_EQ(got.value, toInteger(std::u16string_view(c.text), c.width)) << toUtf8(c.text);
    }
  }
}

TEST(SaveFileAccess, TextsToIntegersByWidth) {
  using W = FieldWidth;
  // Byte is unsigned and Word and Long are signed, so 65535 is refused as a Word although it fits
  // two bytes. Rounding, halves to even, comes before the range check: 255.5 becomes 256 and is
  // refused, -0.5 becomes 0 and is taken.
  const struct {
    const char16_t* text;
    W width;
    std::optional<std::int32_t> value;
  } cases[] = {
      {u"255", W::Byte, 255},   {u"256", W::Byte, std::nullopt}, {u"-1", W::Byte, std::nullopt},
      {u"2.5", W::Byte, 2},     {u"3.5", W::Byte, 4},            {u" 7 ", W::Byte, 7},
      {u"-0.5", W::Byte, 0},    {u"255.5", W::Byte, std::nullopt},
      {u"-1", W::Word, -1},     {u"65535", W::Word, std::nullopt}, {u"-32768", W::Word, -32768},
      {u"32767", W::Word, 32767}, {u"32768", W::Word, std::nullopt},
      {u"-2147483648", W::Long, INT32_MIN}, {u"2147483647", W::Long, INT32_MAX},
      {u"2147483648", W::Long, std::nullopt}, {u"1e3", W::Long, 1000},
      {u"", W::Long, std::nullopt}, {u"abc", W::Long, std::nullopt}, {u"0x10", W::Long, std::nullopt},
      {u"&H10", W::Long, std::nullopt},
  };
  for (const auto& c : cases)
    EXPECT_EQ(toInteger(std::u16string_view(c.text), c.width), c.value) << toUtf8(c.text) << " width " << int(c.width);
  EXPECT_EQ(toInteger(RawValue::text(u"999"), W::Word), 999);
  EXPECT_EQ(toInteger(RawValue::single(2.5f), W::Word), 2);
  EXPECT_EQ(toInteger(RawValue(), W::Word), 0);
  EXPECT_EQ(toInteger(RawValue::picture(Picture{}), W::Word), std::nullopt);
  EXPECT_EQ(toText(-2147483648LL), u"-2147483648");
  EXPECT_EQ(toText(0), u"0");
}

class SaveFileAccessFile : public ::testing::Test {
 protected:
  void SetUp() override {
    path = dir / "save.bin";
    // Positions 2 and 3 read as 255 each or together as -1; positions 4 to 7, low byte first, are
    // 0x80000000, the smallest Long.
    test::writeFile(path, {0x11, 0xFF, 0xFF, 0x00, 0x00, 0x00, 0x80, 0x22});
  }
  // Closes by number, since the test's own SaveFileAccess is gone by now; a number left open would
  // make the next test's open fail.
  void TearDown() override { files().close(SaveFileAccess::kFileNumber); }
  test::TempDir dir;
  std::filesystem::path path;
};

TEST_F(SaveFileAccessFile, ReadsSignedWidthsAtOneBasedPositions) {
  SaveFileAccess f;
  EXPECT_EQ(f.read(1, FieldWidth::Byte), std::nullopt);  // not open
  ASSERT_TRUE(f.open(test::nativeOf(path)));
  EXPECT_TRUE(files().isOpen(SaveFileAccess::kFileNumber));
  EXPECT_FALSE(f.open(test::nativeOf(path)));  // one file number, one file
  // The refused second open must leave the first one usable.
  EXPECT_EQ(f.read(1, FieldWidth::Byte), 0x11);
  EXPECT_EQ(f.read(2, FieldWidth::Byte), 255);
  EXPECT_EQ(f.read(2, FieldWidth::Word), -1);
  EXPECT_EQ(f.read(4, FieldWidth::Long), INT32_MIN);
  EXPECT_EQ(f.read(8, FieldWidth::Byte), 0x22);
  EXPECT_EQ(f.read(8, FieldWidth::Word), std::nullopt);  // second byte past the end
  EXPECT_EQ(f.read(9, FieldWidth::Byte), std::nullopt);
  EXPECT_EQ(f.read(0, FieldWidth::Byte), std::nullopt);
  f.close();
  EXPECT_FALSE(files().isOpen(SaveFileAccess::kFileNumber));
}

TEST_F(SaveFileAccessFile, WritesInPlaceAndNeverLengthens) {
  SaveFileAccess f;
  ASSERT_TRUE(f.open(test::nativeOf(path)));
  EXPECT_TRUE(f.write(2, FieldWidth::Word, 999));
  EXPECT_TRUE(f.write(4, FieldWidth::Long, -2));
  EXPECT_FALSE(f.write(7, FieldWidth::Long, 1));  // would run two bytes past the end
  EXPECT_FALSE(f.write(9, FieldWidth::Byte, 1));
  EXPECT_FALSE(f.write(0, FieldWidth::Byte, 1));
  // Values too wide for their slot are refused, not cut down, so position 1 still holds 0x11 in
  // the comparison at the end.
  EXPECT_FALSE(f.write(1, FieldWidth::Byte, 256));
  EXPECT_FALSE(f.write(1, FieldWidth::Word, 40000));
  // Gives the file number back, which the next open needs.
  f.close();
  // The save's own writes, which say why.
  ASSERT_TRUE(f.openForWriting(test::nativeOf(path)));
  const std::uint8_t two[] = {0x33, 0x44};
  EXPECT_EQ(f.writeValue(8, two), nativefile::kPastTheEnd);
  EXPECT_EQ(f.writeValue(20, two), nativefile::kPastTheEnd);
  EXPECT_EQ(f.writeValue(7, two), 0);
  f.close();
  // 999 is 0x03E7, stored as E7 03 from position 2, and -2 is FE FF FF FF from position 4. The
  // last write, at 7, then replaces the final FF and the old 0x22.
  EXPECT_EQ(test::readFile(path), (std::vector<std::uint8_t>{0x11, 0xE7, 0x03, 0xFE, 0xFF, 0xFF, 0x33, 0x44}));
}

TEST_F(SaveFileAccessFile, MissingFileIsNeverCreated) {
  SaveFileAccess f;
  const std::filesystem::path missing = dir / "missing.bin";
  EXPECT_FALSE(f.open(test::nativeOf(missing)));
  // A failed open leaves nothing to write to, so this must fail too and not create the file on its
  // way.
  EXPECT_FALSE(f.write(1, FieldWidth::Byte, 1));
  EXPECT_FALSE(std::filesystem::exists(missing));
}

}  // namespace
}  // namespace savepane
