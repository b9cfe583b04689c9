// A broken description is refused with file, line, column and what is wrong,
// and nothing is written.
#include <gtest/gtest.h>

#include "PackTestSupport.h"

namespace savepane::test {
namespace {

// Runs the pack tool's build on small descriptions and checks the refusals as well as what a good
// description turns into. A table of broken texts is built one by one, each with the place and
// message expected. A second test builds a good and then a bad description onto the same output
// and compares the bytes. The last one loads the payload behind a built editor and checks the
// names, hash and values the parser stored.
struct Broken {
  const char* text;
  // Both count from 1, and the column counts characters, not bytes: in the case starting with a
  // three-byte character, the second value stands at column 12, where bytes would give 14.
  int line, column;
  const char* message;  // part of the message
};

TEST(DescriptionErrors, NameFileLineAndColumn) {
  const Broken cases[] = {
      {"caption text \"ok\"\nformwidth singel 10140\n", 2, 11, "unknown type \"singel\""},
      {"caption text \"a\\qb\"\n", 1, 16, "bad escape \\q"},
      {"caption text \"a\\u12\"\n", 1, 16, "\\u needs four hexadecimal digits"},
      {"# first\n\n  caption text \"no end\n", 3, 16, "unterminated string"},
      {"formico picture \"missing.ico\"\n", 1, 17, "picture file \"missing.ico\" is missing"},
      {"caption text \"\xE6\x8A\x80\xE8\x83\"\n", 1, 16, "not UTF-8"},
      {"w single 1x\n", 1, 10, "not a single"},
      {"w int16 32768\n", 1, 9, "int16"},
      {"w bool yes\n", 1, 8, "true or false"},
      {"caption text unquoted\n", 1, 14, "must be quoted"},
      {"caption text \"x\" colour=red\n", 1, 18, "unknown attribute \"colour\""},
      {"caption text \"x\" hash=12\n", 1, 23, "hash takes 0x"},
      {"f font face=\"\xE5\xAE\x8B\" charset=0\n", 1, 13, "cannot be written in character set 0"},
      {"caption\n", 1, 1, "expected a type"},
      {"\xE6\x8A\x80 text \"x\" \"y\"\n", 1, 12, "unexpected value"},
      {"@include other.spd\n", 1, 1, "unknown directive"},
  };
  for (const Broken& c : cases) {
    SCOPED_TRACE(c.text);
    expectBuildRefused("broken.spd", c.text, c.line, c.column, c.message);
  }
}

TEST(DescriptionErrors, LeaveAnExistingEditorUntouched) {
  TempDir dir;
  writeFile(dir / "program", programImage());
  writeText(dir / "good.spd", "caption text \"first\"\n");
  writeText(dir / "bad.spd", "caption text \"second\n");
  // Both builds write to the same output, so the second one meets the editor the first one made.
  const auto build = [&](const char* from) {
    return pack({"build", (dir / from).string(), "-o", (dir / "editor").string(), "--program",
                 (dir / "program").string()});
  };
  ASSERT_EQ(build("good.spd").status, 0);
  const Bytes before = readFile(dir / "editor");
  EXPECT_EQ(build("bad.spd").status, 1);
  EXPECT_EQ(readFile(dir / "editor"), before);
  // No temporary file is left behind either.
  int files = 0;
  for (const auto& e : std::filesystem::directory_iterator(dir.path())) files += e.is_regular_file() ? 1 : 0;
  // The program, the two descriptions and the editor make four.
  EXPECT_EQ(files, 4);
}

TEST(DescriptionParsing, NamesCommentsAndPictures) {
  TempDir dir;
  writeFile(dir / "program", programImage());
  writeFile(dir / "icon.ico", Bytes{0, 0, 1, 0, 42});
  // The first two lines end in CR LF and the last two in LF, so both endings are read within one
  // description.
  writeText(dir / "d.spd",
            "\xEF\xBB\xBF# a leading byte-order mark and comments are ignored\r\n"
            "Caption   text \"a # b\"   # the hash in the text is text\r\n"
            "\"KeepCase\" int32 -7\n"
            "FormIco picture \"icon.ico\"\n");
  ASSERT_EQ(pack({"build", (dir / "d.spd").string(), "-o", (dir / "ed").string(), "--program",
                  (dir / "program").string()})
                .status,
            0);
  PropertyBagContents bag;
  ASSERT_TRUE(bag.load(payloadBehind(dir / "ed")));
  // Four lines give three entries, as the comment line makes none. The checks below index into
  // them, so a wrong count stops the test here.
  ASSERT_EQ(bag.entries().size(), 3u);
  EXPECT_EQ(bag.entries()[0].name, u"caption");  // bare names are stored in lower case
  // The hash is that of the lower-case name, not of "Caption" as written.
  EXPECT_EQ(bag.entries()[0].hash, nameHash(u"caption"));
  EXPECT_EQ(*bag.entries()[0].value.textValue(), u"a # b");
  // A quoted name keeps its case.
  EXPECT_EQ(bag.entries()[1].name, u"KeepCase");
  EXPECT_EQ(*bag.entries()[1].value.int32Value(), -7);
  EXPECT_EQ(bag.entries()[2].value.pictureValue()->data, (Bytes{0, 0, 1, 0, 42}));
}

}  // namespace
}  // namespace savepane::test
