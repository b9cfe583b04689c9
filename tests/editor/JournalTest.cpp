// A save stopped at each step of its write, as a crash would stop it, and
// the next session's open settling it: afterwards every value and checksum
// is all old or all new, only the save's own bytes ever differ, and nothing
// of the save is left beside the file.
#ifndef _WIN32
#include <sys/resource.h>
#endif

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "editor/Checksum.h"
#include "editor/EditorActions.h"
#include "editor/EditorDescription.h"
#include "editor/SaveJournal.h"
#include "runtime/core/Convert.h"
#include "runtime/core/FileTable.h"
#include "runtime/core/PropertyBagContents.h"
#include "support/TempDir.h"
#ifndef _WIN32
#include "tests/editor/ForkedChild.h"
#endif
#include "support/EditorHarness.h"
#include "tests/editor/PlainWindow.h"

namespace savepane {
namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;
using test::patterned;
using test::Keys;

// Three fields apart from each other, a CRC-32 over everything before it and
// a byte sum over everything before it, the CRC's result included.
const Keys kLayout = {{"TextHeight1", "270"}, {"TextAddr1", "10"}, {"TextT1", "2"},
                      {"TextHeight2", "270"}, {"TextAddr2", "20"}, {"TextT2", "0"},
                      {"TextHeight3", "270"}, {"TextAddr3", "80"}, {"TextT3", "1"},
                      {"SumKind1", "crc32"},  {"SumTo1", "F0"},    {"SumAddr1", "F0"},
                      {"SumKind2", "sum8"},   {"SumTo2", "F8"},    {"SumAddr2", "F8"}};

using test::bagOf;

// The shared editor over this file's layout of keys.
struct Editor : test::Editor {
  explicit Editor(const Keys& keys = kLayout) : test::Editor(bagOf(keys)) {}
};

void putSums(Bytes& b) {
  const std::uint32_t crc = checksumOf(ChecksumKind::Crc32, std::span(b).first(0xF0));
  for (int i = 0; i < 4; ++i) b[0xF0 + i] = static_cast<std::uint8_t>(crc >> (8 * i));
  b[0xF8] = static_cast<std::uint8_t>(checksumOf(ChecksumKind::Sum8, std::span(b).first(0xF8)));
}

// The file before: whole, its sums right.
Bytes oldBytes() {
  Bytes b = patterned(0x100);
  putSums(b);
  return b;
}

// After the values 100000, 7 and -2.
Bytes newBytes() {
  Bytes b = oldBytes();
  b[0x10] = 0xA0, b[0x11] = 0x86, b[0x12] = 0x01, b[0x13] = 0x00;
  b[0x20] = 7;
  b[0x80] = 0xFE, b[0x81] = 0xFF;
  putSums(b);
  return b;
}

void typeNewValues(Editor& e) {
  e.window.text[1] = u"100000";
  e.window.text[2] = u"7";
  e.window.text[3] = u"-2";
}

std::vector<std::string> namesIn(const fs::path& dir) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(dir)) names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

class JournalTest : public ::testing::Test {
 protected:
  void TearDown() override { EXPECT_FALSE(files().isOpen(1)) << "an action left the save file open"; }
  test::TempDir dir;
  fs::path save = dir / "game.sav";
  fs::path journal = dir / "game.sav.journal";
  const std::vector<std::string> kSaveAndBackup = {"game.sav", "game.sav.bak"};

  // Saves the new values in a session that stops after the `count`th time
  // it reaches `step`, then leaves as a killed program would. True when it
  // did stop there.
  bool saveStoppedAt(SaveStep step, int count) {
    Editor e;
    e.open(save);
    typeNewValues(e);
    int seen = 0;
    bool stopped = false;
    e.actions.setSaveStop([&](SaveStep s) {
      if (s != step || ++seen != count) return false;
      return stopped = true;
    });
    e.actions.save();
    EXPECT_TRUE(e.window.messages.empty()) << toUtf8(e.window.messages.front());
    return stopped;
  }
};

TEST_F(JournalTest, AKilledSaveIsAllOldOrAllNewOnceSettled) {
  const Bytes before = oldBytes(), after = newBytes();
  struct Stop {
    SaveStep step;
    int count;
  };
  std::vector<Stop> stops = {{SaveStep::JournalHalfWritten, 1}, {SaveStep::JournalWritten, 1},
                             {SaveStep::JournalFlushed, 1}};
  for (int i = 1; i <= 5; ++i) stops.push_back({SaveStep::RangeWritten, i});
  stops.push_back({SaveStep::FileFlushed, 1});
  stops.push_back({SaveStep::JournalRemoved, 1});

  for (const Stop& stop : stops) {
    for (const Answer answer : {Answer::FinishSave, Answer::RestoreOld, Answer::LeaveAsIs}) {
      SCOPED_TRACE("stopped after step " + std::to_string(static_cast<int>(stop.step)) + " #" +
                   std::to_string(stop.count) + ", answer " + std::to_string(static_cast<int>(answer)));
      test::writeFile(save, before);
      fs::remove(dir / "game.sav.bak");
      ASSERT_TRUE(saveStoppedAt(stop.step, stop.count)) << "the save never reached that step";
      const Bytes cut = test::readFile(save);
      ASSERT_EQ(cut.size(), before.size()) << "the file never grows";
      const bool whole = stop.step != SaveStep::JournalHalfWritten && stop.step != SaveStep::JournalRemoved;
      EXPECT_EQ(fs::exists(journal), stop.step != SaveStep::JournalRemoved);
      if (whole) {
        // Only the journal's own bytes differ from the old file.
        const auto j = decodeJournal(test::readFile(journal));
        ASSERT_TRUE(j);
        Bytes declared = before;
        for (const JournalRange& r : j->ranges) {
          EXPECT_TRUE(std::equal(r.before.begin(), r.before.end(), before.begin() + (r.position - 1)));
          EXPECT_TRUE(std::equal(r.after.begin(), r.after.end(), after.begin() + (r.position - 1)));
          std::copy(cut.begin() + (r.position - 1), cut.begin() + (r.position - 1 + r.before.size()),
                    declared.begin() + (r.position - 1));
        }
        EXPECT_EQ(declared, cut) << "a byte outside the journal's ranges changed";
        EXPECT_EQ(j->size, static_cast<std::int64_t>(before.size()));
      }

      // The next session.
      Editor next;
      next.window.replies = {answer};
      next.open(save);
      EXPECT_EQ(next.window.questions.size(), whole ? 1u : 0u);
      if (whole && !next.window.questions.empty()) {
        const Question& q = next.window.questions[0];
        EXPECT_NE(toUtf8(q.text).find("A save of " + save.string() + " was cut short"), std::string::npos);
        EXPECT_EQ(q.answers, (std::vector<Answer>{Answer::FinishSave, Answer::RestoreOld, Answer::LeaveAsIs}));
      }
      const Bytes settled = test::readFile(save);
      const Bytes& expected = !whole                        ? (stop.step == SaveStep::JournalRemoved ? after : before)
                              : answer == Answer::LeaveAsIs ? cut
                              : answer == Answer::FinishSave ? after
                                                             : before;
      EXPECT_EQ(settled, expected);
      // What the window shows is what the file holds.
      EXPECT_EQ(next.window.text[2], integerToText(settled[0x20]));
      EXPECT_TRUE(next.window.messages.empty());
      EXPECT_EQ(namesIn(dir.path()), kSaveAndBackup) << "nothing of the save is left beside the file";
    }
  }
}

TEST_F(JournalTest, AQuestionPutOffAtOpenComesBackAtTheSave) {
  test::writeFile(save, oldBytes());
  ASSERT_TRUE(saveStoppedAt(SaveStep::RangeWritten, 2));
  Editor e;
  e.window.replies = {Answer::Cancel};  // the box closed: decided later
  e.open(save);
  ASSERT_EQ(e.window.questions.size(), 1u);
  EXPECT_TRUE(fs::exists(journal));
  // Saving now finishes the cut save first, then writes over it.
  e.window.text[2] = u"9";
  e.window.replies = {Answer::Cancel};
  EXPECT_FALSE(e.actions.save()) << "a save must not write its own journal over one still to settle";
  EXPECT_EQ(e.window.questions.size(), 2u);
  EXPECT_TRUE(fs::exists(journal));
  e.window.replies = {Answer::FinishSave};
  EXPECT_TRUE(e.actions.save());
  Bytes expected = newBytes();
  expected[0x20] = 9;
  putSums(expected);
  // Field 3 still shows the cut file's old value (its range was not written
  // yet), which the save writes back over the finished one: what the
  // window shows wins.
  Bytes shown = expected;
  const Bytes old = oldBytes();
  std::copy(old.begin() + 0x80, old.begin() + 0x82, shown.begin() + 0x80);
  putSums(shown);
  EXPECT_EQ(test::readFile(save), shown);
  EXPECT_EQ(namesIn(dir.path()), kSaveAndBackup);
}

TEST_F(JournalTest, TheSaveSettlesALeftoverBeforeItsBackup) {
  test::writeFile(save, oldBytes());
  ASSERT_TRUE(saveStoppedAt(SaveStep::RangeWritten, 2));
  fs::remove(dir / "game.sav.bak");  // the cut session's, of the old file
  Editor e;
  e.window.replies = {Answer::Cancel};
  e.open(save);
  e.window.replies = {Answer::FinishSave};
  EXPECT_TRUE(e.actions.save());
  EXPECT_EQ(e.window.questions.size(), 2u);
  EXPECT_EQ(test::readFile(dir / "game.sav.bak"), newBytes()) << "the backup is of the finished save, not the cut one";
  EXPECT_EQ(namesIn(dir.path()), kSaveAndBackup);
}

TEST_F(JournalTest, ALeftoverThatIsNoWholeJournalGivesWayToTheSavesOwn) {
  test::writeFile(save, oldBytes());
  Editor e;
  e.open(save);
  // Appears after the open, as one another session's crash leaves.
  test::writeFile(journal, Bytes(40, 0));
  typeNewValues(e);
  EXPECT_TRUE(e.actions.save());
  EXPECT_TRUE(e.window.questions.empty());
  EXPECT_TRUE(e.window.messages.empty()) << toUtf8(e.window.messages.front());
  EXPECT_EQ(test::readFile(save), newBytes());
  EXPECT_EQ(namesIn(dir.path()), kSaveAndBackup);
}

TEST_F(JournalTest, AJournalOfALargerFileIsKnownAsItsOwn) {
  // Far enough into the file that the bytes around the field are a span of
  // their own, apart from the first and last ones.
  const Keys keys = {{"TextHeight1", "270"}, {"TextAddr1", "8000"}, {"TextT1", "2"}};
  const Bytes original = patterned(0x10000);
  test::writeFile(save, original);
  {
    Editor e(keys);
    e.open(save);
    e.window.text[1] = u"100000";
    e.actions.setSaveStop([](SaveStep s) { return s == SaveStep::JournalFlushed; });
    e.actions.save();
  }
  Editor e(keys);
  e.window.defaultAnswer = Answer::FinishSave;
  e.open(save);
  EXPECT_EQ(e.window.questions.size(), 1u) << "the journal was taken for another file's";
  Bytes expected = original;
  expected[0x8000] = 0xA0, expected[0x8001] = 0x86, expected[0x8002] = 0x01, expected[0x8003] = 0x00;
  EXPECT_EQ(test::readFile(save), expected);
}

TEST_F(JournalTest, TheJournalFollowsTheFileIntoAFolderPutInPlaceOfItsOwn) {
  const fs::path folder = dir / "saves", file = folder / "game.sav", away = dir / "away";
  fs::create_directory(folder);
  test::writeFile(file, oldBytes());
  Editor e;
  e.open(file);
  e.window.text[2] = u"7";
  ASSERT_TRUE(e.actions.save());
  // The same file, under the same path, in another folder than the save saw.
  fs::rename(folder, away);
  fs::create_directory(folder);
  fs::rename(away / "game.sav", file);
  e.window.text[2] = u"8";
  e.actions.setSaveStop([](SaveStep s) { return s == SaveStep::JournalFlushed; });
  e.actions.save();
  EXPECT_TRUE(fs::exists(folder / "game.sav.journal")) << "the journal belongs beside the file";
  EXPECT_FALSE(fs::exists(away / "game.sav.journal"));
}

TEST_F(JournalTest, AJournalNotWholeOrNotThisFilesIsRemovedUnasked) {
  test::writeFile(save, oldBytes());
  ASSERT_TRUE(saveStoppedAt(SaveStep::JournalFlushed, 1));
  const Bytes good = test::readFile(journal);
  struct Case {
    const char* what;
    std::function<void()> spoil;
  };
  const Case cases[] = {
      {"cut short", [&] { test::writeFile(journal, Bytes(good.begin(), good.end() - 5)); }},
      {"one byte changed", [&] {
         Bytes b = good;
         b[60] ^= 1;
         test::writeFile(journal, b);
       }},
      {"empty", [&] { test::writeFile(journal, {}); }},
      {"zeros, as a power cut can leave", [&] { test::writeFile(journal, Bytes(good.size(), 0)); }},
      {"another file took the name", [&] {
         // Its inode number may well be the old one's again.
         Bytes b = oldBytes();
         b[0x40] ^= 0xFF;
         fs::remove(save);
         test::writeFile(save, b);
       }},
      {"the file was written since", [&] {
         Bytes b = oldBytes();
         b[0x10] ^= 0xFF;  // neither the old nor the new byte
         test::writeFile(save, b);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    test::writeFile(journal, good);
    c.spoil();
    const Bytes now = test::readFile(save);
    Editor e;
    e.window.defaultAnswer = Answer::FinishSave;
    e.open(save);
    EXPECT_TRUE(e.window.questions.empty());
    EXPECT_FALSE(fs::exists(journal));
    EXPECT_EQ(test::readFile(save), now);
  }

  // A file that cannot be opened cannot say whether the journal is its own:
  // it stays for when the file is back.
  test::writeFile(journal, good);
  fs::rename(save, dir / "game.away");
  Editor e;
  e.open(save);
  EXPECT_TRUE(fs::exists(journal));
}

TEST_F(JournalTest, AWriteThatFailsPutsBackWhatWentBefore) {
#ifdef _WIN32
  GTEST_SKIP() << "there is no file-size limit on Windows";
#else
  // The limit lets the journal and the field at 0x10 through and stops the
  // field at 0x2000: all or nothing, so 0x10 goes back too.
  Keys keys = {{"TextHeight1", "270"}, {"TextAddr1", "10"},   {"TextT1", "0"},
               {"TextHeight2", "270"}, {"TextAddr2", "2000"}, {"TextT2", "0"}};
  const Bytes original = patterned(0x3000);
  test::writeFile(save, original);
  const test::ChildReport child = test::runInChild([&] {
    std::string failures;
    Editor e(keys);
    e.open(save);
    e.actions.save();  // the backup, while the file fits
    e.window.forgetTalk();
    e.window.text[1] = u"7";
    e.window.text[2] = u"8";
    const rlimit limit{0x1000, RLIM_INFINITY};
    if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) return std::string("skip: setrlimit");
    if (e.actions.save()) failures += "the save said it went through\n";
    if (e.window.messages.size() != 1 ||
        toUtf8(e.window.messages[0]).find("Nothing was saved to " + save.string() +
                                          ": writing failed (File too large). The values written before the failure "
                                          "were put back") == std::string::npos)
      failures += "told: " + (e.window.messages.empty() ? std::string("nothing") : toUtf8(e.window.messages[0])) + "\n";
    if (!e.window.signs.empty()) failures += "a sign\n";
    return failures;
  });
  ASSERT_TRUE(child.exited) << "killed by signal " << child.signal;
  if (child.text.rfind("skip:", 0) == 0) GTEST_SKIP() << child.text;
  EXPECT_EQ(child.text, "");
  EXPECT_EQ(test::readFile(save), original);
  EXPECT_EQ(namesIn(dir.path()), kSaveAndBackup);
#endif
}

}  // namespace
}  // namespace savepane
