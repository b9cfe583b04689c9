/*
 * Converts between text and numbers, dates and Unicode encodings without consulting the locale.
 * Parsers check the whole input and return nullopt rather than a partial value, while the two UTF
 * converters always produce text and put U+FFFD where input is malformed. Dates are doubles
 * counting days from 1899-12-30; they pass through a day number from 1970-01-01 to reach calendar
 * fields. Callers that must not lose malformed UTF-16 ask hasLoneSurrogate before toUtf8.
 */
#include "runtime/core/Convert.h"

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cfenv>
#include <cstdio>
#include <cstring>

namespace savepane {
namespace {

bool isBlank(char16_t c) { return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n' || c == u'\v' || c == u'\f'; }
// Only ASCII digits count, so the later casts to char lose nothing.
bool isDigit(char16_t c) { return c >= u'0' && c <= u'9'; }

}  // namespace

// Accepts surrounding blanks, a sign, digits with an optional point, and an exponent. "5." and
// ".5" pass; ".", "e5" and "1e" fail.
std::optional<double> textToNumber(std::u16string_view text) {
  std::size_t b = 0, e = text.size();
  while (b < e && isBlank(text[b])) ++b;
  while (e > b && isBlank(text[e - 1])) --e;
  // Validate the shape first; from_chars then does the correctly rounded work.
  std::string ascii;
  ascii.reserve(e - b);
  std::size_t i = b;
  bool negative = false;
  // The sign is kept out of the ascii buffer because from_chars takes no leading plus; it is
  // applied to the finished value, so "-0" gives negative zero.
  if (i < e && (text[i] == u'+' || text[i] == u'-')) {
    negative = text[i] == u'-';
    ++i;
  }
  std::size_t mantissaDigits = 0;
  std::int64_t whole = 0;  // exact while it has at most 15 digits
  while (i < e && isDigit(text[i])) {
    // From the 16th digit on, whole is dropped to 0 so that long input cannot overflow it. The
    // shortcut below is then closed, and ascii holds the digits.
    whole = mantissaDigits < 15 ? whole * 10 + (text[i] - u'0') : 0;
    ascii += static_cast<char>(text[i++]);
    ++mantissaDigits;
  }
  // A plain whole number of up to 15 digits is exact as it stands, which is
  // what the correctly rounded conversion below would give; numbers people
  // type and payloads store are mostly such.
  if (i == e && mantissaDigits > 0 && mantissaDigits <= 15) {
    const auto value = static_cast<double>(whole);
    return negative ? -value : value;
  }
  if (i < e && text[i] == u'.') {
    ascii += '.';
    ++i;
    while (i < e && isDigit(text[i])) { ascii += static_cast<char>(text[i++]); ++mantissaDigits; }
  }
  if (mantissaDigits == 0) return std::nullopt;
  if (i < e && (text[i] == u'e' || text[i] == u'E')) {
    ascii += 'e';
    ++i;
    if (i < e && (text[i] == u'+' || text[i] == u'-')) ascii += static_cast<char>(text[i++]);
    std::size_t expDigits = 0;
    while (i < e && isDigit(text[i])) { ascii += static_cast<char>(text[i++]); ++expDigits; }
    if (expDigits == 0) return std::nullopt;
  }
  if (i != e) return std::nullopt;
  double value = 0;
  auto [ptr, ec] = std::from_chars(ascii.data(), ascii.data() + ascii.size(), value);
  // A value outside the range of double, such as 1e999, fails here instead of becoming infinity.
  if (ec != std::errc() || ptr != ascii.data() + ascii.size() || !std::isfinite(value)) return std::nullopt;
  return negative ? -value : value;
}

std::optional<double> textToNumber(std::string_view text) {
  std::u16string wide(text.begin(), text.end());
  // Undoes the sign extension of bytes from 0x80 up. None of them is a blank or a digit, so text
  // containing one fails.
  for (char16_t& c : wide) c = static_cast<unsigned char>(c);
  return textToNumber(std::u16string_view(wide));
}

// Ties go to the even neighbour: 2.5 gives 2 and 3.5 gives 4.
double roundHalfEven(double value) {
  // nearbyint follows the current rounding mode, which is to-nearest-even
  // unless someone changed it; do not depend on that.
  const int saved = std::fegetround();
  if (saved != FE_TONEAREST) std::fesetround(FE_TONEAREST);
  const double r = std::nearbyint(value);
  if (saved != FE_TONEAREST) std::fesetround(saved);
  return r;
}

std::optional<std::int64_t> roundToRange(double value, std::int64_t lo, std::int64_t hi) {
  if (!std::isfinite(value)) return std::nullopt;
  // Rounding comes before the range test: with hi = 255, 255.4 is accepted as 255, while 255.5
  // becomes 256 and fails.
  const double r = roundHalfEven(value);
  if (r < static_cast<double>(lo) || r > static_cast<double>(hi)) return std::nullopt;
  return static_cast<std::int64_t>(r);
}

std::u16string integerToText(std::int64_t value) {
  char buf[24];
  auto [ptr, ec] = std::to_chars(buf, buf + sizeof buf, value);
  return std::u16string(buf, ptr);
}

namespace {

// Plain digits across the range people write by hand (100000, not 1e+05);
// the exponent form only for the very large and the very small.
template <class Float>
std::u16string floatToText(Float value) {
  char buf[400];
  const Float magnitude = std::fabs(value);
  // Both forms use the fewest digits that read back as the same value. 1e15 is already outside the
  // plain range and gives 1e+15; infinities and NaN also take the second form.
  const bool plain = magnitude == 0 || (magnitude >= Float(1e-5) && magnitude < Float(1e15));
  auto [ptr, ec] = plain ? std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed)
                         : std::to_chars(buf, buf + sizeof buf, value);
  return std::u16string(buf, ptr);
}

}  // namespace

// Staying in float matters: 0.1f gives 0.1, while widening it to double first would bring out
// digits the float never held.
std::u16string singleToText(float value) { return floatToText(value); }

std::u16string doubleToText(double value) { return floatToText(value); }

namespace {

constexpr std::int64_t kEpochFromCivil = -25569;  // 1899-12-30, counted from 1970-01-01
constexpr std::int64_t kSecondsPerDay = 86400;

// Proleptic Gregorian calendar, days from 1970-01-01 (after H. Hinnant).
std::int64_t daysFromCivil(std::int64_t y, unsigned m, unsigned d) {
  // Years are counted from March, so a leap day is the last day of its year and the month formula
  // needs no leap case. 2000-03-01 has era 5 and day 0 within it, giving 5 * 146097 - 719468 =
  // 11017.
  y -= m <= 2;
  const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
  const auto yoe = static_cast<unsigned>(y - era * 400);
  const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + static_cast<std::int64_t>(doe) - 719468;
}

void civilFromDays(std::int64_t z, std::int64_t& y, unsigned& m, unsigned& d) {
  z += 719468;
  // Subtracting 146096 first makes the division round down for negative days, which keeps doe
  // within 0 to 146096.
  const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const auto doe = static_cast<unsigned>(z - era * 146097);
  const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  // Month 0 is March. Day 306 of such a year gives mp = 10, hence m = 1 and d = 1: January 1,
  // which belongs to the next civil year, as the last line accounts for.
  const unsigned mp = (5 * doy + 2) / 153;
  d = doy - (153 * mp + 2) / 5 + 1;
  m = mp < 10 ? mp + 3 : mp - 9;
  y = static_cast<std::int64_t>(yoe) + era * 400 + (m <= 2);
}

// The stored form counts whole days towards the epoch and the time of day
// away from it, so -1.25 is 1899-12-29 06:00.
double storedDate(std::int64_t dayNumber, std::int64_t secondOfDay) {
  const double fraction = static_cast<double>(secondOfDay) / kSecondsPerDay;
  return dayNumber < 0 ? static_cast<double>(dayNumber) - fraction : static_cast<double>(dayNumber) + fraction;
}

}  // namespace

std::optional<std::string> dateToIso(double days) {
  // The bound keeps the casts below in range; the exact limit on years follows once the year is
  // known.
  if (!std::isfinite(days) || std::fabs(days) > 3e6) return std::nullopt;
  const double whole = std::trunc(days);
  std::int64_t dayNumber = static_cast<std::int64_t>(whole);
  // The distance from the truncated day is the time of day on either side of the epoch, reversing
  // storedDate: -1.25 gives day -1 and 21600 seconds. -0.25 and 0.25 both read as day 0, 06:00.
  std::int64_t second = std::llround(std::fabs(days - whole) * kSecondsPerDay);
  if (second >= kSecondsPerDay) {  // rounded up into the next calendar day
    second -= kSecondsPerDay;
    // Time runs forward within negative days too, so the carry is +1 for either sign. 0.999999
    // rounds to 86400 seconds and becomes 1899-12-31T00:00:00.
    dayNumber += 1;
  }
  std::int64_t y = 0;
  unsigned m = 0, d = 0;
  civilFromDays(dayNumber + kEpochFromCivil, y, m, d);
  if (y < 100 || y > 9999) return std::nullopt;
  char buf[32];
  std::snprintf(buf, sizeof buf, "%04d-%02u-%02uT%02d:%02d:%02d", static_cast<int>(y), m, d,
                static_cast<int>(second / 3600), static_cast<int>(second / 60 % 60), static_cast<int>(second % 60));
  return std::string(buf);
}

std::optional<double> isoToDate(std::string_view text) {
  const auto digits = [&](std::size_t at, std::size_t n, int& out) {
    if (at + n > text.size()) return false;
    out = 0;
    for (std::size_t i = at; i < at + n; ++i) {
      if (text[i] < '0' || text[i] > '9') return false;
      out = out * 10 + (text[i] - '0');
    }
    return true;
  };
  int y = 0, mo = 0, d = 0, h = 0, mi = 0, s = 0;
  // The length test must stand before the first text[4]; digits checks its own bounds.
  if (!digits(0, 4, y) || text.size() < 10 || text[4] != '-' || !digits(5, 2, mo) || text[7] != '-' ||
      !digits(8, 2, d))
    return std::nullopt;
  // Either the bare date or a full time to the second; fractions and zone suffixes fail.
  if (text.size() != 10) {
    if (text.size() != 19 || text[10] != 'T' || !digits(11, 2, h) || text[13] != ':' || !digits(14, 2, mi) ||
        text[16] != ':' || !digits(17, 2, s))
      return std::nullopt;
  }
  if (y < 100 || mo < 1 || mo > 12 || d < 1 || h > 23 || mi > 59 || s > 59) return std::nullopt;
  const std::int64_t dayNumber = daysFromCivil(y, static_cast<unsigned>(mo), static_cast<unsigned>(d)) - kEpochFromCivil;
  // Reject 2025-02-30 and the like: the day must come back as written.
  std::int64_t yy = 0;
  unsigned mm = 0, dd = 0;
  civilFromDays(dayNumber + kEpochFromCivil, yy, mm, dd);
  // 2025-02-30 comes back as 2025-03-02 and is refused.
  if (yy != y || static_cast<int>(mm) != mo || static_cast<int>(dd) != d) return std::nullopt;
  return storedDate(dayNumber, static_cast<std::int64_t>(h) * 3600 + mi * 60 + s);
}

std::string toUtf8(std::u16string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    char32_t c = text[i];
    if (c >= 0xD800 && c <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF) {
      // Each half of a pair carries ten bits: D83D DE00 gives 0x10000 + 0xF400 + 0x200 = 0x1F600.
      c = 0x10000 + ((c - 0xD800) << 10) + (text[i + 1] - 0xDC00);
      ++i;
    } else if (c >= 0xD800 && c <= 0xDFFF) {
      c = 0xFFFD;
    }
    if (c < 0x80) {
      out += static_cast<char>(c);
    } else if (c < 0x800) {
      out += static_cast<char>(0xC0 | (c >> 6));
      out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
      out += static_cast<char>(0xE0 | (c >> 12));
      out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
      out += static_cast<char>(0xF0 | (c >> 18));
      out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
      out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (c & 0x3F));
    }
  }
  return out;
}

std::u16string fromUtf8(std::string_view text) {
  std::u16string out;
  out.reserve(text.size());
  std::size_t i = 0;
  const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
  while (i < text.size()) {
    const unsigned char b0 = byte(i);
    char32_t c = 0xFFFD;
    std::size_t len = 1;
    if (b0 < 0x80) {
      c = b0;
    } else if ((b0 & 0xE0) == 0xC0) {
      len = 2;
    } else if ((b0 & 0xF0) == 0xE0) {
      len = 3;
    } else if ((b0 & 0xF8) == 0xF0) {
      len = 4;
    }
    if (len > 1) {
      bool ok = i + len <= text.size();
      // The mask keeps the lead byte's payload bits: 0x1F, 0x0F or 0x07 for lengths 2, 3 and 4.
      char32_t v = b0 & (0x7F >> len);
      for (std::size_t k = 1; ok && k < len; ++k) {
        if ((byte(i + k) & 0xC0) != 0x80) ok = false;
        else v = (v << 6) | (byte(i + k) & 0x3F);
      }
      // The smallest value that needs this length; overlong forms such as C0 80 fall below it and
      // are refused.
      const char32_t minimum = len == 2 ? 0x80 : len == 3 ? 0x800 : 0x10000;
      if (ok && v >= minimum && v <= 0x10FFFF && !(v >= 0xD800 && v <= 0xDFFF)) {
        c = v;
      } else {
        // Only the lead byte is consumed, so following bytes get their own try: E4 B8 41 gives
        // U+FFFD twice, then A.
        len = 1;
      }
    }
    if (c >= 0x10000) {
      c -= 0x10000;
      out += static_cast<char16_t>(0xD800 + (c >> 10));
      out += static_cast<char16_t>(0xDC00 + (c & 0x3FF));
    } else {
      out += static_cast<char16_t>(c);
    }
    i += len;
  }
  return out;
}

namespace {

// iconvNameOf in Charset_posix.cpp lists the same numbers; the two must change together for both
// platforms to agree.
bool knownCodePage(int codePage) {
  switch (codePage) {
    case 936: case 950: case 932: case 65001: case 1200: return true;
    default: return false;
  }
}

}  // namespace

bool isKnownCodePage(int codePage) { return knownCodePage(codePage); }

bool hasLoneSurrogate(std::u16string_view text) {
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char16_t c = text[i];
    // A proper pair is stepped over whole, so its second half is not mistaken for a lone one. A
    // high surrogate at the end of the text counts as lone.
    if (c >= 0xD800 && c <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF) {
      ++i;
      continue;
    }
    if (c >= 0xD800 && c <= 0xDFFF) return true;
  }
  return false;
}

}  // namespace savepane
