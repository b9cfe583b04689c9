// dump then build gives back the payload byte for byte, whatever it holds.
#include <gtest/gtest.h>

#include <bit>
#include <cctype>
#include <limits>
#include <set>

#include "PackTestSupport.h"
#include "editor/FieldKind.h"
#include "runtime/core/Convert.h"
#include "runtime/core/AppPaths.h"
#include "support/RuntimeBags.h"
#include "support/ShippedLayout.h"

namespace savepane::test {
namespace {

PropertyBagContents everyValueType() {
  PropertyBagContents bag;
  bag.write("Caption", RawValue::text(u"\u6280\u80FD\u4FEE\u6539"));
  // The explicit length 5 keeps the three NULs; built from the pointer alone, the string would end
  // after "ab".
  bag.write("Nuls", RawValue::text(std::u16string(u"ab\0\0\0", 5)));
  bag.write("Escapes", RawValue::text(u"q\"b\\t\tn\nr\r\u0001\u007F\u00A0\u200B\uFEFF\uFFFF"));
  // D83D DE00 is a valid pair, while D800 and DC00 stand alone, kept apart by the z. A lone
  // surrogate has no valid UTF-8 form, so the description needs an escape to carry it.
  bag.write("Surrogates", RawValue::text(std::u16string{u'x', 0xD83D, 0xDE00, u'y', 0xD800, u'z', 0xDC00}));
  bag.write("Hash#Mark", RawValue::text(u"# not a comment"));
  bag.write("Empty", RawValue::text(u""));
  bag.write("FormWidth", RawValue::single(10140.0f));
  bag.write("Tenth", RawValue::single(0.1f));
  // Negative zero compares equal to zero, so a lost sign shows up in the byte comparison but not
  // in a numeric one.
  bag.write("NegZero", RawValue::single(-0.0f));
  bag.write("Tiny", RawValue::single(std::numeric_limits<float>::denorm_min()));
  bag.write("Big", RawValue::single(std::numeric_limits<float>::max()));
  bag.write("Inf", RawValue::single(-std::numeric_limits<float>::infinity()));
  // The low bits 0x1234 are the NaN's own payload. Spelling the value as a plain "nan" would lose
  // them.
  bag.write("Nan", RawValue::single(std::bit_cast<float>(0x7FC01234u)));
  bag.write("I32Min", RawValue::int32(std::numeric_limits<std::int32_t>::min()));
  bag.write("I32Max", RawValue::int32(std::numeric_limits<std::int32_t>::max()));
  bag.write("I16Min", RawValue::int16(-32768));
  bag.write("I16Max", RawValue::int16(32767));
  bag.write("Yes", RawValue::boolean(true));
  bag.write("No", RawValue::boolean(false));
  bag.write("FormIco", RawValue::picture(Picture{}));
  // The leading bytes decide the extension of the dumped file: 0 0 1 0 gives .ico, and B M below
  // gives .bmp.
  bag.write("PicPicture1", RawValue::picture(Picture{{0, 0, 1, 0, 9, 8, 7}}));
  bag.write("PicPicture2", RawValue::picture(Picture{{'B', 'M', 0, 255}}));
  PersistedFont song;
  song.charset = 134;
  song.faceBytes = "\xCB\xCE\xCC\xE5";  // the GBK bytes of a Song face name
  bag.write("Font", RawValue::font(song));
  PersistedFont odd;
  odd.version = 2;
  odd.charset = 134;
  odd.style = PersistedFont::kItalic | PersistedFont::kStrikeOut;
  odd.weight = 700;
  odd.sizeTenThousandths = 123456;
  odd.faceBytes = "\xFF\xFF";  // not valid GBK: kept as bytes
  bag.write("OddFont", RawValue::font(odd));
  return bag;
}

// Entries a writer would not make but a payload can hold: a stored name in
// mixed case, empty or with a blank, a hash that is not the name's, fill that is not
// zeros or runs past the next multiple of 4.
PropertyBagContents unusualEntries() {
  // Uses append with complete entries because write derives the stored name itself, in lower case.
  // Here name, hash and fill are each set by hand.
  PropertyBagContents bag;
  bag.append(BagEntry{u"MixedCase", RawValue::text(u"v"), nameHash(u"mixedcase"), {}});
  // This hash can't be computed from the name, so the description has to state it for the rebuilt
  // entry to match.
  bag.append(BagEntry{u"with blank", RawValue::int16(5), 0xDEADBEEF, {}});
  bag.append(BagEntry{u"dirtyfill", RawValue::text(u"abc"), nameHash(u"dirtyfill"), {0xAA, 0xBB}});
  // Eight bytes are more than the at most three needed to reach a multiple of 4, so the fill's
  // length must survive as well as its content.
  bag.append(BagEntry{u"longfill", RawValue::int32(1), nameHash(u"longfill"), {0, 0, 0, 0, 0, 0, 0, 0}});
  // A bare @ at the start of a line introduces a directive, so a dump must spell this name in a
  // way that build reads as a name.
  bag.append(BagEntry{u"@at", RawValue::boolean(true), nameHash(u"@at"), {}});
  bag.append(BagEntry{u"", RawValue::text(u"nameless"), 0, {}});
  return bag;
}

// Further kinds in forms the short spellings do not cover.
PropertyBagContents oddFurtherKinds() {
  PropertyBagContents bag;
  bag.write("NanDouble", RawValue::real(std::bit_cast<double>(0x7FF8000000001234ull)));
  // The fraction comes to about 10666.67 seconds, not a whole second. A date and time to the
  // second would round it, so the dump writes the number itself.
  bag.write("OddDate", RawValue::date(DateValue{45992.123456789}));
  // The fraction counts forward from midnight even when the day is negative: day -1 is the 29th,
  // and .25 adds six hours.
  bag.write("EarlyDate", RawValue::date(DateValue{-1.25}));  // 1899-12-29 06:00
  // Currency counts ten-thousandths, so 32500 is 3.25. The minimum has no positive counterpart in
  // 64 bits, so a formatter that simply negates it would overflow.
  bag.write("MinCurrency", RawValue::currency(Currency{std::numeric_limits<std::int64_t>::min()}));
  // A decimal's scale runs from 0 to 28 and its reserved field is normally zero. With 30 and 7 no
  // plain number describes it, and the dump falls back to raw bytes starting 07 00 1e.
  DecimalValue odd;
  odd.reserved = 7;
  odd.scale = 30;
  bag.write("OddDecimal", RawValue::decimal(odd));
  // The code lies outside the 0x800A0000 range, where 0x800A0005 is written as plain 5, so it is
  // spelled as full hexadecimal.
  bag.write("OtherError", RawValue::error(static_cast<std::int32_t>(0x80004005)));
  bag.write("NoBytes", RawValue::bytes({}));
  bag.write("Nothing13", RawValue::nothing(RawValue::ObjectType::Unknown));
  PersistedFont f;
  f.faceBytes = "Arial";
  bag.write("Font13", RawValue::font(f, RawValue::ObjectType::Unknown));
  return bag;
}

// The payload is held as encoded bytes, not as a bag, so that cases can include bytes a bag would
// not produce, such as a tail.
struct Case {
  const char* name;
  Bytes payload;
};

// Mixes bags made by the project's writer with two written by the runtime, so the round trip is
// not tested against the project's own output alone.
std::vector<Case> cases() {
  Bytes withTail = everyValueType().encode();
  withTail.insert(withTail.end(), {1, 2, 3, 0, 0xFF});  // bytes after the bag's stated length
  PropertyBagContents one;
  one.write("Caption", RawValue::text(u"x"));
  return {
      {"shipped layout", shippedLayoutBag().encode()},
      {"every value type", everyValueType().encode()},
      {"unusual entries", unusualEntries().encode()},
      {"bytes after the bag", withTail},
      {"one entry", one.encode()},
      {"every further kind", everyFurtherKind().encode()},
      {"runtime error value", bytesFromHex(kRuntimeErrorBag)},
      {"runtime font of vartype 13", bytesFromHex(kRuntimeFontBag)},
      {"odd further kinds", oddFurtherKinds().encode()},
      {"empty bag", PropertyBagContents().encode()},
  };
}

TEST(DumpBuild, ReproducesThePayloadByteForByte) {
  for (const Case& c : cases()) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    writeFile(dir / "program", programImage());
    // The dumped editor and the --program file are made by separate programImage calls. The final
    // check compares with the program given to build, not with the one that was dumped.
    writeFile(dir / "original", appendPayload(programImage(777), c.payload));

    const PackRun dump = pack({"dump", (dir / "original").string(), "-o", (dir / "ed.spd").string()});
    ASSERT_EQ(dump.status, 0) << dump.err;
    const PackRun build =
        pack({"build", (dir / "ed.spd").string(), "-o", (dir / "rebuilt").string(), "--program", (dir / "program").string()});
    ASSERT_EQ(build.status, 0) << build.err << "\n" << readText(dir / "ed.spd");

    // On failure the description is printed, since it shows whether the loss happened in dump or
    // in build.
    EXPECT_EQ(payloadBehind(dir / "rebuilt"), c.payload) << readText(dir / "ed.spd");
    // The rebuilt editor is the given program followed by the payload.
    EXPECT_EQ(readFile(dir / "rebuilt"), appendPayload(programImage(), c.payload));
  }
}

TEST(DumpBuild, PicturesBecomeFilesBesideTheDescription) {
  TempDir dir;
  PropertyBagContents bag = everyValueType();
  // Names are the payload's to choose; the files still land in the output folder.
  for (const char16_t* name : {u"../../up", u"/tmp/savepane-dump-abs", u"..", u"a/../../b"})
    bag.append(BagEntry{name, RawValue::picture(Picture{{'G', 'I', 'F', '8'}}), nameHash(name), {}});
  writeFile(dir / "original", appendPayload(programImage(), bag.encode()));
  // The output folder sits two levels down so that a name such as ../../up, if followed, would
  // land in the scratch folder, where the count below finds it.
  std::filesystem::create_directories(dir / "x" / "out");
  ASSERT_EQ(pack({"dump", (dir / "original").string(), "-o", (dir / "x" / "out" / "ed.spd").string()}).status, 0);
  // Counts regular files anywhere under the scratch folder that are neither in x/out nor the
  // original editor.
  int outside = 0;
  for (const auto& e : std::filesystem::recursive_directory_iterator(dir.path()))
    outside += e.is_regular_file() && e.path().parent_path() != dir / "x" / "out" && e.path() != dir / "original";
  EXPECT_EQ(outside, 0);
  // Joining a folder with an absolute path discards the folder, so such a name could leave the
  // scratch folder, where the scan doesn't look. The bytes GIF8 would give it the .gif extension.
  EXPECT_FALSE(std::filesystem::exists("/tmp/savepane-dump-abs.gif"));

  const std::filesystem::path out = dir / "x" / "out";
  // A picture file is named after the description's stem, a hyphen and the entry's lower-case
  // name.
  EXPECT_EQ(readFile(out / "ed-picpicture1.ico"), (Bytes{0, 0, 1, 0, 9, 8, 7}));
  EXPECT_EQ(readFile(out / "ed-picpicture2.bmp"), (Bytes{'B', 'M', 0, 255}));
  const std::string text = readText(out / "ed.spd");
  // The description refers to the picture by file name alone, so both can be moved together.
  EXPECT_NE(text.find("picpicture1 picture \"ed-picpicture1.ico\""), std::string::npos) << text;
  EXPECT_NE(text.find("formico picture empty"), std::string::npos);
  EXPECT_NE(text.find("nuls text \"ab\\0\\0\\0\""), std::string::npos);
  EXPECT_NE(text.find("caption text \"\u6280\u80FD\u4FEE\u6539\""), std::string::npos);
  // The font's GBK bytes are decoded with its character set 134 and written as readable text.
  EXPECT_NE(text.find("font font face=\"\u5B8B\u4F53\" charset=134"), std::string::npos);
}

TEST(DumpBuild, LongPictureNamesAreCutApartAndStillBuildBack) {
  TempDir dir;
  PropertyBagContents bag = everyValueType();
  // Two names that differ only past any cut, and one that differs from
  // another only in case.
  const std::u16string longName(300, u'p');
  for (const std::u16string& name : {longName + u"1", longName + u"2", std::u16string(u"PicPicture2")})
    bag.append(BagEntry{name, RawValue::picture(Picture{{'B', 'M', 1}}), nameHash(name), {}});
  writeFile(dir / "original", appendPayload(programImage(), bag.encode()));
  writeFile(dir / "prog", programImage());
  std::filesystem::create_directory(dir / "out");
  const PackRun dumped = pack({"dump", (dir / "original").string(), "-o", (dir / "out" / "ed.spd").string()});
  ASSERT_EQ(dumped.status, 0) << dumped.err;
  std::set<std::string> names;
  for (const auto& e : std::filesystem::directory_iterator(dir / "out")) {
    const std::string name = e.path().filename().string();
    EXPECT_LE(name.size(), 100u) << name;
    std::string folded = name;
    for (char& c : folded) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    names.insert(folded);
  }
  EXPECT_EQ(names.size(), 6u) << "the description and five pictures, none in place of another";
  const PackRun built = pack({"build", (dir / "out" / "ed.spd").string(), "-o", (dir / "rebuilt").string(),
                              "--program", (dir / "prog").string()});
  ASSERT_EQ(built.status, 0) << built.err;
  EXPECT_EQ(payloadBehind(dir / "rebuilt"), bag.encode());

  // A description's own name near the longest a folder takes: its pictures'
  // names are cut, and so is the temporary name it is written under.
  const std::string longest = std::string(246, 'd') + ".spd";
  const PackRun nearLimit = pack({"dump", (dir / "original").string(), "-o", (dir / "out" / longest).string()});
  ASSERT_EQ(nearLimit.status, 0) << nearLimit.err;
  EXPECT_TRUE(std::filesystem::exists(dir / "out" / longest));
}

TEST(DumpBuild, BuildRefusesAPayloadItsLinksCannotSpan) {
  // Two pictures of 1.2 GiB each, sparse files, so nothing is read before the
  // refusal: the entry after them would start past the last link's reach.
  TempDir dir;
  for (const char* name : {"a.bmp", "b.bmp"}) {
    writeFile(dir / name, {'B', 'M'});
    std::filesystem::resize_file(dir / name, (std::uint64_t{6} << 30) / 5);
  }
  writeText(dir / "ed.spd", "picpicture1 picture \"a.bmp\"\npicpicture2 picture \"b.bmp\"\ncaption text \"x\"\n");
  writeFile(dir / "prog", programImage());
  const PackRun r = pack({"build", (dir / "ed.spd").string(), "-o", (dir / "editor").string(), "--program",
                          (dir / "prog").string()});
  EXPECT_NE(r.status, 0);
  EXPECT_NE(r.err.find("more than its 32-bit links can span"), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("the largest entries: picpicture1 (1288490248 bytes), picpicture2 (1288490248 bytes), caption"),
            std::string::npos)
      << r.err;
  EXPECT_FALSE(std::filesystem::exists(dir / "editor"));
}

// Names outside ASCII, as the tool is given them (UTF-8): on Windows a path
// made from such a text in the ANSI code page names another file.
TEST(DumpBuild, NamesOutsideAsciiNameTheFilesGiven) {
  // Program, editor, folder and description all get such names, so reading, writing and the
  // derived picture name are each exercised.
  TempDir dir;
  PropertyBagContents bag = everyValueType();
  const std::filesystem::path original = dir.path() / u8"原版", program = dir.path() / u8"程序",
                              folder = dir.path() / u8"导出", rebuilt = dir.path() / u8"新编辑器";
  writeFile(original, appendPayload(programImage(), bag.encode()));
  writeFile(program, programImage());
  std::filesystem::create_directory(folder);

  const PackRun dumped = pack({"dump", pathToUtf8(original), "-o", pathToUtf8(folder / u8"技能.spd")});
  ASSERT_EQ(dumped.status, 0) << dumped.err;
  EXPECT_TRUE(std::filesystem::exists(folder / u8"技能.spd"));
  EXPECT_EQ(readFile(folder / u8"技能-picpicture1.ico"), (Bytes{0, 0, 1, 0, 9, 8, 7}));

  const PackRun built =
      pack({"build", pathToUtf8(folder / u8"技能.spd"), "-o", pathToUtf8(rebuilt), "--program", pathToUtf8(program)});
  ASSERT_EQ(built.status, 0) << built.err;
  // The whole files can be compared because both were made from programImage() with the same
  // argument.
  EXPECT_EQ(readFile(rebuilt), readFile(original));

  // A message names the file in the text it was given.
  const PackRun missing = pack({"show", pathToUtf8(dir.path() / u8"无此文件.spd")});
  EXPECT_NE(missing.status, 0);
  // A u8 literal has type char8_t in C++20, which std::string::find does not take; the cast keeps
  // the UTF-8 bytes as they are.
  EXPECT_NE(missing.err.find(reinterpret_cast<const char*>(u8"无此文件.spd")), std::string::npos) << missing.err;
}

TEST(DumpBuild, SpellsEveryKindPlainly) {
  TempDir dir;
  PropertyBagContents bag = everyFurtherKind();
  const PropertyBagContents odd = oddFurtherKinds();
  // Both sets go into one bag, so a single dump covers them; append carries each entry over
  // unchanged.
  for (const BagEntry& e : odd.entries()) bag.append(e);
  writeFile(dir / "original", appendPayload(programImage(), bag.encode()));
  const PackRun run = pack({"dump", (dir / "original").string(), "-o", (dir / "original.spd").string()});
  ASSERT_EQ(run.status, 0) << run.err;
  const std::string text = readText(dir / "original.spd");
  // Lines given with their newline must match to the end. The odddecimal and font13 ones have
  // none, so just their beginnings are checked. A decimal of 11 with scale 1 reads 1.1, and a date
  // fraction of .5 is noon.
  for (const char* line :
       {"emptyval empty\n", "null null\n", "double double 10140.5\n", "currency currency 3.25\n",
        "date date 2025-12-01T12:00:00\n", "error error 5\n", "decimal decimal 1.1\n", "byte byte 7\n",
        "bytes bytes 0102ff\n", "noobject nothing\n", "icon13 picture \"original-icon13.bmp\" vartype=13\n",
        "other object {00000042-0000-0000-0000-000000000000} 090807060504 vartype=13\n",
        "odd raw 0x4003 010203040506\n", "nandouble double 0x7ff8000000001234\n", "odddate date 45992.123456789\n",
        "earlydate date 1899-12-29T06:00:00\n",
        "mincurrency currency -922337203685477.5808\n", "odddecimal raw 0x000e 07001e00", "othererror error 0x80004005\n",
        "nobytes bytes\n", "nothing13 nothing vartype=13\n", "font13 font face=\"Arial\""})
    EXPECT_NE(text.find(line), std::string::npos) << line << "\n" << text;
}

TEST(DumpBuild, RefusesAPayloadItCannotDescribeExactly) {
  // One entry whose fill is cut short: the stated length ends two bytes
  // before the next multiple of 4, which encoding would pad.
  PropertyBagContents bag;
  bag.write("ab", RawValue::text(u"c"));
  Bytes payload = bag.encode();
  // Fixes the size the next steps rely on: the entry ends in two fill bytes, which cutting to 30
  // removes.
  ASSERT_EQ(payload.size(), 32u);
  payload.resize(30);
  // Byte 4 is the low byte of the bag's stated length. Left at 32, it would claim more bytes than
  // remain.
  payload[4] = 30;
  // The cut payload must still load, so that the refusal below comes from the check for an exact
  // description and not from a broken bag.
  ASSERT_TRUE(PropertyBagContents().load(payload));

  TempDir dir;
  writeFile(dir / "original", appendPayload(programImage(), payload));
  const PackRun dump = pack({"dump", (dir / "original").string(), "-o", (dir / "ed.spd").string()});
  EXPECT_EQ(dump.status, 1);
  EXPECT_NE(dump.err.find("without loss"), std::string::npos) << dump.err;
  // The refusal comes before the output is created, so no inexact description is left to build
  // from.
  EXPECT_FALSE(std::filesystem::exists(dir / "ed.spd"));
}

TEST(DumpBuild, AHandWrittenDescriptionBuildsTheShippedLayout) {
  TempDir dir;
  writeFile(dir / "program", programImage());
  const PackRun build = pack({"build", SAVEPANE_SHIPPED_DESCRIPTION, "-o", (dir / "demo").string(), "--program",
                              (dir / "program").string()});
  ASSERT_EQ(build.status, 0) << build.err;
  // Byte equality also holds the description to the same order of entries, value types and hashes
  // as shippedLayoutBag, so a change to either has to be made in both.
  EXPECT_EQ(payloadBehind(dir / "demo"), shippedLayoutBag().encode());
}

// A field with a kind and a bit toggle whose author left out TextT and
// CheckV: build writes the closest ones right after the kind and the bit, for
// runtimes that ignore those keys; ones written by hand stay. The built
// editor then dumps and builds back byte for byte.
TEST(DumpBuild, WritesTheStandInsAKindOrABitLeavesOut) {
  TempDir dir;
  writeFile(dir / "program", programImage());
  writeText(dir / "ed.spd",
            "TextHeight1  text \"270\"\nTextAddr1  text \"10\"\nTextKind1  text \"u16be\"\nTextK1  text \"0\"\n"
            "TextHeight2  text \"270\"\nTextAddr2  text \"20\"\nTextKind2  text \"f32\"\nTextT2  text \"2\"\n"
            "CheckHeight1  text \"255\"\nCheckAddr1  text \"30\"\nCheckT1  text \"1\"\nCheckBit1  text \"15\"\n"
            "CheckHeight2  text \"255\"\nCheckAddr2  text \"31\"\nCheckBit2  text \"3\"\n");
  PackRun r = pack({"build", (dir / "ed.spd").string(), "-o", (dir / "editor").string(), "--program",
                    (dir / "program").string()});
  ASSERT_EQ(r.status, 0) << r.err;
  PropertyBagContents bag;
  ASSERT_TRUE(bag.load(payloadBehind(dir / "editor")));
  std::vector<std::string> names;
  for (const BagEntry& e : bag.entries()) names.push_back(toUtf8(e.name) + "=" + toUtf8(e.value.toText().value_or(u"?")));
  const std::vector<std::string> expected = {
      "textheight1=270", "textaddr1=10", "textkind1=u16be",
      "textt1=" + toUtf8(closestWidthType(FieldKind::U16Be)), "textk1=0",
      "textheight2=270", "textaddr2=20", "textkind2=f32", "textt2=2",  // the author's, kept
      "checkheight1=255", "checkaddr1=30", "checkt1=1", "checkbit1=15",
      "checkv1=-32768",  // bit 15 of two bytes, in the signed range the old width reads
      "checkheight2=255", "checkaddr2=31", "checkbit2=3", "checkv2=8",
  };
  EXPECT_EQ(names, expected);

  r = pack({"dump", (dir / "editor").string(), "-o", (dir / "dumped.spd").string()});
  ASSERT_EQ(r.status, 0) << r.err;
  r = pack({"build", (dir / "dumped.spd").string(), "-o", (dir / "again").string(), "--program",
            (dir / "program").string()});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(readFile(dir / "again"), readFile(dir / "editor"));
  EXPECT_EQ(pack({"check", (dir / "editor").string()}).out.find("TextT"), std::string::npos);
}

}  // namespace
}  // namespace savepane::test
