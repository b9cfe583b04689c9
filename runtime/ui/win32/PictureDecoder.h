#pragma once
// Decodes a persisted picture's image bytes into pixels: the classic
// picture object of the system (OleLoadPicture: BMP, ICO, CUR, GIF, JPEG,
// placeable WMF, EMF) rendered into a DIB, and PNG through the imaging
// component (WIC), which the classic object does not read.
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace savepane::win32 {

struct DecodedPicture {
  int width = 0;   // pixels
  int height = 0;
  std::vector<std::uint32_t> argb;  // 0xAARRGGBB, straight alpha, rows from the top
};

// nullopt for bytes no decoder reads. A bitmap, icon or cursor keeps its own
// pixel size; a metafile is shown at its size in 0.01 mm at `dpi`.
std::optional<DecodedPicture> decodePicture(std::span<const std::uint8_t> bytes, int dpi);

}  // namespace savepane::win32
