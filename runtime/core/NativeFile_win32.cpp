#include "runtime/core/NativeFile.h"

#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>
#include <windows.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <limits>


namespace savepane::nativefile {

namespace {

// The C runtime's 64-bit calls throughout: its off_t is 32 bits wide.
bool seekTo(int handle, std::int64_t offset) { return ::_lseeki64(handle, offset, SEEK_SET) == offset; }

HANDLE openWide(const std::wstring& path, DWORD access) {
  // Shared for reading, writing and deleting, as a POSIX descriptor is: the
  // save file may be renamed or replaced while the editor holds it open.
  return ::CreateFileW(path.c_str(), access, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                       OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
}

HANDLE osHandle(int handle) { return reinterpret_cast<HANDLE>(::_get_osfhandle(handle)); }

}  // namespace

int openExisting(const NativePath& path, bool& writable, int& error) {
  error = 0;
  const std::wstring& wide = path.native();
  // A folder cannot be opened this way at all, and its refusal is a mere
  // denial: its attributes say what it is.
  const DWORD attributes = ::GetFileAttributesW(wide.c_str());
  if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY)) {
    writable = false;
    error = EISDIR;
    return -1;
  }
  // OPEN_EXISTING: a missing path stays missing. A running image refuses
  // writing with a sharing violation, a read-only file or medium with a
  // denial.
  HANDLE h = openWide(wide, GENERIC_READ | GENERIC_WRITE);
  writable = h != INVALID_HANDLE_VALUE;
  if (!writable) {
    DWORD failure = ::GetLastError();
    if (failure == ERROR_ACCESS_DENIED || failure == ERROR_SHARING_VIOLATION || failure == ERROR_WRITE_PROTECT) {
      h = openWide(wide, GENERIC_READ);
      if (h == INVALID_HANDLE_VALUE) failure = ::GetLastError();
    }
    if (h == INVALID_HANDLE_VALUE) {
      error = errnoOfSystemError(failure);
      return -1;
    }
  }
  BY_HANDLE_FILE_INFORMATION info {};
  if (::GetFileType(h) != FILE_TYPE_DISK || !::GetFileInformationByHandle(h, &info) ||
      (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
    ::CloseHandle(h);
    return -1;
  }
  const int fd = ::_open_osfhandle(reinterpret_cast<std::intptr_t>(h), _O_BINARY | (writable ? _O_RDWR : _O_RDONLY));
  if (fd < 0) {
    ::CloseHandle(h);
    error = EMFILE;
  }
  return fd;
}

void close(int handle) { ::_close(handle); }

std::optional<std::int64_t> size(int handle) {
  struct _stat64 st {};
  if (::_fstat64(handle, &st) != 0) return std::nullopt;
  return static_cast<std::int64_t>(st.st_size);
}

bool readAt(int handle, std::int64_t offset, void* buf, std::size_t n) {
  if (!seekTo(handle, offset)) return false;
  auto* p = static_cast<unsigned char*>(buf);
  std::size_t done = 0;
  while (done < n) {
    const auto chunk = static_cast<unsigned>(std::min<std::size_t>(n - done, INT_MAX));
    const int r = ::_read(handle, p + done, chunk);
    if (r <= 0) return false;
    done += static_cast<std::size_t>(r);
  }
  return true;
}

int openForWriting(const NativePath& path, int& error, FileStatus& status) {
  error = 0;
  const std::wstring& wide = path.native();
  HANDLE h = openWide(wide, GENERIC_READ | GENERIC_WRITE);
  if (h == INVALID_HANDLE_VALUE) {
    error = errnoOfSystemError(::GetLastError());
    // A folder refuses this open with a denial: it is no regular file.
    const DWORD attributes = ::GetFileAttributesW(wide.c_str());
    if (error == EACCES && attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY)) error = 0;
    return -1;
  }
  BY_HANDLE_FILE_INFORMATION info {};
  if (::GetFileType(h) != FILE_TYPE_DISK || !::GetFileInformationByHandle(h, &info) ||
      (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
    ::CloseHandle(h);
    return -1;
  }
  const int fd = ::_open_osfhandle(reinterpret_cast<std::intptr_t>(h), _O_BINARY | _O_RDWR);
  if (fd < 0) {
    ::CloseHandle(h);
    error = EMFILE;
    return -1;
  }
  const auto st = nativefile::status(fd);
  if (!st) {
    ::_close(fd);
    error = EIO;
    return -1;
  }
  status = *st;
  return fd;
}

std::optional<FileStatus> status(int handle) {
  BY_HANDLE_FILE_INFORMATION info {};
  if (!::GetFileInformationByHandle(osHandle(handle), &info)) return std::nullopt;
  FileStatus f;
  f.device = info.dwVolumeSerialNumber;
  f.inode = (static_cast<std::uint64_t>(info.nFileIndexHigh) << 32) | info.nFileIndexLow;
  f.size = static_cast<std::int64_t>((static_cast<std::uint64_t>(info.nFileSizeHigh) << 32) | info.nFileSizeLow);
  // 100-nanosecond ticks; the epoch does not matter, only equality does.
  const std::uint64_t ticks =
      (static_cast<std::uint64_t>(info.ftLastWriteTime.dwHighDateTime) << 32) | info.ftLastWriteTime.dwLowDateTime;
  f.modifiedSeconds = static_cast<std::int64_t>(ticks / 10000000u);
  f.modifiedNanoseconds = static_cast<std::int64_t>(ticks % 10000000u) * 100;
  f.links = info.nNumberOfLinks;
  return f;
}

int writeCounted(int handle, std::int64_t offset, const void* buf, std::size_t n, std::size_t& done) {
  done = 0;
  if (offset < 0 || offset > std::numeric_limits<std::int64_t>::max() - static_cast<std::int64_t>(n)) return EFBIG;
  if (!seekTo(handle, offset)) return EINVAL;
  const auto* p = static_cast<const unsigned char*>(buf);
  while (done < n) {
    const auto chunk = static_cast<unsigned>(std::min<std::size_t>(n - done, INT_MAX));
    errno = 0;
    _doserrno = 0;
    const int r = ::_write(handle, p + done, chunk);
    // The C runtime calls a range another program has locked a denial.
    if (r < 0 && _doserrno == ERROR_LOCK_VIOLATION) return kFileInUse;
    if (r <= 0) return r < 0 && errno ? errno : EIO;
    done += static_cast<std::size_t>(r);
  }
  return 0;
}

std::int64_t fileSizeLimit() { return std::numeric_limits<std::int64_t>::max(); }

bool holdsBlocks(int, std::int64_t, std::int64_t) { return false; }

// The blocks come with the write; there is no cheap way to claim them first.
int reserve(int, std::int64_t, std::int64_t) { return 0; }

int flush(int handle) {
  if (::FlushFileBuffers(osHandle(handle))) return 0;
  return errnoOfSystemError(::GetLastError());
}

void ignoreSizeLimitSignal() {}

// The nearest errno value to a Windows error. A file another program holds
// (a game keeps its save open with read sharing only, or locks a range of
// it) is no permission matter: it is said as such.
int errnoOfSystemError(std::uint32_t error) {
  switch (error) {
    case ERROR_FILE_NOT_FOUND: case ERROR_PATH_NOT_FOUND: case ERROR_INVALID_NAME: return ENOENT;
    case ERROR_SHARING_VIOLATION: case ERROR_LOCK_VIOLATION: return kFileInUse;
    case ERROR_ACCESS_DENIED: return EACCES;
    case ERROR_FILE_EXISTS: case ERROR_ALREADY_EXISTS: return EEXIST;
    case ERROR_WRITE_PROTECT: return EROFS;
    case ERROR_DISK_FULL: case ERROR_HANDLE_DISK_FULL: return ENOSPC;
    case ERROR_INVALID_HANDLE: return EBADF;
    default: return EIO;
  }
}

}  // namespace savepane::nativefile
