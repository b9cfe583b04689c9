#include "tools/pack/DescriptionPrinter.h"

#include <cstdio>

#include "runtime/core/Convert.h"
#include "tools/pack/TextCodec.h"

namespace savepane::pack {
namespace {

bool bareSafe(std::u16string_view name) {
  if (name.empty() || name[0] == u'@') return false;
  for (char16_t c : name) {
    // Lower-case ASCII only: bare names are lower-cased when read.
    const bool ok = (c >= u'a' && c <= u'z') || (c >= u'0' && c <= u'9') || c == u'_' || c == u'-' || c == u'.';
    if (!ok) return false;
  }
  return true;
}

std::string fontValue(const PersistedFont& f) {
  std::string out = "font";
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

}  // namespace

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
    switch (v.kind()) {
      case RawValue::Kind::Empty: line += "text \"\""; break;
      case RawValue::Kind::Text: line += "text " + quoteText(*v.textValue()); break;
      case RawValue::Kind::Single: line += "single " + singleToExactText(*v.singleValue()); break;
      case RawValue::Kind::Int32: line += "int32 " + std::to_string(*v.int32Value()); break;
      case RawValue::Kind::Int16: line += "int16 " + std::to_string(*v.int16Value()); break;
      case RawValue::Kind::Bool: line += std::string("bool ") + (*v.boolValue() ? "true" : "false"); break;
      case RawValue::Kind::Picture:
        if (v.pictureValue()->data.empty() || i >= pictureFiles.size() || pictureFiles[i].empty())
          line += "picture empty";
        else
          line += "picture " + quoteText(fromUtf8(pictureFiles[i]));
        break;
      case RawValue::Kind::Font: line += fontValue(*v.fontValue()); break;
    }
    if (e.hash != nameHash(e.name)) {
      char buf[16];
      std::snprintf(buf, sizeof buf, "0x%08x", static_cast<unsigned>(e.hash));
      line += " hash=";
      line += buf;
    }
    if (!hasStandardFill(e)) line += " fill=" + toHex(e.fill);
    out += line + "\n";
  }
  if (!d.trailing.empty()) out += "@trailing " + toHex(d.trailing) + "\n";
  return out;
}

}  // namespace savepane::pack
