#pragma once
// Whether a persisted picture's bytes hold together, read before any image
// loader sees them. The platforms' loaders trust what a picture says of
// itself (an icon's count of images, where each lies, a bitmap's rows, a
// metafile's record lengths) and one of them reads past the bytes when it
// lies; so every count, length and place is checked against the bytes here,
// and a picture that fails is shown as no picture. It does not decode: bad
// compressed data inside a well-formed picture is the loaders' to refuse.
#include <cstdint>
#include <optional>
#include <span>
#include <string>

namespace savepane {

// The largest picture shown: a side of at most this many pixels, and at most
// kMaxPicturePixels in all, so no picture makes a loader allocate without
// bound.
constexpr std::int64_t kMaxPictureSide = 32767;
constexpr std::int64_t kMaxPicturePixels = std::int64_t{1} << 26;

// nullopt when the bytes are a whole picture of a format the payload can hold
// (BMP, ICO, CUR, GIF, JPEG, PNG, WMF, EMF) or are empty (no picture); else
// why not, as a short English phrase ("its directory lists 65535 images but
// its 22 bytes hold at most 1").
std::optional<std::string> pictureFault(std::span<const std::uint8_t> data);

}  // namespace savepane
