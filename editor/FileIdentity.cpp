/*
 * Decides whether a file is one of the save files a description declares, by its exact size, its
 * least size and a run of bytes at an offset. The description's own texts are checked first, and
 * the comparison with the file starts only when they hold no problem, because it uses the parsed
 * values without testing them again. Size is compared before content, and the first difference
 * found becomes the message for the player.
 */
#include "editor/FileIdentity.h"

#include <cstdio>

#include "editor/EditorDescription.h"
#include "editor/OffsetText.h"
#include "editor/SaveFileAccess.h"
#include "runtime/core/Convert.h"
#include "runtime/core/Messages.h"

namespace savepane {
namespace {

// Returns -1 for any other character, so callers must test for a negative result before combining
// digits.
int hexDigit(char16_t c) {
  if (c >= u'0' && c <= u'9') return c - u'0';
  if (c >= u'a' && c <= u'f') return c - u'a' + 10;
  if (c >= u'A' && c <= u'F') return c - u'A' + 10;
  return -1;
}

// Whole decimal bytes, nothing else.
std::optional<std::int64_t> byteCount(const std::u16string& text) {
  // Eighteen digits stay below 10^18 and so fit int64_t, which lets the loop go without an
  // overflow test. Leading zeros count towards the eighteen.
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
    // The blank goes before each byte but the first, giving "0A 1F" with none at the end.
    if (i) s += ' ';
    s += buf;
  }
  return fromUtf8(s);
}

std::u16string number(std::int64_t v) { return integerToText(v); }

std::u16string offsetText(std::int64_t v) {
  char buf[24];
  // %llX expects an unsigned long long, hence the cast; 16 shows as 0x10.
  std::snprintf(buf, sizeof buf, "0x%llX", static_cast<unsigned long long>(v));
  return fromUtf8(buf);
}

}  // namespace

// Blanks are dropped wherever they stand, so "0A 1F" and "0A1F" give the same two bytes. Nullopt
// covers an empty mark as well as a faulty one, so callers look at id.magic first to tell them
// apart.
std::optional<std::vector<std::uint8_t>> fileMagicBytes(const FileIdentity& id) {
  std::u16string digits;
  for (char16_t c : id.magic)
    if (c != u' ') digits += c;
  // Two digits make a byte, so 512 digits are the 256 bytes allowed.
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
  if (!id.magic.empty() && !fileMagicBytes(id)) {
    std::string digits;
    bool hex = true;
    for (char16_t c : id.magic) {
      if (c == u' ') continue;
      // Once a character fails, the flag stays false for the rest.
      hex = hex && hexDigit(c) >= 0;
      digits += static_cast<char>(c);
    }
    const std::string quoted = "\"" + toUtf8(id.magic) + "\"";
    if (!hex) {
      // Most often the mark written as the text it reads as in the file.
      std::string bytes;
      char buf[4];
      // Spells the text as the hex an author can paste: "SAVE" gives 53415645. The unsigned type
      // keeps bytes from 80 up at two digits, where a signed char would be widened with its sign.
      for (unsigned char c : toUtf8(id.magic)) {
        std::snprintf(buf, sizeof buf, "%02X", c);
        bytes += buf;
      }
      return "FileMagic: " + quoted + " is text; its bytes in hex are " + bytes + ": write " +
             (bytes.size() > 512 ? "at most 256 of them" : bytes);
    }
    if (digits.size() % 2 != 0)
      return "FileMagic: " + quoted + " has an odd number of hex digits; write two for each byte, as 0A for 10";
    return "FileMagic: " + quoted + " is longer than 256 bytes; write the first 256 at most";
  }
  if (!id.magicAddress.empty())
    if (const std::string why = offsetTextProblem(id.magicAddress, ""); !why.empty()) return "FileMagicAddr: " + why;
  if (!id.minimumSize.empty() && !byteCount(id.minimumSize))
    return "FileMinSize: \"" + toUtf8(id.minimumSize) + "\" is not a whole number of bytes: write it in decimal, as 512";
  if (!id.size.empty() && !byteCount(id.size))
    return "FileSize: \"" + toUtf8(id.size) + "\" is not a whole number of bytes: write it in decimal, as 512";
  // Both texts passed byteCount above, so the dereferences hold. Equal values are accepted.
  if (!id.minimumSize.empty() && !id.size.empty() && *byteCount(id.size) < *byteCount(id.minimumSize))
    return "FileSize: " + toUtf8(id.size) + " is below FileMinSize " + toUtf8(id.minimumSize) +
           ", so no file opens: keep one of the two";
  return {};
}

namespace {

// Why a file is refused. The broken description's own problem stays as the
// check tool writes it: it names the description's keys.
constexpr Message kBroken{u"This editor's description of its save files is broken ({0}), so it opens no file.",
                          u"此编辑器对其存档文件的描述有误（{0}），因此不会打开任何文件。"};
constexpr Message kUnreadable{u"The file cannot be read.", u"无法读取该文件。"};
// {0} is the length found, {1} the size as the description writes it.
constexpr Message kWrongSize{
    u"This is not a save file for this editor: it is {0} bytes long, and its save files are {1} bytes.",
    u"这不是此编辑器的存档文件：它的长度为 {0} 字节，而此编辑器的存档文件为 {1} 字节。"};
constexpr Message kTooSmall{
    u"This is not a save file for this editor: it is {0} bytes long, and its save files are at least {1} bytes.",
    u"这不是此编辑器的存档文件：它的长度为 {0} 字节，而此编辑器的存档文件至少为 {1} 字节。"};
constexpr Message kNoRoomForMark{
    u"This is not a save file for this editor: it is too short to hold the mark {0} at offset {1}.",
    u"这不是此编辑器的存档文件：它太短，容纳不下偏移 {1} 处的标记 {0}。"};
// The offset comes first here, but second in the message for a file too short; the argument lists
// below follow each order.
constexpr Message kWrongMark{
    u"This is not a save file for this editor: at offset {0} it holds {1} where its save files hold {2}.",
    u"这不是此编辑器的存档文件：偏移 {0} 处的内容为 {1}，而此编辑器的存档文件在此处为 {2}。"};

}  // namespace

std::optional<std::u16string> fileIdentityMismatch(const FileIdentity& id, SaveFileAccess& file) {
  if (!id.declared()) return std::nullopt;  // a FileMagicAddr alone vouches for nothing (check says so)
  // Must stay ahead of the dereferences below, which count on every text having been found usable.
  if (const std::string p = fileIdentityProblem(id); !p.empty())
    return localized(kBroken, {fromUtf8(p)});
  const auto length = file.length();
  if (!length) return std::u16string(localized(kUnreadable));
  if (!id.size.empty() && *length != *byteCount(id.size)) return localized(kWrongSize, {number(*length), id.size});
  if (!id.minimumSize.empty() && *length < *byteCount(id.minimumSize))
    return localized(kTooSmall, {number(*length), id.minimumSize});
  if (id.magic.empty()) return std::nullopt;
  const auto magic = *fileMagicBytes(id);
  // Without an address the mark is expected at the start of the file.
  const std::int64_t at = id.magicAddress.empty() ? 0 : *addressValue(std::u16string_view(id.magicAddress));
  std::vector<std::uint8_t> found(magic.size());
  // The offset counts from 0 but readBytes takes positions from 1, hence the added one. The length
  // is tested first, so a file that ends inside the mark is not read; a read that fails gets the
  // same message.
  if (at + static_cast<std::int64_t>(magic.size()) > *length || !file.readBytes(at + 1, found))
    return localized(kNoRoomForMark, {hexBytes(magic), offsetText(at)});
  if (found != magic) return localized(kWrongMark, {offsetText(at), hexBytes(found), hexBytes(magic)});
  return std::nullopt;
}

}  // namespace savepane
