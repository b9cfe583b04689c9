#include "runtime/core/DibCheck.h"

#include "runtime/core/PictureCheck.h"

namespace savepane {
namespace picture_check {

Fault sizeFault(std::int64_t w, std::int64_t h) {
  if (w <= 0 || h <= 0) return "it has no pixels (" + num(w) + " by " + num(h) + ")";
  if (w > kMaxPictureSide || h > kMaxPictureSide || w * h > kMaxPicturePixels)
    return "it is too large to show (" + num(w) + " by " + num(h) + " pixels)";
  return std::nullopt;
}

Fault dibFault(Bytes info, std::optional<Bytes> pixels, DibUse use, int paletteEntryBytes) {
  if (!fits(info, 0, 4)) return std::string("its bitmap header is cut short");
  const std::uint32_t header = u32(info, 0);
  std::int64_t w = 0, h = 0;
  std::uint32_t bits = 0, compression = 0, used = 0;
  int entry = paletteEntryBytes;
  if (header == 12) {  // the old core header: 16-bit sizes, 3-byte colours
    if (!fits(info, 0, 12)) return std::string("its bitmap header is cut short");
    w = u16(info, 4);
    h = u16(info, 6);
    bits = u16(info, 10);
    entry = 3;
  } else if (header == 40 || header == 52 || header == 56 || header == 64 || header == 108 || header == 124) {
    if (!fits(info, 0, header)) return std::string("its bitmap header is cut short");
    w = s32(info, 4);
    h = s32(info, 8);
    bits = u16(info, 14);
    compression = u32(info, 16);
    used = u32(info, 32);
  } else {
    return "its bitmap header has an unknown size (" + num(header) + " bytes)";
  }
  constexpr std::uint32_t kRgb = 0, kRle8 = 1, kRle4 = 2, kBitFields = 3;
  const bool rle = compression == kRle8 || compression == kRle4;
  const bool bitsFit = compression == kRgb ? (bits == 1 || bits == 4 || bits == 8 || bits == 16 || bits == 24 || bits == 32)
                       : compression == kRle8     ? bits == 8
                       : compression == kRle4     ? bits == 4
                       : compression == kBitFields ? (bits == 16 || bits == 32)
                                                   : false;
  if (compression > kBitFields) return "its bitmap uses a compression no loader here takes (" + num(compression) + ")";
  if (!bitsFit) return "its bitmap has " + num(bits) + " bits a pixel, which its compression does not allow";
  if (use == DibUse::Icon) {
    if (rle) return std::string("its icon image is compressed, which icons never are");
    h /= 2;  // the colour rows and then the mask's
  } else if (h < 0) {
    if (rle) return std::string("its compressed bitmap runs top-down, which compression does not allow");
    h = -h;
  }
  if (auto f = sizeFault(w, h)) return f;
  const std::uint64_t masks = compression == kBitFields && header == 40 ? 12 : 0;
  std::uint64_t colours = used;
  if (bits <= 8) {
    const std::uint64_t most = std::uint64_t{1} << bits;
    if (used > most) return "its palette lists " + num(used) + " colours for " + num(bits) + "-bit pixels";
    if (used == 0) colours = most;
  }
  const std::uint64_t tableEnd = header + masks + colours * static_cast<std::uint64_t>(entry);
  if (!fits(info, 0, tableEnd)) return "its bitmap's colour table runs past its bytes";
  if (use == DibUse::Header) return std::nullopt;
  const Bytes rows = pixels ? *pixels : info.subspan(static_cast<std::size_t>(tableEnd));
  if (rle) {
    if (rows.empty()) return std::string("its bitmap has no pixel data");
    return std::nullopt;
  }
  const auto uw = static_cast<std::uint64_t>(w), uh = static_cast<std::uint64_t>(h);
  std::uint64_t need = (uw * bits + 31) / 32 * 4 * uh;
  if (use == DibUse::Icon) need += (uw + 31) / 32 * 4 * uh;  // the transparency mask
  if (need > rows.size())
    return "its " + num(w) + " by " + num(h) + " pixels need " + num(need) + " bytes of rows, but " +
           num(rows.size()) + " are there";
  return std::nullopt;
}

}  // namespace picture_check

}  // namespace savepane
