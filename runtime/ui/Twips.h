#pragma once
// Every conversion between the payload's twips and widget pixels goes
// through here; the unit itself is runtime/core/TwipsUnit.h.
#include "runtime/core/TwipsUnit.h"

#include <algorithm>
#include <cmath>

namespace savepane {

// The twips of one screen pixel: 15 at 96 dpi, which is what a platform
// that scales its own pixels (Qt's logical pixels) keeps. A backend whose
// pixels are the device's (Windows, aware of the monitor's DPI) sets the
// DPI once at start-up, before the first window, so that the window and
// everything placed in it scale together.
inline double& twipsPerScreenPixel() {
  static double twips = kTwipsPerPixel;
  return twips;
}
inline void setScreenDpi(int dpi) {
  if (dpi > 0) twipsPerScreenPixel() = 1440.0 / dpi;
}

// Rounded to whole pixels and held inside what a widget can take; a value
// that is not finite gives 0.
inline int twipsToPixels(double twips) {
  if (!std::isfinite(twips)) return 0;
  const double px = std::round(twips / twipsPerScreenPixel());
  // Keep absurd payload values inside what a widget can take.
  return static_cast<int>(std::clamp(px, -32768.0, 32767.0));
}
inline double pixelsToTwips(int pixels) { return pixels * twipsPerScreenPixel(); }

}  // namespace savepane
