/*
 * Builds small two-colour pictures in memory and returns each as the bytes of a whole image file.
 * PNG, JPEG and GIF run through a WIC encoder into a memory stream, whose content is then copied
 * out; the metafiles are recorded with GDI calls and read back as bits. The bitmap, icon and
 * cursor come from the shared picture samples. The WIC formats colour pixels by column and the
 * metafiles fill rectangles, but both split at w / 2, so a change to one needs the same change in
 * the other.
 */
#include "runtime_ui_win32/ImageFixtures.h"

#include <windows.h>
#include <ole2.h>
#include <wincodec.h>

#include <cstring>

#include "support/PictureSamples.h"

namespace savepane::win32::fixtures {
namespace {

constexpr std::uint32_t kRed = 0xFFFF0000u, kBlue = 0xFF0000FFu;  // 0xAARRGGBB

// Integer division rounds the split down: at width 5, columns 0 and 1 are red and 2 to 4 blue, and
// a width of 1 is all blue.
std::uint32_t at(int x, int w) { return x < w / 2 ? kRed : kBlue; }

Bytes streamBytes(IStream* stream) {
  HGLOBAL global = nullptr;
  Bytes out;
  if (FAILED(::GetHGlobalFromStream(stream, &global))) return out;
  // The length comes from the stream because the global block behind it can be larger than what
  // was written. STATFLAG_NONAME leaves out the name, which would otherwise have to be freed.
  STATSTG stat{};
  stream->Stat(&stat, STATFLAG_NONAME);
  const void* data = ::GlobalLock(global);
  out.assign(static_cast<const std::uint8_t*>(data), static_cast<const std::uint8_t*>(data) + stat.cbSize.QuadPart);
  ::GlobalUnlock(global);
  return out;
}

// Each step of the condition needs the one before it, so the first failure skips the rest, still
// reaches the releases and returns empty bytes.
Bytes encode(const GUID& container, int w, int h, bool indexed) {
  ::CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
  IWICImagingFactory* factory = nullptr;
  IStream* stream = nullptr;
  IWICBitmapEncoder* encoder = nullptr;
  IWICBitmapFrameEncode* frame = nullptr;
  IWICPalette* palette = nullptr;
  Bytes out;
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
    // GIF stores palette indices: index 0 is red and 1 is blue, in the order of the colors array,
    // with one byte per pixel and no row padding.
    if (indexed) {
      WICColor colors[] = {kRed, kBlue};
      factory->CreatePalette(&palette);
      palette->InitializeCustom(colors, 2);
      frame->SetPalette(palette);
      stride = static_cast<UINT>(w);
      for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) pixels.push_back(at(x, w) == kRed ? 0 : 1);
    } else {
      // Rounds the row up to a multiple of four bytes: 5 pixels take 15 bytes, padded to 16.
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
    // The frame is committed before the encoder, and the stream is read after both, since the file
    // is complete only then.
    if (SUCCEEDED(frame->WritePixels(h, stride, static_cast<UINT>(pixels.size()), pixels.data())) &&
        SUCCEEDED(frame->Commit()) && SUCCEEDED(encoder->Commit()))
      out = streamBytes(stream);
  }
  // Pointers still null were never created. Releasing the stream frees its memory, so the bytes
  // are copied out before this.
  for (IUnknown* p : std::initializer_list<IUnknown*>{palette, frame, encoder, stream, factory})
    if (p) p->Release();
  return out;
}

void paintHalves(HDC dc, int w, int h) {
  HBRUSH red = ::CreateSolidBrush(RGB(255, 0, 0)), blue = ::CreateSolidBrush(RGB(0, 0, 255));
  // FillRect leaves out the right and bottom edges, so the halves meet at w / 2 without
  // overlapping.
  RECT left{0, 0, w / 2, h}, right{w / 2, 0, w, h};
  ::FillRect(dc, &left, red);
  ::FillRect(dc, &right, blue);
  ::DeleteObject(red);
  ::DeleteObject(blue);
}

}  // namespace

Bytes bmp(int w, int h) { return test::pictures::bmp(w, h); }
Bytes png(int w, int h) { return encode(GUID_ContainerFormatPng, w, h, false); }
Bytes jpeg(int w, int h) { return encode(GUID_ContainerFormatJpeg, w, h, false); }
Bytes gif(int w, int h) { return encode(GUID_ContainerFormatGif, w, h, true); }
Bytes ico(int w, int h) { return test::pictures::ico(w, h); }
Bytes cur(int w, int h) { return test::pictures::cur(w, h); }

Bytes emf(int w, int h) {
  HDC screen = ::GetDC(nullptr);
  const int dpiX = ::GetDeviceCaps(screen, LOGPIXELSX), dpiY = ::GetDeviceCaps(screen, LOGPIXELSY);
  // Millimetres and pixels of the whole screen give the scale: at 320 mm over 1280 pixels, a width
  // of 40 becomes 40 * 32000 / 1280 = 1000 hundredths, or 10 mm.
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
  // The call without a buffer answers the size, and the second one fills it.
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
  // The recorded bits hold no placeable header, so the size is passed along with them.
  return test::pictures::placeable(w, h, records);
}

}  // namespace savepane::win32::fixtures
