// Decodes a payload of the size finished editors carry exactly once, for an
// instruction count of the decode alone: under callgrind, collect only
// inside PropertyBagContents::load (bench/ratios.sh does).
#include <cstdio>

#include "ShippedSizedPayload.h"

int main() {
  const auto bytes = savepane::bench::shippedSizedPayload();
  savepane::PropertyBagContents bag;
  const bool ok = bag.load(bytes);
  std::printf("%s %zu entries from %zu bytes\n", ok ? "decoded" : "failed", bag.entries().size(), bytes.size());
  return ok ? 0 : 1;
}
