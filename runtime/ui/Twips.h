#pragma once
// The form runtime's unit: 1440 twips per logical inch, which at 96 logical
// dpi is 15 twips to a pixel. Every conversion between the payload's twips
// and widget pixels goes through here.

namespace savepane {

inline constexpr double kTwipsPerPixel = 15.0;

// Rounded to whole pixels and held inside what a widget can take; a value
// that is not finite gives 0.
int twipsToPixels(double twips);
inline double pixelsToTwips(int pixels) { return pixels * kTwipsPerPixel; }

}  // namespace savepane
