#pragma once
// A retained pixel surface: a 32-bit top-down DIB section selected into a
// memory DC of its own, on which the real GDI calls draw (pens and lines,
// edges, focus rectangles, text in GDI fonts), read back as 0xAARRGGBB
// pixels and shown on a window with its transparency.
//
// Transparency: GDI writes 0 into the alpha byte of every pixel it paints,
// opaque or antialiased. A transparent clear therefore marks the pixels it
// leaves with alpha 0xFF, and what any call paints afterwards is told by
// its alpha of 0; pixels() and the window blit turn that around into
// ordinary alpha. The marker's colour is the surface's background, so the
// smoothed edges of text blend towards what the container shows there.
#include <cstdint>
#include <string>
#include <vector>

namespace savepane::win32 {

using ColorRef = std::uint32_t;  // 0x00BBGGRR

struct TextExtent {
  int width = 0;
  int height = 0;
  bool operator==(const TextExtent&) const = default;
};

class DibSurface {
 public:
  DibSurface();
  ~DibSurface();
  DibSurface(const DibSurface&) = delete;
  DibSurface& operator=(const DibSurface&) = delete;

  // A new image of this size, cleared transparent; false when the system
  // refused it (the surface is then 0 by 0). A size of 0 keeps no image.
  bool resize(int width, int height);
  int width() const { return width_; }
  int height() const { return height_; }
  // The memory DC (an HDC as a number); it stays the same across resizes.
  std::uintptr_t dc() const { return dc_; }

  void fill(ColorRef color);
  // Every pixel transparent; `behind` is the colour smoothing blends towards.
  void clearTransparent(ColorRef behind);

  // A solid one-pixel line with both end points painted.
  bool line(int x1, int y1, int x2, int y2, ColorRef color);
  // The one-pixel ring with the two points as opposite corners (inclusive).
  bool outline(int x1, int y1, int x2, int y2, ColorRef color);
  // The dotted focus ring on the inclusive corners: every other pixel of
  // the ring (by the parity of x + y) gets its colour inverted and keeps its
  // transparency, so the ring shows on any face and a second call takes it
  // away again.
  bool focusRect(int x1, int y1, int x2, int y2);

  // The font text is measured and drawn in (an HFONT as a number, owned by
  // the caller, who keeps it alive while it is selected); 0 selects the
  // system's GUI font.
  void selectFont(std::uintptr_t font);
  TextExtent textExtent(std::u16string_view text) const;
  // Draws the text with its cell's top-left at (x, y), only the glyphs when
  // `transparent`, else on `background`; returns the pen's new x.
  int textOut(int x, int y, std::u16string_view text, ColorRef color, bool transparent, ColorRef background);

  // Whether a pixel was painted (its read-back alpha is not 0).
  bool painted(int x, int y) const;
  // 0xAARRGGBB, row by row from the top; transparent pixels are 0.
  std::vector<std::uint32_t> pixels() const;
  std::uint32_t pixel(int x, int y) const;
  // The colours alone (0x00RRGGBB), whatever the alpha bytes hold: for
  // drawing by calls that do not keep to GDI's alpha of 0 (a picture's own
  // renderer copying its alpha).
  std::vector<std::uint32_t> colours() const;
  // Copies a picture in 0xAARRGGBB (straight alpha) onto the surface at
  // (x, y), blended over what is there.
  void drawPixels(int x, int y, int width, int height, const std::vector<std::uint32_t>& argb);

  // Shows the surface's (sx, sy, w, h) part on a window's device context
  // (an HDC) at (dx, dy), blended over what that context holds. The
  // target's alpha bytes are not kept: for windows, not for surfaces.
  void blitTo(std::uintptr_t target, int dx, int dy, int sx, int sy, int w, int h) const;
  // The whole surface blended over another one, its top-left at (dx, dy).
  void composeOnto(DibSurface& target, int dx, int dy) const;

 private:
  void flush() const;
  // The premultiplied copy a blit with transparency hands the system;
  // grown as needed and kept.
  struct BlendImage {
    BlendImage() = default;
    BlendImage(const BlendImage&) = delete;
    BlendImage& operator=(const BlendImage&) = delete;
    ~BlendImage();
    bool resize(int w, int h);
    std::uintptr_t dc = 0;
    std::uintptr_t bitmap = 0;
    std::uintptr_t initial = 0;
    std::uint32_t* bits = nullptr;
    int width = 0, height = 0;
  };
  mutable BlendImage blend_;
  std::uintptr_t dc_ = 0;
  std::uintptr_t bitmap_ = 0;
  std::uintptr_t initialBitmap_ = 0;
  std::uintptr_t initialFont_ = 0;
  std::uint32_t* bits_ = nullptr;
  int width_ = 0;
  int height_ = 0;
};

}  // namespace savepane::win32
