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

// A plain whole number as people type one: blanks, a sign, at most nine
// digits. It is exact as it stands, so it takes the general number parse
// (and its rounding) out of every save of such texts; anything else is left
// to that parse.
std::optional<std::int64_t> plainWhole(std::u16string_view text) {
  const auto blank = [](char16_t c) {
    return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n' || c == u'\v' || c == u'\f';
  };
  std::size_t b = 0, e = text.size();
  while (b < e && blank(text[b])) ++b;
  while (e > b && blank(text[e - 1])) --e;
  const bool negative = b < e && text[b] == u'-';
  if (b < e && (text[b] == u'-' || text[b] == u'+')) ++b;
  if (b == e || e - b > 9) return std::nullopt;
  std::int64_t v = 0;
  for (std::size_t i = b; i < e; ++i) {
    if (text[i] < u'0' || text[i] > u'9') return std::nullopt;
    v = v * 10 + (text[i] - u'0');
  }
  return negative ? -v : v;
}

}  // namespace

bool isBlankText(std::u16string_view text) {
  return std::all_of(text.begin(), text.end(), [](char16_t c) { return c == u' ' || c == u'\t'; });
}

Conversion convertText(std::u16string_view text, FieldWidth width) {
  if (isBlankText(text)) return {std::nullopt, Refusal::Empty};
  if (const auto whole = plainWhole(text)) {
    const WidthRange r = rangeOf(width);
    if (*whole < r.lo || *whole > r.hi) return {std::nullopt, Refusal::OutOfRange};
    return {static_cast<std::int32_t>(*whole), Refusal::None};
  }
  return ofNumber(textToNumber(text), width);
}

Conversion convertValue(const RawValue& value, FieldWidth width) { return ofNumber(value.toNumber(), width); }

}  // namespace savepane
