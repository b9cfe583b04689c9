#include "runtime/ui/PixelImage.h"

#include <algorithm>
#include <cstring>

#include <QBuffer>
#include <QImage>
#include <QImageReader>

#include "runtime/core/PictureCheck.h"
#include "runtime/ui/qt/QtPeer.h"

namespace savepane {

namespace {
// The formats the toolkit decodes itself, told by their first bytes. Named,
// they are read at once; unnamed, the reader first loads every image plug-in
// to ask each whether it knows the bytes, which costs more than the decode.
const char* builtInFormat(std::span<const std::uint8_t> d) {
  static constexpr std::uint8_t kPng[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  if (d.size() >= sizeof kPng && std::equal(std::begin(kPng), std::end(kPng), d.begin())) return "png";
  if (d.size() >= 2 && d[0] == 'B' && d[1] == 'M') return "bmp";
  return nullptr;
}
}  // namespace

std::optional<PixelImage> decodePicture(std::span<const std::uint8_t> data) {
  // The same check as on Windows, so a picture shows on both or on neither.
  if (data.empty() || pictureFault(data)) return std::nullopt;
  QImage img;
  if (const char* format = builtInFormat(data)) {
    QByteArray bytes =
        QByteArray::fromRawData(reinterpret_cast<const char*>(data.data()), static_cast<qsizetype>(data.size()));
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, format);
    reader.setAutoDetectImageFormat(false);
    img = reader.read();
  }
  // Anything else, or bytes the named format does not take, as before.
  if (img.isNull() && !img.loadFromData(data.data(), static_cast<int>(data.size())))
    return std::nullopt;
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
