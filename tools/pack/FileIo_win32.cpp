#include "tools/pack/FileIo.h"

#include <windows.h>

#include "runtime/core/Convert.h"

namespace savepane::pack {

std::string systemMessage(unsigned long code) {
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

namespace {

struct FileIdentity {
  DWORD volume = 0;
  DWORD indexHigh = 0, indexLow = 0;
  bool operator==(const FileIdentity&) const = default;
};

// No access is asked for, so even a file another program holds locked can be
// looked at; links are followed to the file they name.
std::optional<FileIdentity> identityOf(const std::filesystem::path& path) {
  HANDLE h = ::CreateFileW(path.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                           OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (h == INVALID_HANDLE_VALUE) return std::nullopt;
  BY_HANDLE_FILE_INFORMATION info {};
  const bool known = ::GetFileInformationByHandle(h, &info);
  ::CloseHandle(h);
  if (!known) return std::nullopt;
  return FileIdentity{info.dwVolumeSerialNumber, info.nFileIndexHigh, info.nFileIndexLow};
}

}  // namespace

bool sameFile(const std::filesystem::path& a, const std::filesystem::path& b) {
  const auto ia = identityOf(a);
  const auto ib = identityOf(b);
  if (ia && ib) return *ia == *ib;
  std::error_code ea, eb;
  const std::wstring ca = std::filesystem::weakly_canonical(a, ea).wstring();
  const std::wstring cb = std::filesystem::weakly_canonical(b, eb).wstring();
  // Names differ only in case on the usual file systems, which ignore it.
  return !ea && !eb &&
         ::CompareStringOrdinal(ca.c_str(), static_cast<int>(ca.size()), cb.c_str(), static_cast<int>(cb.size()),
                                TRUE) == CSTR_EQUAL;
}

}  // namespace savepane::pack
