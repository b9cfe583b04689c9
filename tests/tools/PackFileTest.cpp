// The pack tool's file layer on each platform: which names are one file,
// what an input may be, and that an output appears whole or not at all.
#include <gtest/gtest.h>

#include <map>

#include "PackTestSupport.h"
#include "tools/pack/FileIo.h"
#include "tools/pack/InputFile.h"
#include "tools/pack/OutputFile.h"

namespace savepane::test {
namespace {

// Drives the file layer inside temporary folders and judges it from outside: by error text, by
// file identity and by what a folder holds afterwards. The first test asks outputOverInput about
// one input under several spellings, the second opens inputs and reads ranges of them, and the
// third copies from an opened InputFile into an OutputFile and commits it. Within a test one error
// string is handed to call after call, so its text has to be checked right after the call that
// failed.
TEST(PackFiles, OutputOverInputKnowsAFileUnderEveryName) {
  TempDir dir;
  writeFile(dir / "in", {1, 2, 3});
  // Same bytes as in, yet expected to be no clash: content must not decide.
  writeFile(dir / "other", {1, 2, 3});
  std::filesystem::create_directory(dir / "sub");
  // A hard link has a path of its own, so tidying up paths cannot show that it is the same file.
  std::filesystem::create_hard_link(dir / "in", dir / "link");
#ifdef _WIN32
  const bool caseBlind = true;
#else
  const bool caseBlind = false;
#endif
  const struct {
    std::filesystem::path output;
    bool clash;
  } cases[] = {
      {dir / "in", true},         {dir.path() / "." / "in", true}, {dir / "sub" / ".." / "in", true},
      {dir / "link", true},       {dir / "IN", caseBlind},         {dir / "other", false},
      {dir / "missing", false},   {dir / "sub", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.output.string());
    const auto clash = pack::outputOverInput(c.output, {{dir / "in", "the description"}});
    ASSERT_EQ(clash.has_value(), c.clash);
    if (clash) { EXPECT_NE(clash->find("the output is the description"), std::string::npos) << *clash; }
  }
}

TEST(PackFiles, InputFileReadsOnlyRegularFiles) {
  TempDir dir;
  writeFile(dir / "in", {1, 2, 3, 4, 5});
  writeFile(dir / "other", {1, 2, 3, 4, 5});
  std::filesystem::create_hard_link(dir / "in", dir / "link");
  std::filesystem::create_directory(dir / "sub");
  std::string error;
  auto in = pack::InputFile::open(dir / "in", error);
  ASSERT_TRUE(in) << error;
  EXPECT_EQ(in->size(), 5u);
  Bytes middle(3);
  ASSERT_TRUE(in->readAt(1, middle, error)) << error;
  EXPECT_EQ(middle, (Bytes{2, 3, 4}));
  // Bytes 3 to 5 are asked for and the file ends after byte 4, so the read fails as a whole
  // instead of returning two bytes.
  EXPECT_FALSE(in->readAt(3, middle, error));
  EXPECT_NE(error.find("the file became shorter"), std::string::npos) << error;

  const auto link = pack::InputFile::open(dir / "link", error);
  const auto other = pack::InputFile::open(dir / "other", error);
  ASSERT_TRUE(link && other) << error;
  // An inode number is unique only within its device, so both must agree.
  EXPECT_TRUE(link->device() == in->device() && link->inode() == in->inode());
  EXPECT_FALSE(other->device() == in->device() && other->inode() == in->inode());

  EXPECT_FALSE(pack::InputFile::open(dir / "sub", error));
  EXPECT_NE(error.find("sub: a directory, not a regular file"), std::string::npos) << error;
  EXPECT_FALSE(pack::InputFile::open(dir / "missing", error));
  EXPECT_NE(error.find("missing: "), std::string::npos) << error;
#ifdef _WIN32
  EXPECT_FALSE(pack::InputFile::open("NUL", error));
  EXPECT_NE(error.find("NUL: a character device, not a regular file"), std::string::npos) << error;
#endif
}

TEST(PackFiles, OutputFileWritesAllOrNothing) {
  for (auto temporary : {pack::OutputFile::Temporary::Unnamed, pack::OutputFile::Temporary::Named}) {
    SCOPED_TRACE(temporary == pack::OutputFile::Temporary::Named ? "named" : "unnamed");
    TempDir dir;
    ASSERT_NO_FATAL_FAILURE(dropOutputBeforeCommit(dir.path(), temporary));

    std::string error;
    writeFile(dir / "source", {7, 6, 5, 4});
    {
      const auto source = pack::InputFile::open(dir / "source", error);
      ASSERT_TRUE(source) << error;
      auto out = pack::OutputFile::create(dir / "target", 0644, error, temporary);
      ASSERT_TRUE(out) << error;
      // write gives 4, 5, and copyFrom takes two bytes from offset 1 of 7, 6, 5, 4, which are 6,
      // 5. The chain stops at the first failure, leaving that step's message in error.
      ASSERT_TRUE(out->write(Bytes{4, 5}, error) && out->copyFrom(*source, 1, 2, error) && out->commit(error))
          << error;
      EXPECT_EQ(out->written(), 4u);
    }
    // The whole folder is compared, so a temporary file left behind fails too.
    EXPECT_EQ(folderContents(dir.path()),
              (std::map<std::string, Bytes>{{"target", {4, 5, 6, 5}}, {"source", {7, 6, 5, 4}}}));

    EXPECT_FALSE(pack::OutputFile::create(dir / "no" / "target", 0644, error, temporary));
    EXPECT_NE(error.find("cannot create a file in"), std::string::npos) << error;
  }
}

}  // namespace
}  // namespace savepane::test
