#include "runtime/ui/PixelImage.h"

#include "runtime/ui/win32/Backend.h"
#include "runtime/ui/win32/PictureDecoder.h"

namespace savepane {

std::optional<PixelImage> decodePicture(std::span<const std::uint8_t> data) {
  // A metafile has no pixel size of its own: it is shown at the DPI the
  // layout is made at, with the fonts and the controls' places.
  auto decoded = win32::decodePicture(data, win32::layoutDpi());
  if (!decoded) return std::nullopt;
  PixelImage image;
  image.width = decoded->width;
  image.height = decoded->height;
  image.pixels = std::move(decoded->argb);
  return image;
}

}  // namespace savepane
