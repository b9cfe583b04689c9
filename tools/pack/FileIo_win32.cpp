#include "tools/pack/FileIo.h"

#include <windows.h>

#include <random>

#include "runtime/core/AppPaths.h"
#include "runtime/core/Convert.h"

namespace savepane::pack {

namespace {

// The system's own text for an error code, as UTF-8.
std::string systemMessage(DWORD code) {
  wchar_t* text = nullptr;
  const DWORD n = ::FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM |
                                       FORMAT_MESSAGE_IGNORE_INSERTS,
                                   nullptr, code, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
  std::u16string message(text, text + n);
  ::LocalFree(text);
  while (!message.empty() && (message.back() == u'\n' || message.back() == u'\r' || message.back() == u'.'))
    message.pop_back();
  if (message.empty()) return "error " + std::to_string(code);
  return toUtf8(message);
}

std::string describe(const std::filesystem::path& path, DWORD code) {
  return pathToUtf8(path) + ": " + systemMessage(code);
}

}  // namespace

std::optional<std::vector<std::uint8_t>> readWholeFile(const std::filesystem::path& path, std::string& error) {
  HANDLE h = ::CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                           nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (h == INVALID_HANDLE_VALUE) {
    const DWORD code = ::GetLastError();
    // A folder cannot be opened as a file; say what it is rather than "access denied".
    error = std::filesystem::is_directory(path) ? pathToUtf8(path) + ": not a regular file" : describe(path, code);
    return std::nullopt;
  }
  LARGE_INTEGER size {};
  if (::GetFileType(h) != FILE_TYPE_DISK || !::GetFileSizeEx(h, &size)) {
    error = pathToUtf8(path) + ": not a regular file";
    ::CloseHandle(h);
    return std::nullopt;
  }
  std::vector<std::uint8_t> bytes;
  bytes.reserve(static_cast<std::size_t>(size.QuadPart));
  std::uint8_t buf[65536];
  for (;;) {
    DWORD n = 0;
    if (!::ReadFile(h, buf, sizeof buf, &n, nullptr)) {
      error = describe(path, ::GetLastError());
      ::CloseHandle(h);
      return std::nullopt;
    }
    if (n == 0) break;
    bytes.insert(bytes.end(), buf, buf + n);
  }
  ::CloseHandle(h);
  return bytes;
}

// Windows keeps no permission bits: mode has no effect, and a program is one
// by its .exe name.
bool writeFileAtomically(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes, mode_t,
                         std::string& error) {
  const std::filesystem::path folder = path.has_parent_path() ? path.parent_path() : std::filesystem::path(".");
  std::random_device random;
  std::filesystem::path temp;
  HANDLE h = INVALID_HANDLE_VALUE;
  DWORD code = ERROR_FILE_EXISTS;
  // CREATE_NEW makes the name ours; a taken name gets another.
  for (int attempt = 0; attempt < 100 && h == INVALID_HANDLE_VALUE && code == ERROR_FILE_EXISTS; ++attempt) {
    temp = folder / (L"." + path.filename().wstring() + L".tmp-" + std::to_wstring(random()));
    h = ::CreateFileW(temp.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE) code = ::GetLastError();
  }
  if (h == INVALID_HANDLE_VALUE) {
    error = pathToUtf8(path) + ": cannot create a file in " + pathToUtf8(folder) + ": " + systemMessage(code);
    return false;
  }
  const auto fail = [&](const char* what) {
    error = pathToUtf8(path) + ": " + what + ": " + systemMessage(::GetLastError());
    ::CloseHandle(h);
    ::DeleteFileW(temp.c_str());
    return false;
  };
  std::size_t done = 0;
  while (done < bytes.size()) {
    const auto chunk = static_cast<DWORD>(std::min<std::size_t>(bytes.size() - done, 1u << 30));
    DWORD n = 0;
    if (!::WriteFile(h, bytes.data() + done, chunk, &n, nullptr) || n == 0) return fail("write failed");
    done += n;
  }
  if (!::FlushFileBuffers(h)) return fail("cannot flush");
  if (!::CloseHandle(h)) {
    error = pathToUtf8(path) + ": close failed: " + systemMessage(::GetLastError());
    ::DeleteFileW(temp.c_str());
    return false;
  }
  if (!::MoveFileExW(temp.c_str(), path.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
    error = pathToUtf8(path) + ": cannot replace: " + systemMessage(::GetLastError());
    ::DeleteFileW(temp.c_str());
    return false;
  }
  return true;
}

}  // namespace savepane::pack
