// savepane-pack find on saves made here: random bytes with the values a game
// would store hidden among them, each scan asked to name the place again.
#include <gtest/gtest.h>

#include <bit>
#include <cstring>
#include <random>
#include <regex>

#include "PackTestSupport.h"
#include "editor/Checksum.h"
#include "tools/pack/FindSaves.h"

namespace savepane::test {
namespace {

// Plants known bytes in seeded noise, runs the pack command on the saves and compares its answer
// with what was planted. Data goes from put or a plain copy through writeFile to disk, then pack
// searches the files, and places or lines take the printed result apart. The seeds are constants,
// so every run meets the same noise and the same chance matches. Exit status 0 goes with results,
// 1 with a search that fails or finds nothing, and 2 with arguments that are refused. The result
// lines are matched as literal text, so changing their form in the tool means changing it here.
Bytes randomBytes(std::size_t size, std::uint64_t seed) {
  std::mt19937_64 random(seed);
  Bytes b(size);
  for (std::size_t i = 0; i < size; i += 8) {
    const std::uint64_t r = random();
    // The last round may have fewer than 8 bytes left: for a size of 12 the second copy takes 4.
    std::memcpy(b.data() + i, &r, std::min<std::size_t>(8, size - i));
  }
  return b;
}

// The value's bytes as the machine stores its type, turned around for a
// big-endian kind: independent of the codec the tool converts with.
template <class T>
void put(Bytes& b, std::size_t at, T value, bool bigEndian) {
  std::uint8_t raw[sizeof(T)];
  std::memcpy(raw, &value, sizeof(T));
  if (bigEndian) std::reverse(raw, raw + sizeof(T));
  // Offsets such as 0x10001 are not aligned for T, which memcpy allows. Nothing checks the range,
  // so the caller must keep at + sizeof(T) within b.
  std::memcpy(b.data() + at, raw, sizeof(T));
}

std::string hex(std::uint64_t v) {
  // The longest result is 0x, 16 digits and the closing zero, 19 characters. The digits are upper
  // case because the result is compared with the tool's own text.
  char buf[24];
  std::snprintf(buf, sizeof buf, "0x%llX", static_cast<unsigned long long>(v));
  return buf;
}

std::vector<std::string> lines(const std::string& text) {
  std::vector<std::string> out;
  std::istringstream in(text);
  for (std::string l; std::getline(in, l);) out.push_back(l);
  return out;
}

// Every place the output names, with its kind.
std::vector<std::pair<std::uint64_t, std::string>> places(const std::string& out) {
  std::vector<std::pair<std::uint64_t, std::string>> p;
  // The closing brace must follow the kind directly, so count lines, record tables and text fields
  // with a length are passed over.
  const std::regex line(R"re(^\{ label = "\?", at = 0x([0-9A-F]+), kind = "([a-z0-9]+)" \})re");
  for (const std::string& l : lines(out))
    if (std::smatch m; std::regex_search(l, m, line)) p.emplace_back(std::stoull(m[1], nullptr, 16), m[2]);
  return p;
}

std::size_t widthOf(const std::string& kind) {
  // The name carries the width in bits, so u32be and f32 both give 4. A name with none of the
  // three numbers, such as u8, counts as one byte.
  if (kind.find("64") != std::string::npos) return 8;
  if (kind.find("32") != std::string::npos) return 4;
  if (kind.find("16") != std::string::npos) return 2;
  return 1;
}

TEST(PackFind, KnownValuesNameTheirPlaceAndKindFirst) {
  TempDir dir;
  // Has to exceed every offset below plus the width of its value, because put writes unchecked.
  // The highest fixed one ends at 0x100006 + 8.
  constexpr std::size_t kSize = 3 << 20;
  // typed is what the command line says and store writes the same three values in binary, so the
  // two must agree: "0xC8" goes with 200.
  struct Case {
    const char* kind;
    std::size_t at;
    const char* typed[3];
    std::function<void(Bytes&, std::size_t, int)> store;  // save 0, 1, 2
  };
  // The three values share one type, so the conditional keeps it and put writes its exact width,
  // without promotion to int. They are captured by copy because the parameters are gone by the
  // time store is called.
  const auto ints = [](auto a, auto b, auto c, bool be) {
    return [=](Bytes& s, std::size_t at, int n) { put(s, at, n == 0 ? a : n == 1 ? b : c, be); };
  };
  const Case cases[] = {
      {"u8", 0x2345, {"7", "99", "0xC8"}, ints(std::uint8_t{7}, std::uint8_t{99}, std::uint8_t{200}, false)},
      {"s8", 0x3001, {"-5", "3", "-100"}, ints(std::int8_t{-5}, std::int8_t{3}, std::int8_t{-100}, false)},
      {"u16", 0x10001, {"300", "4000", "65000"}, ints(std::uint16_t{300}, std::uint16_t{4000}, std::uint16_t{65000}, false)},
      {"s16", 0x20002, {"-300", "-4000", "32000"}, ints(std::int16_t{-300}, std::int16_t{-4000}, std::int16_t{32000}, false)},
      // Across the boundary of the blocks the saves are read in.
      {"u32", 2 * pack::FindSaves::kBlock - 2, {"100000", "150000", "220000"}, ints(std::uint32_t{100000}, std::uint32_t{150000}, std::uint32_t{220000}, false)},
      {"s32", 0x40003, {"-70000", "5", "-1"}, ints(std::int32_t{-70000}, std::int32_t{5}, std::int32_t{-1}, false)},
      {"u64", 0x50008, {"1000000000000", "2000000000000", "18446744073709551615"},
       ints(std::uint64_t{1000000000000}, std::uint64_t{2000000000000}, ~std::uint64_t{0}, false)},
      {"s64", 0x60005, {"-9000000000", "42", "-9223372036854775808"},
       ints(std::int64_t{-9000000000}, std::int64_t{42}, std::numeric_limits<std::int64_t>::min(), false)},
      {"u16be", 0x70011, {"300", "4000", "65000"}, ints(std::uint16_t{300}, std::uint16_t{4000}, std::uint16_t{65000}, true)},
      {"s16be", 0x80000, {"-300", "-4000", "32000"}, ints(std::int16_t{-300}, std::int16_t{-4000}, std::int16_t{32000}, true)},
      {"u32be", 0x90004, {"100000", "150000", "220000"}, ints(std::uint32_t{100000}, std::uint32_t{150000}, std::uint32_t{220000}, true)},
      {"s32be", 0xA0007, {"-70000", "5", "-1"}, ints(std::int32_t{-70000}, std::int32_t{5}, std::int32_t{-1}, true)},
      {"u64be", 0xB0000, {"1000000000000", "2000000000000", "0xFFFFFFFFFFFFFFFF"},
       ints(std::uint64_t{1000000000000}, std::uint64_t{2000000000000}, ~std::uint64_t{0}, true)},
      {"s64be", 0xC0001, {"-9000000000", "42", "-1"}, ints(std::int64_t{-9000000000}, std::int64_t{42}, std::int64_t{-1}, true)},
      // A typed decimal becomes the nearest value the kind holds.
      {"f32", 0xD0002, {"1.5", "0.1", "-250.75"}, ints(1.5f, 0.1f, -250.75f, false)},
      {"f64", 0xE0000, {"1.5", "0.1", "1e300"}, ints(1.5, 0.1, 1e300, false)},
      {"f32be", 0xF0003, {"1.5", "0.1", "-250.75"}, ints(1.5f, 0.1f, -250.75f, true)},
      {"f64be", 0x100006, {"1.5", "0.1", "1e300"}, ints(1.5, 0.1, 1e300, true)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind);
    std::vector<std::string> args = {"find"};
    for (int n = 0; n < 3; ++n) {
      // Each save gets its own seed, 29 to 31, so a chance match in one is unlikely to recur in
      // the others.
      Bytes save = randomBytes(kSize, 29 + n);
      c.store(save, c.at, n);
      const auto path = dir / ("s" + std::to_string(n) + ".sav");
      writeFile(path, save);
      args.push_back(path.string() + "=" + c.typed[n]);
    }
    const PackRun r = pack(args);
    ASSERT_EQ(r.status, 0) << r.err;
    const auto found = places(r.out);
    ASSERT_FALSE(found.empty()) << r.out;
    // Other places may follow the first: three one-byte values match a given offset of noise once
    // in 2^24, and there are about 3 * 2^20 offsets to try.
    EXPECT_EQ(found[0], (std::pair<std::uint64_t, std::string>{c.at, c.kind})) << r.out;
    // rfind from position 0 can match only at the start, so this is a test for a prefix and the
    // line may go on after the brace.
    EXPECT_EQ(lines(r.out)[0].rfind("{ label = \"?\", at = " + hex(c.at) + ", kind = \"" + c.kind + "\" }", 0), 0u);
  }
}

TEST(PackFind, ValuesThatCannotBeFoundSaySo) {
  TempDir dir;
  writeFile(dir / "a.sav", randomBytes(4096, 1));
  writeFile(dir / "b.sav", randomBytes(4000, 2));
  const std::string a = (dir / "a.sav").string(), b = (dir / "b.sav").string();

  // u8 ends at 255 and s8 at 127, so neither value fits, and the message names the first.
  PackRun r = pack({"find", a + "=300", b + "=400", "--kind", "u8,s8"});
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("300 (for " + a + ") fits no field kind searched"), std::string::npos) << r.err;

  // Each value fits a kind, -1 only s8 and 200 only u8, but a field has one kind in all saves.
  r = pack({"find", a + "=-1", b + "=200", "--kind", "u8,s8"});
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("no one field kind searched holds all of the values"), std::string::npos) << r.err;

  // A double ends near 1.8e308, so even the widest kind cannot hold this.
  r = pack({"find", a + "=1e400", b + "=1"});
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("1e400 (for " + a + ") fits no field kind searched"), std::string::npos) << r.err;

  // The arguments are well formed and a file cannot be opened, hence status 1 and not 2.
  r = pack({"find", a + "=12", (dir / "missing.sav").string() + "=13"});
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("missing.sav"), std::string::npos) << r.err;

  // These are refused as usage, for example a value that is not a number, a change asked of a
  // single save, or a limit of 0.
  for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
           {"find", a + "=twelve"}, {"find", a}, {"find", "--changed", a}, {"find", a + "=1", "--kind", "text"},
           {"find", "--checksum", a}, {"find", "--records", a, "1"}, {"find", a + "=1", "--limit", "0"}}) {
    SCOPED_TRACE(args.back());
    EXPECT_EQ(pack(args).status, 2);
  }

  // Different sizes: the common part is compared, and the notice says so.
  Bytes big = randomBytes(4096, 1), small = randomBytes(4000, 2);
  // The value must end within the shorter save: 3990 + 4 is 3994, below 4000.
  put(big, 3990, std::uint32_t{123456789}, false);
  put(small, 3990, std::uint32_t{987654321}, false);
  writeFile(dir / "a.sav", big);
  writeFile(dir / "b.sav", small);
  r = pack({"find", a + "=123456789", b + "=987654321"});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.err.find("comparing the first 4000 bytes"), std::string::npos) << r.err;
  EXPECT_EQ(places(r.out).at(0), (std::pair<std::uint64_t, std::string>{3990, "u32"}));
}

// A sequence of saves as a game writes them: the same bytes but for gold,
// rising; a clock that goes up and down; a flag set once.
struct Sequence {
  static constexpr std::size_t kSize = 64 << 10;
  // The fields lie far enough apart that no kind, at most 8 bytes wide, can touch two of them. The
  // clock's odd offset makes the scan look at unaligned places.
  static constexpr std::size_t kGold = 0x4000, kClock = 0x6001, kFlag = 0x7000;
  std::vector<Bytes> saves;
  std::vector<std::string> paths;

  explicit Sequence(const std::filesystem::path& dir) {
    const Bytes base = randomBytes(kSize, 7);
    // As bytes the low half goes B0 04, 46 05, D0 07. The first byte falls and then rises, while
    // the second rises at both steps, so narrower fields inside gold can count as rising too.
    const std::uint32_t gold[] = {1200, 1350, 2000};
    // Up, then down, in both bytes, so the clock passes --changed and fails --increased.
    const std::uint16_t clock[] = {0x1234, 0x2345, 0x0123};
    for (int n = 0; n < 3; ++n) {
      Bytes s = base;
      put(s, kGold, gold[n], false);
      put(s, kClock, clock[n], true);
      // 0, 0, 1: the flag differs in the second step only, so a search that wants a change at
      // every step must drop it.
      s[kFlag] = n == 2 ? 1 : 0;
      // Kept in memory so that changedIn can judge the tool's answers from the bytes themselves.
      saves.push_back(s);
      paths.push_back((dir / ("s" + std::to_string(n) + ".sav")).string());
      writeFile(paths.back(), s);
    }
  }

  // Whether the bytes [at, at + width) changed between two saves in a row.
  bool changedIn(std::size_t at, std::size_t width, int step) const {
    return std::memcmp(saves[step].data() + at, saves[step + 1].data() + at, width) != 0;
  }
};

TEST(PackFind, ChangesNarrowASequenceOfSavesToThePlace) {
  TempDir dir;
  const Sequence seq(dir.path());
  // Two half-open ranges meet when each starts before the other ends: 8 bytes at 0x3FFC reach
  // 0x4004 and so touch gold at 0x4000.
  const auto overlaps = [](std::uint64_t at, std::size_t width, std::size_t field, std::size_t fieldWidth) {
    return at < field + fieldWidth && field < at + width;
  };

  // One changed byte alters every wider field that covers it, so a value can appear at many
  // offsets and kinds. The high limit keeps gold and the clock from being cut off the list.
  PackRun r = pack({"find", "--changed", seq.paths[0], seq.paths[1], seq.paths[2], "--limit", "1000"});
  ASSERT_EQ(r.status, 0) << r.err;
  auto found = places(r.out);
  ASSERT_FALSE(found.empty());
  bool gold = false, clock = false;
  for (const auto& [at, kind] : found) {
    const std::size_t w = widthOf(kind);
    SCOPED_TRACE(hex(at) + " " + kind);
    EXPECT_TRUE(seq.changedIn(at, w, 0) && seq.changedIn(at, w, 1));
    EXPECT_FALSE(overlaps(at, w, Sequence::kFlag, 1) && !overlaps(at, w, Sequence::kGold, 4) &&
                 !overlaps(at, w, Sequence::kClock, 2));
    gold = gold || (at == Sequence::kGold && kind == "u32");
    clock = clock || at == Sequence::kClock;
  }
  EXPECT_TRUE(gold && clock) << r.out;

  // The clock falls at the second step and the flag stands still at the first, which leaves gold
  // and the fields overlapping it.
  r = pack({"find", "--increased", seq.paths[0], seq.paths[1], seq.paths[2], "--limit", "1000"});
  ASSERT_EQ(r.status, 0) << r.err;
  found = places(r.out);
  ASSERT_FALSE(found.empty());
  EXPECT_EQ(found[0], (std::pair<std::uint64_t, std::string>{Sequence::kGold, "u32"})) << r.out;
  for (const auto& [at, kind] : found) EXPECT_TRUE(overlaps(at, widthOf(kind), Sequence::kGold, 4)) << hex(at) << " " << kind;

  // Known values and a change together leave the one place.
  r = pack({"find", seq.paths[0] + "=1200", seq.paths[1] + "=1350", "--increased", seq.paths[2]});
  ASSERT_EQ(r.status, 0) << r.err;
  // 1200, 1350 and 2000 would also fit a u16 or an s32 here, so comparing the full list also
  // checks that one place is not repeated for each kind that fits.
  EXPECT_EQ(places(r.out), (std::vector<std::pair<std::uint64_t, std::string>>{{Sequence::kGold, "u32"}})) << r.out;

  // Unchanged, counted over every u32: exactly the places no change touches.
  r = pack({"find", "--unchanged", seq.paths[0], seq.paths[1], seq.paths[2], "--kind", "u32", "--limit", "1"});
  ASSERT_EQ(r.status, 0) << r.err;
  std::size_t still = 0;
  // Every offset counts, aligned or not, which makes 65533. Gold and the clock each change two
  // bytes and spoil 5 offsets, the flag spoils 4, so 65519 remain. The limit of 1 shortens the
  // list, not this count.
  for (std::size_t at = 0; at + 4 <= Sequence::kSize; ++at) still += !seq.changedIn(at, 4, 0) && !seq.changedIn(at, 4, 1);
  EXPECT_NE(r.out.find("# " + std::to_string(still) + " places"), std::string::npos) << r.out;
}

TEST(PackFind, TextInEachCodePage) {
  TempDir dir;
  const struct {
    const char* text;
    Bytes bytes;  // as the code page writes it
    int codePage;
  } cases[] = {
      {"李逍遥", {0xC0, 0xEE, 0xE5, 0xD0, 0xD2, 0xA3}, 936},
      {"李逍遙", {0xA7, 0xF5, 0xB3, 0x70, 0xBB, 0xBB}, 950},
      {"ナルト", {0x83, 0x69, 0x83, 0x8B, 0x83, 0x67}, 932},
      {"李逍遥", {0xE6, 0x9D, 0x8E, 0xE9, 0x80, 0x8D, 0xE9, 0x81, 0xA5}, 65001},
      {"Ana", {0x41, 0x00, 0x6E, 0x00, 0x61, 0x00}, 1200},
  };
  constexpr std::size_t kAt = 0x12345, kRoom = 16;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.codePage);
    std::vector<std::string> args = {"find", "--text", c.text};
    for (int n = 0; n < 2; ++n) {
      Bytes s = randomBytes(1 << 20, 40 + n);
      // Zeros after the text make the rest of the 16 bytes padding, which the reported length
      // includes.
      std::fill(s.begin() + kAt, s.begin() + kAt + kRoom, 0);
      std::copy(c.bytes.begin(), c.bytes.end(), s.begin() + kAt);
      // Ends the run of zeros. Were this byte of noise a zero as well, the field would look longer
      // than 16.
      s[kAt + kRoom] = 0x55;
      args.push_back((dir / ("t" + std::to_string(n))).string());
      writeFile(args.back(), s);
    }
    const PackRun r = pack(args);
    ASSERT_EQ(r.status, 0) << r.err;
    // The code page must be right on the first line. Two rows search for the same characters, and
    // only the stored bytes tell 936 from 65001.
    EXPECT_EQ(lines(r.out).at(0).rfind("{ label = \"?\", at = " + hex(kAt) + ", kind = \"text\", length = 16, codepage = " +
                                           std::to_string(c.codePage) + " }",
                                       0),
              0u)
        << r.out;
  }
}

TEST(PackFind, RecordsFromFourValues) {
  TempDir dir;
  Bytes s = randomBytes(1 << 20, 50);
  // The stride is 148 bytes, more than the 64 the last search allows, which is why that one must
  // end with status 1.
  constexpr std::size_t kBase = 0x30010, kStride = 0x94;
  const std::uint16_t levels[] = {12, 15, 9, 30};
  // The levels land at 0x30010, 0x300A4, 0x30138 and 0x301CC.
  for (int n = 0; n < 4; ++n) put(s, kBase + n * kStride, levels[n], false);
  writeFile(dir / "party.sav", s);
  const PackRun r = pack({"find", "--records", (dir / "party.sav").string(), "12", "15", "9", "30"});
  ASSERT_EQ(r.status, 0) << r.err;
  const auto l = lines(r.out);
  ASSERT_GE(l.size(), 2u) << r.out;
  EXPECT_EQ(l[0], "records = { label = \"?\", count = 4, at = " + hex(kBase) + ", stride = " + hex(kStride) + " }");
  // The table line holds the position in the file, so the field's own offset counts from the start
  // of a record and is 0x0.
  EXPECT_EQ(l[1].rfind("{ label = \"?\", at = 0x0, kind = \"u16\" }", 0), 0u) << r.out;

  // Beyond the stride asked for, they are not found.
  EXPECT_EQ(pack({"find", "--records", (dir / "party.sav").string(), "12", "15", "9", "30", "--max-stride", "64",
                  "--kind", "u16"})
                .status,
            1);
}

TEST(PackFind, ChecksumKindAndRange) {
  TempDir dir;
  const struct {
    ChecksumKind kind;
    // to is exclusive. The stored sum must lie outside the range, as it does right at to or, for
    // Sum16Le, at 0x8 before from, or storing it would alter the bytes it covers.
    std::size_t from, to, at;
  } cases[] = {
      {ChecksumKind::Crc32, 0x40, 0x1FFC, 0x1FFC},
      {ChecksumKind::Crc16CcittBe, 0, 0x3001, 0x3001},
      // A header's sum over everything after it, to the end of the file.
      {ChecksumKind::Sum16Le, 0x20, 0x10000, 0x8},
      {ChecksumKind::Sum8, 0x100, 0x8000, 0x8000},
      {ChecksumKind::Adler32Be, 0x30, 0x7777, 0x7777},
      // The variants on the same two registers: another start, no final XOR.
      {ChecksumKind::Crc16Xmodem, 0x10, 0x2000, 0x2000},
      {ChecksumKind::Crc16XmodemBe, 0, 0x1FFE, 0x1FFE},
      {ChecksumKind::Crc32JamcrcBe, 0x50, 0x4000, 0x4000},
      {ChecksumKind::Sum8Twos, 0, 0x1FF, 0x1FF},
  };
  for (const auto& c : cases) {
    const std::string name(checksumKindName(c.kind));
    SCOPED_TRACE(name);
    std::vector<std::string> args = {"find", "--checksum"};
    // A one-byte sum agrees with a wrong range about once in 256 saves. Three saves of different
    // noise bring that down to about once in 2^24.
    for (int n = 0; n < 3; ++n) {
      Bytes s = randomBytes(0x10000, 60 + n);
      const auto sum = checksumOf(c.kind, std::span<const std::uint8_t>(s.data() + c.from, c.to - c.from));
      // Turns the sum into the bytes a save holds, in the width and byte order of the kind.
      const Bytes stored = checksumBytes(c.kind, sum);
      std::copy(stored.begin(), stored.end(), s.begin() + c.at);
      args.push_back((dir / ("c" + std::to_string(n))).string());
      writeFile(args.back(), s);
    }
    // The tool is told where the sum is stored and has to work out its kind and range.
    args.insert(args.end(), {"--at", hex(c.at), "--spd"});
    const PackRun r = pack(args);
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out.rfind("[[checksum]]\nkind = \"" + name + "\"\nfrom = " + hex(c.from) + "\nto = " + hex(c.to) +
                              "\nat = " + hex(c.at) + "\n# the same in a .spd description:\nSumKind1  text \"" + name +
                              "\"\n",
                          0),
              0u)
        << r.out;
  }
}

}  // namespace
}  // namespace savepane::test
