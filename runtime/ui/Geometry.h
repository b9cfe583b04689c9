#pragma once
// Pixel positions, sizes and rectangles as the windows and controls of the
// interface take them: client pixels of the holding window, origin top-left.
// (The Windows-shaped drawing calls keep their RECT and POINT, Gdi.h.)
#include <cstdint>

namespace savepane {

struct PixelPoint {
  int x = 0;
  int y = 0;
  bool operator==(const PixelPoint&) const = default;
};

struct PixelSize {
  int width = 0;
  int height = 0;
  bool operator==(const PixelSize&) const = default;
};

// left, top, width and height; empty when either extent is 0 or less.
struct PixelRect {
  int left = 0;
  int top = 0;
  int width = 0;
  int height = 0;

  bool operator==(const PixelRect&) const = default;
  bool isEmpty() const { return width <= 0 || height <= 0; }
  int right() const { return left + width; }    // exclusive
  int bottom() const { return top + height; }   // exclusive
  bool contains(PixelPoint p) const { return p.x >= left && p.x < right() && p.y >= top && p.y < bottom(); }
  PixelPoint topLeft() const { return {left, top}; }
  PixelSize size() const { return {width, height}; }
};

}  // namespace savepane
