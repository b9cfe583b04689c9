/*
 * Decodes into a local image first, so that bad data changes nothing; empty data clears the
 * picture but keeps the rect's size.
 */
#include "runtime/ui/StandardControls.h"

namespace savepane {

bool ImageControl::setPicture(const Picture& p) {
  PixelImage img;
  if (!p.data.empty()) {
    auto decoded = decodePicture(p.data);
    if (!decoded) return false;
    img = std::move(*decoded);
  }
  picture = std::move(img);
  if (!picture.isNull()) {
    rect.width = picture.width;
    rect.height = picture.height;
  }
  return true;
}

}  // namespace savepane
