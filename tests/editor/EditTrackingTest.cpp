// Which typed texts count as edits, and what the actions do about them
// before a step would drop them.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "editor/EditorActions.h"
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

// Field 1: one byte at 0, record-relative (K 1, stride 4). Field 2: one
// byte at 10, fixed (K 0). Field 3: a type that is no width, so the actions
// never read or write it. Three records; OPEN and SAVE buttons.
PropertyBagContents smallLayout() {
  PropertyBagContents bag;
  const auto text = [&](const std::string& key, const std::string& value) {
    bag.write(std::string_view(key), RawValue::text(test::u(value)));
  };
  text("Caption", "Cap");
  for (const auto& [n, addr, k, t] : {std::tuple{"1", "0", "1", "0"}, {"2", "A", "0", "0"}, {"3", "B", "0", "x"}}) {
    text(std::string("TextHeight") + n, "270");
    text(std::string("TextAddr") + n, addr);
    text(std::string("TextK") + n, k);
    text(std::string("TextT") + n, t);
  }
  text("CommandHeight1", "375");
  text("CommandChooseType1", "0");
  text("CommandHeight2", "375");
  text("CommandChooseType2", "1");
  text("ComboWidth", "1455");
  text("ComboT", "4");
  text("ComboU", "3");
  for (int i = 0; i < 3; ++i) text("ComboItem" + std::to_string(i), "Record " + std::to_string(i));
  return bag;
}

class EditTrackingTest : public ::testing::Test {
 protected:
  void SetUp() override { test::writeFile(save, original); }
  void TearDown() override { EXPECT_FALSE(files().isOpen(1)) << "an action left the save file open"; }
  test::TempDir dir;
  std::filesystem::path save = dir / "game.sav";
  // Record 0 of field 1 is 11, record 1 is 21, record 2 is 31; field 2 is 50.
  const Bytes original{11, 0, 0, 0, 21, 0, 0, 0, 31, 0, 50, 60};
};

TEST_F(EditTrackingTest, TypedSavedReReadAndSwitched) {
  Editor e(smallLayout());
  e.window.text[1] = u"5";  // before any file: nothing a save could keep
  EXPECT_FALSE(e.actions.hasEdits());
  EXPECT_EQ(e.actions.windowTitle(), u"Cap");

  e.open(save);
  EXPECT_EQ(e.window.text[1], u"11");
  EXPECT_FALSE(e.actions.hasEdits());
  EXPECT_EQ(e.actions.windowTitle(), u"Cap \u2014 game.sav");

  // Typed: edited while the text differs, not once it is back.
  e.window.text[1] = u"12";
  EXPECT_TRUE(e.actions.fieldEdited(1));
  EXPECT_EQ(e.actions.windowTitle(), u"Cap \u2014 game.sav *");
  e.window.text[1] = u"11";
  EXPECT_FALSE(e.actions.hasEdits());
  e.window.text[3] = u"anything";  // never read, never written: never edited
  EXPECT_FALSE(e.actions.hasEdits());

  // Saved: clean again, unless the text could not be written; a save that
  // had to leave a value out says so.
  e.window.text[1] = u"12";
  e.window.text[2] = u"300";  // no byte
  e.window.replies.push_back(Answer::SaveOthers);
  EXPECT_FALSE(e.actions.save());
  EXPECT_FALSE(e.actions.fieldEdited(1));
  EXPECT_TRUE(e.actions.fieldEdited(2));
  EXPECT_EQ(test::readFile(save)[0], 12);
  EXPECT_EQ(test::readFile(save)[10], 50);

  // Switched: only the record-relative field is read again; the fixed one
  // keeps its edit.
  e.window.text[1] = u"13";
  EXPECT_TRUE(e.actions.hasEdits(EditScope::RecordFields));
  e.window.text[1] = u"12";
  EXPECT_FALSE(e.actions.hasEdits(EditScope::RecordFields));
  EXPECT_TRUE(e.actions.hasEdits(EditScope::AllFields));
  e.window.text[1] = u"13";
  e.window.selectRecord(2);
  EXPECT_EQ(e.window.text[1], u"31");
  EXPECT_FALSE(e.actions.fieldEdited(1));
  EXPECT_TRUE(e.actions.fieldEdited(2));

  // Re-read: a new open makes every field clean.
  e.open(save);
  EXPECT_FALSE(e.actions.hasEdits());
  EXPECT_EQ(e.window.text[2], u"50");
  EXPECT_EQ(e.window.editQuestions, 0);  // the actions themselves never asked
}

TEST_F(EditTrackingTest, SettleEditsByAnswer) {
  const struct {
    EditAnswer answer;
    bool goesOn;
    std::uint8_t byteInFile;
    bool stillEdited;
    const char16_t* shows;  // field 1 afterwards
  } cases[] = {
      {EditAnswer::Save, true, 99, false, u"99"},
      // Gone at once, whatever the step that follows does.
      {EditAnswer::Discard, true, 11, false, u"11"},
      {EditAnswer::Cancel, false, 11, true, u"99"},
  };
  for (const auto& c : cases) {
    test::writeFile(save, original);
    Editor e(smallLayout());
    e.open(save);
    EXPECT_TRUE(e.actions.settleEdits(EditScope::AllFields));  // nothing edited: no question
    EXPECT_EQ(e.window.editQuestions, 0);

    e.window.text[1] = u"99";
    e.window.editAnswers.push_back(c.answer);
    EXPECT_EQ(e.actions.settleEdits(EditScope::AllFields), c.goesOn) << static_cast<int>(c.answer);
    EXPECT_EQ(e.window.editQuestions, 1);
    EXPECT_EQ(test::readFile(save)[0], c.byteInFile);
    EXPECT_EQ(e.actions.fieldEdited(1), c.stillEdited);
    EXPECT_EQ(e.window.text[1], c.shows);
  }
}

// What Discard puts back is what the read left: the text, its mark, and for
// a field the read could not fill, that a save leaves it out.
TEST_F(EditTrackingTest, DiscardPutsBackTheReadsTextAndMark) {
  test::writeFile(save, {11, 0, 0, 0});  // field 2, at 10, lies beyond the end
  Editor e(smallLayout());
  e.open(save);
  const FieldMark unread = e.window.marks[2];
  ASSERT_EQ(unread.kind, FieldMarkKind::Unread);
  const auto typeInto = [&](int n, const char16_t* text) {
    e.window.text[n] = text;
    e.actions.fieldTyped(n);
  };
  typeInto(1, u"300");  // no byte
  typeInto(2, u"5");
  ASSERT_EQ(e.window.marks[1].kind, FieldMarkKind::NotStorable);
  ASSERT_EQ(e.window.marks[2].kind, FieldMarkKind::None);

  e.window.editAnswers.push_back(EditAnswer::Discard);
  EXPECT_TRUE(e.actions.settleEdits(EditScope::AllFields));
  EXPECT_EQ(e.window.text[1], u"11");
  EXPECT_EQ(e.window.marks[1], FieldMark{});
  EXPECT_EQ(e.window.text[2], u"");
  EXPECT_EQ(e.window.marks[2], unread);
  EXPECT_EQ(e.actions.windowTitle(), u"Cap \u2014 game.sav");

  // The empty field is still no value of the file: a save writes field 1
  // alone and asks nothing.
  e.window.text[1] = u"12";
  EXPECT_TRUE(e.actions.save());
  EXPECT_TRUE(e.window.questions.empty());
  EXPECT_EQ(test::readFile(save), (Bytes{12, 0, 0, 0}));

  // A saved text is what a later Discard goes back to, unmarked.
  typeInto(1, u"-1");
  e.window.editAnswers.push_back(EditAnswer::Discard);
  EXPECT_TRUE(e.actions.settleEdits(EditScope::AllFields));
  EXPECT_EQ(e.window.text[1], u"12");
  EXPECT_EQ(e.window.marks[1], FieldMark{});
}

TEST_F(EditTrackingTest, SaveAnswerThatKeepsNothingDoesNotGoOn) {
  Editor e(smallLayout());
  e.open(save);

  // A text that is no value of its width stays only on screen.
  e.window.text[1] = u"-3";
  e.window.editAnswers.push_back(EditAnswer::Save);
  EXPECT_FALSE(e.actions.settleEdits(EditScope::AllFields));
  EXPECT_TRUE(test::readFile(save) == original);

  // A file that is gone takes nothing.
  e.window.text[1] = u"7";
  std::filesystem::remove(save);
  e.window.editAnswers.push_back(EditAnswer::Save);
  EXPECT_FALSE(e.actions.save());
  EXPECT_FALSE(e.actions.settleEdits(EditScope::AllFields));
  EXPECT_FALSE(std::filesystem::exists(save));
  EXPECT_TRUE(e.actions.fieldEdited(1));

  // A record switch cares only for the fields it reads again.
  test::writeFile(save, original);
  e.window.text[1] = u"11";
  e.window.text[2] = u"-3";
  EXPECT_TRUE(e.actions.settleEdits(EditScope::RecordFields));
  EXPECT_EQ(e.window.editQuestions, 2);
}

TEST_F(EditTrackingTest, OpeningAnotherFileAsksFirst) {
  const auto other = dir / "other.sav";
  test::writeFile(other, {1, 0, 0, 0, 2, 0, 0, 0, 3, 0, 4, 5});
  Editor e(smallLayout());
  e.open(save);
  e.window.text[2] = u"51";

  // Cancelled: the chooser is never shown and everything stays.
  e.actions.clickButton(1);
  EXPECT_EQ(e.window.editQuestions, 1);
  EXPECT_EQ(e.window.filtersOffered.size(), 1u);
  EXPECT_EQ(e.window.text[2], u"51");
  EXPECT_EQ(e.actions.saveFilePath(), test::nativeOf(save));

  // A file given from outside that would be refused is refused before any
  // question (AFileThatCannotBeOpenedIsRefusedWithTheReason has the rest).
  EXPECT_EQ(e.actions.openGiven(test::nativeOf(dir.path())), GivenFileOutcome::Refused);
  EXPECT_EQ(e.actions.openGiven(NativePath()), GivenFileOutcome::Refused);
  EXPECT_EQ(e.window.refusals.size(), 2u);
  EXPECT_EQ(e.window.editQuestions, 1);
  EXPECT_EQ(e.actions.openGiven(test::nativeOf(other)), GivenFileOutcome::Kept);
  EXPECT_EQ(e.window.editQuestions, 2);
  EXPECT_EQ(e.actions.saveFilePath(), test::nativeOf(save));

  // Saved first, then opened: the edit is in the first file, the second shows.
  e.window.editAnswers.push_back(EditAnswer::Save);
  EXPECT_EQ(e.actions.openGiven(test::nativeOf(other)), GivenFileOutcome::Opened);
  EXPECT_EQ(test::readFile(save)[10], 51);
  EXPECT_EQ(e.actions.saveFilePath(), test::nativeOf(other));
  EXPECT_EQ(e.window.text[1], u"1");
  EXPECT_EQ(e.window.text[2], u"4");
  EXPECT_EQ(e.window.selected, 0);
  EXPECT_EQ(e.actions.windowTitle(), u"Cap \u2014 other.sav");
  EXPECT_EQ(e.window.filtersOffered.size(), 1u);  // no dialog for a given file
}

}  // namespace
}  // namespace savepane
