#pragma once
// The standard dialogs under their Windows names. The Qt backend realises
// them on Qt's own (non-native) dialogs so they behave the same on every
// desktop and under a headless run; the Win32 backend calls the system's. Each function takes its record in the "ANSI" form: texts are
// NUL-terminated UTF-8, numbers as the fields' meanings say. Window handles
// are the runtime's (WindowHandles.h). Each call is modal and returns when
// the user closes the dialog. UI thread only.
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

namespace savepane {

// Record sizes of the platform's ANSI forms, which callers put in
// lStructSize, and the longest path a fixed path buffer holds.
inline constexpr std::int32_t kFileRecordSize = 76;
inline constexpr std::int32_t kColorRecordSize = 36;
inline constexpr std::int32_t kFontRecordSize = 60;
inline constexpr std::size_t kMaxPath = 260;

// File dialogs: flags of the file record.
inline constexpr std::int32_t OFN_OVERWRITEPROMPT = 0x2;
inline constexpr std::int32_t OFN_HIDEREADONLY = 0x4;
inline constexpr std::int32_t OFN_ALLOWMULTISELECT = 0x200;
inline constexpr std::int32_t OFN_PATHMUSTEXIST = 0x800;
inline constexpr std::int32_t OFN_FILEMUSTEXIST = 0x1000;
inline constexpr std::int32_t OFN_EXPLORER = 0x80000;

struct OPENFILENAMEA {
  std::int32_t lStructSize = 0;
  std::int32_t hwndOwner = 0;
  std::int32_t hInstance = 0;
  const char* lpstrFilter = nullptr;  // pairs of description, pattern; ends with an empty text
  char* lpstrCustomFilter = nullptr;
  std::int32_t nMaxCustFilter = 0;
  std::int32_t nFilterIndex = 0;  // 1-based; read and written back
  char* lpstrFile = nullptr;      // buffer of nMaxFile bytes, receives the choice
  std::int32_t nMaxFile = 0;
  char* lpstrFileTitle = nullptr;  // optional buffer for the file's name alone
  std::int32_t nMaxFileTitle = 0;
  const char* lpstrInitialDir = nullptr;
  const char* lpstrTitle = nullptr;
  std::int32_t Flags = 0;
  std::int16_t nFileOffset = 0;     // byte offset of the name in lpstrFile
  std::int16_t nFileExtension = 0;  // byte offset of the extension, 0 when none
  const char* lpstrDefExt = nullptr;
  std::int32_t lCustData = 0;
  std::int32_t lpfnHook = 0;  // kept, never called: Qt's dialogs take no hooks
  const char* lpTemplateName = nullptr;
  // Not in the platform's record: when given, a backend whose system hands
  // back UTF-16 (Win32) leaves the choice here too, as lpstrFile gets it. A
  // path that goes on to a file call then never passes through UTF-8 (on
  // Windows a name need not be valid UTF-16, which UTF-8 cannot carry). Qt's
  // choice is UTF-8 already (the file system's bytes) and comes in
  // lpstrFile alone.
  std::u16string* lpstrFileWide = nullptr;
};

// Folder picker.
inline constexpr std::int32_t BIF_RETURNONLYFSDIRS = 0x1;

struct BROWSEINFOA {
  std::int32_t hwndOwner = 0;
  std::int32_t pidlRoot = 0;          // 0: start at the top of the tree (the home folder here)
  char* pszDisplayName = nullptr;     // optional buffer of 260 bytes for the chosen folder's name
  const char* lpszTitle = nullptr;
  std::int32_t ulFlags = 0;
  std::int32_t lpfn = 0;
  std::int32_t lParam = 0;
  std::int32_t iImage = 0;
};

// Colour picker.
inline constexpr std::int32_t CC_RGBINIT = 0x1;

struct CHOOSECOLORA {
  std::int32_t lStructSize = 0;
  std::int32_t hwndOwner = 0;
  std::int32_t hInstance = 0;
  std::uint32_t rgbResult = 0;              // 0x00BBGGRR
  std::uint32_t* lpCustColors = nullptr;    // 16 colours, offered and written back
  std::int32_t Flags = 0;
  std::int32_t lCustData = 0;
  std::int32_t lpfnHook = 0;
  const char* lpTemplateName = nullptr;
};

// Font picker.
inline constexpr std::int32_t CF_SCREENFONTS = 0x1;
inline constexpr std::int32_t CF_PRINTERFONTS = 0x2;
inline constexpr std::int32_t CF_INITTOLOGFONTSTRUCT = 0x40;
inline constexpr std::int32_t CF_FIXEDPITCHONLY = 0x4000;
inline constexpr std::int32_t CF_SCALABLEONLY = 0x20000;

inline constexpr std::int32_t BOLD_FONTTYPE = 0x100;
inline constexpr std::int32_t ITALIC_FONTTYPE = 0x200;
inline constexpr std::int32_t REGULAR_FONTTYPE = 0x400;
inline constexpr std::int32_t SCREEN_FONTTYPE = 0x2000;

struct LOGFONTA {
  std::int32_t lfHeight = 0;  // negative: character height in pixels
  std::int32_t lfWidth = 0;
  std::int32_t lfEscapement = 0;
  std::int32_t lfOrientation = 0;
  std::int32_t lfWeight = 0;  // 100 to 900, 400 normal, 700 bold
  std::uint8_t lfItalic = 0;
  std::uint8_t lfUnderline = 0;
  std::uint8_t lfStrikeOut = 0;
  std::uint8_t lfCharSet = 0;
  std::uint8_t lfOutPrecision = 0;
  std::uint8_t lfClipPrecision = 0;
  std::uint8_t lfQuality = 0;
  std::uint8_t lfPitchAndFamily = 0;
  std::array<char, 32> lfFaceName{};  // NUL-terminated

  bool operator==(const LOGFONTA&) const = default;
};

struct CHOOSEFONTA {
  std::int32_t lStructSize = 0;
  std::int32_t hwndOwner = 0;
  std::int32_t hDC = 0;
  LOGFONTA* lpLogFont = nullptr;  // read with CF_INITTOLOGFONTSTRUCT, receives the choice
  std::int32_t iPointSize = 0;    // tenths of a point
  std::int32_t Flags = 0;
  std::uint32_t rgbColors = 0;
  std::int32_t lCustData = 0;
  std::int32_t lpfnHook = 0;
  const char* lpTemplateName = nullptr;
  std::int32_t hInstance = 0;
  char* lpszStyle = nullptr;
  std::int16_t nFontType = 0;
  std::int32_t nSizeMin = 0;
  std::int32_t nSizeMax = 0;
};

// Nonzero when the user chose; zero on cancel, on a bad record, or when the
// choice does not fit the record's file buffer.
std::int32_t GetOpenFileNameA(OPENFILENAMEA* record);
std::int32_t GetSaveFileNameA(OPENFILENAMEA* record);
std::int32_t ChooseColorA(CHOOSECOLORA* record);
std::int32_t ChooseFontA(CHOOSEFONTA* record);

// Returns an item list for the chosen folder (a positive number), or 0.
std::int32_t SHBrowseForFolder(BROWSEINFOA* record);
// Writes the item's path, NUL-terminated, into a 260-byte buffer; nonzero on
// success. An unknown item or a path that does not fit leaves "" and gives 0.
std::int32_t SHGetPathFromIDListA(std::int32_t itemList, char* path);
// Releases an item list; unknown ones are ignored.
void ILFree(std::int32_t itemList);

// The about box: szApp may hold "title#first line"; szOtherStuff is shown
// below. hIcon 0 shows the application's icon. Returns nonzero once closed.
std::int32_t ShellAboutA(std::int32_t hWnd, const char* szApp, const char* szOtherStuff,
                         std::int32_t hIcon);

}  // namespace savepane
