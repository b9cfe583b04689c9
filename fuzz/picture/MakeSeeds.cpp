// Writes the picture fuzzer's seeds: a whole picture of every format and
// each broken picture of the tests' table.
#include <filesystem>

#include "support/PictureSamples.h"
#include "support/TempDir.h"

namespace pictures = savepane::test::pictures;
using savepane::test::writeFile;

int main(int argc, char** argv) {
  if (argc != 2) return 2;
  const std::filesystem::path dir = argv[1];
  std::filesystem::create_directories(dir);
  writeFile(dir / "bmp", pictures::bmp(9, 7));
  writeFile(dir / "ico", pictures::ico(16, 16));
  writeFile(dir / "cur", pictures::cur(16, 16));
  writeFile(dir / "ico-png", pictures::iconOf(pictures::png(8, 8), 8, 8, 1));
  writeFile(dir / "png", pictures::png(9, 7));
  writeFile(dir / "gif", pictures::gif(9, 7));
  writeFile(dir / "jpeg", pictures::jpeg(9, 7));
  writeFile(dir / "wmf", pictures::placeableWmf(9, 7));
  writeFile(dir / "emf", pictures::emf(9, 7));
  int n = 0;
  for (const auto& broken : pictures::brokenPictures()) writeFile(dir / ("broken-" + std::to_string(++n)), broken.bytes);
  return 0;
}
