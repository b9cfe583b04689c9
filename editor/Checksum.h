#pragma once
// Checksums recomputed on save: each SumKindN covers the bytes SumFromN up to
// (not including) SumToN and stores its result at SumAddrN in the kind's
// width, little-endian unless the kind ends in "be". Sums 1 to 8 run in that
// order after the fields and toggles, so a later sum may cover an earlier
// one's result; with SumRecordN = 1 range and place move with the selected
// record.
//
// Byte sums wrap in their width. crc16ccitt is CRC-16/CCITT-FALSE
// (polynomial 0x1021, start 0xFFFF), crc32 the CRC-32 of zip and PNG,
// adler32 that of zlib. Computing reads the range once, in blocks, so its
// cost follows the range's length and not the file's.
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

enum class ChecksumKind {
  Sum8, Sum16Le, Sum16Be, Sum32Le, Sum32Be, Xor8, Crc16Ccitt, Crc16CcittBe, Crc32, Crc32Be, Adler32, Adler32Be,
};

std::optional<ChecksumKind> parseChecksumKind(std::u16string_view name);  // any case
std::string_view checksumKindName(ChecksumKind kind);
std::string_view checksumKindNames();
std::size_t checksumWidth(ChecksumKind kind);  // 1, 2 or 4 bytes

// A running checksum over bytes handed in any number of pieces.
class ChecksumState {
 public:
  explicit ChecksumState(ChecksumKind kind);
  void update(std::span<const std::uint8_t> bytes);
  std::uint32_t value() const;  // in the kind's width

 private:
  ChecksumKind kind_;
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
// Why a present slot is unusable; empty when it is fine.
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
