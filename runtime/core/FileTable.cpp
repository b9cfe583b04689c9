#include "runtime/core/FileTable.h"

#include <algorithm>
#include <cerrno>
#include <limits>

#include "runtime/core/ByteArrayHeader.h"
#include "runtime/core/LittleEndian.h"
#include "runtime/core/NativeFile.h"

namespace savepane {

FileTable::FileTable() { nativefile::ignoreSizeLimitSignal(); }

// The array has an element 0 that slot() never hands out, so the loop starts at 1; numbers that
// are not open pass through close() untouched.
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

namespace {
OpenResult openFailureOf(int error) {
  switch (error) {
    case 0: case EISDIR: return {OpenFailure::NotRegular, error};
    case ENOENT: case ENOTDIR: return {OpenFailure::Missing, error};
    case EACCES: case EPERM: case ETXTBSY: return {OpenFailure::Permission, error};
    case EROFS: return {OpenFailure::ReadOnlyFileSystem, error};
    case nativefile::kFileInUse: return {OpenFailure::InUse, error};
    default: return {OpenFailure::Other, error};
  }
}

// A descriptor of the file, or -1 with `why` saying what kept it shut.
int openExistingFile(const NativePath& path, bool& writable, OpenResult& why) {
  if (path.empty()) {
    why = {OpenFailure::Missing, ENOENT};
    return -1;
  }
  int e = 0;
  const int fd = nativefile::openExisting(path, writable, e);
  if (fd < 0) why = openFailureOf(e);
  return fd;
}
}  // namespace

OpenResult FileTable::open(int number, const NativePath& path) {
  Slot* s = slot(number);
  if (!s || s->fd >= 0) return {OpenFailure::Other, EBADF};
  OpenResult why;
  bool writable = false;
  const int fd = openExistingFile(path, writable, why);
  if (fd < 0) return why;
  s->fd = fd;
  s->writable = writable;
  s->pos = 1;
  return {};
}

OpenResult FileTable::openForWriting(int number, const NativePath& path) {
  Slot* s = slot(number);
  if (!s || s->fd >= 0 || path.empty()) return {OpenFailure::Other, EBADF};
  int e = 0;
  FileStatus status;
  const int fd = nativefile::openForWriting(path, e, status);
  if (fd < 0) return openFailureOf(e);
  *s = Slot{fd, true, 1, -1, -1, std::nullopt};
  // What the open saw is the file's status until the slot changes it.
  s->size = status.size;
  s->status = status;
  return {};
}

// Ownership of the descriptor passes to the table at the call: even a refusal closes it, so the
// caller must not close it afterwards.
bool FileTable::adopt(int number, int fd, bool writable) {
  Slot* s = slot(number);
  if (!s || s->fd >= 0 || fd < 0) {
    if (fd >= 0) nativefile::close(fd);
    return false;
  }
  *s = Slot{fd, writable, 1, -1, -1, std::nullopt};
  return true;
}

// Resetting the whole slot also drops the cached size, limit and status, which would otherwise be
// taken for those of the next file opened under this number.
void FileTable::close(int number) {
  Slot* s = slot(number);
  if (!s || s->fd < 0) return;
  nativefile::close(s->fd);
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

// A failed lookup leaves the cache empty, so the next call asks the system again.
const std::optional<FileStatus>& FileTable::knownStatus(const Slot& s) {
  if (!s.status) s.status = nativefile::status(s.fd);
  return s.status;
}

// Tries the cheapest source first: the cached size, then the size inside a cached status, then the
// system. A failure is not cached, because size stays -1.
std::optional<std::int64_t> FileTable::knownSize(const Slot& s) {
  if (s.size < 0 && s.status) s.size = s.status->size;
  if (s.size < 0) {
    const auto size = nativefile::size(s.fd);
    if (!size) return std::nullopt;
    s.size = *size;
  }
  return s.size;
}

// Asked once per open file: a limit changed later is noticed only after the number is closed and
// opened again.
std::int64_t FileTable::knownSizeLimit(const Slot& s) {
  if (s.sizeLimit < 0) s.sizeLimit = nativefile::fileSizeLimit();
  return s.sizeLimit;
}

std::optional<std::int64_t> FileTable::length(int number) const {
  const Slot* s = slot(number);
  if (!s || s->fd < 0) return std::nullopt;
  return knownSize(*s);
}

std::optional<FileStatus> FileTable::status(int number) const {
  const Slot* s = slot(number);
  if (!s || s->fd < 0) return std::nullopt;
  return knownStatus(*s);
}

int FileTable::descriptor(int number) const {
  const Slot* s = slot(number);
  return s ? s->fd : -1;
}

std::optional<std::int64_t> FileTable::position(int number) const {
  const Slot* s = slot(number);
  if (!s || s->fd < 0) return std::nullopt;
  return s->pos;
}

// The end of the file is not checked: after a seek beyond it a read fails, while a write there
// lengthens the file.
bool FileTable::seek(int number, std::int64_t position) {
  Slot* s = slot(number);
  if (!s || s->fd < 0 || position < 1) return false;
  s->pos = position;
  return true;
}

// With a size of 10, reading 4 bytes at position 7 passes (6 > 6 is false) and leaves the position
// at 11; at position 8 it fails (7 > 6). Comparing against size minus n avoids a sum that could
// overflow for a huge position.
bool FileTable::readAt(Slot& s, std::int64_t at, void* buf, std::size_t n) {
  if (at < 1) return false;
  const auto size = knownSize(s);
  if (!size) return false;
  // Every byte must lie inside the file: a short read is a failure, not zeros.
  if (at - 1 > *size - static_cast<std::int64_t>(n)) return false;
  if (!nativefile::readAt(s.fd, at - 1, buf, n)) return false;
  s.pos = at + static_cast<std::int64_t>(n);
  return true;
}

// Returns 0 or an errno value. The order matters: arguments, limit and old bytes are all settled
// before the first byte is written, so these failures leave the file as it was.
int FileTable::writeAt(Slot& s, std::int64_t at, const void* buf, std::size_t n, const void* known) {
  if (at < 1) return EINVAL;
  if (!s.writable) return EBADF;
  // Keeps the sum for `end` below from overflowing.
  if (at - 1 > std::numeric_limits<std::int64_t>::max() - static_cast<std::int64_t>(n)) return EFBIG;
  const std::int64_t end = at - 1 + static_cast<std::int64_t>(n);
  // Past the file-size limit the system writes what fits and stops: refuse
  // the whole range instead of leaving it half written.
  if (end > knownSizeLimit(s)) return EFBIG;
  // What was there, to put back should the write stop part-way; a value's
  // few bytes stay off the heap.
  unsigned char small[16];
  // Up to 16 bytes use the stack buffer, and the vector then stays empty and allocates nothing.
  std::vector<unsigned char> large(n > sizeof small ? n : 0);
  const std::span<unsigned char> before(n > sizeof small ? large.data() : small, n);
  const auto size = knownSize(s);
  const bool inside = size && end <= *size;
  const std::int64_t oldPos = s.pos;
  // Old bytes are needed only when the whole range lies within the present length. The caller's
  // copy saves a read; without one, readAt fetches them and moves the position, which is why
  // oldPos is put back afterwards.
  if (inside && known) std::copy_n(static_cast<const unsigned char*>(known), n, before.begin());
  else if (inside && !readAt(s, at, before.data(), n)) return EIO;
  s.pos = oldPos;
  std::size_t done = 0;
  const int e = nativefile::writeCounted(s.fd, at - 1, buf, n, done);
  if (done > 0) s.status.reset();  // its time (and maybe its size) moved
  // A write past the end lengthens the file by what it wrote.
  if (size && done > 0) s.size = std::max(*size, at - 1 + static_cast<std::int64_t>(done));
  if (e) {
    if (done > 0 && inside) {
      // Bytes that were written sit in blocks the file already has, so
      // rewriting the old ones goes through.
      std::size_t undone = 0;
      // Only the part that got through is restored: if 3 of 8 bytes were written, the first 3 old
      // ones go back. The outcome of this second write is ignored, as the caller needs the first
      // error.
      nativefile::writeCounted(s.fd, at - 1, before.data(), done, undone);
    }
    return e;
  }
  s.pos = at + static_cast<std::int64_t>(n);
  return 0;
}

std::optional<std::uint32_t> FileTable::read(int number, int width, std::optional<std::int64_t> at) {
  Slot* s = slot(number);
  // The width check also protects the four-byte buffer below.
  if (!s || s->fd < 0 || (width != 1 && width != 2 && width != 4)) return std::nullopt;
  unsigned char b[4] = {};
  if (!readAt(*s, at.value_or(s->pos), b, static_cast<std::size_t>(width))) return std::nullopt;
  return static_cast<std::uint32_t>(le::loadWidth(b, width));
}

// Only the low bytes of the value are stored: 0x1234 with width 1 writes 0x34.
bool FileTable::write(int number, int width, std::uint32_t value, std::optional<std::int64_t> at) {
  Slot* s = slot(number);
  if (!s || s->fd < 0 || (width != 1 && width != 2 && width != 4)) return false;
  unsigned char b[4];
  le::storeWidth(b, value, width);
  return writeAt(*s, at.value_or(s->pos), b, static_cast<std::size_t>(width)) == 0;
}

std::optional<std::vector<std::uint8_t>> FileTable::readBytes(int number, std::int64_t at, std::size_t count) {
  Slot* s = slot(number);
  if (!s || s->fd < 0) return std::nullopt;
  std::vector<std::uint8_t> bytes(count);
  // A count of 0 gives an empty vector without looking at the position, whereas the overload that
  // fills a caller's buffer still has it checked by readAt.
  if (count > 0 && !readAt(*s, at, bytes.data(), count)) return std::nullopt;
  return bytes;
}

int FileTable::writeBytes(int number, std::int64_t at, std::span<const std::uint8_t> bytes,
                          std::span<const std::uint8_t> before) {
  Slot* s = slot(number);
  if (!s || s->fd < 0) return EBADF;
  // Old bytes of a different length, including the empty default, are dropped, since writeAt
  // copies as many of them as it writes.
  return writeAt(*s, at, bytes.data(), bytes.size(), before.size() == bytes.size() ? before.data() : nullptr);
}

int FileTable::reserve(int number, std::int64_t at, std::int64_t count) {
  Slot* s = slot(number);
  if (!s || s->fd < 0) return EBADF;
  if (at < 1 || count < 0) return EINVAL;
  if (count == 0) return 0;
  // Blocks the file holds already need no claiming, and claiming them costs
  // as much as all of a save's writes: a range with no hole in it, in a file
  // whose blocks cover its length (a system without hole lookup calls every
  // file solid, so a sparse file is always reserved).
  const auto& status = knownStatus(*s);
  // An unknown allocation is -1 and fails the first comparison, so such a file is reserved.
  if (status && status->allocated >= status->size && nativefile::holdsBlocks(s->fd, at - 1, count)) return 0;
  s->status.reset();  // reserving touches the file's times
  return nativefile::reserve(s->fd, at - 1, count);
}

int FileTable::flush(int number) {
  Slot* s = slot(number);
  if (!s || s->fd < 0) return EBADF;
  return nativefile::flush(s->fd);
}

bool FileTable::readBytes(int number, std::int64_t at, std::uint8_t* bytes, std::size_t count) {
  Slot* s = slot(number);
  if (!s || s->fd < 0) return false;
  return readAt(*s, at, bytes, count);
}

// Reading the header moves the position to the first element, and the steps below rely on that.
// With the position at 21 in a file of 30 bytes, 30 - 20 leaves room for 10 elements; a count of
// 11 is refused.
std::optional<std::vector<std::uint8_t>> FileTable::readByteArray(int number, std::optional<std::int64_t> at) {
  Slot* s = slot(number);
  if (!s || s->fd < 0) return std::nullopt;
  std::uint8_t h[ByteArrayHeader::kSize];
  if (!readAt(*s, at.value_or(s->pos), h, sizeof h)) return std::nullopt;
  const auto header = ByteArrayHeader::parse(h);
  if (!header) return std::nullopt;
  const std::uint32_t count = header->count;
  const auto len = length(number);
  // Check the count against the file before allocating anything for it.
  if (!len || static_cast<std::int64_t>(count) > *len - (s->pos - 1)) return std::nullopt;
  std::vector<std::uint8_t> bytes(count);
  if (count > 0 && !readAt(*s, s->pos, bytes.data(), count)) return std::nullopt;
  return bytes;
}

// The header and elements go out as one buffer, so the size limit and the undo in writeAt treat
// them as a single range. The size check is there because the header stores a 32-bit count.
bool FileTable::writeByteArray(int number, const std::vector<std::uint8_t>& bytes, std::optional<std::int64_t> at) {
  Slot* s = slot(number);
  if (!s || s->fd < 0 || bytes.size() > std::numeric_limits<std::uint32_t>::max()) return false;
  std::vector<std::uint8_t> out;
  out.reserve(ByteArrayHeader::kSize + bytes.size());
  ByteArrayHeader{static_cast<std::uint32_t>(bytes.size()), 0}.appendTo(out);
  out.insert(out.end(), bytes.begin(), bytes.end());
  return writeAt(*s, at.value_or(s->pos), out.data(), out.size()) == 0;
}

// The table is built on the first call, which is also when the size-limit signal starts being
// ignored.
FileTable& files() {
  static FileTable table;
  return table;
}

}  // namespace savepane
