// The editor program on Windows: the window built from the payload behind
// its own image (GetModuleFileNameW), the save file named as the first
// argument of the wide command line opened at start-up, and the message
// loop. What goes wrong at start-up is said on the standard error, as on
// Linux: the window stays as it is.
#include "runtime/core/Convert.h"
#include "runtime/core/Messages.h"
#include "runtime/ui/Twips.h"
#include "runtime/ui/win32/Win32Peer.h"
#include "window/MainWindow.h"

#include <ole2.h>
#include <shellapi.h>

#include <filesystem>
#include <optional>
#include <string>

#include "runtime/ui/win32/Dpi.h"
#include "runtime/ui/win32/MessageLoop.h"
#include "runtime/ui/win32/Wide.h"

namespace {

// A program of the GUI subsystem has a standard error only when its starter
// gave it one, or when it borrows the console it was started from.
void say(const std::string& line) {
  HANDLE err = ::GetStdHandle(STD_ERROR_HANDLE);
  if (!err || err == INVALID_HANDLE_VALUE) {
    if (::AttachConsole(ATTACH_PARENT_PROCESS)) err = ::GetStdHandle(STD_ERROR_HANDLE);
  }
  if (!err || err == INVALID_HANDLE_VALUE) return;
  DWORD written = 0;
  ::WriteFile(err, line.data(), static_cast<DWORD>(line.size()), &written, nullptr);
}

savepane::Language userLanguage() {
  wchar_t name[LOCALE_NAME_MAX_LENGTH] = {};
  if (::GetUserDefaultLocaleName(name, LOCALE_NAME_MAX_LENGTH) <= 0) return savepane::Language::English;
  return savepane::languageOfLocale(savepane::toUtf8(savepane::win32::utf16(name)));
}

}  // namespace

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
  savepane::win32::enablePerMonitorDpiAwareness();
  // Twips convert at the screen's DPI: the window and its controls scale.
  savepane::setScreenDpi(savepane::win32::systemDpi());
  ::OleInitialize(nullptr);  // pictures, file drops and the shell's dialogs
  savepane::setMessageLanguage(userLanguage());

  int argc = 0;
  LPWSTR* argv = ::CommandLineToArgvW(::GetCommandLineW(), &argc);
  std::string programName = "savepane";
  std::optional<savepane::NativePath> saveFile;
  if (argv) {
    if (argc > 0 && argv[0][0])
      programName = savepane::toUtf8(savepane::win32::utf16(std::filesystem::path(argv[0]).filename().wstring()));
    if (argc > 1 && argv[1][0]) saveFile = savepane::NativePath::fromNative(argv[1]);
    ::LocalFree(argv);
  }

  savepane::MainWindow window;
  // The window stays as it is, empty without a description; the line says why.
  switch (window.load()) {
    case savepane::MainWindow::PayloadStatus::Attached: break;
    case savepane::MainWindow::PayloadStatus::Missing:
      say(programName + ": no editor description is attached to this program; `savepane-pack build` makes one\n");
      break;
    case savepane::MainWindow::PayloadStatus::Unreadable:
      say(programName +
          ": the editor description attached to this program cannot be read; `savepane-pack build` makes a new "
          "one\n");
      break;
  }
  window.centreOnScreen();
  if (saveFile) {
    switch (window.openGiven(*saveFile)) {
      case savepane::GivenFileOutcome::Refused:
        // The window says it too, in its message box.
        say(programName + ": " + saveFile->utf8() + ": not opened: " + savepane::toUtf8(window.lastRefusal()) + "\n");
        break;
      case savepane::GivenFileOutcome::Opened:
      case savepane::GivenFileOutcome::Kept: break;
    }
  }
  window.show();

  const int code = savepane::win32::runMessageLoop();
  ::OleUninitialize();
  return code;
}
