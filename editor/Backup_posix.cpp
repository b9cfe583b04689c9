// The backup through POSIX calls: a reflink, else the data extents, into
// a temporary file renamed into place.
#include "editor/Backup.h"

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <vector>

namespace savepane {
namespace {

template <class F>
int retrying(F call) {
  int r;
  do {
    r = call();
  } while (r < 0 && errno == EINTR);
  return r < 0 ? errno : 0;
}

// [from, to) of source into target at the same offsets.
int copyPlain(int source, int target, off_t from, off_t to) {
  if (from >= to) return 0;  // the kernel copied it all
  std::vector<char> buf(1 << 20);
  while (from < to) {
    const auto want = static_cast<std::size_t>(std::min<off_t>(to - from, static_cast<off_t>(buf.size())));
    const ssize_t r = ::pread(source, buf.data(), want, from);
    if (r < 0 && errno == EINTR) continue;
    if (r < 0) return errno;
    if (r == 0) return 0;  // the source got shorter; the length is set afterwards
    ssize_t done = 0;
    while (done < r) {
      const ssize_t w = ::pwrite(target, buf.data() + done, static_cast<std::size_t>(r - done), from + done);
      if (w < 0 && errno == EINTR) continue;
      if (w <= 0) return w < 0 ? errno : EIO;
      done += w;
    }
    from += r;
  }
  return 0;
}

int copyRange(int source, int target, off_t from, off_t to, bool& kernelCopy) {
  while (kernelCopy && from < to) {
    off_t in = from, out = from;
    const ssize_t r = ::copy_file_range(source, &in, target, &out, static_cast<std::size_t>(to - from), 0);
    if (r < 0 && errno == EINTR) continue;
    if (r < 0 && (errno == EXDEV || errno == ENOSYS || errno == EOPNOTSUPP || errno == EINVAL)) {
      kernelCopy = false;
      break;
    }
    if (r < 0) return errno;
    if (r == 0) return 0;
    from += r;
  }
  return copyPlain(source, target, from, to);
}

// The file's data, extent by extent, so that a sparse file's holes are not
// written out as zeros.
int copyData(int source, int target, off_t size) {
  bool kernelCopy = true;
  off_t at = 0;
  while (at < size) {
    off_t data = ::lseek(source, at, SEEK_DATA);
    if (data < 0 && errno == ENXIO) return 0;  // only a hole is left
    if (data < 0) return copyRange(source, target, at, size, kernelCopy);  // no extent map: copy it all
    if (data >= size) return 0;
    off_t hole = ::lseek(source, data, SEEK_HOLE);
    if (hole < 0 || hole > size) hole = size;
    if (const int e = copyRange(source, target, data, hole, kernelCopy)) return e;
    at = hole;
  }
  return 0;
}

}  // namespace

int makeBackup(int source, const std::string& path) {
  struct stat st {};
  if (::fstat(source, &st) != 0) return errno;
  const std::string backup = backupPathFor(path);
  std::string temp = backup + ".XXXXXX";
  const int target = ::mkostemp(temp.data(), O_CLOEXEC);
  if (target < 0) return errno;

  int e = 0;
  if (::ioctl(target, FICLONE, source) != 0) {
    e = copyData(source, target, st.st_size);
    if (!e) e = retrying([&] { return ::ftruncate(target, st.st_size); });
  }
  if (!e) e = retrying([&] { return ::fchmod(target, st.st_mode & 0666); });
  if (!e) e = retrying([&] { return ::fsync(target); });
  if (::close(target) != 0 && !e) e = errno;
  if (!e) e = retrying([&] { return ::rename(temp.c_str(), backup.c_str()); });
  if (e) {
    ::unlink(temp.c_str());
    return e;
  }
  // The rename lives in the folder: flush it too, so the backup survives a crash.
  std::filesystem::path dir = std::filesystem::path(backup).parent_path();
  if (dir.empty()) dir = ".";
  const int d = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (d >= 0) {
    ::fsync(d);
    ::close(d);
  }
  return 0;
}

}  // namespace savepane
