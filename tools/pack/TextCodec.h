#pragma once
// The small lexical pieces of the description format: quoted texts with
// escapes, hexadecimal byte runs and exact decimal forms of singles. Printing
// and parsing are each other's inverse, so a text keeps every code unit
// (NULs and lone surrogates included).
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace savepane::pack {

// A quoted, escaped UTF-8 form of a UTF-16 text: "a\0b". Printable
// characters, CJK included, stay as they are; NUL, controls, lone surrogates
// and invisible marks become escapes.
std::string quoteText(std::u16string_view text);

// Bytes as lower-case hexadecimal digits, two per byte.
std::string toHex(const std::vector<std::uint8_t>& bytes);
std::optional<std::vector<std::uint8_t>> fromHex(std::string_view digits);

// Shortest decimal that reads back to the same bits; a form with the raw bits
// ("0x7fc00000") for infinities and NaNs.
std::string singleToExactText(float value);
std::optional<float> exactTextToSingle(std::string_view text);

// The same for doubles ("0x" and sixteen hexadecimal digits).
std::string doubleToExactText(double value);
std::optional<double> exactTextToDouble(std::string_view text);

// A class id as stored (GUID layout) in its registry form,
// "{0BE35204-8F91-11CE-9DE3-00AA004BB851}", and back (either case).
std::string classIdToText(const std::array<std::uint8_t, 16>& id);
std::optional<std::array<std::uint8_t, 16>> textToClassId(std::string_view text);

// Font sizes are stored in ten-thousandths of a point; written as points with
// up to four decimals, which is exact both ways.
std::string tenThousandthsToPoints(std::uint32_t value);
std::optional<std::uint32_t> pointsToTenThousandths(std::string_view text);

std::optional<std::int64_t> parseInteger(std::string_view text, std::int64_t lo, std::int64_t hi);

}  // namespace savepane::pack
