// Writes the picture fuzzer's seeds: a whole picture of every format and
// each broken picture of the tests' table.
#include <filesystem>
#include <fstream>

#include "support/PictureSamples.h"

namespace pictures = savepane::test::pictures;

static void save(const std::filesystem::path& p, const pictures::Bytes& b) {
  std::ofstream out(p, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(b.data()), static_cast<std::streamsize>(b.size()));
}

int main(int argc, char** argv) {
  if (argc != 2) return 2;
  const std::filesystem::path dir = argv[1];
  std::filesystem::create_directories(dir);
  save(dir / "bmp", pictures::bmp(9, 7));
  save(dir / "ico", pictures::ico(16, 16));
  save(dir / "cur", pictures::cur(16, 16));
  save(dir / "ico-png", pictures::iconOf(pictures::png(8, 8), 8, 8, 1));
  save(dir / "png", pictures::png(9, 7));
  save(dir / "gif", pictures::gif(9, 7));
  save(dir / "jpeg", pictures::jpeg(9, 7));
  save(dir / "wmf", pictures::placeableWmf(9, 7));
  save(dir / "emf", pictures::emf(9, 7));
  int n = 0;
  for (const auto& broken : pictures::brokenPictures()) save(dir / ("broken-" + std::to_string(++n)), broken.bytes);
  return 0;
}
