/*
 * Spells a description as text, taking for each value a readable form where one keeps all the
 * detail and an exact hex or numeric form where it would not. printDescription walks the entries
 * in order, builds each line from printName and printValue, and adds a hash or fill only where it
 * departs from the expected one. printValue puts a reference mark after what valueText returns,
 * and valueText hands fonts and raw bytes to small helpers. The functions share no state, so they
 * can be called in any order.
 */
#include "tools/pack/DescriptionPrinter.h"

#include <bit>
#include <cstdio>

#include "runtime/core/LittleEndian.h"

#include "runtime/core/Convert.h"
#include "tools/pack/TextCodec.h"

namespace savepane::pack {
namespace {

// Decides whether a name can go unquoted: "slot_1" can, while "Slot1" would come back as "slot1"
// and so needs quotes. An empty name would leave nothing in front of the type.
bool bareSafe(std::u16string_view name) {
  if (name.empty() || name[0] == u'@') return false;
  for (char16_t c : name) {
    // Lower-case ASCII only: bare names are lower-cased when read.
    const bool ok = (c >= u'a' && c <= u'z') || (c >= u'0' && c <= u'9') || c == u'_' || c == u'-' || c == u'.';
    if (!ok) return false;
  }
  return true;
}

// The face is printed as text only if decoding and encoding it again in the same charset gives
// identical bytes; otherwise the bytes themselves are printed.
std::string fontValue(const PersistedFont& f) {
  std::string out = "font";
  // A failed decoding becomes an empty text here. The last condition of the test below then
  // refuses it as a face unless the stored bytes are empty too.
  const std::u16string decoded = decodeCharset(f.charset, f.faceBytes).value_or(u"");
  const auto back = encodeCharset(f.charset, decoded);
  if (back && *back == f.faceBytes && (!decoded.empty() || f.faceBytes.empty())) {
    out += " face=" + quoteText(decoded);
  } else {
    out += " facebytes=" + toHex(std::vector<std::uint8_t>(f.faceBytes.begin(), f.faceBytes.end()));
  }
  out += " charset=" + std::to_string(f.charset);
  out += " weight=" + std::to_string(f.weight);
  out += " size=" + tenThousandthsToPoints(f.sizeTenThousandths);
  out += " style=" + std::to_string(f.style);
  if (f.version != 1) out += " version=" + std::to_string(f.version);
  return out;
}

// Vartype 14 with no bytes gives "raw 0x000e", without a trailing space.
std::string rawText(std::uint16_t vartype, const std::vector<std::uint8_t>& bytes) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "raw 0x%04x", static_cast<unsigned>(vartype));
  return bytes.empty() ? std::string(buf) : std::string(buf) + " " + toHex(bytes);
}

// The separating space belongs to the hex, so empty bytes leave nothing behind the word in front.
std::string hexWord(const std::vector<std::uint8_t>& bytes) { return bytes.empty() ? "" : " " + toHex(bytes); }

// The value as the parser reads it back to the same bytes.
std::string valueText(const RawValue& v, const std::string& pictureFile) {
  // Each typed case dereferences the accessor of its own kind without a check, so that accessor
  // must hold a value whenever kind() names it.
  switch (v.kind()) {
    case RawValue::Kind::Empty: return "empty";
    case RawValue::Kind::Null: return "null";
    case RawValue::Kind::Text: return "text " + quoteText(*v.textValue());
    case RawValue::Kind::Single: return "single " + singleToExactText(*v.singleValue());
    case RawValue::Kind::Double: return "double " + doubleToExactText(*v.doubleValue());
    case RawValue::Kind::Int32: return "int32 " + std::to_string(*v.int32Value());
    case RawValue::Kind::Int16: return "int16 " + std::to_string(*v.int16Value());
    case RawValue::Kind::Byte: return "byte " + std::to_string(*v.byteValue());
    case RawValue::Kind::Bool: return std::string("bool ") + (*v.boolValue() ? "true" : "false");
    case RawValue::Kind::Currency: return "currency " + toUtf8(v.currencyValue()->toText());
    case RawValue::Kind::Date: {
      // The calendar form where it reads back to the same bits, else the days.
      const double days = v.dateValue()->days;
      if (const auto iso = dateToIso(days)) {
        const auto back = isoToDate(*iso);
        // Bits are compared because == calls 0.0 and -0.0 equal, and the sign would then be lost
        // unnoticed.
        if (back && std::bit_cast<std::uint64_t>(*back) == std::bit_cast<std::uint64_t>(days)) return "date " + *iso;
      }
      return "date " + doubleToExactText(days);
    }
    case RawValue::Kind::Decimal: {
      const DecimalValue& d = *v.decimalValue();
      const auto text = d.toText();
      // The text has no place for a reserved word or an unusual sign byte, so a decimal with
      // either one goes out raw.
      if (text && d.reserved == 0 && (d.sign == 0 || d.sign == DecimalValue::kNegative)) return "decimal " + toUtf8(*text);
      std::vector<std::uint8_t> bytes;
      // Sixteen bytes in this order: reserved (2), scale, sign, high (4), low (8), with the
      // numbers little-endian. Changing the order changes the value.
      le::append16(bytes, d.reserved);
      bytes.push_back(d.scale);
      bytes.push_back(d.sign);
      le::append32(bytes, d.high);
      le::append64(bytes, d.low);
      return rawText(14, bytes);
    }
    case RawValue::Kind::Error: {
      const auto code = static_cast<std::uint32_t>(v.errorValue()->code);
      char buf[24];
      // 0x800A0005 prints as "error 5"; a code with another upper half, such as 0x80004005, prints
      // whole in hex.
      if ((code & 0xFFFF0000u) == 0x800A0000u) return "error " + std::to_string(code & 0xFFFF);
      std::snprintf(buf, sizeof buf, "error 0x%08x", static_cast<unsigned>(code));
      return buf;
    }
    case RawValue::Kind::Bytes: return "bytes" + hexWord(v.bytesValue()->bytes);
    case RawValue::Kind::Picture:
      if (v.pictureValue()->data.empty() || pictureFile.empty()) return "picture empty";
      return "picture " + quoteText(fromUtf8(pictureFile));
    case RawValue::Kind::Font: return fontValue(*v.fontValue());
    case RawValue::Kind::Nothing: return "nothing";
    case RawValue::Kind::Object:
      return "object " + classIdToText(v.objectValue()->classId) + hexWord(v.objectValue()->stream);
    case RawValue::Kind::Opaque: return rawText(v.opaqueValue()->vartype, v.opaqueValue()->bytes);
  }
  // Each case above returns, so this line serves only a kind the switch does not list.
  return "empty";
}

}  // namespace

std::string printValue(const RawValue& value, const std::string& pictureFile) {
  std::string out = valueText(value, pictureFile);
  if (value.isObject() && value.objectType() == RawValue::ObjectType::Unknown) out += " vartype=13";
  return out;
}

std::string printName(std::u16string_view name) {
  return bareSafe(name) ? toUtf8(name) : quoteText(name);
}

std::string printDescription(const Description& d, const std::vector<std::string>& pictureFiles) {
  std::string out =
      "# savepane editor description: one entry a line, name type value, in file order.\n"
      "# Texts are quoted (\\0 is a NUL, \\uXXXX one UTF-16 unit); pictures name files beside this one.\n";
  for (std::size_t i = 0; i < d.entries.size(); ++i) {
    const BagEntry& e = d.entries[i];
    std::string line = printName(e.name) + " ";
    const RawValue& v = e.value;
    // The two lists run in parallel by index. A shorter pictureFiles is allowed: entries past its
    // end get an empty file name.
    line += printValue(v, i < pictureFiles.size() ? pictureFiles[i] : std::string());
    // A stored hash that follows from the name is left out, as it can be computed again; one that
    // differs has to be spelled out or it would be lost.
    if (e.hash != nameHash(e.name)) {
      char buf[16];
      std::snprintf(buf, sizeof buf, "0x%08x", static_cast<unsigned>(e.hash));
      line += " hash=";
      line += buf;
    }
    if (!hasStandardFill(e)) line += " fill=" + toHex(e.fill);
    out += line + "\n";
  }
  // A name starting with '@' is printed in quotes, so no entry line can be taken for this one.
  if (!d.trailing.empty()) out += "@trailing " + toHex(d.trailing) + "\n";
  return out;
}

}  // namespace savepane::pack
