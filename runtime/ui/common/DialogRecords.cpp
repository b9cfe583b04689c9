/*
 * Decides which dialog records can be used and fills their fixed buffers, ending each written text
 * with a NUL.
 */
#include "runtime/ui/common/DialogRecords.h"

#include <algorithm>
#include <cstring>

namespace savepane::dialog_records {

bool fileRecordUsable(const OPENFILENAMEA* r) {
  // A longer file record passes, while the colour and font records must match their size exactly.
  return r && r->lStructSize >= kFileRecordSize && r->lpstrFile && r->nMaxFile > 0;
}

bool colorRecordUsable(const CHOOSECOLORA* r) { return r && r->lStructSize == kColorRecordSize; }

bool fontRecordUsable(const CHOOSEFONTA* r) { return r && r->lStructSize == kFontRecordSize && r->lpLogFont; }

bool putText(char* buffer, std::size_t size, std::string_view text) {
  // The extra byte is the NUL: 259 bytes of text need a buffer of 260.
  if (!buffer || size == 0 || text.size() + 1 > size) return false;
  std::memcpy(buffer, text.data(), text.size());
  buffer[text.size()] = '\0';
  return true;
}

void putFaceName(std::array<char, 32>& field, std::string_view face) {
  field.fill('\0');
  std::size_t n = std::min<std::size_t>(face.size(), field.size() - 1);
  while (n > 0 && n < face.size() && (static_cast<unsigned char>(face[n]) & 0xC0) == 0x80) --n;
  std::memcpy(field.data(), face.data(), n);
}

}  // namespace savepane::dialog_records
