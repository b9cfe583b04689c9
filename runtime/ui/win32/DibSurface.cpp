#include "runtime/ui/win32/DibSurface.h"

#include "runtime/ui/FocusRing.h"

#include <windows.h>

#include <algorithm>

#include "runtime/ui/win32/Wide.h"

namespace savepane::win32 {
namespace {

HDC hdc(std::uintptr_t v) { return reinterpret_cast<HDC>(v); }

// The stored alpha is 255 minus the real one (see the header).
constexpr std::uint32_t kStoredTransparent = 0xFF000000u;

// Swaps red and blue between GDI's order and the image's: 0x00112233 becomes 0x00332211. The top
// byte comes out as 0, which is the stored form of opaque.
std::uint32_t bgrOf(ColorRef c) { return ((c & 0xFF) << 16) | (c & 0xFF00) | ((c >> 16) & 0xFF); }

// Stored 0x00332211 reads back as 0xFF332211. A stored alpha of 0xFF gives plain 0, so the colour
// kept behind a transparent pixel never reaches the reader.
std::uint32_t toArgb(std::uint32_t stored) {
  const std::uint32_t alpha = 255 - (stored >> 24);
  return alpha == 0 ? 0 : (alpha << 24) | (stored & 0x00FFFFFFu);
}

// Holds a pen selected for the length of a scope. The old pen goes back before the new one is
// deleted, because GDI does not delete an object that is still selected into a DC.
class PenScope {
 public:
  PenScope(HDC dc, ColorRef color) : dc_(dc), pen_(::CreatePen(PS_SOLID, 1, color)) {
    old_ = pen_ ? ::SelectObject(dc_, pen_) : nullptr;
  }
  ~PenScope() {
    if (old_) ::SelectObject(dc_, old_);
    if (pen_) ::DeleteObject(pen_);
  }
  explicit operator bool() const { return pen_ && old_; }

 private:
  HDC dc_;
  HPEN pen_;
  HGDIOBJ old_ = nullptr;
};

}  // namespace

DibSurface::DibSurface() {
  HDC dc = ::CreateCompatibleDC(nullptr);
  dc_ = reinterpret_cast<std::uintptr_t>(dc);
  if (dc) {
    initialFont_ = reinterpret_cast<std::uintptr_t>(::SelectObject(dc, ::GetStockObject(DEFAULT_GUI_FONT)));
  }
}

DibSurface::~DibSurface() {
  HDC dc = hdc(dc_);
  if (!dc) return;
  // The image must leave the DC before it can be deleted, so the DC's own first bitmap is put
  // back.
  if (initialBitmap_) ::SelectObject(dc, reinterpret_cast<HGDIOBJ>(initialBitmap_));
  if (bitmap_) ::DeleteObject(reinterpret_cast<HGDIOBJ>(bitmap_));
  // The font selected last is not deleted, since it belongs to the caller or is a stock object.
  if (initialFont_) ::SelectObject(dc, reinterpret_cast<HGDIOBJ>(initialFont_));
  ::DeleteDC(dc);
}

bool DibSurface::resize(int width, int height) {
  HDC dc = hdc(dc_);
  if (!dc) return false;
  if (bitmap_) {
    ::SelectObject(dc, reinterpret_cast<HGDIOBJ>(initialBitmap_));
    ::DeleteObject(reinterpret_cast<HGDIOBJ>(bitmap_));
    bitmap_ = 0;
  }
  // The state is emptied before anything below can fail, so a failed resize leaves no pointer into
  // the deleted image.
  bits_ = nullptr;
  width_ = height_ = 0;
  // A zero in either direction is a valid request for no image: (0, 50) gives true, while (-1, 50)
  // gives false.
  if (width <= 0 || height <= 0) return width == 0 || height == 0;
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof(info.bmiHeader);
  info.bmiHeader.biWidth = width;
  info.bmiHeader.biHeight = -height;  // top-down: row 0 is the top
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  void* bits = nullptr;
  HBITMAP bitmap = ::CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  if (!bitmap || !bits) {
    if (bitmap) ::DeleteObject(bitmap);
    return false;
  }
  HGDIOBJ previous = ::SelectObject(dc, bitmap);
  // Only the first resize records this bitmap, the one the DC was created with; later resizes have
  // already put it back before they get here.
  if (!initialBitmap_) initialBitmap_ = reinterpret_cast<std::uintptr_t>(previous);
  bitmap_ = reinterpret_cast<std::uintptr_t>(bitmap);
  bits_ = static_cast<std::uint32_t*>(bits);
  width_ = width;
  height_ = height;
  // An alpha byte of 0 would count as painted, so a new image has to be marked transparent before
  // its first use.
  clearTransparent(0);
  return true;
}

// GDI may hold drawing calls in a batch; this waits until they have reached the image memory.
void DibSurface::flush() const { ::GdiFlush(); }

void DibSurface::fill(ColorRef color) {
  if (!bits_) return;
  flush();
  std::fill(bits_, bits_ + static_cast<std::size_t>(width_) * height_, bgrOf(color));
}

void DibSurface::clearTransparent(ColorRef behind) {
  if (!bits_) return;
  flush();
  std::fill(bits_, bits_ + static_cast<std::size_t>(width_) * height_, kStoredTransparent | bgrOf(behind));
}

bool DibSurface::line(int x1, int y1, int x2, int y2, ColorRef color) {
  HDC dc = hdc(dc_);
  PenScope pen(dc, color);
  if (!bits_ || !pen) return false;
  ::MoveToEx(dc, x1, y1, nullptr);
  ::LineTo(dc, x2, y2);
  // LineTo leaves the end point out; this line includes it.
  ::SetPixelV(dc, x2, y2, color);
  return true;
}

bool DibSurface::outline(int x1, int y1, int x2, int y2, ColorRef color) {
  HDC dc = hdc(dc_);
  PenScope pen(dc, color);
  if (!bits_ || !pen) return false;
  // Polyline does not close a figure by itself, so the first corner is repeated as the fifth
  // point.
  const POINT ring[] = {{x1, y1}, {x2, y1}, {x2, y2}, {x1, y2}, {x1, y1}};
  ::Polyline(dc, ring, 5);
  return true;
}

// Not DrawFocusRect: it inverts the whole pixel, alpha byte included, and
// the inverted alpha of a painted pixel is our transparent marker, so the
// dots vanished into what lies behind. Inverting the colour bytes alone
// keeps every dot as opaque as the pixel it sits on.
bool DibSurface::focusRect(int x1, int y1, int x2, int y2) {
  if (!bits_) return false;
  flush();
  forEachFocusRingDot(std::min(x1, x2), std::min(y1, y2), std::max(x1, x2), std::max(y1, y2), [&](int x, int y) {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
    bits_[static_cast<std::size_t>(y) * width_ + x] ^= 0x00FFFFFFu;
  });
  return true;
}

void DibSurface::selectFont(std::uintptr_t font) {
  HGDIOBJ f = font ? reinterpret_cast<HGDIOBJ>(font) : ::GetStockObject(DEFAULT_GUI_FONT);
  ::SelectObject(hdc(dc_), f);
}

TextExtent DibSurface::textExtent(std::u16string_view text) const {
  const std::wstring w = wide(text);
  SIZE size{};
  if (w.empty()) {
    // The height of an empty text is the font's line height, as for any other.
    TEXTMETRICW tm{};
    ::GetTextMetricsW(hdc(dc_), &tm);
    return {0, static_cast<int>(tm.tmHeight)};
  }
  ::GetTextExtentPoint32W(hdc(dc_), w.data(), static_cast<int>(w.size()), &size);
  return {static_cast<int>(size.cx), static_cast<int>(size.cy)};
}

int DibSurface::textOut(int x, int y, std::u16string_view text, ColorRef color, bool transparent, ColorRef background) {
  HDC dc = hdc(dc_);
  const std::wstring w = wide(text);
  ::SetTextAlign(dc, TA_LEFT | TA_TOP | TA_NOUPDATECP);
  ::SetBkMode(dc, transparent ? TRANSPARENT : OPAQUE);
  ::SetBkColor(dc, background);
  ::SetTextColor(dc, color);
  if (bits_ && !w.empty()) ::TextOutW(dc, x, y, w.data(), static_cast<int>(w.size()));
  // The advance is measured rather than drawn, so the caller gets the same x when there is no
  // image to draw on.
  return x + textExtent(text).width;
}

bool DibSurface::painted(int x, int y) const { return (pixel(x, y) >> 24) != 0; }

std::uint32_t DibSurface::pixel(int x, int y) const {
  // A point outside the image reads as transparent, so painted() is false there.
  if (!bits_ || x < 0 || y < 0 || x >= width_ || y >= height_) return 0;
  flush();
  return toArgb(bits_[static_cast<std::size_t>(y) * width_ + x]);
}

std::vector<std::uint32_t> DibSurface::pixels() const {
  std::vector<std::uint32_t> out(static_cast<std::size_t>(width_) * height_);
  if (!bits_) return out;
  flush();
  std::transform(bits_, bits_ + out.size(), out.begin(), toArgb);
  return out;
}

std::vector<std::uint32_t> DibSurface::colours() const {
  std::vector<std::uint32_t> out(static_cast<std::size_t>(width_) * height_);
  if (!bits_) return out;
  flush();
  // toArgb is not used here because it would turn the colour of a pixel with stored alpha 0xFF
  // into 0.
  std::transform(bits_, bits_ + out.size(), out.begin(), [](std::uint32_t v) { return v & 0x00FFFFFFu; });
  return out;
}

void DibSurface::composeOnto(DibSurface& target, int dx, int dy) const {
  // pixels() returns a copy, so the blend reads unchanged source pixels even when the target is
  // this same surface.
  target.drawPixels(dx, dy, width_, height_, pixels());
}

void DibSurface::drawPixels(int x, int y, int width, int height, const std::vector<std::uint32_t>& argb) {
  if (!bits_ || width <= 0 || height <= 0 || argb.size() < static_cast<std::size_t>(width) * height) return;
  flush();
  // Clips to the surface while row and col stay source positions: with y = -3 the first row read
  // is 3, and it lands on row 0.
  for (int row = std::max(0, -y); row < height && y + row < height_; ++row) {
    for (int col = std::max(0, -x); col < width && x + col < width_; ++col) {
      const std::uint32_t src = argb[static_cast<std::size_t>(row) * width + col];
      const std::uint32_t sa = src >> 24;
      if (sa == 0) continue;
      std::uint32_t& dst = bits_[static_cast<std::size_t>(y + row) * width_ + x + col];
      if (sa == 255) {
        // An opaque source simply replaces the pixel; clearing the top byte stores full alpha.
        dst = src & 0x00FFFFFFu;
        continue;
      }
      const std::uint32_t da = 255 - (dst >> 24);
      // Straight alpha "over": out = src·sa + dst·da·(1 − sa).
      const std::uint32_t oa = sa + da * (255 - sa) / 255;
      std::uint32_t out = (255 - oa) << 24;
      for (int shift = 0; shift <= 16; shift += 8) {
        const std::uint32_t sc = (src >> shift) & 0xFF, dc = (dst >> shift) & 0xFF;
        const std::uint32_t c = oa ? (sc * sa + dc * da * (255 - sa) / 255) / oa : 0;
        out |= std::min<std::uint32_t>(c, 255) << shift;
      }
      dst = out;
    }
  }
}

void DibSurface::blitTo(std::uintptr_t target, int dx, int dy, int sx, int sy, int w, int h) const {
  if (!bits_) return;
  sx = std::max(sx, 0);
  sy = std::max(sy, 0);
  w = std::min(w, width_ - sx);
  h = std::min(h, height_ - sy);
  if (w <= 0 || h <= 0) return;
  flush();
  bool opaque = true;
  for (int row = 0; row < h && opaque; ++row) {
    const std::uint32_t* from = bits_ + static_cast<std::size_t>(sy + row) * width_ + sx;
    opaque = std::all_of(from, from + w, [](std::uint32_t v) { return (v >> 24) == 0; });
  }
  // Opaque, the stored pixels are the colours themselves.
  if (opaque) {
    ::BitBlt(hdc(target), dx, dy, w, h, hdc(dc_), sx, sy, SRCCOPY);
    return;
  }
  // Else a premultiplied copy of the part, for the system's blend, in an
  // image kept for the next time.
  if (!blend_.resize(w, h)) return;
  for (int row = 0; row < h; ++row) {
    for (int col = 0; col < w; ++col) {
      const std::uint32_t v = toArgb(bits_[static_cast<std::size_t>(sy + row) * width_ + sx + col]);
      const std::uint32_t a = v >> 24;
      std::uint32_t p = a << 24;
      for (int shift = 0; shift <= 16; shift += 8) p |= (((v >> shift) & 0xFF) * a / 255) << shift;
      blend_.bits[static_cast<std::size_t>(row) * blend_.width + col] = p;
    }
  }
  BLENDFUNCTION blend{AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
  ::GdiAlphaBlend(hdc(target), dx, dy, w, h, hdc(blend_.dc), 0, 0, w, h, blend);
}

DibSurface::BlendImage::~BlendImage() {
  if (dc) {
    if (initial) ::SelectObject(hdc(dc), reinterpret_cast<HGDIOBJ>(initial));
    ::DeleteDC(hdc(dc));
  }
  if (bitmap) ::DeleteObject(reinterpret_cast<HGDIOBJ>(bitmap));
}

bool DibSurface::BlendImage::resize(int w, int h) {
  if (bits && w <= width && h <= height) return true;
  if (!dc) dc = reinterpret_cast<std::uintptr_t>(::CreateCompatibleDC(nullptr));
  if (!dc) return false;
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof(info.bmiHeader);
  info.bmiHeader.biWidth = std::max(w, width);
  info.bmiHeader.biHeight = -std::max(h, height);
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  void* newBits = nullptr;
  HBITMAP made = ::CreateDIBSection(hdc(dc), &info, DIB_RGB_COLORS, &newBits, nullptr, 0);
  if (!made || !newBits) {
    if (made) ::DeleteObject(made);
    return false;
  }
  HGDIOBJ previous = ::SelectObject(hdc(dc), made);
  if (bitmap) ::DeleteObject(reinterpret_cast<HGDIOBJ>(bitmap));
  else initial = reinterpret_cast<std::uintptr_t>(previous);
  bitmap = reinterpret_cast<std::uintptr_t>(made);
  bits = static_cast<std::uint32_t*>(newBits);
  width = static_cast<int>(info.bmiHeader.biWidth);
  height = static_cast<int>(-info.bmiHeader.biHeight);
  return true;
}

}  // namespace savepane::win32
