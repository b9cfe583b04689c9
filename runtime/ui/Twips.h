#pragma once
// Every conversion between the payload's twips and widget pixels goes
// through here; the unit itself is runtime/core/TwipsUnit.h.
#include "runtime/core/TwipsUnit.h"

namespace savepane {

// Rounded to whole pixels and held inside what a widget can take; a value
// that is not finite gives 0.
int twipsToPixels(double twips);
inline double pixelsToTwips(int pixels) { return pixels * kTwipsPerPixel; }

}  // namespace savepane
