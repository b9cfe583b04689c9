#include "runtime/core/Convert.h"

#include <iconv.h>

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cfenv>
#include <cstring>

namespace savepane {
namespace {

bool isBlank(char16_t c) { return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n' || c == u'\v' || c == u'\f'; }
bool isDigit(char16_t c) { return c >= u'0' && c <= u'9'; }

}  // namespace

std::optional<double> textToNumber(std::u16string_view text) {
  std::size_t b = 0, e = text.size();
  while (b < e && isBlank(text[b])) ++b;
  while (e > b && isBlank(text[e - 1])) --e;
  // Validate the shape first; from_chars then does the correctly rounded work.
  std::string ascii;
  ascii.reserve(e - b);
  std::size_t i = b;
  bool negative = false;
  if (i < e && (text[i] == u'+' || text[i] == u'-')) {
    negative = text[i] == u'-';
    ++i;
  }
  std::size_t mantissaDigits = 0;
  while (i < e && isDigit(text[i])) { ascii += static_cast<char>(text[i++]); ++mantissaDigits; }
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
  if (ec != std::errc() || ptr != ascii.data() + ascii.size() || !std::isfinite(value)) return std::nullopt;
  return negative ? -value : value;
}

std::optional<double> textToNumber(std::string_view text) {
  std::u16string wide(text.begin(), text.end());
  for (char16_t& c : wide) c = static_cast<unsigned char>(c);
  return textToNumber(std::u16string_view(wide));
}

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
  const double r = roundHalfEven(value);
  if (r < static_cast<double>(lo) || r > static_cast<double>(hi)) return std::nullopt;
  return static_cast<std::int64_t>(r);
}

std::u16string integerToText(std::int64_t value) {
  char buf[24];
  auto [ptr, ec] = std::to_chars(buf, buf + sizeof buf, value);
  return std::u16string(buf, ptr);
}

std::u16string singleToText(float value) {
  char buf[64];
  // Plain digits across the range people write by hand (100000, not 1e+05);
  // the exponent form only for the very large and the very small.
  const float magnitude = std::fabs(value);
  const bool plain = magnitude == 0 || (magnitude >= 1e-5f && magnitude < 1e15f);
  auto [ptr, ec] = plain ? std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed)
                         : std::to_chars(buf, buf + sizeof buf, value);
  std::u16string out(buf, ptr);
  return out;
}

std::string toUtf8(std::u16string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    char32_t c = text[i];
    if (c >= 0xD800 && c <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF) {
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
      char32_t v = b0 & (0x7F >> len);
      for (std::size_t k = 1; ok && k < len; ++k) {
        if ((byte(i + k) & 0xC0) != 0x80) ok = false;
        else v = (v << 6) | (byte(i + k) & 0x3F);
      }
      const char32_t minimum = len == 2 ? 0x80 : len == 3 ? 0x800 : 0x10000;
      if (ok && v >= minimum && v <= 0x10FFFF && !(v >= 0xD800 && v <= 0xDFFF)) {
        c = v;
      } else {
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

const char* codePageOf(std::uint16_t charset) {
  switch (charset) {
    case 134: return "GBK";
    case 136: return "BIG5";
    case 128: return "SHIFT_JIS";
    case 129: return "CP949";
    case 161: return "CP1253";
    case 162: return "CP1254";
    case 177: return "CP1255";
    case 178: return "CP1256";
    case 186: return "CP1257";
    case 204: return "CP1251";
    case 222: return "CP874";
    case 238: return "CP1250";
    default: return "CP1252";
  }
}

std::optional<std::string> convert(const char* to, const char* from, const char* data, std::size_t size) {
  iconv_t cd = iconv_open(to, from);
  if (cd == reinterpret_cast<iconv_t>(-1)) return std::nullopt;
  std::string out(size * 4 + 16, '\0');
  char* in = const_cast<char*>(data);
  std::size_t inLeft = size;
  char* outPtr = out.data();
  std::size_t outLeft = out.size();
  const std::size_t rc = iconv(cd, &in, &inLeft, &outPtr, &outLeft);
  iconv_close(cd);
  if (rc == static_cast<std::size_t>(-1) || inLeft != 0) return std::nullopt;
  out.resize(out.size() - outLeft);
  return out;
}

}  // namespace

std::optional<std::u16string> decodeCharset(std::uint16_t charset, std::string_view bytes) {
  if (bytes.empty()) return std::u16string();
  auto utf8 = convert("UTF-8", codePageOf(charset), bytes.data(), bytes.size());
  if (!utf8) return std::nullopt;
  return fromUtf8(*utf8);
}

std::optional<std::string> encodeCharset(std::uint16_t charset, std::u16string_view text) {
  if (text.empty()) return std::string();
  const std::string utf8 = toUtf8(text);
  return convert(codePageOf(charset), "UTF-8", utf8.data(), utf8.size());
}

namespace {

const char* iconvNameOf(int codePage) {
  switch (codePage) {
    case 936: return "CP936";
    case 950: return "CP950";
    case 932: return "CP932";
    case 65001: return "UTF-8";
    case 1200: return "UTF-16LE";
    default: return nullptr;
  }
}

}  // namespace

bool isKnownCodePage(int codePage) { return iconvNameOf(codePage) != nullptr; }

std::optional<std::u16string> decodeCodePage(int codePage, std::string_view bytes) {
  const char* name = iconvNameOf(codePage);
  if (!name) return std::nullopt;
  if (bytes.empty()) return std::u16string();
  auto utf8 = convert("UTF-8", name, bytes.data(), bytes.size());
  if (!utf8) return std::nullopt;
  return fromUtf8(*utf8);
}

std::optional<std::string> encodeCodePage(int codePage, std::u16string_view text) {
  const char* name = iconvNameOf(codePage);
  if (!name) return std::nullopt;
  if (text.empty()) return std::string();
  // Lone surrogates have no encoding anywhere; UTF-8 conversion would turn
  // them into replacement characters instead of failing.
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char16_t c = text[i];
    if (c >= 0xD800 && c <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF) {
      ++i;
      continue;
    }
    if (c >= 0xD800 && c <= 0xDFFF) return std::nullopt;
  }
  const std::string utf8 = toUtf8(text);
  return convert(name, "UTF-8", utf8.data(), utf8.size());
}

}  // namespace savepane
