// The border frame where Qt's own events show what it does: the holding
// window's scale property while it draws, its message boxes, mouse events
// and stacking. Its looks and persistence, which every backend shows alike,
// are in BorderFrameTest.cpp.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include <QDynamicPropertyChangeEvent>
#include <QTest>

#include "controls/ControlsFixture.h"
#include "controls/border_frame/BorderFrame.h"
#include "runtime/ui/qt/QtAccess.h"
#include "support/CallSpy.h"

namespace savepane {
namespace {

// Keeps every value the holding window's ScaleMode takes.
class ScaleModeLog : public QObject {
 public:
  std::vector<int> values;
  bool eventFilter(QObject* watched, QEvent* e) override {
    if (e->type() == QEvent::DynamicPropertyChange &&
        static_cast<QDynamicPropertyChangeEvent*>(e)->propertyName() == "ScaleMode")
      values.push_back(watched->property("ScaleMode").toInt());
    return false;
  }
};

class BorderFrameQtTest : public ::testing::Test {
 protected:
  void SetUp() override {
    form = std::make_unique<qt::Container>();
    qt::widget(*form)->setProperty("ScaleMode", 1);
    form->resize(200, 120);
    frame = new BorderFrame(form.get());
    frame->initNew();
    frame->setExtenderRect(150, 150, 735, 495);  // 49 x 33 pixels
    form->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(qt::widget(*form)));
  }

  // The image after a full repaint, as the screen would show it.
  const QImage& painted() {
    frame->refresh();
    return qt::surfaceQImage(*frame);
  }

  std::unique_ptr<qt::Container> form;
  BorderFrame* frame = nullptr;
};

TEST_F(BorderFrameQtTest, DrawingSetsTheWindowScaleToPixelsAndBack) {
  ScaleModeLog log;
  qt::widget(*form)->installEventFilter(&log);
  for (int appearance : {3, 0, 7}) {
    log.values.clear();
    frame->setAppearance(appearance);
    log.values.clear();
    painted();
    EXPECT_EQ(log.values, (std::vector<int>{3, 1})) << appearance;
    EXPECT_EQ(qt::widget(*form)->property("ScaleMode").toInt(), 1);
  }
  qt::widget(*form)->removeEventFilter(&log);

  // A holding window without a scale gets 0 written back.
  qt::Container bare;
  auto* orphan = new BorderFrame(&bare);
  orphan->initNew();
  orphan->refresh();
  EXPECT_EQ(qt::widget(bare)->property("ScaleMode").toInt(), 0);
}

TEST_F(BorderFrameQtTest, SetterSequencesValidateStyleAgainstWidth) {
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
  EXPECT_FALSE(frame->setBorderStyle(70000));
  EXPECT_EQ(boxes.seen().size(), 1u);
  EXPECT_EQ(frame->borderWidth(), 1);
  EXPECT_EQ(frame->borderStyle(), 0);
  EXPECT_FALSE(frame->setAppearance(-40000));
  EXPECT_EQ(frame->appearance(), 3);
}

TEST_F(BorderFrameQtTest, ClicksOnTheTransparentInsideAndMouseEventsReachTheContainer) {
  test::CallSpy clicks, downs, ups, doubles;
  frame->setEvents({.click = clicks.handler(), .dblClick = doubles.handler(),
                    .mouseDown = downs.handler<std::int16_t, std::int16_t, float, float>(),
                    .mouseMove = {},
                    .mouseUp = ups.handler<std::int16_t, std::int16_t, float, float>()});
  QTest::mouseClick(qt::widget(*frame), Qt::LeftButton, Qt::ShiftModifier, QPoint(24, 16));
  EXPECT_EQ(clicks.count(), 1);
  ASSERT_EQ(downs.count(), 1);
  EXPECT_EQ(downs.at(0).at(0).value<std::int16_t>(), 1);
  EXPECT_EQ(downs.at(0).at(1).value<std::int16_t>(), 1);
  EXPECT_EQ(downs.at(0).at(2).toFloat(), 24.0f);
  EXPECT_EQ(downs.at(0).at(3).toFloat(), 16.0f);
  EXPECT_EQ(ups.count(), 1);
  QTest::mouseDClick(qt::widget(*frame), Qt::LeftButton, {}, QPoint(3, 3));
  EXPECT_EQ(doubles.count(), 1);
}

TEST_F(BorderFrameQtTest, ShowingSendsTheFrameBehindItsSiblings) {
  qt::Container holder;
  auto* sibling = new QWidget(qt::widget(holder));
  sibling->setGeometry(0, 0, 20, 20);
  auto* back = new BorderFrame(&holder);
  back->initNew();
  back->setGeometry({0, 0, 40, 40});
  ASSERT_EQ(qt::widget(holder)->childAt(5, 5), qt::widget(*back));
  holder.show();
  EXPECT_EQ(qt::widget(holder)->childAt(5, 5), sibling);
  EXPECT_EQ(qt::widget(holder)->childAt(30, 30), qt::widget(*back));
}

}  // namespace
}  // namespace savepane
