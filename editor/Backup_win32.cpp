// The backup through the system's file copy: into a temporary name beside
// the backup ("<name>.bak.<process id>.tmp"), flushed, then moved over any
// earlier backup. Windows has no unnamed files, so a killed backup leaves its
// copy; the next backup of the file removes it once its process is gone.
#include <windows.h>

#include <cerrno>
#include <string>
#include <string_view>

#include "editor/Backup.h"
#include "runtime/core/NativeFile.h"

namespace savepane {
namespace {

int flushFile(const std::wstring& path) {
  HANDLE h = ::CreateFileW(path.c_str(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                           FILE_ATTRIBUTE_NORMAL, nullptr);
  if (h == INVALID_HANDLE_VALUE) return nativefile::errnoOfSystemError(::GetLastError());
  const int e = ::FlushFileBuffers(h) ? 0 : nativefile::errnoOfSystemError(::GetLastError());
  ::CloseHandle(h);
  return e;
}

// Whether the process of that id still runs: its temporary file is then
// its own to finish or remove.
bool processRuns(DWORD id) {
  HANDLE process = ::OpenProcess(SYNCHRONIZE, FALSE, id);
  if (!process) return ::GetLastError() == ERROR_ACCESS_DENIED;  // someone else's: leave it be
  const bool runs = ::WaitForSingleObject(process, 0) == WAIT_TIMEOUT;
  ::CloseHandle(process);
  return runs;
}

void removeLeftovers(const std::wstring& backup) {
  const std::size_t slash = backup.find_last_of(L"\\/");
  const std::wstring folder = slash == std::wstring::npos ? L"" : backup.substr(0, slash + 1);
  const std::wstring name = backup.substr(folder.size()) + L".";
  WIN32_FIND_DATAW found{};
  HANDLE find = ::FindFirstFileW((backup + L".*.tmp").c_str(), &found);
  if (find == INVALID_HANDLE_VALUE) return;
  do {
    // The pattern also matches short names and longer ones: the name itself decides.
    const std::wstring_view n = found.cFileName;
    if ((found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) || n.size() <= name.size() + 4 ||
        n.substr(0, name.size()) != name || n.substr(n.size() - 4) != L".tmp")
      continue;
    const std::wstring_view digits = n.substr(name.size(), n.size() - name.size() - 4);
    if (digits.size() > 10 || digits.find_first_not_of(L"0123456789") != std::wstring_view::npos) continue;
    const unsigned long long id = std::stoull(std::wstring(digits));
    if (id <= 0xFFFFFFFFull && !processRuns(static_cast<DWORD>(id))) ::DeleteFileW((folder + std::wstring(n)).c_str());
  } while (::FindNextFileW(find, &found));
  ::FindClose(find);
}

}  // namespace

// The copy goes by the name: the file the save just opened by that name.
int makeBackup(int, const NativePath& path) {
  const std::wstring& source = path.native();
  const std::wstring backup = backupPathFor(path).native();
  const std::wstring temp = backup + L"." + std::to_wstring(::GetCurrentProcessId()) + L".tmp";
  removeLeftovers(backup);
  if (!::CopyFileW(source.c_str(), temp.c_str(), FALSE)) {
    const int e = nativefile::errnoOfSystemError(::GetLastError());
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
    e = nativefile::errnoOfSystemError(::GetLastError());
  if (e) ::DeleteFileW(temp.c_str());
  return e;
}

}  // namespace savepane
