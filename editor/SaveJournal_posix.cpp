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

int openFolderOf(const std::string& path) {
  const auto slash = path.rfind('/');
  const std::string dir = slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
  return ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
}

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

int JournalFile::create(const std::string& path, JournalFile& file) {
  file.close();
  int fd;
  do {
    fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0644);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) return errno;
  file.handle_ = fd;
  file.path_ = path;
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
  if (folder_ >= 0) ::close(folder_);
}

int JournalFile::flush() {
  // The file is new, so fdatasync writes its size and blocks with its bytes;
  // what it leaves out are its times, which nothing reads back.
  if (::fdatasync(handle_) != 0) return errno;
  if (folder_ < 0) folder_ = openFolderOf(path_);
  if (folder_ < 0) return errno;
  return flushFolder(folder_);
}

void JournalFile::close() {
  if (handle_ >= 0) ::close(handle_);
  handle_ = -1;
}

void JournalFile::discard() {
  close();
  // Never flushed, so its name need not be either: a leftover empty journal
  // is no whole one and goes unasked.
  if (!path_.empty()) ::unlink(path_.c_str());
}

int JournalFile::removeFlushed() {
  close();
  if (folder_ < 0) return remove(path_);
  if (::unlink(path_.c_str()) != 0) return errno == ENOENT ? 0 : errno;
  return flushFolder(folder_);
}

std::optional<std::vector<std::uint8_t>> JournalFile::read(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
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

int JournalFile::remove(const std::string& path) {
  if (::unlink(path.c_str()) != 0) return errno == ENOENT ? 0 : errno;
  return flushFolderOf(path);
}

}  // namespace savepane
