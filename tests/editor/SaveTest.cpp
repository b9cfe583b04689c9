// The save over real files in every way it can go wrong: each case must end
// with the user told, the save file holding exactly the bytes it should
// (compared whole), and the backup present after the first save.
#ifdef _WIN32
#include <windows.h>
#else
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "editor/Backup.h"
#include "editor/EditorActions.h"
#include "editor/EditorDescription.h"
#include "editor/SaveCheck.h"
#include "runtime/core/Convert.h"
#include "runtime/core/FileTable.h"
#include "runtime/core/PropertyBagContents.h"
#include "support/ShippedLayout.h"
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
using test::Editor;
using test::patterned;

bool contains(const std::u16string& text, const std::string& part) { return text.find(fromUtf8(part)) != std::u16string::npos; }

// A small window: "Gold" labels a 4-byte field at 0x10, "Level" a byte at
// 0x20, a 2-byte field at 0x30 stands alone far from any label; a toggle
// "&Max gold" writes 999 in 2 bytes at 0x28, a toggle "Too big" 999 into one byte at 0x38.
PropertyBagContents smallBag() {
  PropertyBagContents bag;
  const auto text = [&](const std::string& k, const std::string& v) { bag.write(std::string_view(k), RawValue::text(fromUtf8(v))); };
  const auto label = [&](int n, const char* caption, const char* top) {
    const std::string s = std::to_string(n);
    text("LabelCaption" + s, caption);
    text("LabelTop" + s, top);
    text("LabelLeft" + s, "120");
    text("LabelWidth" + s, "900");
    text("LabelHeight" + s, "255");
  };
  const auto field = [&](int n, const char* top, const char* left, const char* addr, const char* type) {
    const std::string s = std::to_string(n);
    text("TextTop" + s, top);
    text("TextLeft" + s, left);
    text("TextWidth" + s, "900");
    text("TextHeight" + s, "270");
    text("TextAddr" + s, addr);
    text("TextT" + s, type);
  };
  label(1, "Gold", "120");
  label(2, "Level", "600");
  field(1, "120", "1080", "10", "2");
  field(2, "600", "1080", "20", "0");
  field(3, "3000", "6000", "30", "1");
  const auto toggle = [&](int n, const char* caption, const char* addr, const char* type) {
    const std::string s = std::to_string(n);
    text("CheckCaption" + s, caption);
    text("CheckTop" + s, "1200");
    text("CheckHeight" + s, "255");
    text("CheckAddr" + s, addr);
    text("CheckT" + s, type);
    text("CheckV" + s, "999");
  };
  toggle(1, "&Max gold", "28", "1");
  toggle(2, "Too big", "38", "0");
  return bag;
}

// What a child process checks, collected as text for the parent to show.
struct Report {
  std::string text;
  void expect(bool ok, const std::string& what) {
    if (!ok) text += what + "\n";
  }
};

std::string u8(const std::u16string& s) { return toUtf8(s); }

class SaveTest : public ::testing::Test {
 protected:
  void TearDown() override { EXPECT_FALSE(files().isOpen(1)) << "an action left the save file open"; }
  test::TempDir dir;
  fs::path save = dir / "game.sav";
  fs::path backup = dir / "game.sav.bak";
  Bytes original = patterned(64);

  // Bytes after the small layout's fields 1..3 got 1000, 7, -2 and toggle 1 its 999.
  Bytes savedBytes() const {
    Bytes b = original;
    b[0x10] = 0xE8, b[0x11] = 0x03, b[0x12] = 0, b[0x13] = 0;
    b[0x20] = 7;
    b[0x30] = 0xFE, b[0x31] = 0xFF;
    b[0x28] = 0xE7, b[0x29] = 0x03;
    return b;
  }
  void typeSavedValues(Editor& e) {
    e.type(1, u"1000");
    e.type(2, u"7");
    e.type(3, u"-2");
    e.window.tick[1] = 1;
  }
};

TEST_F(SaveTest, ValuesThatCannotBeStoredAreMarkedAndNamedBeforeAnyByte) {
  test::writeFile(save, original);
  Editor e(smallBag());
  e.open(save);
  EXPECT_EQ(e.window.marks[2].kind, FieldMarkKind::None);

  // While typing: the mark comes with the text and goes with it.
  const struct {
    const char16_t* text;
    bool storable;
  } level[] = {{u"abc", false}, {u"-5", false}, {u"300", false}, {u"", false}, {u"0x10", false},
               {u"255.4", true}, {u"255.5", false}, {u" 12 ", true}, {u"1e2", true}};
  for (const auto& c : level) {
    e.type(2, c.text);
    EXPECT_EQ(e.window.marks[2].kind, c.storable ? FieldMarkKind::None : FieldMarkKind::NotStorable) << u8(c.text);
    if (!c.storable) { EXPECT_TRUE(contains(e.window.marks[2].tip, "from 0 to 255")) << u8(e.window.marks[2].tip); }
  }
  e.type(1, u"2147483648");
  EXPECT_TRUE(contains(e.window.marks[1].tip, "from -2147483648 to 2147483647"));
  e.type(3, u"-32769");
  EXPECT_TRUE(contains(e.window.marks[3].tip, "from -32768 to 32767"));

  // The save asks first, naming each by its label or its offset, the toggle too.
  e.type(2, u"300");
  e.window.tick[1] = 1;
  e.window.tick[2] = 1;
  e.window.replies = {Answer::Cancel};
  e.actions.save();
  ASSERT_EQ(e.window.questions.size(), 1u);
  const Question& q = e.window.questions[0];
  EXPECT_EQ(q.answers, (std::vector<Answer>{Answer::SaveOthers, Answer::Cancel}));
  EXPECT_TRUE(contains(q.text, "4 values cannot be saved into " + save.string())) << u8(q.text);
  EXPECT_TRUE(contains(q.text, "\xE2\x80\x9CGold\xE2\x80\x9D (offset 10): \xE2\x80\x9C" "2147483648\xE2\x80\x9D is outside")) << u8(q.text);
  EXPECT_TRUE(contains(q.text, "the field at offset 30: \xE2\x80\x9C-32769\xE2\x80\x9D is outside")) << u8(q.text);
  EXPECT_TRUE(contains(q.text, "the tick box \xE2\x80\x9CToo big\xE2\x80\x9D (offset 38)")) << u8(q.text);
  EXPECT_TRUE(contains(q.text, "\xE2\x80\x9CLevel\xE2\x80\x9D (offset 20): \xE2\x80\x9C" "300\xE2\x80\x9D is outside the range, a whole number from 0 to 255")) << u8(q.text);
  // Cancel: nothing written, no backup made.
  EXPECT_TRUE(test::readFile(save) == original);
  EXPECT_FALSE(fs::exists(backup));
  EXPECT_TRUE(e.window.signs.empty());

  // Saving the others writes exactly them; the backup holds the file as it was.
  e.type(2, u"7");
  e.window.forgetTalk();
  e.window.replies = {Answer::SaveOthers};
  e.actions.save();
  ASSERT_EQ(e.window.questions.size(), 1u);
  Bytes expected = original;
  expected[0x20] = 7;
  expected[0x28] = 0xE7, expected[0x29] = 0x03;
  EXPECT_TRUE(test::readFile(save) == expected);
  EXPECT_TRUE(test::readFile(backup) == original);
  ASSERT_EQ(e.window.signs.size(), 1u);
  EXPECT_TRUE(contains(e.window.signs[0], "Saved 2 values to game.sav (3 left unchanged)")) << u8(e.window.signs[0]);
  EXPECT_TRUE(e.window.messages.empty());

  // Nothing storable at all: the message only tells.
  e.window.tick[1] = 0;
  e.window.tick[2] = 0;
  for (int n = 1; n <= 3; ++n) e.type(n, u"x");
  e.window.forgetTalk();
  e.window.replies = {Answer::SaveOthers};
  e.actions.save();
  ASSERT_EQ(e.window.questions.size(), 1u);
  EXPECT_EQ(e.window.questions[0].answers, (std::vector<Answer>{Answer::Cancel}));
  EXPECT_TRUE(test::readFile(save) == expected);
}

TEST_F(SaveTest, UnreadFieldsSayWhyAndHaveNothingToSave) {
  test::writeFile(save, Bytes(0x22, 0));  // field 3 at 0x30 lies past the end
  Editor e(smallBag());
  e.open(save);
  EXPECT_EQ(e.window.text[3], u"");
  EXPECT_EQ(e.window.marks[3].kind, FieldMarkKind::Unread);
  EXPECT_TRUE(contains(e.window.marks[3].tip, "offset 30 lies past the end of the file (34 bytes)")) << u8(e.window.marks[3].tip);
  e.type(1, u"1");
  e.actions.save();
  EXPECT_TRUE(e.window.questions.empty());  // field 3 was never typed into
  EXPECT_EQ(e.window.signs.size(), 1u);
}

TEST_F(SaveTest, AFileThatCannotBeOpenedForWritingIsNamedWithTheReason) {
  const struct {
    const char* name;
    void (*breakIt)(const fs::path&);
    const char* reason;
  } cases[] = {
      {"vanished", [](const fs::path& p) { fs::remove(p); }, "it no longer exists"},
      {"moved", [](const fs::path& p) { fs::rename(p, p.string() + ".moved"); }, "it no longer exists"},
      {"directory", [](const fs::path& p) { fs::remove(p); fs::create_directory(p); }, "it is not a regular file"},
  };
  for (const auto& c : cases) {
    test::writeFile(save, original);
    Editor e(smallBag());
    e.open(save);
    typeSavedValues(e);
    c.breakIt(save);
    e.actions.save();
    ASSERT_EQ(e.window.messages.size(), 1u) << c.name;
    EXPECT_TRUE(contains(e.window.messages[0], save.string() + " cannot be opened for writing: " + c.reason))
        << u8(e.window.messages[0]);
    EXPECT_TRUE(contains(e.window.messages[0], "Nothing was saved"));
    EXPECT_TRUE(e.window.questions.empty() && e.window.signs.empty()) << c.name;
    EXPECT_FALSE(fs::exists(backup)) << c.name;
    if (fs::is_regular_file(save.string() + ".moved")) { EXPECT_TRUE(test::readFile(save.string() + ".moved") == original); }
    fs::remove_all(save);
    fs::remove(save.string() + ".moved");
  }
}

TEST_F(SaveTest, AReadOnlyFileIsReportedAsAPermissionMatter) {
#ifdef _WIN32
  GTEST_SKIP() << "runs as another user in a forked child";
#else
  test::writeFile(save, original);
  fs::permissions(save, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
  fs::permissions(dir.path(), fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                  fs::perms::others_read | fs::perms::others_exec);
  const test::ChildReport child = test::runInChild([&] {
    // Root may write any file: drop to an ordinary user first.
    if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0)) return std::string("skip: cannot leave root");
    Report r;
    Editor e(smallBag());
    e.open(save);
    r.expect(e.window.text[2] == integerToText(original[0x20]), "the read-only file reads");
    typeSavedValues(e);
    e.actions.save();
    r.expect(e.window.messages.size() == 1 &&
                 contains(e.window.messages[0], "cannot be opened for writing: you do not have permission to change it"),
             "permission message");
    return r.text;
  });
  ASSERT_TRUE(child.exited) << "signal " << child.signal;
  if (child.text.rfind("skip:", 0) == 0) GTEST_SKIP() << child.text;
  EXPECT_EQ(child.text, "");
  EXPECT_TRUE(test::readFile(save) == original);
  EXPECT_FALSE(fs::exists(backup));
#endif
}

TEST_F(SaveTest, AChangeOnDiskIsAskedAbout) {
#ifdef _WIN32
  GTEST_SKIP() << "sets modification times through POSIX calls";
#else
  const struct {
    const char* name;
    Answer answer;
    bool sameTime;  // the other program keeps size and time; only the bytes tell
  } cases[] = {{"cancel", Answer::Cancel, false}, {"anyway", Answer::SaveAnyway, false},
               {"reload", Answer::Reload, false}, {"same time, cancel", Answer::Cancel, true}};
  for (const auto& c : cases) {
    test::writeFile(save, original);
    Editor e(smallBag());
    e.open(save);
    typeSavedValues(e);
    // The game writes a new level into the same file.
    Bytes theirs = original;
    theirs[0x20] = 99;
    struct stat before {};
    ::stat(save.c_str(), &before);
    {
      const int fd = ::open(save.c_str(), O_WRONLY);
      ASSERT_EQ(::pwrite(fd, &theirs[0x20], 1, 0x20), 1);
      if (c.sameTime) {
        const timespec times[2] = {before.st_atim, before.st_mtim};
        ::futimens(fd, times);
      }
      ::close(fd);
    }
    e.window.replies = {c.answer};
    e.actions.save();
    ASSERT_EQ(e.window.questions.size(), 1u) << c.name;
    const Question& q = e.window.questions[0];
    EXPECT_TRUE(contains(q.text, "has been changed on disk since you opened it")) << u8(q.text);
    EXPECT_EQ(q.answers, (std::vector<Answer>{Answer::Reload, Answer::SaveAnyway, Answer::Cancel}));
    if (c.answer == Answer::SaveAnyway) {
      EXPECT_TRUE(test::readFile(save) == savedBytes()) << c.name;
      EXPECT_TRUE(test::readFile(backup) == theirs) << "the backup holds what was overwritten";
      // Our own write is no change: the next save goes straight through.
      e.window.forgetTalk();
      e.actions.save();
      EXPECT_TRUE(e.window.questions.empty());
      EXPECT_EQ(e.window.signs.size(), 1u);
    } else {
      EXPECT_TRUE(test::readFile(save) == theirs) << c.name;
      EXPECT_FALSE(fs::exists(backup)) << c.name;
    }
    if (c.answer == Answer::Reload) EXPECT_EQ(e.window.text[2], u"99");
    fs::remove(backup);
  }
#endif
}

// After a save the file as it wrote it is the state to compare with: its own
// writes never count as a change, another program's still do, in a written
// slot or in bytes between slots, even when size and time stay the same.
TEST_F(SaveTest, AfterASaveOnlyAnotherProgramsWritesCountAsAChange) {
#ifdef _WIN32
  GTEST_SKIP() << "sets modification times through POSIX calls";
#else
  for (const std::size_t theirByte : {std::size_t{0x20}, std::size_t{0x22}}) {
    test::writeFile(save, original);
    Editor e(smallBag());
    e.open(save);
    typeSavedValues(e);
    e.actions.save();
    e.type(1, u"5");
    e.type(2, u"6");
    e.actions.save();
    e.type(2, u"7");
    e.actions.save();
    ASSERT_TRUE(e.window.questions.empty());
    ASSERT_EQ(e.window.signs.size(), 3u);
    Bytes ours = savedBytes();
    ours[0x10] = 5, ours[0x11] = 0, ours[0x12] = 0, ours[0x13] = 0;
    ASSERT_TRUE(test::readFile(save) == ours);

    Bytes theirs = ours;
    theirs[theirByte] = 99;
    struct stat before {};
    ::stat(save.c_str(), &before);
    {
      const int fd = ::open(save.c_str(), O_WRONLY);
      ASSERT_EQ(::pwrite(fd, &theirs[theirByte], 1, static_cast<off_t>(theirByte)), 1);
      const timespec times[2] = {before.st_atim, before.st_mtim};
      ::futimens(fd, times);
      ::close(fd);
    }
    e.window.replies = {Answer::Cancel};
    e.actions.save();
    EXPECT_EQ(e.window.questions.size(), 1u) << theirByte;
    EXPECT_TRUE(test::readFile(save) == theirs) << theirByte;
    fs::remove(backup);
  }
#endif
}

TEST_F(SaveTest, ASymlinkSwappedInNeverReceivesTheWrites) {
#ifdef _WIN32
  GTEST_SKIP() << "symbolic links need rights a test does not have on Windows";
#else
  const fs::path other = dir / "other.sav", moved = dir / "game.old";
  const Bytes theirs = patterned(80);
  for (Answer answer : {Answer::Cancel, Answer::SaveAnyway, Answer::Reload}) {
    test::writeFile(save, original);
    test::writeFile(other, theirs);
    Editor e(smallBag());
    e.open(save);
    typeSavedValues(e);
    fs::rename(save, moved);
    fs::create_symlink(other, save);
    e.window.replies = {answer};
    e.actions.save();
    ASSERT_EQ(e.window.questions.size(), 1u);
    const Question& q = e.window.questions[0];
    EXPECT_TRUE(contains(q.text, "is no longer the file you opened")) << u8(q.text);
    EXPECT_TRUE(contains(q.text, "which is now " + moved.string())) << u8(q.text);
    EXPECT_TRUE(test::readFile(other) == theirs) << "the file behind the new name is left alone";
    const fs::path movedBackup = dir / "game.old.bak";
    if (answer == Answer::SaveAnyway) {
      // Into the file that was opened, under its new name; backed up first,
      // beside it, and the sign names it as it is called now.
      EXPECT_TRUE(test::readFile(moved) == savedBytes());
      EXPECT_TRUE(test::readFile(movedBackup) == original);
      EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(movedBackup)));
      ASSERT_EQ(e.window.signs.size(), 1u);
      EXPECT_EQ(u8(e.window.signs[0]), "Saved 4 values to game.old; backup in game.old.bak.");
    } else {
      EXPECT_TRUE(test::readFile(moved) == original);
      EXPECT_FALSE(fs::exists(movedBackup));
    }
    EXPECT_FALSE(fs::exists(backup)) << "no backup of the other file, beside the name";
    if (answer == Answer::Reload) EXPECT_EQ(e.window.text[2], integerToText(theirs[0x20]));
    fs::remove(save);
    fs::remove(moved);
    fs::remove(dir / "game.old.bak");
  }

  // The opened file deleted and another put in its place: saving anyway has
  // nowhere to go, so it is not offered.
  test::writeFile(save, original);
  Editor e(smallBag());
  e.open(save);
  fs::remove(save);
  test::writeFile(save, theirs);
  e.actions.save();
  ASSERT_EQ(e.window.questions.size(), 1u);
  EXPECT_EQ(e.window.questions[0].answers, (std::vector<Answer>{Answer::Reload, Answer::Cancel}));
  EXPECT_TRUE(test::readFile(save) == theirs);
#endif
}

#ifdef _WIN32
// Another program holding the save as a game does: file-holder.exe, built
// beside this test program, started with `arguments` and ended (by closing
// its input) when this goes.
class AnotherProgram {
 public:
  explicit AnotherProgram(const std::wstring& arguments) {
    SECURITY_ATTRIBUTES inherited{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
    HANDLE childIn = nullptr, childOut = nullptr, said = nullptr;
    if (!::CreatePipe(&childIn, &input_, &inherited, 0) || !::CreatePipe(&said, &childOut, &inherited, 0)) return;
    ::SetHandleInformation(input_, HANDLE_FLAG_INHERIT, 0);
    ::SetHandleInformation(said, HANDLE_FLAG_INHERIT, 0);
    wchar_t self[MAX_PATH];
    ::GetModuleFileNameW(nullptr, self, MAX_PATH);
    std::wstring command = L"\"" + (fs::path(self).parent_path() / L"file-holder.exe").wstring() + L"\" " + arguments;
    STARTUPINFOW start{};
    start.cb = sizeof(start);
    start.dwFlags = STARTF_USESTDHANDLES;
    start.hStdInput = childIn;
    start.hStdOutput = childOut;
    start.hStdError = childOut;
    PROCESS_INFORMATION p{};
    const bool started =
        ::CreateProcessW(nullptr, command.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &start, &p);
    ::CloseHandle(childIn);
    ::CloseHandle(childOut);
    if (started) {
      ::CloseHandle(p.hThread);
      process_ = p.hProcess;
      // Its first line: "held" once it holds the file.
      char c;
      DWORD n = 0;
      while (::ReadFile(said, &c, 1, &n, nullptr) && n == 1 && c != '\n') said_ += c;
      if (!said_.empty() && said_.back() == '\r') said_.pop_back();
    } else {
      said_ = "not started: error " + std::to_string(::GetLastError());
    }
    ::CloseHandle(said);
  }
  ~AnotherProgram() {
    if (input_) ::CloseHandle(input_);
    if (process_) {
      ::WaitForSingleObject(process_, 30000);
      ::CloseHandle(process_);
    }
  }
  AnotherProgram(const AnotherProgram&) = delete;
  AnotherProgram& operator=(const AnotherProgram&) = delete;
  const std::string& said() const { return said_; }

 private:
  HANDLE input_ = nullptr;
  HANDLE process_ = nullptr;
  std::string said_;
};
#endif

TEST_F(SaveTest, AFileAnotherProgramHoldsIsToldAsHeldNotAsForbidden) {
#ifndef _WIN32
  GTEST_SKIP() << "only Windows lets a program keep others from a file it has open";
#else
  const std::string closeIt = "\n\nClose that program, then save again.";
  const std::wstring quoted = L"\"" + save.wstring() + L"\"";
  test::writeFile(save, original);
  Editor e(smallBag());
  e.open(save);
  typeSavedValues(e);
  {
    // Open for reading and writing, the others allowed to read only.
    const AnotherProgram game(L"read " + quoted);
    ASSERT_EQ(game.said(), "held");
    EXPECT_FALSE(e.actions.save());
    ASSERT_EQ(e.window.messages.size(), 1u);
    EXPECT_EQ(u8(e.window.messages[0]), save.string() +
                                            " cannot be opened for writing: another program has the file open, "
                                            "perhaps the game. Nothing was saved." + closeIt);
  }
  EXPECT_TRUE(test::readFile(save) == original);
  EXPECT_FALSE(fs::exists(backup));
  {
    // The file the backup is first copied into, held: no backup, no save.
    const fs::path copy = backup.string() + "." + std::to_string(::GetCurrentProcessId()) + ".tmp";
    test::writeFile(copy, Bytes{1, 2, 3});
    const AnotherProgram other(L"read \"" + copy.wstring() + L"\"");
    ASSERT_EQ(other.said(), "held");
    EXPECT_FALSE(e.actions.save());
    ASSERT_EQ(e.window.messages.size(), 2u);
    EXPECT_EQ(u8(e.window.messages[1]), "The backup copy " + backup.string() +
                                            " could not be made (another program has the file open, perhaps the "
                                            "game), so nothing was saved to " + save.string() + "." + closeIt);
  }
  EXPECT_TRUE(test::readFile(save) == original);
  EXPECT_FALSE(fs::exists(backup));
  fs::remove(backup.string() + "." + std::to_string(::GetCurrentProcessId()) + ".tmp");
  // Free again: the save goes through (and backs up).
  EXPECT_TRUE(e.actions.save());
  EXPECT_TRUE(test::readFile(save) == savedBytes());
  EXPECT_TRUE(test::readFile(backup) == original);
#endif
}

TEST_F(SaveTest, OneBackupPerFileAndSession) {
  test::writeFile(save, original);
  test::writeFile(backup, Bytes{1, 2, 3});  // from an earlier session: replaced
  {
    Editor e(smallBag());
    e.open(save);
    typeSavedValues(e);
    e.actions.save();
    EXPECT_TRUE(test::readFile(backup) == original);
    EXPECT_TRUE(contains(e.window.signs.at(0), "backup in game.sav.bak"));
    e.type(2, u"8");
    e.actions.save();  // the second save keeps the first backup
    EXPECT_TRUE(test::readFile(backup) == original);
    e.open(save);  // so does opening the file again
    e.actions.save();
    EXPECT_TRUE(test::readFile(backup) == original);
    EXPECT_EQ(e.window.signs.size(), 3u);
  }
  const Bytes before = test::readFile(save);
  Editor next(smallBag());  // a new session backs up afresh
  next.open(save);
  next.actions.save();
  EXPECT_TRUE(test::readFile(backup) == before);
  for (const auto& entry : fs::directory_iterator(dir.path()))
    EXPECT_TRUE(entry.path() == save || entry.path() == backup) << "left behind: " << entry.path();

  // No backup can be made (the folder refuses new files): nothing is saved.
  // Folder permission bits mean nothing on Windows.
#ifndef _WIN32
  if (::geteuid() != 0) {
    Editor e(smallBag());
    e.open(save);
    e.type(2, u"9");
    fs::permissions(dir.path(), fs::perms::owner_read | fs::perms::owner_exec);
    e.actions.save();
    fs::permissions(dir.path(), fs::perms::owner_all);
    ASSERT_EQ(e.window.messages.size(), 1u);
    EXPECT_TRUE(contains(e.window.messages[0], "could not be made")) << u8(e.window.messages[0]);
    EXPECT_TRUE(test::readFile(save) == before);
  }
#endif
}

TEST_F(SaveTest, AFileOverTheBackupSizeAsksOnceAndKeepsItsHoles) {
#ifdef _WIN32
  GTEST_SKIP() << "sparse files and their blocks are a POSIX matter here";
#else
  // Sparse: 300 MiB that take no room; one field at its far end.
  const std::int64_t size = std::int64_t{300} << 20;
  {
    const int fd = ::open(save.c_str(), O_RDWR | O_CREAT | O_TRUNC, 0644);
    ASSERT_EQ(::ftruncate(fd, size), 0);
    ::close(fd);
  }
  PropertyBagContents bag;
  bag.write("TextHeight1", RawValue::text(u"270"));
  bag.write("TextAddr1", RawValue::text(u"12BFFFFF"));  // the last byte
  bag.write("TextT1", RawValue::text(u"0"));
  for (Answer answer : {Answer::Cancel, Answer::SkipBackup, Answer::BackUp}) {
    Editor e(bag);
    e.open(save);
    e.type(1, u"42");
    e.window.replies = {answer};
    e.actions.save();
    ASSERT_EQ(e.window.questions.size(), 1u);
    EXPECT_TRUE(contains(e.window.questions[0].text, "is 300 MiB")) << u8(e.window.questions[0].text);
    EXPECT_EQ(fs::exists(backup), answer == Answer::BackUp);
    EXPECT_EQ(e.window.signs.size(), answer == Answer::Cancel ? 0u : 1u);
    if (answer != Answer::Cancel) {
      e.window.forgetTalk();
      e.actions.save();  // asked once per session
      EXPECT_TRUE(e.window.questions.empty());
    }
    if (answer == Answer::BackUp) {
      struct stat st {};
      ASSERT_EQ(::stat(backup.c_str(), &st), 0);
      EXPECT_EQ(st.st_size, size);
      EXPECT_LT(st.st_blocks * 512, std::int64_t{1} << 20) << "holes were copied as data";
    }
  }
#endif
}

TEST_F(SaveTest, BeyondTheFileSizeLimitNothingIsWritten) {
#ifdef _WIN32
  GTEST_SKIP() << "there is no file-size limit on Windows";
#else
  // The limit falls inside the toggle's two bytes at 0x28: the fields at 0x10
  // and 0x20 lie below it, the toggle across it, the field at 0x30 beyond;
  // the save's journal does not fit below it either. (A value refused after
  // the journal is written: JournalTest.)
  test::writeFile(save, original);
  const test::ChildReport child = test::runInChild([&] {
    Report r;
    Editor e(smallBag());
    e.open(save);
    e.actions.save();  // the backup is made while the file fits
    r.expect(e.window.signs.size() == 1, "first save goes through");
    typeSavedValues(e);
    const rlimit limit{0x29, RLIM_INFINITY};
    if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) return std::string("skip: setrlimit");
    e.actions.save();
    r.expect(e.window.messages.size() == 1, "one message");
    if (!e.window.messages.empty()) {
      const std::u16string& m = e.window.messages[0];
      r.expect(contains(m, "Nothing was saved to " + save.string() + ": the save's journal " + save.string() +
                               ".journal could not be written (File too large). No value was written."),
               "names the file, the journal and the failure: " + u8(m));
    }
    r.expect(e.window.signs.size() == 1, "no sign for the failed save");

    // A new session must back up first, which the limit forbids: told, not killed.
    Editor fresh(smallBag());
    fresh.open(save);
    fresh.actions.save();
    r.expect(fresh.window.messages.size() == 1 && contains(fresh.window.messages[0], "could not be made (File too large)"),
             "backup beyond the limit");
    return r.text;
  });
  ASSERT_TRUE(child.exited) << "killed by signal " << child.signal;
  if (child.text.rfind("skip:", 0) == 0) GTEST_SKIP() << child.text;
  EXPECT_EQ(child.text, "");
  EXPECT_TRUE(test::readFile(save) == original) << "nothing written, the toggle not half-written";
  EXPECT_TRUE(test::readFile(backup) == original);
  EXPECT_FALSE(fs::exists(dir / "game.sav.journal"));
#endif
}

TEST_F(SaveTest, AFullFileSystemRefusesBeforeTheFirstByte) {
#ifdef _WIN32
  GTEST_SKIP() << "needs a private mount in a forked child";
#else
  const fs::path mountPoint = dir / "fs";
  fs::create_directory(mountPoint);
  const fs::path game = mountPoint / "game.sav", gameBackup = mountPoint / "game.sav.bak";
  const test::ChildReport child = test::runInChild([&]() -> std::string {
    if (std::string why = test::enterPrivateMounts(); !why.empty()) return "skip: " + why;
    if (std::string why = test::mountSmallTmpfs(mountPoint.string(), "256k"); !why.empty()) return "skip: " + why;
    Report r;
    // 64 KiB with data in its first page only; a 4-byte field crosses two holes.
    const Bytes firstPage = patterned(4096);
    {
      const int fd = ::open(game.c_str(), O_RDWR | O_CREAT | O_TRUNC, 0644);
      if (fd < 0 || ::pwrite(fd, firstPage.data(), firstPage.size(), 0) != 4096 || ::ftruncate(fd, 65536) != 0)
        return "cannot make the save file";
      ::close(fd);
    }
    Bytes whole = firstPage;
    whole.resize(65536, 0);
    // One page kept aside, then everything else filled.
    test::writeFile(mountPoint / "spare", Bytes(4096, 1));
    {
      const int fd = ::open((mountPoint / "filler").c_str(), O_WRONLY | O_CREAT, 0644);
      const Bytes chunk(4096, 2);
      while (::write(fd, chunk.data(), chunk.size()) > 0) {
      }
      ::close(fd);
    }
    PropertyBagContents bag;
    bag.write("TextHeight1", RawValue::text(u"270"));
    bag.write("TextAddr1", RawValue::text(u"10"));
    bag.write("TextT1", RawValue::text(u"0"));
    bag.write("TextHeight2", RawValue::text(u"270"));
    bag.write("TextAddr2", RawValue::text(u"3FFE"));
    bag.write("TextT2", RawValue::text(u"2"));
    Editor e(bag);
    e.open(game);
    e.type(1, u"9");
    e.type(2, u"-1");

    // Full: not even the backup fits, so nothing is saved.
    e.actions.save();
    r.expect(e.window.messages.size() == 1 && contains(e.window.messages[0], "could not be made (No space left on device)"),
             "backup message");
    r.expect(test::readFile(game) == whole, "save file unchanged after the failed backup");
    r.expect(!fs::exists(gameBackup), "no backup");
    std::size_t entries = 0;
    for (const auto& entry : fs::directory_iterator(mountPoint)) (void)entry, ++entries;
    r.expect(entries == 3, "no temporary file left behind");

    // Room for the backup, none for the holes under the 4-byte field: refused
    // before the first byte, the one-byte field in allocated data included.
    fs::remove(mountPoint / "spare");
    e.window.forgetTalk();
    e.actions.save();
    r.expect(e.window.messages.size() == 1 && contains(e.window.messages[0], "Nothing was saved") &&
                 contains(e.window.messages[0], "No space left on device"),
             "reserve message: " + (e.window.messages.empty() ? std::string() : u8(e.window.messages[0])));
    r.expect(test::readFile(game) == whole, "no value torn, none written");
    r.expect(test::readFile(gameBackup) == whole, "backup made");

    // Room again: the save goes through and keeps the first backup.
    fs::remove(mountPoint / "filler");
    e.window.forgetTalk();
    e.actions.save();
    Bytes expected = whole;
    expected[0x10] = 9;
    for (int i = 0; i < 4; ++i) expected[0x3FFE + i] = 0xFF;
    r.expect(e.window.signs.size() == 1 && e.window.messages.empty() && e.window.questions.empty(),
             "saved" + (e.window.messages.empty() ? std::string() : ": " + u8(e.window.messages[0])) +
                 (e.window.questions.empty() ? std::string() : ": " + u8(e.window.questions[0].text)));
    r.expect(test::readFile(game) == expected, "both values whole");
    r.expect(test::readFile(gameBackup) == whole, "first backup kept");

    // The blocks under the 4-byte field given back by another program and the
    // room taken again: the save that goes on anyway looks for holes afresh.
    {
      const int fd = ::open(game.c_str(), O_RDWR);
      const bool punched = fd >= 0 && ::fallocate(fd, FALLOC_FL_PUNCH_HOLE | FALLOC_FL_KEEP_SIZE, 0x3000, 0x2000) == 0;
      if (fd >= 0) ::close(fd);
      if (!punched) return r.text + "cannot punch a hole\n";
      const int filler = ::open((mountPoint / "filler").c_str(), O_WRONLY | O_CREAT, 0644);
      const Bytes chunk(4096, 2);
      while (::write(filler, chunk.data(), chunk.size()) > 0) {
      }
      ::close(filler);
    }
    const Bytes punched = test::readFile(game);
    e.window.forgetTalk();
    e.window.replies = {Answer::SaveAnyway};
    e.type(2, u"-2");
    e.actions.save();
    r.expect(e.window.questions.size() == 1, "asked about the change");
    r.expect(e.window.messages.size() == 1 && contains(e.window.messages[0], "the file system cannot hold the values"),
             "refused before the first byte, not written and put back: " + (e.window.messages.empty() ? std::string() : u8(e.window.messages[0])));
    r.expect(test::readFile(game) == punched, "nothing written into the hole");
    return r.text;
  });
  ASSERT_TRUE(child.exited) << "signal " << child.signal;
  if (child.text.rfind("skip:", 0) == 0) GTEST_SKIP() << child.text;
  EXPECT_EQ(child.text, "");
#endif
}

TEST_F(SaveTest, NamesComeFromTheNearestCloseLabel) {
  const EditorDescription shipped = buildEditorDescription(test::shippedLayoutBag());
  EXPECT_EQ(slotName(shipped, SlotKind::Field, 1, 0x6C2AD), u"\u201CSkill 1\u201D (offset 6C2AC)");
  EXPECT_EQ(slotName(shipped, SlotKind::Field, 14, 0x6C2AD + 13), u"\u201CSkill 11\u201D (offset 6C2B9)");
  const EditorDescription small = buildEditorDescription(smallBag());
  EXPECT_EQ(slotName(small, SlotKind::Field, 3, 0x31), u"the field at offset 30");
  EXPECT_EQ(slotName(small, SlotKind::Field, 3, std::nullopt), u"the field at address \u201C" u"30\u201D");
  EXPECT_EQ(slotName(small, SlotKind::Toggle, 1, 0x29), u"the tick box \u201CMax gold\u201D (offset 28)");
}

}  // namespace
}  // namespace savepane
