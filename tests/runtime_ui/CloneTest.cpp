// Copies of a standard control take what their original was given, and
// otherwise stay as the original is: a font nobody set follows the window.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLineEdit>

#include "runtime/ui/Form.h"
#include "runtime/ui/StandardControls.h"
#include "runtime/ui/qt/QtAccess.h"

using namespace savepane;

namespace {

// `copy` makes the copy; the window makes them at their place and visibility.
template <class Box, class Widget, class Copy>
void checkCopies(const char* kind, Copy copy) {
  SCOPED_TRACE(kind);
  Form form;
  QWidget* window = qt::widget(form);
  auto* plain = new Box(&form);
  plain->setGeometry({3, 4, 50, 20});
  plain->tag = u"t";
  Box* plainCopy = copy(*plain, form);
  EXPECT_EQ(plainCopy->geometry(), (PixelRect{3, 4, 50, 20}));
  EXPECT_EQ(plainCopy->tag, u"t");
  EXPECT_TRUE(plainCopy->isHidden());

  auto* given = new Box(&form);
  QFont big = window->font();
  big.setPointSize(21);
  auto* givenWidget = static_cast<Widget*>(qt::widget(*given));
  givenWidget->setFont(big);
  givenWidget->setText(QStringLiteral("abc"));
  Box* givenCopy = copy(*given, form);
  auto* givenCopyWidget = static_cast<Widget*>(qt::widget(*givenCopy));
  EXPECT_EQ(givenCopyWidget->font().pointSize(), 21);
  EXPECT_EQ(givenCopyWidget->text(), QStringLiteral("abc"));

  // The window's font changes: the copy of the plain one follows it as the
  // original does; the given font stays.
  QFont small = window->font();
  small.setPointSize(5);
  window->setFont(small);
  EXPECT_EQ(qt::widget(*plain)->font().pointSize(), 5);
  EXPECT_EQ(qt::widget(*plainCopy)->font().pointSize(), 5);
  EXPECT_EQ(givenCopyWidget->font().pointSize(), 21);
}

}  // namespace

TEST(StandardControlCopies, TakeWhatTheOriginalWasGiven) {
  checkCopies<EditBox, QLineEdit>("edit box", [](EditBox& b, Form& f) { return b.clone(&f); });
  checkCopies<CheckBox, QCheckBox>("check box", [](CheckBox& b, Form& f) { return b.clone(&f); });
  const PixelRect place{3, 4, 50, 20};
  checkCopies<EditBox, QLineEdit>("edit box at its place",
                                  [&](EditBox& b, Form& f) { return b.clone(&f, place, false); });
  checkCopies<CheckBox, QCheckBox>("check box at its place",
                                   [&](CheckBox& b, Form& f) { return b.clone(&f, place, false, b.caption()); });
}
