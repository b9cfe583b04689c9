/*
 * Finds the running image through the operating system and derives its directory and base name
 * from that path. A failed lookup gives an empty path, which the derived names pass on as empty.
 */
#include "runtime/core/AppPaths.h"

#include <system_error>

#ifdef _WIN32
#include <windows.h>
#endif

namespace savepane {

std::filesystem::path ownExecutablePath() {
#ifdef _WIN32
  // The buffer grows until the whole name fits; a truncated name is no name.
  std::wstring name(MAX_PATH, L'\0');
  for (;;) {
    const DWORD n = ::GetModuleFileNameW(nullptr, name.data(), static_cast<DWORD>(name.size()));
    if (n == 0) return {};
    // A result equal to the buffer size means the name was cut off.
    if (n < name.size()) {
      name.resize(n);
      return std::filesystem::path(name);
    }
    // Doubling from 260 reaches 33280, the last size tried before giving up.
    if (name.size() >= 32768) return {};
    name.resize(name.size() * 2);
  }
#else
  std::error_code ec;
  auto p = std::filesystem::read_symlink("/proc/self/exe", ec);
  return ec ? std::filesystem::path() : p;
#endif
}

std::filesystem::path appDirectory() { return ownExecutablePath().parent_path(); }

std::string appBaseName() { return pathToUtf8(ownExecutablePath().stem()); }

std::string pathToUtf8(const std::filesystem::path& path) {
  const std::u8string text = path.u8string();
  return std::string(text.begin(), text.end());
}

std::filesystem::path pathFromUtf8(const std::string& text) {
  return std::filesystem::path(std::u8string(text.begin(), text.end()));
}

}  // namespace savepane
