/*
 * Goes between payload bytes and a Description by way of PropertyBagContents, which handles the
 * entries, while the bytes after the bag are cut off and put back here.
 */
#include "tools/pack/Description.h"

#include <algorithm>
#include <cassert>

namespace savepane::pack {

PropertyBagContents toBag(const Description& description) {
  PropertyBagContents bag;
  for (const BagEntry& e : description.entries) bag.append(e);
  return bag;
}

std::vector<std::uint8_t> encodePayload(const Description& description) {
  // A picture left in its file is an empty picture in its entry, and would be encoded as one.
  assert(description.pictureFiles.empty());
  std::vector<std::uint8_t> out = toBag(description).encode();
  out.insert(out.end(), description.trailing.begin(), description.trailing.end());
  return out;
}

std::optional<Description> decodePayload(std::span<const std::uint8_t> payload) {
  PropertyBagContents bag;
  if (!bag.load(payload)) return std::nullopt;
  Description d;
  d.entries = bag.entries();
  // load() accepted the bytes, so the stated length is there and fits.
  const std::uint32_t total = static_cast<std::uint32_t>(payload[4]) | (static_cast<std::uint32_t>(payload[5]) << 8) |
                              (static_cast<std::uint32_t>(payload[6]) << 16) |
                              (static_cast<std::uint32_t>(payload[7]) << 24);
  // The length is counted from the payload's start: 120 stated in 128 bytes leaves 8 trailing.
  d.trailing.assign(payload.begin() + total, payload.end());
  return d;
}

bool hasStandardFill(const BagEntry& entry) {
  if (entry.fill.empty()) return true;
  if (!std::all_of(entry.fill.begin(), entry.fill.end(), [](std::uint8_t b) { return b == 0; })) return false;
  BagEntry bare = entry;
  bare.fill.clear();
  PropertyBagContents a, b;
  a.append(bare);
  b.append(entry);
  // The bare copy gets the padding encoding adds by itself, so equal sizes mean the given zeros
  // are just as many.
  return a.encode().size() == b.encode().size();
}

}  // namespace savepane::pack
