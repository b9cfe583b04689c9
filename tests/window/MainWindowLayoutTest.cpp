// The main window built from its payload, read through the interface alone:
// which controls the shipped layout makes, where they stand, and the
// template values that hold where a payload's places and sizes are absurd.
// Run by the Qt suite and by the Windows suite under wine; how the window
// looks and where it stands on the screen are MainWindowTest.cpp's.
#include "window/MainWindow.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "controls/border_frame/BorderFrame.h"
#include "controls/flat_button/FlatButton.h"
#include "runtime/ui/WindowStyles.h"
#include "support/MainWindowFixture.h"
#include "support/ShippedLayout.h"

namespace savepane {
namespace {

using MainWindowLayoutTest = test::MainWindowFixture;

TEST_F(MainWindowLayoutTest, ShippedLayoutBuildsTheWholeWindow) {
  auto w = start(test::shippedLayoutBag());
  EXPECT_EQ(w->caption(), u"\u6280\u80FD\u4FEE\u6539");
  EXPECT_EQ(w->outerSizePixels(), (PixelSize{10140 / 15, 9510 / 15}));

  int labels = 0, buttons = 0, fields = 0;
  for (int n = 1; n <= 60; ++n) labels += w->label(n) && w->label(n)->visible;
  for (int n = 1; n <= 10; ++n) buttons += w->button(n) && w->button(n)->isVisible();
  for (int n = 1; n <= 40; ++n) fields += w->field(n) && w->field(n)->isVisible();
  EXPECT_EQ(labels, 20);
  EXPECT_EQ(buttons, 2);
  EXPECT_EQ(fields, 25);
  EXPECT_EQ(w->button(1)->caption(), u"OPEN");
  EXPECT_EQ(w->button(2)->caption(), u"SAVE");
  ASSERT_TRUE(w->selector()->isVisible());
  ASSERT_EQ(w->selector()->count(), 19);
  EXPECT_EQ(w->selector()->itemText(0), u"Member 1");  // up to the first NUL
  EXPECT_EQ(w->selector()->currentIndex(), -1);       // nothing selected yet
  // Templates never show.
  EXPECT_FALSE(w->field(0)->isVisible());
  EXPECT_FALSE(w->button(0)->isVisible());
  EXPECT_FALSE(w->label(0)->visible);
  // Every edit box, the template too, has the flat edge.
  for (int n = 0; n <= 25; ++n) EXPECT_EQ(w->field(n)->edgeStyle(), WS_EX_STATICEDGE) << n;
  // Every flat button draws in the Song face at 9 pt.
  EXPECT_EQ(w->button(1)->captionFont().faceName(), u"\u5B8B\u4F53");
  EXPECT_DOUBLE_EQ(w->button(1)->captionFont().points(), 9.0);
}

TEST_F(MainWindowLayoutTest, AbsurdPlacesKeepTheTemplateValues) {
  PropertyBagContents bag;
  bag.write("FormWidth", RawValue::single(1e30f));
  bag.write("FormHeight", RawValue::text(u"NaN"));
  for (const char* key : {"TextTop1", "TextLeft1"}) bag.write(key, RawValue::text(u"1e30"));
  bag.write("TextWidth1", RawValue::text(u"-735"));
  bag.write("TextHeight1", RawValue::text(u"300"));
  bag.write("LabelHeight1", RawValue::text(u"0"));  // "0" is present
  bag.write("LabelLeft1", RawValue::text(u"1500"));
  auto w = start(bag);
  ASSERT_TRUE(w->field(1));
  EXPECT_EQ(w->field(1)->geometry(), (PixelRect{960 / 15, 120 / 15, 735 / 15, 300 / 15}));
  ASSERT_TRUE(w->label(1));
  EXPECT_EQ(w->label(1)->rect, (PixelRect{100, 120 / 15, 90 / 15, 0}));  // no LabelTop: the template's 120
}

TEST_F(MainWindowLayoutTest, SizesBeyondAnyDesignKeepTheTemplateValues) {
  // Each of these would keep a surface of gigabytes; the window opens at the
  // designed size instead.
  PropertyBagContents bag;
  bag.write("FormWidth", RawValue::text(u"70000"));
  bag.write("FormHeight", RawValue::text(u"70000"));
  for (const char* family : {"Command", "Frame"}) {
    const std::string f(family);
    bag.write(std::string_view(f + "Width1"), RawValue::text(u"70000"));
    bag.write(std::string_view(f + "Height1"), RawValue::text(u"70000"));
    bag.write(std::string_view(f + "Top1"), RawValue::text(u"1e39"));  // no single
  }
  auto w = start(bag);
  EXPECT_EQ(w->outerSizePixels(), Form::minimumOuterSize());
  EXPECT_EQ(w->button(1)->geometry(), (PixelRect{1560 / 15, 960 / 15, 615 / 15, 255 / 15}));
  EXPECT_EQ(w->frame(1)->geometry(), (PixelRect{360 / 15, 480 / 15, 735 / 15, 495 / 15}));
}

}  // namespace
}  // namespace savepane
