// The border frame through the interface alone, read back with
// surfaceImage(): its looks, its setters' notices and its persistence. Run
// by the Qt suite and by the Windows suite under wine; what needs Qt's own
// events is in BorderFrameQtTest.cpp.
#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "controls/border_frame/BorderFrame.h"
#include "runtime/ui/Form.h"
#include "runtime/ui/SystemColors.h"
#include "support/WaitFor.h"

namespace savepane {
namespace {

ColorRef sys(OleColor c) { return rgbFromOle(c).value_or(0); }

class BorderFrameTest : public ::testing::Test {
 protected:
  void SetUp() override {
    form.setOuterWidthTwips(3000);
    form.setOuterHeightTwips(1800);
    frame = new BorderFrame(&form);
    frame->initNew();
    frame->setExtenderRect(150, 150, 735, 495);  // 49 x 33 pixels
    form.show();
    ASSERT_TRUE(test::waitFor([&] { return form.isVisible(); }));
  }

  // The image after a full repaint, as the screen would show it.
  PixelImage painted() {
    frame->refresh();
    return frame->surfaceImage();
  }

  // Every pixel: `ring(x, y)` says which colour it must hold, nullopt for
  // transparent.
  void expectPixels(const std::function<std::optional<ColorRef>(int, int)>& ring) {
    const PixelImage img = painted();
    for (int y = 0; y < img.height; ++y)
      for (int x = 0; x < img.width; ++x) {
        const auto want = ring(x, y);
        if (!want) ASSERT_EQ(img.alphaAt(x, y), 0) << x << "," << y;
        else ASSERT_EQ(img.rgbAt(x, y), *want) << x << "," << y;
      }
  }

  Form form;
  BorderFrame* frame = nullptr;
};

TEST_F(BorderFrameTest, NewFrameDrawsAnEtchedEdgeOnTransparentGround) {
  ASSERT_EQ(frame->width(), 49);
  ASSERT_EQ(frame->height(), 33);
  EXPECT_EQ(frame->appearance(), 3);
  const int W = 49, H = 33;
  const ColorRef shadow = sys(kSysButtonShadow), light = sys(kSys3DHighlight);
  expectPixels([&](int x, int y) -> std::optional<ColorRef> {
    auto ring = [&](int k, ColorRef tl, ColorRef br) -> std::optional<ColorRef> {
      // The bounds matter as much as the equalities: (0, 1) has y == 1 but lies outside ring 1,
      // and x >= k keeps it out.
      const bool onRing = (x == k || x == W - 1 - k || y == k || y == H - 1 - k) && x >= k &&
                          y >= k && x <= W - 1 - k && y <= H - 1 - k;
      if (!onRing) return std::nullopt;
      // The right and bottom sides win at the corners they share with the other two. In the outer
      // ring (48, 0) and (0, 32) are therefore light, and only (0, 0) is a shadow corner.
      return (x == W - 1 - k || y == H - 1 - k) ? br : tl;
    };
    // The second ring has the two colours swapped, which makes the edge look like a groove.
    // Everything further in falls through to nullopt and must be transparent.
    if (auto outer = ring(0, shadow, light)) return outer;
    return ring(1, light, shadow);
  });
}

TEST_F(BorderFrameTest, PenBorderOfThreeRingsInTheBorderColour) {
  frame->setAppearance(0);
  frame->setBorderWidth(3);
  const ColorRef text = sys(kSysWindowText);
  expectPixels([&](int x, int y) -> std::optional<ColorRef> {
    // The distance to the nearest edge is also the number of the ring, with 48 and 32 as the last
    // column and row. The pixel (2, 10) gives 2 and is drawn; (3, 10) gives 3 and stays
    // transparent.
    const int d = std::min({x, y, 48 - x, 32 - y});
    if (d < 3) return text;
    return std::nullopt;
  });
}

TEST_F(BorderFrameTest, UntranslatableBorderColourDrawsBlack) {
  frame->setAppearance(0);
  frame->setBorderColor(0x80000063);
  const PixelImage img = painted();
  EXPECT_EQ(img.rgbAt(0, 0), 0u);
  EXPECT_EQ(img.alphaAt(0, 0), 255);
  EXPECT_EQ(img.rgbAt(48, 32), 0u);
}

TEST_F(BorderFrameTest, WidthsAndAppearancesThatDrawNothing) {
  const struct {
    int appearance;
    std::int16_t width;
  } cases[] = {{0, 0}, {0, -2}, {7, 1}, {-1, 1}};
  for (const auto& c : cases) {
    frame->setBorderWidth(c.width);
    frame->setAppearance(c.appearance);
    const PixelImage img = painted();
    int drawn = 0;
    for (int y = 0; y < img.height; ++y)
      for (int x = 0; x < img.width; ++x) drawn += img.alphaAt(x, y) != 0;
    EXPECT_EQ(drawn, 0) << "appearance " << c.appearance << " width " << c.width;
  }
}

// What such a paint costs is bench/controls' BM_FrameRepaintRings.
TEST_F(BorderFrameTest, RingCountFarBeyondTheSizeDrawsWhatTheVisibleRingsDraw) {
  // On 49 x 33 pixels every ring from the 50th on lies wholly off the image.
  frame->setAppearance(0);
  frame->setBorderWidth(64);
  const PixelImage visible = painted();
  frame->setBorderWidth(std::numeric_limits<std::int16_t>::max());
  const PixelImage all = painted();
  EXPECT_EQ(all, visible);
}

TEST_F(BorderFrameTest, SettersNotifyByName) {
  std::vector<std::u16string> changed;
  frame->setOnPropertyChanged([&](const std::u16string& name) { changed.push_back(name); });
  frame->setAppearance(1);
  frame->setBackColor(0x00FFFFFF);
  frame->setBackStyle(1);
  frame->setBorderColor(0x000000FF);
  frame->setBorderStyle(0);
  frame->setBorderWidth(2);
  EXPECT_EQ(changed, (std::vector<std::u16string>{u"Appearance", u"BackColor", u"BackStyle", u"BorderColor",
                                                  u"BorderStyle", u"BorderWidth"}));
  // Opaque now: the inside shows the background colour.
  EXPECT_EQ(painted().rgbAt(20, 15), 0x00FFFFFFu);
  EXPECT_EQ(painted().alphaAt(20, 15), 255);

  // A colour the surface refuses is kept but neither notified nor drawn.
  changed.clear();
  EXPECT_FALSE(frame->setBackColor(0x80000063));
  EXPECT_EQ(frame->backColor(), 0x80000063u);
  EXPECT_TRUE(changed.empty());
}

TEST_F(BorderFrameTest, PersistenceWritesOnlyDifferencesInOrder) {
  PropertyBagContents bag;
  frame->save(bag);
  EXPECT_TRUE(bag.empty());

  frame->setAppearance(0);
  frame->setBorderWidth(3);
  frame->setBorderColor(0x000000FF);
  frame->setBackStyle(1);
  frame->setBackColor(0x00EEDDCC);
  frame->save(bag);
  std::vector<std::u16string> names;
  for (const auto& e : bag.entries()) names.push_back(e.name);
  EXPECT_EQ(names, (std::vector<std::u16string>{u"backcolor", u"backstyle", u"appearance",
                                                 u"bordercolor", u"borderwidth"}));
  EXPECT_EQ(bag.read("Appearance"), RawValue::int16(0));

  auto* copy = new BorderFrame(&form);
  ASSERT_TRUE(copy->load(bag));
  EXPECT_EQ(copy->appearance(), 0);
  EXPECT_EQ(copy->borderWidth(), 3);
  EXPECT_EQ(copy->borderColor(), 0x000000FFu);
  EXPECT_EQ(copy->backStyle(), 1);
  EXPECT_EQ(copy->backColor(), 0x00EEDDCCu);
  EXPECT_EQ(copy->backStyle(), 1) << "pushed to the surface";

  auto* empty = new BorderFrame(&form);
  ASSERT_TRUE(empty->load(PropertyBagContents{}));
  EXPECT_EQ(empty->appearance(), 3);
  EXPECT_EQ(empty->backColor(), kSysButtonFace);
  EXPECT_EQ(empty->backStyle(), 0);
  EXPECT_EQ(empty->borderColor(), kSysWindowText);
  EXPECT_EQ(empty->borderWidth(), 1);
  EXPECT_EQ(empty->borderStyle(), 0);
  EXPECT_EQ(empty->backStyle(), 0);

  PropertyBagContents tooWide;
  tooWide.write("Appearance", RawValue::int32(70000));
  EXPECT_FALSE(empty->load(tooWide));
}

}  // namespace
}  // namespace savepane
