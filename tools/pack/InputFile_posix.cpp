/*
 * Opens a path with POSIX calls and hands out an InputFile only after fstat shows a regular file,
 * with size, device and inode as they were at that moment. Reads use pread, which moves no file
 * position, so they may come in any order.
 */
#include "tools/pack/InputFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace savepane::pack {

std::string describeFileKind(mode_t mode) {
  if (S_ISREG(mode)) return "a regular file";
  if (S_ISDIR(mode)) return "a directory";
  if (S_ISFIFO(mode)) return "a FIFO";
  if (S_ISCHR(mode)) return "a character device";
  if (S_ISBLK(mode)) return "a block device";
  if (S_ISSOCK(mode)) return "a socket";
  return "not a regular file";
}

std::optional<InputFile> InputFile::open(const std::filesystem::path& path, std::string& error) {
  // O_NONBLOCK: opening a FIFO must not wait for a writer; it only matters
  // for the open, as the descriptor is refused below unless it is regular.
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) {
    error = path.string() + ": " + std::strerror(errno);
    return std::nullopt;
  }
  // From here f owns the descriptor, and every early return below closes it.
  InputFile f(fd, path);
  struct stat st {};
  if (::fstat(fd, &st) != 0) {
    error = path.string() + ": " + std::strerror(errno);
    return std::nullopt;
  }
  if (!S_ISREG(st.st_mode)) {
    error = path.string() + ": " + describeFileKind(st.st_mode) + ", not a regular file";
    return std::nullopt;
  }
  // Puts the descriptor back into blocking mode; if its flags cannot be read, it stays as it is.
  const int flags = ::fcntl(fd, F_GETFL);
  if (flags >= 0) ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
  f.size_ = static_cast<std::uint64_t>(st.st_size);
  f.device_ = st.st_dev;
  f.inode_ = st.st_ino;
  return f;
}

void InputFile::closeHandle(Handle fd) { ::close(fd); }

// A pread may deliver less than asked: if 60 of 100 bytes arrive, the next call asks for 40 at
// offset + 60. An empty span succeeds without a call.
bool InputFile::readAt(std::uint64_t offset, std::span<std::uint8_t> into, std::string& error) const {
  std::size_t done = 0;
  while (done < into.size()) {
    const ssize_t n = ::pread(handle_, into.data() + done, into.size() - done, static_cast<off_t>(offset + done));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      error = path_.string() + ": " + std::strerror(errno);
      return false;
    }
    // End of file before the span is full; without this test the loop would never end.
    if (n == 0) {
      error = path_.string() + ": the file became shorter while it was read";
      return false;
    }
    done += static_cast<std::size_t>(n);
  }
  return true;
}

}  // namespace savepane::pack
