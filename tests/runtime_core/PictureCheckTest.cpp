// The picture check: whole pictures of every format pass, and each of the
// broken table fails with a reason that names what lies.
#include "runtime/core/PictureCheck.h"

#include <gtest/gtest.h>

#include "runtime/core/PictureFormat.h"
#include "support/PictureSamples.h"

namespace savepane {
namespace {

namespace pictures = test::pictures;

TEST(PictureCheckTest, WholePicturesOfEveryFormatPass) {
  struct Case {
    const char* name;
    pictures::Bytes (*make)(int, int);
    PictureFormat format;
  };
  const Case cases[] = {
      {"BMP", pictures::bmp, PictureFormat::Bmp},   {"ICO", pictures::ico, PictureFormat::Ico},
      {"CUR", pictures::cur, PictureFormat::Cur},   {"PNG", pictures::png, PictureFormat::Png},
      {"GIF", pictures::gif, PictureFormat::Gif},   {"JPEG", pictures::jpeg, PictureFormat::Jpeg},
      {"WMF", pictures::placeableWmf, PictureFormat::Wmf}, {"EMF", pictures::emf, PictureFormat::Emf},
  };
  for (const Case& c : cases)
    for (const auto& [w, h] : {std::pair{16, 12}, std::pair{1, 1}, std::pair{33, 9}}) {
      const auto bytes = c.make(w, h);
      ASSERT_EQ(pictureFormatOf(bytes), c.format) << c.name;
      EXPECT_EQ(pictureFault(bytes), std::nullopt) << c.name << " " << w << "x" << h << ": " << *pictureFault(bytes);
    }
  // An icon may hold PNG images too.
  EXPECT_EQ(pictureFault(pictures::iconOf(pictures::png(16, 16), 16, 16, 1)), std::nullopt);
  EXPECT_EQ(pictureFault({}), std::nullopt) << "no bytes are no picture, not a broken one";
}

TEST(PictureCheckTest, EveryBrokenPictureFailsAndSaysWhy) {
  for (const auto& broken : pictures::brokenPictures()) {
    const auto fault = pictureFault(broken.bytes);
    ASSERT_TRUE(fault.has_value()) << broken.name;
    EXPECT_FALSE(fault->empty()) << broken.name;
  }
  pictures::Bytes crash{0x00, 0x00, 0x01, 0x00, 0xFF, 0xFF};
  crash.resize(22, 0);
  EXPECT_EQ(pictureFault(crash), "its directory lists 65535 images but its 22 bytes hold at most 1");
  const pictures::Bytes text{'n', 'o', 't', ' ', 'a', 'n', ' ', 'i', 'm', 'a', 'g', 'e'};
  EXPECT_TRUE(pictureFault(text).has_value());
}

TEST(PictureCheckTest, EveryCutOfAWholePictureFailsWithoutReadingPastIt) {
  // Each prefix is a picture whose last part is missing: under the address
  // sanitizer a read past the bytes fails the test even when the answer is right.
  // A GIF may end without its trailer, after a whole image.
  using Make = pictures::Bytes (*)(int, int);
  const std::pair<Make, std::size_t> cases[] = {{pictures::bmp, 0},  {pictures::ico, 0},          {pictures::png, 0},
                                                {pictures::gif, 1},  {pictures::jpeg, 0},         {pictures::emf, 0},
                                                {pictures::placeableWmf, 0}};
  for (const auto& [make, optionalTail] : cases) {
    const auto whole = make(9, 7);
    for (std::size_t n = 1; n < whole.size() - optionalTail; ++n) {
      const std::vector<std::uint8_t> part(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(n));
      EXPECT_TRUE(pictureFault(part).has_value()) << n << " of " << whole.size() << " bytes";
    }
  }
}

}  // namespace
}  // namespace savepane
