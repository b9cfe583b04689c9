#include "runtime/core/RawValue.h"

#include "runtime/core/Convert.h"

namespace savepane {

std::u16string PersistedFont::faceName() const {
  if (auto decoded = decodeCharset(charset, faceBytes)) return *decoded;
  std::u16string latin1;
  for (unsigned char c : faceBytes) latin1 += static_cast<char16_t>(c);
  return latin1;
}

std::optional<double> RawValue::toNumber() const {
  switch (kind()) {
    case Kind::Empty: return 0.0;
    case Kind::Text: return textToNumber(std::u16string_view(*textValue()));
    case Kind::Single: return static_cast<double>(*singleValue());
    case Kind::Int32: return static_cast<double>(*int32Value());
    case Kind::Int16: return static_cast<double>(*int16Value());
    case Kind::Bool: return *boolValue() ? -1.0 : 0.0;
    case Kind::Picture:
    case Kind::Font: return std::nullopt;
  }
  return std::nullopt;
}

std::optional<std::u16string> RawValue::toText() const {
  switch (kind()) {
    case Kind::Empty: return std::u16string();
    case Kind::Text: return *textValue();
    case Kind::Single: return singleToText(*singleValue());
    case Kind::Int32: return integerToText(*int32Value());
    case Kind::Int16: return integerToText(*int16Value());
    case Kind::Bool: return std::u16string(*boolValue() ? u"True" : u"False");
    case Kind::Picture:
    case Kind::Font: return std::nullopt;
  }
  return std::nullopt;
}

std::optional<bool> RawValue::equalsNumber(double n) const {
  auto v = toNumber();
  if (!v) return std::nullopt;
  return *v == n;
}

}  // namespace savepane
