// The questions and failures a save or an open tells in a message box on
// the main window, answered by clicking one of its buttons, and what each
// answer does to the file. Run by the Qt suite and by the Windows suite
// under wine; the marks, tips, signs and Qt's own translated buttons are
// SaveMessagesTest.cpp's.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "editor/EditorActions.h"
#include "editor/EditorDescription.h"
#include "runtime/core/Convert.h"
#include "runtime/core/Messages.h"
#include "runtime/ui/NoticeStrip.h"
#include "support/EditorHarness.h"
#include "support/MainWindowFixture.h"
#include "support/WindowHands.h"
#include "tests/editor/PlainWindow.h"
#include "window/SaveWindowBag.h"

namespace savepane {
namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;
using Captions = std::vector<std::u16string>;

// Matches a part of the box's text, so a test pins the phrase it cares about and leaves the rest
// of the wording free.
bool shows(const test::MessageBoxAnswer& box, const std::u16string& text) {
  return box.text().find(text) != std::u16string::npos;
}

class SaveAnswersTest : public test::MainWindowFixture {
 protected:
  fs::path save = dir / "game.sav";
  fs::path backup = dir / "game.sav.bak";
  // 64 bytes reach past both fields of the default layout: 0x10 to 0x13 for field 1 and 0x20 for
  // field 2.
  Bytes original = test::patterned(64);

  // Hides the fixture's own start so that a plain start() gets the two-field layout, whose button
  // 1 opens and button 2 saves.
  std::unique_ptr<MainWindow> start(const PropertyBagContents& b = test::bag()) { return MainWindowFixture::start(b); }

  // Opens `path` through the real open dialog.
  static void openThroughDialog(MainWindow& w, const fs::path& path) {
    // The answer has to be in place before the click, since the dialog comes up during it.
    test::FileDialogAnswers answers({path});
    w.buttonClick(1);
  }

  static void typeInto(MainWindow& w, int n, const std::u16string& text) { test::typeInto(*w.field(n), text); }
};

TEST_F(SaveAnswersTest, AFileThatCannotBeOpenedForWritingIsTold) {
  test::writeFile(save, original);
  auto w = start();
  openThroughDialog(*w, save);
  // Removed only after the open, so the window still holds the path and the failure comes from the
  // save. No field was edited, yet the save still needs the file.
  fs::remove(save);
  test::MessageBoxAnswer answer(u"OK", "save-open-failure");
  w->buttonClick(2);
  ASSERT_TRUE(answer.seen());
  EXPECT_TRUE(shows(answer, save.u16string() + u" cannot be opened for writing: it no longer exists")) << toUtf8(answer.text());
  // The failed save must not create the file anew.
  EXPECT_FALSE(fs::exists(save));
  // The label may be null when no save has finished, so either no label or a hidden one passes.
  EXPECT_FALSE(w->savedSignLabel() && w->savedSignLabel()->isVisible());
}

TEST_F(SaveAnswersTest, AChangeOnDiskIsAskedAndReloadReadsIt) {
  test::writeFile(save, original);
  auto w = start();
  openThroughDialog(*w, save);
  typeInto(*w, 2, u"7");
  Bytes theirs = original;
  theirs[0x20] = 99;
  test::writeFile(save, theirs);  // another program rewrote it
  test::MessageBoxAnswer answer(u"Reload", "save-changed-question");
  w->buttonClick(2);
  ASSERT_TRUE(answer.seen());
  EXPECT_EQ(answer.captions(), (Captions{u"Reload", u"Save anyway", u"Cancel"}));
  EXPECT_TRUE(shows(answer, u"has been changed on disk since you opened it")) << toUtf8(answer.text());
  // Reload drops the typed 7 and shows the 99 from disk; the file itself is not written.
  EXPECT_EQ(w->fieldText(2), u"99");
  EXPECT_TRUE(test::readFile(save) == theirs);

  typeInto(*w, 2, u"7");
  // A second change from outside: the window last read 99 at 0x20, so the question comes again.
  test::writeFile(save, original);
  test::MessageBoxAnswer anyway(u"Save anyway");
  w->buttonClick(2);
  ASSERT_TRUE(anyway.seen());
  // Saving anyway puts the edited byte into the file as it now stands on disk.
  Bytes expected = original;
  expected[0x20] = 7;
  EXPECT_TRUE(test::readFile(save) == expected);
}

TEST_F(SaveAnswersTest, ALargeFileAsksAboutTheBackup) {
  const std::int64_t size = std::int64_t{300} << 20;  // sparse
  test::writeFile(save, {});
  // Growing the empty file fills it with zeros, so the 7 read back at 0x20 below can only come
  // from the save.
  fs::resize_file(save, static_cast<std::uintmax_t>(size));
  auto w = start();
  openThroughDialog(*w, save);
  typeInto(*w, 2, u"7");
  test::MessageBoxAnswer answer(u"Save without backup", "save-large-backup-question");
  w->buttonClick(2);
  ASSERT_TRUE(answer.seen());
  EXPECT_EQ(answer.captions(), (Captions{u"Back up and save", u"Save without backup", u"Cancel"}));
  EXPECT_TRUE(shows(answer, u"is 300 MiB")) << toUtf8(answer.text());
  EXPECT_FALSE(fs::exists(backup));
  // Reads the one byte of field 2 instead of loading all 300 MiB.
  std::ifstream in(save, std::ios::binary);
  in.seekg(0x20);
  EXPECT_EQ(in.get(), 7);
}

TEST_F(SaveAnswersTest, ABackupThatCannotBeMadeStopsTheSave) {
  test::writeFile(save, original);
  // The folder has a child, so a plain remove cannot clear it away either.
  fs::create_directories(backup / "in-the-way");  // a folder where the backup goes
  auto w = start();
  openThroughDialog(*w, save);
  typeInto(*w, 2, u"7");
  test::MessageBoxAnswer answer(u"OK", "save-backup-failure");
  w->buttonClick(2);
  ASSERT_TRUE(answer.seen());
  EXPECT_TRUE(shows(answer, u"The backup copy " + backup.u16string() + u" could not be made")) << toUtf8(answer.text());
  EXPECT_TRUE(shows(answer, u"so nothing was saved"));
  // The typed 7 stays out of the file: the backup comes before any value is written.
  EXPECT_TRUE(test::readFile(save) == original);
}

TEST_F(SaveAnswersTest, ASaveCutShortIsSettledThroughTheWindowsQuestion) {
  // A session that dies after the first value went in.
  const auto cutSave = [&] {
    // Each round starts from the original bytes again, because the round before finished its save.
    test::writeFile(save, original);
    const EditorDescription d = buildEditorDescription(test::bag());
    test::PlainWindow plain(d);
    EditorActions actions(d, plain);
    plain.attach(&actions);
    plain.answers.push_back(test::nativeOf(save));
    actions.open();
    plain.text[1] = u"1000";
    plain.text[2] = u"7";
    // Stops at the first written range, so Gold's 1000 is in the file, Level's 7 is not, and the
    // journal stays behind.
    actions.setSaveStop([](SaveStep s) { return s == SaveStep::RangeWritten; });
    actions.save();
  };
  Bytes expected = original;
  // 1000 is 0x3E8, stored low byte first in four bytes: E8 03 00 00.
  expected[0x10] = 0xE8, expected[0x11] = 0x03, expected[0x12] = 0, expected[0x13] = 0;
  expected[0x20] = 7;
  // The captions stand in the order of the box's buttons; the first, which finishes the save, is
  // the one clicked.
  struct Round {
    Language language;
    Captions captions;
    const char* shot;
  };
  const Round rounds[] = {
      {Language::English, {u"Finish the save", u"Put the old values back", u"Leave it as it is"}, "journal-question"},
      {Language::Chinese, {u"完成保存", u"恢复旧值", u"保持现状"}, nullptr},
  };
  for (const Round& r : rounds) {
    cutSave();
    ASSERT_TRUE(fs::exists(dir / "game.sav.journal"));
    setMessageLanguage(r.language);
    auto w = start();
    // Set up before the open, because the question about the cut save comes while the file is
    // being opened.
    test::MessageBoxAnswer answer(r.captions[0], r.shot);
    openThroughDialog(*w, save);
    // Back to English before the first ASSERT, which would leave the test at once and keep Chinese
    // for the tests after it.
    setMessageLanguage(Language::English);
    ASSERT_TRUE(answer.seen());
    EXPECT_EQ(answer.captions(), r.captions);
    // The fields show the finished values, so they are read after the question is settled.
    EXPECT_EQ(w->fieldText(1), u"1000");
    EXPECT_EQ(w->fieldText(2), u"7");
    EXPECT_TRUE(test::readFile(save) == expected);
    EXPECT_FALSE(fs::exists(dir / "game.sav.journal"));
  }
}

}  // namespace
}  // namespace savepane
