#pragma once
// The common dialog wrapper: properties in, one Show operation, result
// properties out. Each Show fills one record the wrapper keeps for its whole
// life, hands it to the platform's dialog function and turns the record's
// outputs into properties. The records persist between calls on purpose:
// the filter picked last, a title once given, the last colour and font are
// what the next dialog of that kind starts from.
#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "dialogs/DialogRecords.h"
#include "runtime/ui/CommonDialogs.h"
#include "runtime/ui/Shell.h"
#include "runtime/ui/StdFont.h"

namespace savepane {

// Why an operation ended before any dialog was shown.
enum class DialogError {
  NoActiveWindow,   // no owner was given and no window of the program is active
  InvalidArgument,  // maxFileSize is negative: no file buffer can be made
};

// A Show operation's outcome: true (-1) or false (0), or the error that
// ended it. The caller's own policy decides what an error means.
struct DialogResult {
  std::int16_t value = 0;
  std::optional<DialogError> error;

  static DialogResult truth(bool chosen) { return {static_cast<std::int16_t>(chosen ? -1 : 0), std::nullopt}; }
  static DialogResult failure(DialogError e) { return {0, e}; }
  bool chosen() const { return !error && value == -1; }
};

// The platform functions the wrapper calls, replaceable so that a test can
// watch what reaches them.
struct DialogPlatform {
  std::int32_t (*getOpenFileName)(OPENFILENAMEA*) = &GetOpenFileNameA;
  std::int32_t (*getSaveFileName)(OPENFILENAMEA*) = &GetSaveFileNameA;
  std::int32_t (*browseForFolder)(BROWSEINFOA*) = &SHBrowseForFolder;
  std::int32_t (*getPathFromIDList)(std::int32_t, char*) = &SHGetPathFromIDListA;
  void (*freeIDList)(std::int32_t) = &ILFree;
  std::int32_t (*chooseColor)(CHOOSECOLORA*) = &ChooseColorA;
  std::int32_t (*chooseFont)(CHOOSEFONTA*) = &ChooseFontA;
  std::int32_t (*shellAbout)(std::int32_t, const char*, const char*, std::int32_t) = &ShellAboutA;
  std::int32_t (*shellExecute)(std::int32_t, const char*, const char*, const char*, const char*,
                               std::int32_t) = &ShellExecuteA;
};

class CommonDialog {
 public:
  CommonDialog();
  explicit CommonDialog(const DialogPlatform& platform);
  // The font record points at the wrapper's own font description and the
  // colour record at its table: the wrapper stays where it was made.
  CommonDialog(const CommonDialog&) = delete;
  CommonDialog& operator=(const CommonDialog&) = delete;

  // The window that owns the dialogs. 0, the default, takes whichever of the
  // program's windows is active at each Show; a window that shows dialogs of
  // its own gives itself, since no window may be active just after another
  // modal box has closed.
  std::int32_t owner() const { return owner_; }
  void setOwner(std::int32_t hwnd) { owner_ = hwnd; }

  OptText defExt() const { return defExt_; }
  void setDefExt(OptText value) { defExt_ = std::move(value); }
  std::uint32_t rgbColor() const { return rgbColor_; }
  void setRgbColor(std::uint32_t value) { rgbColor_ = value; }
  // The stored reference itself, never a copy of the object.
  std::shared_ptr<StdFont> font() const { return font_; }
  void setFont(std::shared_ptr<StdFont> value) { font_ = std::move(value); }
  OptText initDir() const { return initDir_; }
  void setInitDir(OptText value) { initDir_ = std::move(value); }
  std::int32_t hookProc() const { return hookProc_; }
  void setHookProc(std::int32_t value) { hookProc_ = value; }
  OptText title() const { return title_; }
  void setTitle(OptText value) { title_ = std::move(value); }

  DialogResult showFont();
  DialogResult showColor();
  // The chosen path alone, like showOpen: a name followed by the buffer's
  // NULs would be no usable file name.
  DialogResult showSave();
  DialogResult showOpen();
  // The chosen folder with one trailing path separator: "/", or a backslash
  // on Windows.
  DialogResult showFolder();
  // An empty (or absent) appName becomes the application's title, and the
  // caller's text receives it.
  std::optional<DialogError> showAbout(std::u16string* appName = nullptr, std::u16string_view stuff = {},
                                       std::int32_t hIcon = 0);
  // Note the order: the file first, the owner after it; the platform's
  // result comes back untouched (above 32 is success).
  std::int32_t shell(std::u16string_view file, std::int32_t hwnd = 0, std::int32_t showCommand = SW_SHOW,
                     std::u16string_view operation = u"open", std::u16string_view parameters = {},
                     std::u16string_view directory = {});

  OptText fileName() const { return fileName_; }
  void setFileName(OptText value) { fileName_ = std::move(value); }
  OptText folderName() const { return folderName_; }
  void setFolderName(OptText value) { folderName_ = std::move(value); }
  // 0 stands for the usual 260.
  std::int32_t maxFileSize() const { return maxFileSize_ == 0 ? 260 : maxFileSize_; }
  void setMaxFileSize(std::int32_t value) { maxFileSize_ = value; }
  OptText filter() const { return filter_; }
  void setFilter(OptText value) { filter_ = std::move(value); }
  std::int32_t flags() const { return flags_; }
  void setFlags(std::int32_t value) { flags_ = value; }

  // Cuts text before the first occurrence of terminator (unchanged when it
  // does not occur), then appends the platform's path separator when asked
  // and the text does not end in a separator yet (a root such as / or C:\ on
  // Windows already does). The caller's text receives the result, which is
  // also returned.
  static std::u16string cutAtTerminator(std::u16string& text, std::u16string_view terminator,
                                        bool appendSeparator);

  // The records as the last preparation and dialog left them.
  const FileRecord& fileRecord() const { return file_; }
  const FolderRecord& folderRecord() const { return folder_; }
  const ColorRecord& colorRecord() const { return color_; }
  const FontRecord& fontRecord() const { return fontRecord_; }
  const LOGFONTA& fontDescription() const { return logFont_; }
  const std::array<std::uint32_t, 16>& customColors() const { return custColors_; }

 private:
  std::optional<std::int32_t> ownerWindow() const;
  // Which record a Show operation prepares: open and save share one.
  enum class DialogKind { File, Folder, Color, Font };
  std::optional<DialogError> prepareDialog(DialogKind kind);

  DialogPlatform platform_;
  std::int32_t owner_ = 0;
  FileRecord file_;
  FolderRecord folder_;
  ColorRecord color_;
  FontRecord fontRecord_;
  std::int32_t flags_ = 0;
  OptText filter_;
  std::int32_t maxFileSize_ = 0;
  OptText fileName_;
  OptText folderName_;
  OptText title_;
  std::int32_t hookProc_ = 0;
  OptText initDir_;
  std::shared_ptr<StdFont> font_;
  std::uint32_t rgbColor_ = 0;
  OptText defExt_;
  LOGFONTA logFont_;
  std::array<std::uint32_t, 16> custColors_{};
};

}  // namespace savepane
