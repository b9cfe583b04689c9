// Folder, colour and font pickers and the about box on Qt's dialogs. What
// happens without an active window to own a dialog is NoActiveWindowTest.cpp's.
#include <gtest/gtest.h>

#include <QColorDialog>
#include <QFileDialog>
#include <QFontDatabase>
#include <QFontDialog>
#include <QMessageBox>
#include <QTest>
#include <QWidget>
#include <memory>

#include "dialogs/CommonDialog.h"
#include "runtime/core/Convert.h"
#include "runtime/ui/Application.h"
#include "support/TempDir.h"
#include "tests/dialogs/ModalStep.h"

namespace savepane {
namespace {

using test::ModalStep;

std::u16string u16(const std::filesystem::path& p) { return fromUtf8(p.string()); }

// Gives each test a visible, active window that can own the dialogs. Activation is granted by the
// window system some time after it is asked for, so SetUp waits for it; if it never comes, the
// assertion fails and the test body is not run.
class PickerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    window_ = std::make_unique<QWidget>();
    window_->show();
    window_->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window_.get()));
  }
  std::unique_ptr<QWidget> window_;
  // Each step is queued before the call that shows the dialog, because that call does not return
  // until the dialog closes. The step's timer fires inside the dialog's own event loop.
  ModalStep step_;
};

TEST_F(PickerTest, FolderComesBackWithOneTrailingSlash) {
  test::TempDir dir;
  CommonDialog dlg;
  struct Case {
    std::filesystem::path chosen;
    std::u16string expected;
  };
  // An ordinary folder gains a slash, so "/tmp/x" comes back as "/tmp/x/", while the root already
  // ends in one and must not become "//".
  for (const Case& c : {Case{dir.path(), u16(dir.path()) + u"/"}, Case{"/", u"/"}}) {
    SCOPED_TRACE(c.chosen.string());
    step_.next<QFileDialog>([&](QFileDialog* d) {
      EXPECT_EQ(d->fileMode(), QFileDialog::Directory);
      d->setDirectory(QString::fromStdString(c.chosen.string()));
      test::settle(d);
      test::acceptDialog(d);
    });
    ASSERT_TRUE(dlg.showFolder().chosen());
    EXPECT_EQ(dlg.folderName(), c.expected);
  }
  // Cancelling yields 0 and leaves the folder name alone, so it still holds "/" from the last
  // accepted pass of the loop.
  step_.next<QFileDialog>([](QFileDialog* d) { d->reject(); });
  EXPECT_EQ(dlg.showFolder().value, 0);
  EXPECT_EQ(dlg.folderName(), u"/");
}

// Packs a colour with red in the low byte and blue in the third, the COLORREF layout, so the
// palette and the dialog's results can be compared as plain integers.
std::uint32_t rgb(int r, int g, int b) { return r | (g << 8) | (b << 16); }

TEST_F(PickerTest, ColorOffersThePaletteEveryTimeAndStartsFromTheLastChoice) {
  const std::uint32_t palette[16] = {
      rgb(0, 0, 0),       rgb(0, 0, 128),   rgb(0, 128, 0),   rgb(0, 128, 128),
      rgb(128, 0, 0),     rgb(128, 0, 128), rgb(128, 128, 0), rgb(192, 192, 192),
      rgb(128, 128, 128), rgb(0, 0, 255),   rgb(0, 255, 0),   rgb(0, 255, 255),
      rgb(255, 0, 0),     rgb(255, 0, 255), rgb(255, 255, 0), rgb(255, 255, 255)};
  // Runs inside both steps, while the dialog is open. Qt keeps custom colours in one table for the
  // whole process, so the second run shows that the palette is put back: slot 3, overwritten with
  // (1, 2, 3) in the first step, must again be (0, 128, 128).
  const auto offered = [&] {
    for (int i = 0; i < 16; ++i) {
      const QColor c = QColorDialog::customColor(i);
      EXPECT_EQ(rgb(c.red(), c.green(), c.blue()), palette[i]) << "custom colour " << i;
    }
  };
  CommonDialog dlg;
  dlg.setFlags(CC_RGBINIT);
  step_.next<QColorDialog>([&](QColorDialog* d) {
    offered();
    QColorDialog::setCustomColor(3, QColor(1, 2, 3));  // the user defines one
    d->setCurrentColor(QColor(10, 20, 30));
    test::keepShot(d, "color-dialog.png");
    test::acceptDialog(d);
  });
  ASSERT_TRUE(dlg.showColor().chosen());
  // Red 10 is 0x0A, green 20 is 0x14 and blue 30 is 0x1E, which gives 0x001E140A with red lowest.
  EXPECT_EQ(dlg.rgbColor(), 0x001E140Au);
  EXPECT_EQ(dlg.colorRecord().lStructSize, 36);
  EXPECT_EQ(dlg.customColors()[3], rgb(1, 2, 3));  // the dialog wrote its table back

  dlg.setRgbColor(0x00FFFFFF);  // not handed to the dialog
  QColor startedAt;
  step_.next<QColorDialog>([&](QColorDialog* d) {
    offered();
    startedAt = d->currentColor();
    d->reject();
  });
  EXPECT_EQ(dlg.showColor().value, 0);
  // The dialog opens on the colour accepted in the first run, even though the property was set to
  // white in between. The cancel then leaves that white in place.
  EXPECT_EQ(startedAt, QColor(10, 20, 30));
  EXPECT_EQ(dlg.rgbColor(), 0x00FFFFFFu);
}

TEST_F(PickerTest, FontFromTheDialogWithFlagsAndStartFont) {
  const QString family = "DejaVu Sans";
  ASSERT_TRUE(QFontDatabase::hasFamily(family));
  CommonDialog dlg;
  // Held as a shared pointer so that the test can tell the same font object from an equal one:
  // comparing two shared pointers compares addresses, not contents.
  const auto callersFont = std::make_shared<StdFont>(StdFont{u"Caller", 9.0});
  dlg.setFont(callersFont);
  dlg.setRgbColor(0x123456);

  step_.next<QFontDialog>([](QFontDialog* d) { d->reject(); });
  EXPECT_EQ(dlg.showFont().value, 0);
  EXPECT_EQ(dlg.font(), callersFont);  // the same reference, untouched
  EXPECT_EQ(dlg.fontRecord().Flags, 3);  // Flags 0 goes out as screen and printer fonts

  step_.next<QFontDialog>([&](QFontDialog* d) {
    d->setCurrentFont(QFont(family, 12, 700));
    test::keepShot(d, "font-dialog.png");
    test::acceptDialog(d);
  });
  ASSERT_TRUE(dlg.showFont().chosen());
  // An accepted choice arrives in a new font object. The next check compares contents, to show
  // that the caller's font was not rewritten in place.
  ASSERT_NE(dlg.font(), callersFont);
  EXPECT_EQ(*callersFont, (StdFont{u"Caller", 9.0}));
  EXPECT_TRUE(dlg.font()->Bold);
  EXPECT_DOUBLE_EQ(dlg.font()->Size, 12.0);
  EXPECT_EQ(dlg.font()->Name, family.toStdU16String());
  EXPECT_FALSE(dlg.font()->Italic);
  EXPECT_EQ(dlg.fontDescription().lfWeight, 700);
  // The record counts in tenths of a point, so 12 points become 120.
  EXPECT_EQ(dlg.fontRecord().iPointSize, 120);
  EXPECT_EQ(dlg.rgbColor(), 0u);  // the record's colour, not the property's

  // A nonzero Flags goes out unchanged; with it the dialog starts at the last font.
  dlg.setFlags(CF_SCREENFONTS | CF_INITTOLOGFONTSTRUCT);
  // Read before the step picks another font, so it holds what the dialog opened with: the 12 point
  // bold font accepted in the previous run.
  QFont startedAt;
  step_.next<QFontDialog>([&](QFontDialog* d) {
    startedAt = d->currentFont();
    // Differs from the previous choice in size, weight, italic and underline, so a value left over
    // from the first run would fail one of the checks below. Strikethrough is never set and must
    // stay false.
    QFont f(family, 10);
    f.setWeight(QFont::Normal);
    f.setItalic(true);
    f.setUnderline(true);
    d->setCurrentFont(f);
    test::acceptDialog(d);
  });
  ASSERT_TRUE(dlg.showFont().chosen());
  EXPECT_EQ(dlg.fontRecord().Flags, CF_SCREENFONTS | CF_INITTOLOGFONTSTRUCT);
  EXPECT_EQ(startedAt.family(), family);
  EXPECT_EQ(startedAt.pointSize(), 12);
  EXPECT_TRUE(startedAt.bold());
  EXPECT_FALSE(dlg.font()->Bold);
  EXPECT_TRUE(dlg.font()->Italic);
  EXPECT_TRUE(dlg.font()->Underline);
  EXPECT_FALSE(dlg.font()->Strikethrough);
  EXPECT_DOUBLE_EQ(dlg.font()->Size, 10.0);
}

TEST_F(PickerTest, AboutShowsTheApplicationTitleForAnEmptyName) {
  CommonDialog dlg;
  std::u16string name;
  // Filled while the box is open and compared once the call has returned.
  QString title, text, info;
  step_.next<QMessageBox>([&](QMessageBox* box) {
    title = box->windowTitle();
    text = box->text();
    info = box->informativeText();
    test::keepShot(box, "about-box.png");
    box->accept();
  });
  // A false result means no error. The empty name is filled in through the pointer, which is why
  // it equals the application title afterwards.
  EXPECT_FALSE(dlg.showAbout(&name, u"Version 1"));
  EXPECT_TRUE(step_.ran());
  EXPECT_FALSE(name.empty());
  EXPECT_EQ(name, applicationTitle());
  EXPECT_EQ(title, "About " + QString::fromStdU16String(name));
  EXPECT_EQ(text, QString::fromStdU16String(name));
  EXPECT_EQ(info, "Version 1");

  // The part before the "#" goes into the window title and the part after it replaces the main
  // text. A name that is not empty is left as the caller wrote it.
  std::u16string given = u"Editor#First line";
  step_.next<QMessageBox>([&](QMessageBox* box) {
    title = box->windowTitle();
    text = box->text();
    box->accept();
  });
  dlg.showAbout(&given);
  EXPECT_EQ(given, u"Editor#First line");
  EXPECT_EQ(title, "About Editor");
  EXPECT_EQ(text, "First line");
}

}  // namespace
}  // namespace savepane
