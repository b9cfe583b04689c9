#include "runtime/core/FileTable.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <utility>
#ifndef _WIN32
#include <sys/stat.h>
#endif

#include "runtime/core/AppPaths.h"
#include "support/TempDir.h"

namespace savepane {
namespace {

using test::TempDir;

class FileTableTest : public ::testing::Test {
 protected:
  TempDir dir;
  FileTable table;
  std::filesystem::path make(const std::vector<std::uint8_t>& bytes) {
    const auto p = dir / "f.bin";
    test::writeFile(p, bytes);
    return p;
  }
};

TEST_F(FileTableTest, ReadsAndWritesLittleEndianAtOneBasedPositions) {
  const auto path = make({0x11, 0x22, 0x33, 0x44, 0x55});
  ASSERT_TRUE(table.open(1, test::nativeOf(path)));
  EXPECT_EQ(table.length(1), 5);
  EXPECT_EQ(table.read(1, 1, 1), 0x11u);
  EXPECT_EQ(table.read(1, 2, 2), 0x3322u);
  EXPECT_EQ(table.read(1, 4, 2), 0x55443322u);
  EXPECT_EQ(table.read(1, 1), std::nullopt);  // current position is now 6, past the end
  ASSERT_TRUE(table.seek(1, 4));
  EXPECT_EQ(table.read(1, 1), 0x44u);
  EXPECT_TRUE(table.write(1, 2, 0xBEEF, 1));
  EXPECT_TRUE(table.write(1, 1, 0x99));  // at the current position, 3
  table.close(1);
  table.close(1);  // harmless
  EXPECT_EQ(test::readFile(path), (std::vector<std::uint8_t>{0xEF, 0xBE, 0x99, 0x44, 0x55}));
}

TEST_F(FileTableTest, RefusesWhatWouldMisbehave) {
  const auto path = make({1, 2, 3});
  // Each refusal says why: the open action tells the user.
  const auto why = [&](const std::filesystem::path& p) {
    const OpenResult r = table.open(1, test::nativeOf(p));
    return std::pair(r.failure, r.code);
  };
  EXPECT_EQ(why((dir / "missing")), std::pair(OpenFailure::Missing, ENOENT));
  EXPECT_FALSE(std::filesystem::exists(dir / "missing"));  // opening never creates
  EXPECT_EQ(why(dir.path()), std::pair(OpenFailure::NotRegular, EISDIR));  // a folder is no file
#ifndef _WIN32  // Windows keeps no pipes in its file system
  ASSERT_EQ(::mkfifo((dir / "pipe").c_str(), 0600), 0);
  // Nor is a pipe, and opening it does not wait.
  EXPECT_EQ(why((dir / "pipe")), std::pair(OpenFailure::NotRegular, 0));
#endif
  ASSERT_TRUE(table.open(1, test::nativeOf(path)));
  EXPECT_FALSE(table.open(1, test::nativeOf(path)));  // number in use
  EXPECT_FALSE(table.open(0, test::nativeOf(path)));
  EXPECT_FALSE(table.open(512, test::nativeOf(path)));
  EXPECT_EQ(table.read(1, 2, 3), std::nullopt);  // second byte past the end
  EXPECT_EQ(table.read(1, 1, 0), std::nullopt);
  EXPECT_EQ(table.read(1, 3, 1), std::nullopt);  // no such width
  EXPECT_FALSE(table.seek(1, 0));
  EXPECT_EQ(table.read(2, 1, 1), std::nullopt);  // not open
  EXPECT_FALSE(table.write(2, 1, 0, 1));
}

TEST_F(FileTableTest, FallsBackToReadOnlyForTheRunningImage) {
  ASSERT_TRUE(table.open(1, test::nativeOf(ownExecutablePath())));
  EXPECT_FALSE(table.isWritable(1));
#ifdef _WIN32
  EXPECT_EQ(table.read(1, 2, 1), 0x5A4Du);  // "MZ"
#else
  EXPECT_EQ(table.read(1, 4, 1), 0x464C457Fu);  // "\x7FELF"
#endif
  EXPECT_FALSE(table.write(1, 1, 0, 1));
}

TEST_F(FileTableTest, PositionsBeyondFourGigabytes) {
  const auto path = dir / "sparse.bin";
  const std::int64_t size = (5LL << 30);
  test::writeFile(path, {});
  std::filesystem::resize_file(path, static_cast<std::uintmax_t>(size));  // sparse where the file system can
  ASSERT_TRUE(table.open(1, test::nativeOf(path)));
  const std::int64_t at = (4LL << 30) + 7;
  EXPECT_TRUE(table.write(1, 4, 0xCAFEBABE, at));
  EXPECT_EQ(table.read(1, 4, at), 0xCAFEBABEu);
  EXPECT_EQ(table.read(1, 1, size), 0u);
  EXPECT_EQ(table.read(1, 1, size + 1), std::nullopt);
}

TEST_F(FileTableTest, SerializedByteArrays) {
  const auto path = make(std::vector<std::uint8_t>(64, 0));
  ASSERT_TRUE(table.open(1, test::nativeOf(path)));
  ASSERT_TRUE(table.writeByteArray(1, {7, 8, 9}, 5));
  EXPECT_EQ(table.readByteArray(1, 5), (std::vector<std::uint8_t>{7, 8, 9}));
  // A count that runs past the end fails before anything is allocated for it.
  ASSERT_TRUE(table.write(1, 4, 0xFFFFFFF0u, 9));
  EXPECT_EQ(table.readByteArray(1, 5), std::nullopt);
  // Another VARTYPE, or two dimensions, is not a byte array.
  ASSERT_TRUE(table.write(1, 4, 0x00010008u, 20));
  EXPECT_EQ(table.readByteArray(1, 20), std::nullopt);
  ASSERT_TRUE(table.write(1, 4, 0x00022011u, 20));
  EXPECT_EQ(table.readByteArray(1, 20), std::nullopt);
}

}  // namespace
}  // namespace savepane
