#pragma once
// Every conversion between the payload's twips and widget pixels goes
// through here; the unit itself is runtime/core/TwipsUnit.h.
#include "runtime/core/TwipsUnit.h"

#include <algorithm>
#include <cmath>

namespace savepane {

// Rounded to whole pixels and held inside what a widget can take; a value
// that is not finite gives 0.
inline int twipsToPixels(double twips) {
  if (!std::isfinite(twips)) return 0;
  const double px = std::round(twips / kTwipsPerPixel);
  // Keep absurd payload values inside what a widget can take.
  return static_cast<int>(std::clamp(px, -32768.0, 32767.0));
}
inline double pixelsToTwips(int pixels) { return pixels * kTwipsPerPixel; }

}  // namespace savepane
