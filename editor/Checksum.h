#pragma once
// Checksums recomputed on save: each SumKindN covers the bytes SumFromN up to
// (not including) SumToN and stores its result at SumAddrN in the kind's
// width, little-endian unless the kind ends in "be". Sums 1 to 8 run in that
// order after the fields and toggles, so a later sum may cover an earlier
// one's result; with SumRecordN = 1 range and place move with the selected
// record.
//
// Every kind is one row of kChecksumKinds below: its name, width, byte order,
// how it is computed (the CRC's catalogue parameters, or what a sum adds and
// how its result is stored) and its value over the nine bytes "123456789".
// The parser, `keys`, `check`, the near-miss search and the save all read
// that table. Computing reads the range once, in blocks, so its cost follows
// the range's length and not the file's.
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "editor/SaveFileAccess.h"
#include "editor/ValueBytes.h"

namespace savepane {

struct ChecksumSlot;
struct EditorDescription;

// New kinds go at the end: find orders equal matches by this number.
enum class ChecksumKind {
  Sum8, Sum16Le, Sum16Be, Sum32Le, Sum32Be, Xor8, Crc16Ccitt, Crc16CcittBe, Crc32, Crc32Be, Adler32, Adler32Be,
  Sum8Twos, Sum8Ones,
  Crc16Xmodem, Crc16XmodemBe, Crc16Kermit, Crc16KermitBe, Crc16X25, Crc16X25Be, Crc16Modbus, Crc16ModbusBe,
  Crc16Arc, Crc16ArcBe,
  Crc32Bzip2, Crc32Bzip2Be, Crc32Mpeg2, Crc32Mpeg2Be, Crc32Jamcrc, Crc32JamcrcBe, Crc32Posix, Crc32PosixBe,
};

enum class ChecksumMethod { ByteSum, ByteXor, Crc, Adler };
// What a byte sum stores: the sum itself, its two's complement (the covered
// bytes and the result then add up to 0) or its ones' complement (to all ones).
enum class SumResult { Plain, TwosComplement, OnesComplement };

// A CRC in the catalogue's terms. Input and output are reflected together
// in every kind here; init is given unreflected, as the catalogue does.
struct CrcModel {
  int bits = 0;
  std::uint32_t poly = 0, init = 0, xorOut = 0;
  bool reflected = false;
};

struct ChecksumKindInfo {
  ChecksumKind kind;
  std::string_view name;       // as written in SumKindN and kind = "..."
  ChecksumMethod method;
  std::size_t width;           // bytes stored: 1, 2 or 4
  bool bigEndian;
  CrcModel crc;                // for ChecksumMethod::Crc
  SumResult result;            // for ChecksumMethod::ByteSum
  std::string_view catalogue;  // the standard name ("CRC-16/XMODEM"), for CRCs and Adler-32
  std::uint32_t check;         // the value over "123456789"
};

namespace checksum_detail {
using K = ChecksumKind;
using M = ChecksumMethod;
inline constexpr SumResult kPlain = SumResult::Plain;
inline constexpr CrcModel kNoCrc{};
inline constexpr CrcModel kCcittFalse{16, 0x1021, 0xFFFF, 0, false};
inline constexpr CrcModel kXmodem{16, 0x1021, 0, 0, false};
inline constexpr CrcModel kKermit{16, 0x1021, 0, 0, true};
inline constexpr CrcModel kX25{16, 0x1021, 0xFFFF, 0xFFFF, true};
inline constexpr CrcModel kModbus{16, 0x8005, 0xFFFF, 0, true};
inline constexpr CrcModel kArc{16, 0x8005, 0, 0, true};
inline constexpr CrcModel kCrc32{32, 0x04C11DB7, 0xFFFFFFFF, 0xFFFFFFFF, true};
inline constexpr CrcModel kBzip2{32, 0x04C11DB7, 0xFFFFFFFF, 0xFFFFFFFF, false};
inline constexpr CrcModel kMpeg2{32, 0x04C11DB7, 0xFFFFFFFF, 0, false};
inline constexpr CrcModel kJamcrc{32, 0x04C11DB7, 0xFFFFFFFF, 0, true};
inline constexpr CrcModel kPosix{32, 0x04C11DB7, 0, 0xFFFFFFFF, false};
}  // namespace checksum_detail

// In the order `keys` lists them. A kind stored in either byte order is two
// rows, the big-endian one named with "be".
inline constexpr auto kChecksumKinds = [] {
  using namespace checksum_detail;
  return std::to_array<ChecksumKindInfo>({
      {K::Sum8, "sum8", M::ByteSum, 1, false, kNoCrc, kPlain, "", 0xDD},
      {K::Sum8Twos, "sum8twos", M::ByteSum, 1, false, kNoCrc, SumResult::TwosComplement, "", 0x23},
      {K::Sum8Ones, "sum8ones", M::ByteSum, 1, false, kNoCrc, SumResult::OnesComplement, "", 0x22},
      {K::Sum16Le, "sum16le", M::ByteSum, 2, false, kNoCrc, kPlain, "", 0x01DD},
      {K::Sum16Be, "sum16be", M::ByteSum, 2, true, kNoCrc, kPlain, "", 0x01DD},
      {K::Sum32Le, "sum32le", M::ByteSum, 4, false, kNoCrc, kPlain, "", 0x01DD},
      {K::Sum32Be, "sum32be", M::ByteSum, 4, true, kNoCrc, kPlain, "", 0x01DD},
      {K::Xor8, "xor8", M::ByteXor, 1, false, kNoCrc, kPlain, "", 0x31},
      {K::Crc16Ccitt, "crc16ccitt", M::Crc, 2, false, kCcittFalse, kPlain, "CRC-16/IBM-3740 (CCITT-FALSE)", 0x29B1},
      {K::Crc16CcittBe, "crc16ccittbe", M::Crc, 2, true, kCcittFalse, kPlain, "CRC-16/IBM-3740 (CCITT-FALSE)", 0x29B1},
      {K::Crc16Xmodem, "crc16xmodem", M::Crc, 2, false, kXmodem, kPlain, "CRC-16/XMODEM", 0x31C3},
      {K::Crc16XmodemBe, "crc16xmodembe", M::Crc, 2, true, kXmodem, kPlain, "CRC-16/XMODEM", 0x31C3},
      {K::Crc16Kermit, "crc16kermit", M::Crc, 2, false, kKermit, kPlain, "CRC-16/KERMIT", 0x2189},
      {K::Crc16KermitBe, "crc16kermitbe", M::Crc, 2, true, kKermit, kPlain, "CRC-16/KERMIT", 0x2189},
      {K::Crc16X25, "crc16x25", M::Crc, 2, false, kX25, kPlain, "CRC-16/IBM-SDLC (X-25)", 0x906E},
      {K::Crc16X25Be, "crc16x25be", M::Crc, 2, true, kX25, kPlain, "CRC-16/IBM-SDLC (X-25)", 0x906E},
      {K::Crc16Modbus, "crc16modbus", M::Crc, 2, false, kModbus, kPlain, "CRC-16/MODBUS", 0x4B37},
      {K::Crc16ModbusBe, "crc16modbusbe", M::Crc, 2, true, kModbus, kPlain, "CRC-16/MODBUS", 0x4B37},
      {K::Crc16Arc, "crc16arc", M::Crc, 2, false, kArc, kPlain, "CRC-16/ARC", 0xBB3D},
      {K::Crc16ArcBe, "crc16arcbe", M::Crc, 2, true, kArc, kPlain, "CRC-16/ARC", 0xBB3D},
      {K::Crc32, "crc32", M::Crc, 4, false, kCrc32, kPlain, "CRC-32/ISO-HDLC (zip, PNG)", 0xCBF43926},
      {K::Crc32Be, "crc32be", M::Crc, 4, true, kCrc32, kPlain, "CRC-32/ISO-HDLC (zip, PNG)", 0xCBF43926},
      {K::Crc32Bzip2, "crc32bzip2", M::Crc, 4, false, kBzip2, kPlain, "CRC-32/BZIP2", 0xFC891918},
      {K::Crc32Bzip2Be, "crc32bzip2be", M::Crc, 4, true, kBzip2, kPlain, "CRC-32/BZIP2", 0xFC891918},
      {K::Crc32Mpeg2, "crc32mpeg2", M::Crc, 4, false, kMpeg2, kPlain, "CRC-32/MPEG-2", 0x0376E6E7},
      {K::Crc32Mpeg2Be, "crc32mpeg2be", M::Crc, 4, true, kMpeg2, kPlain, "CRC-32/MPEG-2", 0x0376E6E7},
      {K::Crc32Jamcrc, "crc32jamcrc", M::Crc, 4, false, kJamcrc, kPlain, "CRC-32/JAMCRC", 0x340BC6D9},
      {K::Crc32JamcrcBe, "crc32jamcrcbe", M::Crc, 4, true, kJamcrc, kPlain, "CRC-32/JAMCRC", 0x340BC6D9},
      {K::Crc32Posix, "crc32posix", M::Crc, 4, false, kPosix, kPlain, "CRC-32/CKSUM (POSIX, without the length cksum appends)", 0x765E7680},
      {K::Crc32PosixBe, "crc32posixbe", M::Crc, 4, true, kPosix, kPlain, "CRC-32/CKSUM (POSIX, without the length cksum appends)", 0x765E7680},
      {K::Adler32, "adler32", M::Adler, 4, false, kNoCrc, kPlain, "Adler-32 (zlib)", 0x091E01DE},
      {K::Adler32Be, "adler32be", M::Adler, 4, true, kNoCrc, kPlain, "Adler-32 (zlib)", 0x091E01DE},
  });
}();

inline constexpr std::size_t kChecksumKindCount = kChecksumKinds.size();

const ChecksumKindInfo& checksumKindInfo(ChecksumKind kind);
std::optional<ChecksumKind> parseChecksumKind(std::u16string_view name);  // any case
std::string_view checksumKindName(ChecksumKind kind);
std::string_view checksumKindNames();  // every name, between spaces, in the table's order
std::size_t checksumWidth(ChecksumKind kind);  // 1, 2 or 4 bytes
// How the kind is computed, in words: "CRC-16/XMODEM: polynomial 0x1021,
// initial 0x0000, input and output not reflected, final XOR 0x0000".
std::string checksumKindDefinition(ChecksumKind kind);
// How its result is stored: "2 bytes, little-endian".
std::string checksumStorage(ChecksumKind kind);
// A value of the kind with all its digits: "0x0B00" for two bytes.
std::string checksumValueText(ChecksumKind kind, std::uint32_t value);

// A running checksum over bytes handed in any number of pieces.
class ChecksumState {
 public:
  explicit ChecksumState(ChecksumKind kind);
  void update(std::span<const std::uint8_t> bytes);
  std::uint32_t value() const;  // in the kind's width

 private:
  const ChecksumKindInfo* info_;
  std::uint64_t sum_ = 0;  // byte sums, xor, CRC register, or Adler's a
  std::uint32_t b_ = 0;    // Adler's b
};

std::uint32_t checksumOf(ChecksumKind kind, std::span<const std::uint8_t> bytes);
// The value as stored: checksumWidth(kind) bytes in the kind's byte order.
std::vector<std::uint8_t> checksumBytes(ChecksumKind kind, std::uint32_t value);

// One checksum with its record shift applied: 0-based offsets.
struct ChecksumPlan {
  ChecksumKind kind;
  std::int64_t from, to, address;
};

// A plan with the number of the slot it comes from, for messages.
struct NumberedChecksum {
  int number;
  ChecksumPlan plan;
};

// Nullopt for a slot that is not present or unusable, and for a per-record
// sum while the selector shows no selected record.
std::optional<ChecksumPlan> checksumPlan(const ChecksumSlot& slot, std::optional<RecordPlace> place);
// Why a name is no kind, with the kinds meant: "\"crc16\" is no checksum
// kind; write one of crc16ccitt ...; savepane-pack keys lists ...".
std::string unknownChecksumKind(std::u16string_view name);
// Why a present slot is unusable, as "SumTo: <what is wrong and what to
// write>"; empty when it is fine.
std::string checksumProblem(const ChecksumSlot& slot);
bool isPerRecord(const ChecksumSlot& slot);

// Bytes a save is about to write at a 1-based position. The sums are worked
// out before any value reaches the file (they go into the save's journal
// with the values), over the file's bytes with these laid over them.
struct BytePatch {
  std::int64_t position;
  ValueBytes bytes;
};
// Lays the patches, in order, over `bytes`, which the file holds at `position`.
void overlay(std::span<std::uint8_t> bytes, std::int64_t position, std::span<const BytePatch> patches);

// Reads the plan's range through the open save file, the patches laid over
// it; nullopt when any of it lies outside the file.
std::optional<std::uint32_t> computeChecksum(SaveFileAccess& file, const ChecksumPlan& plan,
                                             std::span<const BytePatch> patches = {});
std::optional<std::uint32_t> storedChecksum(SaveFileAccess& file, const ChecksumPlan& plan,
                                            std::span<const BytePatch> patches = {});

}  // namespace savepane
