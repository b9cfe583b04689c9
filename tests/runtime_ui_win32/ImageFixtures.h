#pragma once
// Small images in every format the picture decoder reads, made at run time
// from one picture, a red left half and a blue right half, `w` by `h`
// pixels: PNG, JPEG, GIF and the metafiles with the system's own encoders
// (WIC, the metafile recorders), the bitmap and icons field by field.
#include <cstdint>
#include <vector>

namespace savepane::win32::fixtures {

using Bytes = std::vector<std::uint8_t>;

Bytes bmp(int w, int h);
Bytes png(int w, int h);
Bytes jpeg(int w, int h);
Bytes gif(int w, int h);
Bytes ico(int w, int h);
Bytes cur(int w, int h);
// Metafiles of a frame of w by h pixels at 96 dpi.
Bytes emf(int w, int h);
Bytes placeableWmf(int w, int h);

}  // namespace savepane::win32::fixtures
