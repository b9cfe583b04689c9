#include "runtime/core/NativeFile.h"

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <limits>

namespace savepane::nativefile {

int openExisting(const NativePath& where, bool& writable, int& error) {
  const std::string& path = where.native();
  error = 0;
  writable = false;
  // The type first: opening a device can do something of its own, and a
  // FIFO is no save file however it opens.
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) {
    error = errno;
    return -1;
  }
  if (!S_ISREG(st.st_mode)) {
    if (S_ISDIR(st.st_mode)) error = EISDIR;
    return -1;
  }
  // Never O_CREAT: a path that has gone missing must not turn into a new,
  // empty file that later writes would grow.
  // O_NONBLOCK so that a FIFO put in the file's place since the look cannot
  // stall the open; for a regular file the flag means nothing.
  int fd = ::open(path.c_str(), O_RDWR | O_CLOEXEC | O_NONBLOCK);
  writable = fd >= 0;
  if (fd < 0 && (errno == EACCES || errno == EROFS || errno == ETXTBSY || errno == EPERM)) {
    fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  }
  if (fd < 0) {
    error = errno;
    return -1;
  }
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    if (S_ISDIR(st.st_mode)) error = EISDIR;
    ::close(fd);
    return -1;
  }
  return fd;
}

void close(int handle) { ::close(handle); }

std::optional<std::int64_t> size(int handle) {
  struct stat st {};
  if (::fstat(handle, &st) != 0) return std::nullopt;
  return static_cast<std::int64_t>(st.st_size);
}

bool readAt(int handle, std::int64_t offset, void* buf, std::size_t n) {
  auto* p = static_cast<unsigned char*>(buf);
  std::size_t done = 0;
  while (done < n) {
    const ssize_t r = ::pread(handle, p + done, n - done, static_cast<off_t>(offset + done));
    if (r < 0 && errno == EINTR) continue;
    // Zero means the end of the file, so a range reaching past it fails, though buf may already
    // hold its first part.
    if (r <= 0) return false;
    done += static_cast<std::size_t>(r);
  }
  return true;
}

namespace {
FileStatus statusOf(const struct stat& st) {
  FileStatus f;
  f.device = static_cast<std::uint64_t>(st.st_dev);
  f.inode = static_cast<std::uint64_t>(st.st_ino);
  f.size = static_cast<std::int64_t>(st.st_size);
  f.modifiedSeconds = static_cast<std::int64_t>(st.st_mtim.tv_sec);
  f.modifiedNanoseconds = static_cast<std::int64_t>(st.st_mtim.tv_nsec);
  f.links = static_cast<std::uint64_t>(st.st_nlink);
  // Linux counts st_blocks in units of 512 bytes whatever the file system's block size: 8 blocks
  // make 4096 bytes.
  f.allocated = static_cast<std::int64_t>(st.st_blocks) * 512;
  return f;
}
}  // namespace

int openForWriting(const NativePath& where, int& error, FileStatus& status) {
  const std::string& path = where.native();
  error = 0;
  const int fd = ::open(path.c_str(), O_RDWR | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) {
    error = errno;
    return -1;
  }
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    return -1;
  }
  status = statusOf(st);
  return fd;
}

std::optional<FileStatus> status(int handle) {
  struct stat st {};
  if (::fstat(handle, &st) != 0) return std::nullopt;
  return statusOf(st);
}

int writeCounted(int handle, std::int64_t offset, const void* buf, std::size_t n, std::size_t& done) {
  done = 0;
  // Subtracting n from the limit avoids forming offset + n, which could overflow.
  if (offset < 0 || offset > std::numeric_limits<off_t>::max() - static_cast<std::int64_t>(n)) return EFBIG;
  const auto* p = static_cast<const unsigned char*>(buf);
  while (done < n) {
    const ssize_t r = ::pwrite(handle, p + done, n - done, static_cast<off_t>(offset + done));
    if (r < 0 && errno == EINTR) continue;
    // A write of zero bytes becomes EIO, or the loop would never end; done still tells how much
    // was written before.
    if (r <= 0) return r < 0 ? errno : EIO;
    done += static_cast<std::size_t>(r);
  }
  return 0;
}

std::int64_t fileSizeLimit() {
  // Asked once: the program never changes its own limit, and one lowered from
  // outside since is still met by the system refusing the write, which the
  // caller puts back from the bytes it kept.
  static const std::int64_t once = [] {
    struct rlimit limit {};
    constexpr auto kNone = std::numeric_limits<std::int64_t>::max();
    if (::getrlimit(RLIMIT_FSIZE, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY) return kNone;
    return static_cast<std::uint64_t>(limit.rlim_cur) > static_cast<std::uint64_t>(kNone)
               ? kNone
               : static_cast<std::int64_t>(limit.rlim_cur);
  }();
  return once;
}

bool holdsBlocks(int handle, std::int64_t offset, std::int64_t count) {
  // The next hole at or after the offset; the end of the file counts as one.
  // A system without hole lookup calls the whole file data.
  const off_t hole = ::lseek(handle, static_cast<off_t>(offset), SEEK_HOLE);
  // With offset 4096, count 8192 and the next hole at 12288, the difference is 8192 and the range
  // counts as held. A failed lookup gives a negative hole and so false.
  return hole >= 0 && hole - offset >= count;
}

int reserve(int handle, std::int64_t offset, std::int64_t count) {
  int r;
  do {
    r = ::fallocate(handle, FALLOC_FL_KEEP_SIZE, static_cast<off_t>(offset), static_cast<off_t>(count));
  } while (r != 0 && errno == EINTR);
  if (r == 0) return 0;
  // A file system without this call counts as success, so 0 does not prove that blocks were
  // claimed.
  return errno == EOPNOTSUPP ? 0 : errno;
}

int flush(int handle) {
  int r;
  do {
    r = ::fdatasync(handle);
  } while (r != 0 && errno == EINTR);
  return r == 0 ? 0 : errno;
}

void ignoreSizeLimitSignal() {
  // The static runs the call once. With the signal ignored, a write past the size limit fails with
  // EFBIG instead of ending the process.
  static const bool ignored = [] { return std::signal(SIGXFSZ, SIG_IGN) != SIG_ERR; }();
  (void)ignored;
}

}  // namespace savepane::nativefile
