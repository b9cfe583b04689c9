#include "runtime/core/MetafileCheck.h"

#include <utility>

namespace savepane::picture_check {
namespace {

std::string hex(std::uint32_t v) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  std::string out;
  do {
    out.insert(out.begin(), kDigits[v & 15]);
    v >>= 4;
  } while (v);
  return "0x" + out;
}

// The parameter words of one record of a Windows metafile. A record's
// function number carries its count of fixed parameters in its high byte;
// the records that carry arrays say their length in a parameter.
Fault wmfRecordFault(std::uint16_t function, Bytes p) {
  const std::uint64_t words = p.size() / 2;
  const auto w = [&](std::size_t i) -> std::uint64_t { return u16(p, 2 * i); };
  const auto need = [&](std::uint64_t n) -> Fault {
    if (n > words) return "it holds " + num(static_cast<std::int64_t>(words)) + " words of parameters, " +
                          num(static_cast<std::int64_t>(n)) + " needed";
    return std::nullopt;
  };
  // A bitmap after `at` words; its colours index the palette when usage is 1.
  const auto dib = [&](std::size_t at, std::uint64_t usage) -> Fault {
    if (auto f = need(at + 2)) return f;
    return dibFault(p.subspan(2 * at), std::nullopt, DibUse::Record, usage == 1 ? 2 : 4);
  };
  switch (function) {
    case 0x0324:  // polygon
    case 0x0325:  // polyline
      if (auto f = need(1)) return f;
      return need(1 + 2 * w(0));
    case 0x0538: {  // polypolygon: a count of points for each polygon, then the points
      if (auto f = need(1)) return f;
      const std::uint64_t polygons = w(0);
      if (auto f = need(1 + polygons)) return f;
      std::uint64_t points = 0;
      for (std::size_t i = 0; i < polygons; ++i) points += w(1 + i);
      return need(1 + polygons + 2 * points);
    }
    case 0x0521:  // textout: a byte count, the text, the place
      if (auto f = need(1)) return f;
      return need(1 + (w(0) + 1) / 2 + 2);
    case 0x0A32:  // exttextout: the place, a count, options, a rectangle when clipped or opaque, the text
      if (auto f = need(4)) return f;
      return need(4 + ((w(3) & 0x6) ? 4 : 0) + (w(2) + 1) / 2);
    case 0x0626:  // escape: a function, a byte count, the bytes
      if (auto f = need(2)) return f;
      return need(2 + (w(1) + 1) / 2);
    case 0x00F7:  // createpalette
    case 0x0037:  // setpalentries
    case 0x0436:  // animatepalette: a start, a count, the colours
      if (auto f = need(2)) return f;
      return need(2 + 2 * w(1));
    case 0x0940:  // dibbitblt: with a bitmap when longer than the form without
      return words > 9 ? dib(8, 0) : need(9);
    case 0x0B41:  // dibstretchblt
      return words > 11 ? dib(10, 0) : need(11);
    case 0x0F43:  // stretchdib
      if (auto f = need(11)) return f;
      return dib(11, w(2));
    case 0x0D33:  // setdibtodevice: only some scans, so the header alone
      if (auto f = need(9)) return f;
      return need(9 + 20);
    case 0x0142:  // dibcreatepatternbrush: a style and a usage, then the bitmap
      if (auto f = need(2)) return f;
      return w(0) == 3 ? std::nullopt : dib(2, w(1));
    default: return need(function >> 8);
  }
}

// A region's data: a 32-byte header counting the rectangles that follow.
Fault regionFault(Bytes r, bool emptyAllowed) {
  if (r.empty() && emptyAllowed) return std::nullopt;
  if (!fits(r, 0, 32) || 32 + 16 * std::uint64_t{u32(r, 8)} > r.size())
    return std::string("its region counts more rectangles than it holds");
  return std::nullopt;
}

// Records that only hold fixed fields: their least size in bytes.
constexpr std::pair<std::uint32_t, std::uint32_t> kFixedEmfRecords[] = {
    {9, 16},  {10, 16}, {11, 16}, {12, 16}, {13, 16}, {15, 20}, {16, 12}, {17, 12}, {18, 12}, {19, 12},
    {20, 12}, {21, 12}, {22, 12}, {23, 32}, {24, 12}, {25, 12}, {26, 16}, {27, 16}, {29, 24}, {30, 24},
    {31, 24}, {32, 24}, {34, 12}, {35, 32}, {36, 36}, {37, 12}, {38, 28}, {39, 24}, {40, 12}, {41, 28},
    {42, 24}, {43, 24}, {44, 32}, {45, 40}, {46, 40}, {47, 40}, {48, 12}, {53, 24}, {54, 16}, {55, 40},
    {57, 12}, {58, 12}, {62, 24}, {63, 24}, {64, 24}, {67, 12}, {82, 104},
};

// One record of an enhanced metafile, type and size included.
Fault emfRecordFault(std::uint32_t type, Bytes r) {
  const auto need = [&](std::uint64_t n) -> Fault {
    if (n > r.size()) return "it is " + num(static_cast<std::int64_t>(r.size())) + " bytes long, " +
                             num(static_cast<std::int64_t>(n)) + " needed";
    return std::nullopt;
  };
  const auto inside = [&](std::uint64_t at, std::uint64_t count) { return count == 0 || (at >= 8 && fits(r, at, count)); };
  // A bitmap's header and its rows, each named by an offset and a count at `at`.
  const auto bitmap = [&](std::size_t at, bool allRows) -> Fault {
    if (auto f = need(at + 16)) return f;
    const std::uint32_t headerAt = u32(r, at), headerBytes = u32(r, at + 4), rowsAt = u32(r, at + 8),
                        rowBytes = u32(r, at + 12);
    if (!inside(headerAt, headerBytes) || !inside(rowsAt, rowBytes)) return std::string("its bitmap lies outside it");
    if (headerBytes == 0) return std::nullopt;
    const Bytes header = r.subspan(headerAt, headerBytes);
    return allRows ? dibFault(header, r.subspan(rowsAt, rowBytes), DibUse::Record)
                   : dibFault(header, Bytes(), DibUse::Header);
  };
  switch (type) {
    case 2: case 3: case 4: case 5: case 6:  // poly-lines, -gons, -beziers: a count of 8-byte points
      if (auto f = need(28)) return f;
      return need(28 + 8 * std::uint64_t{u32(r, 24)});
    case 85: case 86: case 87: case 88: case 89:  // the same with 4-byte points
      if (auto f = need(28)) return f;
      return need(28 + 4 * std::uint64_t{u32(r, 24)});
    case 7: case 8: case 90: case 91: {  // polypolylines and -gons: counts, then all the points
      if (auto f = need(32)) return f;
      const std::uint64_t shapes = u32(r, 24), points = u32(r, 28);
      if (auto f = need(32 + 4 * shapes + (type <= 8 ? 8 : 4) * points)) return f;
      std::uint64_t counted = 0;
      for (std::size_t i = 0; i < shapes; ++i) counted += u32(r, 32 + 4 * i);
      if (counted > points) return std::string("its shapes count more points than it holds");
      return std::nullopt;
    }
    case 56:  // polydraw: points, then a type byte each
      if (auto f = need(28)) return f;
      return need(28 + 9 * std::uint64_t{u32(r, 24)});
    case 92:  // polydraw16
      if (auto f = need(28)) return f;
      return need(28 + 5 * std::uint64_t{u32(r, 24)});
    case 83: case 84: {  // exttextouta, exttextoutw
      if (auto f = need(76)) return f;
      const std::uint64_t chars = u32(r, 44);
      if (!inside(u32(r, 48), chars * (type == 84 ? 2 : 1))) return std::string("its text lies outside it");
      if (u32(r, 72) != 0 && !inside(u32(r, 72), chars * ((u32(r, 52) & 0x2000) ? 8 : 4)))
        return std::string("its character spacing lies outside it");
      return std::nullopt;
    }
    case 76:  // bitblt
      if (auto f = need(100)) return f;
      return bitmap(84, true);
    case 77:  // stretchblt
      if (auto f = need(108)) return f;
      return bitmap(84, true);
    case 78:  // maskblt: the source, then the mask
      if (auto f = need(128)) return f;
      if (auto f = bitmap(84, true)) return f;
      return bitmap(112, true);
    case 79:  // plgblt
      if (auto f = need(144)) return f;
      if (auto f = bitmap(100, true)) return f;
      return bitmap(128, true);
    case 80:  // setdibitstodevice: only some scans
      if (auto f = need(76)) return f;
      return bitmap(48, false);
    case 81:  // stretchdibits
      if (auto f = need(80)) return f;
      return bitmap(48, true);
    case 93: case 94:  // createmonobrush, createdibpatternbrushpt
      if (auto f = need(32)) return f;
      return bitmap(16, true);
    case 95:  // extcreatepen: a pattern bitmap, then its dash lengths
      if (auto f = need(52)) return f;
      if (auto f = need(52 + 4 * std::uint64_t{u32(r, 48)})) return f;
      return bitmap(12, true);
    case 70:  // gdicomment
      if (auto f = need(12)) return f;
      return need(12 + std::uint64_t{u32(r, 8)});
    case 49:  // createpalette
      if (auto f = need(16)) return f;
      return need(16 + 4 * std::uint64_t{u16(r, 14)});
    case 50:  // setpaletteentries
      if (auto f = need(20)) return f;
      return need(20 + 4 * std::uint64_t{u32(r, 16)});
    case 75: {  // extselectcliprgn: no region is the default clipping
      if (auto f = need(16)) return f;
      if (auto f = need(16 + std::uint64_t{u32(r, 8)})) return f;
      return regionFault(r.subspan(16, u32(r, 8)), true);
    }
    case 71: case 72: case 73: case 74: {  // fillrgn, framergn, invertrgn, paintrgn
      const std::size_t at = type == 71 ? 32 : type == 72 ? 40 : 28;
      if (auto f = need(at)) return f;
      if (auto f = need(at + std::uint64_t{u32(r, 24)})) return f;
      return regionFault(r.subspan(at, u32(r, 24)), false);
    }
    case 14:  // eof: the palette it may carry
      if (auto f = need(20)) return f;
      if (!inside(u32(r, 12), 4 * std::uint64_t{u32(r, 8)})) return std::string("its palette lies outside it");
      return std::nullopt;
    default:
      for (const auto& [fixedType, size] : kFixedEmfRecords)
        if (fixedType == type) return need(size);
      return std::nullopt;
  }
}

}  // namespace

Fault wmfFault(Bytes b) {
  std::size_t at = 0;
  if (fits(b, 0, 4) && u32(b, 0) == 0x9AC6CDD7) {
    constexpr std::size_t kPlaceableHeader = 22;
    if (!fits(b, 0, kPlaceableHeader)) return std::string("its placeable header is cut short");
    const auto coordinate = [&](std::size_t i) { return static_cast<std::int16_t>(u16(b, i)); };
    if (coordinate(10) == coordinate(6) || coordinate(12) == coordinate(8) || u16(b, 14) == 0)
      return std::string("its placeable header gives it no size");
    at = kPlaceableHeader;
  }
  const Bytes m = b.subspan(at);
  constexpr std::size_t kHeader = 18;
  if (!fits(m, 0, kHeader) || u16(m, 2) != 9) return std::string("its metafile header is damaged");
  const std::uint64_t bytes = 2 * std::uint64_t{u32(m, 6)};
  if (bytes < kHeader + 6 || bytes > m.size())
    return "its header says it is " + num(static_cast<std::int64_t>(bytes)) + " bytes long, but " +
           num(static_cast<std::int64_t>(m.size())) + " are there";
  const std::uint64_t longest = u32(m, 12);
  const Bytes all = m.first(static_cast<std::size_t>(bytes));
  for (std::size_t r = kHeader, n = 1;; ++n) {
    if (!fits(all, r, 6)) return std::string("it ends before its end record");
    const std::uint64_t words = u32(all, r);
    const std::uint16_t function = u16(all, r + 4);
    if (words < 3 || !fits(all, r, 2 * words))
      return "record " + num(static_cast<std::int64_t>(n)) + " runs past the metafile's end";
    if (words > longest) return "record " + num(static_cast<std::int64_t>(n)) + " is longer than its header allows";
    if (function == 0) return std::nullopt;
    if (auto f = wmfRecordFault(function, all.subspan(r + 6, static_cast<std::size_t>(2 * words - 6))))
      return "record " + num(static_cast<std::int64_t>(n)) + " (function " + hex(function) + "): " + *f;
    r += static_cast<std::size_t>(2 * words);
  }
}

Fault emfFault(Bytes b) {
  constexpr std::size_t kHeader = 88;
  if (!fits(b, 0, kHeader)) return std::string("its header record is cut short");
  const std::uint32_t headerBytes = u32(b, 4), total = u32(b, 48);
  if (headerBytes < kHeader || headerBytes % 4 != 0 || headerBytes > b.size())
    return std::string("its header record is damaged");
  if (s32(b, 32) < s32(b, 24) || s32(b, 36) < s32(b, 28)) return std::string("its frame gives it no size");
  if (total < headerBytes || total > b.size() || total % 4 != 0)
    return "its header says it is " + num(total) + " bytes long, but " + num(static_cast<std::int64_t>(b.size())) +
           " are there";
  const std::uint64_t descriptionChars = u32(b, 60), descriptionAt = u32(b, 64);
  if (descriptionChars != 0 && (descriptionAt < kHeader || !fits(b.first(headerBytes), descriptionAt, 2 * descriptionChars)))
    return std::string("its description lies outside its header");
  const Bytes all = b.first(total);
  for (std::size_t r = headerBytes, n = 2;; ++n) {
    if (!fits(all, r, 8)) return std::string("it ends before its end record");
    const std::uint32_t type = u32(all, r), size = u32(all, r + 4);
    const std::string which = "record " + num(static_cast<std::int64_t>(n)) + " (type " + num(type) + ")";
    if (size < 8 || size % 4 != 0 || !fits(all, r, size)) return which + " runs past the metafile's end";
    if (type == 1) return which + " is a second header";
    if (auto f = emfRecordFault(type, all.subspan(r, size))) return which + ": " + *f;
    if (type == 14) return std::nullopt;
    r += size;
  }
}

}  // namespace savepane::picture_check
