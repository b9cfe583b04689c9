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

// The numbers and handles that travel both ways, each record's listed once
// for the trip out and the trip back. Texts, buffer lengths and pointers the
// platform only reads go out by hand.
template <class Move>
void twoWayFields(FileRecord& r, OPENFILENAMEA& a, Move move) {
  move(r.lStructSize, a.lStructSize);
  move(r.hwndOwner, a.hwndOwner);
  move(r.hInstance, a.hInstance);
  move(r.nFilterIndex, a.nFilterIndex);
  move(r.Flags, a.Flags);
  move(r.nFileOffset, a.nFileOffset);
  move(r.nFileExtension, a.nFileExtension);
  move(r.lCustData, a.lCustData);
  move(r.lpfnHook, a.lpfnHook);
}

template <class Move>
void twoWayFields(FolderRecord& r, BROWSEINFOA& a, Move move) {
  move(r.hwndOwner, a.hwndOwner);
  move(r.pidlRoot, a.pidlRoot);
  move(r.ulFlags, a.ulFlags);
  move(r.lpfn, a.lpfn);
  move(r.lParam, a.lParam);
  move(r.iImage, a.iImage);
}

template <class Move>
void twoWayFields(ColorRecord& r, CHOOSECOLORA& a, Move move) {
  move(r.lStructSize, a.lStructSize);
  move(r.hwndOwner, a.hwndOwner);
  move(r.hInstance, a.hInstance);
  move(r.rgbResult, a.rgbResult);
  move(r.Flags, a.Flags);
  move(r.lCustData, a.lCustData);
  move(r.lpfnHook, a.lpfnHook);
}

template <class Move>
void twoWayFields(FontRecord& r, CHOOSEFONTA& a, Move move) {
  move(r.lStructSize, a.lStructSize);
  move(r.hwndOwner, a.hwndOwner);
  move(r.hDC, a.hDC);
  move(r.iPointSize, a.iPointSize);
  move(r.Flags, a.Flags);
  move(r.rgbColors, a.rgbColors);
  move(r.lCustData, a.lCustData);
  move(r.lpfnHook, a.lpfnHook);
  move(r.hInstance, a.hInstance);
  move(r.nFontType, a.nFontType);
  move(r.nSizeMin, a.nSizeMin);
  move(r.nSizeMax, a.nSizeMax);
}

constexpr auto kOut = [](const auto& mine, auto& theirs) { theirs = mine; };
constexpr auto kBack = [](auto& mine, const auto& theirs) { mine = theirs; };

}  // namespace

std::int32_t callWithRecord(FileRecord& r, std::int32_t (*fn)(OPENFILENAMEA*)) {
  AnsiField filter(r.lpstrFilter, true), custom(r.lpstrCustomFilter), file(r.lpstrFile),
      fileTitle(r.lpstrFileTitle), initialDir(r.lpstrInitialDir), title(r.lpstrTitle), defExt(r.lpstrDefExt),
      templ(r.lpTemplateName);
  OPENFILENAMEA a;
  twoWayFields(r, a, kOut);
  a.lpstrFilter = filter.ptr();
  a.lpstrCustomFilter = custom.ptr();
  a.nMaxCustFilter = custom.room(r.nMaxCustFilter);
  a.lpstrFile = file.ptr();
  a.nMaxFile = file.room(r.nMaxFile);
  a.lpstrFileTitle = fileTitle.ptr();
  a.nMaxFileTitle = fileTitle.room(r.nMaxFileTitle);
  a.lpstrInitialDir = initialDir.ptr();
  a.lpstrTitle = title.ptr();
  a.lpstrDefExt = defExt.ptr();
  a.lpTemplateName = templ.ptr();
  std::u16string chosen;
  a.lpstrFileWide = &chosen;

  const std::int32_t result = fn(&a);

  // Buffer lengths stay the record's own: the platform never changes them.
  twoWayFields(r, a, kBack);
  r.lpstrFilter = filter.back();
  r.lpstrCustomFilter = custom.back();
  r.lpstrFile = file.back();
  // The choice as the platform gave it, where it did, padded with NULs as
  // the buffer is: a path need not survive the trip through UTF-8.
  if (result != 0 && !chosen.empty() && r.lpstrFile) {
    chosen.resize(std::max(chosen.size() + 1, r.lpstrFile->size()), u'\0');
    r.lpstrFile = std::move(chosen);
  }
  r.lpstrFileTitle = fileTitle.back();
  r.lpstrInitialDir = initialDir.back();
  r.lpstrTitle = title.back();
  r.lpstrDefExt = defExt.back();
  r.lpTemplateName = templ.back();
  return result;
}

std::int32_t callWithRecord(FolderRecord& r, std::int32_t (*fn)(BROWSEINFOA*)) {
  AnsiField displayName(r.pszDisplayName, false, kMaxPath), title(r.lpszTitle);
  BROWSEINFOA a;
  twoWayFields(r, a, kOut);
  a.pszDisplayName = displayName.ptr();
  a.lpszTitle = title.ptr();

  const std::int32_t result = fn(&a);

  twoWayFields(r, a, kBack);
  r.pszDisplayName = displayName.back();
  r.lpszTitle = title.back();
  return result;
}

std::int32_t callWithRecord(ColorRecord& r, std::int32_t (*fn)(CHOOSECOLORA*)) {
  AnsiField templ(r.lpTemplateName);
  CHOOSECOLORA a;
  twoWayFields(r, a, kOut);
  a.lpCustColors = r.lpCustColors;
  a.lpTemplateName = templ.ptr();

  const std::int32_t result = fn(&a);

  twoWayFields(r, a, kBack);
  r.lpTemplateName = templ.back();
  return result;
}

std::int32_t callWithRecord(FontRecord& r, std::int32_t (*fn)(CHOOSEFONTA*)) {
  AnsiField templ(r.lpTemplateName), style(r.lpszStyle);
  CHOOSEFONTA a;
  twoWayFields(r, a, kOut);
  a.lpLogFont = r.lpLogFont;
  a.lpTemplateName = templ.ptr();
  a.lpszStyle = style.ptr();

  const std::int32_t result = fn(&a);

  twoWayFields(r, a, kBack);
  r.lpTemplateName = templ.back();
  r.lpszStyle = style.back();
  return result;
}

}  // namespace savepane
