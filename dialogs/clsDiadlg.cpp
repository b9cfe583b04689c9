/*
 * Runs the platform's file, folder, colour, font and about dialogs and keeps what the user chose.
 * For the first four, PrepareDialog fills a record from the shared settings, callWithRecord passes
 * it to a function held in platform_, and a successful result is copied into the members that hold
 * the answers. A missing active window comes back as an error, a dialog that yields no choice as
 * truth(false) with the earlier answer kept. The records are members, so a field PrepareDialog
 * does not set keeps what the previous call left there. Shell stands apart and starts a file
 * through the platform.
 */
#include "dialogs/clsDiadlg.h"

#include <algorithm>

#include "runtime/core/Convert.h"
#include "runtime/ui/Application.h"

namespace savepane {
namespace {

constexpr std::int32_t kMultiSelectFlags = OFN_EXPLORER | OFN_ALLOWMULTISELECT;

// Red takes the lowest byte, the order the colour dialog uses: rgb(0, 0, 128) is 0x800000, a dark
// blue.
constexpr std::uint32_t rgb(std::uint32_t r, std::uint32_t g, std::uint32_t b) { return r | (g << 8) | (b << 16); }

// The standard 16-colour palette, offered as the custom colours every time.
constexpr std::array<std::uint32_t, 16> kPalette = {
    rgb(0, 0, 0),       rgb(0, 0, 128),   rgb(0, 128, 0),   rgb(0, 128, 128),
    rgb(128, 0, 0),     rgb(128, 0, 128), rgb(128, 128, 0), rgb(192, 192, 192),
    rgb(128, 128, 128), rgb(0, 0, 255),   rgb(0, 255, 0),   rgb(0, 255, 255),
    rgb(255, 0, 0),     rgb(255, 0, 255), rgb(255, 255, 0), rgb(255, 255, 255),
};

bool hasText(const OptText& text) { return text && !text->empty(); }

}  // namespace

clsDiadlg::clsDiadlg() = default;
clsDiadlg::clsDiadlg(const DiadlgPlatform& platform) : platform_(platform) {}

std::optional<std::int32_t> clsDiadlg::OwnerWindow() const { return activeWindowHandle(); }

// Returns nullopt when the record is ready, and also for an unknown kind, which changes nothing.
// On an error some fields may already be written, so the record must not be used then.
std::optional<DiadlgError> clsDiadlg::PrepareDialog(int kind) {
  switch (kind) {
    case 1: {
      file_.Flags = flags_;
      std::u16string filter = filter_.value_or(u"");
      // "Text|*.txt" becomes "Text", NUL, "*.txt". The list's closing NULs are not added here:
      // callWithRecord does that.
      std::replace(filter.begin(), filter.end(), u'|', u'\0');
      file_.lpstrFilter = std::move(filter);
      const auto owner = OwnerWindow();
      if (!owner) return DiadlgError::NoActiveWindow;
      file_.hwndOwner = *owner;
      file_.hInstance = moduleInstance();
      file_.nMaxFile = MaxFileSize();
      file_.lStructSize = kFileRecordSize;
      // Has to come before the cast below, which would turn a negative size into a huge one.
      if (MaxFileSize() < 0) return DiadlgError::InvalidArgument;
      // A NUL takes one byte in UTF-8, so 260 of them give the platform a buffer of 260 bytes,
      // matching nMaxFile. The fresh text also wipes the previous choice.
      file_.lpstrFile = std::u16string(static_cast<std::size_t>(MaxFileSize()), u'\0');
      file_.lpstrInitialDir = initDir_;
      file_.lpstrDefExt = defExt_;
      file_.lpfnHook = hookProc_;
      // An empty title is not copied, since it would go out as a pointer to an empty text; a field
      // still at nullopt goes out as null.
      if (hasText(title_)) file_.lpstrTitle = title_;
      return std::nullopt;
    }
    case 2: {
      const auto owner = OwnerWindow();
      if (!owner) return DiadlgError::NoActiveWindow;
      folder_.hwndOwner = *owner;
      folder_.ulFlags = flags_;
      folder_.lpfn = hookProc_;
      if (hasText(title_)) folder_.lpszTitle = title_;
      return std::nullopt;
    }
    case 3: {
      // The platform writes edited custom colours through lpCustColors, so it gets a member array
      // that outlives the call and is refilled here.
      custColors_ = kPalette;
      color_.Flags = flags_;
      color_.lpfnHook = hookProc_;
      color_.lStructSize = kColorRecordSize;
      const auto owner = OwnerWindow();
      if (!owner) return DiadlgError::NoActiveWindow;
      color_.hwndOwner = *owner;
      color_.hInstance = moduleInstance();
      color_.lpCustColors = custColors_.data();
      return std::nullopt;
    }
    case 4: {
      // Zero flags would name no font source, so screen and printer fonts are both offered.
      fontRecord_.Flags = flags_ == 0 ? (CF_SCREENFONTS | CF_PRINTERFONTS) : flags_;
      fontRecord_.hInstance = moduleInstance();
      fontRecord_.lpfnHook = hookProc_;
      const auto owner = OwnerWindow();
      if (!owner) return DiadlgError::NoActiveWindow;
      fontRecord_.hwndOwner = *owner;
      fontRecord_.lStructSize = kFontRecordSize;
      return std::nullopt;
    }
    default:
      return std::nullopt;
  }
}

// Shortens text in place and returns a copy of it. An empty terminator cuts nothing; with
// appendSeparator "/home" becomes "/home/", while "/home/" stays as it is.
std::u16string clsDiadlg::CutAtTerminator(std::u16string& text, std::u16string_view terminator,
                                          bool appendSeparator) {
  const std::size_t at = terminator.empty() ? std::u16string::npos : text.find(terminator);
  if (at != std::u16string::npos) text.resize(at);
  if (appendSeparator && (text.empty() || text.back() != u'/')) text.push_back(u'/');
  return text;
}

DiadlgResult clsDiadlg::ShowOpen() {
  if (auto error = PrepareDialog(1)) return DiadlgResult::failure(*error);
  if (callWithRecord(file_, platform_.getOpenFileName) == 0) return DiadlgResult::truth(false);
  std::u16string& buffer = *file_.lpstrFile;
  // The double NUL must be cut first, because the second cut shortens the same buffer. From "dir",
  // NUL, "a", NUL, "b", NUL, NUL the list keeps all three names and single is "dir".
  const std::u16string list = CutAtTerminator(buffer, std::u16string_view(u"\0\0", 2), false);
  const std::u16string single = CutAtTerminator(buffer, std::u16string_view(u"\0", 1), false);
  fileName_ = (flags_ & kMultiSelectFlags) ? list : single;
  return DiadlgResult::truth(true);
}

DiadlgResult clsDiadlg::ShowSave() {
  if (auto error = PrepareDialog(1)) return DiadlgResult::failure(*error);
  if (callWithRecord(file_, platform_.getSaveFileName) == 0) return DiadlgResult::truth(false);
  std::u16string path = *file_.lpstrFile;
  fileName_ = CutAtTerminator(path, std::u16string_view(u"\0", 1), false);
  return DiadlgResult::truth(true);
}

DiadlgResult clsDiadlg::ShowFolder() {
  if (auto error = PrepareDialog(2)) return DiadlgResult::failure(*error);
  const std::int32_t itemList = callWithRecord(folder_, platform_.browseForFolder);
  if (itemList <= 0) return DiadlgResult::truth(false);
  std::string path(kMaxPath, '\0');
  const std::int32_t found = platform_.getPathFromIDList(itemList, path.data());
  // Freed before the result is looked at, so the list is released on both outcomes; path already
  // holds its own copy.
  platform_.freeIDList(itemList);
  std::u16string buffer = fromUtf8(path);
  CutAtTerminator(buffer, std::u16string_view(u"\0", 1), false);
  // A choice without a file-system path would come out as a lone "/", which
  // here names the root folder: it counts as no choice.
  if (found == 0 || buffer.empty()) return DiadlgResult::truth(false);
  folderName_ = CutAtTerminator(buffer, {}, true);
  return DiadlgResult::truth(true);
}

DiadlgResult clsDiadlg::ShowColor() {
  if (auto error = PrepareDialog(3)) return DiadlgResult::failure(*error);
  if (callWithRecord(color_, platform_.chooseColor) == 0) return DiadlgResult::truth(false);
  rgbColor_ = color_.rgbResult;
  return DiadlgResult::truth(true);
}

DiadlgResult clsDiadlg::ShowFont() {
  // callWithRecord passes this pointer on unchanged, so the platform writes the choice straight
  // into logFont_, which is read below.
  fontRecord_.lpLogFont = &logFont_;
  if (auto error = PrepareDialog(4)) return DiadlgResult::failure(*error);
  if (callWithRecord(fontRecord_, platform_.chooseFont) == 0) return DiadlgResult::truth(false);
  auto font = std::make_shared<StdFont>();
  font->Bold = logFont_.lfWeight >= 600;
  const auto& face = logFont_.lfFaceName;
  // The search stops at the array's end, so a face name that fills it without a NUL is still read
  // within bounds.
  font->Name = fromUtf8(std::string_view(face.data(), std::find(face.begin(), face.end(), '\0') - face.begin()));
  font->Italic = logFont_.lfItalic != 0;
  // The platform counts in tenths of a point: 120 means 12.0.
  font->Size = fontRecord_.iPointSize / 10.0;
  font->Strikethrough = logFont_.lfStrikeOut != 0;
  font->Underline = logFont_.lfUnderline != 0;
  font_ = std::move(font);
  rgbColor_ = fontRecord_.rgbColors;
  return DiadlgResult::truth(true);
}

// An empty name is replaced by the application's title and written back to the caller, even when
// the call then fails for want of an active window.
std::optional<DiadlgError> clsDiadlg::ShowAbout(std::u16string* szAppName, std::u16string_view szStuff,
                                                std::int32_t hIcon) {
  std::u16string name = szAppName ? *szAppName : std::u16string();
  if (name.empty()) {
    name = applicationTitle();
    if (szAppName) *szAppName = name;
  }
  const auto owner = OwnerWindow();
  if (!owner) return DiadlgError::NoActiveWindow;
  platform_.shellAbout(*owner, toUtf8(name).c_str(), toUtf8(szStuff).c_str(), hIcon);
  return std::nullopt;
}

std::int32_t clsDiadlg::Shell(std::u16string_view sFile, std::int32_t hwnd, std::int32_t nShow,
                              std::u16string_view lpOperation, std::u16string_view lpParam,
                              std::u16string_view lpWorkDir) {
  const std::string operation = toUtf8(lpOperation), file = toUtf8(sFile), param = toUtf8(lpParam),
                    dir = toUtf8(lpWorkDir);
  return platform_.shellExecute(hwnd, operation.c_str(), file.c_str(), param.c_str(), dir.c_str(), nShow);
}

}  // namespace savepane
