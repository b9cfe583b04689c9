#pragma once
// Save-file field access: how an address text becomes a 1-based file
// position for each action, and how numbers of 1, 2 or 4 bytes are read from
// and written to the save file in place, and converted to and from text.
//
// Every step that can fail returns an empty optional or false and the caller
// skips just that slot. Positions are computed in double precision in the
// order the formulas are written (address + 1 first, then the record shift)
// and rounded halves to even.
//
// The save file is the program's file number 1 in savepane::files(), open
// only for the duration of one action. Writes never lengthen the file: a
// value whose bytes do not all lie inside it is not written.
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "runtime/core/FileTable.h"
#include "runtime/core/RawValue.h"

namespace savepane {

struct FieldSlot;
struct ToggleSlot;

// Width in bytes; 1 is unsigned, 2 and 4 are signed two's complement.
enum class FieldWidth { Byte = 1, Word = 2, Long = 4 };

// Type 0, 1, 2 select 1, 2, 4 bytes. Anything else, a value that is no number
// included, selects none.
std::optional<FieldWidth> fieldWidthForType(double type);
std::optional<FieldWidth> fieldWidthForType(std::u16string_view typeText);
std::optional<FieldWidth> fieldWidthForType(const RawValue& type);

struct WidthRange {
  std::int64_t lo, hi;
};
WidthRange rangeOf(FieldWidth width);

// Hexadecimal digits without prefix, either case ("6C2AC"). Fails for an
// empty text, any other character, or a value beyond 2^52 (where a double
// would stop counting bytes exactly).
std::optional<std::int64_t> addressValue(std::u16string_view text);
std::optional<std::int64_t> addressValue(const RawValue& addr);

// Where the record selector stands: its stride text and the selected item
// (-1 when none is selected).
struct RecordPlace {
  std::u16string_view stride;
  int index = -1;
};

// 1-based positions per action. All fail when the address is no hex text or
// the result is below 1.
std::optional<std::int64_t> openPosition(const FieldSlot& field);  // A + 1
// A + 1 + i * S; only for a field whose K equals 1.
std::optional<std::int64_t> recordSwitchPosition(const FieldSlot& field, RecordPlace place);
// The same from an address already read and a stride already converted.
std::optional<std::int64_t> recordPositionOf(std::int64_t address, double stride, int index);
// Where the save writes a field: where the open action and the record switch
// read it. With the selector shown and an item selected, a field whose K is
// 1 goes to A + 1 + i * S; every other field (any other K, a missing one or
// one that is no number) and every field without a selection or without a
// shown selector (place empty) goes to A + 1.
std::optional<std::int64_t> savePosition(const FieldSlot& field, std::optional<RecordPlace> place);
std::optional<std::int64_t> togglePosition(const ToggleSlot& toggle);  // A + 1

// Decimal digits, "-" for negatives.
std::u16string toText(std::int64_t value);
// Decimal number (blanks, sign, fraction, exponent allowed), rounded halves
// to even; fails outside the width's range or when it is no number.
std::optional<std::int32_t> toInteger(std::u16string_view text, FieldWidth width);
std::optional<std::int32_t> toInteger(const RawValue& value, FieldWidth width);


class SaveFileAccess {
 public:
  static constexpr int kFileNumber = 1;

  SaveFileAccess() = default;
  ~SaveFileAccess() { close(); }
  SaveFileAccess(const SaveFileAccess&) = delete;
  SaveFileAccess& operator=(const SaveFileAccess&) = delete;

  // Opens an existing regular file (never creates one) for binary read and
  // write, or read only where writing is refused, and says why when it
  // cannot. Fails when file number 1 is taken, this object's own open
  // included.
  OpenResult open(const NativePath& path);
  void close();  // only closes what this object opened
  bool isOpen() const { return open_; }

  // The value at the 1-based position: a byte as 0..255, 2 and 4 bytes
  // sign-extended. Fails when any byte lies outside the file.
  std::optional<std::int32_t> read(std::int64_t position, FieldWidth width);
  // Writes in place; fails (writing nothing) when any byte would lie outside
  // the file, the value does not fit the width, or the file is read only.
  bool write(std::int64_t position, FieldWidth width, std::int32_t value);

  // A run of bytes in file order, under the same rules: every byte must lie
  // inside the file.
  bool readBytes(std::int64_t position, std::span<std::uint8_t> bytes);
  bool writeBytes(std::int64_t position, std::span<const std::uint8_t> bytes);

  // For the save, which must say what went wrong: opening for writing only
  // (never read only), taking over a descriptor of the opened file, and the
  // steps of a write that return 0 or an errno value.
  OpenResult openForWriting(const NativePath& path);
  bool adopt(int fd);
  std::optional<std::int64_t> length() const;
  int descriptor() const;
  int reserve(std::int64_t position, std::int64_t length);
  // The length as the system has it now: another program may have shortened
  // the file since length() was first taken.
  std::optional<std::int64_t> lengthOnDisk() const;
  // Whole or not at all, in place; nativefile::kPastTheEnd when any byte
  // would lie past the end. `before`, when known, are the bytes there now
  // (see FileTable::writeBytes).
  int writeValue(std::int64_t position, std::span<const std::uint8_t> bytes,
                 std::span<const std::uint8_t> before = {});
  int flush();

 private:
  bool open_ = false;
};

}  // namespace savepane
