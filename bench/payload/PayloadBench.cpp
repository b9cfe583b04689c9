// Decoding a payload of the size finished editors carry, and looking names up.
#include <benchmark/benchmark.h>

#include "runtime/core/PropertyBagContents.h"
#include "ShippedSizedPayload.h"

namespace {

using namespace savepane;

using bench::shippedSizedPayload;

void BM_DecodeShippedPayload(benchmark::State& state) {
  // Encoded before the loop, so the timing covers the decode and the making of a fresh bag for
  // each round.
  const auto bytes = shippedSizedPayload();
  for (auto _ : state) {
    PropertyBagContents bag;
    benchmark::DoNotOptimize(bag.load(bytes));
  }
  state.counters["bytes"] = static_cast<double>(bytes.size());
}
BENCHMARK(BM_DecodeShippedPayload);

void BM_LookupByName(benchmark::State& state) {
  PropertyBagContents bag;
  bag.load(shippedSizedPayload());
  const char* names[] = {"LabelCaption7", "TEXTADDR12", "ComboItem18", "Missing"};
  std::size_t i = 0;
  // The mask cycles the index through 0, 1, 2, 3 and back to 0; it fits exactly four names, so a
  // longer list needs another way to wrap.
  for (auto _ : state) benchmark::DoNotOptimize(&bag.read(std::string_view(names[i++ & 3])));
}
BENCHMARK(BM_LookupByName);

}  // namespace

BENCHMARK_MAIN();
