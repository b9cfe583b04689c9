// The end of the user's session on the main window: WM_QUERYENDSESSION asks
// the question closing asks, names the save file to the system while the
// question is up, and is refused while the player cancels.
#include "runtime/ui/win32/Backend.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "payload/PayloadWriter.h"
#include "runtime/core/Convert.h"
#include "runtime_ui_win32/BoxHand.h"
#include "support/TempDir.h"
#include "window/MainWindow.h"

namespace savepane {
namespace {

using test::Act;
using test::BoxHand;

constexpr char16_t kCaption[] = u"Session editor";

// One fixed byte field at offset 2.
PropertyBagContents oneFieldLayout() {
  PropertyBagContents bag;
  const auto text = [&](const std::string& key, const std::string& value) {
    bag.write(std::string_view(key), RawValue::text(fromUtf8(value)));
  };
  bag.write("Caption", RawValue::text(kCaption));
  bag.write("FormWidth", RawValue::single(4500.0f));
  bag.write("FormHeight", RawValue::single(3000.0f));
  text("GL", "Save files|*.sav");
  text("TextTop1", "240");
  text("TextLeft1", "240");
  text("TextWidth1", "975");
  text("TextHeight1", "270");
  text("TextAddr1", "2");
  text("TextK1", "0");
  text("TextT1", "0");
  return bag;
}

std::u16string blockOf(const Form& form) { return static_cast<win32::FormPeer*>(form.peer())->sessionEndBlock; }

TEST(Win32SessionEndTest, TheQuestionComesWithTheFilesNameAndCancelRefusesTheEnd) {
  test::TempDir dir;
  const auto image = dir / "editor.exe";
  const auto save = dir / "game.sav";
  test::writeFile(image, appendPayload(std::vector<std::uint8_t>(256, 0x90), oneFieldLayout().encode()));
  const struct {
    const char* name;
    Act act;
    std::u16string click;
    LRESULT allowed;
    std::uint8_t inFile;  // the field's byte afterwards
  } cases[] = {
      {"cancel", Act::Escape, {}, FALSE, 7},
      {"discard", Act::Click, u"Do&n't Save", TRUE, 7},
      {"save", Act::Click, u"&Save", TRUE, 42},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    test::writeFile(save, {0, 0, 7, 0});
    MainWindow w;
    ASSERT_EQ(w.load(image), MainWindow::PayloadStatus::Attached);
    w.show();
    ASSERT_EQ(w.openGiven(test::nativeOf(save)), GivenFileOutcome::Opened);
    ASSERT_EQ(w.fieldText(1), u"7");
    const HWND h = win32::hwndOfHandle(w.hwnd());
    {
      // Nothing typed yet: the session may end unasked.
      BoxHand none(kCaption, Act::Escape);
      EXPECT_EQ(::SendMessageW(h, WM_QUERYENDSESSION, 0, ENDSESSION_LOGOFF), TRUE);
      none.stop();
      EXPECT_FALSE(none.seen().found);
    }
    w.setFieldText(1, u"42");
    std::u16string blockWhileAsked;
    BoxHand hand(kCaption, c.act, c.click, [&] { blockWhileAsked = blockOf(w); });
    EXPECT_EQ(::SendMessageW(h, WM_QUERYENDSESSION, 0, ENDSESSION_LOGOFF), c.allowed);
    ASSERT_TRUE(hand.seen().found);
    EXPECT_NE(hand.seen().text.find(u"Save the changes to game.sav?"), std::u16string::npos);
    EXPECT_EQ(blockWhileAsked, u"Unsaved changes to game.sav");
    EXPECT_EQ(blockOf(w), u"") << "the block ends with the question";
    EXPECT_EQ(test::readFile(save)[2], c.inFile);
    EXPECT_TRUE(w.isVisible());
    w.hide();
  }
}

}  // namespace
}  // namespace savepane
