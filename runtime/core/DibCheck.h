#pragma once
// The picture checks' shared pieces: bounds-checked reads and the check of a
// device-independent bitmap (its header, colours and rows), which bitmap
// files, icons and metafile records all hold. Only the picture checks use it.
#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "runtime/core/LittleEndian.h"

namespace savepane::picture_check {

using Bytes = std::span<const std::uint8_t>;
using Fault = std::optional<std::string>;  // why the bytes do not hold together

inline bool fits(Bytes b, std::uint64_t at, std::uint64_t n) { return at <= b.size() && n <= b.size() - at; }
// Callers check fits() first.
inline std::uint16_t u16(Bytes b, std::size_t at) { return le::load16(b.data() + at); }
inline std::uint32_t u32(Bytes b, std::size_t at) { return le::load32(b.data() + at); }
inline std::int32_t s32(Bytes b, std::size_t at) { return static_cast<std::int32_t>(le::load32(b.data() + at)); }
inline std::string num(std::int64_t v) { return std::to_string(v); }

// No pixels, or more than any picture shown may have.
Fault sizeFault(std::int64_t w, std::int64_t h);

enum class DibUse {
  File,    // a bitmap file's: the rows lie where its file header says
  Icon,    // an icon's image: twice the height, colour rows then the mask's
  Record,  // a metafile record's: the rows follow the colours or lie apart
  Header,  // a record's that sets only some scans: header and colours alone
};
// `info` starts with the bitmap header; `pixels`, when given, holds the rows
// (else they follow the colour table inside `info`). paletteEntryBytes is 4,
// or 2 where a metafile record indexes the current palette.
Fault dibFault(Bytes info, std::optional<Bytes> pixels, DibUse use, int paletteEntryBytes = 4);

}  // namespace savepane::picture_check
