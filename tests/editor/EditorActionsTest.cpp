#include "editor/EditorActions.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#ifndef _WIN32
#include <sys/stat.h>
#include <unistd.h>
#endif

#include "editor/EditorDescription.h"
#include "runtime/core/Convert.h"
#include "runtime/core/PropertyBagContents.h"
#include "runtime/core/FileTable.h"
#include "support/ShippedLayout.h"
#include "support/TempDir.h"
#include "support/EditorHarness.h"
#include "tests/editor/PlainWindow.h"

namespace savepane {
namespace {

using test::PlainWindow;
using Bytes = std::vector<std::uint8_t>;
using test::Editor;
using test::patterned;

constexpr std::size_t kBase = 0x6C2AC;

// A distinct, position-dependent byte everywhere, so a read from the wrong
// place shows.

std::u16string num(int v) { return test::u(std::to_string(v)); }

PropertyBagContents textBag(const std::vector<std::pair<std::string, std::string>>& entries) {
  PropertyBagContents bag;
  for (const auto& [k, v] : entries) bag.write(std::string_view(k), RawValue::text(test::u(v)));
  return bag;
}

// The actions wired to a plain window, with the window's selector calling back.

class EditorActionsTest : public ::testing::Test {
 protected:
  void TearDown() override { EXPECT_FALSE(files().isOpen(1)) << "an action left the save file open"; }
  test::TempDir dir;
  std::filesystem::path save = dir / "game.sav";
};

TEST_F(EditorActionsTest, ShippedLayoutOpenSwitchAndSave) {
  const Bytes original = patterned(1 << 20);
  test::writeFile(save, original);
  Editor e(test::shippedLayoutBag());

  e.open(save);
  EXPECT_EQ(e.actions.saveFilePath(), test::nativeOf(save));
  EXPECT_EQ(e.window.filtersOffered, (std::vector<std::u16string>{u"Save files|*.sav|All files|*.*"}));
  EXPECT_EQ(e.window.selected, 0);
  EXPECT_EQ(e.window.switchesRun, 1);
  for (int n = 1; n <= 25; ++n) EXPECT_EQ(e.window.text[n], num(original[kBase + n - 1])) << n;
  EXPECT_EQ(e.window.text[26], u"");

  e.window.selectRecord(5);
  for (int n = 1; n <= 25; ++n) EXPECT_EQ(e.window.text[n], num(original[kBase + 125 + n - 1])) << n;

  e.window.selectRecord(3);
  e.window.text[1] = u"99";
  for (int n = 2; n <= 25; ++n) e.window.text[n] = num(200 + n);
  e.actions.clickButton(2);  // SAVE

  Bytes expected = original;
  expected[kBase + 75] = 0x63;
  for (int n = 2; n <= 25; ++n) expected[kBase + 75 + n - 1] = static_cast<std::uint8_t>(200 + n);
  const Bytes after = test::readFile(save);
  ASSERT_EQ(after.size(), expected.size());
  EXPECT_TRUE(after == expected) << "bytes outside the record-3 fields changed";
  // Saving reloads nothing.
  EXPECT_EQ(e.window.text[1], u"99");
}

TEST_F(EditorActionsTest, WidthsAndRangesThroughOpenAndSave) {
  // Field 1: 2 bytes FF FF at 0; field 2: 1 byte at 2; field 3: 4 bytes 00 00 00 80 at 3.
  test::writeFile(save, {0xFF, 0xFF, 0x10, 0x00, 0x00, 0x00, 0x80, 0xAA});
  Editor e(textBag({{"TextHeight1", "1"}, {"TextAddr1", "0"}, {"TextT1", "1"},
                    {"TextHeight2", "1"}, {"TextAddr2", "2"}, {"TextT2", "0"},
                    {"TextHeight3", "1"}, {"TextAddr3", "3"}, {"TextT3", "2"}}));
  e.open(save);
  EXPECT_EQ(e.window.text[1], u"-1");
  EXPECT_EQ(e.window.text[2], u"16");
  EXPECT_EQ(e.window.text[3], u"-2147483648");
  EXPECT_EQ(e.window.switchesRun, 0);  // no selector, nothing selected

  // Values that cannot be stored are named first; saving the others leaves them out.
  e.window.defaultAnswer = Answer::SaveOthers;
  const struct {
    const char16_t* word;
    const char16_t* byte;
    Bytes expected;
    std::size_t refused;
  } cases[] = {
      {u"-1", u"255", {0xFF, 0xFF, 0xFF, 0x00, 0x00, 0x00, 0x80, 0xAA}, 0},
      {u"65535", u"256", {0xFF, 0xFF, 0xFF, 0x00, 0x00, 0x00, 0x80, 0xAA}, 2},  // both out of range
      {u"1", u"2.5", {0x01, 0x00, 0x02, 0x00, 0x00, 0x00, 0x80, 0xAA}, 0},
      {u"", u"3.5", {0x01, 0x00, 0x04, 0x00, 0x00, 0x00, 0x80, 0xAA}, 1},      // empty: that field only is left out
      {u"300", u"-1", {0x2C, 0x01, 0x04, 0x00, 0x00, 0x00, 0x80, 0xAA}, 1},
  };
  for (const auto& c : cases) {
    e.window.forgetTalk();
    e.window.text[1] = c.word;
    e.window.text[2] = c.byte;
    e.actions.save();
    EXPECT_EQ(test::readFile(save), c.expected) << toUtf8(c.word) << " / " << toUtf8(c.byte);
    EXPECT_EQ(e.window.questions.size(), c.refused ? 1u : 0u);
    EXPECT_EQ(e.window.signs.size(), 1u);
  }
}

TEST_F(EditorActionsTest, TickedToggleWritesAfterTheFields) {
  test::writeFile(save, Bytes(16, 0x00));
  Editor e(textBag({{"TextHeight1", "1"}, {"TextAddr1", "4"}, {"TextT1", "2"},
                    {"CheckHeight1", "1"}, {"CheckAddr1", "5"}, {"CheckT1", "1"}, {"CheckV1", "999"},
                    {"CheckHeight2", "1"}, {"CheckAddr2", "C"}, {"CheckV2", "7"},          // no T: one byte
                    {"CheckHeight3", "1"}, {"CheckAddr3", "D"}, {"CheckT3", ""}, {"CheckV3", "7"},
                    {"CheckHeight4", "1"}, {"CheckAddr4", "E"}, {"CheckV4", "300"}}));    // out of range
  e.open(save);
  e.window.text[1] = u"-1";  // FF FF FF FF at 4..7, overlapping toggle 1 at 5..6
  e.window.defaultAnswer = Answer::SaveOthers;  // toggle 4 cannot be stored

  const struct {
    int tick;
    Bytes expected;
  } cases[] = {
      {0, {0, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0, 0, 0, 0, 0}},
      {2, {0, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0, 0, 0, 0, 0}},  // greyed is not ticked
      {1, {0, 0, 0, 0, 0xFF, 0xE7, 0x03, 0xFF, 0, 0, 0, 0, 0x07, 0, 0, 0}},
  };
  for (const auto& c : cases) {
    for (int n = 1; n <= 4; ++n) e.window.tick[n] = c.tick;
    e.actions.save();
    EXPECT_EQ(test::readFile(save), c.expected) << "tick " << c.tick;
  }
}

TEST_F(EditorActionsTest, NothingHappensWithoutAChosenFile) {
  Editor e(test::shippedLayoutBag());
  e.window.text[1] = u"5";
  e.window.tick[1] = 1;
  e.actions.save();  // before any open
  e.window.selectRecord(2);
  e.actions.open();  // cancelled
  EXPECT_EQ(e.actions.saveFilePath(), NativePath());
  EXPECT_EQ(e.window.text[1], u"5");
  EXPECT_EQ(e.window.text[2], u"");
  EXPECT_EQ(e.window.selected, 2);
  e.actions.save();
  EXPECT_TRUE(std::filesystem::is_empty(dir.path()));

  // A cancel after a successful open keeps the path, the texts and the record.
  const Bytes original = patterned(1 << 20);
  test::writeFile(save, original);
  e.open(save);
  e.window.selectRecord(4);
  e.window.text[3] = u"typed";
  e.window.answers.push_back(std::nullopt);
  e.actions.open();
  EXPECT_EQ(e.actions.saveFilePath(), test::nativeOf(save));
  EXPECT_EQ(e.window.text[3], u"typed");
  EXPECT_EQ(e.window.text[4], num(original[kBase + 100 + 3]));
  EXPECT_EQ(e.window.selected, 4);
}

TEST_F(EditorActionsTest, OpenAnotherFileReplacesThePathAndEveryField) {
  const std::filesystem::path other = dir / "other.sav";
  Bytes a = patterned(1 << 20), b = a;
  for (std::size_t i = kBase; i < kBase + 25; ++i) b[i] = static_cast<std::uint8_t>(a[i] ^ 0x5A);
  test::writeFile(save, a);
  test::writeFile(other, b);
  Editor e(test::shippedLayoutBag());
  e.open(save);
  e.window.selectRecord(7);
  e.open(other);
  EXPECT_EQ(e.actions.saveFilePath(), test::nativeOf(other));
  EXPECT_EQ(e.window.selected, 0);
  for (int n = 1; n <= 25; ++n) EXPECT_EQ(e.window.text[n], num(b[kBase + n - 1])) << n;
}

// A file that cannot be opened is refused with the reason, from the open
// dialog and from outside alike, before anything changes: the file open
// before stays, with its edit and no question about it, and a save still
// goes into it. So is a file that opens but is not one this editor is for.
TEST_F(EditorActionsTest, AFileThatCannotBeOpenedIsRefusedWithTheReason) {
  const auto folder = dir / "folder";
  std::filesystem::create_directory(folder);
  const auto tooShort = dir / "short.sav";
  test::writeFile(tooShort, {1});
  const std::u16string noRegularFile = u"This is not a regular file: a pipe or a device cannot be a save file.";
  struct Case {
    std::string name;
    NativePath path;
    std::u16string reason;
  };
  std::vector<Case> cases = {
      {"missing", test::nativeOf(dir / "missing.sav"), u"No file of this name exists."},
      {"folder", test::nativeOf(folder), u"This is a folder, not a save file."},
      {"another game's", test::nativeOf(tooShort),
       u"This is not a save file for this editor: it is 1 bytes long, and its save files are at least 2 bytes."},
  };
#ifdef _WIN32
  cases.push_back({"device", NativePath::fromUtf8("NUL"), noRegularFile});
#else
  const auto pipe = dir / "pipe.sav";
  ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
  cases.push_back({"pipe", test::nativeOf(pipe), noRegularFile});
  cases.push_back({"device", NativePath::fromUtf8("/dev/null"), noRegularFile});
  if (::geteuid() != 0) {  // root reads a file whatever its mode says
    const auto locked = dir / "locked.sav";
    test::writeFile(locked, {1, 2});
    std::filesystem::permissions(locked, std::filesystem::perms::none);
    cases.push_back({"unreadable", test::nativeOf(locked), u"This file cannot be read: permission denied."});
  }
#endif
  const PropertyBagContents bag =
      textBag({{"Caption", "Cap"}, {"FileMinSize", "2"}, {"TextHeight1", "1"}, {"TextAddr1", "0"}, {"TextT1", "0"}});
  for (const Case& c : cases) {
    for (const bool fromDialog : {true, false}) {
      SCOPED_TRACE(c.name + (fromDialog ? ", from the dialog" : ", given from outside"));
      test::writeFile(save, {11, 22});
      Editor e(bag);
      e.open(save);
      e.type(1, u"33");
      if (fromDialog) {
        e.window.answers.push_back(c.path);
        e.actions.open();
      } else {
        EXPECT_EQ(e.actions.openGiven(c.path), GivenFileOutcome::Refused);
      }
      ASSERT_EQ(e.window.refusals.size(), 1u);
      EXPECT_EQ(e.window.refusals[0].first, c.path);
      EXPECT_EQ(toUtf8(e.window.refusals[0].second), toUtf8(c.reason));
      EXPECT_EQ(e.window.editQuestions, 0);
      EXPECT_EQ(e.actions.saveFilePath(), test::nativeOf(save));
      EXPECT_EQ(e.window.text[1], u"33");
      EXPECT_EQ(e.window.marks[1].kind, FieldMarkKind::None);
      EXPECT_EQ(toUtf8(e.actions.windowTitle()), "Cap \u2014 game.sav *");
      EXPECT_TRUE(e.actions.save());
      EXPECT_EQ(test::readFile(save), (Bytes{33, 22}));
    }
  }
}

TEST_F(EditorActionsTest, ButtonsFollowChooseType) {
  test::writeFile(save, Bytes(8, 0x01));
  PropertyBagContents bag = textBag({{"TextHeight1", "1"}, {"TextAddr1", "0"}, {"TextT1", "0"}});
  const struct {
    std::optional<const char*> chooseType;  // nullopt: no entry at all
    bool opens, saves;
  } cases[] = {{"0", true, false},   {"1", false, true},     {"2", false, false}, {"open", false, false},
               {"", false, false},   {std::nullopt, true, false}, {" 1.0 ", false, true}};
  for (const auto& c : cases) {
    PropertyBagContents b = bag;
    b.write("CommandHeight1", RawValue::text(u"375"));
    if (c.chooseType) b.write("CommandChooseType1", RawValue::text(test::u(*c.chooseType)));
    Editor e(b);
    e.window.answers.push_back(test::nativeOf(save));
    e.actions.open();  // a file is chosen, so a save has somewhere to go
    e.window.text[1] = u"9";
    e.window.answers.push_back(test::nativeOf(save));
    e.window.editAnswers.push_back(EditAnswer::Discard);  // an opening button asks about the 9 first
    e.actions.clickButton(1);
    const char* label = c.chooseType ? *c.chooseType : "(missing)";
    EXPECT_EQ(e.window.filtersOffered.size(), c.opens ? 2u : 1u) << label;
    EXPECT_EQ(test::readFile(save)[0], c.saves ? 9 : 1) << label;
    test::writeFile(save, Bytes(8, 0x01));
  }
}

TEST_F(EditorActionsTest, FailedReadsShowEmptyNeverAStaleBuffer) {
  test::writeFile(save, {0x2A, 0x00, 0x00, 0x00});
  Editor e(textBag({{"TextHeight1", "1"}, {"TextAddr1", "0"}, {"TextT1", "0"},      // reads 42
                    {"TextHeight2", "1"}, {"TextAddr2", "3"}, {"TextT2", "0"},      // reads 0
                    {"TextHeight3", "1"}, {"TextAddr3", "4"}, {"TextT3", "0"},      // past the end
                    {"TextHeight4", "1"}, {"TextAddr4", "xyz"}, {"TextT4", "0"},    // not hex
                    {"TextHeight5", "1"}, {"TextAddr5", "3"}, {"TextT5", "1"},      // runs past the end
                    {"TextHeight6", "1"}, {"TextAddr6", "0"}, {"TextT6", "one"},    // no width
                    {"TextHeight7", "1"}, {"TextAddr7", "0"}, {"TextT7", ""}}));
  for (int n = 1; n <= 7; ++n) e.window.text[n] = u"old";
  e.open(save);
  EXPECT_EQ(e.window.text[1], u"42");
  EXPECT_EQ(e.window.text[2], u"0");
  EXPECT_EQ(e.window.text[3], u"");
  EXPECT_EQ(e.window.text[4], u"");
  EXPECT_EQ(e.window.text[5], u"");
  EXPECT_EQ(e.window.text[6], u"old");  // neither read nor written
  EXPECT_EQ(e.window.text[7], u"old");
  EXPECT_EQ(e.actions.byteBuffer(), 0);  // the last successful one-byte read

  for (int n = 3; n <= 7; ++n) e.window.text[n] = u"77";
  e.actions.save();
  EXPECT_EQ(test::readFile(save), (Bytes{0x2A, 0x00, 0x00, 0x00}));  // same length, nothing stray
}

TEST_F(EditorActionsTest, AnyKButOneIsReadAndWrittenAtItsBaseAddress) {
  Bytes original = patterned(1 << 20);
  test::writeFile(save, original);
  PropertyBagContents bag = test::shippedLayoutBag();
  const char16_t* ks[] = {u"rel", u"0", u"", u"2", u"-1", u"0.5"};  // fields 1..6
  for (int n = 1; n <= 6; ++n) bag.write(std::string_view("TextK" + std::to_string(n)), RawValue::text(ks[n - 1]));
  Editor e(bag);
  e.open(save);
  e.window.selectRecord(2);
  for (int n = 1; n <= 6; ++n) EXPECT_EQ(e.window.text[n], num(original[kBase + n - 1])) << n;  // untouched by the switch
  EXPECT_EQ(e.window.text[7], num(original[kBase + 50 + 6]));

  for (int n = 1; n <= 25; ++n) e.window.text[n] = u"1";
  e.actions.save();
  Bytes expected = original;
  for (int n = 1; n <= 6; ++n) expected[kBase + n - 1] = 1;  // where they were read
  for (int n = 7; n <= 25; ++n) expected[kBase + 50 + n - 1] = 1;
  EXPECT_TRUE(test::readFile(save) == expected);
  EXPECT_TRUE(e.window.questions.empty());

  // Without a shown selector every field goes to its base address, K or not.
  e.window.setSelectorShown(false);
  e.open(save);
  for (int n = 1; n <= 25; ++n) e.window.text[n] = u"2";
  e.actions.save();
  for (int n = 1; n <= 25; ++n) expected[kBase + n - 1] = 2;
  EXPECT_TRUE(test::readFile(save) == expected);
}

TEST_F(EditorActionsTest, RecordSwitchSkipsHiddenFieldsAndEmptySelection) {
  const Bytes original = patterned(1 << 20);
  test::writeFile(save, original);
  Editor e(test::shippedLayoutBag());
  e.open(save);
  e.window.visible[2] = false;
  e.window.selectRecord(1);
  EXPECT_EQ(e.window.text[1], num(original[kBase + 25]));
  EXPECT_EQ(e.window.text[2], num(original[kBase + 1]));  // hidden: keeps record 0

  // Each text goes back where it was read: field 2, hidden, to record 0.
  e.window.text[2] = u"0";
  e.actions.save();
  Bytes expected = original;
  expected[kBase + 1] = 0;
  EXPECT_TRUE(test::readFile(save) == expected);

  // No item selected: the switch reads nothing, and the texts still belong to record 1.
  e.window.selectRecord(-1);
  EXPECT_EQ(e.window.text[1], num(original[kBase + 25]));
  e.window.text[1] = u"0";
  e.actions.save();
  expected[kBase + 25] = 0;
  EXPECT_TRUE(test::readFile(save) == expected);
}

TEST_F(EditorActionsTest, SwitchInsideOpenReadsThroughTheOpenHandle) {
  const Bytes original = patterned(1 << 20);
  test::writeFile(save, original);
  PropertyBagContents bag = test::shippedLayoutBag();
  bag.write("TextAddr1", RawValue::text(u"0"));  // record 5 of field 1 lies at 125
  Editor e(bag);

  // The file disappears by the time the selector runs the switch: only the
  // handle the open action holds can still read it.
  struct Vanishing : PlainWindow {
    using PlainWindow::PlainWindow;
    std::filesystem::path victim;
    int record = 0;
    void selectRecord(int index) override {
      std::filesystem::remove(victim);
      PlainWindow::selectRecord(index == 0 ? record : index);
    }
  } window(e.description);
  window.victim = save;
  window.record = 5;  // select something other than record 0 so the switch's reads show
  EditorActions actions(e.description, window);
  window.attach(&actions);
  window.answers.push_back(test::nativeOf(save));
  actions.open();
  EXPECT_EQ(window.selected, 5);
  EXPECT_EQ(window.text[1], num(original[125]));
  EXPECT_EQ(window.text[2], num(original[kBase + 125 + 1]));
}

TEST_F(EditorActionsTest, SaveFileThatVanishedOrShrankGetsNoStrayBytes) {
  test::writeFile(save, patterned(1 << 20));
  Editor e(test::shippedLayoutBag());
  e.open(save);
  e.window.selectRecord(18);
  for (int n = 1; n <= 25; ++n) e.window.text[n] = u"1";

  std::filesystem::remove(save);
  e.actions.save();
  EXPECT_FALSE(std::filesystem::exists(save));  // not re-created
  ASSERT_EQ(e.window.messages.size(), 1u);
  EXPECT_NE(e.window.messages[0].find(u"no longer exists"), std::u16string::npos);

  // A shorter file takes its place: the save asks, and reloading reads what there is.
  const Bytes shorter = patterned(kBase + 18 * 25 + 10);
  test::writeFile(save, shorter);
  e.window.replies = {Answer::Reload};
  e.actions.save();
  EXPECT_TRUE(test::readFile(save) == shorter);
  e.window.selectRecord(18);
  EXPECT_EQ(e.window.text[10], num(shorter[kBase + 18 * 25 + 9]));
  EXPECT_EQ(e.window.text[11], u"");
  EXPECT_EQ(e.window.marks[11].kind, FieldMarkKind::Unread);
  EXPECT_EQ(e.window.marks[10].kind, FieldMarkKind::None);

  // Fields past the end have nothing to save until someone types into them;
  // then they are named, and the others are saved.
  for (int n = 1; n <= 10; ++n) e.window.text[n] = u"1";
  e.window.forgetTalk();
  e.actions.save();
  EXPECT_TRUE(e.window.questions.empty());
  Bytes expected = shorter;
  for (int n = 1; n <= 10; ++n) expected[kBase + 18 * 25 + n - 1] = 1;
  EXPECT_TRUE(test::readFile(save) == expected);
  e.type(11, u"5");
  e.window.replies = {Answer::SaveOthers};
  e.actions.save();
  ASSERT_EQ(e.window.questions.size(), 1u);
  EXPECT_NE(e.window.questions[0].text.find(u"past the end"), std::u16string::npos);
  EXPECT_TRUE(test::readFile(save) == expected);
}

}  // namespace
}  // namespace savepane
