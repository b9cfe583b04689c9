#include "tools/pack/OutputFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <random>
#include <utility>

#include "tools/pack/InputFile.h"

namespace savepane::pack {
namespace {

mode_t withoutUmask(mode_t mode) {
  const mode_t mask = ::umask(0);
  ::umask(mask);
  return mode & ~mask;
}

}  // namespace

std::string OutputFile::tempName(const std::filesystem::path& path, const std::string& suffix) {
  // A target name near the longest a folder takes leaves no room for the
  // marks around it: the temporary name keeps only its start.
  std::string name = path.filename().string();
  std::size_t keep = std::min<std::size_t>(name.size(), kTempNameKeeps);
  while (keep > 0 && keep < name.size() && (static_cast<unsigned char>(name[keep]) & 0xC0) == 0x80) --keep;
  name.resize(keep);
  return (folderOf(path) / ("." + name + ".tmp-" + suffix)).string();
}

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

OutputFile::~OutputFile() {
  if (handle_ != kNoHandle) ::close(handle_);  // an unnamed file goes with its last descriptor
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
    const ssize_t w = ::write(handle_, bytes.data() + done, n);
    if (w < 0 && errno == EINTR) continue;
    if (w < 0) return fail("write failed", error);
    done += static_cast<std::size_t>(w);
    written_ += static_cast<std::uint64_t>(w);
  }
  return true;
}

// Gives the unnamed file a hidden name beside the target. Through the
// descriptor itself where the process may (AT_EMPTY_PATH), else through its
// /proc link, which any process may follow for its own files.
bool OutputFile::linkUnnamed(std::string& linked, std::string& error) {
  std::random_device random;
  const std::string procLink = "/proc/self/fd/" + std::to_string(handle_);
  for (int attempt = 0; attempt < 16; ++attempt) {
    static constexpr char kDigits[] = "0123456789abcdefghijklmnopqrstuvwxyz";
    std::string suffix;
    for (int i = 0; i < 8; ++i) suffix += kDigits[random() % 36];
    linked = tempName(path_, suffix);
    if (::linkat(handle_, "", AT_FDCWD, linked.c_str(), AT_EMPTY_PATH) == 0) return true;
    if (errno != EEXIST &&
        ::linkat(AT_FDCWD, procLink.c_str(), AT_FDCWD, linked.c_str(), AT_SYMLINK_FOLLOW) == 0)
      return true;
    if (errno != EEXIST) return fail("cannot name the written file", error);
  }
  return fail("cannot name the written file", error);
}

bool OutputFile::prepare(std::string& error) {
  if (::fchmod(handle_, withoutUmask(mode_)) != 0) return fail("cannot set permissions", error);
  if (::fsync(handle_) != 0) return fail("cannot flush", error);
  if (temp_.empty()) {
    std::string linked;
    if (!linkUnnamed(linked, error)) return false;
    temp_ = std::move(linked);  // from here on the destructor removes it on failure
  }
  const int fd = std::exchange(handle_, kNoHandle);
  if (::close(fd) != 0) return fail("close failed", error);
  return true;
}

bool OutputFile::commit(std::string& error) {
  if (handle_ != kNoHandle && !prepare(error)) return false;
  if (::rename(temp_.c_str(), path_.c_str()) != 0) return fail("cannot replace", error);
  temp_.clear();
  return true;
}

}  // namespace savepane::pack
