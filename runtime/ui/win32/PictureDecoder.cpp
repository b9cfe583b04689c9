#include "runtime/ui/win32/PictureDecoder.h"

#include <windows.h>
#include <ole2.h>
#include <olectl.h>
#include <shlwapi.h>
#include <wincodec.h>

#include <algorithm>
#include <climits>

#include "runtime/core/PictureCheck.h"
#include "runtime/core/PictureFormat.h"
#include "runtime/ui/win32/DibSurface.h"

namespace savepane::win32 {
namespace {

template <typename T>
class ComPtr {
 public:
  ComPtr() = default;
  ~ComPtr() {
    if (p_) p_->Release();
  }
  ComPtr(const ComPtr&) = delete;
  ComPtr& operator=(const ComPtr&) = delete;
  T** put() { return &p_; }
  void** putVoid() { return reinterpret_cast<void**>(&p_); }
  T* operator->() const { return p_; }
  T* get() const { return p_; }
  explicit operator bool() const { return p_ != nullptr; }

 private:
  T* p_ = nullptr;
};

// COM for this thread, once; the apartment stays for the thread's life.
bool comReady() {
  thread_local const bool ready = SUCCEEDED(::CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED)) ||
                                  ::CoInitializeEx(nullptr, COINIT_MULTITHREADED) == RPC_E_CHANGED_MODE;
  return ready;
}

ComPtr<IStream>* makeStream(std::span<const std::uint8_t> bytes, ComPtr<IStream>& stream) {
  *stream.put() = ::SHCreateMemStream(bytes.data(), static_cast<UINT>(bytes.size()));
  return stream ? &stream : nullptr;
}

std::optional<DecodedPicture> decodePng(std::span<const std::uint8_t> bytes) {
  ComPtr<IWICImagingFactory> factory;
  if (FAILED(::CoCreateInstance(CLSID_WICImagingFactory, nullptr, CLSCTX_INPROC_SERVER, IID_IWICImagingFactory,
                                factory.putVoid())))
    return std::nullopt;
  ComPtr<IStream> stream;
  if (!makeStream(bytes, stream)) return std::nullopt;
  ComPtr<IWICBitmapDecoder> decoder;
  if (FAILED(factory->CreateDecoderFromStream(stream.get(), nullptr, WICDecodeMetadataCacheOnDemand, decoder.put())))
    return std::nullopt;
  ComPtr<IWICBitmapFrameDecode> frame;
  if (FAILED(decoder->GetFrame(0, frame.put()))) return std::nullopt;
  ComPtr<IWICBitmapSource> converted;
  if (FAILED(::WICConvertBitmapSource(GUID_WICPixelFormat32bppBGRA, frame.get(), converted.put()))) return std::nullopt;
  UINT w = 0, h = 0;
  if (FAILED(converted->GetSize(&w, &h)) || w == 0 || h == 0 || w > 32767 || h > 32767) return std::nullopt;
  DecodedPicture out;
  out.width = static_cast<int>(w);
  out.height = static_cast<int>(h);
  out.argb.resize(static_cast<std::size_t>(w) * h);
  // BGRA bytes in memory are 0xAARRGGBB words on a little-endian machine.
  if (FAILED(converted->CopyPixels(nullptr, w * 4, static_cast<UINT>(out.argb.size() * 4),
                                   reinterpret_cast<BYTE*>(out.argb.data()))))
    return std::nullopt;
  return out;
}

// The pixel size of a bitmap or an icon's colour (or mask) bitmap.
bool bitmapSize(HBITMAP bitmap, int& w, int& h) {
  BITMAP info{};
  if (!bitmap || !::GetObjectW(bitmap, sizeof(info), &info)) return false;
  w = info.bmWidth;
  h = info.bmHeight;
  return true;
}

bool pixelSizeOf(IPicture* picture, int dpi, int& w, int& h) {
  SHORT type = PICTYPE_NONE;
  OLE_HANDLE handle = 0;
  picture->get_Type(&type);
  picture->get_Handle(&handle);
  const auto native = reinterpret_cast<HANDLE>(static_cast<std::uintptr_t>(handle));
  if (type == PICTYPE_BITMAP) return bitmapSize(static_cast<HBITMAP>(native), w, h);
  if (type == PICTYPE_ICON) {
    ICONINFO icon{};
    if (!::GetIconInfo(static_cast<HICON>(native), &icon)) return false;
    bool ok = icon.hbmColor ? bitmapSize(icon.hbmColor, w, h) : bitmapSize(icon.hbmMask, w, h);
    // A mask-only icon stacks the AND and XOR masks.
    if (ok && !icon.hbmColor) h /= 2;
    if (icon.hbmColor) ::DeleteObject(icon.hbmColor);
    if (icon.hbmMask) ::DeleteObject(icon.hbmMask);
    return ok;
  }
  OLE_XSIZE_HIMETRIC hmW = 0;
  OLE_YSIZE_HIMETRIC hmH = 0;
  if (FAILED(picture->get_Width(&hmW)) || FAILED(picture->get_Height(&hmH))) return false;
  w = ::MulDiv(hmW, dpi, 2540);
  h = ::MulDiv(hmH, dpi, 2540);
  return true;
}

std::optional<DecodedPicture> decodeClassic(std::span<const std::uint8_t> bytes, int dpi) {
  ComPtr<IStream> stream;
  if (!makeStream(bytes, stream)) return std::nullopt;
  ComPtr<IPicture> picture;
  if (FAILED(::OleLoadPicture(stream.get(), static_cast<LONG>(bytes.size()), FALSE, IID_IPicture, picture.putVoid())) ||
      !picture)
    return std::nullopt;
  int w = 0, h = 0;
  if (!pixelSizeOf(picture.get(), dpi, w, h) || w <= 0 || h <= 0 || w > 32767 || h > 32767) return std::nullopt;
  OLE_XSIZE_HIMETRIC hmW = 0;
  OLE_YSIZE_HIMETRIC hmH = 0;
  picture->get_Width(&hmW);
  picture->get_Height(&hmH);
  // The picture's renderer may copy alpha bytes of its own (a JPEG's
  // bitmap does), so coverage is told apart by drawing on black and on
  // white: a pixel the picture covers looks the same on both.
  DibSurface onBlack, onWhite;
  if (!onBlack.resize(w, h) || !onWhite.resize(w, h)) return std::nullopt;
  onBlack.fill(0x000000);
  onWhite.fill(0xFFFFFF);
  // The source rectangle in 0.01 mm runs upwards from the bottom, as the
  // picture object counts it.
  for (DibSurface* s : {&onBlack, &onWhite}) {
    if (FAILED(picture->Render(reinterpret_cast<HDC>(s->dc()), 0, 0, w, h, 0, hmH, hmW, -hmH, nullptr)))
      return std::nullopt;
  }
  const std::vector<std::uint32_t> black = onBlack.colours(), white = onWhite.colours();
  DecodedPicture out{w, h, std::vector<std::uint32_t>(black.size())};
  for (std::size_t i = 0; i < black.size(); ++i) {
    // On black a pixel shows colour·alpha, on white that plus (1 − alpha).
    int spread = 0;
    for (int shift = 0; shift <= 16; shift += 8)
      spread = std::max(spread, static_cast<int>((white[i] >> shift) & 0xFF) - static_cast<int>((black[i] >> shift) & 0xFF));
    const std::uint32_t alpha = static_cast<std::uint32_t>(255 - std::clamp(spread, 0, 255));
    if (alpha == 0) continue;
    std::uint32_t p = alpha << 24;
    for (int shift = 0; shift <= 16; shift += 8)
      p |= std::min<std::uint32_t>(((black[i] >> shift) & 0xFF) * 255 / alpha, 255) << shift;
    out.argb[i] = p;
  }
  return out;
}

}  // namespace

std::optional<DecodedPicture> decodePicture(std::span<const std::uint8_t> bytes, int dpi) {
  if (bytes.empty() || bytes.size() > INT_MAX || !comReady()) return std::nullopt;
  // The system's loaders trust what a picture says of its own layout (an
  // icon directory's count has made the classic one read past the bytes),
  // so nothing reaches them that does not hold together.
  if (pictureFault(bytes)) return std::nullopt;
  return pictureFormatOf(bytes) == PictureFormat::Png ? decodePng(bytes) : decodeClassic(bytes, dpi);
}

}  // namespace savepane::win32
