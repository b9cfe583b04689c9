#pragma once
// The form through the interface alone, as both backends' suites run it:
// the caption, the control collection's handles, and the close request.
#include <gtest/gtest.h>

#include <string>

#include "runtime/ui/Form.h"
#include "runtime/ui/StandardControls.h"
#include "runtime/ui/WindowHandles.h"
#include "support/WaitFor.h"

namespace savepane {
namespace {

TEST(FormCases, TheCaptionRoundTripsWithoutACodePage) {
  Form form;
  // CJK, a surrogate pair and a full-width form.
  for (const std::u16string& caption : {std::u16string(u"存档编辑器 \U00020BB7ＡＢ"), std::u16string(u""),
                                       std::u16string(u"Editor - game.sav")}) {
    form.setCaption(caption);
    EXPECT_EQ(form.caption(), caption);
  }
}

TEST(FormCases, TheCollectionGivesEachWindowedControlItsHandleAndTheLightweightOnesNone) {
  Form form;
  auto* edit = new EditBox(&form);
  form.registerControl("TextBox", edit);
  form.addLabel();
  auto* check = new CheckBox(&form);
  form.registerControl("CheckBox", check);
  form.addImage();
  ASSERT_EQ(form.controlCount(), 4);
  const char* names[] = {"TextBox", "Label", "CheckBox", "Image"};
  for (int i = 0; i < 4; ++i) EXPECT_EQ(form.controlTypeName(i), std::optional<std::string>(names[i])) << i;
  ASSERT_TRUE(form.controlHwnd(0));
  EXPECT_NE(*form.controlHwnd(0), 0);
  EXPECT_EQ(controlOf(*form.controlHwnd(0)), edit);
  EXPECT_EQ(controlOf(*form.controlHwnd(2)), check);
  EXPECT_NE(*form.controlHwnd(0), *form.controlHwnd(2));
  EXPECT_EQ(form.controlHwnd(1), std::nullopt);
  for (const int outside : {-1, 4}) {
    EXPECT_EQ(form.controlTypeName(outside), std::nullopt);
    EXPECT_EQ(form.controlHwnd(outside), std::nullopt);
  }
}

class RefusingForm : public Form {
 public:
  bool refuse = true;
  int asked = 0;
  bool onCloseRequest() override {
    ++asked;
    return !refuse;
  }
};

TEST(FormCases, CloseAsksTheFormAndARefusalKeepsItShown) {
  // Another window stays, so that the close does not end the program's loop.
  Form other;
  other.show();
  RefusingForm form;
  form.setOuterWidthTwips(3000);
  form.setOuterHeightTwips(2000);
  form.show();
  ASSERT_TRUE(test::waitFor([&] { return form.isVisible(); }));
  EXPECT_FALSE(form.close());
  EXPECT_EQ(form.asked, 1);
  EXPECT_TRUE(form.isVisible());
  form.refuse = false;
  EXPECT_TRUE(form.close());
  EXPECT_EQ(form.asked, 2);
  EXPECT_TRUE(test::waitFor([&] { return !form.isVisible(); }));
}

TEST(FormCases, AHandleFindsItsControlUntilTheControlIsGone) {
  Form form;
  auto* edit = new EditBox(&form);
  const std::int32_t handle = handleOf(edit);
  EXPECT_NE(handle, 0);
  EXPECT_EQ(controlOf(handle), edit);
  EXPECT_EQ(controlOf(handleOf(&form)), &form);
  delete edit;
  EXPECT_EQ(controlOf(handle), nullptr);
  EXPECT_EQ(controlOf(0), nullptr);
  EXPECT_EQ(handleOf(nullptr), 0);
}

}  // namespace
}  // namespace savepane
