// What savepane-pack does with hostile inputs and outputs: it never replaces
// one of its inputs, never waits on a special file, accepts only real program
// images, and a killed build leaves the folder as it was.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <future>
#include <map>

#include "PackTestSupport.h"
#include "support/ShippedLayout.h"
#include "tools/pack/OutputFile.h"

namespace savepane::test {
namespace {

using Snapshot = std::map<std::string, Bytes>;  // name -> bytes ("" for what is not a regular file)

// In one read: the byte-wise reader is slow on megabytes in a sanitized build.
Bytes readWhole(const std::filesystem::path& p) {
  // The size is taken first and the whole file is read into a buffer of that size, so the file
  // must not change between the two steps. An empty file gives an empty vector.
  Bytes b(std::filesystem::file_size(p));
  std::ifstream in(p, std::ios::binary);
  in.read(reinterpret_cast<char*>(b.data()), static_cast<std::streamsize>(b.size()));
  return b;
}

// Lists one level only: a subfolder appears by name with empty bytes and its content is not
// visited. Comparing two snapshots therefore shows added, removed and changed files in the folder
// itself.
Snapshot snapshot(const std::filesystem::path& dir) {
  Snapshot s;
  // is_regular_file() follows links, so a symlink to a regular file needs the separate
  // is_symlink() test to be left unread. A FIFO must not be opened here, since reading it would
  // block the test itself.
  for (const auto& e : std::filesystem::directory_iterator(dir))
    s[e.path().filename().string()] = e.is_regular_file() && !e.is_symlink() ? readWhole(e.path()) : Bytes{};
  return s;
}

// ASSERT_EQ returns from this helper alone; the calling test is marked failed but goes on running.
void makeFifo(const std::filesystem::path& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0600), 0); }

// A Windows program's headers: MZ, e_lfanew, the PE signature and a file
// header with the given characteristics.
Bytes peImage(std::uint16_t characteristics, bool signature = true) {
  // The zero fill matters: fields not set below read as zero, including the upper three bytes of
  // e_lfanew.
  Bytes image(1024, 0);
  image[0] = 'M';
  image[1] = 'Z';
  // e_lfanew is a little-endian 32-bit value at 0x3C, so this single byte puts the PE header at
  // 0x80.
  image[0x3C] = 0x80;
  if (signature) {
    image[0x80] = 'P';
    image[0x81] = 'E';
  }
  // The characteristics sit 22 bytes past the PE header's start: 4 bytes of signature plus 18 into
  // the file header. They are stored low byte first, so 0x2002 becomes 0x02 at 0x96 and 0x20 at
  // 0x97.
  image[0x80 + 22] = static_cast<std::uint8_t>(characteristics);
  image[0x80 + 23] = static_cast<std::uint8_t>(characteristics >> 8);
  return image;
}

// Overwrites the first bytes of its own copy and keeps the length. The head must not be longer
// than the image, because std::copy does not check.
Bytes withHead(Bytes image, std::initializer_list<std::uint8_t> head) {
  std::copy(head.begin(), head.end(), image.begin());
  return image;
}

// Runs the command in-process, but gives up on it after a second (it would
// be waiting in open() on a FIFO): a writer is then attached so that it can
// return, and the case fails.
PackRun packWithin1s(const std::vector<std::string>& args, const std::vector<std::filesystem::path>& fifos) {
  // launch::async forces a real thread; a deferred task would never become ready in wait_for. The
  // arguments are captured by copy, so the thread does not depend on the caller's vector.
  auto run = std::async(std::launch::async, [args] { return pack(args); });
  if (run.wait_for(std::chrono::seconds(1)) == std::future_status::ready) return run.get();
  ADD_FAILURE() << "still running after a second";
  // On Linux, opening a FIFO with O_RDWR does not block and counts as a writer, which releases a
  // reader stuck in open(); closing it again lets that reader see end of file. Without O_CREAT, a
  // path that does not exist is not created. The release is needed because get() below, and the
  // future's destructor, would otherwise wait forever.
  for (const auto& f : fifos) ::close(::open(f.c_str(), O_RDWR | O_NONBLOCK));
  return run.get();
}

// Each case gets a fresh folder, and the run must exit with 1, name the reason and leave the
// folder's snapshot unchanged. The output is also aimed at an input through a symlink, a hard link
// and a path with an extra "./", so comparing path text would not be enough to pass.
TEST(PackSafety, RefusesWithoutTouchingAnything) {
  struct Case {
    const char* name;
    // nullptr makes an empty function, which the loop tests for before calling.
    std::function<void(const TempDir&)> setUp;  // beyond the common files
    // The sign is replaced only at the start of an argument: "@/prog" becomes the folder's path
    // plus "/prog", while "/dev/zero" and "-o" pass through as they are.
    std::vector<std::string> args;              // "@" stands for the scratch folder
    // A fragment to be found anywhere in the error text, not the whole message.
    const char* expected;
  };
  // Common files: ed.spd (names pic.png), pic.png, prog (a program), editor (a finished one).
  const Case cases[] = {
      {"output is the description", nullptr, {"build", "@/ed.spd", "-o", "@/ed.spd", "--program", "@/prog"},
       "the output is the description"},
      {"output is the program", nullptr, {"build", "@/ed.spd", "-o", "@/prog", "--program", "@/prog"},
       "the output is the program image"},
      {"output links to the description",
       [](const TempDir& d) { std::filesystem::create_symlink(d / "ed.spd", d / "link"); },
       {"build", "@/ed.spd", "-o", "@/link", "--program", "@/prog"}, "the output is the description"},
      {"output is a hard link of the program",
       [](const TempDir& d) { std::filesystem::create_hard_link(d / "prog", d / "prog2"); },
       {"build", "@/ed.spd", "-o", "@/prog2", "--program", "@/prog"}, "the output is the program image"},
      {"output is a picture", nullptr, {"build", "@/ed.spd", "-o", "@/pic.png", "--program", "@/prog"},
       "the output is a picture file"},
      {"port onto its source", nullptr, {"port", "@/editor", "-o", "@/editor", "--program", "@/prog"},
       "the output is the editor to port"},
      {"port onto the program", nullptr, {"port", "@/editor", "-o", "@/./prog", "--program", "@/prog"},
       "the output is the program image"},
      {"dump onto its editor", nullptr, {"dump", "@/editor", "-o", "@/editor"}, "the output is the editor"},
      {"FIFO description", [](const TempDir& d) { makeFifo(d / "fifo"); },
       {"build", "@/fifo", "-o", "@/out", "--program", "@/prog"}, "fifo: a FIFO, not a regular file"},
      {"FIFO program", [](const TempDir& d) { makeFifo(d / "fifo"); },
       {"build", "@/ed.spd", "-o", "@/out", "--program", "@/fifo"}, "fifo: a FIFO, not a regular file"},
      {"FIFO picture",
       [](const TempDir& d) {
         // The description is a regular file here; the FIFO is reached only through the picture it
         // names.
         makeFifo(d / "fifo");
         writeText(d / "fifo.spd", "formico picture \"fifo\"\n");
       },
       {"build", "@/fifo.spd", "-o", "@/out", "--program", "@/prog"}, "a FIFO, not a regular file"},
      {"FIFO editor to port", [](const TempDir& d) { makeFifo(d / "fifo"); },
       {"port", "@/fifo", "-o", "@/out", "--program", "@/prog"}, "a FIFO, not a regular file"},
      {"directory program", [](const TempDir& d) { std::filesystem::create_directory(d / "sub"); },
       {"build", "@/ed.spd", "-o", "@/out", "--program", "@/sub"}, "sub: a directory, not a regular file"},
      {"device program", nullptr, {"build", "@/ed.spd", "-o", "@/out", "--program", "/dev/zero"},
       "/dev/zero: a character device, not a regular file"},
      {"garbage program ending in zero",
       [](const TempDir& d) { writeFile(d / "junk", withHead(Bytes(5000, 0), {0xDE, 0xAD, 0xBE, 0xEF})); },
       {"build", "@/ed.spd", "-o", "@/out", "--program", "@/junk"},
       "not a program image for Linux or Windows: found neither an ELF nor a PE program (it begins with DE AD BE EF"},
      {"garbage program to port onto",
       [](const TempDir& d) { writeFile(d / "junk", Bytes(5000, 0)); },
       {"port", "@/editor", "-o", "@/out", "--program", "@/junk"}, "found neither an ELF nor a PE program"},
      {"script program",
       [](const TempDir& d) { writeFile(d / "sh", withHead(Bytes(64, 0), {'#', '!', '/', 'b'})); },
       {"build", "@/ed.spd", "-o", "@/out", "--program", "@/sh"}, "found a script"},
      {"ELF object file",
       [](const TempDir& d) {
         Bytes o = programImage();
         o[16] = 1;  // e_type: relocatable
         writeFile(d / "obj", o);
       },
       {"build", "@/ed.spd", "-o", "@/out", "--program", "@/obj"}, "found an ELF relocatable object"},
      {"ELF of no known class",
       [](const TempDir& d) {
         // Byte 4 of an ELF header is its class, where 1 means 32-bit and 2 means 64-bit.
         Bytes o = programImage();
         o[4] = 9;
         writeFile(d / "odd", o);
       },
       {"build", "@/ed.spd", "-o", "@/out", "--program", "@/odd"}, "found an ELF header of unknown class 9"},
      {"DOS program", [](const TempDir& d) { writeFile(d / "dos", peImage(0x0002, false)); },
       {"build", "@/ed.spd", "-o", "@/out", "--program", "@/dos"}, "found an MZ header without a PE signature"},
      {"Windows DLL", [](const TempDir& d) { writeFile(d / "dll", peImage(0x2002)); },
       {"build", "@/ed.spd", "-o", "@/out", "--program", "@/dll"}, "found a Windows DLL"},
      {"PE header past the end",
       [](const TempDir& d) {
         Bytes pe = peImage(0x0002);
         // This is the second byte of e_lfanew, so the offset becomes 16512 in an image of 1024
         // bytes. The rest of the headers stay those of an ordinary program.
         pe[0x3D] = 0x40;  // e_lfanew 0x4080
         writeFile(d / "cut", pe);
       },
       {"build", "@/ed.spd", "-o", "@/out", "--program", "@/cut"}, "PE header lies outside the file"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    writeText(dir / "ed.spd", "caption text \"x\"\nformico picture \"pic.png\"\n");
    writeFile(dir / "pic.png", {0x89, 'P', 'N', 'G', 1, 2, 3});
    writeFile(dir / "prog", programImage());
    writeFile(dir / "editor", appendPayload(programImage(), shippedLayoutBag().encode()));
    if (c.setUp) c.setUp(dir);
    std::vector<std::string> args;
    for (std::string a : c.args) {
      if (a[0] == '@') a = dir.path().string() + a.substr(1);
      args.push_back(a);
    }
    // Taken after setUp, so links, FIFOs and folders made by the case are part of the state that
    // must survive.
    const Snapshot before = snapshot(dir.path());
    // The FIFO path is passed for all cases, including those that make none; it is used only if
    // the run hangs.
    const PackRun r = packWithin1s(args, {dir / "fifo"});
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find(c.expected), std::string::npos) << r.err;
    EXPECT_EQ(snapshot(dir.path()), before);
  }
}

TEST(PackSafety, BuildsOnAWindowsProgram) {
  TempDir dir;
  writeText(dir / "ed.spd", "caption text \"x\"\n");
  // 0x0102 has the executable bit 0x0002 set and the DLL bit 0x2000 clear, unlike the DLL case
  // above.
  writeFile(dir / "prog.exe", peImage(0x0102));
  const PackRun r = pack({"build", (dir / "ed.spd").string(), "-o", (dir / "out.exe").string(), "--program",
                          (dir / "prog.exe").string()});
  ASSERT_EQ(r.status, 0) << r.err;
  PropertyBagContents bag;
  bag.write("caption", RawValue::text(u"x"));
  // The expected file is put together without the tool: the program's bytes unchanged, then the
  // encoded bag. The whole output is compared, byte for byte.
  EXPECT_EQ(readFile(dir / "out.exe"), appendPayload(peImage(0x0102), bag.encode()));
}

bool folderHasUnnamedFiles(const std::filesystem::path& dir) {
  // O_TMPFILE creates a file without a directory entry, so this probe leaves nothing behind. It
  // fails where the file system does not support such files.
  const int fd = ::open(dir.c_str(), O_TMPFILE | O_WRONLY, 0600);
  if (fd < 0) return false;
  ::close(fd);
  return true;
}

// The tool run as its own process, made to kill itself once it has written
// killAfter bytes of its output.
int runKilledAfter(const std::vector<std::string>& args, std::uint64_t killAfter) {
  // The environment variable and the redirections are set in the child, so the test process keeps
  // its own.
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::setenv("SAVEPANE_PACK_TEST_KILL_AFTER", std::to_string(killAfter).c_str(), 1);
    const int null = ::open("/dev/null", O_WRONLY);
    ::dup2(null, 1);
    ::dup2(null, 2);
    std::vector<char*> argv{const_cast<char*>(SAVEPANE_PACK_EXE)};
    for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    // execv needs the list to end with a null pointer.
    argv.push_back(nullptr);
    ::execv(SAVEPANE_PACK_EXE, argv.data());
    ::_exit(127);
  }
  int status = 0;
  ::waitpid(pid, &status, 0);
  // This is the raw wait status, to be decoded with WIFSIGNALED and the like. A failed execv shows
  // as exit code 127, which callers do not mistake for a kill.
  return status;
}

TEST(PackSafety, AKilledBuildLeavesTheFolderAsItWas) {
  TempDir dir;
  // SIGKILL leaves a process no chance to clean up, so a temporary file with a name would stay in
  // the folder; one without a name vanishes with the process.
  if (!folderHasUnnamedFiles(dir.path())) GTEST_SKIP() << "the scratch folder's file system has no unnamed files";
  Bytes picture(3 << 20);
  for (std::size_t i = 0; i < picture.size(); ++i) picture[i] = static_cast<std::uint8_t>(i * 31 + 7);
  writeFile(dir / "big.bmp", picture);
  writeText(dir / "ed.spd", "caption text \"x\"\nformico picture \"big.bmp\"\n");
  writeFile(dir / "prog", programImage(256 << 10));
  const std::vector<std::string> args = {"build", (dir / "ed.spd").string(), "-o", (dir / "editor").string(),
                                         "--program", (dir / "prog").string()};
  // A finished build, to learn its size, then kept as the editor a killed
  // run must not disturb.
  ASSERT_EQ(pack(args).status, 0);
  const std::uint64_t size = std::filesystem::file_size(dir / "editor");
  const Snapshot before = snapshot(dir.path());
  // As offsets in the finished file, 0 and 1000 lie in the 262144-byte program, 267144 is 5000
  // bytes past it, 2359296 is 2 MiB past it, and the last is one byte short of the end.
  const std::uint64_t points[] = {0, 1000, (256 << 10) + 5000, (256 << 10) + (2 << 20), size - 1};
  for (std::uint64_t at : points) {
    SCOPED_TRACE(at);
    const int status = runKilledAfter(args, at);
    // Checked before the folder, because a run that finished normally from the same inputs could
    // leave the same bytes and pass the comparison.
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << status;
    EXPECT_EQ(snapshot(dir.path()), before);
  }
  // Killed before it ever had an output, none appears.
  std::filesystem::remove(dir / "editor");
  ASSERT_TRUE(WIFSIGNALED(runKilledAfter(args, 100000)));
  EXPECT_FALSE(std::filesystem::exists(dir / "editor"));
  // The earlier snapshot held four files, the editor among them. Three must remain; a leftover
  // temporary would make it four.
  EXPECT_EQ(snapshot(dir.path()).size(), before.size() - 1);
}

TEST(PackSafety, AKilledDumpLeavesNoneOfItsFiles) {
  TempDir dir;
  if (!folderHasUnnamedFiles(dir.path())) GTEST_SKIP() << "the scratch folder's file system has no unnamed files";
  PropertyBagContents bag;
  // The long caption gives the description enough bytes for the kill point to fall inside it: the
  // two pictures take 50 bytes each, 100 together.
  bag.write("Caption", RawValue::text(std::u16string(400, u'x')));
  bag.write("FormIco", RawValue::picture(Picture{Bytes(50, 1)}));
  bag.write("PicPicture1", RawValue::picture(Picture{Bytes(50, 2)}));
  writeFile(dir / "editor", appendPayload(programImage(), bag.encode()));
  // A folder of its own, empty at the start, so anything found in it afterwards came from the
  // dump.
  std::filesystem::create_directory(dir / "out");
  // Past both pictures, inside the description.
  const int status = runKilledAfter({"dump", (dir / "editor").string(), "-o", (dir / "out" / "ed.spd").string()}, 100);
  ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << status;
  // Even the pictures, whose bytes were already written in full, must not have appeared under
  // their names.
  EXPECT_TRUE(snapshot(dir / "out").empty());
}

TEST(PackSafety, OutputFileWritesAllOrNothingEitherWay) {
  for (auto temporary : {pack::OutputFile::Temporary::Unnamed, pack::OutputFile::Temporary::Named}) {
    SCOPED_TRACE(temporary == pack::OutputFile::Temporary::Named ? "named" : "unnamed");
    TempDir dir;
    // The helper's own assertions return only from the helper, so this wrapper is what stops the
    // test. It leaves a three-byte target behind, which the output below then replaces.
    ASSERT_NO_FATAL_FAILURE(dropOutputBeforeCommit(dir.path(), temporary));
    std::string error;
    auto out = pack::OutputFile::create(dir / "target", 0700, error, temporary);
    ASSERT_TRUE(out) << error;
    // The chain stops at the first step that fails, with its reason in error. Successive writes
    // append, giving 4, 5, 6.
    ASSERT_TRUE(out->write(Bytes{4, 5}, error) && out->write(Bytes{6}, error) && out->commit(error)) << error;
    // Comparing the whole folder also shows that no temporary file remains beside the target after
    // the commit.
    EXPECT_EQ(snapshot(dir.path()), (Snapshot{{"target", {4, 5, 6}}}));
    struct stat st {};
    ASSERT_EQ(::stat((dir / "target").c_str(), &st), 0);
    EXPECT_NE(st.st_mode & S_IXUSR, 0u);
  }
}

}  // namespace
}  // namespace savepane::test
