/*
 * Decodes picture data into the neutral PixelImage and converts between that and QImage, copying
 * in one direction and sharing pixels in the other.
 */
#include "runtime/ui/PixelImage.h"

#include <cstring>

#include <QImage>

#include "runtime/ui/qt/QtPeer.h"

namespace savepane {

std::optional<PixelImage> decodePicture(std::span<const std::uint8_t> data) {
  QImage img;
  // Empty data and data Qt cannot decode both give no picture.
  if (data.empty() || !img.loadFromData(data.data(), static_cast<int>(data.size()))) return std::nullopt;
  return qt::pixelImageOf(img);
}

namespace qt {

PixelImage pixelImageOf(const QImage& image) {
  if (image.isNull()) return {};
  const QImage argb = image.convertToFormat(QImage::Format_ARGB32);
  PixelImage out(argb.width(), argb.height());
  // Copies row by row because each QImage scan line is addressed on its own, while out's rows
  // follow each other directly.
  for (int y = 0; y < argb.height(); ++y)
    std::memcpy(out.pixels.data() + static_cast<std::size_t>(y) * out.width, argb.constScanLine(y),
                static_cast<std::size_t>(out.width) * sizeof(std::uint32_t));
  return out;
}

// Makes no copy: the result refers to the image's own pixels, so the image must outlive it and
// keep its buffer unchanged in place.
QImage qImageView(const PixelImage& image) {
  if (image.isNull()) return {};
  // Format_ARGB32 is 0xAARRGGBB per 32-bit value, as PixelImage keeps it.
  return QImage(reinterpret_cast<const uchar*>(image.pixels.data()), image.width, image.height,
                image.width * static_cast<int>(sizeof(std::uint32_t)), QImage::Format_ARGB32);
}

}  // namespace qt
}  // namespace savepane
