#pragma once
// Reading a control's persisted properties with their defaults: a missing
// entry gives the default, an entry of the wrong kind or range fails
// (nullopt), so that Load stops at that property.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "runtime/core/PropertyBagContents.h"

namespace savepane {

std::optional<std::int16_t> readInt16(const PropertyBagContents& bag, std::string_view name,
                                      std::int16_t defaultValue);
// A 32-bit value, signed or unsigned as stored (colours are stored signed).
std::optional<std::uint32_t> readInt32(const PropertyBagContents& bag, std::string_view name,
                                       std::uint32_t defaultValue);
std::optional<bool> readTruth(const PropertyBagContents& bag, std::string_view name, bool defaultValue);
std::optional<std::u16string> readText(const PropertyBagContents& bag, std::string_view name,
                                       const std::u16string& defaultValue);
std::optional<PersistedFont> readFont(const PropertyBagContents& bag, std::string_view name,
                                      const PersistedFont& defaultValue);

// The stored form of a 32-bit property.
inline RawValue int32Value(std::uint32_t v) { return RawValue::int32(static_cast<std::int32_t>(v)); }

}  // namespace savepane
