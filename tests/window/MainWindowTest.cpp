/*
 * Builds the main window from payload entries made in each test and checks its look and place on
 * Qt's widgets. A test fills a property bag, hands it to the fixture's start, then reads the
 * window back through its accessors and through the widget beneath, by title, icon, pixels and
 * cursor. Later tests also drive it with real clicks and follow the effect outside, in the saved
 * file's bytes or in the arguments a launched program receives. Entries give sizes as text in
 * units of which fifteen make a pixel, so "600" stands for 40.
 */
#include "window/MainWindow.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QScreen>
#include <QTimer>
#include <QtTest/QTest>

#include "controls/flat_button/FlatButton.h"
#include "controls/border_frame/BorderFrame.h"
#include "dialogs/CommonDialog.h"
#include "payload/PayloadWriter.h"
#include "runtime/core/Convert.h"
#include "runtime/core/FileTable.h"
#include "runtime/ui/WindowHandles.h"
#include "runtime/ui/WindowStyles.h"
#include "runtime/ui/qt/QtAccess.h"
#include "runtime/core/PictureFormat.h"
#include "support/PictureSamples.h"
#include "support/ShippedLayout.h"
#include "support/TempDir.h"
#include "window/WindowFixture.h"

namespace savepane {
namespace {

using test::TempDir;

// A picture of one colour, as data of the given format.
Picture encodedPicture(Qt::GlobalColor color, const char* format, QSize size) {
  // The buffer writes straight into data, which is declared first so that it outlives the buffer.
  // The format is the name Qt's image writer goes by, so the bytes are a whole encoded file,
  // header included, as a payload would carry it.
  QImage img(size, QImage::Format_ARGB32);
  img.fill(color);
  QByteArray data;
  QBuffer buf(&data);
  buf.open(QIODevice::WriteOnly);
  img.save(&buf, format);
  return Picture{std::vector<std::uint8_t>(data.begin(), data.end())};
}

// A 32 x 32 picture of one colour, as PNG data.
Picture pngPicture(Qt::GlobalColor color) { return encodedPicture(color, "PNG", QSize(32, 32)); }

using MainWindowTest = test::WindowTest;

// What the window looks like and where it stands are the Qt suite's; what it
// holds is MainWindowLayoutTest.cpp's and what it does when used
// MainWindowActionsTest.cpp's, both on both backends.
TEST_F(MainWindowTest, ShippedLayoutIsCentredWithItsTitle) {
  auto w = start(test::shippedLayoutBag());
  EXPECT_EQ(qt::widget(*w)->windowTitle(), QString::fromUtf8("\xE6\x8A\x80\xE8\x83\xBD\xE4\xBF\xAE\xE6\x94\xB9"));
  // The frame's rectangle counts the title bar and borders, and the available area leaves out
  // panels. Both centres are whole pixels, hence the tolerance of one.
  const QRect screen = qt::widget(*w)->screen()->availableGeometry();
  EXPECT_NEAR(qt::widget(*w)->frameGeometry().center().x(), screen.center().x(), 1);
  EXPECT_NEAR(qt::widget(*w)->frameGeometry().center().y(), screen.center().y(), 1);
  shot(*w, "shipped-layout");
}

TEST_F(MainWindowTest, AnEmptyPayloadGivesAnEmptySmallestWindow) {
  auto w = start(PropertyBagContents());
  EXPECT_EQ(qt::widget(*w)->windowTitle(), "");
  EXPECT_EQ(w->outerSizePixels(), Form::minimumOuterSize());
  // Hidden children are allowed, since the templates at index 0 are controls that never show.
  // Direct children are enough to look at: a widget deeper down cannot be visible while its parent
  // is hidden.
  for (QWidget* child : qt::widget(*w)->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
    EXPECT_FALSE(child->isVisible());
  EXPECT_FALSE(w->label(1));
}

// Slots 1, 3 and 4 get entries far smaller than their pictures: "100" is under 7 pixels, so a
// result of 32 x 32 can only come from the picture. Slot 2 has no picture and stays at 600 / 15 by
// 300 / 15, which is 40 x 20.
TEST_F(MainWindowTest, PicturesTakeTheirOwnSize) {
  PropertyBagContents bag;
  bag.write("PicWidth1", RawValue::text(u"100"));
  bag.write("PicHeight1", RawValue::text(u"100"));
  bag.write("PicPicture1", RawValue::picture(pngPicture(Qt::red)));
  bag.write("PicHeight2", RawValue::text(u"300"));  // no picture: the slot's size holds
  bag.write("PicWidth2", RawValue::text(u"600"));
  // Other formats: one the toolkit reads itself, one a plug-in reads.
  bag.write("PicHeight3", RawValue::text(u"100"));
  // 3000 / 15 puts this picture at x = 200 and the next one at 300, clear of the red one whose
  // pixel is read at the end.
  bag.write("PicLeft3", RawValue::text(u"3000"));
  bag.write("PicPicture3", RawValue::picture(encodedPicture(Qt::blue, "BMP", QSize(24, 16))));
  bag.write("PicHeight4", RawValue::text(u"100"));
  bag.write("PicLeft4", RawValue::text(u"4500"));
  bag.write("PicPicture4", RawValue::picture(encodedPicture(Qt::blue, "JPEG", QSize(16, 24))));
  auto w = start(bag);
  EXPECT_EQ(qt::qSize(w->picture(1)->rect.size()), QSize(32, 32));
  EXPECT_EQ(qt::qSize(w->picture(2)->rect.size()), QSize(40, 20));
  EXPECT_EQ(qt::qSize(w->picture(3)->rect.size()), QSize(24, 16));
  EXPECT_EQ(qt::qSize(w->picture(4)->rect.size()), QSize(16, 24));
  // Drawn at the template's place.
  EXPECT_EQ(qt::widget(*w)->grab().toImage().pixelColor(16 + 5, 16 + 5), QColor(Qt::red));
}

TEST_F(MainWindowTest, ThePayloadsIconReplacesTheBuiltInOne) {
  PropertyBagContents withIcon, emptyIcon, notAPicture;
  withIcon.write("FormIco", RawValue::picture(pngPicture(Qt::green)));
  emptyIcon.write("FormIco", RawValue::picture(Picture{}));
  notAPicture.write("FormIco", RawValue::text(u"icon.ico"));
  // Each window here is a temporary that lives until the end of its statement; the colour is
  // copied out before the window goes. The built-in icon's middle pixel is the yardstick for the
  // two payloads that hold no usable icon.
  const QColor builtIn =
      qt::widget(*start(PropertyBagContents()))->windowIcon().pixmap(32).toImage().pixelColor(16, 16);
  EXPECT_EQ(qt::widget(*start(withIcon))->windowIcon().pixmap(32).toImage().pixelColor(16, 16), QColor(Qt::green));
  EXPECT_EQ(qt::widget(*start(emptyIcon))->windowIcon().pixmap(32).toImage().pixelColor(16, 16), builtIn);
  EXPECT_EQ(qt::widget(*start(notAPicture))->windowIcon().pixmap(32).toImage().pixelColor(16, 16), builtIn);
}

TEST_F(MainWindowTest, BrokenPicturesShowNothingAndWholeOnesOfEveryFormatShow) {
  // What the toolkit reads of the formats, made field by field: each shows
  // at its size. Metafiles it does not read.
  namespace pictures = test::pictures;
  // The sides differ, 24 and 16, so a reader that swapped width and height would fail.
  for (auto make : {pictures::bmp, pictures::ico, pictures::cur, pictures::png, pictures::gif, pictures::jpeg}) {
    PropertyBagContents bag;
    bag.write("PicWidth1", RawValue::text(u"100"));
    bag.write("PicHeight1", RawValue::text(u"100"));
    bag.write("PicPicture1", RawValue::picture(Picture{make(24, 16)}));
    EXPECT_EQ(qt::qSize(start(bag)->picture(1)->rect.size()), QSize(24, 16)) << pictureFormatName(pictureFormatOf(make(1, 1)));
  }
  const QColor builtIn =
      qt::widget(*start(PropertyBagContents()))->windowIcon().pixmap(32).toImage().pixelColor(16, 16);
  // The same bytes serve as icon and as picture, so one window shows both fallbacks: the built-in
  // icon stays, and the slot keeps 600 / 15 by 300 / 15.
  for (const auto& broken : pictures::brokenPictures()) {
    SCOPED_TRACE(broken.name);
    PropertyBagContents bag;
    bag.write("FormIco", RawValue::picture(Picture{broken.bytes}));
    bag.write("PicWidth1", RawValue::text(u"600"));
    bag.write("PicHeight1", RawValue::text(u"300"));
    bag.write("PicPicture1", RawValue::picture(Picture{broken.bytes}));
    auto w = start(bag);
    EXPECT_TRUE(w->picture(1)->picture.isNull());
    EXPECT_EQ(qt::qSize(w->picture(1)->rect.size()), QSize(40, 20)) << "the slot keeps its own size";
    EXPECT_EQ(qt::widget(*w)->windowIcon().pixmap(32).toImage().pixelColor(16, 16), builtIn);
  }
}

TEST_F(MainWindowTest, BitTogglesShowTheFileAndAnotherGamesFileIsRefused) {
  PropertyBagContents bag;
  for (int n = 1; n <= 2; ++n) {
    const std::string s = std::to_string(n);
    bag.write(std::string_view("CheckCaption" + s), RawValue::text(u"Flag"));  // a box without text takes no click
    bag.write(std::string_view("CheckHeight" + s), RawValue::text(u"255"));
    bag.write(std::string_view("CheckTop" + s), RawValue::text(n == 1 ? u"600" : u"1200"));
    // Both toggles share the byte at offset 4 and differ only in their bit, so saving one must not
    // disturb the other.
    bag.write(std::string_view("CheckAddr" + s), RawValue::text(u"4"));
    bag.write(std::string_view("CheckBit" + s), RawValue::text(n == 1 ? u"0" : u"1"));
  }
  bag.write("FileMagic", RawValue::text(u"4F4B"));  // "OK"
  bag.write("CommandHeight1", RawValue::text(u"375"));
  bag.write("CommandChooseType1", RawValue::text(u"1"));
  auto w = start(bag);
  const auto save = dir / "game.sav";
  // 0x05 is binary 101: bit 0 is set and bit 1 clear, so the toggles show 1 and 0. The two clicks
  // turn that round and give 110, which is 0x06. Bit 2 belongs to no toggle and has to survive the
  // save.
  test::writeFile(save, {'O', 'K', 0, 0, 0x05});
  w->openFile(test::nativeOf(save));
  EXPECT_TRUE(w->lastRefusal().empty());
  EXPECT_EQ(w->toggleValue(1), 1);
  EXPECT_EQ(w->toggleValue(2), 0);
  QTest::mouseClick(qt::widget(*w->toggle(1)), Qt::LeftButton);
  QTest::mouseClick(qt::widget(*w->toggle(2)), Qt::LeftButton);
  w->buttonClick(1);
  EXPECT_EQ(test::readFile(save), (std::vector<std::uint8_t>{'O', 'K', 0, 0, 0x06}));

  const auto other = dir / "other.sav";
  // The first two bytes miss the magic. Bit 0 is set, so toggle 1 would turn back to 1 if this
  // file were shown in spite of the refusal.
  test::writeFile(other, {'N', 'O', 0, 0, 0x01});
  w->openFile(test::nativeOf(other));
  EXPECT_NE(w->lastRefusal().find(u"not a save file for this editor"), std::u16string::npos);
  EXPECT_EQ(w->actions().saveFilePath(), test::nativeOf(save));
  EXPECT_EQ(w->toggleValue(1), 0);  // still what the first file showed after the clicks
  // The user is told in a box of the window's own that does not hold up the action.
  auto* box = qt::widget(*w)->findChild<QMessageBox*>();
  ASSERT_NE(box, nullptr);
  EXPECT_TRUE(box->text().contains("not a save file"));
  box->close();
}

TEST_F(MainWindowTest, LinkedLabelsGoToTheOpener) {
  // A stand-in opener first on PATH records what it was handed. The record
  // appears whole (renamed into place), so that one seen is one complete.
  const auto bin = dir / "bin";
  std::filesystem::create_directories(bin);
  const auto record = dir / "args.txt";
  {
    // The inner block closes the stream, so the script is complete on disk before anything runs
    // it. It writes one line for each argument, which lets the test tell a single argument with a
    // space in it from two.
    std::ofstream script(bin / "xdg-open");
    script << "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > '" << record.string()
           << ".part' && mv '" << record.string() << ".part' '" << record.string() << "'\n";
  }
  std::filesystem::permissions(bin / "xdg-open", std::filesystem::perms::owner_all);
  const QByteArray oldPath = qgetenv("PATH");
  // The old path stays behind the new folder, because the script itself still needs mv from it.
  qputenv("PATH", QByteArray::fromStdString(bin.string()) + ":" + oldPath);

  PropertyBagContents bag;
  bag.write("LabelCaption1", RawValue::text(u"&Home page"));
  bag.write("LabelHeight1", RawValue::text(u"255"));
  bag.write("LabelWidth1", RawValue::text(u"1500"));
  // The space, the semicolon and the $(...) would each be acted on by a shell. The address has to
  // arrive as one unchanged argument.
  bag.write("LabelLink1", RawValue::text(u"https://example.org/a b;$(touch x)"));
  bag.write("LabelCaption2", RawValue::text(u"Plain"));
  bag.write("LabelHeight2", RawValue::text(u"255"));
  bag.write("LabelTop2", RawValue::text(u"600"));
  auto w = start(bag);
  EXPECT_EQ(w->label(1)->mousePointer, kPointerArrowQuestion);
  EXPECT_EQ(w->label(2)->mousePointer, kPointerDefault);

  const QPoint onLabel1 = qt::qRect(w->label(1)->rect).center();
  // Labels have a rectangle but are not widgets here, so the mouse events go to the window at a
  // point inside the label, and the cursor is read from the window too.
  QTest::mouseMove(qt::widget(*w), onLabel1);
  EXPECT_EQ(qt::widget(*w)->cursor().shape(), Qt::WhatsThisCursor);
  // The label without a link is clicked first; the record must still hold the linked address
  // alone.
  QTest::mouseClick(qt::widget(*w), Qt::LeftButton, {}, qt::qRect(w->label(2)->rect).center());
  QTest::mouseClick(qt::widget(*w), Qt::LeftButton, {}, onLabel1);
  // The opener is a process of its own and may finish well after the click returns, hence the wait
  // of up to 30 seconds.
  ASSERT_TRUE(QTest::qWaitFor([&] { return std::filesystem::exists(record); }, 30000));
  qputenv("PATH", oldPath);
  std::ifstream in(record);
  std::string line;
  std::vector<std::string> args;
  while (std::getline(in, line)) args.push_back(line);
  EXPECT_EQ(args, std::vector<std::string>{"https://example.org/a b;$(touch x)"});
  // A shell expanding the address would have run touch and left this file in the working
  // directory.
  EXPECT_FALSE(std::filesystem::exists("x"));
  shot(*w, "linked-labels");
}

}  // namespace
}  // namespace savepane
