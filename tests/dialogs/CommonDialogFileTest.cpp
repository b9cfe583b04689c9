// The file dialogs behind the wrapper: real Qt dialogs, driven by a step.
#include <gtest/gtest.h>

#include <QFileDialog>
#include <QLineEdit>
#include <QTest>
#include <QWidget>
#include <memory>

#include "dialogs/CommonDialog.h"
#include "runtime/core/Convert.h"
#include "runtime/ui/WindowHandles.h"
#include "runtime/ui/qt/QtAccess.h"
#include "support/TempDir.h"
#include "tests/dialogs/ModalStep.h"

namespace savepane {
namespace {

using test::ModalStep;
using test::TempDir;

constexpr std::int32_t kOpenFlags = OFN_FILEMUSTEXIST | OFN_HIDEREADONLY;  // 4100

std::u16string u16(const std::filesystem::path& p) { return fromUtf8(p.string()); }

// Gives each test an active window to own the dialogs and a scratch folder with three files. A
// show call blocks in a modal loop, so a test queues its step first, and the step drives the
// dialog from inside that loop.
class FileDialogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    window_ = std::make_unique<QWidget>();
    window_->resize(320, 200);
    window_->show();
    window_->activateWindow();
    // The owner of a dialog is the active window; without one the show calls end with an error
    // before any dialog.
    ASSERT_TRUE(QTest::qWaitForWindowActive(window_.get()));
    // "notes" has no extension on purpose: the "*.sav" filter hides it, which the filter test
    // needs.
    for (const char* name : {"a.sav", "b.sav", "notes"}) test::writeFile(dir_ / name, {1, 2, 3});
  }

  // Picks a file the way a user does: go to its folder, type its name.
  static void choose(QFileDialog* dlg, const std::filesystem::path& path) {
    dlg->setDirectory(QString::fromStdString(path.parent_path().string()));
    // The folder change has to settle before the name is typed, so that the name is taken relative
    // to the new folder.
    test::settle(dlg);
    test::typeName(dlg, QString::fromStdString(path.filename().string()));
    test::acceptDialog(dlg);
  }

  TempDir dir_;
  std::unique_ptr<QWidget> window_;
  ModalStep step_;
  // One wrapper serves all shows of a test, so its records carry over from one show to the next,
  // which several tests rely on.
  CommonDialog dlg_;
};

TEST_F(FileDialogTest, OpenGivesFullPathAndCancelKeepsIt) {
  dlg_.setFlags(kOpenFlags);
  dlg_.setFilter(u"Save files|*.sav");
  const auto path = dir_ / "a.sav";
  step_.next<QFileDialog>([&](QFileDialog* d) {
    EXPECT_EQ(d->fileMode(), QFileDialog::ExistingFile);
    EXPECT_EQ(d->parentWidget(), window_.get());
    choose(d, path);
  });
  const DialogResult first = dlg_.showOpen();
  ASSERT_TRUE(step_.ran());
  // -1 stands for a choice and 0 for a cancel; errors are reported separately.
  EXPECT_EQ(first.value, -1);
  EXPECT_FALSE(first.error);
  EXPECT_EQ(dlg_.fileName(), u16(path));  // no NULs, no trailing separator

  const FileRecord& rec = dlg_.fileRecord();
  EXPECT_EQ(rec.lStructSize, 76);
  // The default buffer size, since this test sets none.
  EXPECT_EQ(rec.nMaxFile, 260);
  EXPECT_EQ(rec.Flags, kOpenFlags);
  EXPECT_EQ(rec.hwndOwner, qt::handleOfWidget(window_.get()));
  EXPECT_NE(rec.hInstance, 0);

  step_.next<QFileDialog>([](QFileDialog* d) { d->reject(); });
  const DialogResult second = dlg_.showOpen();
  EXPECT_TRUE(step_.ran());
  EXPECT_EQ(second.value, 0);
  EXPECT_EQ(dlg_.fileName(), u16(path));
  EXPECT_EQ(step_.strays(), 0);
}

TEST_F(FileDialogTest, FilterEntriesAndPickedEntryIsPreselectedNextTime) {
  dlg_.setFlags(kOpenFlags);
  dlg_.setFilter(u"Save files|*.sav|All files|*.*");
  dlg_.setInitDir(u16(dir_.path()));
  QStringList shown;
  step_.next<QFileDialog>([&](QFileDialog* d) {
    shown = d->nameFilters();
    EXPECT_EQ(d->directory().absolutePath().toStdString(), dir_.path().string());
    ASSERT_EQ(shown.size(), 2);
    EXPECT_EQ(d->selectedNameFilter(), shown[0]);
    d->selectNameFilter(shown[1]);
    test::keepShot(d, "open-dialog.png");
    choose(d, dir_ / "notes");  // no extension: only "All files" lists it
  });
  ASSERT_TRUE(dlg_.showOpen().chosen());
  EXPECT_TRUE(shown.value(0).startsWith("Save files"));
  EXPECT_TRUE(shown.value(1).startsWith("All files"));
  // The index counts from 1, so the second entry is 2; it is written back after the choice and
  // selects the entry at the next show.
  EXPECT_EQ(dlg_.fileRecord().nFilterIndex, 2);
  // Each bar becomes a NUL. The length is given because a plain literal would end at the first
  // one: 10 + 5 + 9 + 3 characters and 3 NULs make 30.
  EXPECT_EQ(dlg_.fileRecord().lpstrFilter, std::u16string(u"Save files\0*.sav\0All files\0*.*", 30));

  QString preselected;
  step_.next<QFileDialog>([&](QFileDialog* d) {
    preselected = d->selectedNameFilter();
    d->reject();
  });
  EXPECT_FALSE(dlg_.showOpen().chosen());
  EXPECT_EQ(preselected, shown.value(1));
  EXPECT_EQ(dlg_.fileRecord().nFilterIndex, 2);
}

TEST_F(FileDialogTest, TitleOnceGivenStaysInTheRecord) {
  QString title;
  // Takes the base dialog class, so one step serves the file and the folder dialogs; rejecting
  // leaves names untouched.
  const auto grabTitle = [&](QDialog* d) {
    title = d->windowTitle();
    d->reject();
  };
  dlg_.setTitle(u"Pick a save");
  step_.next<QFileDialog>(grabTitle);
  dlg_.showOpen();
  EXPECT_EQ(title, "Pick a save");

  // An empty title is not written to the record, so the earlier one stays there and shows again.
  dlg_.setTitle(u"");
  step_.next<QFileDialog>(grabTitle);
  dlg_.showOpen();
  EXPECT_EQ(title, "Pick a save");
  EXPECT_EQ(dlg_.fileRecord().lpstrTitle, u"Pick a save");

  // The folder record never saw the title: the platform's own shows.
  step_.next<QFileDialog>(grabTitle);
  dlg_.showFolder();
  EXPECT_EQ(title, "Browse for Folder");
  EXPECT_FALSE(dlg_.folderRecord().lpszTitle);
}

TEST_F(FileDialogTest, MultiSelectGivesTheListBeforeTheFirstPairOfNuls) {
  // Both flag sets must give the same NUL-separated list, with or without the explorer style.
  for (std::int32_t flags : {OFN_ALLOWMULTISELECT, OFN_EXPLORER | OFN_ALLOWMULTISELECT}) {
    SCOPED_TRACE(flags);
    dlg_.setFlags(flags | OFN_FILEMUSTEXIST);
    dlg_.setInitDir(u16(dir_.path()));
    step_.next<QFileDialog>([&](QFileDialog* d) {
      EXPECT_EQ(d->fileMode(), QFileDialog::ExistingFiles);
      test::settle(d);
      test::typeName(d, "\"a.sav\" \"b.sav\"");
      test::acceptDialog(d);
    });
    const DialogResult several = dlg_.showOpen();
    EXPECT_FALSE(several.error);
    ASSERT_TRUE(several.chosen());
    // Several files come as the folder, then each name after a NUL. The tail starts with a NUL, so
    // its length is spelled out: 1 + 5 + 1 + 5 = 12.
    EXPECT_EQ(dlg_.fileName(), u16(dir_.path()) + std::u16string(u"\0a.sav\0b.sav", 12));

    step_.next<QFileDialog>([&](QFileDialog* d) { choose(d, dir_ / "b.sav"); });
    ASSERT_TRUE(dlg_.showOpen().chosen());
    // A single choice under the same flags gives one full path, not a folder and a name.
    EXPECT_EQ(dlg_.fileName(), u16(dir_ / "b.sav"));
  }
}

TEST_F(FileDialogTest, MaxFileSizeSizesTheBuffer) {
  EXPECT_EQ(dlg_.maxFileSize(), 260);
  dlg_.setFileName(u"earlier");
  dlg_.setMaxFileSize(8);  // too small for any path under the scratch folder
  step_.next<QFileDialog>([&](QFileDialog* d) { choose(d, dir_ / "a.sav"); });
  const DialogResult tooLong = dlg_.showOpen();
  EXPECT_TRUE(step_.ran());
  // A path that does not fit counts as no choice, just like a cancel, and the earlier file name
  // survives.
  EXPECT_EQ(tooLong.value, 0);
  EXPECT_FALSE(tooLong.error);
  EXPECT_EQ(dlg_.fileName(), u"earlier");
  EXPECT_EQ(dlg_.fileRecord().nMaxFile, 8);
  // The buffer was made with the requested size but holds nothing, not even a cut-off path.
  EXPECT_EQ(dlg_.fileRecord().lpstrFile, std::u16string(8, u'\0'));

  // A negative size ends the preparation before any dialog shows.
  dlg_.setMaxFileSize(-1);
  EXPECT_EQ(dlg_.maxFileSize(), -1);
  step_.next<QFileDialog>([](QFileDialog* d) { d->reject(); });
  EXPECT_EQ(dlg_.showOpen().error, DialogError::InvalidArgument);
  EXPECT_EQ(dlg_.showSave().error, DialogError::InvalidArgument);
  // Runs the event loop for a moment, so a dialog that did appear would set off the queued step
  // and be noticed below.
  QTest::qWait(50);
  EXPECT_FALSE(step_.ran());
}

TEST_F(FileDialogTest, SaveGivesThePathAloneWithTheDefaultExtension) {
  dlg_.setDefExt(u"sav");
  dlg_.setInitDir(u16(dir_.path()));
  dlg_.setFilter(u"Save files|*.sav");
  step_.next<QFileDialog>([&](QFileDialog* d) {
    EXPECT_EQ(d->acceptMode(), QFileDialog::AcceptSave);
    EXPECT_EQ(d->windowTitle(), "Save As");
    test::settle(d);
    test::typeName(d, "slot1");
    test::acceptDialog(d);
  });
  ASSERT_TRUE(dlg_.showSave().chosen());
  // The typed "slot1" has no extension, so the default one is added without its dot having been
  // given.
  EXPECT_EQ(dlg_.fileName(), u16(dir_ / "slot1.sav"));
  // The record keeps the buffer as the dialog filled it.
  EXPECT_EQ(dlg_.fileRecord().lpstrFile->size(), 260u);

  step_.next<QFileDialog>([](QFileDialog* d) { d->reject(); });
  EXPECT_EQ(dlg_.showSave().value, 0);
  EXPECT_EQ(dlg_.fileName(), u16(dir_ / "slot1.sav"));
}

TEST_F(FileDialogTest, TextsCrossAsUtf8) {
  const auto path = dir_ / "存档 ü.sav";
  test::writeFile(path, {1});
  dlg_.setFlags(kOpenFlags);
  dlg_.setFilter(u"存档|*.sav");
  dlg_.setTitle(u"选择存档");
  QString title, filter;
  step_.next<QFileDialog>([&](QFileDialog* d) {
    title = d->windowTitle();
    filter = d->nameFilters().value(0);
    choose(d, path);
  });
  ASSERT_TRUE(dlg_.showOpen().chosen());
  EXPECT_EQ(title, QString::fromUtf8("选择存档"));
  // Qt's form of a filter entry: the label, then the pattern in brackets.
  EXPECT_EQ(filter, QString::fromUtf8("存档 (*.sav)"));
  EXPECT_EQ(dlg_.fileName(), u16(path));
}

}  // namespace
}  // namespace savepane
