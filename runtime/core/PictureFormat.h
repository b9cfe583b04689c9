#pragma once
// What kind of image a persisted picture holds, told by its first bytes, and
// which of them this build's image loader shows.
#include <cstdint>
#include <span>
#include <string_view>

namespace savepane {

enum class PictureFormat { None, Bmp, Ico, Cur, Gif, Jpeg, Png, Wmf, Emf, Unknown };

// None for empty data (an empty picture), Unknown for bytes of no format here.
PictureFormat pictureFormatOf(std::span<const std::uint8_t> data);

// "BMP", "PNG", ...; "empty" and "unknown" for the two others.
std::string_view pictureFormatName(PictureFormat format);
// The file name extension a picture of that format is saved under (".bin"
// for an unknown one).
std::string_view pictureFileExtension(PictureFormat format);

// The Linux image loader reads bitmaps, icons, cursors, GIF, JPEG and PNG;
// metafiles (WMF, EMF) it does not.
bool showsOnThisBuild(PictureFormat format);
// The classic picture loader of the platform finished editors were made for
// reads everything above but PNG.
bool classicLoaderReads(PictureFormat format);

}  // namespace savepane
