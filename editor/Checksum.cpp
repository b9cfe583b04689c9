/*
 * Turns a description's checksum slot into a checked plan, then computes that checksum over a file
 * and reads the stored one. checksumProblem vets the slot's texts, checksumPlan turns them into
 * zero-based offsets and may shift them to a record, and computeChecksum feeds the range block by
 * block to a ChecksumState. The kChecksumKinds table drives parsing, naming, describing and
 * computing alike, so a kind's row decides its width, byte order and method. CRCs go through
 * carry-less multiplication where the processor has it and through slicing tables otherwise; every
 * route must leave the same register. Patches are laid over the bytes read, so both results can be
 * had as if the patches were already in the file.
 */
#include "editor/Checksum.h"

#include <array>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <mutex>

#include "editor/DescriptionKeys.h"
#include "editor/EditorDescription.h"
#include "editor/OffsetText.h"
#include "runtime/core/Convert.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#include <immintrin.h>
#endif

namespace savepane {
namespace {

// The table's rows by kind, and every kind in it exactly once.
constexpr auto kRowOfKind = [] {
  // Evaluated while compiling, where reaching the throw is a build error. With as many rows as
  // kinds, no row out of range and none repeated, each kind must have its row.
  std::array<std::size_t, kChecksumKindCount> row{};
  std::array<bool, kChecksumKindCount> seen{};
  for (std::size_t i = 0; i < kChecksumKindCount; ++i) {
    const auto k = static_cast<std::size_t>(kChecksumKinds[i].kind);
    if (k >= kChecksumKindCount || seen[k]) throw "a checksum kind is missing from kChecksumKinds or listed twice";
    seen[k] = true;
    row[k] = i;
  }
  return row;
}();

std::uint32_t reflectBits(std::uint32_t v, int bits) {
  // Bit i moves to bit (bits - 1 - i), and bits above the width are dropped: with 16 bits, 0x1021
  // becomes 0x8408.
  std::uint32_t r = 0;
  for (int i = 0; i < bits; ++i) r |= ((v >> i) & 1u) << (bits - 1 - i);
  return r;
}

// Four bytes get a case of their own because shifting a 32-bit value by 32 is undefined. Two bytes
// give 0xFFFF.
std::uint32_t widthMask(std::size_t bytes) { return bytes >= 4 ? 0xFFFFFFFFu : (1u << (8 * bytes)) - 1; }

// Slicing tables: entry [k][b] is the register after byte b followed by k
// zero bytes, so eight bytes cost eight lookups and no dependency chain.
struct Crc32Tables {
  std::array<std::array<std::uint32_t, 256>, 8> t{};
  constexpr Crc32Tables() {
    for (std::uint32_t b = 0; b < 256; ++b) {
      std::uint32_t c = b;
      // The register shifts right, so the polynomial stands bit-reversed: 0xEDB88320 is 0x04C11DB7
      // read from the other end.
      for (int i = 0; i < 8; ++i) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
      t[0][b] = c;
    }
    // Each further table pushes one more zero byte through the one before it, so the tables must
    // be filled in rising k.
    for (std::size_t k = 1; k < 8; ++k)
      for (std::uint32_t b = 0; b < 256; ++b) t[k][b] = (t[k - 1][b] >> 8) ^ t[0][t[k - 1][b] & 0xFF];
  }
};
// Built at compile time, so it costs no start-up work and needs no lock.
constexpr Crc32Tables kCrc32;

struct Crc16Tables {
  std::array<std::array<std::uint16_t, 256>, 8> t{};
  constexpr Crc16Tables() {
    for (std::uint32_t b = 0; b < 256; ++b) {
      std::uint32_t c = b << 8;
      // This CRC takes the top bit first, so the byte starts in the upper half and the register
      // shifts left. For b = 1 seven shifts reach 0x8000 and the eighth yields 0x1021.
      for (int i = 0; i < 8; ++i) c = (c & 0x8000) ? ((c << 1) ^ 0x1021) & 0xFFFF : (c << 1) & 0xFFFF;
      t[0][b] = static_cast<std::uint16_t>(c);
    }
    for (std::size_t k = 1; k < 8; ++k)
      for (std::uint32_t b = 0; b < 256; ++b)
        t[k][b] = static_cast<std::uint16_t>((t[k - 1][b] << 8) ^ t[0][t[k - 1][b] >> 8]);
  }
};
constexpr Crc16Tables kCrc16;

using SliceTables = std::array<std::array<std::uint32_t, 256>, 8>;

// A reflected register, 16 or 32 bits wide, eight bytes a step by slicing
// tables (the register enters the first four bytes; a narrower one leaves
// the upper two alone).
std::uint32_t reflectedSlices(const SliceTables& t, std::uint32_t crc, const std::uint8_t* p, std::size_t n) {
  while (n >= 8) {
    // The bytes are assembled one by one, so neither the host's byte order nor the alignment of p
    // matters. The cast keeps p[3] << 24 out of the sign bit of an int.
    const std::uint32_t lo = crc ^ (p[0] | p[1] << 8 | p[2] << 16 | static_cast<std::uint32_t>(p[3]) << 24);
    // The first byte still has seven bytes to pass, hence table 7, and the last has none, hence
    // table 0.
    crc = t[7][lo & 0xFF] ^ t[6][(lo >> 8) & 0xFF] ^ t[5][(lo >> 16) & 0xFF] ^ t[4][lo >> 24] ^ t[3][p[4]] ^
          t[2][p[5]] ^ t[1][p[6]] ^ t[0][p[7]];
    p += 8;
    n -= 8;
  }
  while (n--) crc = (crc >> 8) ^ t[0][(crc ^ *p++) & 0xFF];
  return crc;
}

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
// CRC-32 by folding with carry-less multiplication (Gopal et al., "Fast CRC
// Computation for Generic Polynomials Using PCLMULQDQ", bit-reflected
// constants for 0x04C11DB7): four 16-byte lanes are folded 64 bytes ahead,
// then into one lane, then reduced to 32 bits (Barrett). Takes the register
// and at least 64 bytes, a multiple of 16.
__attribute__((target("pclmul,sse2"))) inline __m128i foldLane(__m128i x, __m128i k, __m128i next) {
  // The selector 0x00 multiplies the two low halves and 0x11 the two high halves. XOR is addition
  // here, so both products and the next data merge into one lane without carries.
  return _mm_xor_si128(_mm_xor_si128(_mm_clmulepi64_si128(x, k, 0x00), _mm_clmulepi64_si128(x, k, 0x11)), next);
}

__attribute__((target("pclmul,sse2"))) std::uint32_t crc32Folded(std::uint32_t crc, const std::uint8_t* p,
                                                                  std::size_t n) {
  const __m128i foldBy4 = _mm_set_epi64x(0x01c6e41596, 0x0154442bd4);
  const __m128i foldBy1 = _mm_set_epi64x(0x00ccaa009e, 0x01751997d0);
  const __m128i fold64 = _mm_set_epi64x(0, 0x0163cd6124);
  const __m128i barrett = _mm_set_epi64x(0x01f7011641, 0x01db710641);
  const __m128i low32 = _mm_setr_epi32(~0, 0, ~0, 0);
  const auto load = [](const std::uint8_t* at) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(at)); };
  const auto fold = foldLane;

  // XORing the register into the first four bytes has the same effect as starting the CRC from it,
  // so the folding itself needs no start value.
  __m128i x1 = _mm_xor_si128(load(p), _mm_cvtsi32_si128(static_cast<int>(crc)));
  __m128i x2 = load(p + 16), x3 = load(p + 32), x4 = load(p + 48);
  p += 64;
  n -= 64;
  // Each lane jumps over the 64 bytes the four lanes hold together. With n = 112, 48 bytes remain
  // after the first load, this loop is skipped and the single-lane loop below runs three times.
  for (; n >= 64; p += 64, n -= 64) {
    x1 = fold(x1, foldBy4, load(p));
    x2 = fold(x2, foldBy4, load(p + 16));
    x3 = fold(x3, foldBy4, load(p + 32));
    x4 = fold(x4, foldBy4, load(p + 48));
  }
  // The lanes join in file order: x1 holds the earliest bytes and has to be moved 16 bytes on
  // before each later lane is added.
  x1 = fold(x1, foldBy1, x2);
  x1 = fold(x1, foldBy1, x3);
  x1 = fold(x1, foldBy1, x4);
  for (; n >= 16; p += 16, n -= 16) x1 = fold(x1, foldBy1, load(p));

  // 128 bits to 64, then to 32 by Barrett reduction.
  __m128i x2r = _mm_clmulepi64_si128(x1, foldBy1, 0x10);
  // In reflected order the low half holds the earlier bytes, so its product is carried into the
  // high half. The next step does the same with the lowest 32 bits.
  x1 = _mm_xor_si128(_mm_srli_si128(x1, 8), x2r);
  x2r = _mm_srli_si128(x1, 4);
  x1 = _mm_xor_si128(_mm_clmulepi64_si128(_mm_and_si128(x1, low32), fold64, 0x00), x2r);
  // The first product estimates the quotient and the second multiplies it by the polynomial. The
  // XOR then cancels the low 32 bits and leaves the remainder in the 32 bits above, which is why
  // the return shifts by four bytes.
  __m128i t = _mm_clmulepi64_si128(_mm_and_si128(x1, low32), barrett, 0x10);
  t = _mm_clmulepi64_si128(_mm_and_si128(t, low32), barrett, 0x00);
  x1 = _mm_xor_si128(x1, t);
  return static_cast<std::uint32_t>(_mm_cvtsi128_si32(_mm_srli_si128(x1, 4)));
}

bool hasCarrylessMultiply() {
  // Asked once and remembered. Both features named in the kernel's target attribute must be there,
  // or its instructions could fault.
  static const bool has = __builtin_cpu_supports("pclmul") && __builtin_cpu_supports("sse2");
  return has;
}

// x^n mod 0x11021, the CRC-16 polynomial, for the folding constants.
constexpr std::uint64_t crc16XPow(unsigned n) {
  std::uint32_t r = 1;
  // Multiplies by x one step at a time and subtracts the polynomial whenever bit 16 appears, so
  // the result stays below 0x10000. For n = 16 the 1 reaches 0x10000 and is reduced to 0x1021.
  for (unsigned i = 0; i < n; ++i) {
    r <<= 1;
    if (r & 0x10000) r ^= 0x11021;
  }
  return r;
}

// CRC-16 (not reflected) by the same folding: each 16-byte lane is loaded
// with its bytes reversed so that bit 127 is the first byte's top bit, and
// moved D bits on by multiplying its halves with x^(D+64) and x^D mod the
// polynomial. Only the remainder counts, so a lane stays any 128-bit value
// congruent to the bytes folded into it; the last one's 16 bytes go through
// the table. Eight lanes keep enough multiplies in flight; the kernels take
// at least 128 bytes, a multiple of 16.
__attribute__((target("ssse3"))) inline __m128i loadReversed(const std::uint8_t* at, __m128i reverse) {
  // The load is the unaligned form, so callers may pass p at any address.
  return _mm_shuffle_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(at)), reverse);
}

__attribute__((target("ssse3"))) inline __m128i byteReverse() {
  // Entry i names the source byte for result byte i, so the first byte in memory lands at the top.
  // The same shuffle applied twice restores the order, which crc16Finish relies on.
  return _mm_setr_epi8(15, 14, 13, 12, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1, 0);
}

// Joins the eight lanes (in the bytes' order), folds in the whole 16-byte
// pieces left and reduces to the register.
__attribute__((target("pclmul,ssse3"))) inline std::uint16_t crc16Finish(const __m128i (&x)[8], const std::uint8_t* p,
                                                                          std::size_t n) {
  // One lane is 128 bits. The upper half already weighs x^64 more than the lower, so it needs
  // x^192 where the lower needs x^128; foldLane pairs high with high and low with low.
  const __m128i foldBy1 = _mm_set_epi64x(crc16XPow(128 + 64), crc16XPow(128));
  const __m128i reverse = byteReverse();
  // x[0] holds the earliest bytes, so the joining starts there and runs upward.
  __m128i r = x[0];
  for (int i = 1; i < 8; ++i) r = foldLane(r, foldBy1, x[i]);
  for (; n >= 16; p += 16, n -= 16) r = foldLane(r, foldBy1, loadReversed(p, reverse));
  alignas(16) std::uint8_t last[16];
  // Turned back into file order so that the table loop can take the bytes as if they were read
  // from the file.
  _mm_store_si128(reinterpret_cast<__m128i*>(last), _mm_shuffle_epi8(r, reverse));
  // Starts from zero because the caller's register was already mixed into the first lane; putting
  // it in here as well would count it twice.
  std::uint16_t c = 0;
  for (std::uint8_t b : last) c = static_cast<std::uint16_t>((c << 8) ^ kCrc16.t[0][(c >> 8) ^ b]);
  return c;
}

// The register enters as the top 16 bits of the first lane.
__attribute__((target("sse2"))) inline __m128i crc16Register(std::uint16_t crc) {
  // In a reversed lane the top 16 bits are the first two bytes, the ones a 16-bit register meets
  // when bytes are processed one at a time.
  return _mm_set_epi64x(static_cast<std::int64_t>(std::uint64_t{crc} << 48), 0);
}

__attribute__((target("pclmul,ssse3"))) std::uint16_t crc16Folded(std::uint16_t crc, const std::uint8_t* p,
                                                                   std::size_t n) {
  // Eight lanes of 128 bits make the distance 1024 bits, so each lane lands exactly on the one 128
  // bytes further on. The constants must change with the number of lanes.
  const __m128i foldBy8 = _mm_set_epi64x(crc16XPow(8 * 128 + 64), crc16XPow(8 * 128));
  const __m128i reverse = byteReverse();
  __m128i x[8];
  for (int i = 0; i < 8; ++i) x[i] = loadReversed(p + 16 * i, reverse);
  x[0] = _mm_xor_si128(x[0], crc16Register(crc));
  p += 128;
  n -= 128;
  // With n = 272 the first load leaves 144, one round here leaves 16, and crc16Finish folds in
  // that last piece.
  for (; n >= 128; p += 128, n -= 128)
    for (int i = 0; i < 8; ++i) x[i] = foldLane(x[i], foldBy8, loadReversed(p + 16 * i, reverse));
  return crc16Finish(x, p, n);
}

bool hasByteShuffleCarrylessMultiply() {
  // SSSE3 is asked for as well because the byte reversal uses its shuffle instruction.
  static const bool has = __builtin_cpu_supports("pclmul") && __builtin_cpu_supports("ssse3");
  return has;
}

#if !defined(_WIN32)
// The same eight lanes two to a 32-byte register, where the multiplier
// takes both at once: the 16-byte kernel is bound by the multiplies and
// stays near the cost of the read itself. Not on Windows: its compilers
// keep the stack 16-byte aligned and spill 32-byte values with aligned
// moves.
#define SAVEPANE_CRC16_WIDE 1
__attribute__((target("avx2,pclmul,vpclmulqdq"))) inline __m256i foldWide(__m256i x, __m256i k, __m256i next) {
  // The two 128-bit halves are multiplied independently, so this equals two foldLane calls side by
  // side and needs the same constants in both halves.
  return _mm256_xor_si256(_mm256_xor_si256(_mm256_clmulepi64_epi128(x, k, 0x00), _mm256_clmulepi64_epi128(x, k, 0x11)),
                          next);
}

__attribute__((target("avx2"))) inline __m256i loadReversedWide(const std::uint8_t* at, __m256i reverse) {
  // The shuffle works within each 16-byte half and never across, so both halves become reversed
  // lanes and keep their file order.
  return _mm256_shuffle_epi8(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(at)), reverse);
}

__attribute__((target("avx2,pclmul,vpclmulqdq"))) std::uint16_t crc16FoldedWide(std::uint16_t crc,
                                                                                 const std::uint8_t* p, std::size_t n) {
  const __m256i foldBy8 = _mm256_broadcastsi128_si256(_mm_set_epi64x(crc16XPow(8 * 128 + 64), crc16XPow(8 * 128)));
  const __m256i reverse = _mm256_broadcastsi128_si256(byteReverse());
  __m256i y[4];
  for (int i = 0; i < 4; ++i) y[i] = loadReversedWide(p + 32 * i, reverse);
  // The register belongs to the first lane only, which is the low half of y[0]; the zero extension
  // guarantees that the second lane is left unchanged.
  y[0] = _mm256_xor_si256(y[0], _mm256_zextsi128_si256(crc16Register(crc)));
  p += 128;
  n -= 128;
  for (; n >= 128; p += 128, n -= 128)
    for (int i = 0; i < 4; ++i) y[i] = foldWide(y[i], foldBy8, loadReversedWide(p + 32 * i, reverse));
  // Split back into eight lanes, low half before high half, which is the file order crc16Finish
  // expects.
  __m128i x[8];
  for (int i = 0; i < 4; ++i) {
    x[2 * i] = _mm256_castsi256_si128(y[i]);
    x[2 * i + 1] = _mm256_extracti128_si256(y[i], 1);
  }
  return crc16Finish(x, p, n);
}

bool hasWideCarrylessMultiply() {
  // The 16-byte check is included because crc16Finish still runs on the narrower instructions
  // after the wide loop.
  static const bool has = __builtin_cpu_supports("avx2") && __builtin_cpu_supports("vpclmulqdq") &&
                          hasByteShuffleCarrylessMultiply();
  return has;
}
#endif
#endif

// Takes and returns the raw register, without start value or final XOR, so a caller can continue
// with the next block. Whatever the kernel leaves goes through the tables.
std::uint32_t crc32Update(std::uint32_t crc, const std::uint8_t* p, std::size_t n) {
  const auto& t = kCrc32.t;
#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
  if (n >= 64 && hasCarrylessMultiply()) {
    // Rounds down to a multiple of 16, as the kernel requires: of 100 bytes it gets 96 and the
    // tables take the last 4.
    const std::size_t whole = n & ~std::size_t{15};
    crc = crc32Folded(crc, p, whole);
    p += whole;
    n -= whole;
  }
#endif
  return reflectedSlices(t, crc, p, n);
}

std::uint16_t crc16Update(std::uint16_t crc, const std::uint8_t* p, std::size_t n) {
  const auto& t = kCrc16.t;
#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
  // The threshold is the kernel's minimum of 128 bytes, since it loads all eight lanes before it
  // looks at n again.
  if (n >= 128 && hasByteShuffleCarrylessMultiply()) {
    const std::size_t whole = n & ~std::size_t{15};
#if defined(SAVEPANE_CRC16_WIDE)
    crc = hasWideCarrylessMultiply() ? crc16FoldedWide(crc, p, whole) : crc16Folded(crc, p, whole);
#else
    crc = crc16Folded(crc, p, whole);
#endif
    p += whole;
    n -= whole;
  }
#endif
  while (n >= 8) {
    // Only two bytes meet the 16-bit register: its upper half goes with p[0], its lower half with
    // p[1]. The remaining six bytes index their tables directly.
    crc = static_cast<std::uint16_t>(t[7][p[0] ^ (crc >> 8)] ^ t[6][p[1] ^ (crc & 0xFF)] ^ t[5][p[2]] ^ t[4][p[3]] ^
                                     t[3][p[4]] ^ t[2][p[5]] ^ t[1][p[6]] ^ t[0][p[7]]);
    p += 8;
    n -= 8;
  }
  while (n--) crc = static_cast<std::uint16_t>((crc << 8) ^ t[0][(crc >> 8) ^ *p++]);
  return crc;
}

// Any other CRC of 16 or 32 bits by slicing tables of its own, made on
// first use. A reflected register keeps x^0 in its top bit and shifts
// right; an unreflected one is kept in the top bits of 32 and shifts left,
// so one loop serves both widths.
struct GenericCrcTables {
  SliceTables t{};
  explicit GenericCrcTables(const CrcModel& m) {
    // Brings the polynomial into the register's form: a 16-bit 0x8005 becomes 0xA001 when
    // reflected and 0x80050000 when not.
    const std::uint32_t poly = m.reflected ? reflectBits(m.poly, m.bits) : m.poly << (32 - m.bits);
    for (std::uint32_t b = 0; b < 256; ++b) {
      // The byte enters at the end from which the register shifts out: the bottom when reflected,
      // the top when not.
      std::uint32_t c = m.reflected ? b : b << 24;
      for (int i = 0; i < 8; ++i)
        c = m.reflected ? ((c & 1) ? poly ^ (c >> 1) : c >> 1) : ((c & 0x80000000u) ? poly ^ (c << 1) : c << 1);
      t[0][b] = c;
    }
    // Appends a zero byte per table as the fixed tables do, with the shift direction chosen by the
    // model.
    for (std::size_t k = 1; k < 8; ++k)
      for (std::uint32_t b = 0; b < 256; ++b)
        t[k][b] = m.reflected ? (t[k - 1][b] >> 8) ^ t[0][t[k - 1][b] & 0xFF] : (t[k - 1][b] << 8) ^ t[0][t[k - 1][b] >> 24];
  }
};

const GenericCrcTables& genericTables(ChecksumKind kind, const CrcModel& model) {
  // One flag and one slot per kind, so threads that ask for the same kind at once build its tables
  // once and different kinds don't wait for each other. The model has to be the one belonging to
  // the kind, since later calls return the first result whatever model they pass.
  static std::array<std::once_flag, kChecksumKindCount> once;
  static std::array<std::unique_ptr<GenericCrcTables>, kChecksumKindCount> tables;
  const auto k = static_cast<std::size_t>(kind);
  std::call_once(once[k], [&] { tables[k] = std::make_unique<GenericCrcTables>(model); });
  // The tables stay until the program ends, so the reference may be kept.
  return *tables[k];
}

std::uint32_t genericCrcUpdate(const GenericCrcTables& tables, bool reflected, std::uint32_t crc, const std::uint8_t* p,
                               std::size_t n) {
  const auto& t = tables.t;
  if (reflected) return reflectedSlices(t, crc, p, n);
  while (n >= 8) {
    // Mirrors the reflected loop with the first byte at the top. A 16-bit register fills only the
    // upper half of crc, so it touches p[0] and p[1] alone.
    const std::uint32_t hi = crc ^ (static_cast<std::uint32_t>(p[0]) << 24 | p[1] << 16 | p[2] << 8 | p[3]);
    crc = t[7][hi >> 24] ^ t[6][(hi >> 16) & 0xFF] ^ t[5][(hi >> 8) & 0xFF] ^ t[4][hi & 0xFF] ^ t[3][p[4]] ^
          t[2][p[5]] ^ t[1][p[6]] ^ t[0][p[7]];
    p += 8;
    n -= 8;
  }
  while (n--) crc = (crc << 8) ^ t[0][(crc >> 24) ^ *p++];
  return crc;
}

// The two CRCs with folding kernels of their own, whatever their start and
// final XOR.
bool isZipCrc(const CrcModel& m) { return m.bits == 32 && m.poly == 0x04C11DB7 && m.reflected; }
// A reflected CRC with this polynomial must not match, because crc16Update shifts left; it uses
// the generic tables instead.
bool isCcittCrc(const CrcModel& m) { return m.bits == 16 && m.poly == 0x1021 && !m.reflected; }

// The register a CRC starts from, in the form its update keeps.
std::uint32_t crcStart(const CrcModel& m) {
  // A reflected register holds its bits in reverse order, so the start value is reversed as well.
  // This matters only for values that aren't symmetric; 0xFFFF stays 0xFFFF.
  if (m.reflected) return reflectBits(m.init, m.bits);
  // crc16Update keeps its register in the low 16 bits, the generic loop in the top ones, where a
  // 16-bit start of 0xFFFF becomes 0xFFFF0000.
  return isCcittCrc(m) ? m.init : m.init << (32 - m.bits);
}

std::uint32_t crcFinish(const CrcModel& m, std::uint32_t reg) {
  // Undoes the shift made by crcStart, so the two conditions must stay in step. A reflected
  // register already has its result in the low bits and is not reversed again.
  if (!m.reflected && !isCcittCrc(m)) reg >>= 32 - m.bits;
  return (reg ^ m.xorOut) & widthMask(static_cast<std::size_t>(m.bits / 8));
}

// The sum of all bytes, eight at a time: each 16-bit lane of the
// accumulator gathers at most 510 per word, so it is folded every 128 words.
std::uint64_t byteSum(const std::uint8_t* p, std::size_t n) {
  // Selects every second byte, which gives each one a 16-bit lane with room for carries.
  constexpr std::uint64_t kLanes = 0x00FF00FF00FF00FFull;
  std::uint64_t total = 0;
  while (n >= 8) {
    // 128 words add at most 128 * 510 = 65280 to a lane, which fits in 16 bits; 129 could reach
    // 65790 and spill into the neighbour.
    const std::size_t words = std::min<std::size_t>(n / 8, 128);
    std::uint64_t acc = 0;
    for (std::size_t i = 0; i < words; ++i) {
      std::uint64_t w;
      // Copied instead of dereferenced because p may be unaligned. The host's byte order doesn't
      // change a sum.
      std::memcpy(&w, p + 8 * i, 8);
      acc += (w & kLanes) + ((w >> 8) & kLanes);
    }
    total += (acc & 0xFFFF) + ((acc >> 16) & 0xFFFF) + ((acc >> 32) & 0xFFFF) + (acc >> 48);
    p += 8 * words;
    n -= 8 * words;
  }
  while (n--) total += *p++;
  return total;
}

// The modulus of both Adler sums, the largest prime below 2^16, so each reduced sum fits in 16
// bits.
constexpr std::uint32_t kAdlerBase = 65521;

#if defined(__SSE2__)
// Adler over whole 16-byte chunks (fewer than 5553 bytes in all), with SSE2:
// a's part of each chunk by sums of absolute differences against zero, b's
// part by multiplying the bytes with their weights 16..1; the sums of a
// before each chunk gather in prefix and count 16 times.
void adlerChunks(std::uint32_t& a, std::uint32_t& b, const std::uint8_t* p, std::size_t chunks) {
  const __m128i zero = _mm_setzero_si128();
  const __m128i weightsLow = _mm_setr_epi16(16, 15, 14, 13, 12, 11, 10, 9);
  const __m128i weightsHigh = _mm_setr_epi16(8, 7, 6, 5, 4, 3, 2, 1);
  __m128i sums = zero, prefix = zero, weighted = zero;
  for (std::size_t c = 0; c < chunks; ++c) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16 * c));
    // Must come before sums takes in this chunk: prefix counts what earlier chunks added to a, and
    // each of this chunk's 16 steps adds that amount to b once more.
    prefix = _mm_add_epi32(prefix, sums);
    sums = _mm_add_epi32(sums, _mm_sad_epu8(v, zero));
    weighted = _mm_add_epi32(weighted, _mm_madd_epi16(_mm_unpacklo_epi8(v, zero), weightsLow));
    weighted = _mm_add_epi32(weighted, _mm_madd_epi16(_mm_unpackhi_epi8(v, zero), weightsHigh));
  }
  alignas(16) std::uint32_t s[4], q[4], w[4];
  _mm_store_si128(reinterpret_cast<__m128i*>(s), sums);
  _mm_store_si128(reinterpret_cast<__m128i*>(q), prefix);
  _mm_store_si128(reinterpret_cast<__m128i*>(w), weighted);
  // The absolute-difference instruction leaves one sum in each 64-bit half, so only the 32-bit
  // lanes 0 and 2 carry values, and prefix inherits that layout.
  const std::uint64_t sum = static_cast<std::uint64_t>(s[0]) + s[2];
  const std::uint64_t before = static_cast<std::uint64_t>(q[0]) + q[2];
  const std::uint64_t weights = static_cast<std::uint64_t>(w[0]) + w[1] + w[2] + w[3];
  // b is computed first because it needs a from before these chunks. With a = 1, b = 0 and 16
  // bytes of value 1, b becomes 16 + 136 = 152, and only then does a become 17.
  b = static_cast<std::uint32_t>((b + 16 * chunks * static_cast<std::uint64_t>(a) + 16 * before + weights) % kAdlerBase);
  a = static_cast<std::uint32_t>((a + sum) % kAdlerBase);
}
#else
void adlerChunks(std::uint32_t& a, std::uint32_t& b, const std::uint8_t* p, std::size_t chunks) {
  // Plain form with the same result as the SSE2 one. The remainders are taken once at the end,
  // which holds only while the caller stays within kAdlerBlock bytes.
  for (std::size_t i = 0; i < 16 * chunks; ++i) {
    a += p[i];
    b += a;
  }
  a %= kAdlerBase;
  b %= kAdlerBase;
}
#endif
// The most bytes before b can overflow 32 bits (zlib's bound).
constexpr std::size_t kAdlerBlock = 5552;

// The result is dereferenced without a test by checksumProblem and checksumPlan, so
// offsetTextProblem must have accepted the text first. An empty SumFrom never gets here; both read
// it as 0.
std::optional<std::int64_t> hexOffset(const std::u16string& text) {
  const auto v = addressValue(std::u16string_view(text));
  return v;
}

// The most computeChecksum reads in one step, so memory use stays bounded however long the range
// is.
constexpr std::size_t kReadBlock = 256 * 1024;

}  // namespace

const ChecksumKindInfo& checksumKindInfo(ChecksumKind kind) {
  // Indexes directly without a range check, so kind must be one of the enumerators.
  return kChecksumKinds[kRowOfKind[static_cast<std::size_t>(kind)]];
}

std::optional<ChecksumKind> parseChecksumKind(std::u16string_view name) {
  std::string n;
  for (char16_t c : name) {
    // Blanks are dropped anywhere in the name and ASCII capitals lowered, so "CRC 32" is compared
    // as "crc32". A character outside ASCII ends the search at once.
    if (c == u' ' || c == u'\t') continue;
    if (c > 0x7F) return std::nullopt;
    n += static_cast<char>(c >= u'A' && c <= u'Z' ? c - u'A' + u'a' : c);
  }
  for (const ChecksumKindInfo& k : kChecksumKinds)
    if (k.name == n) return k.kind;
  return std::nullopt;
}

std::string_view checksumKindName(ChecksumKind kind) { return checksumKindInfo(kind).name; }

std::string_view checksumKindNames() {
  // Built on the first call and kept for good, so the returned view stays valid.
  static const std::string names = [] {
    std::string out;
    for (const ChecksumKindInfo& k : kChecksumKinds) out += (out.empty() ? "" : " ") + std::string(k.name);
    return out;
  }();
  return names;
}

std::size_t checksumWidth(ChecksumKind kind) { return checksumKindInfo(kind).width; }

std::string checksumKindDefinition(ChecksumKind kind) {
  // The text is put together from the same row fields that ChecksumState computes with, so a
  // changed parameter shows up here too.
  const ChecksumKindInfo& k = checksumKindInfo(kind);
  const auto hexText = [](std::uint32_t v, int digits) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "0x%0*X", digits, static_cast<unsigned>(v));
    return std::string(buf);
  };
  // Two hex digits per byte, so a 16-bit polynomial is written with four digits, leading zeros
  // included.
  const int digits = static_cast<int>(2 * k.width);
  const std::string bits = std::to_string(8 * k.width);
  std::string what;
  switch (k.method) {
    case ChecksumMethod::ByteSum:
      what = "adds every byte, modulo 2^" + bits;
      switch (k.result) {
        case SumResult::Plain: what += ", and stores the sum"; break;
        case SumResult::TwosComplement:
          what += ", and stores its two's complement (0 minus the sum), so that the covered bytes and the result add up to 0";
          break;
        case SumResult::OnesComplement:
          what += ", and stores its ones' complement (the sum's bits inverted), so that the covered bytes and the result add "
                  "up to " + hexText(widthMask(k.width), digits);
          break;
      }
      break;
    case ChecksumMethod::ByteXor: what = "XORs every byte"; break;
    case ChecksumMethod::Crc:
      what = std::string(k.catalogue) + ": polynomial " + hexText(k.crc.poly, digits) + ", initial " +
             hexText(k.crc.init, digits) + ", input and output " + (k.crc.reflected ? "reflected" : "not reflected") +
             ", final XOR " + hexText(k.crc.xorOut, digits);
      break;
    case ChecksumMethod::Adler:
      what = std::string(k.catalogue) +
             ": a = 1 plus the sum of the bytes, b = the sum of a after each byte, both modulo 65521; the result is "
             "b * 65536 + a";
      break;
  }
  return what;
}

std::string checksumValueText(ChecksumKind kind, std::uint32_t value) {
  char buf[16];
  // Padded to the kind's full width: 0x2C of a two-byte kind reads "0x002C". The longest text,
  // "0x" and eight digits, fits the buffer with its closing NUL.
  std::snprintf(buf, sizeof buf, "0x%0*X", static_cast<int>(2 * checksumWidth(kind)), static_cast<unsigned>(value));
  return buf;
}

std::string checksumStorage(ChecksumKind kind) {
  const ChecksumKindInfo& k = checksumKindInfo(kind);
  // A single byte has no byte order to report.
  if (k.width == 1) return "1 byte";
  return std::to_string(k.width) + " bytes, " + (k.bigEndian ? "big-endian" : "little-endian");
}

// info_ points into the static table, so the state depends on no object of the caller. sum_ serves
// each method differently: running total, XOR, CRC register or Adler's a.
ChecksumState::ChecksumState(ChecksumKind kind) : info_(&checksumKindInfo(kind)) {
  switch (info_->method) {
    case ChecksumMethod::ByteSum:
    case ChecksumMethod::ByteXor: sum_ = 0; break;
    case ChecksumMethod::Crc: sum_ = crcStart(info_->crc); break;
    case ChecksumMethod::Adler: sum_ = 1; break;
  }
}

// May be called any number of times with consecutive pieces; cutting the data differently doesn't
// change the result, because all progress lives in sum_ and b_. The pieces must arrive in file
// order for CRC and Adler.
void ChecksumState::update(std::span<const std::uint8_t> bytes) {
  const std::uint8_t* p = bytes.data();
  std::size_t n = bytes.size();
  switch (info_->method) {
    case ChecksumMethod::ByteSum: {
      // A 64-bit total of bytes cannot overflow within any file; it wraps
      // to the width when read.
      sum_ += byteSum(p, n);
      break;
    }
    case ChecksumMethod::ByteXor: {
      std::uint8_t x = 0;
      for (std::size_t i = 0; i < n; ++i) x ^= p[i];
      sum_ ^= x;
      break;
    }
    case ChecksumMethod::Crc: {
      const CrcModel& m = info_->crc;
      // The kernels with fixed polynomials are tried first; other models fall through to the
      // tables made for their kind.
      if (isZipCrc(m))
        sum_ = crc32Update(static_cast<std::uint32_t>(sum_), p, n);
      else if (isCcittCrc(m))
        sum_ = crc16Update(static_cast<std::uint16_t>(sum_), p, n);
      else
        sum_ = genericCrcUpdate(genericTables(info_->kind, m), m.reflected, static_cast<std::uint32_t>(sum_), p, n);
      break;
    }
    case ChecksumMethod::Adler: {
      auto a = static_cast<std::uint32_t>(sum_);
      std::uint32_t b = b_;
      while (n > 0) {
        // Limits how far a and b grow before they are reduced. 6000 bytes run as 5552 and then
        // 448.
        std::size_t block = n < kAdlerBlock ? n : kAdlerBlock;
        n -= block;
        const std::size_t chunks = block / 16;
        adlerChunks(a, b, p, chunks);
        p += 16 * chunks;
        block -= 16 * chunks;
        // At most 15 bytes are left, and adlerChunks has just reduced both sums, so these
        // additions cannot overflow.
        while (block--) {
          a += *p++;
          b += a;
        }
        a %= kAdlerBase;
        b %= kAdlerBase;
      }
      sum_ = a;
      b_ = b;
      break;
    }
  }
}

// Derives the result without changing the state, so more bytes may still be added afterwards.
std::uint32_t ChecksumState::value() const {
  const std::uint32_t mask = widthMask(info_->width);
  switch (info_->method) {
    case ChecksumMethod::ByteSum:
      switch (info_->result) {
        case SumResult::Plain: return static_cast<std::uint32_t>(sum_) & mask;
        // For a one-byte kind and a total of 0x12C this gives 0xD4: 0x2C + 0xD4 = 0x100, which is
        // 0 in one byte.
        case SumResult::TwosComplement: return static_cast<std::uint32_t>(0 - sum_) & mask;
        // The same total gives 0xD3 here, and 0x2C + 0xD3 = 0xFF.
        case SumResult::OnesComplement: return static_cast<std::uint32_t>(~sum_) & mask;
      }
      break;
    case ChecksumMethod::ByteXor: return static_cast<std::uint32_t>(sum_) & mask;
    case ChecksumMethod::Crc: return crcFinish(info_->crc, static_cast<std::uint32_t>(sum_));
    // Both halves are below 65521 after update, so b fits above a without overlapping.
    case ChecksumMethod::Adler: return (b_ << 16) | static_cast<std::uint32_t>(sum_);
  }
  return 0;
}

std::uint32_t checksumOf(ChecksumKind kind, std::span<const std::uint8_t> bytes) {
  ChecksumState s(kind);
  s.update(bytes);
  return s.value();
}

std::vector<std::uint8_t> checksumBytes(ChecksumKind kind, std::uint32_t value) {
  const std::size_t w = checksumWidth(kind);
  std::vector<std::uint8_t> out(w);
  // Byte i of the value, counted from the lowest, goes to the front or the back according to the
  // kind's order: 0x1234 is stored as 12 34 big-endian and 34 12 little-endian. storedChecksum
  // reverses this.
  for (std::size_t i = 0; i < w; ++i)
    out[checksumKindInfo(kind).bigEndian ? w - 1 - i : i] = static_cast<std::uint8_t>(value >> (8 * i));
  return out;
}

// An empty text or one that is no number compares unequal to 1, so the checksum stays put.
bool isPerRecord(const ChecksumSlot& slot) { return textToNumber(std::u16string_view(slot.perRecord)) == 1.0; }

std::string unknownChecksumKind(std::u16string_view name) {
  // A family's stem ("crc16") names its variants; otherwise the nearest name.
  const std::string typed = toUtf8(std::u16string(name));
  std::string lowered = typed;
  for (char& c : lowered) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c);
  std::string family, nearest;
  std::size_t best = 3;  // more edits than this is no typo
  for (const ChecksumKindInfo& k : kChecksumKinds) {
    // Gathers every kind whose name begins with the typed text. An empty text is excluded because
    // it is the beginning of every name.
    if (!lowered.empty() && k.name.starts_with(lowered)) family += (family.empty() ? "" : " ") + std::string(k.name);
    const std::size_t d = nameDistance(typed, k.name);
    // Strictly smaller, so the earlier row wins when two names are equally near.
    if (d < best) {
      best = d;
      nearest = std::string(k.name);
    }
  }
  // A family match outranks a near name, since a typed stem is incomplete rather than misspelt.
  const std::string hint = !family.empty() ? "write one of " + family + "; "
                           : !nearest.empty() ? "did you mean " + nearest + "? "
                                              : std::string();
  return "\"" + typed + "\" is no checksum kind; " + hint + "savepane-pack keys lists every kind with its definition";
}

std::string checksumProblem(const ChecksumSlot& slot) {
  // An absent slot is no problem, so an empty answer alone doesn't prove there is a checksum.
  // checksumPlan therefore tests present itself.
  if (!slot.present) return {};
  if (!parseChecksumKind(slot.kind)) return "SumKind: " + unknownChecksumKind(slot.kind);
  if (!slot.from.empty()) {
    const std::string why = offsetTextProblem(slot.from, "");
    if (!why.empty()) return "SumFrom: " + why;
  }
  if (const std::string why = offsetTextProblem(slot.to, "the checksum is not computed"); !why.empty())
    return "SumTo: " + why + " (the end, exclusive)";
  // Both offsets have passed offsetTextProblem by now, so the order of these checks matters.
  const auto from = slot.from.empty() ? std::int64_t{0} : *hexOffset(slot.from);
  // Equal offsets are allowed and describe an empty range.
  if (*hexOffset(slot.to) < from)
    return "SumTo: " + toUtf8(slot.to) + " lies before SumFrom " + (slot.from.empty() ? "0" : toUtf8(slot.from)) +
           ": write the end of the bytes covered, which comes after their start";
  if (const std::string why = offsetTextProblem(slot.address, "the checksum is not stored"); !why.empty())
    return "SumAddr: " + why;
  if (!slot.perRecord.empty()) {
    const auto r = textToNumber(std::u16string_view(slot.perRecord));
    // A text that isn't a number differs from both values and is rejected here too.
    if (r != 0.0 && r != 1.0)
      return "SumRecord: \"" + toUtf8(slot.perRecord) + "\" is neither 0 nor 1: write 1 to move with the selected record, "
             "or 0 (the default) to stay put";
  }
  return {};
}

std::optional<ChecksumPlan> checksumPlan(const ChecksumSlot& slot, std::optional<RecordPlace> place) {
  // Running the full check first is what permits the unguarded dereferences in the next statement.
  if (!slot.present || !checksumProblem(slot).empty()) return std::nullopt;
  ChecksumPlan plan{*parseChecksumKind(slot.kind), slot.from.empty() ? 0 : *hexOffset(slot.from), *hexOffset(slot.to),
                    *hexOffset(slot.address)};
  // Without a place the plan keeps the offsets as written, even for a slot that moves with the
  // record.
  if (isPerRecord(slot) && place) {
    const auto stride = textToNumber(place->stride);
    if (!stride || place->index < 0) return std::nullopt;
    // Index 3 with a stride of 64 shifts by 192. The product is rounded because the stride may
    // have a fraction.
    const double shift = roundHalfEven(static_cast<double>(place->index) * *stride);
    // The limit lies just under 2^52, where a double still holds every whole number, so the
    // conversion to 64 bits is exact and cannot overflow.
    if (!std::isfinite(shift) || std::fabs(shift) > 4.5e15) return std::nullopt;
    const auto s = static_cast<std::int64_t>(shift);
    // All three move by the same amount, so the range keeps its length and its distance to the
    // stored value.
    plan.from += s;
    plan.to += s;
    plan.address += s;
    // A negative stride can push the offsets before the file's start. to needs no test, as it is
    // never below from.
    if (plan.from < 0 || plan.address < 0) return std::nullopt;
  }
  return plan;
}

void overlay(std::span<std::uint8_t> bytes, std::int64_t position, std::span<const BytePatch> patches) {
  const std::int64_t end = position + static_cast<std::int64_t>(bytes.size());
  for (const BytePatch& p : patches) {
    // Clips each patch to the window. For 4 bytes at position 11 and a 5-byte patch at 13, from is
    // 13 and to is 15, so two patch bytes land at index 2 and 3. Where patches overlap, the later
    // one in the list wins.
    const std::int64_t from = std::max(position, p.position);
    const std::int64_t to = std::min(end, p.position + static_cast<std::int64_t>(p.bytes.size()));
    if (from < to)
      std::copy(p.bytes.begin() + (from - p.position), p.bytes.begin() + (to - p.position), bytes.begin() + (from - position));
  }
}

std::optional<std::uint32_t> computeChecksum(SaveFileAccess& file, const ChecksumPlan& plan,
                                             std::span<const BytePatch> patches) {
  const auto length = file.length();
  // A range reaching past the end of the file gives no result instead of a checksum over part of
  // it.
  if (!length || plan.from < 0 || plan.to < plan.from || plan.to > *length) return std::nullopt;
  ChecksumState state(plan.kind);
  std::vector<std::uint8_t> block(static_cast<std::size_t>(std::min<std::int64_t>(plan.to - plan.from, kReadBlock)));
  for (std::int64_t at = plan.from; at < plan.to;) {
    const auto n = static_cast<std::size_t>(std::min<std::int64_t>(plan.to - at, kReadBlock));
    const std::span<std::uint8_t> part(block.data(), n);
    // Plan offsets count from 0 while the file's positions count from 1, hence the added 1.
    // overlay gets the same position, so patches count from 1 as well.
    if (!file.readBytes(at + 1, part)) return std::nullopt;
    // Has to happen before update, or the checksum would cover the old bytes.
    overlay(part, at + 1, patches);
    state.update(part);
    at += static_cast<std::int64_t>(n);
  }
  return state.value();
}

std::optional<std::uint32_t> storedChecksum(SaveFileAccess& file, const ChecksumPlan& plan,
                                            std::span<const BytePatch> patches) {
  std::vector<std::uint8_t> bytes(checksumWidth(plan.kind));
  if (!file.readBytes(plan.address + 1, bytes)) return std::nullopt;
  // A patch that covers the stored checksum is seen here, so the value read is the patched one.
  overlay(bytes, plan.address + 1, patches);
  std::uint32_t v = 0;
  const std::size_t w = bytes.size();
  // Puts the bytes together in the order checksumBytes lays them out, so a value written that way
  // reads back unchanged.
  for (std::size_t i = 0; i < w; ++i) v |= static_cast<std::uint32_t>(bytes[checksumKindInfo(plan.kind).bigEndian ? w - 1 - i : i]) << (8 * i);
  return v;
}

}  // namespace savepane
