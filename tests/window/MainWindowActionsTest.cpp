// What the main window does when it is used, read through the interface
// alone: the buttons by their choose type, the record selector, toggles and
// fields written back to the file. Run by the Qt suite and by the Windows
// suite under wine; the window's looks and its pictures are
// MainWindowTest.cpp's.
#include "window/MainWindow.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "controls/flat_button/FlatButton.h"
#include "dialogs/CommonDialog.h"
#include "runtime/core/Convert.h"
#include "support/MainWindowFixture.h"
#include "support/ShippedLayout.h"
#include "support/WindowHands.h"

namespace savepane {
namespace {

using MainWindowActionsTest = test::MainWindowFixture;

// Sizes as doubles, places as longs and integers, width types as bytes and
// entries nothing reads: the same window, control for control.
TEST_F(MainWindowActionsTest, NumbersOfAnyKindBuildTheSameWindow) {
  auto texts = start(test::shippedLayoutBag());
  auto numbers = start(test::shippedLayoutWithNumbers());
  EXPECT_EQ(numbers->outerSizePixels(), texts->outerSizePixels());
  for (int n = 1; n <= 60; ++n) {
    ASSERT_EQ(!numbers->label(n), !texts->label(n)) << n;
    if (texts->label(n)) {
      EXPECT_EQ(numbers->label(n)->rect, texts->label(n)->rect) << n;
    }
  }
  for (int n = 1; n <= 10; ++n) {
    ASSERT_EQ(!numbers->button(n), !texts->button(n)) << n;
    if (texts->button(n)) {
      EXPECT_EQ(numbers->button(n)->geometry(), texts->button(n)->geometry()) << n;
    }
  }
  for (int n = 1; n <= 40; ++n) {
    ASSERT_EQ(!numbers->field(n), !texts->field(n)) << n;
    if (texts->field(n)) {
      EXPECT_EQ(numbers->field(n)->geometry(), texts->field(n)->geometry()) << n;
    }
  }
  EXPECT_EQ(numbers->selector()->geometry(), texts->selector()->geometry());
  ASSERT_EQ(numbers->selector()->count(), 19);
  texts.reset();

  // The record switch moves the fields by the stride stored as a double.
  std::vector<std::uint8_t> bytes(0x6C2AC + 25 * 19 + 16);
  for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<std::uint8_t>(i % 251);
  const auto save = dir / "game.sav";
  test::writeFile(save, bytes);
  {
    test::FileDialogAnswers answers({save});
    numbers->buttonClick(1);
  }
  EXPECT_EQ(numbers->fieldText(1), integerToText(bytes[0x6C2AC]));
  numbers->selector()->setCurrentIndex(5);
  EXPECT_EQ(numbers->fieldText(25), integerToText(bytes[0x6C2AC + 24 + 125]));
  // A one-byte field, saved through the byte width type.
  numbers->field(1)->setText(u"77");
  numbers->buttonClick(2);
  EXPECT_EQ(test::readFile(save)[0x6C2AC + 125], 77);
}

TEST_F(MainWindowActionsTest, ButtonsDispatchByChooseType) {
  // Button 1 opens ("0"), 2 saves ("1"), 3 does nothing ("2"), 4 has no
  // entry and opens.
  PropertyBagContents bag;
  const char* types[] = {"0", "1", "2", nullptr};
  for (int n = 1; n <= 4; ++n) {
    const std::string s = std::to_string(n);
    bag.write(std::string_view("CommandHeight" + s), RawValue::text(u"375"));
    if (types[n - 1]) bag.write(std::string_view("CommandChooseType" + s), RawValue::text(fromUtf8(types[n - 1])));
  }
  bag.write("TextHeight1", RawValue::text(u"270"));
  bag.write("TextAddr1", RawValue::text(u"2"));
  bag.write("TextT1", RawValue::text(u"0"));
  auto w = start(bag);
  const auto save = dir / "game.sav";
  test::writeFile(save, {10, 20, 30, 40});

  w->buttonClick(2);  // save before any open: nothing happens, nothing is created
  w->buttonClick(3);
  EXPECT_EQ(w->actions().saveFilePath(), NativePath());

  {
    test::FileDialogAnswers answers({save});
    w->buttonClick(1);
  }
  EXPECT_EQ(w->actions().saveFilePath(), test::nativeOf(save));
  EXPECT_EQ(w->fieldText(1), u"30");
  EXPECT_EQ(w->dialogs()->flags(), 4100);

  w->field(1)->setText(u"99");
  w->buttonClick(3);  // "2": nothing
  EXPECT_EQ(test::readFile(save), (std::vector<std::uint8_t>{10, 20, 30, 40}));
  w->buttonClick(2);
  EXPECT_EQ(test::readFile(save), (std::vector<std::uint8_t>{10, 20, 99, 40}));

  {
    test::FileDialogAnswers answers({std::filesystem::path()});  // no ChooseType entry opens too; cancelled here
    w->buttonClick(4);
    EXPECT_EQ(answers.seen(), 1);
  }
  EXPECT_EQ(w->actions().saveFilePath(), test::nativeOf(save));
  EXPECT_EQ(w->fieldText(1), u"99");
}

TEST_F(MainWindowActionsTest, TickedTogglesAreSavedAfterTheFields) {
  PropertyBagContents bag;
  for (int n = 1; n <= 2; ++n) {
    const std::string s = std::to_string(n);
    bag.write(std::string_view("CommandHeight" + s), RawValue::text(u"375"));
    bag.write(std::string_view("CommandChooseType" + s), RawValue::text(n == 1 ? u"0" : u"1"));
    bag.write(std::string_view("CheckCaption" + s), RawValue::text(u"&Max"));
    bag.write(std::string_view("CheckHeight" + s), RawValue::text(u"255"));
    bag.write(std::string_view("CheckTop" + s), RawValue::text(n == 1 ? u"600" : u"1200"));
    bag.write(std::string_view("CheckV" + s), RawValue::text(u"999"));
    bag.write(std::string_view("CheckAddr" + s), RawValue::text(n == 1 ? u"2" : u"4"));
    bag.write(std::string_view("CheckT" + s), RawValue::text(u"1"));
  }
  bag.write("TextHeight1", RawValue::text(u"270"));
  bag.write("TextAddr1", RawValue::text(u"1"));
  bag.write("TextT1", RawValue::text(u"1"));
  auto w = start(bag);
  const auto save = dir / "game.sav";
  test::writeFile(save, {0, 0, 0, 0, 0, 0, 0});
  {
    test::FileDialogAnswers answers({save});
    w->buttonClick(1);
  }
  EXPECT_EQ(w->toggle(1)->caption(), u"&Max");
  test::clickAtCentre(*w->toggle(1));
  EXPECT_EQ(w->toggleValue(1), 1);
  EXPECT_EQ(w->toggleValue(2), 0);
  w->field(1)->setText(u"-1");
  w->buttonClick(2);
  // The field writes FF FF at offset 1; the ticked toggle's E7 03 at offset
  // 2 comes after and wins; the unticked one writes nothing.
  EXPECT_EQ(test::readFile(save), (std::vector<std::uint8_t>{0, 0xFF, 0xE7, 0x03, 0, 0, 0}));
}

TEST_F(MainWindowActionsTest, RecordSelectorSwitchesRecords) {
  auto w = start(test::shippedLayoutBag());
  std::vector<std::uint8_t> bytes(0x6C2AC + 25 * 19 + 16);
  for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<std::uint8_t>(i % 251);
  const auto save = dir / "game.sav";
  test::writeFile(save, bytes);
  {
    test::FileDialogAnswers answers({save});
    w->buttonClick(1);
  }
  EXPECT_EQ(w->selector()->currentIndex(), 0);
  EXPECT_EQ(w->fieldText(1), integerToText(bytes[0x6C2AC]));
  w->selector()->setCurrentIndex(5);  // as the user's choice
  EXPECT_EQ(w->fieldText(1), integerToText(bytes[0x6C2AC + 125]));
  EXPECT_EQ(w->fieldText(25), integerToText(bytes[0x6C2AC + 24 + 125]));
  test::saveShot(*w, "shipped-layout-record-5");
}

}  // namespace
}  // namespace savepane
