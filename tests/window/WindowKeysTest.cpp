// The main window through the keyboard, read through the interface alone:
// the Tab order, written or not, and the keys that click the buttons, with
// the title's mark of unsaved edits. Run by the Qt suite and by the Windows
// suite under wine; the focus ring's pixels, the wheel, drops, questions and
// the session's end are EditsAndKeysTest.cpp's.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <vector>

#include "controls/flat_button/FlatButton.h"
#include "support/MainWindowFixture.h"
#include "support/WindowHands.h"
#include "window/MainWindow.h"
#include "window/SmallLayout.h"

namespace savepane {
namespace {

using test::Held;
using test::Key;
using test::hasKeyboardFocus;
using test::pressKey;
using test::pressKeyInFocus;

class WindowKeysTest : public test::MainWindowFixture {
 protected:
  std::filesystem::path save = dir / "game.sav";

  // Shown and active, as the user finds it.
  std::unique_ptr<MainWindow> startActive(const PropertyBagContents& bag) {
    auto w = start(bag);
    EXPECT_TRUE(test::activate(*w));
    return w;
  }
};

TEST_F(WindowKeysTest, TabRunsFieldsSelectorTogglesThenButtons) {
  auto w = startActive(test::smallLayout());
  EXPECT_TRUE(hasKeyboardFocus(*w->field(1))) << "the first field has the focus first";
  const std::vector<Control*> order{w->field(2), w->selector(), w->toggle(1), w->button(1), w->button(2), w->field(1)};
  for (std::size_t i = 0; i < order.size(); ++i) {
    pressKeyInFocus(Key::Tab);
    EXPECT_TRUE(hasKeyboardFocus(*order[i])) << "step " << i;
  }
  pressKeyInFocus(Key::Tab, Held::Shift);
  EXPECT_TRUE(hasKeyboardFocus(*w->button(2)));
}

// A TabOrder names the order; what it leaves out or cannot name (no such
// slot, a label, a field named twice) follows in the default order.
TEST_F(WindowKeysTest, TabFollowsTheWrittenOrderAndWhatItLeavesOutFollows) {
  PropertyBagContents bag = test::smallLayout();
  bag.write("TabOrder", RawValue::text(u"Check1 Combo Text2 Label1 Text39 Command2 text2"));
  auto w = startActive(bag);
  EXPECT_TRUE(hasKeyboardFocus(*w->toggle(1))) << "the first named control has the focus first";
  const std::vector<Control*> order{w->selector(), w->field(2), w->button(2), w->field(1), w->button(1), w->toggle(1)};
  for (std::size_t i = 0; i < order.size(); ++i) {
    pressKeyInFocus(Key::Tab);
    EXPECT_TRUE(hasKeyboardFocus(*order[i])) << "step " << i;
  }
}

TEST_F(WindowKeysTest, KeysClickTheButtonsAndTheTitleMarksEdits) {
  auto w = startActive(test::smallLayout());
  test::writeFile(save, test::kOriginal);
  EXPECT_EQ(w->caption(), u"Cap");

  // Ctrl+O: the open dialog of the first opening button.
  {
    test::FileDialogAnswers answers({save});
    pressKey(*w->field(1), Key::O, Held::Ctrl);
  }
  EXPECT_EQ(w->actions().saveFilePath(), test::nativeOf(save));
  EXPECT_EQ(w->caption(), u"Cap \u2014 game.sav");

  typeIntoField(*w, 1, u"12");
  EXPECT_EQ(w->caption(), u"Cap \u2014 game.sav *");
  // Ctrl+S saves from inside the field, which keeps the focus.
  pressKey(*w->field(1), Key::S, Held::Ctrl);
  EXPECT_EQ(test::readFile(save)[0], 12);
  EXPECT_EQ(w->caption(), u"Cap \u2014 game.sav");
  EXPECT_TRUE(hasKeyboardFocus(*w->field(1)));

  // Enter and Space on the focused SAVE button; the access key still works.
  typeIntoField(*w, 1, u"13");
  w->button(2)->setFocus();
  pressKey(*w->button(2), Key::Return);
  EXPECT_EQ(test::readFile(save)[0], 13);
  typeIntoField(*w, 1, u"14");
  w->button(2)->setFocus();
  pressKey(*w->button(2), Key::Space);
  EXPECT_EQ(test::readFile(save)[0], 14);
  typeIntoField(*w, 1, u"15");
  pressKey(*w->field(1), Key::S, Held::Alt);
  EXPECT_EQ(test::readFile(save)[0], 15);
}

}  // namespace
}  // namespace savepane
