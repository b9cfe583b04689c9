#include "runtime/core/PropertyBagContents.h"

#include <gtest/gtest.h>

#include <functional>

#include "support/RuntimeBags.h"
#include "support/ShippedLayout.h"

namespace savepane {
namespace {

using Bytes = std::vector<std::uint8_t>;
using test::bytesFromHex;
using test::everyFurtherKind;

PropertyBagContents everyType() {
  PropertyBagContents bag;
  // Must stay first, with a 7-unit name and a 4-unit text: tests that patch bytes count on this
  // entry starting at offset 8, its text length lying at 8 + 12 + 14 = 34, and the next entry
  // starting at 48.
  bag.write("Caption", RawValue::text(u"\u6280\u80FD\u4FEE\u6539"));
  // The explicit length of 5 keeps the three trailing NULs; built from the pointer alone the
  // string would end after "ab", and the round trip would no longer prove that NULs are kept.
  bag.write("Item", RawValue::text(std::u16string(u"ab\0\0\0", 5)));
  bag.write("Empty", RawValue::text(u""));
  bag.write("FormWidth", RawValue::single(10140.0f));
  bag.write("_ExtentX", RawValue::int32(1085));
  bag.write("BorderWidth", RawValue::int16(-2));
  bag.write("Enabled", RawValue::boolean(false));
  // A picture without data is still a stored value, not a missing one; the lookup test expects it
  // back with empty data.
  bag.write("FormIco", RawValue::picture(Picture{}));
  bag.write("PicPicture1", RawValue::picture(Picture{{'B', 'M', 1, 2, 3}}));
  PersistedFont font;
  font.charset = 134;
  font.faceBytes = "\xCB\xCE\xCC\xE5";
  bag.write("Font", RawValue::font(font));
  return bag;
}

// Reads little-endian without a bounds check, so o + 3 must lie inside b. The top byte is widened
// to unsigned before the shift, since a byte of 0x80 or more shifted by 24 does not fit a signed
// int.
std::uint32_t u32At(const Bytes& b, std::size_t o) {
  return b[o] | (b[o + 1] << 8) | (b[o + 2] << 16) | (static_cast<std::uint32_t>(b[o + 3]) << 24);
}
void put32At(Bytes& b, std::size_t o, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) b[o + i] = static_cast<std::uint8_t>(v >> (8 * i));
}

TEST(NameHash, MatchesStoredPayloads) {
  EXPECT_EQ(nameHash(u"caption"), 0xA3151AADu);
  // The last characters of these two names differ by one and so do the hashes, which pins how the
  // final character enters the sum.
  EXPECT_EQ(nameHash(u"labelcaption1"), 0x6FC559DDu);
  EXPECT_EQ(nameHash(u"labelcaption2"), 0x6FC559DEu);
  EXPECT_EQ(nameHash(u"Caption"), nameHash(u"caption"));
}

TEST(PropertyBag, RoundTripsEveryValueType) {
  const PropertyBagContents bag = everyType();
  const Bytes bytes = bag.encode();
  PropertyBagContents back;
  ASSERT_TRUE(back.load(bytes));
  EXPECT_EQ(back.entries(), bag.entries());
  EXPECT_EQ(back.encode(), bytes);
  EXPECT_EQ(u32At(bytes, 0), 0xB293u);
  // The stored length counts the header too, so it equals the size of the whole buffer.
  EXPECT_EQ(u32At(bytes, 4), bytes.size());
  EXPECT_EQ(bytes.size() % 4, 0u);
  EXPECT_EQ(back.entries()[0].name, u"caption");
  EXPECT_EQ(back.entries()[0].hash, 0xA3151AADu);
}

TEST(PropertyBag, ShippedShapeWalksTheRingInFileOrder) {
  const Bytes bytes = test::shippedLayoutBag().encode();
  PropertyBagContents bag;
  ASSERT_TRUE(bag.load(bytes));
  EXPECT_EQ(bag.entries().size(), test::shippedLayoutBag().entries().size());
  EXPECT_EQ(bag.entries().front().name, u"caption");
  EXPECT_EQ(bag.entries().back().name, u"comboitem18");
  // The last link leads back to offset 8.
  std::size_t at = 8, last = 8;
  for (std::size_t i = 0; i < bag.entries().size(); ++i) {
    last = at;
    // Links are signed distances from the start of their own entry. The cast to a signed type
    // makes the closing link, which is negative, step backwards; taken as unsigned it would jump
    // far past the end where std::size_t has 64 bits.
    at += static_cast<std::int32_t>(u32At(bytes, at + 8));
  }
  EXPECT_EQ(at, 8u);
  EXPECT_LT(last, bytes.size());
  EXPECT_EQ(bag.encode(), bytes);
}

TEST(PropertyBag, LookupIgnoresCaseAndConverts) {
  PropertyBagContents bag;
  ASSERT_TRUE(bag.load(everyType().encode()));
  for (const char* name : {"Caption", "caption", "CAPTION"})
    EXPECT_EQ(bag.readText(name), u"\u6280\u80FD\u4FEE\u6539");
  // A missing name reads as empty text and as 0, while a value that is there but cannot convert,
  // like the caption read as a number below, gives nullopt. Callers can thus tell a bad value from
  // an absent one.
  EXPECT_EQ(bag.readText("Missing"), u"");
  EXPECT_EQ(bag.readNumber("Missing"), 0.0);
  EXPECT_EQ(bag.readText("FormWidth"), u"10140");
  EXPECT_EQ(bag.readNumber("formwidth"), 10140.0);
  EXPECT_EQ(bag.readNumber("Caption"), std::nullopt);
  EXPECT_TRUE(bag.readPicture("FormIco").has_value());
  EXPECT_TRUE(bag.readPicture("FormIco")->data.empty());
  EXPECT_EQ(bag.readPicture("Caption"), std::nullopt);
  EXPECT_EQ(bag.readPicture("Missing"), std::nullopt);
  EXPECT_EQ(bag.read("Font").fontValue()->faceName(), u"\u5B8B\u4F53");

  PropertyBagContents texts;
  // Spaces around a number in a text are ignored when it is read as a number.
  texts.write("A", RawValue::text(u" 12 "));
  texts.write("B", RawValue::text(u"1395"));
  texts.write("C", RawValue::text(u"abc"));
  EXPECT_EQ(texts.readNumber("a"), 12.0);
  EXPECT_EQ(texts.readNumber("b"), 1395.0);
  EXPECT_EQ(texts.readNumber("c"), std::nullopt);
}

TEST(PropertyBag, WriteWithDefaultStoresOnlyDifferences) {
  PropertyBagContents bag;
  bag.write("BackColor", RawValue::int32(static_cast<std::int32_t>(0x8000000F)),
            RawValue::int32(static_cast<std::int32_t>(0x8000000F)));
  EXPECT_TRUE(bag.empty());
  bag.write("Caption", RawValue::text(u"Go"), RawValue::text(u"Command"));
  EXPECT_EQ(bag.readText("caption"), u"Go");
  // Writing the default over a stored difference has to remove the old entry; merely skipping the
  // write would leave "Go" to be read back.
  bag.write("Caption", RawValue::text(u"Command"), RawValue::text(u"Command"));
  EXPECT_TRUE(bag.empty());
  // An empty bag encodes as the bare header and decodes again.
  PropertyBagContents back;
  EXPECT_TRUE(back.load(bag.encode()));
  EXPECT_TRUE(back.empty());
}

TEST(PropertyBag, KeepsOddFillAndHashesExactly) {
  Bytes bytes = everyType().encode();
  // A foreign writer's hash and a nonzero fill byte must survive a re-encode.
  put32At(bytes, 8 + 4, 0x12345678);
  // "caption" is 7 units; its text of 4 units ends at 12 + 14 + 4 + 8 = 38
  // of the entry, so two fill bytes follow.
  bytes[8 + 38] = 0xAB;
  PropertyBagContents bag;
  ASSERT_TRUE(bag.load(bytes));
  EXPECT_EQ(bag.encode(), bytes);
}

TEST(PropertyBag, RuntimeBagsDecodeAndReencodeExactly) {
  const Bytes errorBag = bytesFromHex(test::kRuntimeErrorBag);
  PropertyBagContents bag;
  ASSERT_TRUE(bag.load(errorBag));
  ASSERT_EQ(bag.entries().size(), 1u);
  ASSERT_NE(bag.read("a").errorValue(), nullptr);
  EXPECT_EQ(static_cast<std::uint32_t>(bag.read("a").errorValue()->code), 0x800A0005u);
  EXPECT_EQ(bag.readNumber("a"), std::nullopt);
  EXPECT_EQ(bag.encode(), errorBag);

  const Bytes fontBag = bytesFromHex(test::kRuntimeFontBag);
  // The bag still holds the error entry here; load replaces the contents rather than adding to
  // them, hence exactly five entries.
  ASSERT_TRUE(bag.load(fontBag));
  ASSERT_EQ(bag.entries().size(), 5u);
  EXPECT_EQ(bag.readNumber("_ExtentX"), 6773.0);
  // The stored 32 bits are read as signed, so the expected number is -2147483633 and not
  // 2147483663.
  EXPECT_EQ(bag.readNumber("BackColor"), static_cast<double>(static_cast<std::int32_t>(0x8000000F)));
  EXPECT_EQ(bag.readNumber("MapUnits"), 2.0);
  const RawValue& font = bag.read("Font");
  ASSERT_NE(font.fontValue(), nullptr);
  EXPECT_EQ(font.objectType(), RawValue::ObjectType::Unknown);
  EXPECT_EQ(font.fontValue()->faceName(), u"MS Sans Serif");
  // The size counts ten-thousandths of a point: 82500 is 8.25 points.
  EXPECT_EQ(font.fontValue()->sizeTenThousandths, 82500u);
  EXPECT_EQ(font.fontValue()->weight, 400);
  EXPECT_EQ(bag.encode(), fontBag);
}

TEST(PropertyBag, RoundTripsEveryFurtherKind) {
  const PropertyBagContents bag = everyFurtherKind();
  const Bytes bytes = bag.encode();
  PropertyBagContents back;
  ASSERT_TRUE(back.load(bytes));
  EXPECT_EQ(back.entries(), bag.entries());
  EXPECT_EQ(back.encode(), bytes);
  // The empty value is stored as vartype 0 with no value bytes: header and
  // the 8-unit name fill exactly 28 bytes.
  EXPECT_EQ(bytes[8], 0);
  // Offset 16 is the first entry's link, 8 bytes of header plus 8 into the entry. The head of 12
  // and the name of 16 bytes make 28, already a multiple of 4, so no fill follows.
  EXPECT_EQ(u32At(bytes, 16), 28u);
  // A picture kept as a plain object reference still reads as a picture.
  EXPECT_EQ(back.readPicture("Icon13")->data, (Bytes{'B', 'M'}));
  EXPECT_EQ(back.readNumber("Double"), 10140.5);
}

// Entries of types this program does not read, or objects of other
// classes, keep their bytes up to the next entry; the rest of the bag
// still reads.
TEST(PropertyBag, KeepsUnreadTypesAndObjectsOpaque) {
  PropertyBagContents source;
  source.write("Before", RawValue::int32(5));
  source.write("Odd", RawValue::int32(0x01020304));
  PersistedFont font;
  source.write("Font", RawValue::font(font));
  source.write("After", RawValue::text(u"x"));
  Bytes bytes = source.encode();
  // Retype the second entry as a VARTYPE nobody writes, and give the font
  // entry an unknown class id.
  const std::size_t odd = 8 + u32At(bytes, 16);
  bytes[odd] = 0x55;
  const std::size_t fontAt = odd + u32At(bytes, odd + 8);
  // The class id follows the 12-byte head and the 8 bytes of the name "font". Flipping its first
  // byte is enough to make the object one of another class.
  bytes[fontAt + 12 + 8] ^= 0xFF;
  PropertyBagContents bag;
  ASSERT_TRUE(bag.load(bytes));
  ASSERT_EQ(bag.entries().size(), 4u);
  ASSERT_NE(bag.read("Odd").opaqueValue(), nullptr);
  EXPECT_EQ(bag.read("Odd").opaqueValue()->vartype, 0x55);
  // The length of an unknown type cannot be known, so everything up to the next entry is kept:
  // four value bytes in little-endian order, then the two fill bytes that bring 12 + 6 + 4 = 22 up
  // to 24.
  EXPECT_EQ(bag.read("Odd").opaqueValue()->bytes, (Bytes{4, 3, 2, 1, 0, 0}));  // the fill too
  ASSERT_NE(bag.read("Font").objectValue(), nullptr);
  EXPECT_EQ(bag.readNumber("Odd"), std::nullopt);
  EXPECT_EQ(bag.readNumber("Before"), 5.0);
  EXPECT_EQ(bag.readText("After"), u"x");
  EXPECT_EQ(bag.encode(), bytes);

  // A picture stream without its signature is kept as an opaque object, too.
  PropertyBagContents pic;
  pic.write("Pic", RawValue::picture(Picture{{1, 2, 3}}));
  Bytes picBytes = pic.encode();
  // Skips the header, the entry head, the 6-byte name and the 16-byte class id to reach the first
  // byte of the picture's signature. The class id stays intact, so only the signature check can
  // turn this into an opaque object.
  picBytes[8 + 12 + 6 + 16] ^= 1;
  ASSERT_TRUE(pic.load(picBytes));
  EXPECT_NE(pic.read("Pic").objectValue(), nullptr);
  EXPECT_EQ(pic.encode(), picBytes);
}

// Each case damages a valid encoding; every one must give an empty store.
TEST(PropertyBag, MalformedContentsGiveAnEmptyStore) {
  const Bytes good = everyType().encode();
  const std::size_t second = 8 + static_cast<std::int32_t>(u32At(good, 16));
  // Several cases guard the walk along the links. A link of 0 would visit the same entry forever,
  // and the only backward link allowed is the one to offset 8: from 48, a link of -4 leads to 44.
  // A link of 12 is aligned and forward, yet it leads from 8 to 20, where the entry's own name
  // begins, so the entry's contents must also be held against its link.
  const struct {
    const char* what;
    std::function<void(Bytes&)> damage;
  } cases[] = {
      {"wrong signature", [](Bytes& b) { b[0] ^= 1; }},
      {"length beyond the bytes", [](Bytes& b) { put32At(b, 4, static_cast<std::uint32_t>(b.size() + 4)); }},
      {"truncated", [](Bytes& b) { b.resize(b.size() - 4); }},
      {"shorter than a header", [](Bytes& b) { b.resize(3); }},
      {"name runs past", [](Bytes& b) { b[8 + 2] = 0xFF; b[8 + 3] = 0x7F; }},
      {"text runs past", [](Bytes& b) { put32At(b, 8 + 12 + 14, 0x7FFFFFFF); }},
      // A decimal takes 16 bytes; the caption entry holds 14 after its name.
      {"value past its entry", [](Bytes& b) { b[8] = 14; }},
      {"link of 0", [second](Bytes& b) { put32At(b, second + 8, 0); }},
      {"unaligned link", [](Bytes& b) { put32At(b, 16, u32At(b, 16) + 2); }},
      {"link past the end", [](Bytes& b) { put32At(b, 16, 0x10000); }},
      {"backwards link not to the start", [second](Bytes& b) { put32At(b, second + 8, static_cast<std::uint32_t>(-4)); }},
      {"link into the value", [](Bytes& b) { put32At(b, 16, 12); }},
  };
  for (const auto& c : cases) {
    Bytes bad = good;
    c.damage(bad);
    PropertyBagContents bag;
    // An entry from before the load shows that a failed load also clears what the bag held,
    // instead of leaving old values or a partly read mix.
    bag.write("Stale", RawValue::text(u"x"));
    EXPECT_FALSE(bag.load(bad)) << c.what;
    EXPECT_TRUE(bag.empty()) << c.what;
    EXPECT_EQ(bag.readText("Caption"), u"") << c.what;
  }
}

TEST(PropertyBag, LinksReachNoFurtherThanTheirThirtyTwoBits) {
  constexpr std::uint64_t kGiB = std::uint64_t{1} << 30;
  const struct {
    std::vector<std::uint64_t> sizes;
    bool reach;
  } cases[] = {
      {{}, true},
      {{2 * kGiB - 1, 16}, true},           // the longest forward link
      {{2 * kGiB, 16}, false},              // one more
      {{kGiB, kGiB, 16}, true},             // the last entry starts exactly 2 GiB past the first
      {{kGiB, kGiB + 4, 16}, false},        // and 4 bytes further, its link back overflows
      {{kGiB, kGiB, 2 * kGiB - 8}, false},  // more than a 32-bit length in all
  };
  for (const auto& c : cases) EXPECT_EQ(bagLinksReach(c.sizes), c.reach) << c.sizes.size();

  // Pictures a writer streams from their files, stated only by size: the
  // encoding stops before its first byte.
  PropertyBagContents bag;
  bag.write("PicPicture1", RawValue::picture(Picture{}));
  bag.write("PicPicture2", RawValue::picture(Picture{}));
  bag.write("Caption", RawValue::text(u"x"));
  BagStreamedPictures streamed;
  streamed.size = [](std::size_t entry) -> std::optional<std::uint32_t> {
    if (entry < 2) return static_cast<std::uint32_t>(kGiB + kGiB / 4);
    return std::nullopt;
  };
  streamed.write = [](std::size_t) { return true; };
  int written = 0;
  EXPECT_FALSE(encodeBag(bag.entries(), [&](std::span<const std::uint8_t>) { return ++written, true; }, streamed));
  EXPECT_EQ(written, 0);
  EXPECT_FALSE(bagLinksReach(encodedEntrySizes(bag.entries(), streamed)));
  streamed.size = [](std::size_t entry) -> std::optional<std::uint32_t> {
    if (entry < 2) return static_cast<std::uint32_t>(kGiB - 64);
    return std::nullopt;
  };
  EXPECT_TRUE(bagLinksReach(encodedEntrySizes(bag.entries(), streamed)));
}

}  // namespace
}  // namespace savepane
