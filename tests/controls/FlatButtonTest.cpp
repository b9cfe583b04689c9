// The flat button through the interface alone, read back with
// surfaceImage(): its rings, how a caption splits round its access
// character, design mode, and what it saves and loads. Run by the Qt suite
// and by the Windows suite under wine. Its pointer and keys, and the looks
// of captions (whose glyphs each platform's fonts draw their own way), are
// in FlatButtonQtTest.cpp.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "controls/flat_button/FlatButton.h"
#include "runtime/core/Convert.h"
#include "runtime/ui/Form.h"
#include "runtime/ui/StandardControls.h"
#include "runtime/ui/SystemColors.h"

namespace savepane {
namespace {

ColorRef sys(OleColor c) { return rgbFromOle(c).value_or(0); }

PersistedFont testFont() {
  PersistedFont f;
  f.charset = 0;
  f.faceBytes = "DejaVu Sans";
  f.weight = 700;
  f.sizeTenThousandths = 120000;
  return f;
}

class FlatButtonTest : public ::testing::Test {
 protected:
  void SetUp() override {
    form.setOuterWidthTwips(4500);
    form.setOuterHeightTwips(3000);
    button = new FlatButton(&form);
    button->setAmbientFont(testFont());
    ASSERT_TRUE(button->load(PropertyBagContents{}));
    button->setExtenderRect(10 * 15, 10 * 15, 96 * 15, 28 * 15);
    // The focus is elsewhere, so the looks show without the focus ring.
    auto* elsewhere = new EditBox(&form);
    elsewhere->setGeometry({150, 150, 60, 20});
    elsewhere->setFocus();
  }

  PixelImage image() { return button->surfaceImage(); }
  int W() const { return button->width(); }
  int H() const { return button->height(); }

  // Checks every pixel of the outermost ring: top and left in one colour,
  // bottom and right in the other, the later edges owning shared corners.
  void expectRing(ColorRef topLeft, ColorRef bottomRight) {
    const PixelImage img = image();
    for (int x = 0; x < W(); ++x)
      for (int y : {0, H() - 1}) {
        const ColorRef want = (x == W() - 1 || y == H() - 1) ? bottomRight : topLeft;
        ASSERT_EQ(img.rgbAt(x, y), want) << x << "," << y;
      }
    for (int y = 0; y < H(); ++y)
      for (int x : {0, W() - 1}) {
        const ColorRef want = (x == W() - 1 || y == H() - 1) ? bottomRight : topLeft;
        ASSERT_EQ(img.rgbAt(x, y), want) << x << "," << y;
      }
  }

  // Whether every interior pixel is the background.
  bool captionBoxIsEmpty() {
    const PixelImage img = image();
    const ColorRef face = sys(kSysButtonFace);
    for (int y = 1; y < H() - 1; ++y)
      for (int x = 1; x < W() - 1; ++x)
        if (img.rgbAt(x, y) != face) return false;
    return true;
  }

  Form form;
  FlatButton* button = nullptr;
};

TEST_F(FlatButtonTest, LoadedButtonShowsTheFlatRingOfLightGrey) {
  EXPECT_EQ(button->lookState(), FlatButton::Look::Flat);
  button->setCaption(u"");
  expectRing(0x00CFCFCF, 0x00CFCFCF);
  EXPECT_EQ(image().rgbAt(1, 1), sys(kSysButtonFace));
  EXPECT_TRUE(captionBoxIsEmpty()) << "an empty caption draws only the ring";
}

// The first ampersand that has a character after it splits the caption, and that character becomes
// the key. Later ampersands stay in the tail, as in "x&y&z", and a trailing one is dropped from
// the parts. A doubled ampersand is no escape: "A&&B" has the key "&".
TEST_F(FlatButtonTest, SplitCaptionTable) {
  const struct {
    std::u16string caption, before, key, after;
  } cases[] = {
      {u"&Open", u"", u"O", u"pen"}, {u"Save", u"Save", u"", u""}, {u"Save&", u"Save", u"", u""},
      {u"&", u"", u"", u""},         {u"", u"", u"", u""},         {u"A&&B", u"A", u"&", u"B"},
      {u"x&y&z", u"x", u"y", u"&z"},
  };
  for (const auto& c : cases) {
    button->setCaption(c.caption);
    const auto& parts = button->captionParts();
    EXPECT_EQ(parts[0], c.before) << toUtf8(c.caption);
    EXPECT_EQ(parts[1], c.key) << toUtf8(c.caption);
    EXPECT_EQ(parts[2], c.after) << toUtf8(c.caption);
    // The access key follows the split on every assignment, so a caption without a key also clears
    // the one left by the previous row.
    EXPECT_EQ(button->accessKeys(), c.key) << toUtf8(c.caption);
    EXPECT_EQ(button->caption(), c.caption) << "the caption keeps its ampersand";
  }
}

TEST_F(FlatButtonTest, DesignModeDrawsRaisedAndEnabledDrawsNothing) {
  auto* design = new FlatButton(&form);
  design->setAmbientUserMode(false);
  ASSERT_TRUE(design->load(PropertyBagContents{}));
  // Placed: the size of a control made without a place is the platform's own.
  design->setExtenderRect(10 * 15, 50 * 15, 96 * 15, 28 * 15);
  EXPECT_EQ(design->lookState(), FlatButton::Look::Raised);
  design->setEnabled(false);
  EXPECT_EQ(design->lookState(), FlatButton::Look::Disabled);
  EXPECT_EQ(design->surfaceImage().rgbAt(0, 0), sys(kSys3DHighlight)) << "still the raised drawing";
}

TEST_F(FlatButtonTest, SaveStoresOnlyWhatDiffersAndLoadRestoresIt) {
  PropertyBagContents bag;
  ASSERT_TRUE(button->save(bag));
  EXPECT_TRUE(bag.empty()) << "all defaults: nothing stored";

  // The disabled drawing no longer leaves black behind to be saved.
  button->setEnabled(false);
  bag.clear();
  button->save(bag);
  EXPECT_FALSE(bag.contains(u"ForeColor"));
  button->setEnabled(true);

  PersistedFont font = testFont();
  font.weight = 400;
  font.style = PersistedFont::kItalic;
  button->setCaptionFont(font);
  button->setCaption(u"&Save");
  ASSERT_TRUE(button->setBackColor(0x00102030));
  ASSERT_TRUE(button->setForeColor(0x80000008));
  button->setEnabled(false);
  bag.clear();
  button->save(bag);
  ASSERT_EQ(bag.entries().size(), 5u);
  EXPECT_EQ(bag.entries()[0].name, u"backcolor");
  EXPECT_EQ(bag.entries()[4].name, u"caption");
  EXPECT_EQ(bag.read("ForeColor"), RawValue::int32(static_cast<std::int32_t>(0x80000008)));

  auto* copy = new FlatButton(&form);
  copy->setAmbientFont(testFont());
  ASSERT_TRUE(copy->load(bag));
  EXPECT_EQ(copy->caption(), u"&Save");
  EXPECT_EQ(copy->accessKeys(), u"S");
  EXPECT_EQ(copy->backColor(), 0x00102030u);
  EXPECT_EQ(copy->foreColor(), 0x80000008u);
  EXPECT_EQ(copy->captionFont(), font);
  EXPECT_FALSE(copy->enabledFlag());
  EXPECT_EQ(copy->lookState(), FlatButton::Look::Disabled);
  EXPECT_EQ(copy->pointerInside(), false);

  PropertyBagContents wrong;
  wrong.write("Font", RawValue::text(u"Arial"));
  auto* broken = new FlatButton(&form);
  EXPECT_FALSE(broken->load(wrong)) << "a font entry that is no font fails the load";
}

TEST_F(FlatButtonTest, InitNewSetsOnlyTheCaption) {
  auto* fresh = new FlatButton(&form);
  std::vector<std::u16string> changed;
  fresh->setOnPropertyChanged([&](const std::u16string& name) { changed.push_back(name); });
  fresh->initNew();
  EXPECT_EQ(fresh->caption(), u"Command");
  EXPECT_EQ(fresh->lookState(), FlatButton::Look::None);
  EXPECT_EQ(fresh->backColor(), kSysButtonFace);
  EXPECT_EQ(fresh->foreColor(), kSysButtonText);
  EXPECT_TRUE(fresh->enabledFlag());
  EXPECT_TRUE(changed.empty());
}

}  // namespace
}  // namespace savepane
