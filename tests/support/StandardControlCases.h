#pragma once
// The standard controls through the interface alone, as both backends'
// suites run them: texts without a code page, which changes are reported,
// the combo list's items and selection, and copies made at their place.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "runtime/ui/Form.h"
#include "runtime/ui/StandardControls.h"

namespace savepane {
namespace {

TEST(StandardControlCases, AnEditsTextRoundTripsAndOnlyARealChangeIsReported) {
  Form form;
  auto* edit = new EditBox(&form);
  int changed = 0, edited = 0;
  edit->setOnTextChanged([&] { ++changed; });
  edit->setOnTextEdited([&] { ++edited; });
  const std::u16string text = u"宋体\U00020BB7ＡＢ 123";
  edit->setText(text);
  EXPECT_EQ(edit->text(), text);
  EXPECT_EQ(changed, 1);
  edit->setText(text);  // the same text is no change
  EXPECT_EQ(changed, 1);
  edit->setText(u"");
  EXPECT_EQ(edit->text(), u"");
  EXPECT_EQ(changed, 2);
  // Set by the program, never typed: no edit.
  EXPECT_EQ(edited, 0);
}

TEST(StandardControlCases, AComboListsItemsEndAtTheirNulAndOnlyRealChangesAreReported) {
  Form form;
  auto* combo = new ComboList(&form);
  std::vector<int> reported;
  combo->setOnIndexChanged([&](int i) { reported.push_back(i); });
  combo->appendItems({u"第一", std::u16string(u"二\0tail", 6), u"\U0001F600"});
  ASSERT_EQ(combo->count(), 3);
  EXPECT_EQ(combo->itemText(0), u"第一");
  EXPECT_EQ(combo->itemText(1), u"二");
  EXPECT_EQ(combo->itemText(2), u"\U0001F600");
  EXPECT_EQ(combo->currentIndex(), -1);
  EXPECT_TRUE(reported.empty());

  combo->setCurrentIndex(1);
  combo->setCurrentIndex(1);
  combo->setCurrentIndexQuietly(2);
  EXPECT_EQ(combo->currentIndex(), 2);
  EXPECT_EQ(reported, std::vector<int>{1});
  EXPECT_GT(combo->preferredHeight(), 8);
}

TEST(StandardControlCases, ACheckBoxKeepsItsThreeValuesAndItsCaption) {
  Form form;
  auto* check = new CheckBox(&form);
  for (const int v : {1, 2, 0}) {
    check->setValue(v);
    EXPECT_EQ(check->value(), v);
  }
  check->setCaption(u"开关 &Power");
  EXPECT_EQ(check->caption(), u"开关 &Power");
}

TEST(StandardControlCases, ACopyMadeAtItsPlaceHasThePlaceVisibilityAndWhatTheOriginalHolds) {
  Form form;
  form.show();
  auto* edit = new EditBox(&form);
  edit->setGeometry({10, 10, 100, 20});
  edit->setText(u"技能");
  edit->tag = u"t";
  auto* check = new CheckBox(&form);
  check->setGeometry({10, 40, 100, 17});
  check->setValue(2);
  const PixelRect place{30, 60, 90, 22};
  for (const bool visible : {true, false}) {
    SCOPED_TRACE(visible ? "shown" : "hidden");
    EditBox* made = edit->clone(&form, place, visible);
    EXPECT_EQ(made->geometry(), place);
    EXPECT_EQ(made->isHidden(), !visible);
    EXPECT_EQ(made->text(), u"技能");
    EXPECT_EQ(made->tag, u"t");
    EXPECT_EQ(made->edgeStyle(), edit->edgeStyle());

    CheckBox* copy = check->clone(&form, place, visible, u"开关");
    EXPECT_EQ(copy->geometry(), place);
    EXPECT_EQ(copy->isHidden(), !visible);
    EXPECT_EQ(copy->caption(), u"开关");
    EXPECT_EQ(copy->value(), 2);
  }
  // A plain copy stays where the original is, hidden until placed.
  EditBox* plain = edit->clone(&form);
  EXPECT_EQ(plain->geometry(), edit->geometry());
  EXPECT_TRUE(plain->isHidden());
}

}  // namespace
}  // namespace savepane
