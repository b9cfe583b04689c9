#include "runtime/ui/SystemColors.h"

#include <windows.h>

namespace savepane {
namespace {

// The highest index GetSysColor knows (COLOR_MENUBAR).
constexpr int kLastSystemColor = 30;

}  // namespace

std::optional<ColorRef> systemColor(int index) {
  // An index the system has no colour for has no brush either (GetSysColor
  // itself answers 0, black, which would pass for a colour).
  if (index < 0 || index > kLastSystemColor || !::GetSysColorBrush(index)) return std::nullopt;
  return static_cast<ColorRef>(::GetSysColor(index)) & 0x00FFFFFFu;
}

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
