// The backup through POSIX calls: a reflink, else the data extents, into
// an unnamed file of the folder (O_TMPFILE) that is named and renamed into
// place only when whole, so a killed backup leaves nothing. Where the file
// system has no unnamed files a named one takes its place, locked while in
// use; the next backup removes such a file left by a killed one.
#include "editor/Backup.h"

#include <dirent.h>
#include <fcntl.h>
#include <linux/fs.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <filesystem>
#include <optional>
#include <random>
#include <vector>

namespace savepane {
namespace {

std::optional<BackupInterruption> interruption;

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
      auto n = static_cast<std::size_t>(r - done);
      if (interruption) {
        if (from + done >= interruption->afterBytes) ::raise(SIGKILL);
        n = std::min<std::size_t>(n, static_cast<std::size_t>(interruption->afterBytes - (from + done)));
      }
      const ssize_t w = ::pwrite(target, buf.data() + done, n, from + done);
      if (w < 0 && errno == EINTR) continue;
      if (w <= 0) return w < 0 ? errno : EIO;
      done += w;
    }
    from += r;
  }
  return 0;
}

int copyRange(int source, int target, off_t from, off_t to, bool& kernelCopy) {
  kernelCopy = kernelCopy && !interruption;  // the seam stops our own writes only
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

constexpr char kTempMark[] = ".tmp-";
constexpr std::size_t kTempSuffix = 6;  // as mkostemp makes them

bool isTempSuffix(std::string_view s) {
  if (s.size() != kTempSuffix) return false;
  for (char c : s)
    if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'))) return false;
  return true;
}

std::string folderOf(const std::string& path) {
  const std::filesystem::path dir = std::filesystem::path(path).parent_path();
  return dir.empty() ? "." : dir.string();
}

// The temporary files of earlier backups of this file that were killed: our
// own name for them, a regular file of this user that no backup holds locked.
void removeLeftovers(const std::string& backup) {
  DIR* dir = ::opendir(folderOf(backup).c_str());
  if (!dir) return;
  const std::string prefix = std::filesystem::path(backup).filename().string() + kTempMark;
  while (const dirent* entry = ::readdir(dir)) {
    const std::string_view name = entry->d_name;
    if (name.size() != prefix.size() + kTempSuffix || name.substr(0, prefix.size()) != prefix ||
        !isTempSuffix(name.substr(prefix.size())))
      continue;
    const int fd = ::openat(::dirfd(dir), entry->d_name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) continue;
    struct stat st {};
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == ::geteuid() && st.st_nlink > 0 &&
        ::flock(fd, LOCK_EX | LOCK_NB) == 0)
      ::unlinkat(::dirfd(dir), entry->d_name, 0);
    ::close(fd);
  }
  ::closedir(dir);
}

// The file the copy goes to, locked for as long as it is open: unnamed
// where the file system allows, else named `temp`.
int createTemporary(const std::string& backup, std::string& temp) {
  if (!interruption || !interruption->namedTemporary) {
    const int fd = ::open(folderOf(backup).c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600);
    if (fd >= 0) {
      ::flock(fd, LOCK_EX);
      return fd;
    }
  }
  for (int attempt = 0;; ++attempt) {
    temp = backup + kTempMark + std::string(kTempSuffix, 'X');
    const int fd = ::mkostemp(temp.data(), O_CLOEXEC);
    if (fd < 0) return -1;
    // Another editor's clean-up may have taken it between the two calls. (A
    // file system without locks keeps every clean-up off it anyway.)
    struct stat st {};
    if (::flock(fd, LOCK_EX) != 0 || attempt == 8 || (::fstat(fd, &st) == 0 && st.st_nlink > 0)) return fd;
    ::close(fd);
  }
}

// Gives the unnamed file a temporary name beside the backup. Through the
// descriptor where the process may (AT_EMPTY_PATH), else through its /proc
// link, which any process may follow for its own files.
int nameTemporary(int fd, const std::string& backup, std::string& temp) {
  static constexpr char kDigits[] = "0123456789abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ";
  std::random_device random;
  const std::string procLink = "/proc/self/fd/" + std::to_string(fd);
  for (int attempt = 0; attempt < 16; ++attempt) {
    temp = backup + kTempMark;
    for (std::size_t i = 0; i < kTempSuffix; ++i) temp += kDigits[random() % (sizeof kDigits - 1)];
    if (::linkat(fd, "", AT_FDCWD, temp.c_str(), AT_EMPTY_PATH) == 0) return 0;
    if (errno != EEXIST && ::linkat(AT_FDCWD, procLink.c_str(), AT_FDCWD, temp.c_str(), AT_SYMLINK_FOLLOW) == 0)
      return 0;
    if (errno != EEXIST) return errno;
  }
  return EEXIST;
}

}  // namespace

void interruptBackupsForTest(std::optional<BackupInterruption> at) { interruption = at; }

int makeBackup(int source, const NativePath& path) {
  struct stat st {};
  if (::fstat(source, &st) != 0) return errno;
  const std::string backup = backupPathFor(path).native();
  removeLeftovers(backup);
  std::string temp;  // empty while the file has no name
  const int target = createTemporary(backup, temp);
  if (target < 0) return errno;

  int e = 0;
  if (interruption || ::ioctl(target, FICLONE, source) != 0) {
    e = copyData(source, target, st.st_size);
    if (!e) e = retrying([&] { return ::ftruncate(target, st.st_size); });
  }
  if (!e) e = retrying([&] { return ::fchmod(target, st.st_mode & 0666); });
  if (!e) e = retrying([&] { return ::fsync(target); });
  if (!e && temp.empty()) e = nameTemporary(target, backup, temp);
  if (!e) e = retrying([&] { return ::rename(temp.c_str(), backup.c_str()); });
  if (!e) temp.clear();  // it is the backup now
  // Closed after the rename: the lock keeps a clean-up off the named file until then.
  if (::close(target) != 0 && !e) e = errno;
  if (e) {
    if (!temp.empty()) ::unlink(temp.c_str());
    return e;
  }
  // The rename lives in the folder: flush it too, so the backup survives a crash.
  const int d = ::open(folderOf(backup).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (d >= 0) {
    ::fsync(d);
    ::close(d);
  }
  return 0;
}

}  // namespace savepane
