// Code-page conversion through the system's own tables.
#include "runtime/core/Convert.h"

#include <windows.h>

#include <climits>

namespace savepane {

namespace {

// Unlisted charsets fall back to 1252, so this lookup cannot fail, unlike the code-page functions
// below, which refuse numbers they do not know.
UINT codePageOf(std::uint16_t charset) {
  switch (charset) {
    case 134: return 936;
    case 136: return 950;
    case 128: return 932;
    case 129: return 949;
    case 161: return 1253;
    case 162: return 1254;
    case 177: return 1255;
    case 178: return 1256;
    case 186: return 1257;
    case 204: return 1251;
    case 222: return 874;
    case 238: return 1250;
    default: return 1252;
  }
}

}  // namespace

std::optional<std::u16string> decodeCharset(std::uint16_t charset, std::string_view bytes) {
  if (bytes.empty()) return std::u16string();
  // The system call takes an int length, and a negative one would mean null-terminated text, so
  // longer input is refused before the cast.
  if (bytes.size() > INT_MAX) return std::nullopt;
  const UINT cp = codePageOf(charset);
  const int inSize = static_cast<int>(bytes.size());
  // MB_ERR_INVALID_CHARS: bytes the code page does not define fail, as a
  // lead byte without its trail byte does.
  const int n = ::MultiByteToWideChar(cp, MB_ERR_INVALID_CHARS, bytes.data(), inSize, nullptr, 0);
  // The first call only measures. Empty input has already returned, so zero here means failure,
  // not an empty result.
  if (n <= 0) return std::nullopt;
  std::wstring out(static_cast<std::size_t>(n), L'\0');
  if (::MultiByteToWideChar(cp, MB_ERR_INVALID_CHARS, bytes.data(), inSize, out.data(), n) != n) return std::nullopt;
  // wchar_t is 16 bits wide on Windows, so each unit carries over unchanged, surrogate pairs
  // included.
  return std::u16string(out.begin(), out.end());
}

std::optional<std::string> encodeCharset(std::uint16_t charset, std::u16string_view text) {
  if (text.empty()) return std::string();
  if (text.size() > INT_MAX) return std::nullopt;
  const UINT cp = codePageOf(charset);
  const std::wstring in(text.begin(), text.end());
  const int inSize = static_cast<int>(in.size());
  // No best-fit stand-ins: a character the code page lacks fails the whole
  // text rather than turning into a look-alike or a question mark.
  BOOL usedDefault = FALSE;
  const int n = ::WideCharToMultiByte(cp, WC_NO_BEST_FIT_CHARS, in.data(), inSize, nullptr, 0, nullptr, &usedDefault);
  // usedDefault is checked after both calls, because a substituted character still yields a
  // positive length.
  if (n <= 0 || usedDefault) return std::nullopt;
  std::string out(static_cast<std::size_t>(n), '\0');
  if (::WideCharToMultiByte(cp, WC_NO_BEST_FIT_CHARS, in.data(), inSize, out.data(), n, nullptr, &usedDefault) != n ||
      usedDefault) {
    return std::nullopt;
  }
  return out;
}

std::optional<std::u16string> decodeCodePage(int codePage, std::string_view bytes) {
  // The known-page test comes before the empty test, so an unknown page fails even for empty
  // input.
  if (!isKnownCodePage(codePage)) return std::nullopt;
  if (bytes.empty()) return std::u16string();
  if (codePage == 1200) {
    // The system converts no UTF-16 bytes: pairs, little-endian, every
    // surrogate with its partner.
    if (bytes.size() % 2 != 0) return std::nullopt;
    std::u16string out(bytes.size() / 2, u'\0');
    // The unsigned casts keep a byte of 0x80 or more from sign-extending over the other half.
    // Bytes 2D 4E become 0x4E2D.
    for (std::size_t i = 0; i < out.size(); ++i)
      out[i] = static_cast<char16_t>(static_cast<unsigned char>(bytes[2 * i]) |
                                     static_cast<unsigned char>(bytes[2 * i + 1]) << 8);
    if (hasLoneSurrogate(out)) return std::nullopt;
    return out;
  }
  if (bytes.size() > INT_MAX) return std::nullopt;
  const UINT cp = static_cast<UINT>(codePage);
  const int inSize = static_cast<int>(bytes.size());
  const int n = ::MultiByteToWideChar(cp, MB_ERR_INVALID_CHARS, bytes.data(), inSize, nullptr, 0);
  if (n <= 0) return std::nullopt;
  std::wstring out(static_cast<std::size_t>(n), L'\0');
  if (::MultiByteToWideChar(cp, MB_ERR_INVALID_CHARS, bytes.data(), inSize, out.data(), n) != n) return std::nullopt;
  return std::u16string(out.begin(), out.end());
}

std::optional<std::string> encodeCodePage(int codePage, std::u16string_view text) {
  if (!isKnownCodePage(codePage)) return std::nullopt;
  if (text.empty()) return std::string();
  // This has to precede both the 1200 and the 65001 branch: the first would write a lone surrogate
  // as it stands, and toUtf8 would replace it with U+FFFD instead of failing.
  if (hasLoneSurrogate(text)) return std::nullopt;
  if (codePage == 1200) {
    std::string out(text.size() * 2, '\0');
    for (std::size_t i = 0; i < text.size(); ++i) {
      // Low byte first, the mirror of the loop in decodeCodePage: 0x4E2D is written as 2D 4E.
      out[2 * i] = static_cast<char>(text[i] & 0xFF);
      out[2 * i + 1] = static_cast<char>(text[i] >> 8);
    }
    return out;
  }
  // WideCharToMultiByte rejects a used-default pointer for UTF-8, so this page cannot take the
  // path below. With lone surrogates ruled out above, toUtf8 loses nothing.
  if (codePage == 65001) return toUtf8(text);
  if (text.size() > INT_MAX) return std::nullopt;
  const UINT cp = static_cast<UINT>(codePage);
  const std::wstring in(text.begin(), text.end());
  const int inSize = static_cast<int>(in.size());
  BOOL usedDefault = FALSE;
  const int n = ::WideCharToMultiByte(cp, WC_NO_BEST_FIT_CHARS, in.data(), inSize, nullptr, 0, nullptr, &usedDefault);
  // As in encodeCharset, a character the page lacks fails the whole text.
  if (n <= 0 || usedDefault) return std::nullopt;
  std::string out(static_cast<std::size_t>(n), '\0');
  if (::WideCharToMultiByte(cp, WC_NO_BEST_FIT_CHARS, in.data(), inSize, out.data(), n, nullptr, &usedDefault) != n ||
      usedDefault) {
    return std::nullopt;
  }
  return out;
}

}  // namespace savepane
