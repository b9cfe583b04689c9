/*
 * Converts between the raw bytes of a field and the text of its edit box. A codec is built from a
 * field's description only after why() finds nothing wrong with it, and it then serves both
 * directions. Reading gathers the bytes into one 64-bit number and prints it as the kind's family
 * asks; writing parses the text, checks the kind's range and the field's own limits, and scatters
 * the number back into bytes. Texts skip the number step and go through the code page functions. A
 * text that cannot be stored yields nullopt instead of a nearby value, apart from the rounding of
 * fractions.
 */
#include "editor/FieldKind.h"

#include <bit>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>

#include "editor/EditorDescription.h"
#include "editor/SaveFileAccess.h"
#include "runtime/core/Convert.h"

namespace savepane {
namespace {

bool isBlank(char16_t c) { return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n' || c == u'\v' || c == u'\f'; }
bool isDigit(char16_t c) { return c >= u'0' && c <= u'9'; }

std::u16string_view trimmed(std::u16string_view t) {
  while (!t.empty() && isBlank(t.front())) t.remove_prefix(1);
  while (!t.empty() && isBlank(t.back())) t.remove_suffix(1);
  return t;
}

// The bytes as one unsigned number, in the given order.
std::uint64_t gather(std::span<const std::uint8_t> bytes, bool bigEndian) {
  std::uint64_t v = 0;
  const std::size_t n = bytes.size();
  // Each turn pushes the earlier bytes up by eight, so the most significant byte must come first:
  // 34 12 in little-endian order is taken from the end and gives 0x1234. Eight bytes are the most
  // that fit.
  for (std::size_t i = 0; i < n; ++i) v = (v << 8) | bytes[bigEndian ? i : n - 1 - i];
  return v;
}

// The inverse of gather: byte i counts from the low end, so 0x1234 in two big-endian bytes puts 34
// last and 12 first. Bits above the width are dropped, which is what shortens a sign-extended
// negative number to its field.
std::vector<std::uint8_t> scatter(std::uint64_t v, std::size_t width, bool bigEndian) {
  std::vector<std::uint8_t> out(width);
  for (std::size_t i = 0; i < width; ++i) out[bigEndian ? width - 1 - i : i] = static_cast<std::uint8_t>(v >> (8 * i));
  return out;
}

WideInteger lowest(const FieldKindRow& s) {
  if (s.family != FieldFamily::Signed) return {false, 0};
  // A sign and a magnitude can hold the lowest value even at 64 bits, where 2^63 has no positive
  // int64_t. One signed byte gives 128, negative.
  return {true, std::uint64_t{1} << (8 * s.width - 1)};
}
WideInteger highest(const FieldKindRow& s) {
  if (s.family == FieldFamily::Signed) return {false, (std::uint64_t{1} << (8 * s.width - 1)) - 1};
  // Eight bytes are a case of their own because shifting a 64-bit number by 64 is undefined.
  return {false, s.width == 8 ? ~std::uint64_t{0} : (std::uint64_t{1} << (8 * s.width)) - 1};
}

// Shape-checked decimal in ASCII for from_chars; empty when it is none.
std::string decimalAscii(std::u16string_view text) {
  text = trimmed(text);
  std::string a;
  std::size_t i = 0, digits = 0;
  // from_chars takes a minus but no leading plus, so the plus is dropped here.
  if (i < text.size() && (text[i] == u'+' || text[i] == u'-')) {
    if (text[i] == u'-') a += '-';
    ++i;
  }
  while (i < text.size() && isDigit(text[i])) a += static_cast<char>(text[i++]), ++digits;
  if (i < text.size() && text[i] == u'.') {
    a += '.';
    ++i;
    while (i < text.size() && isDigit(text[i])) a += static_cast<char>(text[i++]), ++digits;
  }
  // Digits on both sides of the point count together, so ".5" and "5." pass while "." or a lone
  // sign does not.
  if (digits == 0) return {};
  if (i < text.size() && (text[i] == u'e' || text[i] == u'E')) {
    a += 'e';
    ++i;
    if (i < text.size() && (text[i] == u'+' || text[i] == u'-')) a += static_cast<char>(text[i++]);
    std::size_t exp = 0;
    while (i < text.size() && isDigit(text[i])) a += static_cast<char>(text[i++]), ++exp;
    if (exp == 0) return {};
  }
  // Anything left over, such as a unit or a second point, makes the whole text no number.
  return i == text.size() ? a : std::string();
}

template <class Real>
std::optional<Real> parseReal(std::u16string_view text) {
  const std::string a = decimalAscii(text);
  if (a.empty()) return std::nullopt;
  Real v{};
  const auto [ptr, ec] = std::from_chars(a.data(), a.data() + a.size(), v);
  // from_chars reports a value beyond the type through ec, so "1e39" is refused for a single but
  // taken for a double.
  if (ec != std::errc() || ptr != a.data() + a.size() || !std::isfinite(v)) return std::nullopt;
  return v;
}

template <class Real>
std::u16string realToText(Real v) {
  // These words hold no digits, so decimalAscii refuses them: such a value can be shown but not
  // typed back.
  if (std::isnan(v)) return u"NaN";
  if (std::isinf(v)) return v < 0 ? u"-Infinity" : u"Infinity";
  char buf[512];
  const Real m = std::fabs(v);
  // Plain digits across the range people type; the exponent form beyond it.
  const bool plain = m == 0 || (m >= Real(1e-5) && m < Real(1e15));
  // Without a precision to_chars writes the fewest digits that read back as the same value of this
  // type, which is why a single holding 0.1 shows "0.1" and not the longer digits of its double.
  const auto r = plain ? std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed)
                       : std::to_chars(buf, buf + sizeof buf, v);
  return std::u16string(buf, r.ptr);
}

std::u16string wideToText(const WideInteger& w) {
  char buf[24];
  const auto r = std::to_chars(buf, buf + sizeof buf, w.magnitude);
  std::u16string out = w.negative ? u"-" : u"";
  out.append(buf, r.ptr);
  return out;
}

std::optional<std::uint64_t> parseHexText(std::u16string_view text) {
  text = trimmed(text);
  // The prefix goes only when something follows it; a bare "0x" stays and fails at the x.
  if (text.size() > 2 && text[0] == u'0' && (text[1] == u'x' || text[1] == u'X')) text.remove_prefix(2);
  // Sixteen digits fill 64 bits exactly, so the shift below loses nothing. Leading zeros count
  // towards the sixteen.
  if (text.empty() || text.size() > 16) return std::nullopt;
  std::uint64_t v = 0;
  for (char16_t c : text) {
    int d;
    if (c >= u'0' && c <= u'9') d = c - u'0';
    else if (c >= u'a' && c <= u'f') d = c - u'a' + 10;
    else if (c >= u'A' && c <= u'F') d = c - u'A' + 10;
    else return std::nullopt;
    v = (v << 4) | static_cast<std::uint64_t>(d);
  }
  return v;
}

std::optional<std::size_t> parseCount(std::u16string_view text, std::size_t lo, std::size_t hi) {
  const auto n = parseWideInteger(text);
  // Both bounds belong to the allowed range. The digit check after this also refuses signs and
  // exponents: "+4" and "1e2" are no counts.
  if (!n || n->negative || n->magnitude < lo || n->magnitude > hi) return std::nullopt;
  // A fraction rounds, but a length of "4.5" is a slip worth refusing.
  for (char16_t c : trimmed(text))
    if (!isDigit(c)) return std::nullopt;
  return static_cast<std::size_t>(n->magnitude);
}

bool inLimits(const WideInteger& v, const std::optional<WideInteger>& lo, const std::optional<WideInteger>& hi) {
  // Limits are inclusive, and one that is absent does not bound its side.
  return !(lo && v < *lo) && !(hi && *hi < v);
}

}  // namespace

bool operator<(const WideInteger& a, const WideInteger& b) {
  if (a.negative != b.negative) return a.negative;
  // Among negatives the larger magnitude is the smaller number: -5 < -3 because 5 > 3. This relies
  // on zero never being marked negative.
  return a.negative ? a.magnitude > b.magnitude : a.magnitude < b.magnitude;
}

std::optional<FieldKind> parseFieldKind(std::u16string_view name) {
  std::u16string n(trimmed(name));
  for (char16_t& c : n)
    if (c >= u'A' && c <= u'Z') c = static_cast<char16_t>(c - u'A' + u'a');
  for (const FieldKindRow& k : kFieldKinds) {
    if (k.name == n) return k.kind;
    // One byte has no order: its kinds take the "be" ending too.
    const bool oneByteInteger = k.width == 1 && (k.family == FieldFamily::Unsigned || k.family == FieldFamily::Signed);
    // The length test leaves room for nothing between name and ending, so "u8be" matches u8. Hex8
    // is one byte too but takes no such ending.
    if (oneByteInteger && n.size() == k.name.size() + 2 && n.starts_with(k.name) && n.ends_with(u"be")) return k.kind;
  }
  return std::nullopt;
}

// Works on decimal digits, not floating point, to stay exact across 64 bits. The digits are
// collected without their point and a shift says where it belongs: "12.5e1" gives "125", one
// fraction digit and exponent 1, so shift 0 and the value 125.
std::optional<WideInteger> parseWideInteger(std::u16string_view text) {
  text = trimmed(text);
  std::size_t i = 0;
  bool negative = false;
  if (i < text.size() && (text[i] == u'+' || text[i] == u'-')) negative = text[i++] == u'-';
  std::string digits;  // mantissa digits, fraction included
  long long fraction = 0;
  std::size_t seen = 0;
  while (i < text.size() && isDigit(text[i])) digits += static_cast<char>(text[i++]), ++seen;
  if (i < text.size() && text[i] == u'.') {
    ++i;
    while (i < text.size() && isDigit(text[i])) digits += static_cast<char>(text[i++]), ++fraction, ++seen;
  }
  if (seen == 0) return std::nullopt;
  long long exponent = 0;
  if (i < text.size() && (text[i] == u'e' || text[i] == u'E')) {
    ++i;
    bool expNegative = false;
    if (i < text.size() && (text[i] == u'+' || text[i] == u'-')) expNegative = text[i++] == u'-';
    std::size_t expDigits = 0;
    while (i < text.size() && isDigit(text[i])) {
      // Digits beyond the cap are read but not added, so an exponent of any length cannot
      // overflow.
      if (exponent < 100000) exponent = exponent * 10 + (text[i] - u'0');
      ++i, ++expDigits;
    }
    if (expDigits == 0) return std::nullopt;
    if (expNegative) exponent = -exponent;
  }
  if (i != text.size()) return std::nullopt;
  // Leading zeros must go before lengths are compared, or "000000000000000000000001" would count
  // as too long. If nothing is left the value is zero, whatever the sign or exponent.
  digits.erase(0, digits.find_first_not_of('0'));
  if (digits.empty()) return WideInteger{};
  const long long shift = exponent - fraction;  // value = digits * 10^shift
  std::string whole;
  char first = '0';      // first digit dropped
  bool restNonZero = false;
  if (shift >= 0) {
    // The largest 64-bit number has 20 digits. Testing before the zeros are appended keeps
    // "1e99999" from building a huge string.
    if (static_cast<long long>(digits.size()) + shift > 20) return std::nullopt;
    whole = digits + std::string(static_cast<std::size_t>(shift), '0');
  } else {
    const auto drop = static_cast<std::size_t>(-shift);
    if (drop < digits.size()) {
      // Splits off the digits behind the point and keeps what rounding needs: "2.51" leaves "2",
      // first dropped digit 5 and a nonzero rest.
      whole = digits.substr(0, digits.size() - drop);
      first = digits[digits.size() - drop];
      restNonZero = digits.find_first_not_of('0', digits.size() - drop + 1) != std::string::npos;
    } else {
      // Nothing whole remains. With drop equal to the length the first digit is the tenths, so
      // "0.51" can still round to 1; with a larger drop the value is below 0.1 and rounds to 0.
      first = drop == digits.size() ? digits[0] : '0';
      restNonZero = drop == digits.size() ? digits.find_first_not_of('0', 1) != std::string::npos : true;
    }
  }
  if (whole.size() > 20) return std::nullopt;
  std::uint64_t m = 0;
  for (char c : whole) {
    const auto d = static_cast<std::uint64_t>(c - '0');
    // Asks whether m * 10 + d would pass the 64-bit maximum before computing it, since the
    // multiplication would wrap silently.
    if (m > (~std::uint64_t{0} - d) / 10) return std::nullopt;
    m = m * 10 + d;
  }
  // An exact half goes to the even neighbour: "2.5" gives 2, "3.5" gives 4, while "2.51" gives 3.
  const bool up = first > '5' || (first == '5' && (restNonZero || (m & 1) != 0));
  if (up) {
    if (m == ~std::uint64_t{0}) return std::nullopt;
    ++m;
  }
  // "-0.4" rounds to zero and loses its sign here, as comparison and equality expect.
  return WideInteger{negative && m != 0, m};
}

std::optional<FieldCodec> FieldCodec::of(const FieldSlot& field) {
  // The dereferences below rest on this check: why() has already parsed the kind, the length and
  // the code page with the same calls and bounds.
  if (field.kind.empty() || !why(field).empty()) return std::nullopt;
  FieldCodec c;
  c.kind_ = *parseFieldKind(field.kind);
  const FieldKindRow& s = fieldKindRow(c.kind_);
  c.width_ = s.width;
  if (s.family == FieldFamily::Text) {
    // The table gives texts a width of 0, so the field's own length replaces it.
    c.width_ = *parseCount(field.textLength, 1, kMaxTextLength);
    if (!field.codePage.empty()) c.codePage_ = static_cast<int>(*parseCount(field.codePage, 1, 65535));
  } else if (s.family == FieldFamily::Real) {
    if (!field.minimum.empty()) c.minReal_ = textToNumber(std::u16string_view(field.minimum));
    if (!field.maximum.empty()) c.maxReal_ = textToNumber(std::u16string_view(field.maximum));
  } else {
    // Limits are decimal for the hexadecimal kinds too: a minimum of "16" means the shown value
    // 10.
    if (!field.minimum.empty()) c.min_ = parseWideInteger(field.minimum);
    if (!field.maximum.empty()) c.max_ = parseWideInteger(field.maximum);
  }
  return c;
}

std::string FieldCodec::why(const FieldSlot& field) {
  if (field.kind.empty()) return {};
  const auto kind = parseFieldKind(field.kind);
  if (!kind) return "kind \"" + toUtf8(field.kind) + "\" is not one of " + std::string(fieldKindNames());
  if (*kind != FieldKind::Text) return {};
  if (!parseCount(field.textLength, 1, kMaxTextLength))
    return "a text field needs TextLen, a whole number of bytes from 1 to " + std::to_string(kMaxTextLength) +
           " (it is \"" + toUtf8(field.textLength) + "\")";
  // An empty code page is allowed and leaves the codec's default, 65001.
  if (!field.codePage.empty()) {
    const auto cp = parseCount(field.codePage, 1, 65535);
    if (!cp || !isKnownCodePage(static_cast<int>(*cp)))
      return "code page \"" + toUtf8(field.codePage) + "\" is not 936, 950, 932, 65001 or 1200";
  }
  return {};
}

std::u16string FieldCodec::toText(std::span<const std::uint8_t> bytes) const {
  // An empty result is what the rest of the module treats as nothing read.
  if (bytes.size() != width_) return {};
  const FieldKindRow& s = fieldKindRow(kind_);
  switch (s.family) {
    case FieldFamily::Unsigned: return wideToText({false, gather(bytes, s.bigEndian)});
    case FieldFamily::Signed: {
      const std::uint64_t raw = gather(bytes, s.bigEndian);
      const unsigned bits = static_cast<unsigned>(8 * s.width);
      const bool negative = (raw >> (bits - 1)) & 1;
      if (!negative) return wideToText({false, raw});
      // Two's complement magnitude, computed without overflow.
      const std::uint64_t mask = bits == 64 ? ~std::uint64_t{0} : (std::uint64_t{1} << bits) - 1;
      // For the byte 80 in s8 the inverted bits are 7F, and adding one gives 128, shown as "-128".
      return wideToText({true, ((~raw) & mask) + 1});
    }
    case FieldFamily::Real:
      if (s.width == 4) return realToText(std::bit_cast<float>(static_cast<std::uint32_t>(gather(bytes, s.bigEndian))));
      return realToText(std::bit_cast<double>(gather(bytes, s.bigEndian)));
    case FieldFamily::Hex: {
      char buf[24];
      // Pads with zeros to two digits per byte, so 15 in a hex8 field shows "0F".
      std::snprintf(buf, sizeof buf, "%0*llX", static_cast<int>(2 * s.width),
                    static_cast<unsigned long long>(gather(bytes, false)));
      return std::u16string(buf, buf + std::strlen(buf));
    }
    case FieldFamily::Text: {
      std::size_t end = 0;
      // Here a terminator is two zero bytes at an even offset; a bytewise search would stop inside
      // a letter such as 41 00. An odd last byte is left out.
      if (codePage_ == 1200) {
        while (end + 1 < bytes.size() && (bytes[end] != 0 || bytes[end + 1] != 0)) end += 2;
      } else {
        while (end < bytes.size() && bytes[end] != 0) ++end;
      }
      const std::string_view raw(reinterpret_cast<const char*>(bytes.data()), end);
      if (auto t = decodeCodePage(codePage_, raw)) return *t;
      // Bytes that are no text here: show something, and make sure that
      // saving it back is refused rather than writing the stand-in.
      std::u16string shown;
      for (unsigned char b : raw) shown += b < 0x80 ? static_cast<char16_t>(b) : u'\uFFFD';
      return shown;
    }
  }
  return {};
}

std::optional<std::vector<std::uint8_t>> FieldCodec::toBytes(std::u16string_view text) const {
  const FieldKindRow& s = fieldKindRow(kind_);
  switch (s.family) {
    case FieldFamily::Unsigned:
    case FieldFamily::Signed: {
      const auto v = parseWideInteger(text);
      if (!v || v < lowest(s) || highest(s) < *v || !inLimits(*v, min_, max_)) return std::nullopt;
      // Negation modulo 2^64: -1 becomes all one bits, and scatter keeps as many low bytes as the
      // field has, FF FF for s16.
      const std::uint64_t raw = v->negative ? ~v->magnitude + 1 : v->magnitude;
      return scatter(raw, s.width, s.bigEndian);
    }
    case FieldFamily::Hex: {
      const auto v = parseHexText(text);
      if (!v || WideInteger{false, *v} < lowest(s) || highest(s) < WideInteger{false, *v} ||
          !inLimits({false, *v}, min_, max_))
        return std::nullopt;
      return scatter(*v, s.width, false);
    }
    case FieldFamily::Real: {
      double value;
      std::uint64_t raw;
      // Parsing straight into the field's own type rounds once; going through a double could round
      // twice.
      if (s.width == 4) {
        const auto f = parseReal<float>(text);
        if (!f) return std::nullopt;
        value = *f;
        raw = std::bit_cast<std::uint32_t>(*f);
      } else {
        const auto d = parseReal<double>(text);
        if (!d) return std::nullopt;
        value = *d;
        raw = std::bit_cast<std::uint64_t>(*d);
      }
      if ((minReal_ && value < *minReal_) || (maxReal_ && value > *maxReal_)) return std::nullopt;
      return scatter(raw, s.width, s.bigEndian);
    }
    case FieldFamily::Text: {
      // U+FFFD is what toText shows for undecodable bytes, so saving it would replace them. A NUL
      // would cut the text short on the next read.
      if (text.find(u'\uFFFD') != std::u16string_view::npos || text.find(u'\0') != std::u16string_view::npos)
        return std::nullopt;
      const auto encoded = encodeCodePage(codePage_, text);
      // The length limit counts encoded bytes, not characters.
      if (!encoded || encoded->size() > width_) return std::nullopt;
      // The zero fill ends a shorter text and overwrites the tail of the old one. A text of full
      // width has no terminator, and toText then stops at the width.
      std::vector<std::uint8_t> out(width_, 0);
      std::memcpy(out.data(), encoded->data(), encoded->size());
      return out;
    }
  }
  return std::nullopt;
}

bool withinFieldLimits(const std::optional<WideInteger>& minimum, const std::optional<WideInteger>& maximum,
                       std::int64_t value) {
  // Negating after the cast to unsigned also works for the lowest int64_t, whose positive
  // counterpart does not fit the signed type.
  const WideInteger v{value < 0, value < 0 ? ~static_cast<std::uint64_t>(value) + 1 : static_cast<std::uint64_t>(value)};
  if (minimum && v < *minimum) return false;
  if (maximum && *maximum < v) return false;
  return true;
}

std::optional<std::u16string> readKindField(SaveFileAccess& file, const FieldCodec& codec, std::int64_t position) {
  std::vector<std::uint8_t> bytes(codec.width());
  // A failed read gives nullopt, which a caller can tell from a field whose text is empty.
  if (!file.readBytes(position, bytes)) return std::nullopt;
  return codec.toText(bytes);
}

std::u16string closestWidthType(FieldKind kind) {
  const FieldKindRow& s = fieldKindRow(kind);
  // Text must be caught here: its table width of 0 would otherwise fall through to "2".
  if (s.width == 1 || s.family == FieldFamily::Text) return u"0";
  return s.width == 2 ? u"1" : u"2";
}

// These bounds must agree with lowest() and highest(), which decide what toBytes accepts.
// Hexadecimal kinds share the unsigned range of their width, so Hex16 and U16 both give 0 to
// 65535.
std::optional<IntegerRange> integerRange(FieldKind kind) {
  const auto unsignedOf = [](int bits) {
    return IntegerRange{{}, {false, bits == 64 ? ~std::uint64_t{0} : (std::uint64_t{1} << bits) - 1}};
  };
  const auto signedOf = [](int bits) {
    return IntegerRange{{true, std::uint64_t{1} << (bits - 1)}, {false, (std::uint64_t{1} << (bits - 1)) - 1}};
  };
  switch (kind) {
    case FieldKind::U8:
    case FieldKind::Hex8: return unsignedOf(8);
    case FieldKind::S8: return signedOf(8);
    case FieldKind::U16:
    case FieldKind::U16Be:
    case FieldKind::Hex16: return unsignedOf(16);
    case FieldKind::S16:
    case FieldKind::S16Be: return signedOf(16);
    case FieldKind::U32:
    case FieldKind::U32Be:
    case FieldKind::Hex32: return unsignedOf(32);
    case FieldKind::S32:
    case FieldKind::S32Be: return signedOf(32);
    case FieldKind::U64:
    case FieldKind::U64Be: return unsignedOf(64);
    case FieldKind::S64:
    case FieldKind::S64Be: return signedOf(64);
    case FieldKind::F32:
    case FieldKind::F64:
    case FieldKind::F32Be:
    case FieldKind::F64Be:
    case FieldKind::Text: return std::nullopt;
  }
  return std::nullopt;
}

}  // namespace savepane
