/*
 * Builds one list of number kinds from the editor's table and hands out pointers into it, so a
 * kind is known by its address throughout a search. Typed text becomes a SearchValue holding a
 * real and, for a whole number, an exact integer beside it; encodeValue picks whichever suits the
 * kind's family and lets the kind's codec make the bytes. In the other direction, compareReadings
 * and plausibleReading decode raw save bytes directly, without the codec. Both read kind.width
 * bytes from bare pointers, so the caller must have that many in its buffer.
 */
#include "tools/pack/FindKinds.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "editor/EditorDescription.h"
#include "runtime/core/Convert.h"

namespace savepane::pack {
namespace {

KindFamily familyOf(FieldKind k) {
  switch (fieldKindRow(k).family) {
    case FieldFamily::Signed: return KindFamily::Signed;
    case FieldFamily::Real: return KindFamily::Real;
    case FieldFamily::Hex: return KindFamily::Hex;
    case FieldFamily::Unsigned:
    case FieldFamily::Text: break;  // a find takes no texts
  }
  return KindFamily::Unsigned;
}

// Takes the most significant byte first in either order: 34 12 gives 0x1234 little-endian and
// 0x3412 big-endian. The width must not exceed 8, or the top bytes are shifted out.
std::uint64_t gather(const SearchKind& k, const std::uint8_t* p) {
  std::uint64_t v = 0;
  for (std::size_t i = 0; i < k.width; ++i) v = (v << 8) | p[k.bigEndian ? i : k.width - 1 - i];
  return v;
}

// Moves the value's sign bit up to bit 63, then lets the arithmetic right shift copy it down: 0xFE
// of width 1 is shifted by 56 each way and gives -2. The width must be 1 to 8, since a shift by 64
// is undefined.
std::int64_t signExtended(std::uint64_t raw, std::size_t width) {
  const unsigned shift = static_cast<unsigned>(64 - 8 * width);
  return static_cast<std::int64_t>(raw << shift) >> shift;
}

double realOf(const SearchKind& k, const std::uint8_t* p) {
  const std::uint64_t raw = gather(k, p);
  return k.width == 4 ? static_cast<double>(std::bit_cast<float>(static_cast<std::uint32_t>(raw)))
                      : std::bit_cast<double>(raw);
}

template <class T>
int order(T a, T b) {
  return a < b ? -1 : (b < a ? 1 : 0);
}

std::u16string ascii(const std::string& s) { return std::u16string(s.begin(), s.end()); }

}  // namespace

const std::vector<SearchKind>& searchKinds() {
  // Built on the first call and not changed afterwards, which keeps the pointers given out by
  // defaultSearchKinds and parseKindList valid.
  static const std::vector<SearchKind> kinds = [] {
    std::vector<SearchKind> out;
    for (const FieldKindRow& row : kFieldKinds) {
      if (row.family == FieldFamily::Text) continue;
      FieldSlot slot;
      slot.kind = row.name;
      if (auto codec = FieldCodec::of(slot))
        out.push_back({std::string(row.name.begin(), row.name.end()), row.kind, *codec, codec->width(),
                       familyOf(row.kind), row.bigEndian});
    }
    return out;
  }();
  return kinds;
}

std::vector<const SearchKind*> defaultSearchKinds() {
  std::vector<const SearchKind*> out;
  for (const SearchKind& k : searchKinds())
    if (k.family != KindFamily::Hex) out.push_back(&k);
  return out;
}

std::optional<std::vector<const SearchKind*>> parseKindList(const std::string& list, std::string& error) {
  std::vector<const SearchKind*> out;
  std::size_t from = 0;
  // With <=, an empty list or a trailing comma still yields an empty name to look up instead of
  // being passed over; after the last name, from is size + 1 and the loop ends.
  while (from <= list.size()) {
    std::size_t comma = list.find(',', from);
    if (comma == std::string::npos) comma = list.size();
    const std::string name = list.substr(from, comma - from);
    const auto kind = parseFieldKind(ascii(name));
    const SearchKind* found = nullptr;
    for (const SearchKind& k : searchKinds())
      if (kind && k.kind == *kind) found = &k;
    if (!found) {
      error = "kind '" + name + "' is not a number kind (" + std::string(fieldKindNames()) + " without text)";
      return std::nullopt;
    }
    if (std::find(out.begin(), out.end(), found) == out.end()) out.push_back(found);
    from = comma + 1;
  }
  return out;
}

std::optional<SearchValue> parseSearchValue(const std::string& text) {
  SearchValue v;
  v.text = text;
  std::string t = text;
  bool negative = false;
  if (!t.empty() && (t[0] == '-' || t[0] == '+')) {
    negative = t[0] == '-';
    t.erase(0, 1);
  }
  if (t.size() > 2 && t[0] == '0' && (t[1] == 'x' || t[1] == 'X')) {
    std::uint64_t m = 0;
    // 18 characters are the prefix and 16 digits, a full 64 bits; leading zeros count towards
    // them.
    if (t.size() > 18) return std::nullopt;
    for (std::size_t i = 2; i < t.size(); ++i) {
      const char c = t[i];
      int d;
      if (c >= '0' && c <= '9') d = c - '0';
      else if (c >= 'a' && c <= 'f') d = c - 'a' + 10;
      else if (c >= 'A' && c <= 'F') d = c - 'A' + 10;
      else return std::nullopt;
      m = (m << 4) | static_cast<std::uint64_t>(d);
    }
    v.integral = true;
    v.integer = {negative && m != 0, m};
    v.real = negative ? -static_cast<double>(m) : static_cast<double>(m);
    return v;
  }
  const auto real = textToNumber(std::string_view(text));
  if (!real) return std::nullopt;
  v.real = *real;
  // A whole number, however it is written ("1e3" too), is also an integer;
  // parseWideInteger rounds fractions, so it only counts when nothing was lost.
  if (const auto w = parseWideInteger(ascii(text))) {
    const double back = w->negative ? -static_cast<double>(w->magnitude) : static_cast<double>(w->magnitude);
    bool digitsOnly = true;
    for (char c : t) digitsOnly = digitsOnly && c >= '0' && c <= '9';
    // Plain digits keep their exact integer even where a double cannot: 9007199254740993 has a
    // real of 9007199254740992. Other spellings must match the real below 2^53, where doubles hold
    // each whole number exactly, so 2.5 stays a real only.
    if (digitsOnly || (std::fabs(*real) < 9007199254740992.0 && back == *real)) {
      v.integral = true;
      v.integer = *w;
    }
  }
  return v;
}

std::optional<std::vector<std::uint8_t>> encodeValue(const SearchKind& kind, const SearchValue& value) {
  switch (kind.family) {
    case KindFamily::Real: {
      // The codec's own rounding to the nearest single or double.
      char buf[40];
      // 17 significant digits bring back the same double. This form replaces text typed in
      // hexadecimal, so 0x10 reaches the codec as 16.
      std::snprintf(buf, sizeof buf, "%.17g", value.real);
      const bool typed = value.text.find_first_of("xX") == std::string::npos;
      return kind.codec.toBytes(ascii(typed ? value.text : std::string(buf)));
    }
    case KindFamily::Hex: {
      if (!value.integral || value.integer.negative) return std::nullopt;
      char buf[24];
      std::snprintf(buf, sizeof buf, "%llX", static_cast<unsigned long long>(value.integer.magnitude));
      return kind.codec.toBytes(ascii(buf));
    }
    default: {
      if (!value.integral) return std::nullopt;
      std::string digits = std::to_string(value.integer.magnitude);
      if (value.integer.negative) digits.insert(0, "-");
      return kind.codec.toBytes(ascii(digits));
    }
  }
}

int compareReadings(const SearchKind& kind, const std::uint8_t* a, const std::uint8_t* b) {
  switch (kind.family) {
    case KindFamily::Signed: return order(signExtended(gather(kind, a), kind.width), signExtended(gather(kind, b), kind.width));
    case KindFamily::Real: {
      const double x = realOf(kind, a), y = realOf(kind, b);
      // Tested before order, which would find neither side less and call a NaN equal.
      if (std::isnan(x) || std::isnan(y)) return 2;
      return order(x, y);
    }
    default: return order(gather(kind, a), gather(kind, b));
  }
}

bool plausibleReading(const SearchKind& kind, const std::uint8_t* bytes) {
  if (kind.family != KindFamily::Real) return true;
  const double m = std::fabs(realOf(kind, bytes));
  // A NaN fails each comparison and an infinity the upper bound, so neither needs its own test;
  // negative zero passes as zero.
  return m == 0 || (m >= 1e-6 && m <= 1e12);
}

}  // namespace savepane::pack
