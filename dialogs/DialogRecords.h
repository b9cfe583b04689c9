#pragma once
// The dialog wrapper's own records: the fields of the platform's records with
// their texts in UTF-16, "no text" (nullopt) kept apart from the empty text.
// Each call converts a record to its UTF-8 form, lets the platform fill it,
// and converts every field back, so all outputs land in the record.
#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "runtime/ui/CommonDialogs.h"

namespace savepane {

using OptText = std::optional<std::u16string>;

struct FileRecord {
  std::int32_t lStructSize = 0;
  std::int32_t hwndOwner = 0;
  std::int32_t hInstance = 0;
  OptText lpstrFilter;  // NUL-separated pairs; the list's closing NULs are added on the way out
  OptText lpstrCustomFilter;
  std::int32_t nMaxCustFilter = 0;
  std::int32_t nFilterIndex = 0;
  OptText lpstrFile;
  std::int32_t nMaxFile = 0;
  OptText lpstrFileTitle;
  std::int32_t nMaxFileTitle = 0;
  OptText lpstrInitialDir;
  OptText lpstrTitle;
  std::int32_t Flags = 0;
  std::int16_t nFileOffset = 0;
  std::int16_t nFileExtension = 0;
  OptText lpstrDefExt;
  std::int32_t lCustData = 0;
  std::int32_t lpfnHook = 0;
  OptText lpTemplateName;
};

struct FolderRecord {
  std::int32_t hwndOwner = 0;
  std::int32_t pidlRoot = 0;
  OptText pszDisplayName;
  OptText lpszTitle;
  std::int32_t ulFlags = 0;
  std::int32_t lpfn = 0;
  std::int32_t lParam = 0;
  std::int32_t iImage = 0;
};

struct ColorRecord {
  std::int32_t lStructSize = 0;
  std::int32_t hwndOwner = 0;
  std::int32_t hInstance = 0;
  std::uint32_t rgbResult = 0;
  std::uint32_t* lpCustColors = nullptr;
  std::int32_t Flags = 0;
  std::int32_t lCustData = 0;
  std::int32_t lpfnHook = 0;
  OptText lpTemplateName;
};

// The font description has no text field but the face name's bytes, which
// stay in the platform's form (UTF-8 here) until the wrapper reads them.
struct FontRecord {
  std::int32_t lStructSize = 0;
  std::int32_t hwndOwner = 0;
  std::int32_t hDC = 0;
  LOGFONTA* lpLogFont = nullptr;
  std::int32_t iPointSize = 0;
  std::int32_t Flags = 0;
  std::uint32_t rgbColors = 0;
  std::int32_t lCustData = 0;
  std::int32_t lpfnHook = 0;
  OptText lpTemplateName;
  std::int32_t hInstance = 0;
  OptText lpszStyle;
  std::int16_t nFontType = 0;
  std::int32_t nSizeMin = 0;
  std::int32_t nSizeMax = 0;
};

// Calls fn with the record in its UTF-8 form and brings every field back.
// The filter list goes out followed by two NULs, which end it.
std::int32_t callWithRecord(FileRecord& record, std::int32_t (*fn)(OPENFILENAMEA*));
std::int32_t callWithRecord(FolderRecord& record, std::int32_t (*fn)(BROWSEINFOA*));
std::int32_t callWithRecord(ColorRecord& record, std::int32_t (*fn)(CHOOSECOLORA*));
std::int32_t callWithRecord(FontRecord& record, std::int32_t (*fn)(CHOOSEFONTA*));

}  // namespace savepane
