#include "tools/pack/InputFile.h"

#include <windows.h>

#include <algorithm>

#include "runtime/core/AppPaths.h"
#include "tools/pack/FileIo.h"

namespace savepane::pack {
namespace {

// What a handle that is not a file on disk is, for messages; nullptr when it is one.
const char* notAFile(HANDLE h, const BY_HANDLE_FILE_INFORMATION& info) {
  switch (::GetFileType(h)) {
    case FILE_TYPE_DISK:
      break;
    case FILE_TYPE_CHAR:
      return "a character device";
    case FILE_TYPE_PIPE:
      return "a pipe";
    default:
      return "not a regular file";
  }
  if (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) return "a directory";
  if (info.dwFileAttributes & FILE_ATTRIBUTE_DEVICE) return "a device";
  return nullptr;
}

}  // namespace

std::optional<InputFile> InputFile::open(const std::filesystem::path& path, std::string& error) {
  // Sharing everything: a file another program has open (even for deletion)
  // is still read. Backup semantics let a folder open too, so that it is
  // refused as what it is rather than with "access denied". Opening a pipe
  // does not wait: without a free instance it fails at once.
  HANDLE h = ::CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                           nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL | FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (h == INVALID_HANDLE_VALUE) {
    error = pathToUtf8(path) + ": " + systemMessage(::GetLastError());
    return std::nullopt;
  }
  InputFile f(h, path);
  BY_HANDLE_FILE_INFORMATION info {};
  const bool known = ::GetFileInformationByHandle(h, &info);
  const DWORD code = ::GetLastError();
  if (const char* kind = notAFile(h, info)) {
    error = pathToUtf8(path) + ": " + kind + ", not a regular file";
    return std::nullopt;
  }
  if (!known) {
    error = pathToUtf8(path) + ": " + systemMessage(code);
    return std::nullopt;
  }
  f.size_ = (static_cast<std::uint64_t>(info.nFileSizeHigh) << 32) | info.nFileSizeLow;
  f.device_ = info.dwVolumeSerialNumber;
  f.inode_ = (static_cast<std::uint64_t>(info.nFileIndexHigh) << 32) | info.nFileIndexLow;
  return f;
}

void InputFile::closeHandle(Handle h) { ::CloseHandle(h); }

bool InputFile::readAt(std::uint64_t offset, std::span<std::uint8_t> into, std::string& error) const {
  std::size_t done = 0;
  while (done < into.size()) {
    // Each read names its offset, so no seek is needed and none is kept.
    const std::uint64_t at = offset + done;
    OVERLAPPED where {};
    where.Offset = static_cast<DWORD>(at);
    where.OffsetHigh = static_cast<DWORD>(at >> 32);
    const auto want = static_cast<DWORD>(std::min<std::size_t>(into.size() - done, 1u << 30));
    DWORD n = 0;
    if (!::ReadFile(handle_, into.data() + done, want, &n, &where)) {
      const DWORD code = ::GetLastError();
      if (code != ERROR_HANDLE_EOF) {
        error = pathToUtf8(path_) + ": " + systemMessage(code);
        return false;
      }
      n = 0;
    }
    if (n == 0) {
      error = pathToUtf8(path_) + ": the file became shorter while it was read";
      return false;
    }
    done += n;
  }
  return true;
}

}  // namespace savepane::pack
