#pragma once
// Helpers for the authoring tool's tests: running a command in-process,
// synthetic program images, editors made with the project's own writer and
// the first steps of an all-or-nothing output.
#include <gtest/gtest.h>

#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "payload/PayloadReader.h"
#include "payload/PayloadWriter.h"
#include "runtime/core/PropertyBagContents.h"
#include "support/TempDir.h"
#include "tools/pack/OutputFile.h"
#include "tools/pack/PackTool.h"

namespace savepane::test {

using Bytes = std::vector<std::uint8_t>;

struct PackRun {
  int status = -1;
  std::string out, err;
};

inline PackRun pack(const std::vector<std::string>& args) {
  std::ostringstream out, err;
  PackRun r;
  r.status = pack::runPack(args, out, err);
  r.out = out.str();
  r.err = err.str();
  return r;
}

// Stands in for a program image: the start of a 64-bit little-endian ELF
// executable's header, then any bytes without a payload trailer, the last one
// a zero fill byte.
inline Bytes programImage(std::size_t size = 4096) {
  Bytes image(size);
  for (std::size_t i = 0; i < size; ++i) image[i] = static_cast<std::uint8_t>((i * 7 + 3) & 0x7F);
  const std::uint8_t ident[] = {0x7F, 'E', 'L', 'F', 2, 1, 1, 0};
  std::copy(std::begin(ident), std::end(ident), image.begin());
  image[16] = 2;  // e_type: an executable
  image[17] = 0;
  image.back() = 0;
  return image;
}

inline Bytes payloadBehind(const std::filesystem::path& editor) {
  auto located = locatePayload(readFile(editor));
  return located ? located->bytes : Bytes{};
}

inline std::string readText(const std::filesystem::path& p) {
  const Bytes b = readFile(p);
  return std::string(b.begin(), b.end());
}

inline void writeText(const std::filesystem::path& p, const std::string& text) {
  writeFile(p, Bytes(text.begin(), text.end()));
}

// Building a broken description (written to `file` in a fresh folder) fails
// with a message that starts with its file, line and column and holds
// `message`, and writes no editor.
inline void expectBuildRefused(const std::string& file, const std::string& text, int line, int column,
                               const std::string& message) {
  TempDir dir;
  writeFile(dir / "program", programImage());
  writeText(dir / file, text);
  const PackRun r =
      pack({"build", (dir / file).string(), "-o", (dir / "editor").string(), "--program", (dir / "program").string()});
  EXPECT_EQ(r.status, 1);
  const std::string where = (dir / file).string() + ":" + std::to_string(line) + ":" + std::to_string(column) + ": ";
  EXPECT_EQ(r.err.rfind(where, 0), 0u) << r.err;
  EXPECT_NE(r.err.find(message), std::string::npos) << r.err;
  EXPECT_FALSE(std::filesystem::exists(dir / "editor"));
}

// Every file in a folder by name, with its bytes.
inline std::map<std::string, Bytes> folderContents(const std::filesystem::path& dir) {
  std::map<std::string, Bytes> s;
  for (const auto& e : std::filesystem::directory_iterator(dir)) s[e.path().filename().string()] = readFile(e.path());
  return s;
}

// A three-byte target, and an output over it written to and dropped before
// its commit: the folder still holds the target alone, as it was.
inline void dropOutputBeforeCommit(const std::filesystem::path& dir, pack::OutputFile::Temporary temporary) {
  writeFile(dir / "target", {1, 2, 3});
  std::string error;
  {
    auto discarded = pack::OutputFile::create(dir / "target", 0644, error, temporary);
    ASSERT_TRUE(discarded) << error;
    ASSERT_TRUE(discarded->write(Bytes{9, 9}, error)) << error;
  }
  EXPECT_EQ(folderContents(dir), (std::map<std::string, Bytes>{{"target", {1, 2, 3}}}));
}

}  // namespace savepane::test
