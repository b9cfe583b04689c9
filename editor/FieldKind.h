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
#include <array>
#include <cstddef>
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

enum class FieldFamily { Unsigned, Signed, Real, Hex, Text };

// The kinds, one row each, in the enum's order: everything that tells one
// kind from another except its codec's conversions, which go by the family.
// The parser, the key reference, check, find and the layouts all read it.
struct FieldKindRow {
  FieldKind kind;
  std::u16string_view name;  // as TextKind spells it, lower case
  FieldFamily family;
  std::size_t width;         // bytes in the file; a text's come from TextLen
  bool bigEndian;
  int widestText;            // characters of the longest value shown (a text: its length)
  // Set on the first kind of a group of the key reference: what the group is.
  std::string_view group;
};
inline constexpr FieldKindRow kFieldKinds[] = {
    {FieldKind::U8, u"u8", FieldFamily::Unsigned, 1, false, 3, "little-endian"},
    {FieldKind::S8, u"s8", FieldFamily::Signed, 1, false, 4, {}},
    {FieldKind::U16, u"u16", FieldFamily::Unsigned, 2, false, 5, {}},
    {FieldKind::S16, u"s16", FieldFamily::Signed, 2, false, 6, {}},
    {FieldKind::U32, u"u32", FieldFamily::Unsigned, 4, false, 10, {}},
    {FieldKind::S32, u"s32", FieldFamily::Signed, 4, false, 11, {}},
    {FieldKind::U64, u"u64", FieldFamily::Unsigned, 8, false, 20, {}},
    {FieldKind::S64, u"s64", FieldFamily::Signed, 8, false, 20, {}},
    {FieldKind::U16Be, u"u16be", FieldFamily::Unsigned, 2, true, 5, "big-endian"},
    {FieldKind::S16Be, u"s16be", FieldFamily::Signed, 2, true, 6, {}},
    {FieldKind::U32Be, u"u32be", FieldFamily::Unsigned, 4, true, 10, {}},
    {FieldKind::S32Be, u"s32be", FieldFamily::Signed, 4, true, 11, {}},
    {FieldKind::U64Be, u"u64be", FieldFamily::Unsigned, 8, true, 20, {}},
    {FieldKind::S64Be, u"s64be", FieldFamily::Signed, 8, true, 20, {}},
    {FieldKind::F32, u"f32", FieldFamily::Real, 4, false, 14, "floating point"},  // -3.4028235e+38
    {FieldKind::F64, u"f64", FieldFamily::Real, 8, false, 24, {}},
    {FieldKind::F32Be, u"f32be", FieldFamily::Real, 4, true, 14, {}},
    {FieldKind::F64Be, u"f64be", FieldFamily::Real, 8, true, 24, {}},
    {FieldKind::Hex8, u"hex8", FieldFamily::Hex, 1, false, 2, "hexadecimal"},
    {FieldKind::Hex16, u"hex16", FieldFamily::Hex, 2, false, 4, {}},
    {FieldKind::Hex32, u"hex32", FieldFamily::Hex, 4, false, 8, {}},
    {FieldKind::Text, u"text", FieldFamily::Text, 0, false, 0, "a code page's text"},
};
static_assert([] {
  for (std::size_t i = 0; i < std::size(kFieldKinds); ++i)
    if (static_cast<std::size_t>(kFieldKinds[i].kind) != i) return false;
  return std::size(kFieldKinds) == static_cast<std::size_t>(FieldKind::Text) + 1;
}(), "one row per kind, in the enum's order");
constexpr const FieldKindRow& fieldKindRow(FieldKind kind) { return kFieldKinds[static_cast<std::size_t>(kind)]; }

namespace fieldkinds {
// The names with the groups between, built from the table while compiling:
// Plain ("u8 s8 ..., u16be ..., text") or Described, each group followed by
// what it is ("u8 s8 ... (little-endian), ...").
enum class Listing { Plain, Described };
consteval auto listed(Listing how) {
  std::array<char, 512> out{};
  std::size_t n = 0;
  const auto put = [&](std::string_view s) {
    for (char c : s) out[n++] = c;
  };
  std::string_view open;  // the group being listed
  for (const FieldKindRow& row : kFieldKinds) {
    if (!row.group.empty() && n > 0) {
      if (how == Listing::Described) put(" ("), put(open), put(")");
      put(", ");
    } else if (n > 0) {
      put(" ");
    }
    if (!row.group.empty()) open = row.group;
    for (char16_t c : row.name) out[n++] = static_cast<char>(c);
  }
  if (how == Listing::Described) put(" ("), put(open), put(")");
  return out;
}
inline constexpr auto kPlain = listed(Listing::Plain);
inline constexpr auto kDescribed = listed(Listing::Described);
}  // namespace fieldkinds

// Every kind name, for messages; and with what each group is, for the key reference.
inline constexpr std::string_view kFieldKindNames{fieldkinds::kPlain.data()};
inline constexpr std::string_view kFieldKindsDescribed{fieldkinds::kDescribed.data()};

// "u16be" -> U16Be (any case); nullopt for a name that is no kind. "u8be"
// and "s8be" are the one-byte kinds (one byte has no order).
std::optional<FieldKind> parseFieldKind(std::u16string_view name);
// Every kind name, for messages and the key reference.
constexpr std::string_view fieldKindNames() { return kFieldKindNames; }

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
