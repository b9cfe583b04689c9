#pragma once
// A picture in memory without a platform type: width x height pixels, row by
// row from the top, each 0xAARRGGBB (not premultiplied). What a surface shows
// and what a decoded picture holds are read back through it.
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "runtime/ui/SystemColors.h"

namespace savepane {

struct PixelImage {
  int width = 0;
  int height = 0;
  std::vector<std::uint32_t> pixels;  // width * height values

  PixelImage() = default;
  PixelImage(int w, int h, std::uint32_t fill = 0)
      : width(w > 0 ? w : 0), height(h > 0 ? h : 0), pixels(static_cast<std::size_t>(width) * height, fill) {}

  bool isNull() const { return width <= 0 || height <= 0; }
  // 0 outside the picture.
  std::uint32_t pixel(int x, int y) const {
    if (x < 0 || y < 0 || x >= width || y >= height) return 0;
    return pixels[static_cast<std::size_t>(y) * width + x];
  }
  void setPixel(int x, int y, std::uint32_t argb) {
    if (x < 0 || y < 0 || x >= width || y >= height) return;
    pixels[static_cast<std::size_t>(y) * width + x] = argb;
  }
  // The pixel as the drawing calls take colours (0x00BBGGRR), and its alpha.
  ColorRef rgbAt(int x, int y) const {
    const std::uint32_t p = pixel(x, y);
    return ((p >> 16) & 0xFF) | (p & 0xFF00) | ((p & 0xFF) << 16);
  }
  int alphaAt(int x, int y) const { return static_cast<int>(pixel(x, y) >> 24); }
  bool operator==(const PixelImage&) const = default;
};

// Decodes a picture file held in memory (the formats the platform reads:
// at least PNG, BMP, GIF, JPEG and icons). nullopt when the bytes are no
// picture the platform can read. Backend.
std::optional<PixelImage> decodePicture(std::span<const std::uint8_t> data);

}  // namespace savepane
