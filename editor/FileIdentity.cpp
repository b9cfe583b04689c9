#include "editor/FileIdentity.h"

#include <cstdio>

#include "editor/EditorDescription.h"
#include "editor/SaveFileAccess.h"
#include "runtime/core/Convert.h"

namespace savepane {
namespace {

int hexDigit(char16_t c) {
  if (c >= u'0' && c <= u'9') return c - u'0';
  if (c >= u'a' && c <= u'f') return c - u'a' + 10;
  if (c >= u'A' && c <= u'F') return c - u'A' + 10;
  return -1;
}

// Whole decimal bytes, nothing else.
std::optional<std::int64_t> byteCount(const std::u16string& text) {
  if (text.empty() || text.size() > 18) return std::nullopt;
  std::int64_t v = 0;
  for (char16_t c : text) {
    if (c < u'0' || c > u'9') return std::nullopt;
    v = v * 10 + (c - u'0');
  }
  return v;
}

std::u16string hexBytes(const std::vector<std::uint8_t>& bytes) {
  std::string s;
  char buf[4];
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    std::snprintf(buf, sizeof buf, "%02X", bytes[i]);
    if (i) s += ' ';
    s += buf;
  }
  return fromUtf8(s);
}

std::u16string number(std::int64_t v) { return integerToText(v); }

std::u16string offsetText(std::int64_t v) {
  char buf[24];
  std::snprintf(buf, sizeof buf, "0x%llX", static_cast<unsigned long long>(v));
  return fromUtf8(buf);
}

}  // namespace

std::optional<std::vector<std::uint8_t>> fileMagicBytes(const FileIdentity& id) {
  std::u16string digits;
  for (char16_t c : id.magic)
    if (c != u' ') digits += c;
  if (digits.empty() || digits.size() % 2 != 0 || digits.size() > 512) return std::nullopt;
  std::vector<std::uint8_t> out;
  for (std::size_t i = 0; i < digits.size(); i += 2) {
    const int hi = hexDigit(digits[i]), lo = hexDigit(digits[i + 1]);
    if (hi < 0 || lo < 0) return std::nullopt;
    out.push_back(static_cast<std::uint8_t>(hi * 16 + lo));
  }
  return out;
}

std::string fileIdentityProblem(const FileIdentity& id) {
  if (!id.magic.empty() && !fileMagicBytes(id))
    return "FileMagic \"" + toUtf8(id.magic) + "\" is not an even number of hex digits (up to 256 bytes)";
  if (!id.magicAddress.empty() && !addressValue(std::u16string_view(id.magicAddress)))
    return "FileMagicAddr \"" + toUtf8(id.magicAddress) + "\" is not hexadecimal";
  if (!id.minimumSize.empty() && !byteCount(id.minimumSize))
    return "FileMinSize \"" + toUtf8(id.minimumSize) + "\" is not a whole number of bytes";
  if (!id.size.empty() && !byteCount(id.size))
    return "FileSize \"" + toUtf8(id.size) + "\" is not a whole number of bytes";
  if (!id.minimumSize.empty() && !id.size.empty() && *byteCount(id.size) < *byteCount(id.minimumSize))
    return "FileSize " + toUtf8(id.size) + " is below FileMinSize " + toUtf8(id.minimumSize);
  return {};
}

std::optional<std::u16string> fileIdentityMismatch(const FileIdentity& id, SaveFileAccess& file) {
  if (!id.declared()) return std::nullopt;  // a FileMagicAddr alone vouches for nothing (check says so)
  if (const std::string p = fileIdentityProblem(id); !p.empty())
    return u"This editor's description of its save files is broken (" + fromUtf8(p) + u"), so it opens no file.";
  const auto length = file.length();
  if (!length) return u"The file cannot be read.";
  if (!id.size.empty() && *length != *byteCount(id.size))
    return u"This is not a save file for this editor: it is " + number(*length) + u" bytes long, and its save files are " +
           id.size + u" bytes.";
  if (!id.minimumSize.empty() && *length < *byteCount(id.minimumSize))
    return u"This is not a save file for this editor: it is " + number(*length) +
           u" bytes long, and its save files are at least " + id.minimumSize + u" bytes.";
  if (id.magic.empty()) return std::nullopt;
  const auto magic = *fileMagicBytes(id);
  const std::int64_t at = id.magicAddress.empty() ? 0 : *addressValue(std::u16string_view(id.magicAddress));
  std::vector<std::uint8_t> found(magic.size());
  if (at + static_cast<std::int64_t>(magic.size()) > *length || !file.readBytes(at + 1, found))
    return u"This is not a save file for this editor: it is too short to hold the mark " + hexBytes(magic) +
           u" at offset " + offsetText(at) + u".";
  if (found != magic)
    return u"This is not a save file for this editor: at offset " + offsetText(at) +
           u" it holds " + hexBytes(found) + u" where its save files hold " + hexBytes(magic) + u".";
  return std::nullopt;
}

}  // namespace savepane
