#pragma once
// The common dialogs' records through the interface, as both backends'
// suites run them: a record no dialog may run for fails before anything
// shows and leaves the caller's buffers alone, and the texts that come back
// fit their fixed buffers whole or not at all (a face name is cut at a
// character boundary).
// A runner includes it with the interface headers before <windows.h>,
// whose macros share the interface's names.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <string_view>

#include "runtime/ui/CommonDialogs.h"
#include "runtime/ui/common/DialogRecords.h"

namespace savepane {
namespace {

TEST(DialogRecordCases, AFileRecordNoDialogMayRunForFailsUnshownAndLeavesItsBuffer) {
  char buffer[16] = "keep";
  struct Case {
    const char* name;
    std::int32_t size;
    char* file;
    std::int32_t capacity;
  };
  const Case cases[] = {
      {"short record", kFileRecordSize - 1, buffer, 16},
      {"no buffer", kFileRecordSize, nullptr, 16},
      {"empty buffer", kFileRecordSize, buffer, 0},
      {"negative size", kFileRecordSize, buffer, -1},
  };
  for (const Case& c : cases) {
    OPENFILENAMEA r{};
    r.lStructSize = c.size;
    r.lpstrFile = c.file;
    r.nMaxFile = c.capacity;
    EXPECT_EQ(GetOpenFileNameA(&r), 0) << c.name;
    EXPECT_EQ(GetSaveFileNameA(&r), 0) << c.name;
    EXPECT_STREQ(buffer, "keep") << c.name;
  }
  EXPECT_EQ(GetOpenFileNameA(nullptr), 0);
  EXPECT_EQ(GetSaveFileNameA(nullptr), 0);
}

TEST(DialogRecordCases, ColourAndFontRecordsOfAnotherSizeOrWithoutTheirFontFailUnshown) {
  for (const std::int32_t size : {kColorRecordSize - 1, kColorRecordSize + 1, 0}) {
    CHOOSECOLORA r{};
    r.lStructSize = size;
    r.rgbResult = 0x123456;
    EXPECT_EQ(ChooseColorA(&r), 0) << size;
    EXPECT_EQ(r.rgbResult, 0x123456u) << size;
  }
  EXPECT_EQ(ChooseColorA(nullptr), 0);

  LOGFONTA font{};
  font.lfHeight = -12;
  for (const auto& [size, logFont] : {std::pair{kFontRecordSize - 1, &font}, std::pair{kFontRecordSize + 4, &font},
                                      std::pair{kFontRecordSize, static_cast<LOGFONTA*>(nullptr)}}) {
    CHOOSEFONTA r{};
    r.lStructSize = size;
    r.lpLogFont = logFont;
    EXPECT_EQ(ChooseFontA(&r), 0) << size;
  }
  EXPECT_EQ(font.lfHeight, -12);
  EXPECT_EQ(ChooseFontA(nullptr), 0);
}

TEST(DialogRecordCases, AFolderItemNobodyWasGivenHasNoPath) {
  char path[kMaxPath] = "keep";
  EXPECT_EQ(SHGetPathFromIDListA(987654, path), 0);
  EXPECT_STREQ(path, "") << "the path is emptied, not left as it was";
  EXPECT_EQ(SHGetPathFromIDListA(987654, nullptr), 0);
  ILFree(987654);  // nothing to free, and no harm
  EXPECT_EQ(SHBrowseForFolder(nullptr), 0);
}

TEST(DialogRecordCases, ATextGoesIntoItsBufferWholeOrNotAtAll) {
  using dialog_records::putText;
  char buffer[6];
  std::memcpy(buffer, "xxxxx", 6);
  EXPECT_FALSE(putText(buffer, 6, "sixsix"));
  EXPECT_STREQ(buffer, "xxxxx");
  EXPECT_FALSE(putText(buffer, 0, ""));
  EXPECT_FALSE(putText(nullptr, 6, "a"));
  EXPECT_TRUE(putText(buffer, 6, "fives"));  // the NUL takes the last byte
  EXPECT_STREQ(buffer, "fives");
  EXPECT_TRUE(putText(buffer, 6, ""));
  EXPECT_STREQ(buffer, "");
  EXPECT_EQ(dialog_records::bufferSize(-5), 0u);
  EXPECT_EQ(dialog_records::bufferSize(260), 260u);
}

TEST(DialogRecordCases, AFaceNameIsCutToItsFieldAtACharacterBoundary) {
  struct Case {
    std::string face;
    std::string stored;
  };
  const std::string ascii40(40, 'a');
  std::string elevenChars;
  for (int i = 0; i < 11; ++i) elevenChars += "\xE5\xAE\x8B";  // 宋, three bytes each
  const std::string emoji = "\xF0\x9F\x98\x80";                 // four bytes
  const Case cases[] = {
      {"Microsoft YaHei", "Microsoft YaHei"},
      {ascii40, std::string(31, 'a')},
      {elevenChars, elevenChars.substr(0, 30)},  // the 11th would end at byte 33
      {std::string(29, 'b') + emoji, std::string(29, 'b')},
      {std::string(27, 'c') + emoji, std::string(27, 'c') + emoji},  // exactly 31
      {"", ""},
  };
  for (const Case& c : cases) {
    std::array<char, 32> field;
    field.fill('z');
    dialog_records::putFaceName(field, c.face);
    EXPECT_EQ(std::string(field.data()), c.stored) << c.face.size();
    EXPECT_EQ(field[31], '\0');
  }
}

}  // namespace
}  // namespace savepane
