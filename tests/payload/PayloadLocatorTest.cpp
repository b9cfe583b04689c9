/*
 * Checks the layout of a payload appended to a program image, and the way back from the trailer to
 * its bytes. The tests build files with appendPayload, then read them from disk with PayloadReader
 * and from memory with locatePayload, expecting both to agree. Exact positions and a decoded
 * property bag cover good files; damaged, missing and payload-free files must give no bytes.
 */
#include <gtest/gtest.h>

#include <functional>

#include "payload/PayloadReader.h"
#include "payload/PayloadWriter.h"
#include "runtime/core/PropertyBagContents.h"
#include "support/ShippedLayout.h"
#include "support/TempDir.h"

namespace savepane {
namespace {

using Bytes = std::vector<std::uint8_t>;

// The varying pattern makes a shifted or overwritten image byte show up in comparisons, which a
// block of zeros would hide.
Bytes imageOf(std::size_t size) {
  Bytes image(size);
  for (std::size_t i = 0; i + 1 < size; ++i) image[i] = static_cast<std::uint8_t>(i * 7 + 1);
  return image;  // last byte 0, the fill byte the array's first byte replaces
}

TEST(PayloadLocator, ShippedGeometry) {
  test::TempDir dir;
  Bytes payload(15396);
  for (std::size_t i = 0; i < payload.size(); ++i) payload[i] = static_cast<std::uint8_t>(i);
  const Bytes file = appendPayload(imageOf(57344), payload);
  // The array's first byte takes the place of the image's last one, so the sum is 57344 - 1 + 12 +
  // 15396 + 4 = 72755. The count 15396 is 0x3C24, stored low byte first in the header below.
  ASSERT_EQ(file.size(), 72755u);
  // Array header at 0-based 57343: VARTYPE 0x2011, one dimension, count, lower bound.
  EXPECT_EQ((Bytes(file.begin() + 57343, file.begin() + 57355)),
            (Bytes{0x11, 0x20, 0x01, 0x00, 0x24, 0x3C, 0x00, 0x00, 0, 0, 0, 0}));
  EXPECT_EQ((Bytes(file.end() - 4, file.end())), (Bytes{0x00, 0xE0, 0x00, 0x00}));  // P = 57344
  const auto path = dir / "editor";
  test::writeFile(path, file);
  EXPECT_EQ(PayloadReader::read(path), payload);
  const auto located = locatePayload(file);
  ASSERT_TRUE(located.has_value());
  EXPECT_EQ(located->position, 57344);
  EXPECT_EQ(located->bytes, payload);
}

TEST(PayloadLocator, ReadsABagBehindAnImageAndDecodesIt) {
  test::TempDir dir;
  const auto path = dir / "editor";
  test::writeFile(path, appendPayload(imageOf(4096), test::shippedLayoutBag().encode()));
  PropertyBagContents bag;
  // Goes one step beyond comparing bytes: the payload read from disk must still load as a bag and
  // give back its text and number.
  ASSERT_TRUE(bag.load(PayloadReader::read(path)));
  EXPECT_EQ(bag.readText("CAPTION"), u"\u6280\u80FD\u4FEE\u6539");
  EXPECT_EQ(bag.readNumber("FormHeight"), 9510.0);
}

TEST(PayloadLocator, AnythingUnexpectedGivesNoBytes) {
  test::TempDir dir;
  // The file has 118 bytes. Its array starts at index 99, with the dimension count at 101, the
  // element count at 103 to 106, the data at 111 to 113 and the trailer from 114; the damage below
  // uses these indexes.
  const Bytes good = appendPayload(imageOf(100), Bytes{1, 2, 3});
  // Going through an unsigned value lets a negative position be stored as its two's complement
  // bytes, low byte first.
  const auto setTrailer = [](Bytes& b, std::int32_t p) {
    for (int i = 0; i < 4; ++i) b[b.size() - 4 + i] = static_cast<std::uint8_t>(static_cast<std::uint32_t>(p) >> (8 * i));
  };
  const struct {
    const char* what;
    std::function<void(Bytes&)> damage;
  } cases[] = {
      {"shorter than four bytes", [](Bytes& b) { b = {1, 2, 3}; }},
      {"empty file", [](Bytes& b) { b.clear(); }},
      {"nothing appended", [](Bytes& b) { b = imageOf(100); }},
      {"trailer of 0", [&](Bytes& b) { setTrailer(b, 0); }},
      {"negative trailer", [&](Bytes& b) { setTrailer(b, -5); }},
      {"trailer past the end", [&](Bytes& b) { setTrailer(b, 1 << 30); }},
      {"trailer pointing at itself", [&](Bytes& b) { setTrailer(b, static_cast<std::int32_t>(b.size() - 3)); }},
      {"other vartype", [](Bytes& b) { b[99] = 0x08; }},
      {"two dimensions", [](Bytes& b) { b[101] = 2; }},
      {"count past the end", [](Bytes& b) { b[103 + 3] = 0x7F; }},
  };
  for (const auto& c : cases) {
    // Each case starts from a fresh copy, so one kind of damage never hides another.
    Bytes bad = good;
    c.damage(bad);
    const auto path = dir / "bad";
    test::writeFile(path, bad);
    EXPECT_TRUE(PayloadReader::read(path).empty()) << c.what;
    const auto located = locatePayload(bad);
    // The locator may report failure either as no result or as a result without bytes; both count
    // as finding nothing.
    EXPECT_TRUE(!located || located->bytes.empty()) << c.what;
  }
  EXPECT_TRUE(PayloadReader::read(dir / "missing").empty());
  // Looking for a payload must not create the file it was asked about.
  EXPECT_FALSE(std::filesystem::exists(dir / "missing"));
}

TEST(PayloadLocator, TheRunningTestImageHasNoPayload) {
  // The running image cannot be opened for writing; reading still works and
  // finds nothing, so the file number is free again afterwards.
  EXPECT_TRUE(PayloadReader::read(PayloadReader::ownExecutablePath()).empty());
  EXPECT_TRUE(std::filesystem::exists(PayloadReader::ownExecutablePath()));
  EXPECT_TRUE(PayloadReader::read(PayloadReader::ownExecutablePath()).empty());
}

// With no image there is no last byte for the array to replace, so the result stays empty even
// though a payload was given.
TEST(PayloadWriter, AnEmptyImageCarriesNothing) { EXPECT_TRUE(appendPayload(Bytes{}, Bytes{1}).empty()); }

}  // namespace
}  // namespace savepane
