// The backup through the system's file copy: into a temporary name beside
// the backup, flushed, then moved over any earlier backup.
#include <windows.h>

#include <cerrno>
#include <string>

#include "editor/Backup.h"
#include "runtime/core/Convert.h"
#include "runtime/core/NativeFile.h"

namespace savepane {
namespace {

std::wstring wide(const std::string& utf8) {
  const std::u16string text = fromUtf8(utf8);
  return std::wstring(text.begin(), text.end());
}

// As the file table maps them: a file another program holds is said as such.
int errnoOf(DWORD error) {
  switch (error) {
    case ERROR_FILE_NOT_FOUND: case ERROR_PATH_NOT_FOUND: return ENOENT;
    case ERROR_SHARING_VIOLATION: case ERROR_LOCK_VIOLATION: return nativefile::kFileInUse;
    case ERROR_ACCESS_DENIED: return EACCES;
    case ERROR_WRITE_PROTECT: return EROFS;
    case ERROR_DISK_FULL: case ERROR_HANDLE_DISK_FULL: return ENOSPC;
    default: return EIO;
  }
}

int flushFile(const std::wstring& path) {
  HANDLE h = ::CreateFileW(path.c_str(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                           FILE_ATTRIBUTE_NORMAL, nullptr);
  if (h == INVALID_HANDLE_VALUE) return errnoOf(::GetLastError());
  const int e = ::FlushFileBuffers(h) ? 0 : errnoOf(::GetLastError());
  ::CloseHandle(h);
  return e;
}

}  // namespace

// The copy goes by the name: the file the save just opened by that name.
int makeBackup(int, const std::string& path) {
  const std::wstring source = wide(path);
  const std::wstring backup = wide(backupPathFor(path));
  const std::wstring temp = backup + L"." + std::to_wstring(::GetCurrentProcessId()) + L".tmp";
  if (!::CopyFileW(source.c_str(), temp.c_str(), FALSE)) {
    const int e = errnoOf(::GetLastError());
    ::DeleteFileW(temp.c_str());
    return e;
  }
  // A copy of a read-only file is read-only too; the backup is replaced
  // by later sessions, so it must stay writable.
  const DWORD attributes = ::GetFileAttributesW(temp.c_str());
  if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY))
    ::SetFileAttributesW(temp.c_str(), attributes & ~static_cast<DWORD>(FILE_ATTRIBUTE_READONLY));
  int e = flushFile(temp);
  if (!e && !::MoveFileExW(temp.c_str(), backup.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
    e = errnoOf(::GetLastError());
  if (e) ::DeleteFileW(temp.c_str());
  return e;
}

}  // namespace savepane
