// Field kinds, bit toggles, checksums and the file identity, each through
// the real actions over a real save file: what open shows, what save writes,
// and that nothing else in the file changes.
#include <map>
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "editor/Checksum.h"
#include "editor/DescriptionKeys.h"
#include "editor/EditorActions.h"
#include "editor/EditorDescription.h"
#include "editor/FieldKind.h"
#include "runtime/core/Convert.h"
#include "runtime/core/FileTable.h"
#include "runtime/core/PropertyBagContents.h"
#include "support/TempDir.h"
#include "support/EditorHarness.h"
#include "tests/editor/PlainWindow.h"

namespace savepane {
namespace {

using Bytes = std::vector<std::uint8_t>;
using test::Editor;
using test::patterned;
using test::Keys;

// Takes two digits per step. A space takes back one of the two characters the loop then adds, so
// "ff fe" reads at 0, meets the space at 2, and goes on at 3. A last digit without a partner is
// dropped, and an empty string gives no bytes, which the tables below use for "nothing is
// written". Characters that are no hex digits make std::stoi throw.
Bytes hexBytes(const std::string& hex) {
  Bytes out;
  for (std::size_t i = 0; i + 1 < hex.size(); i += 2) {
    if (hex[i] == ' ') {
      --i;
      continue;
    }
    out.push_back(static_cast<std::uint8_t>(std::stoi(hex.substr(i, 2), nullptr, 16)));
  }
  return out;
}

// Every byte distinct from its neighbours, so a stray write shows.

using test::bagOf;

// Each test gets its own directory and writes its own save file there, so the tests share no file.
// The tests compare whole files rather than the touched bytes, which is how a write to a wrong
// offset is caught.
class ExtensionsTest : public ::testing::Test {
 protected:
  // Runs after each test of the fixture, so a path through open or save that returns early without
  // closing slot 1 fails here even when the bytes came out right.
  void TearDown() override { EXPECT_FALSE(files().isOpen(1)) << "an action left the save file open"; }
  // Must stay declared before save, whose initializer uses it: members are initialized in the
  // order they are declared.
  test::TempDir dir;
  std::filesystem::path save = dir / "game.sav";
};

// The same place the descriptions call "10", because address keys are read as hex. Changing one
// means changing the other in each test that uses both.
constexpr std::size_t kAt = 0x10;

// Each row is one full round: bytes in the file, the text open shows for them, a text typed over
// it, and the bytes save leaves. For u16, "409c" is 0x9C40 low byte first, so 40000 is shown;
// typing 50000, which is 0xC350, leaves "50c3".
TEST_F(ExtensionsTest, FieldKindsShowAndSaveTheirBytes) {
  struct Case {
    Keys keys;          // beside TextHeight1 and TextAddr1 = 10
    std::string bytes;  // at 0x10 before
    std::string shown;
    std::string typed;
    std::string written;  // empty: the file keeps its bytes (the text is refused)
  };
  // The numeric rows sit on the edges of each range: the last value that fits is written and the
  // next one is refused, as 127 and 128 for s8. For text, "Alice" in eight bytes is five letters
  // and three NULs, so the old "junk" after the first NUL goes, while "EightChr" fills the field
  // with no NUL at all.
  const Case cases[] = {
      {{{"TextKind1", "u8"}}, "ff", "255", "256", ""},
      {{{"TextKind1", "u8"}}, "ff", "255", "0", "00"},
      {{{"TextKind1", "s8"}}, "80", "-128", "127", "7f"},
      {{{"TextKind1", "s8"}}, "80", "-128", "128", ""},
      {{{"TextKind1", "u16"}}, "409c", "40000", "50000", "50c3"},
      {{{"TextKind1", "u16"}}, "409c", "40000", "65536", ""},
      {{{"TextKind1", "U16BE"}}, "9c40", "40000", "50000", "c350"},
      {{{"TextKind1", "s16"}}, "0080", "-32768", "-32769", ""},
      {{{"TextKind1", "s16be"}}, "8000", "-32768", "32767", "7fff"},
      {{{"TextKind1", "u32"}}, "ffffffff", "4294967295", "4294967296", ""},
      {{{"TextKind1", "u32"}}, "ffffffff", "4294967295", " 123456789 ", "15cd5b07"},
      {{{"TextKind1", "u32be"}}, "075bcd15", "123456789", "4294967295", "ffffffff"},
      {{{"TextKind1", "s32"}}, "00000080", "-2147483648", "2147483647", "ffffff7f"},
      {{{"TextKind1", "s32be"}}, "80000000", "-2147483648", "-1", "ffffffff"},
      {{{"TextKind1", "u64"}}, "ffffffffffffffff", "18446744073709551615", "18446744073709551616", ""},
      {{{"TextKind1", "u64"}}, "ffffffffffffffff", "18446744073709551615", "1", "0100000000000000"},
      {{{"TextKind1", "u64be"}}, "0000000000000001", "1", "18446744073709551615", "ffffffffffffffff"},
      {{{"TextKind1", "s64"}}, "0000000000000080", "-9223372036854775808", "9223372036854775807", "ffffffffffffff7f"},
      {{{"TextKind1", "s64"}}, "0000000000000080", "-9223372036854775808", "9223372036854775808", ""},
      {{{"TextKind1", "s64be"}}, "8000000000000000", "-9223372036854775808", "-2", "fffffffffffffffe"},
      // Fractions round halves to even, exactly, also past 2^53.
      {{{"TextKind1", "u64"}}, "00", "", "9007199254740993.5", "0200000000002000"},
      {{{"TextKind1", "u16"}}, "0000", "0", "2.5", "0200"},
      {{{"TextKind1", "u16"}}, "0000", "0", "3.5", "0400"},
      {{{"TextKind1", "f32"}}, "0000803f", "1", "2.5", "00002040"},
      {{{"TextKind1", "f32"}}, "ffff7f7f", "3.4028235e+38", "1e39", ""},
      {{{"TextKind1", "f32be"}}, "3f800000", "1", "-0.1", "bdcccccd"},
      {{{"TextKind1", "f64"}}, "000000000000f03f", "1", "0.1", "9a9999999999b93f"},
      {{{"TextKind1", "f64be"}}, "3ff0000000000000", "1", "1e308", "7fe1ccf385ebc8a0"},
      {{{"TextKind1", "f64"}}, "000000000000f87f", "NaN", "NaN", ""},
      {{{"TextKind1", "hex8"}}, "ab", "AB", "0x1f", "1f"},
      {{{"TextKind1", "hex8"}}, "ab", "AB", "100", ""},
      {{{"TextKind1", "hex16"}}, "3412", "1234", "beef", "efbe"},
      {{{"TextKind1", "hex32"}}, "78563412", "12345678", "DEADBEEF", "efbeadde"},
      {{{"TextKind1", "hex32"}}, "78563412", "12345678", "1FFFFFFFF", ""},
      // Texts: up to the first NUL, NUL-padded, refused when too long.
      {{{"TextKind1", "text"}, {"TextLen1", "8"}}, "426f62006a756e6b", "Bob", "Alice", "416c696365000000"},
      {{{"TextKind1", "text"}, {"TextLen1", "8"}}, "426f62006a756e6b", "Bob", "NineChars", ""},
      {{{"TextKind1", "text"}, {"TextLen1", "8"}}, "426f62006a756e6b", "Bob", "EightChr", "4569676874436872"},
      {{{"TextKind1", "text"}, {"TextLen1", "6"}, {"TextCodepage1", "936"}}, "c4e3bac30000", "\u4F60\u597D",
       "\u4E16\u754C", "cac0bde70000"},
      {{{"TextKind1", "text"}, {"TextLen1", "4"}, {"TextCodepage1", "950"}}, "a741a66e", "\u4F60\u597D",
       "\u53F0\u7063", "a578c657"},
      {{{"TextKind1", "text"}, {"TextLen1", "6"}, {"TextCodepage1", "932"}}, "82b182f10000", "\u3053\u3093",
       "\u30A2\u30A4", "834183430000"},
      {{{"TextKind1", "text"}, {"TextLen1", "8"}, {"TextCodepage1", "1200"}}, "4800690000001111", "Hi", "Hey!",
       "4800650079002100"},
      {{{"TextKind1", "text"}, {"TextLen1", "8"}, {"TextCodepage1", "1200"}}, "4800690000001111", "Hi", "Hello", ""},
      {{{"TextKind1", "text"}, {"TextLen1", "4"}, {"TextCodepage1", "936"}}, "c4e3bac3", "\u4F60\u597D", "\u0E01", ""},
      // Limits narrow the range, for kinds and for plain widths alike.
      {{{"TextKind1", "u16"}, {"TextMin1", "10"}, {"TextMax1", "1000"}}, "0a00", "10", "1000", "e803"},
      {{{"TextKind1", "u16"}, {"TextMin1", "10"}, {"TextMax1", "1000"}}, "0a00", "10", "1001", ""},
      {{{"TextKind1", "u16"}, {"TextMin1", "10"}, {"TextMax1", "1000"}}, "0a00", "10", "9", ""},
      {{{"TextKind1", "f32"}, {"TextMax1", "1.5"}}, "0000803f", "1", "1.75", ""},
      {{{"TextT1", "0"}, {"TextMax1", "99"}}, "05", "5", "100", ""},
      {{{"TextT1", "0"}, {"TextMax1", "99"}}, "05", "5", "99", "63"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keys[0].second + " " + c.bytes + " typed " + c.typed);
    Bytes original = patterned(64);
    const Bytes before = hexBytes(c.bytes);
    // Only the case's bytes are laid over the pattern. Where a row gives fewer bytes than the kind
    // is wide, the rest of the field is pattern.
    std::copy(before.begin(), before.end(), original.begin() + kAt);
    test::writeFile(save, original);
    Keys keys = {{"TextHeight1", "270"}, {"TextAddr1", "10"}};
    // The row's keys come after the two common ones. The number at the end of a key is also the
    // index in the window and the description, so TextAddr1 belongs to text[1].
    keys.insert(keys.end(), c.keys.begin(), c.keys.end());
    Editor e(bagOf(keys));
    e.open(save);
    // The row that gives one byte for a u64 leaves shown empty, since the other seven bytes come
    // from the pattern. Its typed 9007199254740993.5 lies halfway between two whole numbers and
    // goes to the even one, 9007199254740994, or 2^53 + 2, stored as "0200000000002000".
    if (!c.shown.empty()) { EXPECT_EQ(toUtf8(e.window.text[1]), c.shown); }
    // The text is set without fieldTyped, so save has to notice the change from the window's text
    // itself.
    e.window.text[1] = fromUtf8(c.typed);
    e.actions.save();
    Bytes expected = original;
    const Bytes written = hexBytes(c.written);
    // For a refused text written is empty, this copies nothing, and the file must equal the
    // original byte for byte.
    std::copy(written.begin(), written.end(), expected.begin() + kAt);
    EXPECT_EQ(test::readFile(save), expected);
  }
}

// The field shows only "Bob". Encoding that again would pad with NULs and turn the trailing
// 6a756e6b into zeros, as the "Alice" row above does on purpose. A save with no edit must
// therefore leave the field's bytes alone rather than write back what it shows.
TEST_F(ExtensionsTest, AnUnchangedTextKeepsWhatFollowsItsNul) {
  Bytes original = patterned(32);
  const Bytes name = hexBytes("426f62006a756e6b");  // "Bob", NUL, then old bytes
  std::copy(name.begin(), name.end(), original.begin() + kAt);
  test::writeFile(save, original);
  Editor e(bagOf({{"TextHeight1", "270"}, {"TextAddr1", "10"}, {"TextKind1", "text"}, {"TextLen1", "8"}}));
  e.open(save);
  e.actions.save();
  EXPECT_EQ(test::readFile(save), original);
}

TEST_F(ExtensionsTest, UnusableKindsAreNeitherReadNorWritten) {
  // A kind name that is not known, a text with no length, and a text with a code page the fields
  // do not support.
  const Keys broken[] = {{{"TextKind1", "u12"}}, {{"TextKind1", "text"}}, {{"TextKind1", "text"}, {"TextLen1", "4"}, {"TextCodepage1", "437"}}};
  for (const Keys& k : broken) {
    SCOPED_TRACE(k.back().second);
    const Bytes original = patterned(32);
    test::writeFile(save, original);
    // TextT1 is given as well, so there is a usable plain width beside the bad kind. The test
    // would fail if the field fell back to it.
    Keys keys = {{"TextHeight1", "270"}, {"TextAddr1", "10"}, {"TextT1", "0"}};
    keys.insert(keys.end(), k.begin(), k.end());
    Editor e(bagOf(keys));
    // A marker that is in the window before open: if it is still there afterwards, open did not
    // fill the field.
    e.window.text[1] = u"untouched";
    e.open(save);
    EXPECT_EQ(e.window.text[1], u"untouched");
    // "1" would fit a plain byte, so a fallback to the width would show as a changed byte at 0x10.
    e.window.text[1] = u"1";
    e.actions.save();
    EXPECT_EQ(test::readFile(save), original);
    EXPECT_FALSE(FieldCodec::why(e.description.fields[1]).empty());
  }
}

TEST_F(ExtensionsTest, AnUntouchedFieldThatIsNoValueOfItsKindIsMarkedAndKept) {
  // Field 1: binary bytes in a UTF-8 text; field 2: a byte beyond its
  // TextMax; field 3: a plain byte the user changes.
  Bytes original = patterned(48);
  // ff and fe do not occur in UTF-8, so these four bytes have no text to show.
  const Bytes binary = hexBytes("ff fe 80 c0");
  std::copy(binary.begin(), binary.end(), original.begin() + 0x10);
  original[0x20] = 200;
  test::writeFile(save, original);
  Editor e(bagOf({{"TextHeight1", "270"}, {"TextAddr1", "10"}, {"TextKind1", "text"}, {"TextLen1", "4"},
                  {"TextHeight2", "270"}, {"TextAddr2", "20"}, {"TextT2", "0"}, {"TextMax2", "50"},
                  {"TextHeight3", "270"}, {"TextAddr3", "28"}, {"TextT3", "0"}}));
  e.open(save);
  EXPECT_EQ(e.window.marks[1].kind, FieldMarkKind::Unread);
  EXPECT_NE(toUtf8(e.window.marks[1].tip).find("no text in this field's code page"), std::string::npos);
  EXPECT_NE(toUtf8(e.window.marks[1].tip).find("stay as they are in the file"), std::string::npos);
  EXPECT_EQ(e.window.marks[2].kind, FieldMarkKind::Unread);
  EXPECT_NE(toUtf8(e.window.marks[2].tip).find("it can hold a whole number from 0 to 50"), std::string::npos)
      << toUtf8(e.window.marks[2].tip);
  // A number outside the limits is still shown as it stands, unlike the undecodable text of field
  // 1. The mark tells that the field could not hold it if it were typed.
  EXPECT_EQ(e.window.text[2], u"200");
  EXPECT_EQ(e.window.marks[3].kind, FieldMarkKind::None);

  e.window.text[3] = u"9";
  // Only field 3 is reported as typed. The save may then write that field and must pass over the
  // two marked ones without a question, although neither holds a value it would accept from the
  // user.
  e.actions.fieldTyped(3);
  EXPECT_TRUE(e.actions.save());
  EXPECT_TRUE(e.window.questions.empty()) << "nothing the user left alone stops the save";
  Bytes expected = original;
  expected[0x28] = 9;
  EXPECT_EQ(test::readFile(save), expected);

  // Typed into, the field is the user's again: saved, or named when it cannot be.
  e.window.text[1] = u"ok";
  e.actions.fieldTyped(1);
  // One above TextMax2, so the same field that was kept quietly as 200 is now refused, because
  // this value comes from the user.
  e.window.text[2] = u"51";
  e.actions.fieldTyped(2);
  EXPECT_EQ(e.window.marks[2].kind, FieldMarkKind::NotStorable);
  e.window.replies = {Answer::SaveOthers};
  // False although the file is written: SaveOthers stores field 1 and leaves field 2, and the
  // result tells the caller that not every edit was kept.
  EXPECT_FALSE(e.actions.save());
  ASSERT_EQ(e.window.questions.size(), 1u);
  EXPECT_NE(toUtf8(e.window.questions[0].text).find("One value cannot be saved"), std::string::npos);
  // Two letters in a four-byte text, so the last two of the old binary bytes become NULs. Offset
  // 0x20 is not touched here, as its 51 was left out and the file still holds 200.
  expected[0x10] = 'o', expected[0x11] = 'k', expected[0x12] = 0, expected[0x13] = 0;
  EXPECT_EQ(test::readFile(save), expected);

  // Its edit let go, the field is kept again: the next save does not ask about it.
  e.window.editAnswers.push_back(EditAnswer::Discard);
  // Discarding brings back the file's own value and with it the Unread mark, not a plain unmarked
  // field. The checks that follow depend on that state: with 51 still in the window, the next save
  // would ask again.
  EXPECT_TRUE(e.actions.settleEdits(EditScope::AllFields));
  EXPECT_EQ(e.window.text[2], u"200");
  EXPECT_EQ(e.window.marks[2].kind, FieldMarkKind::Unread);
  e.window.questions.clear();
  e.window.text[3] = u"8";
  e.actions.fieldTyped(3);
  EXPECT_TRUE(e.actions.save());
  EXPECT_TRUE(e.window.questions.empty());
  expected[0x28] = 8;
  EXPECT_EQ(test::readFile(save), expected);
}

// TextAddr1 is hex and ComboT is decimal. Record 2 therefore lies at 0x40 + 2 * 32 = 0x80, where
// 40 9C reads as 40000.
TEST_F(ExtensionsTest, RecordRelativeKindFieldsFollowTheSelector) {
  Bytes original = patterned(256);
  original[0x40 + 2 * 0x20] = 0x40;
  original[0x40 + 2 * 0x20 + 1] = 0x9C;
  test::writeFile(save, original);
  Editor e(bagOf({{"TextHeight1", "270"}, {"TextAddr1", "40"}, {"TextKind1", "u16"}, {"TextK1", "1"},
                  {"ComboWidth", "2000"}, {"ComboU", "4"}, {"ComboT", "32"}}));
  e.open(save);
  // Open alone does not settle which bytes the field stands for. Selecting the record moves it to
  // 0x80, and both the read and the later write must use that place.
  e.window.selectRecord(2);
  EXPECT_EQ(e.window.text[1], u"40000");
  e.window.text[1] = u"50000";
  e.actions.save();
  Bytes expected = original;
  // 50000 is 0xC350, low byte first. Comparing the whole file shows that the same field of the
  // other records kept its bytes.
  expected[0x80] = 0x50;
  expected[0x81] = 0xC3;
  EXPECT_EQ(test::readFile(save), expected);
}

// A toggle reads and writes back the whole value of its width but may change one bit of it. Bits
// count from the lowest bit of the little-endian value: with CheckT 2, bit 31 over "00000080" is
// the top bit of the fourth byte, so unticking leaves "00000000".
TEST_F(ExtensionsTest, BitTogglesShowSetAndClearOneBit) {
  struct Case {
    std::string width, bit, bytes;  // CheckT, CheckBit, bytes at 0x10 before
    int shown, set;                 // check-box value after open, then the user's
    std::string after;
  };
  const Case cases[] = {
      {"0", "0", "05", 1, 0, "04"},     // unticking clears bit 0 and keeps bit 2
      {"0", "1", "05", 0, 1, "07"},     // ticking sets bit 1 and keeps 0 and 2
      {"0", "0", "05", 1, 1, "05"},
      {"0", "7", "7f", 0, 1, "ff"},
      {"", "3", "f7", 0, 1, "ff"},      // no CheckT: one byte
      {"1", "9", "fffd", 0, 1, "ffff"}, // bit 9 is bit 1 of the second byte
      {"1", "15", "0080", 1, 0, "0000"},
      {"2", "31", "00000080", 1, 0, "00000000"},
      {"2", "16", "ffffffff", 1, 2, "ffffffff"},  // greyed leaves it alone
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("T " + c.width + " bit " + c.bit + " over " + c.bytes);
    Bytes original = patterned(32);
    const Bytes b = hexBytes(c.bytes);
    std::copy(b.begin(), b.end(), original.begin() + kAt);
    test::writeFile(save, original);
    // CheckV1 is set to 255 in each case to show that CheckBit wins over it: clearing bit 0 of 05
    // has to give 04, and no row may come out as a plain 255.
    Keys keys = {{"CheckHeight1", "255"}, {"CheckAddr1", "10"}, {"CheckBit1", c.bit}, {"CheckV1", "255"}};
    // The key is left out altogether, not given empty, so that this row tests the default width.
    if (!c.width.empty()) keys.push_back({"CheckT1", c.width});
    Editor e(bagOf(keys));
    e.open(save);
    EXPECT_EQ(e.window.tick[1], c.shown);
    e.window.tick[1] = c.set;
    e.actions.save();
    Bytes expected = original;
    const Bytes a = hexBytes(c.after);
    std::copy(a.begin(), a.end(), expected.begin() + kAt);
    EXPECT_EQ(test::readFile(save), expected);
  }

  // A bit beyond the width is no toggle at all; a toggle without CheckBit
  // still writes its value only while ticked.
  const Bytes original = patterned(32);
  test::writeFile(save, original);
  // CheckBit1 counts from 0, so 8 is the first bit that a one-byte toggle does not have.
  Editor e(bagOf({{"CheckHeight1", "255"}, {"CheckAddr1", "10"}, {"CheckBit1", "8"},
                  {"CheckHeight2", "255"}, {"CheckAddr2", "11"}, {"CheckV2", "7"}}));
  e.open(save);
  // With both boxes unticked nothing may change: the first is unusable, and the second has no
  // value for its unticked state.
  e.window.tick = {};
  e.actions.save();
  EXPECT_EQ(test::readFile(save), original);
  e.window.tick[1] = 1;
  // Now both are ticked. Only 0x11 may change, to 7; a write at 0x10 would mean the unusable
  // toggle had been taken for a plain check box or for a bit of the next byte.
  e.window.tick[2] = 1;
  e.actions.save();
  Bytes expected = original;
  expected[0x11] = 7;
  EXPECT_EQ(test::readFile(save), expected);
}

// The digits '1' to '9' are 0x31 to 0x39 and add up to 477, or 0x1DD. The plain sums follow from
// that: sum8 keeps 0xDD, its ones' complement is 0x22, and its two's complement is 0x23.
TEST(Checksums, PublishedCheckValues) {
  const std::string check = "123456789";
  const Bytes bytes(check.begin(), check.end());
  // The catalogue's check values, and what the plain sums of those bytes
  // (0x1DD) give: every kind of the table is computed and must be here.
  const std::map<std::string_view, std::uint32_t> published = {
      {"sum8", 0xDD},          {"sum8twos", 0x23},       {"sum8ones", 0x22},          {"sum16le", 0x01DD},
      {"sum16be", 0x01DD},     {"sum32le", 0x01DD},      {"sum32be", 0x01DD},         {"xor8", 0x31},
      {"crc16ccitt", 0x29B1},  {"crc16xmodem", 0x31C3},  {"crc16kermit", 0x2189},     {"crc16x25", 0x906E},
      {"crc16modbus", 0x4B37}, {"crc16arc", 0xBB3D},     {"crc32", 0xCBF43926},       {"crc32bzip2", 0xFC891918},
      {"crc32mpeg2", 0x0376E6E7}, {"crc32jamcrc", 0x340BC6D9}, {"crc32posix", 0x765E7680}, {"adler32", 0x091E01DE},
  };
  // The loop runs over the program's own table, not over the map, so a kind added there without a
  // value here stops the test at the ASSERT.
  for (const ChecksumKindInfo& info : kChecksumKinds) {
    SCOPED_TRACE(std::string(info.name));
    // A big-endian twin has its little-endian row's value.
    auto it = published.find(info.name);
    // Cuts the "be" off the name, so that crc32be is looked up as crc32. Byte order matters only
    // when the value is turned into bytes, not for the value itself. Kinds with an entry of their
    // own, like sum16be, do not get here.
    if (it == published.end() && info.bigEndian) it = published.find(info.name.substr(0, info.name.size() - 2));
    ASSERT_NE(it, published.end());
    EXPECT_EQ(checksumOf(info.kind, bytes), it->second);
    EXPECT_EQ(info.check, it->second);  // what keys prints
    EXPECT_EQ(parseChecksumKind(fromUtf8(std::string(info.name))), info.kind);
    // Compares addresses: the lookup by kind must return this very row, so two rows with the same
    // kind would fail.
    EXPECT_EQ(&checksumKindInfo(info.kind), &info);
  }
  // The byte order is decided here. The same CRC is laid out low byte first for Crc32 and high
  // byte first for its Be twin, and the length follows the kind: four bytes, two for a CRC-16, one
  // for sum8.
  EXPECT_EQ(checksumBytes(ChecksumKind::Crc32, 0xCBF43926), hexBytes("2639f4cb"));
  EXPECT_EQ(checksumBytes(ChecksumKind::Crc32Be, 0xCBF43926), hexBytes("cbf43926"));
  EXPECT_EQ(checksumBytes(ChecksumKind::Crc16CcittBe, 0x29B1), hexBytes("29b1"));
  EXPECT_EQ(checksumBytes(ChecksumKind::Sum8, 0xDD), hexBytes("dd"));
  // Byte sums wrap in their width.
  EXPECT_EQ(checksumOf(ChecksumKind::Sum8, Bytes(2, 0x80)), 0u);
  // 258 * 255 is 65790, or 0x100FE, so the sum passes 16 bits once and 0x00FE is left.
  EXPECT_EQ(checksumOf(ChecksumKind::Sum16Be, Bytes(258, 0xFF)), (258u * 255u) & 0xFFFF);
  EXPECT_EQ(checksumOf(ChecksumKind::Sum32Le, Bytes()), 0u);
  // Adler-32 starts with its low half at 1 and its high half at 0, so no bytes at all give 1, not
  // 0.
  EXPECT_EQ(checksumOf(ChecksumKind::Adler32, Bytes()), 1u);
}

// The state must carry everything from one update to the next, because a file is summed block by
// block. Split 0 also feeds an empty first piece, which must leave the start value as it is.
TEST(Checksums, PiecesGiveTheSameValueAsOneRun) {
  // Lengths around the eight-byte slices and Adler's block, split anywhere.
  const Bytes data = patterned(20000);
  for (const ChecksumKindInfo& info : kChecksumKinds) {
    const ChecksumKind kind = info.kind;
    // Splits such as 1, 7 and 13 make the second piece begin in the middle of a slice. 5552 and
    // 5553 lie at and just past the number of bytes Adler-32 can add before it has to reduce its
    // sums.
    for (std::size_t split : {0u, 1u, 7u, 8u, 13u, 5552u, 5553u, 19999u}) {
      ChecksumState s(kind);
      s.update(std::span(data).first(split));
      s.update(std::span(data).subspan(split));
      EXPECT_EQ(s.value(), checksumOf(kind, data)) << checksumKindName(kind) << " split " << split;
    }
  }
  // Adler's b must wrap correctly over a long run of 0xFF (zlib's worst case).
  ChecksumState a(ChecksumKind::Adler32);
  const Bytes ff(100000, 0xFF);
  a.update(ff);
  // The plain definition, reduced after each byte, so neither sum can grow. It is the yardstick
  // for code that puts the reduction off for many bytes.
  std::uint64_t sa = 1, sb = 0;
  for (std::uint8_t b : ff) {
    sa = (sa + b) % 65521;
    sb = (sb + sa) % 65521;
  }
  EXPECT_EQ(a.value(), static_cast<std::uint32_t>((sb << 16) | sa));
}

// The definitions, one bit at a time, against the fast paths (slices, the
// vector and carry-less paths) over every length near their seams.
TEST(Checksums, FastPathsAgreeWithTheDefinitions) {
  // Must cover the largest start plus the largest length used below, 15 + 5984 = 5999. A longer
  // entry in lengths needs more data here, since subspan does not check its range.
  const Bytes data = patterned(6000);
  // The reflected form: the lowest bit leaves first, the register starts as all ones, and the
  // result is complemented.
  const auto crc32 = [](std::span<const std::uint8_t> b) {
    std::uint32_t c = 0xFFFFFFFFu;
    for (std::uint8_t x : b) {
      c ^= x;
      for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
    }
    return ~c;
  };
  // The other direction: each byte enters at the top of the 16-bit register and the highest bit
  // leaves first. The register is held in 32 bits, so each shift is masked, or the bits pushed out
  // at the top would stay in the result.
  const auto crc16 = [](std::span<const std::uint8_t> b) {
    std::uint32_t c = 0xFFFF;
    for (std::uint8_t x : b) {
      c ^= static_cast<std::uint32_t>(x) << 8;
      for (int k = 0; k < 8; ++k) c = (c & 0x8000) ? ((c << 1) ^ 0x1021) & 0xFFFF : (c << 1) & 0xFFFF;
    }
    return c;
  };
  const auto adler = [](std::span<const std::uint8_t> b) {
    std::uint32_t a = 1, s = 0;
    for (std::uint8_t x : b) {
      a = (a + x) % 65521;
      s = (s + a) % 65521;
    }
    return (s << 16) | a;
  };
  std::vector<std::size_t> lengths;
  // Each length from 0 to 64 is tried, so each possible leftover after a slice or a vector block
  // occurs. The longer ones sit on and beside multiples of 16 and the Adler block.
  for (std::size_t len = 0; len <= 64; ++len) lengths.push_back(len);
  for (std::size_t len : {79u, 80u, 127u, 128u, 129u, 143u, 144u, 145u, 255u, 256u, 257u, 271u, 1000u, 5551u, 5552u,
                          5553u, 5984u})
    lengths.push_back(len);
  // Starts off any alignment, so the vector loads meet every offset.
  for (std::size_t start : {0u, 1u, 3u, 8u, 15u}) {
    for (std::size_t len : lengths) {
      const auto part = std::span(data).subspan(start, len);
      EXPECT_EQ(checksumOf(ChecksumKind::Crc32, part), crc32(part)) << start << "+" << len;
      EXPECT_EQ(checksumOf(ChecksumKind::Crc16Ccitt, part), crc16(part)) << start << "+" << len;
      EXPECT_EQ(checksumOf(ChecksumKind::Adler32, part), adler(part)) << start << "+" << len;
      // Stays far below 32 bits: at most 5984 * 255 is about 1.5 million, so this loop tests how
      // the parts are added up and not the wrapping.
      std::uint32_t sum = 0;
      for (std::uint8_t x : part) sum += x;
      EXPECT_EQ(checksumOf(ChecksumKind::Sum32Le, part), sum) << start << "+" << len;
    }
  }
  // Every CRC of the table from its catalogue parameters, a bit at a time.
  const auto reflect = [](std::uint32_t v, int bits) {
    std::uint32_t r = 0;
    // Bit i moves to bits - 1 - i, so with 8 bits 0x01 becomes 0x80.
    for (int i = 0; i < bits; ++i) r |= ((v >> i) & 1u) << (bits - 1 - i);
    return r;
  };
  // One loop serves each model: the register runs highest bit first, and a reflected model turns
  // each byte round on the way in and the register on the way out. The polynomial and start value
  // are used as they stand in the table, so they have to be in the unreflected form there.
  const auto byDefinition = [&](const CrcModel& m, std::span<const std::uint8_t> b) {
    // A 32-bit model needs its mask written out, because shifting a 32-bit 1 by 32 is undefined.
    // For 16 bits the other branch gives 0xFFFF.
    const std::uint32_t top = 1u << (m.bits - 1), mask = m.bits == 32 ? 0xFFFFFFFFu : (1u << m.bits) - 1;
    std::uint32_t c = m.init;
    for (std::uint8_t x : b) {
      // Lines the byte up with the top of the register: a shift by 8 for 16 bits and by 24 for 32.
      // A model narrower than 8 bits would make the shift negative.
      c ^= static_cast<std::uint32_t>(m.reflected ? reflect(x, 8) : x) << (m.bits - 8);
      for (int k = 0; k < 8; ++k) c = ((c & top) ? (c << 1) ^ m.poly : c << 1) & mask;
    }
    return ((m.reflected ? reflect(c, m.bits) : c) ^ m.xorOut) & mask;
  };
  for (const ChecksumKindInfo& info : kChecksumKinds) {
    // Sums and Adler-32 are not described by a CrcModel, so byDefinition has nothing to check them
    // with; the tests above cover them.
    if (info.method != ChecksumMethod::Crc) continue;
    for (std::size_t start : {0u, 5u})
      for (std::size_t len : {0u, 1u, 7u, 8u, 9u, 15u, 16u, 17u, 64u, 129u, 1000u}) {
        const auto part = std::span(data).subspan(start, len);
        EXPECT_EQ(checksumOf(info.kind, part), byDefinition(info.crc, part)) << info.name << " " << start << "+" << len;
      }
  }
  // A register other than the start value entering the folded path: the
  // second piece of a run, at every split near the kernel's minimum.
  for (std::size_t split = 0; split <= 40; ++split) {
    // The second piece is 300 bytes at each split, long enough for the folded path, while the
    // first grows from 0 to 40 and hands over a different register each time. At split 0 it is
    // still the start value.
    const auto whole = std::span(data).first(split + 300);
    ChecksumState s(ChecksumKind::Crc16CcittBe);
    s.update(whole.first(split));
    s.update(whole.subspan(split));
    // The Be kind is compared with the same crc16, since its value equals that of the plain kind
    // and only the stored bytes differ.
    EXPECT_EQ(s.value(), crc16(whole)) << split;
  }
  // All-ones bytes set every bit the folding multiplies.
  const Bytes ones(4096 + 48, 0xFF);
  EXPECT_EQ(checksumOf(ChecksumKind::Crc16Ccitt, ones), crc16(ones));
  EXPECT_EQ(checksumOf(ChecksumKind::Crc32, ones), crc32(ones));
}

TEST_F(ExtensionsTest, ChecksumsAreRecomputedOnSaveInOrder) {
  Bytes original = patterned(0x60000);  // larger than one read block
  const std::string check = "123456789";
  std::copy(check.begin(), check.end(), original.begin());
  test::writeFile(save, original);
  // SumFrom and SumTo are hex, and SumTo is the first byte not covered: 0 to 9 is the nine digits.
  // Sum 2 has no SumFrom and begins at 0; its end, 0x14, is just past the four bytes that sum 1
  // writes at 0x10.
  Editor e(bagOf({{"TextHeight1", "270"}, {"TextAddr1", "4"}, {"TextT1", "0"},
                  {"SumKind1", "crc32"}, {"SumFrom1", "0"}, {"SumTo1", "9"}, {"SumAddr1", "10"},
                  // Covers sum 1's result, so it must run after it.
                  {"SumKind2", "sum16be"}, {"SumTo2", "14"}, {"SumAddr2", "20"},
                  {"SumKind3", "Adler32BE"}, {"SumFrom3", "30"}, {"SumTo3", "60000"}, {"SumAddr3", "24"}}));
  e.open(save);
  EXPECT_EQ(e.window.text[1], u"53");  // '5'
  // No field was changed, yet the checksums are still worked out and written.
  e.actions.save();
  const Bytes after = test::readFile(save);
  Bytes expected = original;
  const Bytes crc = hexBytes("2639f4cb");
  std::copy(crc.begin(), crc.end(), expected.begin() + 0x10);
  // Has to come after the CRC was copied into expected, as 0x10 to 0x13 are part of the range.
  // With the old bytes there, this would be the result of running the sums in the wrong order.
  const std::uint32_t sum2 = checksumOf(ChecksumKind::Sum16Be, std::span(expected).first(0x14));
  expected[0x20] = static_cast<std::uint8_t>(sum2 >> 8);
  expected[0x21] = static_cast<std::uint8_t>(sum2);
  const std::uint32_t sum3 = checksumOf(ChecksumKind::Adler32Be, std::span(expected).subspan(0x30, 0x60000 - 0x30));
  // The highest byte goes first: shifts of 24, 16, 8 and 0 for i from 0 to 3.
  for (int i = 0; i < 4; ++i) expected[0x24 + i] = static_cast<std::uint8_t>(sum3 >> (24 - 8 * i));
  EXPECT_EQ(after, expected);

  // A field change moves the checksum with it.
  e.window.text[1] = u"54";  // '6'
  e.actions.save();
  expected[4] = '6';
  const std::uint32_t crc2 = checksumOf(ChecksumKind::Crc32, std::span(expected).first(9));
  // The CRC is stored low byte first, so the byte at 0x10 is its lowest one.
  EXPECT_EQ(test::readFile(save)[0x10], static_cast<std::uint8_t>(crc2));
}

TEST_F(ExtensionsTest, AKindValueThatCannotBeStoredIsNamedAndTheOthersStillMoveTheChecksum) {
  const Bytes original = patterned(64);
  test::writeFile(save, original);
  // The sum covers 0 to 0x1F, and so both fields, and is stored outside its own range at 0x30.
  Editor e(bagOf({{"TextHeight1", "270"}, {"TextAddr1", "10"}, {"TextKind1", "u8"}, {"TextMax1", "99"},
                  {"TextHeight2", "270"}, {"TextAddr2", "11"}, {"TextT2", "0"},
                  {"SumKind1", "sum8"}, {"SumTo1", "20"}, {"SumAddr1", "30"}}));
  e.open(save);
  e.window.text[1] = u"150";
  e.actions.fieldTyped(1);
  EXPECT_EQ(e.window.marks[1].kind, FieldMarkKind::NotStorable);
  EXPECT_NE(toUtf8(e.window.marks[1].tip).find("at most 99"), std::string::npos) << toUtf8(e.window.marks[1].tip);

  // Cancelled: nothing at all is written, the checksum neither.
  e.window.text[2] = u"7";
  // No reply was queued for the question, and the window's answer without one is to cancel. Field
  // 2 could have been saved, but it waits with the rest.
  EXPECT_FALSE(e.actions.save());
  ASSERT_EQ(e.window.questions.size(), 1u);
  EXPECT_NE(toUtf8(e.window.questions[0].text).find("\u201C150\u201D"), std::string::npos)
      << toUtf8(e.window.questions[0].text);
  EXPECT_EQ(test::readFile(save), original);

  // The others saved: field 2 and a checksum that covers it; field 1 as it was.
  e.window.replies.push_back(Answer::SaveOthers);
  EXPECT_FALSE(e.actions.save());  // not everything was kept
  Bytes expected = original;
  expected[0x11] = 7;
  // Taken from expected after 0x11 was set and with the old byte still at 0x10. A sum that counted
  // the refused 150 would not match the bytes that are in the file.
  expected[0x30] = static_cast<std::uint8_t>(checksumOf(ChecksumKind::Sum8, std::span(expected).first(0x20)));
  EXPECT_EQ(test::readFile(save), expected);
}

TEST_F(ExtensionsTest, PerRecordChecksumsAndUnusableOnes) {
  Bytes original = patterned(256);
  test::writeFile(save, original);
  // Record 1 lies 32 bytes on, and SumRecord1 moves the whole sum with it: range and result go
  // from 40, 5F and 5F to 60, 7F and 7F. Sums 3 and 4 point at offsets 1 and 2, where a write
  // would show.
  Editor e(bagOf({{"TextHeight1", "270"}, {"TextAddr1", "40"}, {"TextT1", "0"}, {"TextK1", "1"},
                  {"ComboWidth", "2000"}, {"ComboU", "3"}, {"ComboT", "32"},
                  {"SumKind1", "xor8"}, {"SumFrom1", "40"}, {"SumTo1", "5F"}, {"SumAddr1", "5F"}, {"SumRecord1", "1"},
                  // Backwards, no kind: unusable, written nowhere.
                  {"SumKind3", "sum8"}, {"SumFrom3", "20"}, {"SumTo3", "10"}, {"SumAddr3", "1"},
                  {"SumKind4", "md5"}, {"SumTo4", "10"}, {"SumAddr4", "2"}}));
  e.open(save);
  e.window.selectRecord(1);
  e.window.text[1] = u"7";
  e.actions.save();
  Bytes expected = original;
  expected[0x60] = 7;
  // 0x1F bytes, one less than the record: SumTo is not covered, so the sum's own byte at 0x7F
  // stays out of it.
  expected[0x7F] = static_cast<std::uint8_t>(checksumOf(ChecksumKind::Xor8, std::span(expected).subspan(0x60, 0x1F)));
  EXPECT_EQ(test::readFile(save), expected);
  // The checksums are indexed by the number in their keys. Slot 2 is simply not described here, so
  // the unusable ones are still 3 and 4.
  EXPECT_FALSE(checksumProblem(e.description.checksums[3]).empty());
  EXPECT_FALSE(checksumProblem(e.description.checksums[4]).empty());
}

// A file of 300 bytes ends at offset 0x12B. A four-byte sum at 0x129 would need 0x12C, and a range
// up to 12D would read it; both are one byte too far. A range with equal ends covers nothing but
// is refused too when it begins past the end. The whole save depends on each sum fitting.
TEST_F(ExtensionsTest, AChecksumTheFileIsTooShortForRefusesTheSaveBeforeAnyByte) {
  const Bytes original = patterned(300);  // 0x12C
  const Keys field = {{"TextHeight1", "270"}, {"TextAddr1", "10"}, {"TextT1", "0"}};
  struct Case {
    Keys sums;
    std::string told;  // empty: the save goes through
  };
  const Case cases[] = {
      {{{"SumKind1", "crc32"}, {"SumTo1", "100"}, {"SumAddr1", "1FC"}},
       "the checksum at offset 1FC lies beyond the end of this 300-byte file."},
      {{{"SumKind1", "crc32"}, {"SumTo1", "100"}, {"SumAddr1", "129"}},  // its last byte one past the end
       "the checksum at offset 129 lies beyond the end of this 300-byte file."},
      {{{"SumKind1", "sum8"}, {"SumTo1", "12D"}, {"SumAddr1", "20"}},
       "the checksum at offset 20 covers bytes up to offset 12C, beyond the end of this 300-byte file."},
      // One that fits does not save the others: nothing is written at all.
      {{{"SumKind1", "sum8"}, {"SumTo1", "20"}, {"SumAddr1", "30"},
        {"SumKind2", "adler32"}, {"SumFrom2", "200"}, {"SumTo2", "200"}, {"SumAddr2", "40"}},
       "the checksum at offset 40 covers bytes up to offset 200, beyond the end of this 300-byte file."},
      // Both reaching the last byte exactly.
      {{{"SumKind1", "sum32le"}, {"SumTo1", "128"}, {"SumAddr1", "128"},
        {"SumKind2", "sum8"}, {"SumFrom2", "100"}, {"SumTo2", "12C"}, {"SumAddr2", "11"}}, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.told);
    test::writeFile(save, original);
    // Takes away a backup an earlier save may have left, so that the check further down speaks
    // only of this case.
    std::filesystem::remove(save.string() + ".bak");
    Keys keys = field;
    keys.insert(keys.end(), c.sums.begin(), c.sums.end());
    Editor e(bagOf(keys));
    e.open(save);
    e.window.text[1] = u"7";
    const bool saved = e.actions.save();
    // A checksum that does not fit is told as a message and not asked about, since there is no
    // choice to save the others.
    EXPECT_TRUE(e.window.questions.empty());
    if (c.told.empty()) {
      EXPECT_TRUE(saved);
      Bytes expected = original;
      expected[0x10] = 7;
      // Sum 1 is taken while 0x11 still holds its old byte, and sum 2 then covers the four bytes
      // sum 1 has just written at 0x128. Each sum runs once, in the order of its number, so
      // swapping these steps gives other bytes.
      const std::uint32_t sum1 = checksumOf(ChecksumKind::Sum32Le, std::span(expected).first(0x128));
      for (int i = 0; i < 4; ++i) expected[0x128 + i] = static_cast<std::uint8_t>(sum1 >> (8 * i));
      expected[0x11] = static_cast<std::uint8_t>(checksumOf(ChecksumKind::Sum8, std::span(expected).subspan(0x100)));
      EXPECT_EQ(test::readFile(save), expected);
      continue;
    }
    EXPECT_FALSE(saved);
    ASSERT_EQ(e.window.messages.size(), 1u);
    EXPECT_EQ(toUtf8(e.window.messages[0]), "Nothing was saved to " + save.string() + ": " + c.told);
    EXPECT_EQ(test::readFile(save), original);
    EXPECT_FALSE(std::filesystem::exists(save.string() + ".bak")) << "refused before the backup";
    // The checksums' own save is refused the same way.
    EXPECT_FALSE(e.actions.saveChecksums());
    // One message from save and one from saveChecksums: the second call checks the file again and
    // reports for itself.
    EXPECT_EQ(e.window.messages.size(), 2u);
    EXPECT_EQ(test::readFile(save), original);
  }

  // A sum per record is checked where the selected record puts it.
  test::writeFile(save, original);
  // Records are 64, or 0x40, bytes apart. For record 1 the sum moves from 0x110 to 0x150, beyond
  // the 0x12C bytes of the file, while record 0 has room for it.
  Editor e(bagOf({{"TextHeight1", "270"}, {"TextAddr1", "10"}, {"TextT1", "0"},
                  {"ComboWidth", "2000"}, {"ComboU", "3"}, {"ComboT", "64"},
                  {"SumKind1", "xor8"}, {"SumFrom1", "100"}, {"SumTo1", "110"}, {"SumAddr1", "110"},
                  {"SumRecord1", "1"}}));
  e.open(save);
  e.window.selectRecord(1);
  e.window.text[1] = u"7";
  EXPECT_FALSE(e.actions.save());
  ASSERT_EQ(e.window.messages.size(), 1u);
  EXPECT_NE(toUtf8(e.window.messages[0]).find("the checksum at offset 150 lies beyond"), std::string::npos)
      << toUtf8(e.window.messages[0]);
  EXPECT_EQ(test::readFile(save), original);
  e.window.selectRecord(0);
  // The refused save kept the typed 7 in the window. The field does not belong to a record, so
  // going back to record 0 does not replace it, and it is written now.
  EXPECT_TRUE(e.actions.save());
  Bytes expected = original;
  expected[0x10] = 7;
  expected[0x110] = static_cast<std::uint8_t>(checksumOf(ChecksumKind::Xor8, std::span(expected).subspan(0x100, 0x10)));
  EXPECT_EQ(test::readFile(save), expected);
}

// The window of a player whose game shortens the save while the save asks
// its question: the file holds 0x30 bytes from then on.
struct ShorteningWindow : test::PlainWindow {
  ShorteningWindow(const EditorDescription& d, std::filesystem::path p) : PlainWindow(d), path(std::move(p)) {}
  // The file is cut before the answer is given. That places the change after save has looked at
  // the file and before it writes, a moment a test cannot reach by calling the actions in turn.
  Answer ask(const Question& q) override {
    // 0x30 still leaves room for both fields and for the sum's own byte at 0x20. Only the sum's
    // range, up to 0x40, runs past the new end, so writing the values alone would have worked and
    // the refusal must come from the sum.
    std::filesystem::resize_file(path, 0x30);
    return PlainWindow::ask(q);
  }
  std::filesystem::path path;
};

TEST_F(ExtensionsTest, AChecksumThatRunsPastAFileShortenedMidSaveIsToldAsSuch) {
  const Bytes original = patterned(64);
  test::writeFile(save, original);
  const EditorDescription d = buildEditorDescription(
      bagOf({{"TextHeight1", "270"}, {"TextAddr1", "10"}, {"TextT1", "0"},
             {"TextHeight2", "270"}, {"TextAddr2", "11"}, {"TextT2", "0"},
             {"SumKind1", "sum8"}, {"SumTo1", "40"}, {"SumAddr1", "20"}}));
  ShorteningWindow window(d, save);
  EditorActions actions(d, window);
  window.attach(&actions);
  // open takes no path; it gets the file from the window, so the answer has to be queued before
  // the call.
  window.answers.push_back(test::nativeOf(save));
  actions.open();
  window.text[1] = u"7";
  // "x" is no number, and that is what makes save ask, which in turn shortens the file. With two
  // storable texts there would be no question and nothing would happen to the file.
  window.text[2] = u"x";  // asks, and the file is shortened meanwhile
  window.replies.push_back(Answer::SaveOthers);
  EXPECT_FALSE(actions.save());
  ASSERT_EQ(window.messages.size(), 1u);
  // The sums are worked out before the first byte, so the value never goes
  // in without its sum.
  const std::string told = toUtf8(window.messages[0]);
  EXPECT_NE(told.find("Nothing was saved to " + save.string() +
                      ": writing failed (the file has become shorter since the save began). No value was written."),
            std::string::npos)
      << told;
  // The first 0x30 bytes with the old value at 0x10: the 7 was storable and SaveOthers was chosen,
  // and still it was not written.
  const Bytes expected(original.begin(), original.begin() + 0x30);
  EXPECT_EQ(test::readFile(save), expected);
}

TEST_F(ExtensionsTest, AFileOfAnotherGameIsNotOpenedNorSaved) {
  // FileMagic and FileMagicAddr are hex, FileMinSize is decimal.
  const Keys identity = {{"FileMagic", "53415645"}, {"FileMagicAddr", "2"}, {"FileMinSize", "32"},
                         {"TextHeight1", "270"}, {"TextAddr1", "10"}, {"TextT1", "0"}};
  Bytes good = patterned(64);
  const Bytes magic = hexBytes("53415645");  // "SAVE"
  std::copy(magic.begin(), magic.end(), good.begin() + 2);
  Bytes wrongMagic = good;
  wrongMagic[3] = 'X';
  // One byte below the minimum but with the right magic, so only the length can be the reason for
  // the refusal.
  const Bytes tooShort(good.begin(), good.begin() + 31);

  struct Case {
    Keys extra;
    Bytes file;
    std::string reasonPart;  // empty: opens
  };
  // Each refused row breaks one rule and keeps the others. The last one has an odd number of
  // digits: the description itself is broken there, and a file that would otherwise fit is refused
  // rather than opened without the check.
  const Case cases[] = {
      {{}, good, ""},
      {{}, wrongMagic, "at offset 0x2 it holds 53 58 56 45 where its save files hold 53 41 56 45"},
      {{}, tooShort, "31 bytes long, and its save files are at least 32 bytes"},
      {{{"FileSize", "64"}}, good, ""},
      {{{"FileSize", "65"}}, good, "its save files are 65 bytes"},
      {{{"FileMagic", "5341564"}}, good, "broken"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.reasonPart);
    test::writeFile(dir / "other.sav", c.file);
    Keys keys = identity;
    for (const auto& entry : c.extra) {
      // A row may replace one of the identity keys, so the old entry is taken out first and no key
      // is in the list twice.
      std::erase_if(keys, [&](const auto& p) { return p.first == entry.first; });
      keys.push_back(entry);
    }
    Editor e(bagOf(keys));
    // Stays in the window after a refusal, which shows that no field was filled from the wrong
    // file.
    e.window.text[1] = u"before";
    e.open(dir / "other.sav");
    // Given from outside (the command line, a drop), the outcome says the same.
    const auto given = [&] { return e.actions.openGiven(test::nativeOf(dir / "other.sav")); };
    // given is only defined above and called further down, so the counts checked before that come
    // from open alone.
    if (c.reasonPart.empty()) {
      EXPECT_TRUE(e.window.refusals.empty());
      EXPECT_EQ(e.actions.saveFilePath(), test::nativeOf(dir / "other.sav"));
      EXPECT_EQ(given(), GivenFileOutcome::Opened);
      continue;
    }
    ASSERT_EQ(e.window.refusals.size(), 1u);
    EXPECT_EQ(e.window.refusals[0].first, test::nativeOf(dir / "other.sav"));
    EXPECT_NE(toUtf8(e.window.refusals[0].second).find(c.reasonPart), std::string::npos)
        << toUtf8(e.window.refusals[0].second);
    EXPECT_EQ(e.window.text[1], u"before");
    EXPECT_TRUE(e.actions.saveFilePath().empty());
    EXPECT_EQ(given(), GivenFileOutcome::Refused);
    // openGiven told the refusal again and did not rely on the first one: one entry from each way
    // in.
    EXPECT_EQ(e.window.refusals.size(), 2u);
  }

  // Opened while right, replaced by another game's file before saving.
  test::writeFile(save, good);
  Editor e(bagOf(identity));
  e.open(save);
  ASSERT_TRUE(e.window.refusals.empty());
  test::writeFile(save, wrongMagic);
  e.window.text[1] = u"1";
  // The identity is checked again at the save, against the file as it is now. Without that, the 1
  // would be written into a file of another game that took the same path.
  e.actions.save();
  EXPECT_EQ(test::readFile(save), wrongMagic);
  EXPECT_EQ(e.window.refusals.size(), 1u);
}

TEST(DescriptionKeys, MatchesStoredNamesAndSuggestsNearOnes) {
  const std::pair<const char*, const char*> matches[] = {
      {"textaddr3", "TextAddr3"}, {"TEXTKIND40", "TextKind40"}, {"comboitem0", "ComboItem0"}, {"gl", "GL"},
      {"filemagicaddr", "FileMagicAddr"}, {"sumrecord8", "SumRecord8"}, {"labelcaption61", "LabelCaption61"},
  };
  for (const auto& [name, key] : matches) {
    const auto m = matchKeyName(name);
    ASSERT_TRUE(m) << name;
    // Goes back from the key and its number to the stored spelling, so both halves of the match
    // are checked at once. Names without a number, like GL, take the same way.
    EXPECT_EQ(keyName(*m->key, static_cast<int>(m->number)), key);
  }
  // Refused for different reasons: a number missing, a 0 in a family that starts at 1, a leading
  // zero, a misspelling, and a number on a key that takes none. ComboItem starts at 0, so
  // "comboitem0" matches above while "comboitem01" does not.
  for (const char* name : {"textaddr", "textaddr0", "textaddr03", "comboitem01", "textadr3", "caption1", "combot1"})
    EXPECT_FALSE(matchKeyName(name)) << name;

  const std::pair<const char*, const char*> near[] = {
      {"textadr3", "TextAddr3"}, {"txetaddr3", "TextAddr3"}, {"textaddr03", "TextAddr3"}, {"caption1", "Caption"},
      {"checkbits2", "CheckBit2"}, {"sumkid1", "SumKind1"}, {"filemagik", "FileMagic"},
  };
  // The suggestion keeps the number the user gave, without its leading zero, and drops it for a
  // key that has none: "textaddr03" gives TextAddr3 and "caption1" gives Caption.
  for (const auto& [name, suggestion] : near) EXPECT_EQ(closestKeyName(name), suggestion) << name;
  // A name too far from each key gets no suggestion at all, not the least bad one.
  EXPECT_FALSE(closestKeyName("somethingelse"));
  // Every family's slot count is the description's.
  EXPECT_EQ(familyInfo(KeyFamily::Field).slotCount, EditorDescription::kFields);
  // The key table and the description's arrays hold these counts separately, and key numbers are
  // used as indices, so the two have to be changed together.
  EXPECT_EQ(familyInfo(KeyFamily::Checksum).slotCount, EditorDescription::kChecksums);
}

}  // namespace
}  // namespace savepane
