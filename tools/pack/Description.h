#pragma once
// A payload as the authoring tool sees it: the property-bag entries exactly as
// stored (names, hashes and fill kept) and any bytes that follow the bag's
// contents inside the payload. Encoding it gives the payload bytes.
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "runtime/core/PropertyBagContents.h"

namespace savepane::pack {

struct Description {
  std::vector<BagEntry> entries;
  std::vector<std::uint8_t> trailing;  // payload bytes after the bag's stated length
  bool operator==(const Description&) const = default;
};

std::vector<std::uint8_t> encodePayload(const Description& description);

// Nullopt when the bytes are not property-bag contents.
std::optional<Description> decodePayload(std::span<const std::uint8_t> payload);

// The entries as a store the editor core can read.
PropertyBagContents toBag(const Description& description);

// True when the fill is what encoding would write anyway (zeros up to the
// next multiple of 4), so a description need not spell it out.
bool hasStandardFill(const BagEntry& entry);

}  // namespace savepane::pack
