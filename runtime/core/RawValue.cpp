/*
 * Converts stored values to numbers and text, and parses exact decimals back from text. Currency
 * and DecimalValue work in integers and digit strings, sharing one helper that splits text into
 * digits and a scale and, on the way out, one that puts point and sign back, so their text carries
 * no binary rounding. RawValue's conversions switch on the kind and pass stored text or those
 * exact digits to the shared converters; nullopt means the value has no such reading. Font face
 * names are decoded here too, by trial where the charset does not settle the code page.
 */
#include "runtime/core/RawValue.h"

#include <algorithm>
#include <limits>

#include "runtime/core/Convert.h"

namespace savepane {
namespace {

bool isPlainAscii(std::string_view bytes) {
  return std::all_of(bytes.begin(), bytes.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

// Exact decimal digits of `mantissa` with `scale` of them after the point.
std::u16string scaledDigits(std::string digits, unsigned scale, bool negative) {
  // Leaves at least one digit before the point: "5" with scale 4 is padded to "00005" and then
  // becomes "0.0005".
  if (digits.size() <= scale) digits.insert(0, scale + 1 - digits.size(), '0');
  if (scale > 0) digits.insert(digits.size() - scale, 1, '.');
  if (negative) digits.insert(0, 1, '-');
  return std::u16string(digits.begin(), digits.end());
}

// Sign, digits, optional point and digits; gives the digits without the
// point and how many followed it.
bool splitDecimal(std::string_view text, bool& negative, std::string& digits, unsigned& scale) {
  std::size_t i = 0;
  negative = false;
  if (i < text.size() && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';
  digits.clear();
  scale = 0;
  bool point = false, any = false;
  for (; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '.' && !point) {
      point = true;
      continue;
    }
    // A second point also ends up here and fails, as do spaces, exponents and a sign after the
    // first character.
    if (c < '0' || c > '9') return false;
    digits += c;
    any = true;
    if (point) ++scale;
  }
  // ".5" passes with digits "5" and scale 1, while "5." and "-" fail. Testing `any` first keeps
  // back() from being called on empty text.
  return any && !(point && text.back() == '.');
}

}  // namespace

std::u16string PersistedFont::faceName(const FaceAvailable& available) const {
  if ((charset == 0 || charset == 1) && !isPlainAscii(faceBytes)) {
    // 936, 950, 932, 949: the code pages whose authors name faces in them.
    for (const std::uint16_t cjk : {134, 136, 128, 129}) {
      const auto decoded = decodeCharset(cjk, faceBytes);
      // Decoding alone proves little, since bytes of one CJK code page often decode in another to
      // different characters; the name must also be recognised. The order of the charsets
      // therefore decides between two recognised readings.
      if (decoded && (isWellKnownCjkFace(*decoded) || (available && available(*decoded)))) return *decoded;
    }
  }
  if (auto decoded = decodeCharset(charset, faceBytes)) return *decoded;
  std::u16string latin1;
  // Going through unsigned char keeps byte 0xE9 as U+00E9; a signed char would widen it to U+FFE9.
  for (unsigned char c : faceBytes) latin1 += static_cast<char16_t>(c);
  return latin1;
}

bool isWellKnownCjkFace(std::u16string_view face) {
  static constexpr std::u16string_view kFaces[] = {
      // Simplified Chinese
      u"\u5B8B\u4F53", u"\u65B0\u5B8B\u4F53", u"\u9ED1\u4F53", u"\u6977\u4F53", u"\u6977\u4F53_GB2312",
      u"\u4EFF\u5B8B", u"\u4EFF\u5B8B_GB2312", u"\u5FAE\u8F6F\u96C5\u9ED1", u"\u96B6\u4E66", u"\u5E7C\u5706",
      // Traditional Chinese
      u"\u7D30\u660E\u9AD4", u"\u65B0\u7D30\u660E\u9AD4", u"\u6A19\u6977\u9AD4", u"\u5FAE\u8EDF\u6B63\u9ED1\u9AD4",
      // Japanese
      u"\uFF2D\uFF33 \u30B4\u30B7\u30C3\u30AF", u"\uFF2D\uFF33 \u660E\u671D", u"\uFF2D\uFF33 \uFF30\u30B4\u30B7\u30C3\u30AF",
      u"\uFF2D\uFF33 \uFF30\u660E\u671D", u"\u30E1\u30A4\u30EA\u30AA",
      // Korean
      u"\uAD74\uB9BC", u"\uAD74\uB9BC\uCCB4", u"\uB3CB\uC6C0", u"\uB3CB\uC6C0\uCCB4", u"\uBC14\uD0D5",
      u"\uBC14\uD0D5\uCCB4", u"\uAD81\uC11C", u"\uAD81\uC11C\uCCB4", u"\uB9D1\uC740 \uACE0\uB515"};
  return std::find(std::begin(kFaces), std::end(kFaces), face) != std::end(kFaces);
}

std::u16string Currency::toText() const {
  // Through the unsigned magnitude, so that the most negative count works.
  const bool negative = count < 0;
  const std::uint64_t magnitude = negative ? 0 - static_cast<std::uint64_t>(count) : static_cast<std::uint64_t>(count);
  // Scale 4 guarantees a point, which stops the zero stripping before it reaches the whole part:
  // count 1000000 gives "100.0000", then "100.", then "100".
  std::u16string out = scaledDigits(std::to_string(magnitude), 4, negative);
  while (out.back() == u'0') out.pop_back();
  if (out.back() == u'.') out.pop_back();
  return out;
}

std::optional<Currency> Currency::fromText(std::string_view text) {
  bool negative = false;
  std::string digits;
  unsigned scale = 0;
  if (!splitDecimal(text, negative, digits, scale) || scale > 4) return std::nullopt;
  // Brings the digits to ten-thousandths: "3.25" arrives as "325" with scale 2 and becomes
  // "32500".
  digits.append(4 - scale, '0');
  std::uint64_t magnitude = 0;
  // The negative side reaches one further, as in two's complement.
  const std::uint64_t limit = negative ? std::uint64_t{1} << 63 : (std::uint64_t{1} << 63) - 1;
  for (char c : digits) {
    const auto d = static_cast<std::uint64_t>(c - '0');
    // Tested before multiplying, so the product cannot wrap. At 922337203685477580 a next digit 7
    // still fits, while 8 fits only for a negative number.
    if (magnitude > (limit - d) / 10) return std::nullopt;
    magnitude = magnitude * 10 + d;
  }
  // Negating while still unsigned lets a magnitude of 2^63 become the most negative count without
  // signed overflow.
  return Currency{negative ? static_cast<std::int64_t>(0 - magnitude) : static_cast<std::int64_t>(magnitude)};
}

std::optional<std::u16string> DecimalValue::toText() const {
  if (scale > 28) return std::nullopt;
  // The 96-bit mantissa as three 32-bit limbs, divided down by ten.
  std::uint32_t limbs[3] = {high, static_cast<std::uint32_t>(low >> 32), static_cast<std::uint32_t>(low)};
  std::string digits;
  while (limbs[0] || limbs[1] || limbs[2]) {
    std::uint64_t rest = 0;
    for (std::uint32_t& limb : limbs) {
      // Long division from the top limb down: the remainder moves into the upper half of the next
      // step. Being below 10, it keeps each quotient within 32 bits. For 2^32 the middle limb
      // leaves 1, and the low limb then gives 429496729 with last digit 6.
      const std::uint64_t cur = (rest << 32) | limb;
      limb = static_cast<std::uint32_t>(cur / 10);
      rest = cur % 10;
    }
    digits += static_cast<char>('0' + rest);
  }
  // A zero mantissa never enters the loop, and scaledDigits needs a digit to pad; with scale 2 the
  // result is "0.00".
  if (digits.empty()) digits = "0";
  std::reverse(digits.begin(), digits.end());
  // Trailing zeros stay, unlike in Currency, and a zero with the sign bit set keeps its minus.
  return scaledDigits(std::move(digits), scale, (sign & kNegative) != 0);
}

std::optional<DecimalValue> DecimalValue::fromText(std::string_view text) {
  bool negative = false;
  std::string digits;
  unsigned scale = 0;
  if (!splitDecimal(text, negative, digits, scale) || scale > 28) return std::nullopt;
  std::uint32_t limbs[3] = {0, 0, 0};  // most significant first
  for (char c : digits) {
    std::uint64_t carry = static_cast<std::uint64_t>(c - '0');
    for (int i = 2; i >= 0; --i) {
      // Multiplies the mantissa by ten and adds the digit, starting at the least significant limb.
      // The sum fits 64 bits, and the carry passed up is at most 9.
      const std::uint64_t cur = static_cast<std::uint64_t>(limbs[i]) * 10 + carry;
      limbs[i] = static_cast<std::uint32_t>(cur);
      carry = cur >> 32;
    }
    if (carry) return std::nullopt;  // beyond 96 bits
  }
  // The scale is kept as written, so "1.10" becomes mantissa 110 with scale 2 and toText() gives
  // "1.10" again.
  DecimalValue d;
  d.scale = static_cast<std::uint8_t>(scale);
  d.sign = negative ? kNegative : 0;
  d.high = limbs[0];
  d.low = (static_cast<std::uint64_t>(limbs[1]) << 32) | limbs[2];
  return d;
}

std::optional<double> RawValue::toNumber() const {
  switch (kind()) {
    case Kind::Empty: return 0.0;
    case Kind::Text: return textToNumber(std::u16string_view(*textValue()));
    case Kind::Single: return static_cast<double>(*singleValue());
    case Kind::Double: return *doubleValue();
    case Kind::Int32: return static_cast<double>(*int32Value());
    case Kind::Int16: return static_cast<double>(*int16Value());
    case Kind::Byte: return static_cast<double>(*byteValue());
    case Kind::Bool: return *boolValue() ? -1.0 : 0.0;
    case Kind::Date: return dateValue()->days;
    // Through the exact digits, so the nearest double is found once.
    case Kind::Currency: return textToNumber(std::u16string_view(currencyValue()->toText()));
    case Kind::Decimal: {
      const auto t = decimalValue()->toText();
      if (!t) return std::nullopt;
      return textToNumber(std::u16string_view(*t));
    }
    case Kind::Null:
    case Kind::Error:
    case Kind::Bytes:
    case Kind::Picture:
    case Kind::Font:
    case Kind::Nothing:
    case Kind::Object:
    case Kind::Opaque: return std::nullopt;
  }
  return std::nullopt;
}

std::optional<std::u16string> RawValue::toText() const {
  switch (kind()) {
    case Kind::Empty: return std::u16string();
    case Kind::Text: return *textValue();
    case Kind::Single: return singleToText(*singleValue());
    case Kind::Double: return doubleToText(*doubleValue());
    case Kind::Int32: return integerToText(*int32Value());
    case Kind::Int16: return integerToText(*int16Value());
    case Kind::Byte: return integerToText(*byteValue());
    case Kind::Bool: return std::u16string(*boolValue() ? u"True" : u"False");
    case Kind::Currency: return currencyValue()->toText();
    case Kind::Decimal: return decimalValue()->toText();
    case Kind::Date: {
      auto iso = dateToIso(dateValue()->days);
      // Where there is no calendar form, the day count itself is written out.
      if (!iso) return doubleToText(dateValue()->days);
      (*iso)[10] = ' ';
      // A time of exactly midnight is dropped, leaving the ten characters of the date:
      // "2025-12-01".
      if (iso->ends_with(" 00:00:00")) iso->resize(10);
      return fromUtf8(*iso);
    }
    case Kind::Null:
    case Kind::Error:
    case Kind::Bytes:
    case Kind::Picture:
    case Kind::Font:
    case Kind::Nothing:
    case Kind::Object:
    case Kind::Opaque: return std::nullopt;
  }
  return std::nullopt;
}

std::optional<std::u16string> RawValue::toNumberText() const {
  switch (kind()) {
    // These two kinds need their own text, because toText() would give "True" or a calendar date,
    // not the number.
    case Kind::Bool: return std::u16string(*boolValue() ? u"-1" : u"0");
    case Kind::Date: return doubleToText(dateValue()->days);
    default: break;
  }
  // Returned before the number test, so a text such as "abc" comes back unchanged.
  if (kind() == Kind::Text || kind() == Kind::Empty) return toText();
  // Used only as a gate: the text is made from the value itself, so a Decimal keeps digits that a
  // double could not hold.
  if (!toNumber()) return std::nullopt;
  return toText();
}

std::u16string_view RawValue::typeName() const {
  switch (kind()) {
    case Kind::Empty: return u"Empty";
    case Kind::Null: return u"Null";
    case Kind::Int16: return u"Integer";
    case Kind::Int32: return u"Long";
    case Kind::Single: return u"Single";
    case Kind::Double: return u"Double";
    case Kind::Currency: return u"Currency";
    case Kind::Date: return u"Date";
    case Kind::Text: return u"String";
    case Kind::Error: return u"Error";
    case Kind::Bool: return u"Boolean";
    case Kind::Decimal: return u"Decimal";
    case Kind::Byte: return u"Byte";
    case Kind::Bytes: return u"Byte()";
    case Kind::Picture: return u"Picture";
    case Kind::Font: return u"Font";
    case Kind::Nothing: return u"Nothing";
    case Kind::Object: return u"Object";
    case Kind::Opaque: return u"Unknown";
  }
  return u"Unknown";
}

std::optional<bool> RawValue::equalsNumber(double n) const {
  auto v = toNumber();
  if (!v) return std::nullopt;
  // Exact comparison of doubles: a Single holding 0.1 widens to about 0.1000000015 and does not
  // equal 0.1, and True equals -1, not 1.
  return *v == n;
}

}  // namespace savepane
