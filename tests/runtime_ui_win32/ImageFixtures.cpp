/*
 * Builds small test pictures in memory, each with a red left half and a blue right half, and
 * returns them as the bytes of a complete image file. Bitmaps, icons and cursors are written field
 * by field over one shared bitmap writer, while PNG, JPEG and GIF go through the Windows Imaging
 * Component into a memory stream. The two metafile kinds are recorded by GDI from a shared
 * painting routine. Both ways of drawing split the width at the same column, so the formats agree
 * on where the colours meet.
 */
#include "runtime_ui_win32/ImageFixtures.h"

#include <windows.h>
#include <ole2.h>
#include <wincodec.h>

#include <cstring>

namespace savepane::win32::fixtures {
namespace {

constexpr std::uint32_t kRed = 0xFFFF0000u, kBlue = 0xFF0000FFu;  // 0xAARRGGBB

// Integer division puts the middle column of an odd width in the blue half: at width 5, columns 0
// and 1 are red and 2 to 4 are blue.
std::uint32_t at(int x, int w) { return x < w / 2 ? kRed : kBlue; }

// Low byte first, as these file formats store numbers: 0x1234 becomes 34 12.
void put16(Bytes& b, std::uint16_t v) {
  b.push_back(v & 0xFF);
  b.push_back(v >> 8);
}
void put32(Bytes& b, std::uint32_t v) {
  put16(b, v & 0xFFFF);
  put16(b, v >> 16);
}

// A bitmap info header and bottom-up rows of `bits` bits per pixel.
void dib(Bytes& b, int w, int h, int bits, int storedHeight) {
  put32(b, 40);
  put32(b, static_cast<std::uint32_t>(w));
  // Kept apart from `h` because an icon's header counts the mask rows as well, while the loop
  // below still writes only `h` colour rows.
  put32(b, static_cast<std::uint32_t>(storedHeight));
  put16(b, 1);
  put16(b, static_cast<std::uint16_t>(bits));
  put32(b, 0);  // BI_RGB
  put32(b, 0);
  put32(b, 3780);
  put32(b, 3780);
  put32(b, 0);
  put32(b, 0);
  // Rows are padded to a multiple of four bytes: three pixels at 24 bits take 9 bytes and are
  // stored as 12.
  const int rowBytes = (w * bits / 8 + 3) & ~3;
  for (int y = h - 1; y >= 0; --y) {
    Bytes row;
    for (int x = 0; x < w; ++x) {
      const std::uint32_t c = at(x, w);
      // Blue, green, red is the stored order, so a red pixel becomes 00 00 FF.
      row.push_back(c & 0xFF);
      row.push_back((c >> 8) & 0xFF);
      row.push_back((c >> 16) & 0xFF);
      if (bits == 32) row.push_back(0xFF);
    }
    row.resize(rowBytes, 0);
    b.insert(b.end(), row.begin(), row.end());
  }
}

Bytes iconLike(int w, int h, std::uint16_t type) {
  Bytes image;
  dib(image, w, h, 32, 2 * h);
  // The mask has one bit per pixel in rows padded to 32 bits, so a width of 33 needs 8 bytes a
  // row.
  const int maskRow = ((w + 31) / 32) * 4;
  image.resize(image.size() + static_cast<std::size_t>(maskRow) * h, 0);  // all opaque
  Bytes b;
  put16(b, 0);
  put16(b, type);
  put16(b, 1);
  // The size fields are single bytes. A width of 256 wraps to 0, which is how the format spells
  // 256.
  b.push_back(static_cast<std::uint8_t>(w));
  b.push_back(static_cast<std::uint8_t>(h));
  b.push_back(0);
  b.push_back(0);
  put16(b, type == 1 ? 1 : 0);   // planes, or the hot spot's x
  put16(b, type == 1 ? 32 : 0);  // bits, or the hot spot's y
  put32(b, static_cast<std::uint32_t>(image.size()));
  // The image starts after the 6-byte directory and its single 16-byte entry.
  put32(b, 22);
  b.insert(b.end(), image.begin(), image.end());
  return b;
}

Bytes streamBytes(IStream* stream) {
  HGLOBAL global = nullptr;
  Bytes out;
  // Works only for a stream made over a global memory block; otherwise the result is empty.
  if (FAILED(::GetHGlobalFromStream(stream, &global))) return out;
  STATSTG stat{};
  stream->Stat(&stat, STATFLAG_NONAME);
  const void* data = ::GlobalLock(global);
  // The length comes from the stream because the memory block behind it may be larger than what
  // was written.
  out.assign(static_cast<const std::uint8_t*>(data), static_cast<const std::uint8_t*>(data) + stat.cbSize.QuadPart);
  ::GlobalUnlock(global);
  return out;
}

Bytes encode(const GUID& container, int w, int h, bool indexed) {
  ::CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
  IWICImagingFactory* factory = nullptr;
  IStream* stream = nullptr;
  IWICBitmapEncoder* encoder = nullptr;
  IWICBitmapFrameEncode* frame = nullptr;
  IWICPalette* palette = nullptr;
  Bytes out;
  // Each step needs the object made by the one before, so the chain stops at the first failure and
  // the result stays empty.
  if (SUCCEEDED(::CoCreateInstance(CLSID_WICImagingFactory, nullptr, CLSCTX_INPROC_SERVER, IID_IWICImagingFactory,
                                   reinterpret_cast<void**>(&factory))) &&
      SUCCEEDED(::CreateStreamOnHGlobal(nullptr, TRUE, &stream)) &&
      SUCCEEDED(factory->CreateEncoder(container, nullptr, &encoder)) &&
      SUCCEEDED(encoder->Initialize(stream, WICBitmapEncoderNoCache)) &&
      SUCCEEDED(encoder->CreateNewFrame(&frame, nullptr)) && SUCCEEDED(frame->Initialize(nullptr)) &&
      SUCCEEDED(frame->SetSize(w, h))) {
    WICPixelFormatGUID format = indexed ? GUID_WICPixelFormat8bppIndexed : GUID_WICPixelFormat24bppBGR;
    frame->SetPixelFormat(&format);
    Bytes pixels;
    UINT stride = 0;
    if (indexed) {
      // The order fixes the pixel values written below: index 0 is red, 1 is blue.
      WICColor colors[] = {kRed, kBlue};
      factory->CreatePalette(&palette);
      palette->InitializeCustom(colors, 2);
      frame->SetPalette(palette);
      stride = static_cast<UINT>(w);
      for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) pixels.push_back(at(x, w) == kRed ? 0 : 1);
    } else {
      stride = static_cast<UINT>((w * 3 + 3) & ~3);
      for (int y = 0; y < h; ++y) {
        Bytes row;
        for (int x = 0; x < w; ++x) {
          const std::uint32_t c = at(x, w);
          row.insert(row.end(), {static_cast<std::uint8_t>(c & 0xFF), static_cast<std::uint8_t>((c >> 8) & 0xFF),
                                 static_cast<std::uint8_t>((c >> 16) & 0xFF)});
        }
        row.resize(stride, 0);
        pixels.insert(pixels.end(), row.begin(), row.end());
      }
    }
    // The frame must be committed before its encoder, and the stream holds the finished file only
    // after both.
    if (SUCCEEDED(frame->WritePixels(h, stride, static_cast<UINT>(pixels.size()), pixels.data())) &&
        SUCCEEDED(frame->Commit()) && SUCCEEDED(encoder->Commit()))
      out = streamBytes(stream);
  }
  // Pointers that were never filled in are still null and are skipped. The stream owns its memory,
  // so the bytes had to be copied out before this.
  for (IUnknown* p : std::initializer_list<IUnknown*>{palette, frame, encoder, stream, factory})
    if (p) p->Release();
  return out;
}

void paintHalves(HDC dc, int w, int h) {
  HBRUSH red = ::CreateSolidBrush(RGB(255, 0, 0)), blue = ::CreateSolidBrush(RGB(0, 0, 255));
  // FillRect leaves out the right and bottom edges, so sharing the column `w / 2` neither overlaps
  // nor leaves a gap.
  RECT left{0, 0, w / 2, h}, right{w / 2, 0, w, h};
  ::FillRect(dc, &left, red);
  ::FillRect(dc, &right, blue);
  ::DeleteObject(red);
  ::DeleteObject(blue);
}

}  // namespace

Bytes bmp(int w, int h) {
  Bytes image;
  dib(image, w, h, 24, h);
  Bytes b{'B', 'M'};
  put32(b, static_cast<std::uint32_t>(14 + image.size()));
  put32(b, 0);
  // Pixels follow the 14-byte file header and the 40-byte info header, at offset 54.
  put32(b, 14 + 40);
  b.insert(b.end(), image.begin(), image.end());
  return b;
}

Bytes png(int w, int h) { return encode(GUID_ContainerFormatPng, w, h, false); }
// JPEG is lossy, so decoded colours can differ slightly from pure red and blue, above all near the
// middle.
Bytes jpeg(int w, int h) { return encode(GUID_ContainerFormatJpeg, w, h, false); }
Bytes gif(int w, int h) { return encode(GUID_ContainerFormatGif, w, h, true); }
Bytes ico(int w, int h) { return iconLike(w, h, 1); }
Bytes cur(int w, int h) { return iconLike(w, h, 2); }

Bytes emf(int w, int h) {
  HDC screen = ::GetDC(nullptr);
  const int dpiX = ::GetDeviceCaps(screen, LOGPIXELSX), dpiY = ::GetDeviceCaps(screen, LOGPIXELSY);
  // On a screen 320 mm and 1280 pixels wide, a width of 40 gives a frame of 40 * 32000 / 1280 =
  // 1000, or 10 mm.
  const int mmW = ::GetDeviceCaps(screen, HORZSIZE), pxW = ::GetDeviceCaps(screen, HORZRES);
  const int mmH = ::GetDeviceCaps(screen, VERTSIZE), pxH = ::GetDeviceCaps(screen, VERTRES);
  ::ReleaseDC(nullptr, screen);
  (void)dpiX;
  (void)dpiY;
  // The frame in 0.01 mm, by the reference device's own millimetres per pixel.
  RECT frame{0, 0, ::MulDiv(w, mmW * 100, pxW), ::MulDiv(h, mmH * 100, pxH)};
  HDC dc = ::CreateEnhMetaFileW(nullptr, nullptr, &frame, nullptr);
  paintHalves(dc, w, h);
  HENHMETAFILE meta = ::CloseEnhMetaFile(dc);
  // Called without a buffer, the function only reports the size needed; the second call fills it.
  Bytes out(::GetEnhMetaFileBits(meta, 0, nullptr));
  ::GetEnhMetaFileBits(meta, static_cast<UINT>(out.size()), out.data());
  ::DeleteEnhMetaFile(meta);
  return out;
}

Bytes placeableWmf(int w, int h) {
  HDC dc = ::CreateMetaFileW(nullptr);
  ::SetWindowOrgEx(dc, 0, 0, nullptr);
  ::SetWindowExtEx(dc, w, h, nullptr);
  paintHalves(dc, w, h);
  HMETAFILE meta = ::CloseMetaFile(dc);
  Bytes records(::GetMetaFileBitsEx(meta, 0, nullptr));
  ::GetMetaFileBitsEx(meta, static_cast<UINT>(records.size()), records.data());
  ::DeleteMetaFile(meta);
  // The placeable header: key, handle, bounds, units per inch, reserved,
  // and the XOR of its first ten words.
  Bytes b;
  put32(b, 0x9AC6CDD7u);
  put16(b, 0);
  put16(b, 0);
  put16(b, 0);
  put16(b, static_cast<std::uint16_t>(w));
  put16(b, static_cast<std::uint16_t>(h));
  // With 96 units to the inch, a picture 48 units wide measures half an inch.
  put16(b, 96);
  put32(b, 0);
  std::uint16_t sum = 0;
  // The words are put back together low byte first from the 20 bytes written so far, so the sum
  // must be taken before it is appended itself.
  for (int i = 0; i < 10; ++i) sum ^= static_cast<std::uint16_t>(b[2 * i] | b[2 * i + 1] << 8);
  put16(b, sum);
  b.insert(b.end(), records.begin(), records.end());
  return b;
}

}  // namespace savepane::win32::fixtures
