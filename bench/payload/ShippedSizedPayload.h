#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "runtime/core/PropertyBagContents.h"
#include "support/ShippedLayout.h"

namespace savepane::bench {

// Pads the shipped-shaped bag with short label texts up to 343 entries,
// which lands close to the 15,396 bytes of a real one.
inline std::vector<std::uint8_t> shippedSizedPayload() {
  PropertyBagContents bag = test::shippedLayoutBag();
  for (int n = 21; bag.entries().size() < 343; ++n)
    bag.write(std::string_view("LabelCaption" + std::to_string(n)), RawValue::text(u"Extra label"));
  return bag.encode();
}

}  // namespace savepane::bench
