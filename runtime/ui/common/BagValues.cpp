/*
 * Turns property bag entries into typed values with three outcomes: an empty entry gives the
 * caller's default, an entry of the wrong kind gives nullopt, anything else the value. A caller
 * can so tell a setting that was never stored from one that cannot be read. Both integer readers
 * go through readWhole, which works in 64 bits so that one routine serves the signed and the
 * unsigned range.
 */
#include "runtime/ui/BagValues.h"

#include <cmath>

#include "runtime/core/Convert.h"

namespace savepane {
namespace {

std::optional<std::int64_t> readWhole(const PropertyBagContents& bag, std::string_view name,
                                      std::int64_t lo, std::int64_t hi, std::int64_t defaultValue) {
  const RawValue& v = bag.read(name);
  if (v.isEmpty()) return defaultValue;
  const auto n = v.toNumber();
  if (!n) return std::nullopt;
  return roundToRange(*n, lo, hi);
}

}  // namespace

std::optional<std::int16_t> readInt16(const PropertyBagContents& bag, std::string_view name,
                                      std::int16_t defaultValue) {
  const auto v = readWhole(bag, name, INT16_MIN, INT16_MAX, defaultValue);
  if (!v) return std::nullopt;
  return static_cast<std::int16_t>(*v);
}

std::optional<std::uint32_t> readInt32(const PropertyBagContents& bag, std::string_view name,
                                       std::uint32_t defaultValue) {
  // The range spans signed and unsigned words, so -1 and 4294967295 are both accepted and both
  // come back as 0xFFFFFFFF.
  const auto v = readWhole(bag, name, INT32_MIN, UINT32_MAX, defaultValue);
  if (!v) return std::nullopt;
  return static_cast<std::uint32_t>(*v);
}

std::optional<bool> readTruth(const PropertyBagContents& bag, std::string_view name, bool defaultValue) {
  const RawValue& v = bag.read(name);
  if (v.isEmpty()) return defaultValue;
  // A stored boolean wins; otherwise the entry must read as a number, and -1 counts as true just
  // as 1 does.
  if (const bool* b = v.boolValue()) return *b;
  const auto n = v.toNumber();
  if (!n) return std::nullopt;
  return *n != 0;
}

std::optional<std::u16string> readText(const PropertyBagContents& bag, std::string_view name,
                                       const std::u16string& defaultValue) {
  const RawValue& v = bag.read(name);
  if (v.isEmpty()) return defaultValue;
  return v.toText();
}

std::optional<PersistedFont> readFont(const PropertyBagContents& bag, std::string_view name,
                                      const PersistedFont& defaultValue) {
  const RawValue& v = bag.read(name);
  if (v.isEmpty()) return defaultValue;
  if (const PersistedFont* f = v.fontValue()) return *f;
  return std::nullopt;
}

}  // namespace savepane
