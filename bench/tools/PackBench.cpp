// The authoring tool's text work on an editor of the shipped size: reading a
// description, writing one, and checking an editor.
#include <benchmark/benchmark.h>

#include <fstream>
#include <iterator>

#include "support/ShippedLayout.h"
#include "tools/pack/DescriptionParser.h"
#include "tools/pack/DescriptionPrinter.h"
#include "tools/pack/Problems.h"

namespace {

using namespace savepane;

// Binary mode keeps the line ends as stored, so the text has the file's own length. A file that
// does not open gives an empty text.
std::string demoText() {
  std::ifstream in(SAVEPANE_DEMO_DESCRIPTION, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Answers every path with no picture, so the parse timing includes no picture file reads.
const pack::PictureLoader kNoPictures = [](const std::string&) { return std::nullopt; };

void BM_ParseDemoDescription(benchmark::State& state) {
  const std::string text = demoText();
  for (auto _ : state) {
    auto d = pack::parseDescription(text, "demo.spd", kNoPictures);
    benchmark::DoNotOptimize(d);
  }
  // Bytes over all passes, from which the library works out a rate: 100 passes over 2000 bytes
  // report 200000.
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_ParseDemoDescription);

void BM_PrintShippedLayout(benchmark::State& state) {
  pack::Description d;
  d.entries = test::shippedLayoutBag().entries();
  // One string for each entry, built outside the loop like the bag, so that only the printing is
  // timed.
  const std::vector<std::string> noFiles(d.entries.size());
  for (auto _ : state) {
    auto text = pack::printDescription(d, noFiles);
    benchmark::DoNotOptimize(text);
  }
}
BENCHMARK(BM_PrintShippedLayout);

void BM_CheckShippedLayout(benchmark::State& state) {
  const PropertyBagContents bag = test::shippedLayoutBag();
  for (auto _ : state) {
    auto problems = pack::findProblems(bag, std::int64_t{1} << 20);
    benchmark::DoNotOptimize(problems);
  }
}
BENCHMARK(BM_CheckShippedLayout);

}  // namespace

BENCHMARK_MAIN();
