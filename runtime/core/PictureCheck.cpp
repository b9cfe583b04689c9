/*
 * Walks the structure of a picture's bytes without decoding them and gives a phrase for the first
 * fault met, or nullopt. pictureFault picks the checker by format; an icon's images go on one by
 * one to the PNG checker or to dibFault. The PNG, GIF and JPEG checkers step an offset from block
 * to block and ask fits() whether the bytes are there before reading them, so a new read needs
 * such a test ahead of it. The phrases speak of "it" and "its", so that iconFault can put the
 * image's number in front.
 */
#include "runtime/core/PictureCheck.h"

#include <algorithm>

#include "runtime/core/LittleEndian.h"
#include "runtime/core/DibCheck.h"
#include "runtime/core/MetafileCheck.h"
#include "runtime/core/PictureFormat.h"

namespace savepane {

namespace {
using namespace picture_check;

// The file header takes 14 bytes and the bitmap header after it opens with its own size, hence the
// 18 bytes asked for before the two reads.
Fault bmpFault(Bytes b) {
  constexpr std::size_t kFileHeader = 14;
  if (!fits(b, 0, kFileHeader + 4)) return std::string("it is cut inside its headers");
  const std::uint32_t pixelsAt = u32(b, 10);
  const std::uint32_t header = u32(b, kFileHeader);
  // For a 40-byte header the bound is 14 + 12 = 26. This test makes the offset usable for subspan;
  // the bitmap header itself goes to dibFault.
  if (pixelsAt < kFileHeader + std::min<std::uint32_t>(header, 12) || pixelsAt > b.size())
    return "its pixels are said to start at byte " + num(pixelsAt) + ", outside its " + num(b.size()) + " bytes";
  return dibFault(b.subspan(kFileHeader), b.subspan(pixelsAt), DibUse::File);
}

// Also called for each icon image, since an icon's directory does not say whether an image is a
// PNG or a bitmap.
bool isPng(Bytes b) {
  static constexpr std::uint8_t kSignature[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  return b.size() >= sizeof kSignature && std::equal(std::begin(kSignature), std::end(kSignature), b.begin());
}

// Does no bounds check: the caller must have shown that four bytes lie at `at`. The first byte is
// widened before the shift, as a value of 0x80 or more would not fit a signed int after it.
std::uint32_t be32(Bytes b, std::size_t at) {
  return (static_cast<std::uint32_t>(b[at]) << 24) | (b[at + 1] << 16) | (b[at + 2] << 8) | b[at + 3];
}

// A chunk is a 4-byte length, a 4-byte type, the body and a 4-byte checksum, which is not compared
// here. IHDR must come first and only once, PLTE before IDAT, and the walk ends at IEND without
// looking at what follows.
Fault pngFault(Bytes b) {
  if (!isPng(b)) return std::string("its PNG signature is damaged");
  std::size_t at = 8;
  bool header = false, palette = false, data = false;
  std::uint8_t colourType = 0;
  while (true) {
    if (!fits(b, at, 8)) return std::string("it ends before its end chunk");
    const std::uint32_t length = be32(b, at);
    const Bytes type = b.subspan(at + 4, 4);
    const std::string name(type.begin(), type.end());
    if (!std::all_of(type.begin(), type.end(), [](std::uint8_t c) { return (c | 0x20) >= 'a' && (c | 0x20) <= 'z'; }))
      return "it holds a chunk whose type is not a name, at byte " + num(at);
    // The 4 added bytes are the checksum. The sum is done in 64 bits, and once it passes, the step
    // at the foot of the loop cannot leave the bytes.
    if (length > 0x7FFFFFFF || !fits(b, at + 8, std::uint64_t{length} + 4))
      return "its " + name + " chunk runs past its bytes";
    const Bytes body = b.subspan(at + 8, length);
    if (!header && name != "IHDR") return std::string("it does not open with its header chunk");
    if (name == "IHDR") {
      if (header || length != 13) return std::string("its header chunk is damaged");
      header = true;
      if (auto f = sizeFault(be32(body, 0), be32(body, 4))) return f;
      const std::uint8_t depth = body[8];
      colourType = body[9];
      // The sample depths the PNG standard allows for each colour type. Palette indices (type 3)
      // stop at 8 bits, as a palette has at most 256 colours.
      const bool valid = colourType == 0   ? (depth == 1 || depth == 2 || depth == 4 || depth == 8 || depth == 16)
                         : colourType == 3 ? (depth == 1 || depth == 2 || depth == 4 || depth == 8)
                         : (colourType == 2 || colourType == 4 || colourType == 6) ? (depth == 8 || depth == 16)
                                                                                    : false;
      if (!valid) return "its header names " + num(depth) + "-bit samples of colour type " + num(colourType);
      if (body[10] != 0 || body[11] != 0 || body[12] > 1) return std::string("its header names an unknown method");
    } else if (name == "PLTE") {
      // One to 256 colours of three bytes each, placed before the image data that may index them.
      if (palette || data || length == 0 || length % 3 != 0 || length > 3 * 256)
        return std::string("its palette chunk is damaged");
      palette = true;
    } else if (name == "IDAT") {
      data = true;
    } else if (name == "IEND") {
      if (!data) return std::string("it holds no image data");
      if (colourType == 3 && !palette) return std::string("its colours index a palette it does not hold");
      return std::nullopt;
    } else if (!(type[0] & 0x20)) {
      // A capital first letter (bit 0x20 clear) marks a chunk a reader must understand. Lower-case
      // ones such as tEXt match no branch and are stepped over.
      return "it holds a critical chunk no loader knows (" + name + ")";
    }
    // The 12 bytes are length, type and checksum: a 13-byte IHDR at byte 8 puts the next chunk at
    // 8 + 12 + 13 = 33.
    at += 12 + static_cast<std::size_t>(length);
  }
}

Fault iconFault(Bytes b) {
  constexpr std::size_t kHeader = 6, kEntry = 16;
  if (!fits(b, 0, kHeader)) return std::string("it is cut inside its header");
  const std::uint16_t count = u16(b, 4);
  if (count == 0) return std::string("its directory lists no image");
  // 65535 entries would need 6 + 16 * 65535 = 1048566 bytes. Once this end is known to lie within
  // the data, the entry reads in the loop below need no test of their own.
  const std::uint64_t directoryEnd = kHeader + kEntry * std::uint64_t{count};
  if (directoryEnd > b.size())
    return "its directory lists " + num(count) + " images but its " + num(b.size()) + " bytes hold at most " +
           num((b.size() - kHeader) / kEntry);
  for (std::size_t i = 0; i < count; ++i) {
    const std::size_t e = kHeader + kEntry * i;
    const std::uint32_t size = u32(b, e + 8), at = u32(b, e + 12);
    const std::string which = "image " + num(i + 1) + " of its directory";
    if (size == 0) return which + " is empty";
    if (at < directoryEnd) return which + " is said to start at byte " + num(at) + ", inside the directory";
    if (!fits(b, at, size))
      return which + " is said to lie at bytes " + num(at) + " to " + num(std::uint64_t{at} + size) +
             ", outside its " + num(b.size()) + " bytes";
    const Bytes image = b.subspan(at, size);
    // A bitmap inside an icon has no file header to say where its pixels start, so no pixel bytes
    // are passed for it.
    const Fault f = isPng(image) ? pngFault(image) : dibFault(image, std::nullopt, DibUse::Icon);
    if (f) return which + ": " + *f;
  }
  return std::nullopt;
}

// The data sub-blocks after a block's fixed part, up to their empty end.
Fault subBlocksFault(Bytes b, std::size_t& at, const char* what) {
  // `at` moves forward on every pass that does not return, so the loop ends. On success it stands
  // just behind the empty block, where the caller goes on reading.
  while (true) {
    if (!fits(b, at, 1)) return "it ends inside " + std::string(what);
    const std::size_t n = b[at];
    ++at;
    if (n == 0) return std::nullopt;
    if (!fits(b, at, n)) return "it ends inside " + std::string(what);
    at += n;
  }
}

Fault gifFault(Bytes b) {
  if (!fits(b, 0, 13) || !(b[4] == '7' || b[4] == '9') || b[5] != 'a')
    return std::string("its GIF header is damaged");
  const std::int64_t screenW = u16(b, 6), screenH = u16(b, 8);
  if (auto f = sizeFault(screenW, screenH)) return f;
  // The top bit says whether a colour table follows and the low three bits give its size: 0x87
  // means 3 * (2 << 7) = 768 bytes, 0x80 means 6.
  const auto tableBytes = [](std::uint8_t packed) -> std::size_t {
    return (packed & 0x80) ? 3 * (std::size_t{2} << (packed & 7)) : 0;
  };
  std::size_t at = 13 + tableBytes(b[10]);
  if (at > b.size()) return std::string("its colour table runs past its bytes");
  int images = 0;
  // Running out of bytes between two blocks ends the walk just as the trailer does, so a GIF
  // without a trailer passes if it holds an image.
  while (at < b.size()) {
    const std::uint8_t block = b[at++];
    if (block == 0x3B) break;  // the trailer
    if (block == 0x21) {
      if (!fits(b, at, 1)) return std::string("it ends inside an extension");
      ++at;  // the label
      if (auto f = subBlocksFault(b, at, "an extension")) return f;
    } else if (block == 0x2C) {
      if (!fits(b, at, 9)) return std::string("it ends inside an image's header");
      const std::int64_t left = u16(b, at), top = u16(b, at + 2), w = u16(b, at + 4), h = u16(b, at + 6);
      if (auto f = sizeFault(w, h)) return "image " + num(images + 1) + ": " + *f;
      // An image at left 10 and 100 wide needs a screen of at least 110. The sums are 64-bit, so
      // 16-bit fields cannot overflow them.
      if (left + w > screenW || top + h > screenH)
        return "image " + num(images + 1) + " lies outside its " + num(screenW) + " by " + num(screenH) + " screen";
      at += 9 + tableBytes(b[at + 8]);
      if (!fits(b, at, 1)) return std::string("it ends inside an image's colour table");
      const std::uint8_t codeSize = b[at++];
      if (codeSize < 2 || codeSize > 8) return "image " + num(images + 1) + " starts with a code size of " + num(codeSize);
      if (auto f = subBlocksFault(b, at, "an image's data")) return f;
      ++images;
    } else {
      return "it holds a block of unknown kind (" + num(block) + ") at byte " + num(at - 1);
    }
  }
  if (images == 0) return std::string("it holds no image");
  return std::nullopt;
}

std::uint16_t be16(Bytes b, std::size_t at) { return static_cast<std::uint16_t>((b[at] << 8) | b[at + 1]); }

// Relies on pictureFormatOf having matched the two-byte start marker, which is skipped here
// unread. A frame header must precede the first scan, and both must have been seen when the end
// marker comes.
Fault jpegFault(Bytes b) {
  std::size_t at = 2;  // after the start marker
  bool frame = false, scan = false;
  std::uint8_t components[4] = {};
  int componentCount = 0;
  while (true) {
    if (!fits(b, at, 2) || b[at] != 0xFF) return scan || frame ? std::string("it ends before its end marker")
                                                               : std::string("it holds no marker after its start");
    while (fits(b, at + 1, 1) && b[at + 1] == 0xFF) ++at;  // fill bytes
    if (!fits(b, at, 2)) return std::string("it ends before its end marker");
    const std::uint8_t marker = b[at + 1];
    at += 2;
    if (marker == 0xD9) {
      if (!frame || !scan) return std::string("it ends before holding an image");
      return std::nullopt;
    }
    // These markers stand alone; reading a length after them would take the next marker's bytes
    // for one.
    if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7)) continue;  // no length
    if (marker == 0xD8 || marker < 0xC0) return "it holds a marker no loader knows (" + num(marker) + ")";
    if (!fits(b, at, 2)) return std::string("it ends inside a marker's length");
    const std::size_t length = be16(b, at);
    if (length < 2 || !fits(b, at, length)) return "a segment (marker " + num(marker) + ") runs past its bytes";
    // The stored length counts its own two bytes, so the segment's body is two shorter.
    const Bytes s = b.subspan(at + 2, length - 2);
    // C4, C8 and CC lie in the range of the frame markers but start no frame: C4, for one, holds
    // Huffman tables.
    const bool sof = marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
    if (sof) {
      if (frame) return std::string("it holds two frames");
      if (s.size() < 6) return std::string("its frame header is cut short");
      if (auto f = sizeFault(be16(s, 3), be16(s, 1))) return f;
      componentCount = s[5];
      if (s[0] != 8 && s[0] != 12) return "its samples have " + num(s[0]) + " bits";
      // Six fixed bytes and three for each component: a three-colour frame has 15. The limit of
      // four also keeps the loop below inside `components`.
      if (componentCount < 1 || componentCount > 4 || s.size() != 6 + 3 * static_cast<std::size_t>(componentCount))
        return std::string("its frame header lists its colour components wrongly");
      for (int c = 0; c < componentCount; ++c) {
        const std::uint8_t sampling = s[7 + 3 * c];
        components[c] = s[6 + 3 * c];
        if ((sampling >> 4) < 1 || (sampling >> 4) > 4 || (sampling & 15) < 1 || (sampling & 15) > 4 || s[8 + 3 * c] > 3)
          return std::string("its frame header lists its colour components wrongly");
      }
      frame = true;
    } else if (marker == 0xC4) {  // Huffman tables
      for (std::size_t t = 0; t < s.size();) {
        if (!fits(s, t, 17)) return std::string("a Huffman table is cut short");
        std::size_t codes = 0;
        // Sixteen counts, one for each code length, say how many symbols follow the 17-byte head.
        for (int i = 1; i <= 16; ++i) codes += s[t + i];
        if (codes > 256 || !fits(s, t + 17, codes)) return std::string("a Huffman table is damaged");
        t += 17 + codes;
      }
    } else if (marker == 0xDB) {  // quantisation tables
      for (std::size_t t = 0; t < s.size();) {
        // A set high nibble means 64 two-byte values instead of 64 single bytes.
        const std::size_t n = (s[t] >> 4) ? 128 : 64;
        if ((s[t] & 15) > 3 || !fits(s, t + 1, n)) return std::string("a quantisation table is damaged");
        t += 1 + n;
      }
    } else if (marker == 0xDA) {
      if (!frame) return std::string("its scan comes before its frame header");
      const std::size_t n = s.empty() ? 0 : s[0];
      if (n < 1 || n > 4 || s.size() != 4 + 2 * n) return std::string("its scan header is damaged");
      for (std::size_t c = 0; c < n; ++c)
        if (std::find(components, components + componentCount, s[1 + 2 * c]) == components + componentCount)
          return std::string("its scan names a colour component its frame does not have");
      scan = true;
      at += length;
      // The coded data runs to the next marker that is not a stuffed byte or a restart.
      while (fits(b, at, 2) && !(b[at] == 0xFF && b[at + 1] != 0 && !(b[at + 1] >= 0xD0 && b[at + 1] <= 0xD7) &&
                                 b[at + 1] != 0xFF))
        ++at;
      // `at` already stands at the marker behind the coded data, so the step at the foot of the
      // loop must be skipped.
      continue;
    }
    at += length;
  }
}

}  // namespace

// Empty data is an absent picture and no fault, while bytes of an unknown format are one.
std::optional<std::string> pictureFault(std::span<const std::uint8_t> data) {
  switch (pictureFormatOf(data)) {
    case PictureFormat::None: return std::nullopt;
    case PictureFormat::Bmp: return bmpFault(data);
    case PictureFormat::Ico:
    case PictureFormat::Cur: return iconFault(data);
    case PictureFormat::Gif: return gifFault(data);
    case PictureFormat::Jpeg: return jpegFault(data);
    case PictureFormat::Png: return pngFault(data);
    case PictureFormat::Wmf: return wmfFault(data);
    case PictureFormat::Emf: return emfFault(data);
    case PictureFormat::Unknown: break;
  }
  return std::string("it is no image format a payload holds");
}

}  // namespace savepane
