/*
 * Turns address, stride and type values into 1-based positions and field widths, and reads and
 * writes the one file held under kFileNumber. All file work goes through files(); open_ records
 * whether this object holds the file, and the file operations check it first. Opening, opening for
 * writing and adopting a descriptor are alternatives, and a second one fails until close() is
 * called. write() and writeBytes() take only positions whose bytes already exist.
 */
#include "editor/SaveFileAccess.h"

#include "editor/EditorDescription.h"
#include "runtime/core/Convert.h"
#include "runtime/core/FileTable.h"
#include "runtime/core/NativeFile.h"

#include <cerrno>

namespace savepane {
namespace {

// A double holds whole numbers exactly up to 2^53, so an address of at most 2^52 loses nothing
// when the position arithmetic adds 1.
constexpr std::int64_t kMaxAddress = std::int64_t{1} << 52;
constexpr std::int64_t kMaxPosition = std::int64_t{1} << 62;

std::optional<std::int64_t> toPosition(double value) { return roundToRange(value, 1, kMaxPosition); }

}  // namespace

std::optional<FieldWidth> fieldWidthForType(double type) {
  if (type == 0) return FieldWidth::Byte;
  if (type == 1) return FieldWidth::Word;
  if (type == 2) return FieldWidth::Long;
  return std::nullopt;
}

std::optional<FieldWidth> fieldWidthForType(std::u16string_view typeText) {
  const auto n = textToNumber(typeText);
  if (!n) return std::nullopt;
  return fieldWidthForType(*n);
}

std::optional<FieldWidth> fieldWidthForType(const RawValue& type) {
  const auto n = type.toNumber();
  if (!n) return std::nullopt;
  return fieldWidthForType(*n);
}

WidthRange rangeOf(FieldWidth width) {
  switch (width) {
    case FieldWidth::Byte: return {0, 255};
    case FieldWidth::Word: return {-32768, 32767};
    case FieldWidth::Long: return {-2147483648LL, 2147483647LL};
  }
  // An empty range, 0 to -1: a width outside the enum admits no value, so write() refuses it.
  return {0, -1};
}

std::optional<std::int64_t> addressValue(std::u16string_view text) {
  if (text.empty()) return std::nullopt;
  std::int64_t v = 0;
  for (char16_t c : text) {
    int digit;
    if (c >= u'0' && c <= u'9') digit = c - u'0';
    else if (c >= u'a' && c <= u'f') digit = c - u'a' + 10;
    else if (c >= u'A' && c <= u'F') digit = c - u'A' + 10;
    else return std::nullopt;
    v = v * 16 + digit;
    // Checked after each digit: v was at most 2^52 before, so times 16 plus 15 cannot overflow.
    // Leading zeros do no harm, however many.
    if (v > kMaxAddress) return std::nullopt;
  }
  return v;
}

std::optional<std::int64_t> addressValue(const RawValue& addr) {
  const auto text = addr.toText();
  if (!text) return std::nullopt;
  return addressValue(std::u16string_view(*text));
}

std::optional<std::int64_t> openPosition(const FieldSlot& field) {
  const auto a = addressValue(field.address);
  if (!a) return std::nullopt;
  // Offsets count from 0 and positions from 1: address 1A0 (416) becomes position 417.
  return toPosition(static_cast<double>(*a) + 1.0);
}

std::optional<std::int64_t> recordSwitchPosition(const FieldSlot& field, RecordPlace place) {
  if (field.recordFactor.equalsNumber(1) != true || place.index < 0) return std::nullopt;
  const auto a = addressValue(field.address);
  const auto s = textToNumber(place.stride);
  if (!a || !s) return std::nullopt;
  return recordPositionOf(*a, *s, place.index);
}

std::optional<std::int64_t> recordPositionOf(std::int64_t address, double stride, int index) {
  // The sum is made before any rounding: address 256, stride 64 and index 3 give 257 + 192 = 449,
  // and a stride of 10.25 at index 4 adds exactly 41.
  return toPosition((static_cast<double>(address) + 1.0) + static_cast<double>(index) * stride);
}

std::optional<std::int64_t> savePosition(const FieldSlot& field, std::optional<RecordPlace> place) {
  // A field is written where it was read: only a field whose K is 1 follows
  // the selected record; every other K (0, 2, -1, none, no number) stays at
  // its base address, as the open action reads it and the record switch
  // leaves it. With no selected item the open action's record 0 stands.
  if (place && place->index >= 0 && field.recordFactor.equalsNumber(1) == true) return recordSwitchPosition(field, *place);
  return openPosition(field);
}

std::optional<std::int64_t> togglePosition(const ToggleSlot& toggle) {
  const auto a = addressValue(toggle.address);
  if (!a) return std::nullopt;
  return toPosition(static_cast<double>(*a) + 1.0);
}

std::u16string toText(std::int64_t value) { return integerToText(value); }

namespace {
std::optional<std::int32_t> integerOfWidth(std::optional<double> n, FieldWidth width) {
  if (!n) return std::nullopt;
  const WidthRange r = rangeOf(width);
  const auto v = roundToRange(*n, r.lo, r.hi);
  if (!v) return std::nullopt;
  return static_cast<std::int32_t>(*v);
}
}  // namespace

std::optional<std::int32_t> toInteger(std::u16string_view text, FieldWidth width) {
  return integerOfWidth(textToNumber(text), width);
}

std::optional<std::int32_t> toInteger(const RawValue& value, FieldWidth width) {
  return integerOfWidth(value.toNumber(), width);
}

OpenResult SaveFileAccess::open(const NativePath& path) {
  // A second open is refused, and the file already held stays open.
  if (open_) return {OpenFailure::Other, EBUSY};
  const OpenResult r = files().open(kFileNumber, path);
  open_ = static_cast<bool>(r);
  return r;
}

void SaveFileAccess::close() {
  if (!open_) return;
  files().close(kFileNumber);
  open_ = false;
}

std::optional<std::int32_t> SaveFileAccess::read(std::int64_t position, FieldWidth width) {
  if (!open_) return std::nullopt;
  const auto raw = files().read(kFileNumber, static_cast<int>(width), position);
  if (!raw) return std::nullopt;
  switch (width) {
    case FieldWidth::Byte: return static_cast<std::int32_t>(*raw & 0xFF);
    // Passing through std::int16_t extends the sign: FFFF reads as -1, in line with rangeOf's
    // -32768 to 32767. A byte stays unsigned, 0 to 255.
    case FieldWidth::Word: return static_cast<std::int32_t>(static_cast<std::int16_t>(*raw & 0xFFFF));
    case FieldWidth::Long: return static_cast<std::int32_t>(*raw);
  }
  return std::nullopt;
}

bool SaveFileAccess::write(std::int64_t position, FieldWidth width, std::int32_t value) {
  if (!open_ || position < 1) return false;
  const WidthRange r = rangeOf(width);
  if (value < r.lo || value > r.hi) return false;
  const auto length = files().length(kFileNumber);
  // In a 10-byte file a 4-byte value fits at position 7 (6 > 6 is false) but not at 8.
  const auto n = static_cast<std::int64_t>(width);
  // The file keeps its length: every byte must already exist.
  if (!length || position - 1 > *length - n) return false;
  return files().write(kFileNumber, static_cast<int>(width), static_cast<std::uint32_t>(value), position);
}

bool SaveFileAccess::readBytes(std::int64_t position, std::span<std::uint8_t> bytes) {
  if (!open_ || position < 1) return false;
  // The end of the file is not checked here; the answer from files() is passed on.
  return files().readBytes(kFileNumber, position, bytes.data(), bytes.size());
}

bool SaveFileAccess::writeBytes(std::int64_t position, std::span<const std::uint8_t> bytes) {
  if (!open_ || position < 1) return false;
  const auto length = files().length(kFileNumber);
  if (!length || position - 1 > *length - static_cast<std::int64_t>(bytes.size())) return false;
  // Zero means success and other results are error codes, which are lost here; writeValue hands
  // them to its caller.
  return files().writeBytes(kFileNumber, position, bytes) == 0;
}

}  // namespace savepane

namespace savepane {

OpenResult SaveFileAccess::openForWriting(const NativePath& path) {
  if (open_) return {OpenFailure::Other, EBUSY};
  const OpenResult r = files().openForWriting(kFileNumber, path);
  open_ = static_cast<bool>(r);
  return r;
}

bool SaveFileAccess::adopt(int fd) {
  if (open_) {
    // With a file already open the new descriptor is closed here, so the caller must not use it
    // again.
    nativefile::close(fd);
    return false;
  }
  open_ = files().adopt(kFileNumber, fd, true);
  return open_;
}

std::optional<std::int64_t> SaveFileAccess::length() const {
  if (!open_) return std::nullopt;
  return files().length(kFileNumber);
}

std::optional<std::int64_t> SaveFileAccess::lengthOnDisk() const {
  if (!open_) return std::nullopt;
  // Asks nativefile for the size through the descriptor, where length() takes the figure that
  // files() gives.
  return nativefile::size(files().descriptor(kFileNumber));
}

int SaveFileAccess::descriptor() const { return open_ ? files().descriptor(kFileNumber) : -1; }

int SaveFileAccess::reserve(std::int64_t position, std::int64_t length) {
  // This method, writeValue and flush return error codes, with EBADF when no file is open.
  if (!open_) return EBADF;
  return files().reserve(kFileNumber, position, length);
}

int SaveFileAccess::writeValue(std::int64_t position, std::span<const std::uint8_t> bytes,
                               std::span<const std::uint8_t> before) {
  if (!open_) return EBADF;
  const auto length = files().length(kFileNumber);
  // Running past the end has its own code, apart from the system's errors. When no length can be
  // had this bound is skipped, unlike in writeBytes, and the result is whatever the write below
  // returns.
  if (length && position - 1 > *length - static_cast<std::int64_t>(bytes.size())) return nativefile::kPastTheEnd;
  return files().writeBytes(kFileNumber, position, bytes, before);
}

int SaveFileAccess::flush() {
  if (!open_) return EBADF;
  return files().flush(kFileNumber);
}

}  // namespace savepane
