#pragma once
// Which positions and sizes a window can take. A top, left, width or height
// that does not apply keeps the template's value for that one property (the
// window does the keeping); `check` reports the same cases. Sizes stop well
// short of the coordinate limit: the window and every custom control keep a
// surface of their full size, and beyond 4096 pixels a size is no design,
// only a broken payload that would cost gigabytes.
#include <optional>
#include <string>
#include <string_view>

#include "runtime/core/TwipsUnit.h"

namespace savepane {

enum class TwipsUse { Place, Size };

inline constexpr double kLargestPlaceTwips = 32767.0 * kTwipsPerPixel;
inline constexpr double kLargestSizeTwips = 4096.0 * kTwipsPerPixel;

bool appliesAsTwips(double value, TwipsUse use);
// The text as twips (through a single, as the payload's numbers are), or
// nullopt when it does not apply.
std::optional<double> twipsOf(std::u16string_view text, TwipsUse use);
// Why a non-empty text does not apply; empty when it does.
std::string twipsProblem(std::u16string_view text, TwipsUse use);

}  // namespace savepane
