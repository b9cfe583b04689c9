#include "runtime/ui/Shell.h"

#include "runtime/core/Convert.h"
#include "runtime/ui/win32/HandleValue.h"

#include <shellapi.h>

#include "runtime/ui/win32/ComApartment.h"
#include "runtime/ui/win32/Wide.h"

namespace savepane {
namespace {

bool isEmpty(const char* text) { return text == nullptr || *text == '\0'; }

// A null for no text, as the system reads an absent argument.
class WideArgument {
 public:
  explicit WideArgument(const char* text) : present_(!isEmpty(text)) {
    if (present_) text_ = win32::wide(fromUtf8(text));
  }
  const wchar_t* get() const { return present_ ? text_.c_str() : nullptr; }

 private:
  bool present_;
  std::wstring text_;
};

bool isFolder(const wchar_t* path) {
  const DWORD attributes = ::GetFileAttributesW(path);
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

}  // namespace

std::int32_t ShellExecuteA(std::int32_t hwnd, const char* lpOperation, const char* lpFile, const char* lpParameters,
                           const char* lpDirectory, std::int32_t nShowCmd) {
  // The program opens and does nothing else; verbs match without regard
  // to case, as the system's do.
  if (!isEmpty(lpOperation) && ::lstrcmpiW(win32::wide(fromUtf8(lpOperation)).c_str(), L"open") != 0)
    return SE_ERR_NOASSOC;
  if (isEmpty(lpFile)) return SE_ERR_FNF;
  const WideArgument file(lpFile), parameters(lpParameters), directory(lpDirectory);
  if (directory.get() && !isFolder(directory.get())) return SE_ERR_PNF;
  // Openers that are shell extensions need COM on this thread.
  win32::joinComApartment();
  const HINSTANCE result = ::ShellExecuteW(win32::handleFromValue<HWND>(hwnd), L"open", file.get(), parameters.get(),
                                           directory.get(), nShowCmd);
  // The result is a number in a handle's clothes: up to 32 an error code.
  const auto code = reinterpret_cast<std::intptr_t>(result);
  return code > 32 ? SE_OK : static_cast<std::int32_t>(code);
}

}  // namespace savepane
