#include "runtime/ui/PixelImage.h"

#include "runtime/ui/win32/Dpi.h"
#include "runtime/ui/win32/PictureDecoder.h"

namespace savepane {

std::optional<PixelImage> decodePicture(std::span<const std::uint8_t> data) {
  // A metafile has no pixel size of its own: it is shown at the system's DPI.
  auto decoded = win32::decodePicture(data, win32::systemDpi());
  if (!decoded) return std::nullopt;
  PixelImage image;
  image.width = decoded->width;
  image.height = decoded->height;
  image.pixels = std::move(decoded->argb);
  return image;
}

}  // namespace savepane
