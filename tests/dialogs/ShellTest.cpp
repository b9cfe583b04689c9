// The shell's "open" on Linux: what the opener gets. What the wrapper hands
// over is StandInPlatformTest.cpp's.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "dialogs/CommonDialog.h"
#include "runtime/core/Convert.h"
#include "runtime/ui/Shell.h"
#include "support/TempDir.h"

namespace savepane {
namespace {

// A stand-in opener first on PATH writes its argument count, its arguments
// (NUL-separated) and its working directory to a log.
class OpenerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::filesystem::create_directory(dir_ / "bin");
    opener_ = dir_ / "bin" / "xdg-open";
    log_ = dir_ / "log";
    // The script writes to a temporary name and then renames it, so the log appears only when
    // complete and the polling reader cannot catch half of it. For one argument a.txt the log
    // holds "1", a newline, the working directory, a newline, then a.txt and a NUL.
    std::ofstream(opener_) << "#!/bin/sh\n"
                              "{ printf '%s\\n' \"$#\"; pwd; printf '%s\\0' \"$@\"; } > \"$OPENER_LOG.tmp\"\n"
                              "mv \"$OPENER_LOG.tmp\" \"$OPENER_LOG\"\n";
    ::chmod(opener_.c_str(), 0755);
    // The old PATH stays behind the test's folder so that the script still finds mv, and it is
    // kept for TearDown because the environment is shared by every test in the process.
    const char* path = std::getenv("PATH");
    savedPath_ = path ? path : "";
    ::setenv("PATH", ((dir_ / "bin").string() + ":" + savedPath_).c_str(), 1);
    ::setenv("OPENER_LOG", log_.c_str(), 1);
  }
  void TearDown() override {
    ::setenv("PATH", savedPath_.c_str(), 1);
    ::unsetenv("OPENER_LOG");
  }

  // The log once the opener has written it, or "" after five seconds.
  std::string waitForLog() {
    for (int i = 0; i < 500; ++i) {
      std::ifstream in(log_, std::ios::binary);
      // Binary mode and the stream buffer iterator keep newlines and NULs exactly as the script
      // wrote them.
      if (in) return std::string(std::istreambuf_iterator<char>(in), {});
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return "";
  }

  test::TempDir dir_;
  std::filesystem::path opener_, log_;
  std::string savedPath_;
};

TEST_F(OpenerTest, FileTextArrivesAsOneArgumentAndRunsNothing) {
  // This file would come into being only if a shell interpreted one of the texts below, two of
  // which contain a touch command for it.
  const std::string marker = (dir_ / "pwned").string();
  const std::vector<std::string> texts = {
      "https://example.org/a?b=1&c=2",
      "; touch " + marker + " #",
      "$(touch " + marker + ") `touch " + marker + "` | > < * ? ' \" \\ \n{} ~",
      "-x --help",  // a leading dash stays the opener's one argument, too
  };
  CommonDialog dlg;
  for (const std::string& text : texts) {
    SCOPED_TRACE(text);
    // Without this, the wait below could return the log of the previous text.
    std::filesystem::remove(log_);
    const std::int32_t result = dlg.shell(fromUtf8(text));
    // ShellExecute reports success with a value above 32; smaller values are error codes.
    EXPECT_GT(result, 32);
    const std::string log = waitForLog();
    std::string cwd(4096, '\0');
    ASSERT_NE(::getcwd(cwd.data(), cwd.size()), nullptr);
    // The buffer is cut at the terminating NUL, or its padding would become part of the expected
    // log.
    cwd.resize(std::strlen(cwd.c_str()));
    // The NUL is added as a one-character string because appending the literal "\0" would add
    // nothing. The leading 1 shows that spaces, quotes and the newline did not split the text.
    EXPECT_EQ(log, "1\n" + cwd + "\n" + text + std::string(1, '\0'));
  }
  EXPECT_FALSE(std::filesystem::exists(marker));
}

TEST_F(OpenerTest, WorkingDirectoryAndFailures) {
  const auto work = dir_ / "work";
  std::filesystem::create_directory(work);
  // The empty parameter string adds no argument, so the count stays 1, and the opener starts in
  // the given directory.
  EXPECT_GT(ShellExecuteA(0, "open", "a.txt", "", work.c_str(), 5), 32);
  EXPECT_EQ(waitForLog(), "1\n" + work.string() + "\na.txt" + std::string(1, '\0'));
  std::filesystem::remove(log_);
  EXPECT_GT(ShellExecuteA(0, nullptr, "b.txt", nullptr, nullptr, 5), 32);  // no verb: open
  EXPECT_NE(waitForLog().find("b.txt"), std::string::npos);
  std::filesystem::remove(log_);
  EXPECT_GT(ShellExecuteA(0, "Open", "c.txt", "", "", 5), 32);  // a verb matches in any case
  EXPECT_NE(waitForLog().find("c.txt"), std::string::npos);

  std::filesystem::remove(log_);
  struct Case {
    const char* verb;
    const char* file;
    const char* directory;
    std::int32_t expected;
  };
  const std::string missing = (dir_ / "missing").string();
  // Two verbs other than open, an empty file name and a directory that does not exist, each with
  // its own error code.
  for (const Case& c : {Case{"print", "a.txt", "", SE_ERR_NOASSOC}, Case{"edit", "a.txt", "", SE_ERR_NOASSOC},
                        Case{"open", "", "", SE_ERR_FNF}, Case{"open", "a.txt", missing.c_str(), SE_ERR_PNF}}) {
    SCOPED_TRACE(std::string(c.verb) + " " + c.file + " " + c.directory);
    EXPECT_EQ(ShellExecuteA(0, c.verb, c.file, "", c.directory, 5), c.expected);
  }
  // The opener runs on its own after the call returns, so a wrongly started one needs time to
  // write its log before its absence proves anything.
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  EXPECT_FALSE(std::filesystem::exists(log_));  // none of them started the opener

  // PATH is narrowed to the now empty folder as well, or an xdg-open installed on the machine
  // would be found instead.
  std::filesystem::remove(opener_);
  ::setenv("PATH", (dir_ / "bin").c_str(), 1);
  EXPECT_EQ(ShellExecuteA(0, "open", "a.txt", "", "", 5), SE_ERR_NOASSOC);
}

}  // namespace
}  // namespace savepane
