// Open and save with the shipped layout (25 one-byte record-relative fields,
// stride 25, 19 records) against a small and a huge save file. Both actions
// touch only their slots' bytes (the open remembers just those, the save
// compares, reserves, writes and flushes just those), so the two sizes must
// cost the same. The session's one backup copy is made before timing starts.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <string>

#include "editor/EditorActions.h"
#include "editor/EditorDescription.h"
#include "support/ShippedLayout.h"
#include "support/TempDir.h"
#include "tests/editor/PlainWindow.h"

namespace {

using namespace savepane;

// Sparse: ftruncate allocates no blocks, so 4 GiB costs no disk.
bool makeSparse(const std::filesystem::path& p, std::int64_t size) {
  const int fd = ::open(p.c_str(), O_RDWR | O_CREAT | O_TRUNC, 0644);
  if (fd < 0) return false;
  const bool ok = ::ftruncate(fd, static_cast<off_t>(size)) == 0;
  ::close(fd);
  return ok;
}

void BM_OpenAndSave(benchmark::State& state) {
  const std::int64_t size = state.range(0);
  test::TempDir dir;
  const auto path = dir / "game.sav";
  if (!makeSparse(path, size)) {
    state.SkipWithError("cannot make the sparse save file");
    return;
  }
  const EditorDescription description = buildEditorDescription(test::shippedLayoutBag());
  test::PlainWindow window(description);
  window.defaultAnswer = Answer::BackUp;  // the 4 GiB file asks once; its holes stay holes
  EditorActions actions(description, window);
  window.attach(&actions);
  window.answers.push_back(savepane::test::nativeOf(path));
  actions.open();
  actions.save();  // the session's backup
  const bool saveOnly = state.range(1) != 0;
  int record = 0;
  for (auto _ : state) {
    if (!saveOnly) {
      window.answers.push_back(savepane::test::nativeOf(path));
      actions.open();
    }
    window.selectRecord(record);
    record = (record + 7) % 19;
    window.text[1] = u"99";
    actions.save();
    benchmark::DoNotOptimize(window.text[25]);
  }
  if (window.text[1] != u"99" || !window.messages.empty() ||
      window.signs.size() != static_cast<std::size_t>(state.iterations()) + 1)
    state.SkipWithError("the save did not go through");
  state.SetLabel(std::string(size >= (std::int64_t{1} << 30) ? "4 GiB sparse" : "1 MiB") +
                 (saveOnly ? ", save" : ", open and save"));
}

BENCHMARK(BM_OpenAndSave)
    ->ArgsProduct({{std::int64_t{1} << 20, std::int64_t{4} << 30}, {0, 1}})
    ->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
