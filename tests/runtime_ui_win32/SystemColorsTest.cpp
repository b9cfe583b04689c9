// OLE colours on the system's colour table.
#include "runtime/ui/SystemColors.h"

#include <windows.h>

#include <gtest/gtest.h>

namespace savepane {
namespace {

TEST(OleTranslateColor, PlainColoursPassAndSystemColoursAreTheSystemsOwn) {
  ColorRef out = 0x12345678;
  EXPECT_EQ(OleTranslateColor(0x00CFCFCF, 0, &out), kOleOk);
  EXPECT_EQ(out, 0x00CFCFCFu);
  // Every colour the system has, the mapped ones and the rest (the menu
  // bar's, 30, is the last).
  for (int index : {COLOR_WINDOW, COLOR_WINDOWTEXT, COLOR_BTNFACE, COLOR_BTNSHADOW, COLOR_BTNTEXT, COLOR_BTNHIGHLIGHT,
                    COLOR_3DDKSHADOW, COLOR_3DLIGHT, 0, 13, 30}) {
    const OleColor ole = 0x80000000u | static_cast<OleColor>(index);
    ASSERT_EQ(OleTranslateColor(ole, 0, &out), kOleOk) << index;
    EXPECT_EQ(out, static_cast<ColorRef>(::GetSysColor(index))) << index;
    EXPECT_EQ(rgbFromOle(ole), static_cast<ColorRef>(::GetSysColor(index))) << index;
    EXPECT_EQ(systemColor(index), static_cast<ColorRef>(::GetSysColor(index))) << index;
  }
  // The face and its shadow differ, so a mix-up of indexes shows.
  EXPECT_NE(*rgbFromOle(kSysButtonFace), *rgbFromOle(kSysButtonShadow));
}

TEST(OleTranslateColor, UnknownColoursFailAndLeaveTheResult) {
  for (OleColor bad : {0x80000063u, 0x800000FFu, 0x8000001Fu, 0x80010008u, 0x01000001u, 0xFF000000u}) {
    ColorRef out = 0xABCDEF;
    EXPECT_EQ(OleTranslateColor(bad, 0, &out), kOleInvalidArg) << std::hex << bad;
    EXPECT_EQ(out, 0xABCDEFu);
    EXPECT_FALSE(rgbFromOle(bad)) << std::hex << bad;
  }
  EXPECT_FALSE(systemColor(-1));
  EXPECT_FALSE(systemColor(31));
}

}  // namespace
}  // namespace savepane
