#include "runtime/core/FileTable.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <limits>

namespace savepane {

FileTable::~FileTable() {
  for (int n = 1; n <= kMaxNumber; ++n) close(n);
}

FileTable::Slot* FileTable::slot(int number) {
  if (number < 1 || number > kMaxNumber) return nullptr;
  return &slots_[number];
}

const FileTable::Slot* FileTable::slot(int number) const {
  if (number < 1 || number > kMaxNumber) return nullptr;
  return &slots_[number];
}

bool FileTable::open(int number, const std::string& path) {
  Slot* s = slot(number);
  if (!s || s->fd >= 0 || path.empty()) return false;
  // Never O_CREAT: a path that has gone missing must not turn into a new,
  // empty file that later writes would grow.
  // O_NONBLOCK so that a FIFO given as a path cannot stall the open; only
  // regular files are kept, for which the flag means nothing.
  int fd = ::open(path.c_str(), O_RDWR | O_CLOEXEC | O_NONBLOCK);
  bool writable = fd >= 0;
  if (fd < 0 && (errno == EACCES || errno == EROFS || errno == ETXTBSY || errno == EPERM)) {
    fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  }
  if (fd < 0) return false;
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    return false;
  }
  s->fd = fd;
  s->writable = writable;
  s->pos = 1;
  return true;
}

void FileTable::close(int number) {
  Slot* s = slot(number);
  if (!s || s->fd < 0) return;
  ::close(s->fd);
  *s = Slot{};
}

bool FileTable::isOpen(int number) const {
  const Slot* s = slot(number);
  return s && s->fd >= 0;
}

bool FileTable::isWritable(int number) const {
  const Slot* s = slot(number);
  return s && s->fd >= 0 && s->writable;
}

std::optional<std::int64_t> FileTable::length(int number) const {
  const Slot* s = slot(number);
  if (!s || s->fd < 0) return std::nullopt;
  struct stat st {};
  if (::fstat(s->fd, &st) != 0) return std::nullopt;
  return static_cast<std::int64_t>(st.st_size);
}

std::optional<std::int64_t> FileTable::position(int number) const {
  const Slot* s = slot(number);
  if (!s || s->fd < 0) return std::nullopt;
  return s->pos;
}

bool FileTable::seek(int number, std::int64_t position) {
  Slot* s = slot(number);
  if (!s || s->fd < 0 || position < 1) return false;
  s->pos = position;
  return true;
}

bool FileTable::readAt(Slot& s, std::int64_t at, void* buf, std::size_t n) {
  if (at < 1) return false;
  struct stat st {};
  if (::fstat(s.fd, &st) != 0) return false;
  // Every byte must lie inside the file: a short read is a failure, not zeros.
  if (at - 1 > static_cast<std::int64_t>(st.st_size) - static_cast<std::int64_t>(n)) return false;
  auto* p = static_cast<unsigned char*>(buf);
  std::size_t done = 0;
  while (done < n) {
    const ssize_t r = ::pread(s.fd, p + done, n - done, static_cast<off_t>(at - 1 + done));
    if (r < 0 && errno == EINTR) continue;
    if (r <= 0) return false;
    done += static_cast<std::size_t>(r);
  }
  s.pos = at + static_cast<std::int64_t>(n);
  return true;
}

bool FileTable::writeAt(Slot& s, std::int64_t at, const void* buf, std::size_t n) {
  if (at < 1 || !s.writable) return false;
  if (at - 1 > std::numeric_limits<off_t>::max() - static_cast<std::int64_t>(n)) return false;
  const auto* p = static_cast<const unsigned char*>(buf);
  std::size_t done = 0;
  while (done < n) {
    const ssize_t r = ::pwrite(s.fd, p + done, n - done, static_cast<off_t>(at - 1 + done));
    if (r < 0 && errno == EINTR) continue;
    if (r <= 0) return false;
    done += static_cast<std::size_t>(r);
  }
  s.pos = at + static_cast<std::int64_t>(n);
  return true;
}

std::optional<std::uint32_t> FileTable::read(int number, int width, std::optional<std::int64_t> at) {
  Slot* s = slot(number);
  if (!s || s->fd < 0 || (width != 1 && width != 2 && width != 4)) return std::nullopt;
  unsigned char b[4] = {};
  if (!readAt(*s, at.value_or(s->pos), b, static_cast<std::size_t>(width))) return std::nullopt;
  std::uint32_t v = 0;
  for (int i = width - 1; i >= 0; --i) v = (v << 8) | b[i];
  return v;
}

bool FileTable::write(int number, int width, std::uint32_t value, std::optional<std::int64_t> at) {
  Slot* s = slot(number);
  if (!s || s->fd < 0 || (width != 1 && width != 2 && width != 4)) return false;
  unsigned char b[4];
  for (int i = 0; i < width; ++i) b[i] = static_cast<unsigned char>(value >> (8 * i));
  return writeAt(*s, at.value_or(s->pos), b, static_cast<std::size_t>(width));
}

bool FileTable::readBytes(int number, std::int64_t at, std::uint8_t* bytes, std::size_t count) {
  Slot* s = slot(number);
  if (!s || s->fd < 0) return false;
  return readAt(*s, at, bytes, count);
}

bool FileTable::writeBytes(int number, std::int64_t at, const std::uint8_t* bytes, std::size_t count) {
  Slot* s = slot(number);
  if (!s || s->fd < 0) return false;
  return writeAt(*s, at, bytes, count);
}

std::optional<std::vector<std::uint8_t>> FileTable::readByteArray(int number, std::optional<std::int64_t> at) {
  Slot* s = slot(number);
  if (!s || s->fd < 0) return std::nullopt;
  unsigned char h[12];
  if (!readAt(*s, at.value_or(s->pos), h, sizeof h)) return std::nullopt;
  const auto u16 = [&](int o) { return static_cast<std::uint16_t>(h[o] | (h[o + 1] << 8)); };
  const auto u32 = [&](int o) {
    return static_cast<std::uint32_t>(h[o]) | (static_cast<std::uint32_t>(h[o + 1]) << 8) |
           (static_cast<std::uint32_t>(h[o + 2]) << 16) | (static_cast<std::uint32_t>(h[o + 3]) << 24);
  };
  if (u16(0) != 0x2011 || u16(2) != 1) return std::nullopt;
  const std::uint32_t count = u32(4);
  const auto len = length(number);
  // Check the count against the file before allocating anything for it.
  if (!len || static_cast<std::int64_t>(count) > *len - (s->pos - 1)) return std::nullopt;
  std::vector<std::uint8_t> bytes(count);
  if (count > 0 && !readAt(*s, s->pos, bytes.data(), count)) return std::nullopt;
  return bytes;
}

bool FileTable::writeByteArray(int number, const std::vector<std::uint8_t>& bytes, std::optional<std::int64_t> at) {
  Slot* s = slot(number);
  if (!s || s->fd < 0 || bytes.size() > std::numeric_limits<std::uint32_t>::max()) return false;
  std::vector<std::uint8_t> out(12 + bytes.size());
  const auto n = static_cast<std::uint32_t>(bytes.size());
  out[0] = 0x11; out[1] = 0x20; out[2] = 1; out[3] = 0;
  for (int i = 0; i < 4; ++i) out[4 + i] = static_cast<std::uint8_t>(n >> (8 * i));
  std::copy(bytes.begin(), bytes.end(), out.begin() + 12);
  return writeAt(*s, at.value_or(s->pos), out.data(), out.size());
}

FileTable& files() {
  static FileTable table;
  return table;
}

}  // namespace savepane
