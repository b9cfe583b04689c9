/*
 * Explains to an author why an offset text cannot be used and what to write in its place. A text
 * that addressValue reads ends the work at once; otherwise the blanks around it are trimmed, a
 * familiar prefix or suffix is taken off, and what remains decides the message. The order of the
 * tests matters, since the later messages rely on the earlier cases having been ruled out.
 */
#include "editor/OffsetText.h"

#include "editor/SaveFileAccess.h"
#include "runtime/core/Convert.h"

namespace savepane {
namespace {

bool isHexDigit(char16_t c) { return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F'); }

bool allHex(std::u16string_view t) {
  // Empty counts as no hex, so a bare prefix such as 0x yields no digits to suggest.
  if (t.empty()) return false;
  for (char16_t c : t)
    if (!isHexDigit(c)) return false;
  return true;
}

std::u16string_view trimmed(std::u16string_view t) {
  while (!t.empty() && (t.front() == u' ' || t.front() == u'\t')) t.remove_prefix(1);
  while (!t.empty() && (t.back() == u' ' || t.back() == u'\t')) t.remove_suffix(1);
  return t;
}

// The offset an author most likely meant: the digits after a prefix that
// other tools write (0x, &H, $, #) or before an h suffix; empty when none.
std::u16string_view meantDigits(std::u16string_view t) {
  for (std::u16string_view prefix : {u"0x", u"0X", u"&H", u"&h", u"$", u"#"})
    if (t.starts_with(prefix) && allHex(t.substr(prefix.size()))) return t.substr(prefix.size());
  if ((t.ends_with(u'h') || t.ends_with(u'H')) && allHex(t.substr(0, t.size() - 1))) return t.substr(0, t.size() - 1);
  if (allHex(t)) return t;  // spaces around it
  return {};
}

}  // namespace

std::string offsetTextProblem(std::u16string_view text, std::string_view missing) {
  if (addressValue(text)) return {};
  const std::string quoted = "\"" + toUtf8(std::u16string(text)) + "\"";
  if (text.empty()) return "missing, so " + std::string(missing) + ": write the offset in hexadecimal, as 1A0";
  const std::u16string_view t = trimmed(text);
  const std::u16string_view digits = meantDigits(t);
  if (!digits.empty() && addressValue(digits)) {
    const std::string write = toUtf8(std::u16string(digits));
    // Equal lengths mean meantDigits took nothing off, so blanks alone made addressValue refuse
    // the text.
    if (digits.size() == t.size()) return quoted + " has spaces around it: write " + write;
    return quoted + " — offsets are hexadecimal without a prefix: write " + write;
  }
  // Pure hex digits that addressValue still refuses can only be too large.
  if (allHex(t) || !digits.empty()) return quoted + " is beyond the largest offset a save file can have";
  if (t.starts_with(u'-')) return quoted + " is negative; offsets count from the file's first byte, 0";
  return quoted + " is not a hexadecimal offset: write the digits 0-9 and A-F only, as 1A0";
}

}  // namespace savepane
