// Message boxes on the system's box: the buttons' names, order, default and
// size as they stand in the real box, and the answer a click or Escape
// gives (the box answered by a BoxHand).
#include "runtime/ui/win32/MessageBoxDialog.h"

#include "runtime/ui/win32/Win32Peer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "runtime/core/Messages.h"
#include "runtime_ui_win32/BoxHand.h"
#include "support/QuestionBox.h"

namespace savepane::win32 {
namespace {

using test::Act;
using test::BoxHand;
using test::Seen;
using test::SeenButton;

// An empty caption leaves the name to the button's role and the message language.
MessageButton standard(StandardButton role) { return {role, {}}; }
MessageButton captioned(std::u16string caption) { return {StandardButton::None, std::move(caption)}; }

struct BoxCase {
  const char* name;
  Language language;
  std::vector<MessageButton> buttons;
  // Indexes into buttons as listed, with -1 for none.
  int defaultButton, escapeButton;
  Act act;
  std::u16string click;
  std::vector<std::u16string> captions;  // left to right; empty: the system's own name
  int defaultPlace;                       // left to right
  // The index in buttons as listed, not the place in the box.
  int answer;
};

TEST(MessageBoxTest, ButtonsAreNamedOrderedAndAnsweredAsTheRecordSays) {
  const BoxCase cases[] = {
      {"edits question", Language::English,
       {standard(StandardButton::Save), standard(StandardButton::Discard), standard(StandardButton::Cancel)}, 0, 2,
       Act::Click, u"Do&n't Save", {u"&Save", u"Do&n't Save", u""}, 0, 1},
      {"edits question in Chinese", Language::Chinese,
       {standard(StandardButton::Save), standard(StandardButton::Discard), standard(StandardButton::Cancel)}, 0, 2,
       Act::Click, u"保存(&S)", {u"保存(&S)", u"不保存(&N)", u""}, 0, 0},
      // The escape button goes last, to the place Escape answers.
      {"escape first", Language::Chinese, {standard(StandardButton::Cancel), captioned(u"保存其他值")}, 1, 0,
       Act::Escape, {}, {u"保存其他值", u""}, 0, 0},
      {"long captions", Language::English,
       {captioned(u"Back up and save"), captioned(u"Save without backup"), standard(StandardButton::Cancel)}, 1, 2,
       Act::Click, u"Save without backup", {u"Back up and save", u"Save without backup", u""}, 1, 1},
      {"no escape", Language::English, {captioned(u"Reload"), captioned(u"Save anyway")}, -1, -1, Act::Click,
       u"Save anyway", {u"Reload", u"Save anyway"}, 0, 1},
      {"told", Language::English, {standard(StandardButton::Ok)}, 0, -1, Act::Escape, {}, {u""}, 0, 0},
  };
  for (const BoxCase& c : cases) {
    SCOPED_TRACE(c.name);
    setMessageLanguage(c.language);
    const MessageBoxContent content = test::questionBox(c.name, c.buttons, c.defaultButton, c.escapeButton);
    BoxHand hand(content.title, c.act, c.click);
    EXPECT_EQ(showMessageBox(0, content), c.answer);
    const Seen& seen = hand.seen();
    setMessageLanguage(Language::English);
    ASSERT_TRUE(seen.found);
    EXPECT_EQ(seen.text.find(content.text + u"\n\n" + content.informativeText) != std::u16string::npos, true)
        << std::string(seen.text.begin(), seen.text.end());
    ASSERT_EQ(seen.buttons.size(), c.captions.size());
    for (std::size_t i = 0; i < c.captions.size(); ++i) {
      const SeenButton& b = seen.buttons[i];
      if (!c.captions[i].empty()) {
        EXPECT_TRUE(b.caption == c.captions[i]) << i;
      } else {
        EXPECT_FALSE(b.caption.empty()) << i;
      }
      EXPECT_EQ(b.isDefault, static_cast<int>(i) == c.defaultPlace) << i;
      // Every caption fits its button, and the row fits the box.
      EXPECT_GT(b.place.right - b.place.left, b.textWidth) << i;
      EXPECT_GE(b.place.left, 0) << i;
      EXPECT_LE(b.place.right, seen.client.right) << i;
      if (i > 0) {
        EXPECT_GT(b.place.left, seen.buttons[i - 1].place.right) << i;
      }
    }
  }
}

TEST(MessageBoxTest, AnOwnedBoxKeepsItsOwnerDisabledWhileItIsUp) {
  HWND owner = ::CreateWindowExW(0, L"STATIC", L"owner", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 50, 50, 300, 200, nullptr,
                                 nullptr, nullptr, nullptr);
  ASSERT_TRUE(owner);
  MessageBoxContent content;
  content.kind = MessageKind::Critical;
  content.title = u"Owned box";
  content.text = u"无法打开文件。";
  content.buttons = {standard(StandardButton::Ok)};
  BoxHand hand(content.title, Act::Click, u"OK");
  // Window handles have 32 significant bits even in a 64-bit process, so the narrowing loses
  // nothing.
  EXPECT_EQ(showMessageBox(static_cast<std::int32_t>(reinterpret_cast<std::intptr_t>(owner)), content), 0);
  EXPECT_EQ(hand.seen().owner, owner);
  EXPECT_FALSE(hand.seen().ownerEnabled);
  EXPECT_TRUE(::IsWindowEnabled(owner));
  ::DestroyWindow(owner);
}

TEST(MessageBoxTest, MoreButtonsThanTheSystemsBoxHoldsAreRefusedUnshown) {
  MessageBoxContent content;
  content.title = u"Four";
  // No BoxHand waits here, so a box that did show would hold the test up.
  content.buttons = {captioned(u"a"), captioned(u"b"), captioned(u"c"), standard(StandardButton::Cancel)};
  EXPECT_EQ(showMessageBox(0, content), -1);
}

// The interface's calls: the owner is the form's window; a box opened
// without waiting shows from the event loop, and not at all once its
// form has gone.
TEST(MessageBoxTest, FormsOwnTheirBoxesAndOpenedBoxesShowFromTheEventLoop) {
  Form form;
  form.show();
  processPendingEvents();
  MessageBoxContent content;
  content.title = u"Run box";
  content.text = u"无法打开文件。";
  content.buttons = {standard(StandardButton::Ok)};
  {
    BoxHand hand(content.title, Act::Click, u"OK");
    EXPECT_EQ(runMessageBox(&form, content), 0);
    EXPECT_EQ(hand.seen().owner, hwndOf(&form));
  }
  content.title = u"Opened box";
  openMessageBox(&form, content);
  // FindWindowW matches the whole title, so this looks for exactly the box just requested.
  EXPECT_EQ(::FindWindowW(L"#32770", L"Opened box"), nullptr) << "shown before the call returned";
  {
    BoxHand hand(content.title, Act::Click, u"OK");
    processPendingEvents();  // runs the box until the hand answers it
    ASSERT_TRUE(hand.seen().found);
    EXPECT_EQ(hand.seen().owner, hwndOf(&form));
  }
  content.title = u"Orphaned box";
  // On the heap so that it can be destroyed between the request and the event loop.
  auto* gone = new Form;
  gone->show();
  openMessageBox(gone, content);
  delete gone;
  {
    BoxHand hand(content.title, Act::Click, u"OK");
    processPendingEvents();  // a box shown here would wait for the hand
    // Ends the wait at once; otherwise seen() would block until the worker's 30 seconds ran out.
    hand.stop();
    EXPECT_FALSE(hand.seen().found);
  }
}

// The about box takes its texts in UTF-8 and shows them in full.
TEST(ShellAboutTest, ShowsTheApplicationsTextsInFull) {
  // ShellAbout splits its text at the #, and the part before it goes into the title, so that part
  // is enough to find the box.
  BoxHand hand(u"存档", Act::Click, u"OK");
  EXPECT_NE(ShellAboutA(0, "存档#编辑器 1.0", "另一行", 0), 0);
  ASSERT_TRUE(hand.seen().found);
  EXPECT_NE(hand.seen().text.find(u"另一行"), std::u16string::npos);
}

}  // namespace
}  // namespace savepane::win32
