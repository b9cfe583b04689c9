// Writes the fuzzer's seed corpus with the project's own writer: bags of
// every value type, bare and behind a small image.
#include <filesystem>
#include <fstream>
#include <limits>

#include "payload/PayloadWriter.h"
#include "support/RuntimeBags.h"
#include "support/MinimalElf.h"
#include "support/ShippedLayout.h"

using namespace savepane;

static void save(const std::filesystem::path& p, const std::vector<std::uint8_t>& b) {
  std::ofstream out(p, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(b.data()), static_cast<std::streamsize>(b.size()));
}

int main(int argc, char** argv) {
  if (argc != 2) return 2;
  const std::filesystem::path dir = argv[1];
  std::filesystem::create_directories(dir);
  PropertyBagContents small;
  small.write("Caption", RawValue::text(u"x"));
  small.write("FormWidth", RawValue::single(300.0f));
  small.write("_ExtentX", RawValue::int32(1085));
  small.write("BorderWidth", RawValue::int16(3));
  small.write("Enabled", RawValue::boolean(false));
  small.write("PicPicture1", RawValue::picture(Picture{{1, 2, 3}}));
  PersistedFont font;
  font.charset = 134;
  font.faceBytes = "\xCB\xCE\xCC\xE5";
  small.write("Font", RawValue::font(font));
  const std::vector<std::uint8_t> image(64, 0x90);
  save(dir / "small-bag", small.encode());
  save(dir / "small-image", appendPayload(image, small.encode()));
  save(dir / "shipped-image", appendPayload(image, test::shippedLayoutBag().encode()));
  save(dir / "empty-bag", PropertyBagContents().encode());
  save(dir / "every-further-kind", test::everyFurtherKind().encode());
  save(dir / "numbers-image", appendPayload(image, test::shippedLayoutWithNumbers().encode()));
  save(dir / "runtime-error", test::bytesFromHex(test::kRuntimeErrorBag));
  save(dir / "runtime-font13", test::bytesFromHex(test::kRuntimeFontBag));
  // An ELF image keeps the payload in a section; without the trailer only
  // the section tables lead to it.
  std::vector<std::uint8_t> elf = attachPayload(test::minimalElf(), small.encode());
  save(dir / "elf-image", elf);
  elf.resize(elf.size() - 4);
  elf.insert(elf.end(), 4, 0);
  save(dir / "elf-image-no-trailer", elf);
  // Bags that decode yet do not compare equal to themselves entry by entry:
  // a NaN single, and a stated length that ends one byte into the fill.
  PropertyBagContents odd;
  odd.write("FormWidth", RawValue::single(std::numeric_limits<float>::quiet_NaN()));
  save(dir / "nan-single", odd.encode());
  std::vector<std::uint8_t> unaligned = odd.encode();
  unaligned.push_back(0x77);
  unaligned[4] = static_cast<std::uint8_t>(unaligned.size());
  save(dir / "unaligned-length", unaligned);
  return 0;
}
