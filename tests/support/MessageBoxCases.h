#pragma once
// Message boxes through the interface, as both backends' suites run them:
// the texts the box shows, buttons captioned as the record says, and the
// answer a click or Escape gives, as the index into the record's buttons.
//
// A runner defines, in savepane's anonymous namespace before including it,
// a hand that answers the next box:
//   BoxHand(std::u16string title, std::u16string click);  // empty: Escape
//   bool found();                          // waits for the answer first
//   std::u16string text();                 // every text the box shows
//   std::vector<std::u16string> captions();
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "runtime/ui/MessageBox.h"
#include "support/QuestionBox.h"

namespace savepane {
namespace {

inline MessageButton captionedButton(std::u16string caption) { return {StandardButton::None, std::move(caption)}; }

TEST(MessageBoxCases, ButtonsAreCaptionedAsTheRecordSaysAndAnsweredByTheirIndex) {
  struct Case {
    const char* name;
    std::vector<MessageButton> buttons;
    int defaultButton, escapeButton;
    std::u16string click;  // empty: Escape
    int answer;
  };
  const Case cases[] = {
      {"two captions", {captionedButton(u"Reload"), captionedButton(u"Save anyway")}, 0, -1, u"Save anyway", 1},
      {"Chinese captions", {captionedButton(u"重新读取"), captionedButton(u"仍然保存")}, 1, -1, u"重新读取", 0},
      // Escape answers with the escape button, wherever the record lists it.
      {"escape first", {{StandardButton::Cancel, {}}, captionedButton(u"保存其他值")}, 1, 0, u"", 0},
      {"escape last", {captionedButton(u"Back up and save"), {StandardButton::Cancel, {}}}, 0, 1, u"", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const MessageBoxContent content = test::questionBox(c.name, c.buttons, c.defaultButton, c.escapeButton);
    BoxHand hand(content.title, c.click);
    EXPECT_EQ(runMessageBox(nullptr, content), c.answer);
    ASSERT_TRUE(hand.found());
    EXPECT_NE(hand.text().find(content.text), std::u16string::npos);
    EXPECT_NE(hand.text().find(content.informativeText), std::u16string::npos);
    const std::vector<std::u16string> shown = hand.captions();
    EXPECT_EQ(shown.size(), c.buttons.size());
    for (const MessageButton& b : c.buttons) {
      if (b.role == StandardButton::None) {
        EXPECT_NE(std::find(shown.begin(), shown.end(), b.caption), shown.end());
      }
    }
  }
}

}  // namespace
}  // namespace savepane
