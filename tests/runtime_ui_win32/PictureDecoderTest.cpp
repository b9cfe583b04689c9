// Every format of a persisted picture, decoded to the pixels it shows.
#include "runtime/ui/win32/PictureDecoder.h"

#include <cstdlib>
#include <functional>

#include <gtest/gtest.h>

#include "runtime/core/PictureCheck.h"
#include "runtime/core/PictureFormat.h"
#include "runtime_ui_win32/ImageFixtures.h"
#include "support/PictureSamples.h"

namespace savepane::win32 {
namespace {

// Encodes the two-coloured picture in each format, checks that the format is recognised, decodes
// it and compares sample pixels; a second test feeds in bytes that must give no picture. near()
// compares the four channels one by one, as ints because an unsigned difference would wrap. With
// tolerance 48, 0xFFE01008 passes for 0xFFFF0000: the channels differ by 0, 31, 16 and 8.
bool near(std::uint32_t got, std::uint32_t want, int tolerance) {
  for (int shift = 0; shift <= 24; shift += 8) {
    if (std::abs(static_cast<int>((got >> shift) & 0xFF) - static_cast<int>((want >> shift) & 0xFF)) > tolerance)
      return false;
  }
  return true;
}

TEST(PictureDecoderTest, EveryFormatShowsItsPixelsAtItsSize) {
  struct Case {
    const char* name;
    std::function<fixtures::Bytes(int, int)> make;
    PictureFormat format;
    int tolerance;  // JPEG is lossy
  };
  const Case cases[] = {
      {"BMP", fixtures::bmp, PictureFormat::Bmp, 0},   {"PNG", fixtures::png, PictureFormat::Png, 0},
      {"JPEG", fixtures::jpeg, PictureFormat::Jpeg, 48}, {"GIF", fixtures::gif, PictureFormat::Gif, 0},
      {"ICO", fixtures::ico, PictureFormat::Ico, 0},   {"CUR", fixtures::cur, PictureFormat::Cur, 0},
      {"EMF", fixtures::emf, PictureFormat::Emf, 0},   {"WMF", fixtures::placeableWmf, PictureFormat::Wmf, 0},
  };
  // Unequal sides, so swapped dimensions would show.
  constexpr int w = 16, h = 12;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const fixtures::Bytes bytes = c.make(w, h);
    ASSERT_EQ(pictureFormatOf(bytes), c.format);
    // The metafile fixtures size their frames at 96 dpi, so decoding at 96 should give w by h
    // again.
    const auto picture = decodePicture(bytes, 96);
    ASSERT_TRUE(picture.has_value());
    EXPECT_EQ(picture->width, w);
    EXPECT_EQ(picture->height, h);
    // Fatal, because px below indexes the vector without a bounds check.
    ASSERT_EQ(picture->argb.size(), static_cast<std::size_t>(picture->width * picture->height));
    // Rows follow one another without padding: px(14, 6) reads element 6 * 16 + 14 = 110.
    const auto px = [&](int x, int y) { return picture->argb[static_cast<std::size_t>(y) * picture->width + x]; };
    // Away from the seam between the halves, where a metafile's scaling or
    // JPEG's blocks may blur.
    for (int y : {0, h / 2, h - 1}) {
      // The seam lies between x 7 and x 8; x 1 and x 14 are well inside the halves. Alpha is
      // compared too, so the pixels must be opaque.
      EXPECT_TRUE(near(px(1, y), 0xFFFF0000u, c.tolerance)) << std::hex << px(1, y) << " at y " << std::dec << y;
      EXPECT_TRUE(near(px(w - 2, y), 0xFF0000FFu, c.tolerance)) << std::hex << px(w - 2, y);
    }
  }
}

TEST(PictureDecoderTest, BytesNoDecoderReadsGiveNoPicture) {
  const fixtures::Bytes good = fixtures::bmp(4, 4), png = fixtures::png(4, 4);
  const fixtures::Bytes cases[] = {
      {},
      {'n', 'o', 't', ' ', 'a', 'n', ' ', 'i', 'm', 'a', 'g', 'e'},
      fixtures::Bytes(good.begin(), good.begin() + 20),        // a bitmap cut inside its header
      fixtures::Bytes(png.begin(), png.begin() + 16),   // a PNG's signature and no more
  };
  // The sizes 0, 12, 20 and 16 all differ, so the printed size tells which case failed.
  for (const auto& bytes : cases) EXPECT_FALSE(decodePicture(bytes, 96).has_value()) << bytes.size();
}

TEST(PictureDecoderTest, TheSystemsOwnEncodersPicturesPassTheCheckAndTheCheckedSamplesShow) {
  // Pictures written by the system's encoders and recorders are whole...
  for (auto make : {fixtures::png, fixtures::jpeg, fixtures::gif, fixtures::emf, fixtures::placeableWmf})
    for (const auto& [w, h] : {std::pair{16, 12}, std::pair{1, 1}, std::pair{37, 5}}) {
      const fixtures::Bytes bytes = make(w, h);
      const auto fault = pictureFault(bytes);
      EXPECT_FALSE(fault.has_value()) << pictureFormatName(pictureFormatOf(bytes)) << " " << w << "x" << h << ": "
                                      << fault.value_or("");
    }
  // ...and the samples the check's own tests pass are read by the system.
  namespace pictures = test::pictures;
  for (auto make : {pictures::bmp, pictures::ico, pictures::cur, pictures::png, pictures::gif, pictures::jpeg,
                    pictures::placeableWmf, pictures::emf}) {
    const auto picture = decodePicture(make(16, 12), 96);
    EXPECT_TRUE(picture.has_value()) << pictureFormatName(pictureFormatOf(make(1, 1)));
  }
}

TEST(PictureDecoderTest, BrokenPicturesOfEveryFormatNeverReachTheSystemsLoaders) {
  // The first of them made the classic loader fault at start-up.
  for (const auto& broken : test::pictures::brokenPictures())
    EXPECT_FALSE(decodePicture(broken.bytes, 96).has_value()) << broken.name;
}

}  // namespace
}  // namespace savepane::win32
