#pragma once
// Property bags written by the runtime itself (hex, whole bags), and one of
// every further kind its bag writer stores, made with the project's writer.
#include <string>
#include <string_view>
#include <vector>

#include "runtime/core/PropertyBagContents.h"

namespace savepane::test {

// An error value: entry "a" holding error 5 (code 0x800A0005).
constexpr std::string_view kRuntimeErrorBag = "93B200001C0000000A0001006100000000000000610005000A800000";
// Three longs, a font stored as a plain object reference (vartype 13) and
// another long: a user control's stored properties.
constexpr std::string_view kRuntimeFontBag =
    "93B20000C8000000030008000BF25747200000005F0065007800740065006E0074007800751A0000030008000AF25747200000005F00"
    "65007800740065006E00740079004505000003000900267525BE240000006200610063006B0063006F006C006F0072000F0000800000"
    "0D00040075F30DBC3C00000066006F006E0074000352E30B918FCE119DE300AA004BB851010000009001444201000D4D532053616E73"
    "2053657269660300080091F746CB60FFFFFF6D006100700075006E0069007400730002000000";

inline std::vector<std::uint8_t> bytesFromHex(std::string_view hex) {
  std::vector<std::uint8_t> out;
  for (std::size_t i = 0; i + 1 < hex.size(); i += 2)
    out.push_back(static_cast<std::uint8_t>(std::stoi(std::string(hex.substr(i, 2)), nullptr, 16)));
  return out;
}

// One entry of every further kind; the opaque ones fill their entries to the
// 4-byte grid, as decoded ones do.
inline PropertyBagContents everyFurtherKind() {
  PropertyBagContents bag;
  bag.write("EmptyVal", RawValue());
  bag.write("Null", RawValue::null());
  bag.write("Double", RawValue::real(10140.5));
  bag.write("Currency", RawValue::currency(Currency{32500}));
  bag.write("Date", RawValue::date(DateValue{45992.5}));
  bag.write("Error", RawValue::error(static_cast<std::int32_t>(0x800A0005)));
  DecimalValue d;
  d.scale = 1;
  d.low = 11;
  bag.write("Decimal", RawValue::decimal(d));
  bag.write("Byte", RawValue::byte(7));
  bag.write("Bytes", RawValue::bytes({1, 2, 0xFF}));
  bag.write("NoObject", RawValue::nothing());
  bag.write("Icon13", RawValue::picture(Picture{{'B', 'M'}}, RawValue::ObjectType::Unknown));
  ClassId other{};
  other[0] = 0x42;
  bag.write("Other", RawValue::object(OpaqueObject{other, {9, 8, 7, 6, 5, 4}}, RawValue::ObjectType::Unknown));
  bag.write("Odd", RawValue::opaque(OpaqueValue{0x4003, {1, 2, 3, 4, 5, 6}}));
  return bag;
}

}  // namespace savepane::test
