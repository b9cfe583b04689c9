#include "editor/ValueConversion.h"

#include <algorithm>

#include "runtime/core/Convert.h"

namespace savepane {
namespace {

Conversion ofNumber(std::optional<double> n, FieldWidth width) {
  if (!n) return {std::nullopt, Refusal::NotANumber};
  const WidthRange r = rangeOf(width);
  const auto v = roundToRange(*n, r.lo, r.hi);
  if (!v) return {std::nullopt, Refusal::OutOfRange};
  return {static_cast<std::int32_t>(*v), Refusal::None};
}

}  // namespace

bool isBlankText(std::u16string_view text) {
  return std::all_of(text.begin(), text.end(), [](char16_t c) { return c == u' ' || c == u'\t'; });
}

Conversion convertText(std::u16string_view text, FieldWidth width) {
  if (isBlankText(text)) return {std::nullopt, Refusal::Empty};
  return ofNumber(textToNumber(text), width);
}

Conversion convertValue(const RawValue& value, FieldWidth width) { return ofNumber(value.toNumber(), width); }

}  // namespace savepane
