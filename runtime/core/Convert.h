#pragma once
// Number conversions shared by every module: the strict text-to-number rule
// the payload's texts and the edit boxes follow, and banker's rounding.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace savepane {

// Decimal number with optional sign, fraction and exponent, surrounded by
// optional blanks. Anything else (hex forms, "inf", stray letters, an empty
// text, an overflow) gives nullopt.
std::optional<double> textToNumber(std::u16string_view text);
std::optional<double> textToNumber(std::string_view text);

// Round to the nearest whole number, halves to even (2.5 -> 2, 3.5 -> 4).
double roundHalfEven(double value);

// Rounds halves to even and fails when the result does not lie in [lo, hi]
// or the value is not finite.
std::optional<std::int64_t> roundToRange(double value, std::int64_t lo, std::int64_t hi);

// Decimal digits, "-" for negatives, no grouping.
std::u16string integerToText(std::int64_t value);

// Shortest text that reads back to the same single (10140 -> "10140").
std::u16string singleToText(float value);
// The same for a double.
std::u16string doubleToText(double value);

// A date as days since 1899-12-30 (the fraction the time of day, counted
// from midnight on either side of the epoch) and "2025-12-01T12:00:00".
// To text rounds to the second and fails outside the years 100 to 9999.
std::optional<std::string> dateToIso(double days);
// Also takes a date without a time; fails for anything else.
std::optional<double> isoToDate(std::string_view text);

// UTF-8 <-> UTF-16 at the platform edge. Invalid input is replaced with U+FFFD.
std::string toUtf8(std::u16string_view text);
std::u16string fromUtf8(std::string_view text);

// Decodes bytes in the code page that a font character set names
// (134 GBK, 136 Big5, 128 Shift-JIS, 129 CP949, 0 and 1 CP1252). Fails when
// the bytes are not valid in that code page.
std::optional<std::u16string> decodeCharset(std::uint16_t charset, std::string_view bytes);
std::optional<std::string> encodeCharset(std::uint16_t charset, std::u16string_view text);

// The same for Windows code page numbers: 936 (GBK), 950 (Big5), 932
// (Shift-JIS), 65001 (UTF-8) and 1200 (UTF-16, little-endian). Others fail.
bool isKnownCodePage(int codePage);
std::optional<std::u16string> decodeCodePage(int codePage, std::string_view bytes);
std::optional<std::string> encodeCodePage(int codePage, std::u16string_view text);
// A surrogate without its partner: no code page can encode it.
bool hasLoneSurrogate(std::u16string_view text);

}  // namespace savepane
