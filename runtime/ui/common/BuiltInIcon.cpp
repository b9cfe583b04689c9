#include <algorithm>

#include "runtime/ui/DesignValues.h"

namespace savepane {

PixelImage builtInIcon() {
  constexpr int kSide = 32;
  constexpr std::uint32_t kBlue = 0xFF2F6DB5, kWhite = 0xFFFFFFFF;
  PixelImage icon(kSide, kSide);
  // The square's corners are quarter circles of radius 5 round (7, 7) and
  // the other three corners' centres.
  for (int y = 2; y < 30; ++y)
    for (int x = 2; x < 30; ++x) {
      const int dx = std::max({0, 7 - x, x - 24}), dy = std::max({0, 7 - y, y - 24});
      if (dx * dx + dy * dy <= 25) icon.setPixel(x, y, kBlue);
    }
  for (int row = 0; row < 3; ++row)
    for (int y = 8 + row * 6; y < 11 + row * 6; ++y)
      for (int x = 7; x < 25; ++x) icon.setPixel(x, y, kWhite);
  return icon;
}

}  // namespace savepane
