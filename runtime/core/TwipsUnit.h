#pragma once
// The form runtime's unit: 1440 twips per logical inch, which at 96 logical
// dpi is 15 twips to a pixel. The Qt-free core needs it to judge sizes; the
// conversions to widget pixels are in runtime/ui/Twips.h.

namespace savepane {

inline constexpr double kTwipsPerPixel = 15.0;

}  // namespace savepane
