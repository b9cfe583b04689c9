// The journal file through POSIX calls: fsync on the file, and on its folder
// after it appears and after it goes, so neither is lost in a power cut.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "editor/SaveJournal.h"
#include "runtime/core/NativeFile.h"

namespace savepane {
namespace {

// Larger than any save writes: such a file is no journal of ours.
constexpr off_t kLargestJournal = off_t{64} << 20;

std::string folderOf(const std::string& path) {
  const auto slash = path.rfind('/');
  return slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
}

int openFolderOf(const std::string& path) { return ::open(folderOf(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); }

int flushFolder(int d) {
  const int e = ::fsync(d) == 0 ? 0 : errno;
  // Some file systems cannot flush a folder; the file itself is flushed.
  return e == EINVAL || e == EROFS ? 0 : e;
}

int flushFolderOf(const std::string& path) {
  const int d = openFolderOf(path);
  if (d < 0) return errno;
  const int e = flushFolder(d);
  ::close(d);
  return e;
}

}  // namespace

int JournalFile::create(const NativePath& where, JournalFile& file, int folder) {
  const std::string& path = where.native();
  file.close();
  if (file.folder_ >= 0 && file.ownsFolder_) ::close(file.folder_);
  file.folder_ = -1;
  file.ownsFolder_ = true;
  const auto slash = path.rfind('/');
  const std::string name = folder >= 0 && slash != std::string::npos ? path.substr(slash + 1) : path;
  int fd;
  do {
    fd = ::openat(folder >= 0 ? folder : AT_FDCWD, name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW,
                  0644);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) return errno;
  file.handle_ = fd;
  file.path_ = where;
  if (folder >= 0) {
    file.folder_ = folder;
    file.ownsFolder_ = false;
  }
  return 0;
}

int JournalFile::append(std::span<const std::uint8_t> bytes) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t w = ::write(handle_, bytes.data() + done, bytes.size() - done);
    if (w < 0 && errno == EINTR) continue;
    if (w <= 0) return w < 0 ? errno : EIO;
    done += static_cast<std::size_t>(w);
  }
  return 0;
}

JournalFile::~JournalFile() {
  close();
  if (folder_ >= 0 && ownsFolder_) ::close(folder_);
}

JournalFolder::~JournalFolder() {
  if (fd_ >= 0) ::close(fd_);
}

int JournalFolder::forFile(const NativePath& where, const FileStatus& file) {
  const std::string& path = where.native();
  const std::string dir = folderOf(path);
  if (fd_ >= 0 && dir == dir_) {
    // The file's only link lies in the held folder: whatever the path's
    // folder has become, it is this one. With a second link, or another
    // file by that name, it may not be.
    const auto slash = path.rfind('/');
    const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    struct stat st {};
    if (::fstatat(fd_, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(st.st_mode) &&
        static_cast<std::uint64_t>(st.st_dev) == file.device && static_cast<std::uint64_t>(st.st_ino) == file.inode &&
        st.st_nlink == 1)
      return fd_;
  }
  if (fd_ >= 0) ::close(fd_);
  fd_ = openFolderOf(path);
  dir_ = fd_ >= 0 ? dir : std::string();
  return fd_;
}

int JournalFile::flush() {
  // The file is new, so fdatasync writes its size and blocks with its bytes;
  // what it leaves out are its times, which nothing reads back.
  if (::fdatasync(handle_) != 0) return errno;
  if (folder_ < 0) folder_ = openFolderOf(path_.native());
  if (folder_ < 0) return errno;
  return flushFolder(folder_);
}

void JournalFile::close() {
  if (handle_ >= 0) ::close(handle_);
  handle_ = -1;
}

// The journal's name goes from the folder it was made or flushed in.
int JournalFile::unlinkName() const {
  const std::string& path = path_.native();
  const auto slash = path.rfind('/');
  const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  const int r = folder_ >= 0 ? ::unlinkat(folder_, name.c_str(), 0) : ::unlink(path.c_str());
  return r == 0 || errno == ENOENT ? 0 : errno;
}

void JournalFile::discard() {
  close();
  // Never flushed, so its name need not be either: a leftover empty journal
  // is no whole one and goes unasked.
  if (!path_.empty()) unlinkName();
}

int JournalFile::removeFlushed() {
  close();
  if (folder_ < 0) return remove(path_);
  if (const int e = unlinkName()) return e;
  return flushFolder(folder_);
}

std::optional<std::vector<std::uint8_t>> JournalFile::read(const NativePath& path) {
  const int fd = ::open(path.native().c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
  if (fd < 0) return errno == ENOENT ? std::nullopt : std::optional<std::vector<std::uint8_t>>(std::vector<std::uint8_t>{});
  std::vector<std::uint8_t> bytes;
  struct stat st {};
  if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size <= kLargestJournal) {
    bytes.resize(static_cast<std::size_t>(st.st_size));
    // A journal cut short is no whole journal: read as none.
    if (!nativefile::readAt(fd, 0, bytes.data(), bytes.size())) bytes.clear();
  }
  ::close(fd);
  return bytes;
}

int JournalFile::remove(const NativePath& path) {
  if (::unlink(path.native().c_str()) != 0) return errno == ENOENT ? 0 : errno;
  return flushFolderOf(path.native());
}

}  // namespace savepane
