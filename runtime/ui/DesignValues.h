#pragma once
// The program's own look and the values it reports, the same on every
// platform: both backends draw and answer with these.
#include <cstdint>

#include "runtime/ui/PixelImage.h"
#include "runtime/ui/SystemColors.h"

namespace savepane {

// The instance handle the program reports: the usual load address of a
// program image, which callers only pass along.
constexpr std::int32_t kModuleInstance = 0x00400000;

// The controls' and the windows' text size.
constexpr int kDefaultFontPoints = 9;

// The notice strip: dark green text on pale green, inset from the strip's
// edges by these many pixels.
constexpr ColorRef kNoticeStripColour = 0xE1F4E3;  // 0x00BBGGRR
constexpr ColorRef kNoticeTextColour = 0x205B1E;
constexpr int kNoticeMarginX = 6;
constexpr int kNoticeMarginY = 2;

// The program's mark, which every window starts with as its icon: a blue
// rounded square with three white bars, 32 pixels square.
PixelImage builtInIcon();

}  // namespace savepane
