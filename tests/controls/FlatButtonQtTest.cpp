// The flat button where Qt's own input shows what it does: the pointer,
// clicks, keys and the focus ring, and the looks of captions, whose glyphs
// each platform's fonts draw their own way. Its rings, caption parts and
// persistence, which every backend shows alike, are in FlatButtonTest.cpp.
#include <gtest/gtest.h>

#include <memory>

#include <QCursor>
#include <QLineEdit>
#include <QTest>

#include "controls/ControlsFixture.h"
#include "controls/flat_button/FlatButton.h"
#include "runtime/core/Convert.h"
#include "runtime/ui/qt/QtAccess.h"
#include "support/CallSpy.h"

namespace savepane {
namespace {

using test::rgbAt;
using test::sys;

PersistedFont testFont() {
  PersistedFont f;
  f.charset = 0;
  f.faceBytes = "DejaVu Sans";
  f.weight = 700;
  f.sizeTenThousandths = 120000;  // 12 pt: glyph stems wide enough to hold pure colours
  return f;
}

class FlatButtonQtTest : public ::testing::Test {
 protected:
  void SetUp() override {
    form = std::make_unique<qt::Container>();
    qt::widget(*form)->setProperty("ScaleMode", 1);
    form->resize(300, 200);
    button = new FlatButton(form.get());
    button->setAmbientFont(testFont());
    ASSERT_TRUE(button->load(PropertyBagContents{}));
    button->setExtenderRect(10 * 15, 10 * 15, 96 * 15, 28 * 15);
    // The focus starts elsewhere, so the looks show without the focus ring.
    elsewhere = new QLineEdit(qt::widget(*form));
    elsewhere->setGeometry(150, 150, 60, 20);
    elsewhere->setFocus();
    form->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(qt::widget(*form)));
    // Qt drops a move to where the pointer already is; start every test from
    // a point of the form away from the button.
    QTest::mouseMove(qt::widget(*form), QPoint(290, 190));
  }

  const QImage& image() const { return qt::surfaceQImage(*button); }
  int W() const { return button->width(); }
  int H() const { return button->height(); }
  QPoint outsidePoint() const { return QPoint(W() + 20, H() + 20); }

  // Checks every pixel of the outermost ring: top and left in one colour,
  // bottom and right in the other, the later edges owning shared corners.
  void expectRing(ColorRef topLeft, ColorRef bottomRight) const {
    for (int x = 0; x < W(); ++x)
      for (int y : {0, H() - 1}) {
        const ColorRef want = (x == W() - 1 || y == H() - 1) ? bottomRight : topLeft;
        ASSERT_EQ(rgbAt(image(), x, y), want) << x << "," << y;
      }
    for (int y = 0; y < H(); ++y)
      for (int x : {0, W() - 1}) {
        const ColorRef want = (x == W() - 1 || y == H() - 1) ? bottomRight : topLeft;
        ASSERT_EQ(rgbAt(image(), x, y), want) << x << "," << y;
      }
  }

  // Bounding box of the interior pixels that are not the background.
  QRect captionBox(std::optional<ColorRef> only = std::nullopt) const {
    const ColorRef face = sys(kSysButtonFace);
    QRect box;
    for (int y = 1; y < H() - 1; ++y)
      for (int x = 1; x < W() - 1; ++x) {
        const ColorRef c = rgbAt(image(), x, y);
        if (only ? c == *only : c != face) box |= QRect(x, y, 1, 1);
      }
    return box;
  }

  std::unique_ptr<qt::Container> form;
  FlatButton* button = nullptr;
  QLineEdit* elsewhere = nullptr;
};

TEST_F(FlatButtonQtTest, RaisedPressedAndDisabledLooks) {
  button->setCaption(u"Go");
  QTest::mouseMove(qt::widget(*button), QPoint(40, 12));
  ASSERT_EQ(button->lookState(), FlatButton::Look::Raised);
  expectRing(sys(kSys3DHighlight), sys(kSys3DDarkShadow));
  const QRect raised = captionBox();
  ASSERT_FALSE(raised.isNull());

  QTest::mousePress(qt::widget(*button), Qt::LeftButton, {}, QPoint(40, 12));
  ASSERT_EQ(button->lookState(), FlatButton::Look::Pressed);
  expectRing(sys(kSys3DDarkShadow), sys(kSys3DHighlight));
  EXPECT_EQ(captionBox(), raised.translated(1, 1)) << "the pressed caption moves right and down";
  QTest::mouseRelease(qt::widget(*button), Qt::LeftButton, {}, QPoint(40, 12));

  const OleColor fore = 0x00000080;
  ASSERT_TRUE(button->setForeColor(fore));
  button->setEnabled(false);
  ASSERT_EQ(button->lookState(), FlatButton::Look::Disabled);
  expectRing(0x00CFCFCF, 0x00CFCFCF);
  // Embossed: a highlight copy one pixel right and down under a shadow copy.
  const QRect light = captionBox(sys(kSys3DHighlight));
  const QRect dark = captionBox(sys(kSysButtonShadow));
  ASSERT_FALSE(light.isNull());
  ASSERT_FALSE(dark.isNull());
  EXPECT_TRUE(raised.contains(dark)) << "the shadow copy sits where the plain caption does";
  EXPECT_TRUE(raised.translated(1, 1).contains(light));
  EXPECT_FALSE(raised.contains(light)) << "the highlight copy shows right of and below it";
  EXPECT_TRUE(captionBox(fore).isNull()) << "no text in the button's own colour";
  // The emboss gives the text colour back: enabling draws in it again.
  EXPECT_EQ(button->foreColor(), fore);
  button->setEnabled(true);
  EXPECT_FALSE(captionBox(fore).isNull());
}

// A button reaching past its form keeps a surface of the part the form shows,
// holding the pixels the whole button has there; when the form grows, so does
// the surface, and the rest shows.
TEST_F(FlatButtonQtTest, TheSurfaceIsNoLargerThanWhatTheFormShows) {
  qt::Container roomy;
  qt::widget(roomy)->setProperty("ScaleMode", 1);
  roomy.resize(700, 300);
  auto* whole = new FlatButton(&roomy);
  whole->setAmbientFont(testFont());
  ASSERT_TRUE(whole->load(PropertyBagContents{}));
  whole->setExtenderRect(10 * 15, 10 * 15, 600 * 15, 100 * 15);
  const QImage all = qt::surfaceQImage(*whole).copy();
  ASSERT_EQ(all.size(), QSize(600, 100));

  button->setExtenderRect(10 * 15, 10 * 15, 600 * 15, 100 * 15);
  const auto expectSameAsWhole = [&](QSize shown) {
    const QImage& part = image();
    ASSERT_EQ(part.size(), shown);
    for (int y = 0; y < shown.height(); ++y)
      for (int x = 0; x < shown.width(); ++x) ASSERT_EQ(part.pixel(x, y), all.pixel(x, y)) << x << "," << y;
  };
  expectSameAsWhole(QSize(290, 100));
  form->resize(700, 300);
  expectSameAsWhole(QSize(600, 100));
}

TEST_F(FlatButtonQtTest, OnlyTheAccessCharacterIsUnderlined) {
  // "&Home" differs from "Home" only in the underline below the H.
  button->setCaption(u"Home");
  const QImage plain = image().copy();
  const QRect box = captionBox();
  button->setCaption(u"&Home");
  const QImage marked = image().copy();
  const double hEnd = box.left() + button->textWidth(u"H");
  QRect diff;
  for (int y = 0; y < H(); ++y)
    for (int x = 0; x < W(); ++x)
      if (plain.pixel(x, y) != marked.pixel(x, y)) diff |= QRect(x, y, 1, 1);
  ASSERT_FALSE(diff.isNull()) << "the access character is underlined";
  EXPECT_LE(diff.right(), hEnd) << "and nothing after it";
  EXPECT_GE(diff.top(), box.bottom() - 3) << "below the letters";
  EXPECT_FALSE(button->captionFont().style & PersistedFont::kUnderline) << "underline is off after drawing";
}

TEST_F(FlatButtonQtTest, CaptionWiderThanTheControlStartsLeftOfIt) {
  button->setExtenderWidth(40 * 15);
  ASSERT_EQ(W(), 40);
  // Find a caption exactly 45 pixels wide in this font.
  std::u16string text;
  const std::u16string letters = u"MWmwOoil1x.";
  for (char16_t a : letters)
    for (char16_t b : letters)
      for (int n = 0; n < 12 && text.empty(); ++n)
        for (int m = 0; m < 12 && text.empty(); ++m) {
          const std::u16string t = std::u16string(n, a) + std::u16string(m, b);
          if (!t.empty() && button->textWidth(t) == 45.0) text = t;
        }
  if (text.empty()) GTEST_SKIP() << "no caption exactly 45 pixels wide in this font";
  button->setCaption(text);
  // The pen ends at x + width of the parts, which starts at floor(20 - 22.5).
  EXPECT_EQ(button->pen().x - 45.0, -3.0);
}

TEST_F(FlatButtonQtTest, PointerPollBoundary) {
  QTest::mouseMove(qt::widget(*button), QPoint(5, 5));
  ASSERT_TRUE(button->timer().isActive());
  ASSERT_EQ(button->lookState(), FlatButton::Look::Raised);

  QCursor::setPos(qt::widget(*button)->mapToGlobal(QPoint(W(), 5)));
  button->pollPointer();
  EXPECT_EQ(button->pointerPos(), (PixelPoint{W(), 5}));
  EXPECT_TRUE(button->pointerInside()) << "x = W still counts as inside";
  EXPECT_EQ(button->lookState(), FlatButton::Look::Raised);
  EXPECT_TRUE(button->timer().isActive());

  QCursor::setPos(qt::widget(*button)->mapToGlobal(QPoint(W() + 1, 5)));
  button->pollPointer();
  EXPECT_FALSE(button->pointerInside());
  EXPECT_FALSE(button->timer().isActive());
  EXPECT_EQ(button->lookState(), FlatButton::Look::Flat);
}

TEST_F(FlatButtonQtTest, ClickFromTheMouseLeavesThePressedLookUntilThePointerMoves) {
  test::CallSpy clicks;
  button->setOnClick(clicks.handler());
  const QPoint in(30, 10);
  QTest::mouseMove(qt::widget(*button), in);
  EXPECT_TRUE(button->pointerInside());
  EXPECT_EQ(button->lastButton(), 0);
  QTest::mousePress(qt::widget(*button), Qt::LeftButton, {}, in);
  EXPECT_EQ(button->lookState(), FlatButton::Look::Pressed);
  EXPECT_EQ(button->lastButton(), 1);
  QTest::mouseRelease(qt::widget(*button), Qt::LeftButton, {}, in);
  EXPECT_EQ(button->lastButton(), 0);
  EXPECT_EQ(clicks.count(), 1);
  EXPECT_EQ(button->lookState(), FlatButton::Look::Pressed) << "mouse up draws nothing";
  QTest::mouseMove(qt::widget(*button), in + QPoint(1, 0));
  EXPECT_EQ(button->lookState(), FlatButton::Look::Raised);
  // The real timer finds the pointer gone.
  QCursor::setPos(qt::widget(*button)->mapToGlobal(outsidePoint()));
  EXPECT_TRUE(QTest::qWaitFor([&] { return !button->timer().isActive(); }, 2000));
  EXPECT_EQ(button->lookState(), FlatButton::Look::Flat);
}

TEST_F(FlatButtonQtTest, RightButtonPressesAndMovingWithItHeldChangesNothing) {
  const QPoint in(30, 10);
  QTest::mouseMove(qt::widget(*button), in);
  QTest::mousePress(qt::widget(*button), Qt::RightButton, {}, in);
  EXPECT_EQ(button->lookState(), FlatButton::Look::Pressed);
  EXPECT_EQ(button->lastButton(), 2);
  QMouseEvent move(QEvent::MouseMove, QPointF(in + QPoint(3, 0)), qt::widget(*button)->mapToGlobal(QPointF(in)),
                   Qt::NoButton, Qt::RightButton, Qt::NoModifier);
  QApplication::sendEvent(qt::widget(*button), &move);
  EXPECT_EQ(button->lookState(), FlatButton::Look::Pressed);
  EXPECT_EQ(button->lastButton(), 2);
  QTest::mouseRelease(qt::widget(*button), Qt::RightButton, {}, in);
  EXPECT_EQ(button->lookState(), FlatButton::Look::Pressed);
  EXPECT_EQ(button->lastButton(), 0);
}

TEST_F(FlatButtonQtTest, DraggingOutWithTheLeftButtonKeepsPressedUntilReleased) {
  test::CallSpy clicks;
  button->setOnClick(clicks.handler());
  QTest::mouseMove(qt::widget(*button), QPoint(30, 10));
  QTest::mousePress(qt::widget(*button), Qt::LeftButton, {}, QPoint(30, 10));
  QCursor::setPos(qt::widget(*button)->mapToGlobal(outsidePoint()));
  QMouseEvent move(QEvent::MouseMove, QPointF(outsidePoint()),
                   qt::widget(*button)->mapToGlobal(QPointF(outsidePoint())), Qt::NoButton, Qt::LeftButton,
                   Qt::NoModifier);
  QApplication::sendEvent(qt::widget(*button), &move);
  button->pollPointer();
  EXPECT_EQ(button->lookState(), FlatButton::Look::Pressed) << "the poll waits while the left button is held";
  EXPECT_TRUE(button->timer().isActive());
  QTest::mouseRelease(qt::widget(*button), Qt::LeftButton, {}, outsidePoint());
  EXPECT_EQ(clicks.count(), 0) << "released outside: no click";
  button->pollPointer();
  EXPECT_EQ(button->lookState(), FlatButton::Look::Flat);
  EXPECT_FALSE(button->timer().isActive());
}

TEST_F(FlatButtonQtTest, EnabledSetterRows) {
  test::CallSpy changed;
  button->setOnPropertyChanged(changed.handler<const std::u16string&>());
  QTest::mouseMove(qt::widget(*button), QPoint(30, 10));
  QTest::mousePress(qt::widget(*button), Qt::LeftButton, {}, QPoint(30, 10));
  button->setEnabledProperty(true);  // pointer inside with the left button held
  EXPECT_EQ(button->lookState(), FlatButton::Look::Pressed);
  QTest::mouseRelease(qt::widget(*button), Qt::LeftButton, {}, QPoint(30, 10));
  button->setEnabledProperty(true);  // inside, no button
  EXPECT_EQ(button->lookState(), FlatButton::Look::Raised);

  button->setEnabled(false);
  EXPECT_EQ(button->lookState(), FlatButton::Look::Disabled);
  EXPECT_FALSE(button->pointerInside());
  EXPECT_FALSE(button->timer().isActive());
  EXPECT_FALSE(button->enabledFlag());

  // A disabled control gets no mouse input.
  test::CallSpy clicks;
  button->setOnClick(clicks.handler());
  QTest::mouseClick(qt::widget(*button), Qt::LeftButton, {}, QPoint(30, 10));
  EXPECT_EQ(clicks.count(), 0);
  EXPECT_EQ(button->lookState(), FlatButton::Look::Disabled);

  button->setEnabled(true);  // pointer not inside
  EXPECT_EQ(button->lookState(), FlatButton::Look::Flat);
  EXPECT_EQ(changed.count(), 4);
  EXPECT_EQ(changed.at(0).at(0).toString(), "Enabled");
}

TEST_F(FlatButtonQtTest, AltAndTheAccessCharacterRaiseClick) {
  button->setCaption(u"&Open");
  qt::widget(*form)->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(qt::widget(*form)));
  test::CallSpy clicks;
  button->setOnClick(clicks.handler());
  QTest::keyClick(qt::widget(*form), Qt::Key_O, Qt::AltModifier);
  EXPECT_EQ(clicks.count(), 1);
  QTest::keyClick(qt::widget(*form), Qt::Key_P, Qt::AltModifier);
  QTest::keyClick(qt::widget(*form), Qt::Key_O);
  EXPECT_EQ(clicks.count(), 1) << "another letter, or no Alt, does nothing";
  button->setEnabled(false);
  QTest::keyClick(qt::widget(*form), Qt::Key_O, Qt::AltModifier);
  EXPECT_EQ(clicks.count(), 1) << "a disabled control takes no access key";
  button->setEnabled(true);
  button->setCaption(u"Save");
  QTest::keyClick(qt::widget(*form), Qt::Key_O, Qt::AltModifier);
  EXPECT_EQ(clicks.count(), 1) << "the old access key is gone";
}

TEST_F(FlatButtonQtTest, TabFocusShowsADottedRingAndSpaceOrEnterClick) {
  button->setCaption(u"Go");
  qt::widget(*form)->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(qt::widget(*form)));
  ASSERT_TRUE(elsewhere->hasFocus());
  const QImage unfocused = image().copy();
  test::CallSpy clicks;
  button->setOnClick(clicks.handler());

  // A click leaves the focus where it was.
  QTest::mouseClick(qt::widget(*button), Qt::LeftButton, {}, QPoint(40, 12));
  EXPECT_EQ(clicks.count(), 1);
  EXPECT_TRUE(elsewhere->hasFocus());
  QTest::mouseMove(qt::widget(*form), QPoint(290, 190));
  button->pollPointer();
  ASSERT_EQ(button->lookState(), FlatButton::Look::Flat);
  ASSERT_TRUE(image() == unfocused);

  QTest::keyClick(elsewhere, Qt::Key_Tab);
  ASSERT_TRUE(button->hasFocus());
  expectRing(0x00CFCFCF, 0x00CFCFCF);  // the edge itself is untouched
  const ColorRef face = sys(kSysButtonFace);
  const ColorRef dot = face ^ 0x00FFFFFF;
  const int in = FlatButton::kFocusInset;
  for (int x = in; x <= W() - 1 - in; ++x) {
    EXPECT_EQ(rgbAt(image(), x, in), (x + in) % 2 == 0 ? dot : face) << x;
    EXPECT_EQ(rgbAt(image(), x, in - 1), face) << "one pixel of face between edge and dots";
  }
  for (int y = in; y <= H() - 1 - in; ++y) EXPECT_EQ(rgbAt(image(), in, y), (y + in) % 2 == 0 ? dot : face) << y;

  QTest::keyClick(qt::widget(*button), Qt::Key_Space);
  QTest::keyClick(qt::widget(*button), Qt::Key_Return);
  QTest::keyClick(qt::widget(*button), Qt::Key_Enter, Qt::KeypadModifier);
  QTest::keyClick(qt::widget(*button), Qt::Key_X);
  EXPECT_EQ(clicks.count(), 4);
  QTest::keyPress(qt::widget(*button), Qt::Key_Space, {}, -1);
  QKeyEvent repeat(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "), true);
  QApplication::sendEvent(qt::widget(*button), &repeat);
  EXPECT_EQ(clicks.count(), 5) << "a held key is one press";

  QTest::keyClick(qt::widget(*button), Qt::Key_Tab);
  EXPECT_TRUE(elsewhere->hasFocus());
  EXPECT_TRUE(image() == unfocused) << "losing the focus takes the ring away and nothing else";
}

}  // namespace
}  // namespace savepane
