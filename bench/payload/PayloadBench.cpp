// Decoding a payload of the size finished editors carry, and looking names up.
#include <benchmark/benchmark.h>

#include "runtime/core/PropertyBagContents.h"
#include "support/ShippedLayout.h"

namespace {

using namespace savepane;

// Pads the shipped-shaped bag with short label texts up to 343 entries,
// which lands close to the 15,396 bytes of a real one.
std::vector<std::uint8_t> shippedSizedPayload() {
  PropertyBagContents bag = test::shippedLayoutBag();
  for (int n = 21; bag.entries().size() < 343; ++n)
    bag.write(std::string_view("LabelCaption" + std::to_string(n)), RawValue::text(u"Extra label"));
  return bag.encode();
}

void BM_DecodeShippedPayload(benchmark::State& state) {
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
  for (auto _ : state) benchmark::DoNotOptimize(&bag.read(std::string_view(names[i++ & 3])));
}
BENCHMARK(BM_LookupByName);

}  // namespace

BENCHMARK_MAIN();
