// The question before an edit would be lost, read through the interface
// alone: switching records, closing, and an open whose dialog is then
// cancelled, each doing what the answer says. Run by the Qt suite and by the
// Windows suite under wine; drops, the session's end and the wheel are
// EditsAndKeysTest.cpp's.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

#include "controls/flat_button/FlatButton.h"
#include "runtime/ui/MessageBox.h"
#include "support/MainWindowFixture.h"
#include "support/WaitFor.h"
#include "support/WindowHands.h"
#include "window/MainWindow.h"
#include "window/SmallLayout.h"

namespace savepane {
namespace {

namespace fs = std::filesystem;

// The question about edits as the box shows it: the question, then what
// is lost otherwise.
const std::u16string kSaveChangesShown =
    u"Save the changes to game.sav?\n\nValues typed since the last save are lost otherwise.";

class EditQuestionsTest : public test::MainWindowFixture {
 protected:
  fs::path save = dir / "game.sav";

  std::unique_ptr<MainWindow> startWithFile() {
    test::writeFile(save, test::kOriginal);
    auto w = start(test::smallLayout());
    EXPECT_TRUE(test::activate(*w));
    EXPECT_EQ(w->openGiven(test::nativeOf(save)), GivenFileOutcome::Opened);
    EXPECT_EQ(w->fieldText(1), u"11");
    return w;
  }

  // The title's mark of unsaved edits.
  static bool marked(const MainWindow& w) { return w.caption().ends_with(u" *"); }
};

TEST_F(EditQuestionsTest, RecordSwitchAsksAndDoesWhatTheAnswerSays) {
  const struct {
    StandardButton answer;
    int record;           // selected afterwards
    const char16_t* shows;  // field 1 afterwards
    std::uint8_t inFile;  // record 0 of field 1 afterwards
    bool marked;          // the title's edited mark
  } cases[] = {
      {StandardButton::Cancel, 0, u"99", 11, true},
      {StandardButton::Discard, 1, u"21", 11, false},
      {StandardButton::Save, 1, u"21", 99, false},
  };
  for (const auto& c : cases) {
    auto w = startWithFile();
    typeIntoField(*w, 1, u"99");
    test::MessageBoxAnswers hand({c.answer});
    // The user's choice: Down on the focused selector.
    w->selector()->setFocus();
    test::pressKey(*w->selector(), test::Key::Down);
    EXPECT_EQ(hand.seen(), 1) << static_cast<int>(c.answer);
    EXPECT_EQ(w->selector()->currentIndex(), c.record) << static_cast<int>(c.answer);
    EXPECT_EQ(w->fieldText(1), c.shows) << static_cast<int>(c.answer);
    EXPECT_EQ(test::readFile(save)[0], c.inFile) << static_cast<int>(c.answer);
    EXPECT_EQ(marked(*w), c.marked) << static_cast<int>(c.answer);
  }

  // An edit the switch does not read again (a fixed field) asks nothing.
  auto w = startWithFile();
  typeIntoField(*w, 2, u"51");
  test::MessageBoxAnswers hand;
  w->selector()->setFocus();
  test::pressKey(*w->selector(), test::Key::Down);
  EXPECT_EQ(hand.seen(), 0);
  EXPECT_EQ(w->fieldText(1), u"21");
  EXPECT_EQ(w->fieldText(2), u"51");
}

TEST_F(EditQuestionsTest, ClosingWithEditsAsks) {
  // The window with edits first: a main window that closes ends the
  // program's loop, and a box asked after that would not show.
  auto w = startWithFile();
  typeIntoField(*w, 2, u"52");
  {
    test::MessageBoxAnswers hand({StandardButton::Cancel, StandardButton::Save});
    EXPECT_FALSE(w->close());
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(w->fieldText(2), u"52");
    ASSERT_EQ(hand.seen(), 1);
    EXPECT_EQ(hand.texts().at(0), kSaveChangesShown);
    EXPECT_TRUE(w->close());
    EXPECT_EQ(test::readFile(save)[10], 52);
    EXPECT_EQ(hand.seen(), 2);
  }
  w = startWithFile();
  test::MessageBoxAnswers hand;
  EXPECT_TRUE(w->close()) << "nothing edited: no question";
  EXPECT_EQ(hand.seen(), 0);
}

// Discard lets the edits go even when the open dialog is then cancelled: the
// field shows the file's value again, and the next OPEN asks nothing.
TEST_F(EditQuestionsTest, DiscardedEditsStayGoneWhenTheDialogIsCancelled) {
  auto w = startWithFile();
  typeIntoField(*w, 1, u"99");
  test::MessageBoxAnswers hand({StandardButton::Discard});
  test::FileDialogAnswers files({fs::path(), fs::path()});
  test::clickAtCentre(*w->button(1));
  EXPECT_TRUE(test::waitFor([&] { return files.seen() == 1; }));
  EXPECT_EQ(w->fieldText(1), u"11");
  EXPECT_EQ(w->caption(), u"Cap \u2014 game.sav");
  test::clickAtCentre(*w->button(1));
  EXPECT_TRUE(test::waitFor([&] { return files.seen() == 2; }));
  EXPECT_EQ(hand.seen(), 1);
  EXPECT_EQ(w->actions().saveFilePath(), test::nativeOf(save));
}

}  // namespace
}  // namespace savepane
