/*
 * Checks BorderFrame from outside: the pixels it paints, the values its setters accept, its
 * notifications, its saved properties, its mouse events and its place among siblings. The fixture
 * gives every test a new frame of 49 x 33 pixels in a shown container whose ScaleMode is 1. Pixel
 * tests go through painted(), which repaints before it hands out the surface's image, and most
 * describe the wanted picture as a function from a point to a colour. Tests that provoke message
 * boxes keep a watcher alive to close them.
 */
#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <memory>
#include <vector>

#include <QDynamicPropertyChangeEvent>
#include <QElapsedTimer>
#include <QTest>

#include "controls/ControlsFixture.h"
#include "controls/border_frame/BorderFrame.h"
#include "runtime/ui/qt/QtAccess.h"
#include "support/CallSpy.h"

namespace savepane {
namespace {

using test::alphaAt;
using test::rgbAt;
using test::sys;

// Keeps every value the holding window's ScaleMode takes.
class ScaleModeLog : public QObject {
 public:
  std::vector<int> values;
  // Qt sends this event after the property has changed, so reading it back gives the new value.
  // Returning false lets the event go on to the window.
  bool eventFilter(QObject* watched, QEvent* e) override {
    if (e->type() == QEvent::DynamicPropertyChange &&
        static_cast<QDynamicPropertyChangeEvent*>(e)->propertyName() == "ScaleMode")
      values.push_back(watched->property("ScaleMode").toInt());
    return false;
  }
};

class BorderFrameTest : public ::testing::Test {
 protected:
  void SetUp() override {
    form = std::make_unique<qt::Container>();
    // This is the value that drawing must restore; the scale test expects to find 1 again after
    // each paint.
    qt::widget(*form)->setProperty("ScaleMode", 1);
    form->resize(200, 120);
    frame = new BorderFrame(form.get());
    frame->initNew();
    // At 15 twips to a pixel, 735 / 15 = 49 and 495 / 15 = 33, with the corner at 10, 10. The
    // pixel tests have these sizes written into their arithmetic.
    frame->setExtenderRect(150, 150, 735, 495);  // 49 x 33 pixels
    form->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(qt::widget(*form)));
  }

  // The image after a full repaint, as the screen would show it.
  const QImage& painted() {
    // Without the refresh the image could date from before the last setter. The result is a
    // reference to the surface's image, so a caller that compares two paints has to copy the
    // first.
    frame->refresh();
    return qt::surfaceQImage(*frame);
  }

  // Every pixel: `ring(x, y)` says which colour it must hold, nullopt for
  // transparent.
  void expectPixels(const std::function<std::optional<ColorRef>(int, int)>& ring) {
    // A failed ASSERT leaves only this helper, so the first wrong pixel is reported instead of
    // thousands, and the calling test carries on after it.
    const QImage& img = painted();
    for (int y = 0; y < img.height(); ++y)
      for (int x = 0; x < img.width(); ++x) {
        const auto want = ring(x, y);
        if (!want) ASSERT_EQ(alphaAt(img, x, y), 0) << x << "," << y;
        else ASSERT_EQ(rgbAt(img, x, y), *want) << x << "," << y;
      }
  }

  std::unique_ptr<qt::Container> form;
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
  const QImage& img = painted();
  EXPECT_EQ(rgbAt(img, 0, 0), 0u);
  // The alpha shows that black was really painted here and that the pixel was not just left
  // transparent.
  EXPECT_EQ(alphaAt(img, 0, 0), 255);
  EXPECT_EQ(rgbAt(img, 48, 32), 0u);
}

TEST_F(BorderFrameTest, WidthsAndAppearancesThatDrawNothing) {
  const struct {
    int appearance;
    std::int16_t width;
  } cases[] = {{0, 0}, {0, -2}, {7, 1}, {-1, 1}};
  for (const auto& c : cases) {
    frame->setBorderWidth(c.width);
    frame->setAppearance(c.appearance);
    const QImage& img = painted();
    int drawn = 0;
    for (int y = 0; y < img.height(); ++y)
      for (int x = 0; x < img.width(); ++x) drawn += alphaAt(img, x, y) != 0;
    EXPECT_EQ(drawn, 0) << "appearance " << c.appearance << " width " << c.width;
  }
}

TEST_F(BorderFrameTest, RingCountFarBeyondTheSizeDrawsQuicklyWhatTheVisibleRingsDraw) {
  // On 49 x 33 pixels every ring from the 50th on lies wholly off the image.
  frame->setAppearance(0);
  frame->setBorderWidth(64);
  // The copy keeps this picture through the next repaint. A width of 64 already covers every ring
  // that can touch the image, so it serves as the reference for 32767.
  const QImage visible = painted().copy();
  QElapsedTimer clock;
  clock.start();
  frame->setBorderWidth(std::numeric_limits<std::int16_t>::max());
  const QImage all = painted().copy();
  // The time covers the setter as well as the repaint, since the setter may paint too.
  EXPECT_LT(clock.elapsed(), 5000) << "a paint must not walk tens of thousands of off-image rings";
  EXPECT_EQ(all, visible);
}

TEST_F(BorderFrameTest, DrawingSetsTheWindowScaleToPixelsAndBack) {
  ScaleModeLog log;
  qt::widget(*form)->installEventFilter(&log);
  // Appearance 7 draws nothing, yet the scale must still be switched and restored for it.
  for (int appearance : {3, 0, 7}) {
    log.values.clear();
    frame->setAppearance(appearance);
    // Cleared again because the setter may have caused a paint of its own; only the changes made
    // by painted() are to be counted.
    log.values.clear();
    painted();
    EXPECT_EQ(log.values, (std::vector<int>{3, 1})) << appearance;
    EXPECT_EQ(qt::widget(*form)->property("ScaleMode").toInt(), 1);
  }
  // The log is local and the form outlives it, so the filter comes off before the log goes.
  qt::widget(*form)->removeEventFilter(&log);

  // A holding window without a scale gets 0 written back.
  qt::Container bare;
  auto* orphan = new BorderFrame(&bare);
  orphan->initNew();
  orphan->refresh();
  EXPECT_EQ(qt::widget(bare)->property("ScaleMode").toInt(), 0);
}

TEST_F(BorderFrameTest, SetterSequencesValidateStyleAgainstWidth) {
  // The boxes are modal and hold up the setter that opened them until the watcher's timer clicks
  // OK. Without it the test would hang.
  test::MessageBoxWatcher boxes;
  const std::string widthReset = "Border Width has been set to 1.";
  const std::string onlySolid = "Only Solid Border can have width more then 1";
  enum Step { Width, Style };
  const struct {
    std::vector<std::pair<Step, int>> steps;
    std::vector<std::string> messages;
    int width, style;
  } cases[] = {
      {{{Width, 1}, {Style, 2}}, {}, 1, 2},
      {{{Width, 4}, {Style, 2}}, {widthReset}, 1, 2},
      {{{Style, 1}, {Width, 3}}, {onlySolid}, 1, 1},
      {{{Style, 1}, {Width, 1}}, {}, 1, 1},
      {{{Style, 0}, {Width, 5}}, {}, 5, 0},
      {{{Style, 0}, {Width, 4}, {Style, 0}}, {}, 4, 0},
      {{{Width, -3}}, {}, -3, 0},
  };
  for (const auto& c : cases) {
    // Brings the frame back to style 0 and width 1, so that no case inherits the result of the one
    // before.
    frame->initNew();
    boxes.clear();
    for (const auto& [step, value] : c.steps) {
      if (step == Width) frame->setBorderWidth(static_cast<std::int16_t>(value));
      else ASSERT_TRUE(frame->setBorderStyle(value));
    }
    std::vector<std::string> texts;
    for (const auto& seen : boxes.seen()) {
      texts.push_back(seen.text);
      EXPECT_EQ(seen.title, "controls test");
    }
    EXPECT_EQ(texts, c.messages);
    EXPECT_EQ(frame->borderWidth(), c.width);
    EXPECT_EQ(frame->borderStyle(), c.style);
  }

  // A style that does not fit 16 bits is refused after the width reset.
  frame->initNew();
  frame->setBorderWidth(4);
  boxes.clear();
  // 70000 is over the 16-bit limit of 32767. The width check runs first, so the box appears and
  // the width drops from 4 to 1 even though the style is then refused and stays 0.
  EXPECT_FALSE(frame->setBorderStyle(70000));
  EXPECT_EQ(boxes.seen().size(), 1u);
  EXPECT_EQ(frame->borderWidth(), 1);
  EXPECT_EQ(frame->borderStyle(), 0);
  // -40000 is below -32768, so the call fails and the appearance keeps its default.
  EXPECT_FALSE(frame->setAppearance(-40000));
  EXPECT_EQ(frame->appearance(), 3);
}

TEST_F(BorderFrameTest, SettersNotifyByName) {
  test::CallSpy changed;
  frame->setOnPropertyChanged(changed.handler<const std::u16string&>());
  frame->setAppearance(1);
  frame->setBackColor(0x00FFFFFF);
  frame->setBackStyle(1);
  frame->setBorderColor(0x000000FF);
  // The style is 0 already, and the notification is expected all the same: setters report the
  // call, not a change of value.
  frame->setBorderStyle(0);
  frame->setBorderWidth(2);
  QStringList names;
  for (const auto& args : changed) names << args.at(0).toString();
  EXPECT_EQ(names, (QStringList{"Appearance", "BackColor", "BackStyle", "BorderColor", "BorderStyle",
                                "BorderWidth"}));
  // Opaque now: the inside shows the background colour.
  EXPECT_EQ(rgbAt(painted(), 20, 15), 0x00FFFFFFu);
  EXPECT_EQ(alphaAt(painted(), 20, 15), 255);

  // A colour the surface refuses is kept but neither notified nor drawn.
  changed.clear();
  EXPECT_FALSE(frame->setBackColor(0x80000063));
  EXPECT_EQ(frame->backColor(), 0x80000063u);
  EXPECT_EQ(changed.count(), 0);
}

TEST_F(BorderFrameTest, PersistenceWritesOnlyDifferencesInOrder) {
  PropertyBagContents bag;
  frame->save(bag);
  EXPECT_TRUE(bag.empty());

  // The setters run in a different order from the names expected below, which shows that save has
  // a fixed order of its own. BorderStyle stays at its default and so is not written.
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
  // The entry was saved as "appearance"; reading it with a capital shows that names are matched
  // without regard to case.
  EXPECT_EQ(bag.read("Appearance"), RawValue::int16(0));

  auto* copy = new BorderFrame(form.get());
  // load works on a frame that never had initNew, and properties missing from the bag get their
  // defaults, as the empty bag below shows.
  ASSERT_TRUE(copy->load(bag));
  EXPECT_EQ(copy->appearance(), 0);
  EXPECT_EQ(copy->borderWidth(), 3);
  EXPECT_EQ(copy->borderColor(), 0x000000FFu);
  EXPECT_EQ(copy->backStyle(), 1);
  EXPECT_EQ(copy->backColor(), 0x00EEDDCCu);
  EXPECT_EQ(copy->backStyle(), 1) << "pushed to the surface";

  auto* empty = new BorderFrame(form.get());
  ASSERT_TRUE(empty->load(PropertyBagContents{}));
  EXPECT_EQ(empty->appearance(), 3);
  EXPECT_EQ(empty->backColor(), kSysButtonFace);
  EXPECT_EQ(empty->backStyle(), 0);
  EXPECT_EQ(empty->borderColor(), kSysWindowText);
  EXPECT_EQ(empty->borderWidth(), 1);
  EXPECT_EQ(empty->borderStyle(), 0);
  EXPECT_EQ(empty->backStyle(), 0);

  PropertyBagContents tooWide;
  // The value is stored as 32 bits and does not fit the 16-bit property, so load has to report
  // failure.
  tooWide.write("Appearance", RawValue::int32(70000));
  EXPECT_FALSE(empty->load(tooWide));
}

TEST_F(BorderFrameTest, ClicksOnTheTransparentInsideAndMouseEventsReachTheContainer) {
  test::CallSpy clicks, downs, ups, doubles;
  frame->setEvents({.click = clicks.handler(), .dblClick = doubles.handler(),
                    .mouseDown = downs.handler<std::int16_t, std::int16_t, float, float>(),
                    .mouseMove = {},
                    .mouseUp = ups.handler<std::int16_t, std::int16_t, float, float>()});
  // (24, 16) is the middle of the frame, far from the drawn edge, where the image is transparent.
  QTest::mouseClick(qt::widget(*frame), Qt::LeftButton, Qt::ShiftModifier, QPoint(24, 16));
  EXPECT_EQ(clicks.count(), 1);
  ASSERT_EQ(downs.count(), 1);
  // The arguments are the button (1 for left), the shift state (1 for Shift) and the position in
  // pixels.
  EXPECT_EQ(downs.at(0).at(0).value<std::int16_t>(), 1);
  EXPECT_EQ(downs.at(0).at(1).value<std::int16_t>(), 1);
  EXPECT_EQ(downs.at(0).at(2).toFloat(), 24.0f);
  EXPECT_EQ(downs.at(0).at(3).toFloat(), 16.0f);
  EXPECT_EQ(ups.count(), 1);
  QTest::mouseDClick(qt::widget(*frame), Qt::LeftButton, {}, QPoint(3, 3));
  EXPECT_EQ(doubles.count(), 1);
}

TEST_F(BorderFrameTest, ShowingSendsTheFrameBehindItsSiblings) {
  qt::Container holder;
  auto* sibling = new QWidget(qt::widget(holder));
  sibling->setGeometry(0, 0, 20, 20);
  auto* back = new BorderFrame(&holder);
  back->initNew();
  back->setGeometry({0, 0, 40, 40});
  // Qt puts a later child on top, so before showing the frame covers the sibling. This makes the
  // check after show() prove that showing moved it.
  ASSERT_EQ(qt::widget(holder)->childAt(5, 5), qt::widget(*back));
  holder.show();
  EXPECT_EQ(qt::widget(holder)->childAt(5, 5), sibling);
  // The sibling ends at 20 pixels, so at (30, 30) the frame is still found: it was lowered, not
  // hidden.
  EXPECT_EQ(qt::widget(holder)->childAt(30, 30), qt::widget(*back));
}

}  // namespace
}  // namespace savepane
