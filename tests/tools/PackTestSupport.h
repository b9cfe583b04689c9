#pragma once
// Helpers for the authoring tool's tests: running a command in-process,
// synthetic program images and editors made with the project's own writer.
#include <sstream>
#include <string>
#include <vector>

#include "payload/PayloadReader.h"
#include "payload/PayloadWriter.h"
#include "runtime/core/PropertyBagContents.h"
#include "support/TempDir.h"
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

// Stands in for a program image: any bytes without a payload trailer, the
// last one a zero fill byte.
inline Bytes programImage(std::size_t size = 4096) {
  Bytes image(size);
  for (std::size_t i = 0; i < size; ++i) image[i] = static_cast<std::uint8_t>((i * 7 + 3) & 0x7F);
  image[0] = 0x7F;
  image[1] = 'E';
  image[2] = 'L';
  image[3] = 'F';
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

}  // namespace savepane::test
