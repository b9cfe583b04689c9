#include "runtime/ui/CommonDialogs.h"

#include "runtime/core/Convert.h"
#include "runtime/ui/win32/HandleValue.h"

#include <commdlg.h>
#include <shellapi.h>
#include <shlobj.h>
// The interface's folder chooser has this name; the system's is the W call.
#undef SHBrowseForFolder

#include <algorithm>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "runtime/ui/common/DialogRecords.h"
#include "runtime/ui/win32/ComApartment.h"
#include "runtime/ui/win32/LateBound.h"
#include "runtime/ui/win32/Wide.h"

namespace savepane {
namespace {

using win32::handleFromValue;
using namespace dialog_records;

bool isEmpty(const char* text) { return text == nullptr || *text == '\0'; }

std::wstring wideOf(const char* text) { return isEmpty(text) ? std::wstring() : win32::wide(fromUtf8(text)); }

// A null for no text, as the system reads an absent field.
const wchar_t* fieldOf(const std::wstring& text) { return text.empty() ? nullptr : text.c_str(); }

std::string utf8Of(std::wstring_view text) { return toUtf8(std::u16string(text.begin(), text.end())); }

// A list of NUL-terminated texts ending with an empty one, as the filter
// field holds it, in UTF-16 with the same layout.
std::wstring wideList(const char* list) {
  std::wstring out;
  if (!list) return out;
  for (const char* p = list; *p != '\0'; p += std::strlen(p) + 1) {
    out += wideOf(p);
    out.push_back(L'\0');
  }
  if (!out.empty()) out.push_back(L'\0');
  return out;
}

// The UTF-8 byte offset of a UTF-16 offset into the same text.
std::int16_t utf8Offset(const std::vector<wchar_t>& text, std::size_t offset) {
  offset = std::min(offset, text.size());
  return static_cast<std::int16_t>(utf8Of(std::wstring_view(text.data(), offset)).size());
}

// The flags whose fields (hooks, templates) hold pointers the record's
// 32-bit numbers cannot carry.
constexpr DWORD kFileHookFlags = OFN_ENABLEHOOK | OFN_ENABLETEMPLATE | OFN_ENABLETEMPLATEHANDLE;
constexpr DWORD kColorHookFlags = CC_ENABLEHOOK | CC_ENABLETEMPLATE | CC_ENABLETEMPLATEHANDLE;
constexpr DWORD kFontHookFlags = CF_ENABLEHOOK | CF_ENABLETEMPLATE | CF_ENABLETEMPLATEHANDLE | CF_USESTYLE;

std::int32_t runFileDialog(OPENFILENAMEA* r, bool save) {
  if (!fileRecordUsable(r)) return 0;
  const bool multi = (r->Flags & OFN_ALLOWMULTISELECT) != 0;
  win32::joinComApartment();

  const std::wstring filter = wideList(r->lpstrFilter);
  const std::wstring initialDir = wideOf(r->lpstrInitialDir);
  const std::wstring title = wideOf(r->lpstrTitle);
  std::wstring defaultExtension = wideOf(r->lpstrDefExt);
  defaultExtension.erase(0, defaultExtension.find_first_not_of(L'.'));

  // As many UTF-16 units as the record has bytes: whatever fits the
  // record's UTF-8 buffer fits here, since no character takes more units
  // than bytes. What the buffer holds before its first NUL is offered.
  const std::size_t capacity = static_cast<std::size_t>(r->nMaxFile);
  std::vector<wchar_t> file(capacity, L'\0');
  const std::wstring offered = win32::wide(fromUtf8(std::string_view(r->lpstrFile, strnlen(r->lpstrFile, capacity))));
  std::copy_n(offered.begin(), std::min(offered.size(), capacity - 1), file.begin());
  std::vector<wchar_t> fileTitle(r->lpstrFileTitle && r->nMaxFileTitle > 0 ? r->nMaxFileTitle : 0, L'\0');

  OPENFILENAMEW w{};
  w.lStructSize = sizeof(w);
  w.hwndOwner = handleFromValue<HWND>(r->hwndOwner);
  w.lpstrFilter = fieldOf(filter);
  w.nFilterIndex = static_cast<DWORD>(std::max(r->nFilterIndex, 0));
  w.lpstrFile = file.data();
  w.nMaxFile = static_cast<DWORD>(capacity);
  w.lpstrFileTitle = fileTitle.empty() ? nullptr : fileTitle.data();
  w.nMaxFileTitle = static_cast<DWORD>(fileTitle.size());
  w.lpstrInitialDir = fieldOf(initialDir);
  w.lpstrTitle = fieldOf(title);
  // Explorer style always: several names then come NUL-separated and in
  // full, never as a space-separated list of short names.
  w.Flags = (static_cast<DWORD>(r->Flags) & ~kFileHookFlags) | OFN_EXPLORER;
  w.lpstrDefExt = fieldOf(defaultExtension);
  static auto* const saveName = win32::lateBound<decltype(::GetSaveFileNameW)>(L"comdlg32.dll", "GetSaveFileNameW");
  static auto* const openName = win32::lateBound<decltype(::GetOpenFileNameW)>(L"comdlg32.dll", "GetOpenFileNameW");
  auto* const ask = save ? saveName : openName;
  if (!ask || !ask(&w)) return 0;

  // One name ends at its NUL; several (folder, NUL, each name, NUL) at the
  // second NUL in a row, which the record gets as well.
  std::size_t end = 0;
  while (end < capacity && file[end] != L'\0') ++end;
  if (multi)
    while (end + 1 < capacity && file[end + 1] != L'\0')
      for (++end; end < capacity && file[end] != L'\0';) ++end;
  std::string content = utf8Of(std::wstring_view(file.data(), end));
  if (multi) content.push_back('\0');
  // A choice that does not fit the buffer is a failure, not a cut path.
  if (!putText(r->lpstrFile, capacity, content)) return 0;
  if (r->lpstrFileWide) {
    r->lpstrFileWide->assign(file.begin(), file.begin() + static_cast<std::ptrdiff_t>(end));
    if (multi) r->lpstrFileWide->push_back(u'\0');
  }

  r->nFileOffset = utf8Offset(file, w.nFileOffset);
  r->nFileExtension = w.nFileExtension == 0 ? 0 : utf8Offset(file, w.nFileExtension);
  if (!fileTitle.empty())
    putText(r->lpstrFileTitle, fileTitle.size(), utf8Of(std::wstring_view(fileTitle.data())));
  if (w.lpstrFilter) r->nFilterIndex = static_cast<std::int32_t>(w.nFilterIndex);
  return 1;
}

// The folder chooser's item lists behind the numbers the interface hands
// out (the system's are pointers).
std::map<std::int32_t, PIDLIST_ABSOLUTE>& itemLists() {
  static std::map<std::int32_t, PIDLIST_ABSOLUTE> lists;
  return lists;
}

PIDLIST_ABSOLUTE itemListOf(std::int32_t id) {
  const auto found = itemLists().find(id);
  return found == itemLists().end() ? nullptr : found->second;
}

BOOL CALLBACK noteFirstIcon(HMODULE, LPCWSTR, LPWSTR name, LONG_PTR found) {
  *reinterpret_cast<LPCWSTR*>(found) = name;
  return FALSE;
}

// The icon the owner's window shows, else the program file's first one;
// null leaves the system's own.
HICON applicationIcon(HWND owner) {
  if (HWND top = owner ? ::GetAncestor(owner, GA_ROOT) : nullptr) {
    if (auto icon = reinterpret_cast<HICON>(::SendMessageW(top, WM_GETICON, ICON_BIG, 0))) return icon;
    if (auto icon = reinterpret_cast<HICON>(::GetClassLongPtrW(top, GCLP_HICON))) return icon;
  }
  const HMODULE module = ::GetModuleHandleW(nullptr);
  LPCWSTR name = nullptr;
  ::EnumResourceNamesW(module, RT_GROUP_ICON, noteFirstIcon, reinterpret_cast<LONG_PTR>(&name));
  if (!name) return nullptr;
  // Shared: the system keeps it, nothing here destroys it.
  return static_cast<HICON>(::LoadImageW(module, name, IMAGE_ICON, 0, 0, LR_DEFAULTSIZE | LR_SHARED));
}

}  // namespace

std::int32_t GetOpenFileNameA(OPENFILENAMEA* record) { return runFileDialog(record, false); }
std::int32_t GetSaveFileNameA(OPENFILENAMEA* record) { return runFileDialog(record, true); }

std::int32_t ChooseColorA(CHOOSECOLORA* r) {
  if (!colorRecordUsable(r)) return 0;
  // The system's dialog needs its table of 16 custom colours.
  COLORREF custom[16];
  std::fill(std::begin(custom), std::end(custom), RGB(255, 255, 255));
  if (r->lpCustColors) std::copy_n(r->lpCustColors, 16, custom);
  CHOOSECOLORW w{};
  w.lStructSize = sizeof(w);
  w.hwndOwner = handleFromValue<HWND>(r->hwndOwner);
  w.rgbResult = r->rgbResult;
  w.lpCustColors = custom;
  w.Flags = static_cast<DWORD>(r->Flags) & ~kColorHookFlags;
  static auto* const choose = win32::lateBound<decltype(::ChooseColorW)>(L"comdlg32.dll", "ChooseColorW");
  if (!choose || !choose(&w)) return 0;
  if (r->lpCustColors) std::copy_n(custom, 16, r->lpCustColors);
  r->rgbResult = w.rgbResult;
  return 1;
}

std::int32_t ChooseFontA(CHOOSEFONTA* r) {
  if (!fontRecordUsable(r)) return 0;
  LOGFONTA& lf = *r->lpLogFont;
  LOGFONTW font{};
  font.lfHeight = lf.lfHeight;
  font.lfWidth = lf.lfWidth;
  font.lfEscapement = lf.lfEscapement;
  font.lfOrientation = lf.lfOrientation;
  font.lfWeight = lf.lfWeight;
  font.lfItalic = lf.lfItalic;
  font.lfUnderline = lf.lfUnderline;
  font.lfStrikeOut = lf.lfStrikeOut;
  font.lfCharSet = lf.lfCharSet;
  font.lfOutPrecision = lf.lfOutPrecision;
  font.lfClipPrecision = lf.lfClipPrecision;
  font.lfQuality = lf.lfQuality;
  font.lfPitchAndFamily = lf.lfPitchAndFamily;
  const std::wstring face = win32::wide(fromUtf8(std::string_view(lf.lfFaceName.data(), strnlen(lf.lfFaceName.data(), lf.lfFaceName.size()))));
  std::copy_n(face.begin(), std::min<std::size_t>(face.size(), LF_FACESIZE - 1), font.lfFaceName);

  CHOOSEFONTW w{};
  w.lStructSize = sizeof(w);
  w.hwndOwner = handleFromValue<HWND>(r->hwndOwner);
  w.hDC = handleFromValue<HDC>(r->hDC);
  w.lpLogFont = &font;
  w.iPointSize = r->iPointSize;
  w.Flags = static_cast<DWORD>(r->Flags) & ~kFontHookFlags;
  w.rgbColors = r->rgbColors;
  w.nSizeMin = r->nSizeMin;
  w.nSizeMax = r->nSizeMax;
  static auto* const choose = win32::lateBound<decltype(::ChooseFontW)>(L"comdlg32.dll", "ChooseFontW");
  if (!choose || !choose(&w)) return 0;

  lf = LOGFONTA{};
  lf.lfHeight = font.lfHeight;
  lf.lfWidth = font.lfWidth;
  lf.lfEscapement = font.lfEscapement;
  lf.lfOrientation = font.lfOrientation;
  lf.lfWeight = font.lfWeight;
  lf.lfItalic = font.lfItalic;
  lf.lfUnderline = font.lfUnderline;
  lf.lfStrikeOut = font.lfStrikeOut;
  lf.lfCharSet = font.lfCharSet;
  lf.lfOutPrecision = font.lfOutPrecision;
  lf.lfClipPrecision = font.lfClipPrecision;
  lf.lfQuality = font.lfQuality;
  lf.lfPitchAndFamily = font.lfPitchAndFamily;
  putFaceName(lf.lfFaceName, utf8Of(std::wstring_view(font.lfFaceName, wcsnlen(font.lfFaceName, LF_FACESIZE))));
  r->iPointSize = w.iPointSize;
  r->rgbColors = w.rgbColors;
  r->nFontType = static_cast<std::int16_t>(w.nFontType);
  return 1;
}

std::int32_t SHBrowseForFolder(BROWSEINFOA* r) {
  if (!r) return 0;
  win32::joinComApartment();
  const std::wstring title = wideOf(r->lpszTitle);
  wchar_t displayName[MAX_PATH] = {};
  BROWSEINFOW w{};
  w.hwndOwner = handleFromValue<HWND>(r->hwndOwner);
  w.pidlRoot = itemListOf(r->pidlRoot);
  w.pszDisplayName = displayName;
  w.lpszTitle = fieldOf(title);
  w.ulFlags = static_cast<UINT>(r->ulFlags);
  const PIDLIST_ABSOLUTE chosen = ::SHBrowseForFolderW(&w);
  if (!chosen) return 0;
  if (r->pszDisplayName) putText(r->pszDisplayName, kMaxPath, utf8Of(displayName));
  r->iImage = w.iImage;
  static std::int32_t last = 0;
  const std::int32_t id = ++last;
  itemLists()[id] = chosen;
  return id;
}

std::int32_t SHGetPathFromIDListA(std::int32_t itemList, char* path) {
  if (!path) return 0;
  path[0] = '\0';
  const PIDLIST_ABSOLUTE list = itemListOf(itemList);
  wchar_t wide[MAX_PATH] = {};
  if (!list || !::SHGetPathFromIDListW(list, wide)) return 0;
  return putText(path, kMaxPath, utf8Of(wide)) ? 1 : 0;
}

void ILFree(std::int32_t itemList) {
  const auto found = itemLists().find(itemList);
  if (found == itemLists().end()) return;
  ::ILFree(found->second);
  itemLists().erase(found);
}

std::int32_t ShellAboutA(std::int32_t hWnd, const char* szApp, const char* szOtherStuff, std::int32_t hIcon) {
  const HWND owner = handleFromValue<HWND>(hWnd);
  const std::wstring app = wideOf(szApp), other = wideOf(szOtherStuff);
  const HICON icon = hIcon ? handleFromValue<HICON>(hIcon) : applicationIcon(owner);
  return ::ShellAboutW(owner, app.c_str(), fieldOf(other), icon);
}

}  // namespace savepane
