/*
 * Turns a position or size text into twips and explains a text that gives none; the explanation
 * asks twipsOf first, so the value used and the problem reported rest on one rule.
 */
#include "editor/PlaceRules.h"

#include <cmath>
#include <limits>

#include "runtime/core/Convert.h"

namespace savepane {

bool appliesAsTwips(double v, TwipsUse use) {
  if (!std::isfinite(v)) return false;
  return use == TwipsUse::Size ? v >= 0 && v <= kLargestSizeTwips : std::fabs(v) <= kLargestPlaceTwips;
}

std::optional<double> twipsOf(std::u16string_view text, TwipsUse use) {
  const auto v = textToNumber(text);
  // Beyond the range of a single the conversion itself fails.
  if (!v || std::fabs(*v) > std::numeric_limits<float>::max()) return std::nullopt;
  // The limits are tested after rounding to a single: 61440.001 becomes 61440 and still applies as
  // a size.
  const double single = static_cast<float>(*v);
  if (!appliesAsTwips(single, use)) return std::nullopt;
  return single;
}

std::string twipsProblem(std::u16string_view text, TwipsUse use) {
  if (text.empty() || twipsOf(text, use)) return {};
  std::string t = "\"";
  t += toUtf8(text);
  t += '"';
  // Parsed again because twipsOf does not tell why it gave nothing.
  const auto v = textToNumber(text);
  if (!v) return t + " is not a number";
  if (use == TwipsUse::Size)
    return *v < 0 ? t + " is a negative size" : t + " is beyond the largest size, 61440 twips (4096 pixels)";
  return t + " lies beyond 491505 twips (32767 pixels) from the window's corner";
}

}  // namespace savepane
