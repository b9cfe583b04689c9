#include "tools/pack/OutputFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <random>
#include <utility>
#include <vector>

#include "tools/pack/InputFile.h"

namespace savepane::pack {
namespace {

std::filesystem::path folderOf(const std::filesystem::path& path) {
  return path.has_parent_path() ? path.parent_path() : std::filesystem::path(".");
}

std::string tempName(const std::filesystem::path& path, const std::string& suffix) {
  return (folderOf(path) / ("." + path.filename().string() + ".tmp-" + suffix)).string();
}

// For the tests only: the process kills itself once this many bytes of an
// output are written, so a test can see what an interrupted run leaves.
std::optional<std::uint64_t> killAfterBytes() {
  static const std::optional<std::uint64_t> limit = []() -> std::optional<std::uint64_t> {
    const char* v = std::getenv("SAVEPANE_PACK_TEST_KILL_AFTER");
    if (!v || !*v) return std::nullopt;
    return std::strtoull(v, nullptr, 10);
  }();
  return limit;
}

mode_t withoutUmask(mode_t mode) {
  const mode_t mask = ::umask(0);
  ::umask(mask);
  return mode & ~mask;
}

}  // namespace

std::optional<OutputFile> OutputFile::create(const std::filesystem::path& path, mode_t mode, std::string& error,
                                             Temporary temporary) {
  const std::filesystem::path folder = folderOf(path);
  if (temporary == Temporary::Unnamed) {
    const int fd = ::open(folder.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, mode);
    if (fd >= 0) return OutputFile(fd, path, "", mode);
    // Any failure here (no support in the kernel or the file system) leaves
    // the named way; a real problem with the folder shows up there too.
  }
  std::string temp = tempName(path, "XXXXXX");
  const int fd = ::mkostemp(temp.data(), O_CLOEXEC);
  if (fd < 0) {
    error = path.string() + ": cannot create a file in " + folder.string() + ": " + std::strerror(errno);
    return std::nullopt;
  }
  return OutputFile(fd, path, std::move(temp), mode);
}

OutputFile::OutputFile(OutputFile&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)),
      path_(std::move(other.path_)),
      temp_(std::move(other.temp_)),
      mode_(other.mode_),
      written_(other.written_) {
  other.temp_.clear();
}

OutputFile::~OutputFile() {
  if (fd_ >= 0) ::close(fd_);  // an unnamed file goes with its last descriptor
  if (!temp_.empty()) ::unlink(temp_.c_str());
}

bool OutputFile::fail(const std::string& what, std::string& error) {
  error = path_.string() + ": " + what + ": " + std::strerror(errno);
  return false;
}

bool OutputFile::write(std::span<const std::uint8_t> bytes, std::string& error) {
  const auto limit = killAfterBytes();
  std::size_t done = 0;
  while (done < bytes.size()) {
    std::size_t n = bytes.size() - done;
    if (limit) {
      if (written_ >= *limit) ::raise(SIGKILL);
      n = static_cast<std::size_t>(std::min<std::uint64_t>(n, *limit - written_));
    }
    const ssize_t w = ::write(fd_, bytes.data() + done, n);
    if (w < 0 && errno == EINTR) continue;
    if (w < 0) return fail("write failed", error);
    done += static_cast<std::size_t>(w);
    written_ += static_cast<std::uint64_t>(w);
  }
  return true;
}

bool OutputFile::copyFrom(const InputFile& input, std::uint64_t offset, std::uint64_t count, std::string& error) {
  std::vector<std::uint8_t> buffer(static_cast<std::size_t>(std::min<std::uint64_t>(count, 1 << 20)));
  while (count > 0) {
    const auto n = static_cast<std::size_t>(std::min<std::uint64_t>(count, buffer.size()));
    const std::span<std::uint8_t> chunk(buffer.data(), n);
    if (!input.readAt(offset, chunk, error) || !write(chunk, error)) return false;
    offset += n;
    count -= n;
  }
  return true;
}

// Gives the unnamed file a hidden name beside the target. Through the
// descriptor itself where the process may (AT_EMPTY_PATH), else through its
// /proc link, which any process may follow for its own files.
bool OutputFile::linkUnnamed(std::string& linked, std::string& error) {
  std::random_device random;
  const std::string procLink = "/proc/self/fd/" + std::to_string(fd_);
  for (int attempt = 0; attempt < 16; ++attempt) {
    static constexpr char kDigits[] = "0123456789abcdefghijklmnopqrstuvwxyz";
    std::string suffix;
    for (int i = 0; i < 8; ++i) suffix += kDigits[random() % 36];
    linked = tempName(path_, suffix);
    if (::linkat(fd_, "", AT_FDCWD, linked.c_str(), AT_EMPTY_PATH) == 0) return true;
    if (errno != EEXIST &&
        ::linkat(AT_FDCWD, procLink.c_str(), AT_FDCWD, linked.c_str(), AT_SYMLINK_FOLLOW) == 0)
      return true;
    if (errno != EEXIST) return fail("cannot name the written file", error);
  }
  return fail("cannot name the written file", error);
}

bool OutputFile::commit(std::string& error) {
  if (::fchmod(fd_, withoutUmask(mode_)) != 0) return fail("cannot set permissions", error);
  if (::fsync(fd_) != 0) return fail("cannot flush", error);
  if (temp_.empty()) {
    std::string linked;
    if (!linkUnnamed(linked, error)) return false;
    temp_ = std::move(linked);  // from here on the destructor removes it on failure
  }
  const int fd = std::exchange(fd_, -1);
  if (::close(fd) != 0) return fail("close failed", error);
  if (::rename(temp_.c_str(), path_.c_str()) != 0) return fail("cannot replace", error);
  temp_.clear();
  return true;
}

}  // namespace savepane::pack
