/*
 * Sets the console to UTF-8 output, then splits the process's wide command line itself and
 * converts each argument after the program's name.
 */
#include "tools/pack/CommandLine.h"

#include <windows.h>
#include <shellapi.h>

#include "runtime/core/Convert.h"

namespace savepane::pack {

std::vector<std::string> commandLineTexts(int, char**) {
  ::SetConsoleOutputCP(CP_UTF8);
  int count = 0;
  LPWSTR* wide = ::CommandLineToArgvW(::GetCommandLineW(), &count);
  std::vector<std::string> texts;
  // A failed split leaves a null pointer and so an empty list.
  for (int i = 1; wide && i < count; ++i) {
    const std::wstring w(wide[i]);
    texts.push_back(toUtf8(std::u16string(w.begin(), w.end())));
  }
  ::LocalFree(wide);
  return texts;
}

}  // namespace savepane::pack
