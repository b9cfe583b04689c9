// A backup killed part-way: what it leaves behind, and that the next backup
// of the file removes this program's own leftovers and nothing else.
#include "editor/Backup.h"

#include <fcntl.h>
#ifdef _WIN32
#include <windows.h>
#include <tlhelp32.h>
#else
#include <sys/file.h>
#include <unistd.h>

#include <csignal>
#endif

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "support/TempDir.h"
#ifndef _WIN32
#include "tests/editor/ForkedChild.h"
#endif

namespace savepane {
namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;
using Names = std::vector<std::string>;

// Directory iteration has no defined order, so the names are sorted; tests can then compare whole
// listings and rely on positions in them.
Names namesIn(const fs::path& dir) {
  Names out;
  for (const auto& entry : fs::directory_iterator(dir)) out.push_back(entry.path().filename().string());
  std::sort(out.begin(), out.end());
  return out;
}

// Byte i is (i * 31 + 7) mod 256: 7, 38, 69 and so on, with index 8 giving 255 and index 9
// wrapping to 30. Neighbouring bytes differ, so misplaced content shows up in a comparison.
Bytes pattern(std::size_t n) {
  Bytes b(n);
  for (std::size_t i = 0; i < n; ++i) b[i] = static_cast<std::uint8_t>(i * 31 + 7);
  return b;
}

#ifdef _WIN32
// Takes the first process listed that is neither id 0 nor this one; 0 comes back if there is none.
DWORD anotherRunningProcess() {
  HANDLE all = ::CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
  PROCESSENTRY32W p{};
  p.dwSize = sizeof p;
  DWORD found = 0;
  for (BOOL more = ::Process32FirstW(all, &p); more && !found; more = ::Process32NextW(all, &p))
    if (p.th32ProcessID != 0 && p.th32ProcessID != ::GetCurrentProcessId()) found = p.th32ProcessID;
  ::CloseHandle(all);
  return found;
}
#endif

// Hands back makeBackup's result, which the tests expect to be 0 on success. Only the POSIX branch
// passes an open descriptor of the save, and it stays open until makeBackup returns.
int backUp(const fs::path& save) {
#ifdef _WIN32
  return makeBackup(-1, test::nativeOf(save));
#else
  const int fd = ::open(save.c_str(), O_RDONLY | O_CLOEXEC);
  const int e = makeBackup(fd, test::nativeOf(save));
  ::close(fd);
  return e;
#endif
}

#ifndef _WIN32
TEST(BackupTest, AKilledBackupLeavesNothingOrWhatTheNextBackupRemoves) {
  test::TempDir dir;
  const fs::path save = dir / "game.sav", backup = dir / "game.sav.bak";
  const Bytes earlier{1, 2, 3}, bytes = pattern(3 << 20);
  test::writeFile(save, bytes);
  // O_TMPFILE fails where the file system cannot make unnamed files. On success the probe has no
  // directory entry, so closing it leaves nothing for the later listings to find.
  const int probe = ::open(dir.path().c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600);
  const bool unnamedFiles = probe >= 0;
  if (probe >= 0) ::close(probe);
  for (bool named : {false, true}) {
    SCOPED_TRACE(named ? "named temporary file" : "unnamed temporary file");
    if (!named && !unnamedFiles) continue;  // this file system has none
    test::writeFile(backup, earlier);
    // The interruption is set inside the child because SIGKILL would otherwise end the test
    // runner. The returned text arrives only if the kill never happened.
    const test::ChildReport r = test::runInChild([&] {
      interruptBackupsForTest(BackupInterruption{1 << 20, named});
      backUp(save);
      return std::string("the backup ran to its end");
    });
    ASSERT_FALSE(r.exited) << r.text;
    EXPECT_EQ(r.signal, SIGKILL);
    EXPECT_EQ(test::readFile(backup), earlier) << "the earlier backup stays whole";
    const Names left = namesIn(dir.path());
    if (named) {
      ASSERT_EQ(left.size(), 3u) << "the killed backup's copy is there";
      // A prefix sorts before longer names, so the leftover comes third, after game.sav and
      // game.sav.bak. rfind with position 0 tests for a prefix.
      EXPECT_EQ(left[2].rfind("game.sav.bak.tmp-", 0), 0u) << left[2];
    } else {
      EXPECT_EQ(left, (Names{"game.sav", "game.sav.bak"})) << "an unnamed file goes with its process";
    }
    ASSERT_EQ(backUp(save), 0);
    EXPECT_EQ(namesIn(dir.path()), (Names{"game.sav", "game.sav.bak"}));
    EXPECT_TRUE(test::readFile(backup) == bytes);
  }
}
#endif

TEST(BackupTest, TheNextBackupRemovesOnlyItsOwnLeftovers) {
  test::TempDir dir;
  const fs::path save = dir / "game.sav";
  test::writeFile(save, pattern(5000));
#ifdef _WIN32
  // By process: one that ended (no process has this id), and another that
  // runs, whose backup may still be going on.
  const std::string ended = "game.sav.bak.4294967290.tmp";
  const std::string running = "game.sav.bak." + std::to_string(anotherRunningProcess()) + ".tmp";
  const Names others{"game.sav.bak.12x.tmp", "game.sav.bak.tmp", "other.sav.bak.77.tmp", running};
#else
  // By lock: one no backup holds, and one a running backup holds.
  const std::string ended = "game.sav.bak.tmp-a1B2c3";
  const std::string running = "game.sav.bak.tmp-d4E5f6";
  // Near misses: seven characters after the dash instead of six, a different suffix, and another
  // save's leftover. The last entry differs from the removable one only by its lock.
  const Names others{"game.sav.bak.tmp-a1B2c3d", "game.sav.bak.backup", "other.sav.bak.tmp-a1B2c3", running};
#endif
  test::writeFile(dir / ended, {9});
  for (const std::string& name : others) test::writeFile(dir / name, {9});
#ifndef _WIN32
  // A flock belongs to the open file description, so this lock conflicts with one tried through
  // another open, even in the same process. It must stay held until the backup returns.
  const int held = ::open((dir / running).c_str(), O_RDONLY | O_CLOEXEC);
  ASSERT_EQ(::flock(held, LOCK_EX), 0);
#endif
  ASSERT_EQ(backUp(save), 0);
#ifndef _WIN32
  ::close(held);
#endif
  // Everything but the ended leftover must survive, beside the save and its new backup.
  Names expected = others;
  expected.push_back("game.sav");
  expected.push_back("game.sav.bak");
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(namesIn(dir.path()), expected);
}

}  // namespace
}  // namespace savepane
