#include "dialogs/CommonDialog.h"

#include <algorithm>
#include <filesystem>

#include "runtime/core/Convert.h"
#include "runtime/ui/Application.h"

namespace savepane {
namespace {

constexpr std::int32_t kMultiSelectFlags = OFN_EXPLORER | OFN_ALLOWMULTISELECT;

// Red sits in the low byte and blue in the third: rgb(0, 0, 128) gives 0x00800000.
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

CommonDialog::CommonDialog() = default;
CommonDialog::CommonDialog(const DialogPlatform& platform) : platform_(platform) {}

std::optional<std::int32_t> CommonDialog::ownerWindow() const {
  if (owner_ != 0) return owner_;
  return activeWindowHandle();
}

// Fills the record for one kind of dialog, or names the error that prevents showing it. An error
// return does not roll back: fields assigned before it, such as the flags and the filter, keep
// their new values.
std::optional<DialogError> CommonDialog::prepareDialog(DialogKind kind) {
  switch (kind) {
    case DialogKind::File: {
      file_.Flags = flags_;
      std::u16string filter = filter_.value_or(u"");
      // Callers separate filter entries with "|", while the dialog expects NULs: "Text|*.txt"
      // becomes "Text", NUL, "*.txt".
      std::replace(filter.begin(), filter.end(), u'|', u'\0');
      file_.lpstrFilter = std::move(filter);
      const auto owner = ownerWindow();
      if (!owner) return DialogError::NoActiveWindow;
      file_.hwndOwner = *owner;
      file_.hInstance = moduleInstance();
      file_.nMaxFile = maxFileSize();
      file_.lStructSize = kFileRecordSize;
      // This must come before the cast below, which would turn a negative size into an enormous
      // allocation.
      if (maxFileSize() < 0) return DialogError::InvalidArgument;
      // A new buffer of NULs for each call, so the previous choice is not offered again and no
      // leftover characters follow a shorter name.
      file_.lpstrFile = std::u16string(static_cast<std::size_t>(maxFileSize()), u'\0');
      file_.lpstrInitialDir = initDir_;
      file_.lpstrDefExt = defExt_;
      file_.lpfnHook = hookProc_;
      // An absent or empty title leaves the record's title alone, so clearing the property does
      // not remove a title given earlier.
      if (hasText(title_)) file_.lpstrTitle = title_;
      return std::nullopt;
    }
    case DialogKind::Folder: {
      const auto owner = ownerWindow();
      if (!owner) return DialogError::NoActiveWindow;
      folder_.hwndOwner = *owner;
      folder_.ulFlags = flags_;
      folder_.lpfn = hookProc_;
      if (hasText(title_)) folder_.lpszTitle = title_;
      return std::nullopt;
    }
    case DialogKind::Color: {
      custColors_ = kPalette;
      color_.Flags = flags_;
      color_.lpfnHook = hookProc_;
      color_.lStructSize = kColorRecordSize;
      const auto owner = ownerWindow();
      if (!owner) return DialogError::NoActiveWindow;
      color_.hwndOwner = *owner;
      color_.hInstance = moduleInstance();
      color_.lpCustColors = custColors_.data();
      return std::nullopt;
    }
    case DialogKind::Font: {
      // With no flags set, screen and printer fonts are both listed; flags_ itself stays 0.
      fontRecord_.Flags = flags_ == 0 ? (CF_SCREENFONTS | CF_PRINTERFONTS) : flags_;
      fontRecord_.hInstance = moduleInstance();
      fontRecord_.lpfnHook = hookProc_;
      const auto owner = ownerWindow();
      if (!owner) return DialogError::NoActiveWindow;
      fontRecord_.hwndOwner = *owner;
      fontRecord_.lStructSize = kFontRecordSize;
      return std::nullopt;
    }
    default:
      return std::nullopt;
  }
}

std::u16string CommonDialog::cutAtTerminator(std::u16string& text, std::u16string_view terminator,
                                          bool appendSeparator) {
  const std::size_t at = terminator.empty() ? std::u16string::npos : text.find(terminator);
  if (at != std::u16string::npos) text.resize(at);
  // Windows takes "/" as a separator too, so a path ending in one gets no second.
  constexpr auto separator = static_cast<char16_t>(std::filesystem::path::preferred_separator);
  const bool endsInSeparator = !text.empty() && (text.back() == separator || text.back() == u'/');
  if (appendSeparator && !endsInSeparator) text.push_back(separator);
  return text;
}

DialogResult CommonDialog::showOpen() {
  if (auto error = prepareDialog(DialogKind::File)) return DialogResult::failure(*error);
  if (callWithRecord(file_, platform_.getOpenFileName) == 0) return DialogResult::truth(false);
  std::u16string& buffer = *file_.lpstrFile;
  // buffer refers to the record's own text, so both cuts change it and their order matters. For
  // "/d", NUL, "a", NUL, "b", NUL, NUL the first cut keeps all three names and the second only
  // "/d"; swapped, the list would be lost. The explicit lengths are needed because a view built
  // from the bare literal would end at its first NUL and be empty.
  const std::u16string list = cutAtTerminator(buffer, std::u16string_view(u"\0\0", 2), false);
  const std::u16string single = cutAtTerminator(buffer, std::u16string_view(u"\0", 1), false);
  fileName_ = (flags_ & kMultiSelectFlags) ? list : single;
  return DialogResult::truth(true);
}

DialogResult CommonDialog::showSave() {
  if (auto error = prepareDialog(DialogKind::File)) return DialogResult::failure(*error);
  if (callWithRecord(file_, platform_.getSaveFileName) == 0) return DialogResult::truth(false);
  std::u16string path = *file_.lpstrFile;
  fileName_ = cutAtTerminator(path, std::u16string_view(u"\0", 1), false);
  return DialogResult::truth(true);
}

DialogResult CommonDialog::showFolder() {
  if (auto error = prepareDialog(DialogKind::Folder)) return DialogResult::failure(*error);
  const std::int32_t itemList = callWithRecord(folder_, platform_.browseForFolder);
  if (itemList <= 0) return DialogResult::truth(false);
  std::string path(kMaxPath, '\0');
  const std::int32_t found = platform_.getPathFromIDList(itemList, path.data());
  // The item list is released here, once the path has been read and before either return below, so
  // no outcome leaks it.
  platform_.freeIDList(itemList);
  std::u16string buffer = fromUtf8(path);
  cutAtTerminator(buffer, std::u16string_view(u"\0", 1), false);
  // A choice without a file-system path would come out as a lone separator,
  // which names a root folder: it counts as no choice.
  if (found == 0 || buffer.empty()) return DialogResult::truth(false);
  folderName_ = cutAtTerminator(buffer, {}, true);
  return DialogResult::truth(true);
}

DialogResult CommonDialog::showColor() {
  if (auto error = prepareDialog(DialogKind::Color)) return DialogResult::failure(*error);
  if (callWithRecord(color_, platform_.chooseColor) == 0) return DialogResult::truth(false);
  rgbColor_ = color_.rgbResult;
  return DialogResult::truth(true);
}

DialogResult CommonDialog::showFont() {
  // The dialog writes the chosen font into logFont_, which is read back below and stays as it is
  // for the next call.
  fontRecord_.lpLogFont = &logFont_;
  if (auto error = prepareDialog(DialogKind::Font)) return DialogResult::failure(*error);
  if (callWithRecord(fontRecord_, platform_.chooseFont) == 0) return DialogResult::truth(false);
  // A new object for each choice, so a caller still holding the font from an earlier one does not
  // see it change.
  auto font = std::make_shared<StdFont>();
  // Weights from 600 up count as bold: 700 does, 500 does not.
  font->Bold = logFont_.lfWeight >= 600;
  const auto& face = logFont_.lfFaceName;
  font->Name = fromUtf8(std::string_view(face.data(), std::find(face.begin(), face.end(), '\0') - face.begin()));
  font->Italic = logFont_.lfItalic != 0;
  // The record gives the size in tenths of a point: 120 becomes 12.0.
  font->Size = fontRecord_.iPointSize / 10.0;
  font->Strikethrough = logFont_.lfStrikeOut != 0;
  font->Underline = logFont_.lfUnderline != 0;
  font_ = std::move(font);
  // This is the same property showColor sets, so accepting a font also replaces the last chosen
  // colour.
  rgbColor_ = fontRecord_.rgbColors;
  return DialogResult::truth(true);
}

std::optional<DialogError> CommonDialog::showAbout(std::u16string* appName, std::u16string_view stuff,
                                                std::int32_t hIcon) {
  std::u16string name = appName ? *appName : std::u16string();
  if (name.empty()) {
    name = applicationTitle();
    // The caller's text is filled in before the owner check, so it receives the title even when
    // NoActiveWindow is returned.
    if (appName) *appName = name;
  }
  const auto owner = ownerWindow();
  if (!owner) return DialogError::NoActiveWindow;
  platform_.shellAbout(*owner, toUtf8(name).c_str(), toUtf8(stuff).c_str(), hIcon);
  return std::nullopt;
}

std::int32_t CommonDialog::shell(std::u16string_view file, std::int32_t hwnd, std::int32_t showCommand,
                              std::u16string_view operation, std::u16string_view parameters,
                              std::u16string_view directory) {
  // The converted strings are named locals so that the c_str() pointers stay valid throughout the
  // platform call.
  const std::string verb = toUtf8(operation), target = toUtf8(file), param = toUtf8(parameters),
                    dir = toUtf8(directory);
  return platform_.shellExecute(hwnd, verb.c_str(), target.c_str(), param.c_str(), dir.c_str(), showCommand);
}

}  // namespace savepane
