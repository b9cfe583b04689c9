/*
 * Tells a picture's format from its leading bytes and maps the result to a display name, a file
 * extension and two answers about which loader can read it. Detection looks at signatures only and
 * does not check that the rest of the image is sound. The mappings depend on nothing but the enum
 * value.
 */
#include "runtime/core/PictureFormat.h"

#include <algorithm>
#include <initializer_list>

#include "runtime/core/LittleEndian.h"

namespace savepane {

PictureFormat pictureFormatOf(std::span<const std::uint8_t> d) {
  if (d.empty()) return PictureFormat::None;
  const auto starts = [&](std::initializer_list<std::uint8_t> magic) {
    // The size test comes first, so data shorter than a signature is a mismatch and is not read
    // past its end.
    return d.size() >= magic.size() && std::equal(magic.begin(), magic.end(), d.begin());
  };
  if (starts({0x00, 0x00, 0x01, 0x00})) return PictureFormat::Ico;
  if (starts({0x00, 0x00, 0x02, 0x00})) return PictureFormat::Cur;
  if (starts({'B', 'M'})) return PictureFormat::Bmp;
  if (starts({0x89, 'P', 'N', 'G'})) return PictureFormat::Png;
  if (starts({'G', 'I', 'F', '8'})) return PictureFormat::Gif;
  if (starts({0xFF, 0xD8, 0xFF})) return PictureFormat::Jpeg;
  // A placeable metafile's key, or a bare metafile header (type 1 or 2,
  // nine words of header, version 0x100 or 0x300).
  if (starts({0xD7, 0xCD, 0xC6, 0x9A})) return PictureFormat::Wmf;
  // All three fields must agree, because a leading 1 or 2 alone is weak evidence. The bytes 01 00
  // 09 00 00 03 load as 1, 9 and 0x300 and pass.
  if (d.size() >= 6 && (le::load16(d.data()) == 1 || le::load16(d.data()) == 2) && le::load16(d.data() + 2) == 9 &&
      (le::load16(d.data() + 4) == 0x100 || le::load16(d.data() + 4) == 0x300))
    return PictureFormat::Wmf;
  // An enhanced metafile opens with record type 1 and carries " EMF" at 40.
  if (d.size() >= 44 && le::load32(d.data()) == 1 && le::load32(d.data() + 40) == 0x464D4520) return PictureFormat::Emf;
  return PictureFormat::Unknown;
}

std::string_view pictureFormatName(PictureFormat format) {
  switch (format) {
    case PictureFormat::None: return "empty";
    case PictureFormat::Bmp: return "BMP";
    case PictureFormat::Ico: return "ICO";
    case PictureFormat::Cur: return "CUR";
    case PictureFormat::Gif: return "GIF";
    case PictureFormat::Jpeg: return "JPEG";
    case PictureFormat::Png: return "PNG";
    case PictureFormat::Wmf: return "WMF";
    case PictureFormat::Emf: return "EMF";
    case PictureFormat::Unknown: return "unknown";
  }
  // Reached only by a value outside the enumerators, since each of them returns above.
  return "unknown";
}

std::string_view pictureFileExtension(PictureFormat format) {
  switch (format) {
    case PictureFormat::Bmp: return ".bmp";
    case PictureFormat::Ico: return ".ico";
    case PictureFormat::Cur: return ".cur";
    case PictureFormat::Gif: return ".gif";
    case PictureFormat::Jpeg: return ".jpg";
    case PictureFormat::Png: return ".png";
    case PictureFormat::Wmf: return ".wmf";
    case PictureFormat::Emf: return ".emf";
    // Empty data shares the extension of unknown data.
    case PictureFormat::None:
    case PictureFormat::Unknown: return ".bin";
  }
  return ".bin";
}

bool showsOnThisBuild(PictureFormat format) {
  switch (format) {
    // An empty picture counts as shown, as there is nothing to load.
    case PictureFormat::None:
    case PictureFormat::Bmp:
    case PictureFormat::Ico:
    case PictureFormat::Cur:
    case PictureFormat::Gif:
    case PictureFormat::Jpeg:
    case PictureFormat::Png: return true;
    case PictureFormat::Wmf:
    case PictureFormat::Emf:
    case PictureFormat::Unknown: return false;
  }
  return false;
}

bool classicLoaderReads(PictureFormat format) {
  // Metafiles pass here but not in showsOnThisBuild(), and PNG the other way round, so neither
  // answer can stand in for the other.
  return format != PictureFormat::Png && format != PictureFormat::Unknown;
}

}  // namespace savepane
