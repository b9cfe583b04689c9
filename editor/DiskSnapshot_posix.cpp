// The snapshot's hold on the opened file through a POSIX descriptor; the
// way back to it goes through /proc where there is one.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>

#include "editor/DiskSnapshot.h"

namespace savepane {
namespace {

std::string fdPath(int fd) { return "/proc/self/fd/" + std::to_string(fd); }

}  // namespace

int DiskSnapshot::hold(int fd) { return ::fcntl(fd, F_DUPFD_CLOEXEC, 0); }

void DiskSnapshot::release(int held) { ::close(held); }

bool DiskSnapshot::openedStillNamed() const {
  struct stat st {};
  return ::fstat(held_, &st) == 0 && st.st_nlink > 0;
}

int DiskSnapshot::reopenForWriting() const {
  if (held_ < 0) {
    errno = EBADF;
    return -1;
  }
  // Opening the descriptor's own entry reaches the same file whatever its
  // name is now, with the access checked afresh.
  const int fd = ::open(fdPath(held_).c_str(), O_RDWR | O_CLOEXEC | O_NONBLOCK);
  if (fd >= 0) {
    struct stat st {};
    if (::fstat(fd, &st) == 0 && st.st_dev == status_.device && st.st_ino == status_.inode) return fd;
    ::close(fd);
    errno = ESTALE;
    return -1;
  }
  if (errno != ENOENT) return -1;
  // No /proc: the held descriptor serves when it was opened for writing.
  const int flags = ::fcntl(held_, F_GETFL);
  if (flags < 0 || (flags & O_ACCMODE) != O_RDWR) {
    errno = EACCES;
    return -1;
  }
  return ::fcntl(held_, F_DUPFD_CLOEXEC, 0);
}

std::optional<NativePath> DiskSnapshot::currentName() const {
  if (held_ < 0) return std::nullopt;
  char buf[PATH_MAX];
  const ssize_t n = ::readlink(fdPath(held_).c_str(), buf, sizeof buf);
  if (n <= 0 || static_cast<std::size_t>(n) >= sizeof buf) return std::nullopt;
  return NativePath::fromNative(std::string(buf, static_cast<std::size_t>(n)));
}

}  // namespace savepane
