// A checksum's cost against one plain read of the same bytes: the save reads
// a checksum's range once in blocks, so each kind should stay within twice
// the read. The file sits in the page cache after the first run, which is
// the hard case (the read is then only a copy).
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "editor/Checksum.h"
#include "editor/SaveFileAccess.h"
#include "support/TempDir.h"

namespace {

using namespace savepane;

struct RangeFile {
  test::TempDir dir;
  std::filesystem::path path = dir / "big.sav";
  explicit RangeFile(std::size_t size) {
    std::vector<std::uint8_t> bytes(size);
    std::uint32_t s = 12345;
    for (auto& b : bytes) b = static_cast<std::uint8_t>((s = s * 1103515245u + 12345u) >> 16);
    test::writeFile(path, bytes);
  }
};

void BM_ReadOnce(benchmark::State& state) {
  const auto size = static_cast<std::size_t>(state.range(0));
  RangeFile f(size);
  SaveFileAccess file;
  file.open(savepane::test::nativeOf(f.path));
  std::vector<std::uint8_t> buffer(size);
  for (auto _ : state) {
    if (!file.readBytes(1, buffer)) state.SkipWithError("read failed");
    benchmark::DoNotOptimize(buffer.data());
  }
  file.close();
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * size));
}

void BM_Checksum(benchmark::State& state) {
  const auto size = static_cast<std::size_t>(state.range(0));
  const auto kind = static_cast<ChecksumKind>(state.range(1));
  RangeFile f(size);
  SaveFileAccess file;
  file.open(savepane::test::nativeOf(f.path));
  const ChecksumPlan plan{kind, 0, static_cast<std::int64_t>(size), 0};
  for (auto _ : state) {
    auto v = computeChecksum(file, plan);
    if (!v) state.SkipWithError("checksum failed");
    benchmark::DoNotOptimize(v);
  }
  file.close();
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * size));
  state.SetLabel(std::string(checksumKindName(kind)));
}

constexpr std::int64_t kRange = 16 << 20;

BENCHMARK(BM_ReadOnce)->Arg(kRange)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Checksum)
    ->ArgsProduct({{kRange},
                   {static_cast<int>(ChecksumKind::Sum8), static_cast<int>(ChecksumKind::Sum32Le),
                    static_cast<int>(ChecksumKind::Xor8), static_cast<int>(ChecksumKind::Crc16Ccitt),
                    static_cast<int>(ChecksumKind::Crc32), static_cast<int>(ChecksumKind::Adler32),
                    // The CRCs on registers of their own: slicing tables, no folding.
                    static_cast<int>(ChecksumKind::Crc16Modbus), static_cast<int>(ChecksumKind::Crc32Bzip2)}})
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
