#include "dialogs/DialogRecords.h"

#include <algorithm>
#include <string_view>

#include "runtime/core/Convert.h"

namespace savepane {
namespace {

// One text field on its way to the platform and back. The bytes stay alive
// for the call; a field that holds no text goes out as a null pointer.
class AnsiField {
 public:
  // listEnd adds a NUL behind the text's own terminator, which ends a list of
  // NUL-separated texts. capacity pads a buffer that the platform fills with
  // a fixed-size result.
  explicit AnsiField(const OptText& text, bool listEnd = false, std::size_t capacity = 0) {
    if (!text) return;
    bytes_ = toUtf8(*text);
    if (bytes_->size() < capacity) bytes_->resize(capacity, '\0');
    length_ = bytes_->size();
    if (listEnd) bytes_->push_back('\0');
  }
  char* ptr() { return bytes_ ? bytes_->data() : nullptr; }
  // How many bytes the platform may write: never past the buffer.
  std::int32_t room(std::int32_t asked) const {
    if (!bytes_) return asked;
    return std::min<std::int32_t>(asked, static_cast<std::int32_t>(bytes_->size()));
  }
  OptText back() const {
    if (!bytes_) return std::nullopt;
    return fromUtf8(std::string_view(bytes_->data(), length_));
  }

 private:
  std::optional<std::string> bytes_;
  std::size_t length_ = 0;
};


}  // namespace

std::int32_t callWithRecord(FileRecord& r, std::int32_t (*fn)(OPENFILENAMEA*)) {
  AnsiField filter(r.lpstrFilter, true), custom(r.lpstrCustomFilter), file(r.lpstrFile),
      fileTitle(r.lpstrFileTitle), initialDir(r.lpstrInitialDir), title(r.lpstrTitle), defExt(r.lpstrDefExt),
      templ(r.lpTemplateName);
  OPENFILENAMEA a;
  a.lStructSize = r.lStructSize;
  a.hwndOwner = r.hwndOwner;
  a.hInstance = r.hInstance;
  a.lpstrFilter = filter.ptr();
  a.lpstrCustomFilter = custom.ptr();
  a.nMaxCustFilter = custom.room(r.nMaxCustFilter);
  a.nFilterIndex = r.nFilterIndex;
  a.lpstrFile = file.ptr();
  a.nMaxFile = file.room(r.nMaxFile);
  a.lpstrFileTitle = fileTitle.ptr();
  a.nMaxFileTitle = fileTitle.room(r.nMaxFileTitle);
  a.lpstrInitialDir = initialDir.ptr();
  a.lpstrTitle = title.ptr();
  a.Flags = r.Flags;
  a.nFileOffset = r.nFileOffset;
  a.nFileExtension = r.nFileExtension;
  a.lpstrDefExt = defExt.ptr();
  a.lCustData = r.lCustData;
  a.lpfnHook = r.lpfnHook;
  a.lpTemplateName = templ.ptr();

  const std::int32_t result = fn(&a);

  // Buffer lengths stay the record's own: the platform never changes them.
  r.lStructSize = a.lStructSize;
  r.hwndOwner = a.hwndOwner;
  r.hInstance = a.hInstance;
  r.lpstrFilter = filter.back();
  r.lpstrCustomFilter = custom.back();
  r.nFilterIndex = a.nFilterIndex;
  r.lpstrFile = file.back();
  r.lpstrFileTitle = fileTitle.back();
  r.lpstrInitialDir = initialDir.back();
  r.lpstrTitle = title.back();
  r.Flags = a.Flags;
  r.nFileOffset = a.nFileOffset;
  r.nFileExtension = a.nFileExtension;
  r.lpstrDefExt = defExt.back();
  r.lCustData = a.lCustData;
  r.lpfnHook = a.lpfnHook;
  r.lpTemplateName = templ.back();
  return result;
}

std::int32_t callWithRecord(FolderRecord& r, std::int32_t (*fn)(BROWSEINFOA*)) {
  AnsiField displayName(r.pszDisplayName, false, kMaxPath), title(r.lpszTitle);
  BROWSEINFOA a;
  a.hwndOwner = r.hwndOwner;
  a.pidlRoot = r.pidlRoot;
  a.pszDisplayName = displayName.ptr();
  a.lpszTitle = title.ptr();
  a.ulFlags = r.ulFlags;
  a.lpfn = r.lpfn;
  a.lParam = r.lParam;
  a.iImage = r.iImage;

  const std::int32_t result = fn(&a);

  r.hwndOwner = a.hwndOwner;
  r.pidlRoot = a.pidlRoot;
  r.pszDisplayName = displayName.back();
  r.lpszTitle = title.back();
  r.ulFlags = a.ulFlags;
  r.lpfn = a.lpfn;
  r.lParam = a.lParam;
  r.iImage = a.iImage;
  return result;
}

std::int32_t callWithRecord(ColorRecord& r, std::int32_t (*fn)(CHOOSECOLORA*)) {
  AnsiField templ(r.lpTemplateName);
  CHOOSECOLORA a;
  a.lStructSize = r.lStructSize;
  a.hwndOwner = r.hwndOwner;
  a.hInstance = r.hInstance;
  a.rgbResult = r.rgbResult;
  a.lpCustColors = r.lpCustColors;
  a.Flags = r.Flags;
  a.lCustData = r.lCustData;
  a.lpfnHook = r.lpfnHook;
  a.lpTemplateName = templ.ptr();

  const std::int32_t result = fn(&a);

  r.lStructSize = a.lStructSize;
  r.hwndOwner = a.hwndOwner;
  r.hInstance = a.hInstance;
  r.rgbResult = a.rgbResult;
  r.Flags = a.Flags;
  r.lCustData = a.lCustData;
  r.lpfnHook = a.lpfnHook;
  r.lpTemplateName = templ.back();
  return result;
}

std::int32_t callWithRecord(FontRecord& r, std::int32_t (*fn)(CHOOSEFONTA*)) {
  AnsiField templ(r.lpTemplateName), style(r.lpszStyle);
  CHOOSEFONTA a;
  a.lStructSize = r.lStructSize;
  a.hwndOwner = r.hwndOwner;
  a.hDC = r.hDC;
  a.lpLogFont = r.lpLogFont;
  a.iPointSize = r.iPointSize;
  a.Flags = r.Flags;
  a.rgbColors = r.rgbColors;
  a.lCustData = r.lCustData;
  a.lpfnHook = r.lpfnHook;
  a.lpTemplateName = templ.ptr();
  a.hInstance = r.hInstance;
  a.lpszStyle = style.ptr();
  a.nFontType = r.nFontType;
  a.nSizeMin = r.nSizeMin;
  a.nSizeMax = r.nSizeMax;

  const std::int32_t result = fn(&a);

  r.lStructSize = a.lStructSize;
  r.hwndOwner = a.hwndOwner;
  r.hDC = a.hDC;
  r.iPointSize = a.iPointSize;
  r.Flags = a.Flags;
  r.rgbColors = a.rgbColors;
  r.lCustData = a.lCustData;
  r.lpfnHook = a.lpfnHook;
  r.lpTemplateName = templ.back();
  r.hInstance = a.hInstance;
  r.lpszStyle = style.back();
  r.nFontType = a.nFontType;
  r.nSizeMin = a.nSizeMin;
  r.nSizeMax = a.nSizeMax;
  return result;
}

}  // namespace savepane
