/*
 * Converts texts, byte runs, numbers, class ids and font sizes to and from the spelling used in
 * descriptions. The functions keep no state and come mostly in pairs, where the reader accepts
 * what the writer produces. Readers take the whole text or nothing: a stray character, a wrong
 * length or a number out of range gives nullopt, never a partial value.
 */
#include "tools/pack/TextCodec.h"

#include <bit>
#include <charconv>
#include <cmath>
#include <cstdio>

#include "runtime/core/Convert.h"

namespace savepane::pack {
namespace {

// Code points that would be invisible or ambiguous in a text editor.
bool needsEscape(char32_t cp) {
  // Covers control characters, the soft hyphen, the byte order mark, line and paragraph
  // separators, zero-width and direction marks, and two noncharacters. All lie below 0x10000, so
  // four hexadecimal digits are enough for their escapes.
  return cp < 0x20 || (cp >= 0x7F && cp <= 0x9F) || cp == 0xAD || cp == 0xFEFF || cp == 0x2028 ||
         cp == 0x2029 || (cp >= 0x200B && cp <= 0x200F) || (cp >= 0x202A && cp <= 0x202E) ||
         (cp >= 0x2066 && cp <= 0x2069) || cp == 0xFFFE || cp == 0xFFFF;
}

// Returns -1 for anything that is no hexadecimal digit, which callers must test before using the
// value.
int hexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

std::string quoteText(std::u16string_view text) {
  std::string out = "\"";
  char buf[16];
  for (std::size_t i = 0; i < text.size(); ++i) {
    // Remembers the first unit, so that a surrogate pair is later converted as a whole.
    const std::size_t start = i;
    char32_t cp = text[i];
    const bool high = cp >= 0xD800 && cp <= 0xDBFF;
    if (high && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF) {
      // Each half carries ten bits: D83D DE00 gives 0x10000 + 0xF400 + 0x200 = 0x1F600. The extra
      // step of i keeps the second half from being read again as a lone one.
      cp = 0x10000 + ((cp - 0xD800) << 10) + (text[i + 1] - 0xDC00);
      ++i;
    } else if (cp >= 0xD800 && cp <= 0xDFFF) {
      std::snprintf(buf, sizeof buf, "\\u%04X", static_cast<unsigned>(cp));
      out += buf;
      continue;
    }
    // Inside this switch, continue moves on to the next character of the text. The short escapes
    // must come before needsEscape, which would also match NUL, tab and the line ends.
    switch (cp) {
      case U'"': out += "\\\""; continue;
      case U'\\': out += "\\\\"; continue;
      case U'\0': out += "\\0"; continue;
      case U'\t': out += "\\t"; continue;
      case U'\n': out += "\\n"; continue;
      case U'\r': out += "\\r"; continue;
      default: break;
    }
    if (needsEscape(cp)) {
      std::snprintf(buf, sizeof buf, "\\u%04X", static_cast<unsigned>(cp));
      out += buf;
    } else {
      out += toUtf8(text.substr(start, i + 1 - start));
    }
  }
  out += '"';
  return out;
}

std::string toHex(const std::vector<std::uint8_t>& bytes) {
  static const char digits[] = "0123456789abcdef";
  std::string out;
  out.reserve(bytes.size() * 2);
  for (std::uint8_t b : bytes) {
    out += digits[b >> 4];
    out += digits[b & 15];
  }
  return out;
}

// An empty text is valid and gives an empty run, so callers must tell that from nullopt. Both
// cases of digit are taken: 0aFF gives 10 and 255.
std::optional<std::vector<std::uint8_t>> fromHex(std::string_view digits) {
  if (digits.size() % 2 != 0) return std::nullopt;
  std::vector<std::uint8_t> out;
  out.reserve(digits.size() / 2);
  for (std::size_t i = 0; i < digits.size(); i += 2) {
    const int hi = hexValue(digits[i]), lo = hexValue(digits[i + 1]);
    if (hi < 0 || lo < 0) return std::nullopt;
    out.push_back(static_cast<std::uint8_t>(hi * 16 + lo));
  }
  return out;
}

std::string singleToExactText(float value) {
  char buf[32];
  // Infinities and NaNs are written by their bits, which also keeps a NaN's payload; infinity
  // becomes 0x7f800000.
  if (!std::isfinite(value)) {
    std::snprintf(buf, sizeof buf, "0x%08x", static_cast<unsigned>(std::bit_cast<std::uint32_t>(value)));
    return buf;
  }
  // Without a precision to_chars writes the shortest form that reads back exactly. The buffer is
  // larger than any such form, so ec is not examined.
  auto [ptr, ec] = std::to_chars(buf, buf + sizeof buf, value);
  return std::string(buf, ptr);
}

std::optional<float> exactTextToSingle(std::string_view text) {
  // The length must be exactly ten, 0x and eight digits. Bits of finite values are taken too:
  // 0x3f800000 reads as 1.
  if (text.size() == 10 && text.substr(0, 2) == "0x") {
    std::uint32_t bits = 0;
    for (char c : text.substr(2)) {
      const int v = hexValue(c);
      if (v < 0) return std::nullopt;
      bits = bits * 16 + static_cast<std::uint32_t>(v);
    }
    return std::bit_cast<float>(bits);
  }
  // Only plain decimal forms; from_chars would also take "inf" and "nan".
  for (char c : text)
    if (!((c >= '0' && c <= '9') || c == '-' || c == '+' || c == '.' || c == 'e' || c == 'E')) return std::nullopt;
  const std::string_view body = text;
  float value = 0;
  auto [ptr, ec] = std::from_chars(body.data(), body.data() + body.size(), value);
  // The parse must end at the end of the text, so 1.5e fails. A leading plus fails as well, since
  // from_chars does not take one; the plus let through above serves exponents such as 1e+20.
  if (body.empty() || ec != std::errc() || ptr != body.data() + body.size() || !std::isfinite(value))
    return std::nullopt;
  return value;
}

std::string doubleToExactText(double value) {
  char buf[40];
  if (!std::isfinite(value)) {
    std::snprintf(buf, sizeof buf, "0x%016llx", static_cast<unsigned long long>(std::bit_cast<std::uint64_t>(value)));
    return buf;
  }
  auto [ptr, ec] = std::to_chars(buf, buf + sizeof buf, value);
  return std::string(buf, ptr);
}

std::optional<double> exactTextToDouble(std::string_view text) {
  // Works as for singles, with 0x and sixteen digits making up the length of 18.
  if (text.size() == 18 && text.substr(0, 2) == "0x") {
    std::uint64_t bits = 0;
    for (char c : text.substr(2)) {
      const int v = hexValue(c);
      if (v < 0) return std::nullopt;
      bits = bits * 16 + static_cast<std::uint64_t>(v);
    }
    return std::bit_cast<double>(bits);
  }
  for (char c : text)
    if (!((c >= '0' && c <= '9') || c == '-' || c == '+' || c == '.' || c == 'e' || c == 'E')) return std::nullopt;
  double value = 0;
  auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (text.empty() || ec != std::errc() || ptr != text.data() + text.size() || !std::isfinite(value))
    return std::nullopt;
  return value;
}

std::string classIdToText(const std::array<std::uint8_t, 16>& id) {
  char buf[40];
  // The first three groups are stored low byte first, so their indexes run backwards: stored bytes
  // 04 52 E3 0B print as 0BE35204.
  std::snprintf(buf, sizeof buf, "{%02X%02X%02X%02X-%02X%02X-%02X%02X-%02X%02X-%02X%02X%02X%02X%02X%02X}", id[3], id[2],
                id[1], id[0], id[5], id[4], id[7], id[6], id[8], id[9], id[10], id[11], id[12], id[13], id[14], id[15]);
  return buf;
}

std::optional<std::array<std::uint8_t, 16>> textToClassId(std::string_view text) {
  // Byte order of the text's digit pairs: the first three groups are
  // little-endian numbers, the last two plain bytes.
  static constexpr int kOrder[16] = {3, 2, 1, 0, 5, 4, 7, 6, 8, 9, 10, 11, 12, 13, 14, 15};
  if (text.size() != 38 || text.front() != '{' || text.back() != '}') return std::nullopt;
  std::string digits;
  for (std::size_t i = 1; i + 1 < text.size(); ++i) {
    const bool dash = i == 9 || i == 14 || i == 19 || i == 24;
    // Fails both ways: a dash inside a group and a missing dash between groups. The groups have 8,
    // 4, 4, 4 and 12 digits.
    if (dash != (text[i] == '-')) return std::nullopt;
    if (!dash) digits += text[i];
  }
  const auto bytes = fromHex(digits);
  if (!bytes || bytes->size() != 16) return std::nullopt;
  std::array<std::uint8_t, 16> id{};
  // Digit pair k lands at byte kOrder[k], so the first pair goes to byte 3.
  for (int k = 0; k < 16; ++k) id[static_cast<std::size_t>(kOrder[k])] = (*bytes)[static_cast<std::size_t>(k)];
  return id;
}

// 82500 splits into 8 and 2500, loses its trailing zeros and gives 8.25.
std::string tenThousandthsToPoints(std::uint32_t value) {
  std::string out = std::to_string(value / 10000);
  std::uint32_t frac = value % 10000;
  if (frac != 0) {
    char buf[8];
    // The padding keeps leading zeros of the fraction: 100005 must give 10.0005, not 10.5.
    // Stripping zeros ends in time because the fraction is not zero here.
    std::snprintf(buf, sizeof buf, "%04u", static_cast<unsigned>(frac));
    std::string f = buf;
    while (f.back() == '0') f.pop_back();
    out += '.';
    out += f;
  }
  return out;
}

std::optional<std::uint32_t> pointsToTenThousandths(std::string_view text) {
  const auto dot = text.find('.');
  const std::string_view whole = text.substr(0, dot);
  std::string_view frac = dot == std::string_view::npos ? std::string_view() : text.substr(dot + 1);
  // Refuses .5, 8. and 8.12345: digits are needed on both sides of a point, and a fifth decimal
  // could not be stored.
  if (whole.empty() || frac.size() > 4 || (dot != std::string_view::npos && frac.empty())) return std::nullopt;
  std::uint64_t v = 0;
  for (char c : whole) {
    if (c < '0' || c > '9') return std::nullopt;
    v = v * 10 + static_cast<std::uint64_t>(c - '0');
    // Checked after each digit, so a long run of digits cannot overflow the 64-bit sum.
    if (v > 0xFFFFFFFFull) return std::nullopt;
  }
  std::uint64_t f = 0;
  for (std::size_t i = 0; i < 4; ++i) {
    // Missing decimals count as zeros: 8.25 reads 2, 5, 0, 0 and gives 82500.
    const char c = i < frac.size() ? frac[i] : '0';
    if (c < '0' || c > '9') return std::nullopt;
    f = f * 10 + static_cast<std::uint64_t>(c - '0');
  }
  const std::uint64_t total = v * 10000 + f;
  // The scaled total needs its own check; the largest text accepted is 429496.7295.
  if (total > 0xFFFFFFFFull) return std::nullopt;
  return static_cast<std::uint32_t>(total);
}

// Both bounds are inclusive. Blanks, a leading plus and trailing characters are refused, as is a
// number beyond 64 bits.
std::optional<std::int64_t> parseInteger(std::string_view text, std::int64_t lo, std::int64_t hi) {
  std::int64_t v = 0;
  const std::string_view body = text;
  auto [ptr, ec] = std::from_chars(body.data(), body.data() + body.size(), v);
  if (body.empty() || ec != std::errc() || ptr != body.data() + body.size() || v < lo || v > hi) return std::nullopt;
  return v;
}

}  // namespace savepane::pack
