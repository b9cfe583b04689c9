#include "runtime/ui/SystemColors.h"

namespace savepane {

// Only systemColor is the backend's; the OLE reading over it is the same
// everywhere.
std::int32_t OleTranslateColor(OleColor color, std::uintptr_t /*palette*/, ColorRef* rgb) {
  const std::uint32_t high = color >> 24;
  if (high == 0x00) {
    if (rgb) *rgb = color;
    return kOleOk;
  }
  // A system colour names its index in the low byte and nothing else.
  if (high != 0x80 || (color & 0x00FFFF00u) != 0) return kOleInvalidArg;
  const auto sys = systemColor(static_cast<int>(color & 0xFF));
  if (!sys) return kOleInvalidArg;
  if (rgb) *rgb = *sys;
  return kOleOk;
}

std::optional<ColorRef> rgbFromOle(OleColor color) {
  ColorRef rgb = 0;
  if (OleTranslateColor(color, 0, &rgb) != kOleOk) return std::nullopt;
  return rgb;
}

}  // namespace savepane
