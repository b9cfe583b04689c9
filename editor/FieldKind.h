#pragma once
// Field kinds: how a field with a TextKind entry turns its bytes into the
// text of its edit box and back. Integers of 1 to 8 bytes in either byte
// order, singles and doubles, hexadecimal numbers and fixed-length texts in
// a code page. A field without TextKind keeps the three widths of TextT and
// their conversions (SaveFileAccess); nothing here touches it except the
// optional TextMin/TextMax limits.
//
// Texts of numbers are decimal (blanks around, a sign, a fraction rounded
// halves to even, an exponent), exact across all 64 bits; hexadecimal kinds
// show and take hex digits (an "0x" prefix is allowed when typing). A value
// outside the kind's range, or outside TextMin..TextMax, does not convert.
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace savepane {

struct FieldSlot;
class SaveFileAccess;

enum class FieldKind {
  U8, S8, U16, S16, U32, S32, U64, S64,
  U16Be, S16Be, U32Be, S32Be, U64Be, S64Be,
  F32, F64, F32Be, F64Be,
  Hex8, Hex16, Hex32,
  Text,
};

// "u16be" -> U16Be (any case); nullopt for a name that is no kind. "u8be"
// and "s8be" are the one-byte kinds (one byte has no order).
std::optional<FieldKind> parseFieldKind(std::u16string_view name);
// Every kind name, for messages and the key reference.
std::string_view fieldKindNames();

// A whole number of any sign up to 64 bits of magnitude, compared exactly.
struct WideInteger {
  bool negative = false;
  std::uint64_t magnitude = 0;  // negative with magnitude 0 does not occur
  friend bool operator<(const WideInteger& a, const WideInteger& b);
  friend bool operator==(const WideInteger&, const WideInteger&) = default;
};
// Decimal text as above, rounded halves to even; nullopt beyond 64 bits.
std::optional<WideInteger> parseWideInteger(std::u16string_view text);

class FieldCodec {
 public:
  // Nullopt when the field has no kind, or its kind, text length or code
  // page is unusable (see why()). Limits that are no numbers are ignored.
  static std::optional<FieldCodec> of(const FieldSlot& field);
  // What stops of() for a field that has a kind; empty when nothing does.
  static std::string why(const FieldSlot& field);

  FieldKind kind() const { return kind_; }
  std::size_t width() const { return width_; }  // bytes in the save file

  // The text an edit box shows for these bytes (width() of them). A text
  // shows up to its first NUL; bytes that are no text in the code page show
  // as U+FFFD, which no text saves back.
  std::u16string toText(std::span<const std::uint8_t> bytes) const;
  // The bytes for a text; nullopt when it is no value of the kind, lies
  // outside the limits, or (kind text) does not fit.
  std::optional<std::vector<std::uint8_t>> toBytes(std::u16string_view text) const;

 private:
  FieldKind kind_ = FieldKind::U8;
  std::size_t width_ = 1;
  int codePage_ = 65001;
  std::optional<WideInteger> min_, max_;  // integer and hexadecimal kinds
  std::optional<double> minReal_, maxReal_;  // singles and doubles
};

// The largest TextLen; longer texts are not read.
inline constexpr std::size_t kMaxTextLength = 4096;

// The TextMin / TextMax limits of a field, as read (none for an empty or
// unusable text), applied to the value about to be written; true when there
// are none or the value lies in.
bool withinFieldLimits(const std::optional<WideInteger>& minimum, const std::optional<WideInteger>& maximum,
                       std::int64_t value);

// Reading one kind field at a 1-based position.
std::optional<std::u16string> readKindField(SaveFileAccess& file, const FieldCodec& codec, std::int64_t position);

// The whole numbers an integer or hexadecimal kind holds; nullopt for the
// reals and text, which have no integer range.
struct IntegerRange {
  WideInteger lo, hi;
};
std::optional<IntegerRange> integerRange(FieldKind kind);

// The TextT width whose first bytes best match a kind, for runtimes that
// ignore TextKind: "0", "1" or "2".
std::u16string closestWidthType(FieldKind kind);

}  // namespace savepane
